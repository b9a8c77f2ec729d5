#pragma once

// The world map: one or more map pages, each with its areas (icons on a
// background, with reveal and travel flags) and its links (directed travel
// connections between areas of the page, with distances and random
// encounters). The game keeps one; it is read from a resource of type 1015
// ("wmp") and written back into it when the game is saved.
//
// The file (all numbers little-endian, names 8 zero-padded bytes):
//
// Header, 16 bytes:
//   0   8  signature "WMAPV1.0"
//   8   4  u32 number of map pages
//   12  4  u32 file offset of the first map entry (16 when written)
//
// Map entry, 184 bytes, one per page, consecutive from the map-entry offset:
//   0   8  background mosaic of the page
//   8   24 kept as read
//   32  4  u32 number of areas
//   36  4  u32 file offset of the page's area entries
//   40  4  u32 file offset of the page's link entries
//   44  4  u32 number of links
//   48  8  animation of the area icons
//   56  128 kept as read
//
// Area entry, 240 bytes:
//   0   8  area resource name (the key by which areas are found)
//   8   8  kept
//   16  32 area name text (filled by the area import)
//   48  4  u32 flags: 1 visible, 2 revealable, 4 reachable, 8 visited
//   52  4  u32 icon; the low 16 bits are its sequence in the icon animation
//   56  4  x of the icon on the background
//   60  4  y of the icon
//   64  4  u32 caption string reference, 0xFFFFFFFF for none
//   68  4  u32 second string reference (filled by the area import)
//   72  8  kept
//   80  4  u32 first north link     84  4  u32 north link count
//   88  4  u32 first west link      92  4  u32 west link count
//   96  4  u32 first south link     100 4  u32 south link count
//   104 4  u32 first east link      108 4  u32 east link count
//   112 128 kept
//
// Link entry, 216 bytes:
//   0   4  u32 index of the destination area in the same page
//   4   32 entrance of the destination at which the party arrives
//   36  4  u32 distance; travel takes distance x 18000 ticks
//   40  4  u32 arrival flags
//   44  40 five random-encounter areas (8 bytes each, empty: none)
//   84  4  u32 random-encounter chance in percent
//   88  128 kept
//
// Each area's links are one run of the page's link array, grouped north,
// east, south, west; the runs follow the order of the areas. As written: the
// header, all map entries, the area entries of every page in page order, then
// the link entries of every page in page order.
//
// Entries keep their file layout in memory, the bytes the game does not read
// included, so reading and writing gives back every byte not changed.

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"

static_assert(std::endian::native == std::endian::little, "world-map entries are kept in their file layout");

struct CWorldMapMapEntry {
    CResRef m_background;        // background mosaic of the page
    uint8_t m_reserved1[24];     // kept as read
    uint32_t m_nAreas;           // areas of the page
    uint32_t m_nAreaOffset;      // file offset of the page's areas
    uint32_t m_nLinkOffset;      // file offset of the page's links
    uint32_t m_nLinks;           // links of the page
    CResRef m_iconAnimation;     // animation of the area icons
    uint8_t m_reserved2[128];    // kept as read
};
static_assert(sizeof(CWorldMapMapEntry) == 184, "a map entry is 184 bytes in the file");

struct CWorldMapAreaEntry {
    CResRef m_resRef;            // area resource name
    uint8_t m_reserved1[8];      // kept as read
    char m_szName[32];           // area name text, zero padded
    uint32_t m_dwFlags;          // kVisible, kRevealable, kReachable, kVisited
    uint32_t m_nIcon;            // low 16 bits: sequence of the icon
    int32_t m_nX;                // icon position on the background
    int32_t m_nY;
    uint32_t m_strCaption;       // caption under the icon, 0xFFFFFFFF none
    uint32_t m_strName;          // second string reference
    uint8_t m_reserved2[8];      // kept as read
    uint32_t m_nFirstNorth;      // link groups: first index and count each
    uint32_t m_nNorth;
    uint32_t m_nFirstWest;
    uint32_t m_nWest;
    uint32_t m_nFirstSouth;
    uint32_t m_nSouth;
    uint32_t m_nFirstEast;
    uint32_t m_nEast;
    uint8_t m_reserved3[128];    // kept as read

    static constexpr uint32_t kVisible = 1;
    static constexpr uint32_t kRevealable = 2;
    static constexpr uint32_t kReachable = 4;
    static constexpr uint32_t kVisited = 8;
};
static_assert(sizeof(CWorldMapAreaEntry) == 240, "an area entry is 240 bytes in the file");

struct CWorldMapLinkEntry {
    uint32_t m_nArea;              // destination area in the same page
    char m_szEntrance[32];         // entrance at which the party arrives, zero padded
    uint32_t m_nDistance;          // travel takes distance x 18000 ticks
    uint32_t m_dwArrivalFlags;     // tells the direction of arrival
    CResRef m_encounterAreas[5];   // random-encounter areas; the fifth's first byte carries a direction digit in AddArea's incoming records
    uint32_t m_nEncounterChance;   // percent; above 100 certain
    uint8_t m_reserved[128];       // kept as read
};
static_assert(sizeof(CWorldMapLinkEntry) == 216, "a link entry is 216 bytes in the file");

class CWorldMap {
public:
    // The resource type of world maps.
    static constexpr int32_t kResType = 1015;

    CWorldMap() = default;
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Frees every page; no pages afterwards.
    void Clear();
    // Reads the map from the resource of that name. A missing or damaged
    // resource is refused with a log line and leaves the map empty (the
    // name is kept, so a save writes an empty map under it).
    void Unmarshal(const CResRef& resRef);
    // Writes the map into the resource it was read from; false, with a log
    // line, when it cannot be stored.
    bool Marshal();
    // Reads the map from file bytes; false (logged, map empty) when the
    // signature, a count or an offset does not fit the data.
    bool ReadFromData(const uint8_t* pData, uint32_t nSize);
    // The file bytes of the map; the entries' offsets are rewritten.
    std::vector<uint8_t> WriteToData();

    const CResRef& GetResRef() const { return m_resRef; }
    uint32_t GetPageCount() const { return uint32_t(m_maps.size()); }

    // Accessors; the indices must be valid.
    CWorldMapMapEntry& GetMap(uint32_t nPage) { return m_maps[nPage]; }
    uint32_t GetAreaCount(uint32_t nPage) const { return uint32_t(m_areas[nPage].size()); }
    uint32_t GetLinkCount(uint32_t nPage) const { return uint32_t(m_links[nPage].size()); }
    CWorldMapAreaEntry& GetArea(uint32_t nPage, uint32_t nArea) { return m_areas[nPage][nArea]; }
    CWorldMapLinkEntry& GetLink(uint32_t nPage, uint32_t nLink) { return m_links[nPage][nLink]; }
    static CPoint GetAreaPosition(const CWorldMapAreaEntry& area) { return CPoint(area.m_nX, area.m_nY); }

    // The first area whose name equals resRef (upper case); false when none.
    bool FindArea(uint32_t nPage, const CResRef& resRef, uint32_t& nArea) const;
    // The first area whose name equals the text without regard to case; -1
    // when none.
    int32_t FindAreaByName(uint32_t nPage, const CString& strName) const;
    // Marks the area visible, reachable and visited; false when not found.
    bool MarkAreaVisited(uint32_t nPage, const CResRef& resRef);
    // Sets or clears the visible and revealable bits of the area.
    void SetAreaFlags(uint32_t nPage, const CResRef& resRef, bool bSet);

    // Each destination of the links that is revealable and not visited
    // becomes visible and reachable.
    void RevealLinkedAreas(uint32_t nPage, uint32_t nFirst, uint32_t nCount);
    void RevealNorthLinks(uint32_t nPage, const CResRef& resRef);
    void RevealWestLinks(uint32_t nPage, const CResRef& resRef);
    void RevealSouthLinks(uint32_t nPage, const CResRef& resRef);
    void RevealEastLinks(uint32_t nPage, const CResRef& resRef);

    // The area's link indices: north, south, west, east, each ascending.
    std::vector<uint32_t> CollectAreaLinks(uint32_t nPage, uint32_t nArea) const;
    // The first link of from (in collected order) that leads to to; -1 when
    // none.
    int32_t FindLinkTo(uint32_t nPage, uint32_t nFrom, uint32_t nTo) const;
    // The lowest area whose collected links contain the link; -1 when none.
    int32_t FindAreaLinkingTo(uint32_t nPage, uint32_t nLink) const;
    // The links from from to to in travel order, the shortest by distance;
    // empty when from is to, nothing when to cannot be reached.
    std::optional<std::vector<uint32_t>> FindShortestRoute(uint32_t nPage, uint32_t nFrom, uint32_t nTo) const;

    // Appends an area with its outgoing links (grouped north, east, south,
    // west, destinations set) and inserts the incoming links: each record's
    // offset 0 names its source area and the first byte of its fifth
    // encounter name the direction digit '0' north, '1' east, '2' south, '3'
    // west. Nothing happens when an area already stands at the position.
    void AddArea(uint32_t nPage, const CWorldMapAreaEntry& area, const CWorldMapLinkEntry* pLinks,
                 const CWorldMapLinkEntry* pIncoming, uint32_t nIncoming);
    // On page 0, sets the chance of every link of from that leads to to and
    // names a first encounter area.
    void SetEncounterChance(const CString& strFrom, const CString& strTo, uint32_t nChance);

private:
    bool LinkLeadsInto(uint32_t nPage, const CWorldMapLinkEntry& link) const;
    void RevealGroup(uint32_t nPage, const CResRef& resRef, uint32_t CWorldMapAreaEntry::*pFirst,
                     uint32_t CWorldMapAreaEntry::*pCount);
    bool InsertIncoming(uint32_t nPage, uint32_t nNewArea, CWorldMapLinkEntry link);

    CResRef m_resRef;                                   // the resource read and written
    uint32_t m_nMapOffset = 0;                          // the header's map-entry offset
    std::vector<CWorldMapMapEntry> m_maps;              // one per page, as in the file
    std::vector<std::vector<CWorldMapAreaEntry>> m_areas;  // per page, the areas
    std::vector<std::vector<CWorldMapLinkEntry>> m_links;  // per page, the links
};
