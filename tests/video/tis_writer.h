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
inline Bytes PaletteTile(const std::vector<uint32_t>& palette, const Bytes& indices = {}, uint8_t nFill = 0)
{
    Bytes out;
    for (size_t i = 0; i < 256; ++i)
        PutU32(out, i < palette.size() ? palette[i] : 0);
    if (indices.empty())
        out.resize(out.size() + 64 * 64, nFill);
    else
        out.insert(out.end(), indices.begin(), indices.end());
    return out;
}

inline Bytes PageTile(int32_t nPage, int32_t x, int32_t y)
{
    Bytes out;
    for (int32_t n : {nPage, x, y})
        PutU32(out, uint32_t(n));
    return out;
}

inline Bytes BareTiles(const std::vector<Bytes>& tiles)
{
    Bytes out;
    for (const Bytes& t : tiles)
        out.insert(out.end(), t.begin(), t.end());
    return out;
}

// The loose file; the count and length default to the tiles'.
inline Bytes WriteTis(const std::vector<Bytes>& tiles, int64_t nCount = -1, int64_t nLength = -1)
{
    Bytes out{'T', 'I', 'S', ' ', 'V', '1', ' ', ' '};
    PutU32(out, uint32_t(nCount >= 0 ? nCount : int64_t(tiles.size())));
    PutU32(out, uint32_t(nLength >= 0 ? nLength : (tiles.empty() ? 0 : int64_t(tiles[0].size()))));
    PutU32(out, 0);
    PutU32(out, 0);
    Bytes bare = BareTiles(tiles);
    out.insert(out.end(), bare.begin(), bare.end());
    return out;
}
