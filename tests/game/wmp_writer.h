#pragma once

// Writes world maps ("WMAPV1.0") for tests, field by field. Each area lists
// its links by direction; the writer lays them out as the game does (one run
// per area, grouped north, east, south, west, runs in area order) and fills
// the groups' first indices. Bytes the game does not read get a page's fill
// byte, so a test can tell that they come back.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace wmp_writer {

constexpr uint32_t kMapSize = 184;
constexpr uint32_t kAreaSize = 240;
constexpr uint32_t kLinkSize = 216;

struct Link {
    uint32_t to = 0;                 // destination area index
    uint32_t distance = 1;           // weight of the route search
    std::string entrance;            // at most 32 characters
    std::string encounters[5];       // encounter areas
    uint32_t chance = 0;             // encounter chance
    uint32_t flags = 0;              // arrival flags: the edge of arrival
};

struct Area {
    std::string name;                // area resource name
    uint32_t flags = 5;              // visible and reachable
    int32_t x = 0;
    int32_t y = 0;
    uint32_t caption = 0xFFFFFFFF;
    std::vector<Link> north, east, south, west;
};

struct Page {
    std::string background = "WMBACK";
    std::string icons = "WMICONS";
    uint8_t fill = 0;                // the bytes not read
    std::vector<Area> areas;
};

using byte_writer::Put32;

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t nField);

uint32_t LinkCount(const Page& page);

void PutLink(std::vector<uint8_t>& out, size_t at, const Link& link, uint8_t fill);

// Writes the area at at and its links from link index nLink on; returns the
// next link index.
uint32_t PutArea(std::vector<uint8_t>& out, size_t at, size_t linkBase, uint32_t nLink, const Area& a,
                 uint8_t fill);

std::vector<uint8_t> Write(const std::vector<Page>& pages);

}  // namespace wmp_writer
