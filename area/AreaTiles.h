#pragma once

// One tile layer of an area view: the tile-set resource it draws from, the
// rain variant of that resource, and a record per tile that says which
// cache entry holds the tile and whether that entry's texture is current.
//
// A tile goes: no slot, not current -> (first use) slot, not current ->
// (first draw of a palette tile) current -> (invalidation) not current ->
// (last use given up) no slot, its entry's texture deleted.

#include <cstdint>

#include <memory>
#include <vector>

#include "resource/ResRef.h"
#include "video/TileSet.h"
#include "video/VidMosaic.h"

class CTileCache;
class CVidMode;
struct CRect;

// Opacity of translucent tiles (water); the shown area and the console set it.
extern uint8_t g_nWaterAlpha;

// Draw flag of a translucent tile.
constexpr uint32_t kTileTranslucent = 0x02;

// A tile of a layer; owned by its tile set. The reference part names the
// resource, index and page; the page is released with the record.
struct CTileRecord : CTileRef {
    int32_t m_nCacheSlot = -1;             // cache entry the tile holds, -1 none
    uint8_t m_flags[4] = {};               // flag bytes of the last upload
    std::unique_ptr<CTileRef> m_pSecondary; // the same tile of the rain variant, or null
    uint8_t m_nState = 0;                  // bit 0: the entry's texture holds this image
};

class CTileSet {
public:
    static constexpr uint8_t kUpToDate = 0x01;

    explicit CTileSet(CTileCache* pCache = nullptr) : m_pCache(pCache) {}
    ~CTileSet();
    CTileSet(const CTileSet&) = delete;
    CTileSet& operator=(const CTileSet&) = delete;

    // Binds the layer to its tile set and, when it exists, its rain
    // variant (an empty name for none); one record per tile of the first.
    // The old records give their slots and pages up first. True.
    bool Load(const CResRef& primary, const CResRef& secondary);
    void SetTileCache(CTileCache* pCache) { m_pCache = pCache; }
    CTileCache* GetTileCache() const { return m_pCache; }
    uint32_t GetTileCount() const { return m_nTileCount; }
    // Record n, null for an index outside the layer.
    CTileRecord* GetRecord(int32_t nTile) const;

    // One more use of the tile: its count, 0 when the cache had no entry
    // for it (it stays without one), -1 without a cache or for a bad index.
    int32_t AcquireTile(int32_t nTile);
    // One use fewer: the count left; at 0 the entry is freed. -1 without a
    // cache, for a bad index or a tile that holds no use.
    int32_t ReleaseTile(int32_t nTile);
    bool GetTileFlags(int32_t nTile, uint8_t flags[4]) const;
    bool SetTileFlags(int32_t nTile, const uint8_t flags[4]);
    // Every tile is decoded again at its next draw.
    void InvalidateTiles();

    // Draws tile nTile (over stencil tile nStencil, -1 none) at (x, y),
    // clipped. Source mode 2 or 4 draws the rain variant. True, without
    // drawing, for a square wholly outside the clip; false for a bad tile.
    bool RenderTile(int32_t nTile, int32_t nStencil, const CRect& rClip, int32_t x, int32_t y,
                    const uint8_t* pFlags, uint32_t dwDrawFlags, int32_t nSourceMode);
    // The 64 x 64 square at (x, y) as unexplored ground: the fog's dark
    // colour over its part inside the clip. True.
    bool RenderUnexploredTile(CVidMode* pTarget, const CRect& rClip, int32_t x, int32_t y);

private:
    void FreeRecords();
    void RenderPageTile(const CTileRef& source, CTileRecord* pStencil, const CRect& rClip, int32_t x, int32_t y,
                        uint32_t dwDrawFlags);
    void RenderPaletteTile(CTileRecord& record, const CTileRef& source, CTileRecord* pStencil, const CRect& rClip,
                           int32_t x, int32_t y, const uint8_t* pFlags, uint32_t dwDrawFlags);

    CResTileSet* m_pPrimary = nullptr;   // the layer's tile set; not owned
    CResTileSet* m_pSecondary = nullptr; // its rain variant or null; not owned
    CVidTile m_tile;                     // the image every tile is drawn through
    CTileCache* m_pCache = nullptr;      // the game's shared cache; not owned
    std::vector<std::unique_ptr<CTileRecord>> m_records; // one per tile of the primary
    uint32_t m_nTileCount = 0;           // the primary's tile count
    uint32_t m_nTileLength = 0;          // bytes per tile: 12 page tiles, 5120 palette tiles
};
