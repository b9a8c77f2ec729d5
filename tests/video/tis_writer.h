#pragma once

// Writers of tile-set files for tests: palette tiles (256 entries and 64 x
// 64 indices) and page tiles (page, x, y), as a loose file with its header
// or as the bare tiles of an archive's tile-set entry.

#include <cstdint>
#include <vector>

#include "resource/key_writer.h" // Bytes, PutU32

// A palette tile: entries are colour words with blue in the low byte
// (missing ones are 0); indices are the 4096 pixels, top row first, or all
// nFill when empty.
Bytes PaletteTile(const std::vector<uint32_t>& palette, const Bytes& indices = {}, uint8_t nFill = 0);

Bytes PageTile(int32_t nPage, int32_t x, int32_t y);

Bytes BareTiles(const std::vector<Bytes>& tiles);

// The loose file; the count and length default to the tiles'.
Bytes WriteTis(const std::vector<Bytes>& tiles, int64_t nCount = -1, int64_t nLength = -1);
