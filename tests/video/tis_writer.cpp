#include "video/tis_writer.h"

Bytes PaletteTile(const std::vector<uint32_t>& palette, const Bytes& indices, uint8_t nFill)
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

Bytes PageTile(int32_t nPage, int32_t x, int32_t y)
{
    Bytes out;
    for (int32_t n : {nPage, x, y})
        PutU32(out, uint32_t(n));
    return out;
}

Bytes BareTiles(const std::vector<Bytes>& tiles)
{
    Bytes out;
    for (const Bytes& t : tiles)
        out.insert(out.end(), t.begin(), t.end());
    return out;
}

Bytes WriteTis(const std::vector<Bytes>& tiles, int64_t nCount, int64_t nLength)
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

