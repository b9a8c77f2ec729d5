#pragma once

// Search-map bitmaps for tests: a grid of terrain codes (and, at 8 bits, a
// cost scale per cell) written as the area's "SR" bitmap, one pixel a cell.

#include <cstdint>
#include <string>
#include <vector>

class CGameArea;
class CVisGame;

namespace area_writer {
struct Area;
}

namespace search_bitmap {

using Bytes = std::vector<uint8_t>;

struct Grid {
    Grid(int32_t nWidth, int32_t nHeight, uint8_t nTerrain, uint16_t nBits = 8)
        : width(nWidth), height(nHeight), bits(nBits), pixels(size_t(nWidth) * size_t(nHeight), uint8_t(nTerrain))
    {
    }
    // The terrain code (and scale, 8 bits only) of a cell inside the grid.
    void Set(int32_t x, int32_t y, uint8_t nTerrain, uint8_t nScale = 0)
    {
        pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(nTerrain | nScale << 4);
    }
    // Every cell of the rectangle [x0, x1] x [y0, y1].
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t nTerrain)
    {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                Set(x, y, nTerrain);
    }
    int32_t width, height;
    uint16_t bits;          // 4 or 8
    Bytes pixels;           // per cell: terrain in the low nibble, scale in the high
};

// The BMP: at 8 bits a pixel is terrain x 16 + scale, at 4 bits the
// terrain, two to a byte (the left one in the high nibble).
Bytes Write(const Grid& grid);

// Writes the bitmap as "<name>.bmp" into the override folder of the
// running installation (the current folder's "override") and makes the
// resource index see it.
void InstallBitmap(const std::string& strName, const Grid& grid);
// The same for the bytes of any bitmap.
void InstallBmp(const std::string& strName, const Bytes& bytes);

// Writes the bitmap as "<area>SR.bmp" into the override folder of the
// running installation (the current folder's "override"), makes the
// resource index see it and loads the area's search map from it.
void Install(CGameArea& area, const Grid& grid);

// A new area named pszName, its header nWidth x nHeight pixels, over the
// grid, every cell explored and seen; it becomes the game's area of the
// slot (slot 0 also the visible one), and the game owns it.
CGameArea& MakeSeenArea(CVisGame& game, const char* pszName, const Grid& grid, uint16_t nWidth, uint16_t nHeight,
                        int nSlot = 0);
// The same from an area file's records, whose header gives the name and
// size; its object lists brought up to date. Null when the records do not
// load.
CGameArea* MakeSeenArea(CVisGame& game, const char* pszName, const area_writer::Area& records, const Grid& grid,
                        int nSlot = 0);

}  // namespace search_bitmap
