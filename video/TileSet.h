#pragma once

// Tile sets ("tis"): the 64 x 64-pixel tiles that area backgrounds are built
// from, and the references through which the area view draws them.
//
// Tile-set file, little-endian, as a loose file:
//   offset  size  meaning
//   0       4     "TIS "
//   4       4     "V1  "
//   8       4     u32 number of tiles
//   12      4     u32 tile length in bytes
//   16      8     not read
//   24      ..    the tiles, tile length bytes each, tile 0 first
// A tile set from a key archive's tile-set entry is the bare tiles, with
// the count and length from the entry.
//
// Tile records by length:
//   5120 and up  palette tile: 256 entries (blue, green, red, unused), then
//                64 rows of 64 palette indices, top row first; an entry of
//                pure green is transparent
//   4 .. 5119    page tile: i32 page number (negative: no texture); when the
//                length is exactly 12, i32 x and i32 y follow: the tile is
//                the 64 x 64 rectangle at (x, y) of that texture page
//
// Page n of tile set NAME is the "pvrz" resource named by "%c%.6s%02d" from
// NAME's first character, NAME from its third character on and n.
//
// Damaged data: the header's count and length must fit the data, and a tile
// index past the count reads as no tile (null pixels, position (0, 0), no
// page), so no accessor reads outside the data.

#include <cstdint>

#include "resource/Res.h"

class CResPVR;
class CResTileSet;
struct CCellBlock;
struct CRect;

constexpr int32_t kTileSize = 64;                           // pixels per side
constexpr uint32_t kTisHeaderSize = 24;
constexpr uint32_t kPaletteTileLength = 256 * 4 + 64 * 64;  // 5120
constexpr uint32_t kPageTileLength = 12;

// A tile reference, filled by CResTileSet::GetTileTexture and kept by the
// area view.
struct CTileRef {
    CResTileSet* m_pTileSet = nullptr; // the tile set
    uint32_t m_nTile = 0;              // tile index
    CResPVR* m_pPage = nullptr;        // texture page; null for palette tiles and pages < 0

    // The tile's rectangle on its page: (x, y) of a 12-byte page tile, else
    // (0, 0).
    void GetTilePagePosition(int32_t& x, int32_t& y) const;
    int32_t GetTileSize() const { return kTileSize; }
    // The 256 palette entries and the 64 x 64 indices of a palette tile;
    // null for page tiles.
    const uint8_t* GetTilePalette() const;
    const uint8_t* GetTilePixels() const;
};

class CResTileSet : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;

    // Fills R with (this, nTile, page): the page resource of a page tile
    // whose page number is >= 0 and whose page resource exists.
    void GetTileTexture(CTileRef& rTile, uint32_t nTile);

    // After a successful demand: the tile count and length and tile n's
    // record (null past the count).
    uint32_t GetTileCount() const { return m_nTileCount; }
    uint32_t GetTileLength() const { return m_nTileLength; }
    const uint8_t* GetTileRecord(uint32_t nTile) const;
    // The loose file's header; null for bare tiles or while not parsed.
    const uint8_t* GetHeader() const { return m_pHeader; }

private:
    const uint8_t* m_pHeader = nullptr; // the loose file's first byte
    const uint8_t* m_pTiles = nullptr;  // tile 0
    uint32_t m_nTileCount = 0;          //
    uint32_t m_nTileLength = 0;         // bytes per tile
};

// The name of page nPage of the tile set named resTileSet ("%c%.6s%02d",
// then cut to a resource name's eight characters).
CResRef MakeTilePageName(const CResRef& resTileSet, int32_t nPage);

// The staging buffer through which palette tiles go to their own texture
// slot: 64 x 64 pixels, 256 bytes a row.
uint32_t* GetTileStagingBuffer();

// The pixel conversion of a stencilled tile: each of the 64 x 64 pixels of
// pSource is looked up in the draw palette; where the stencil's index at the
// same place is 0 its alpha is limited to nAlpha; a pure green colour
// becomes 0. nPitch is the destination's row pitch in bytes.
void CombineStencilTile(uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, const uint8_t* pStencil,
                        uint8_t nAlpha);

// Draws one data block of a V2 animation frame or V2 mosaic whose top-left
// corner is at (x, y): the block's page is made the most recently used and
// its rectangle drawn, clipped, at its target. A missing or damaged page
// draws nothing.
void DrawPageBlock(const CCellBlock& block, int32_t x, int32_t y, const CRect& rClip);
