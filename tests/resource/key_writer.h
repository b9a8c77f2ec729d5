#pragma once

// Writers of key files and BIF archives for the tests. They lay out the bytes
// the readers expect and nothing more; their output is checked against
// hand-made dumps in key_file_test.cpp.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint32_t v);

void PutU32(Bytes& out, uint32_t v);

void SetU32(Bytes& out, size_t at, uint32_t v);

uint32_t MakeLocator(uint32_t nArchive, uint32_t nTileSet, uint32_t nFile);

struct KeyEntry {
    std::string name;  // up to 8 bytes, zero padded
    uint16_t type;
    uint32_t locator;
};

// Header, archive entries, resource entries, then the archive names.
Bytes WriteKeyFile(const std::vector<std::string>& archives, const std::vector<KeyEntry>& entries);

struct BifTileSet {
    uint32_t tileSize;
    uint32_t tileCount;
    Bytes data;  // tileSize x tileCount bytes
};

// Header, file entries, tile-set entries, then every file's and tile set's
// data in order.
Bytes WriteBif(const std::vector<Bytes>& files, const std::vector<BifTileSet>& tileSets);
