// Tile sets from arbitrary bytes: parse, read every tile through its
// reference (page, position, palette, pixels), and convert the palette
// tiles, plain and stencilled by the first tile.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/TileSet.h"
#include "video/VidBitmap.h"
#include "video/VidMosaic.h"
#include "video/VidPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CResTileSet tileSet;
    tileSet.SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    if (tileSet.Demand() == nullptr)
        return 0;
    static std::vector<uint32_t> s_pixels(64 * 64);
    CTileRef stencil;
    tileSet.GetTileTexture(stencil, 0);
    CVidTile image;
    // One past the count as well: it must read as no tile.
    uint32_t nTiles = tileSet.GetTileCount() < 64 ? tileSet.GetTileCount() + 1 : 64;
    for (uint32_t n = 0; n < nTiles; ++n) {
        CTileRef tile;
        tileSet.GetTileTexture(tile, n);
        int32_t x = 0, y = 0;
        tile.GetTilePagePosition(x, y);
        const uint8_t* pPixels = tile.GetTilePixels();
        if (pPixels == nullptr)
            continue;
        image.m_cPalette.SetPalette(const_cast<uint8_t*>(tile.GetTilePalette()), 256, 0);
        image.m_cPalette.Realize(g_drawPalette, VID_FLAG_KEY_ENTRY0, &image, 255);
        ConvertTile(image, s_pixels.data(), 256, pPixels, 64, 64, 0, 0);
        CombineStencilTile(s_pixels.data(), 256, pPixels, stencil.GetTilePixels() != nullptr ? stencil.GetTilePixels() : pPixels, 128);
    }
    return 0;
}
