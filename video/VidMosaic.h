#pragma once

// Images drawn from a mosaic resource (large backgrounds, panels and maps)
// and from one tile of an area's tile set (drawn in video/TileSet.cpp).

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "video/VidImage.h"

class CMosData;
struct CTileRef;

class CVidMosaic : public CVidImage {
public:
    CVidMosaic() = default;
    ~CVidMosaic() { m_cResMosaic.SetResRef(CResRef()); }

    // Links the named mosaic; an empty name unlinks.
    void SetResRef(const CResRef& resRef) { m_cResMosaic.SetResRef(resRef); }
    // Demands the resource and writes its width and height as 16-bit values;
    // (0, 0) when there is none.
    void GetSize(CSize& size) const;
    // Draws the mosaic with its top-left corner at (x, y), clipped: a V2
    // mosaic block by block from its texture pages, a V1 mosaic from its
    // texture. Blending (source alpha) is left on. rSource is not read.
    // False without a mosaic; true at once for an empty clip.
    // With kDrawTinted in the flags the mosaic is coloured by the tint.
    bool Render(int32_t x, int32_t y, const CRect& rSource, const CRect& rClip, uint32_t dwFlags);
    static constexpr uint32_t kDrawTinted = 0x20000;
    void SetTint(uint32_t rgb) { m_rgbTint = rgb & 0xFFFFFF; }

    // The parsed mosaic, demanded; null when there is none.
    const CMosData* GetMosData() const;

    CResHelper<RES_TYPE_MOS> m_cResMosaic; // link to the mosaic resource
    uint32_t m_rgbTint = 0xFFFFFF;         // the colour of a tinted draw
};

class CVidTile : public CVidImage {
public:
    CVidTile() = default;

    // A palette tile converted through its own palette (realized with the
    // flags, this image's effects and the alpha): into a 64 x 64 linear
    // scratch area for slot -1, else uploaded into the caller's texture
    // slot. False without a tile or for a page tile.
    bool Render(int32_t nSlot, uint32_t dwFlags, int32_t nAlpha);
    // The same, with the alpha applied only where the stencil tile's index
    // is 0.
    bool RenderStencilled(int32_t nSlot, const CTileRef& stencil, uint32_t dwFlags, int32_t nAlpha);
    // Two triangles over (x, y)-(x + 64, y + 64) sampling the tile's page
    // rectangle: slot 0 draws opaque black untextured (the current colour
    // is kept), slot -1 the scratch area just converted, any other slot is
    // bound (for a page tile, the page's texture slot).
    void RenderQuad(int32_t nSlot, int32_t x, int32_t y, int32_t nUnused1 = 0, int32_t nUnused2 = 0);
    // The same quad cut to a clip rectangle.
    void RenderQuad(int32_t nSlot, int32_t x, int32_t y, const CRect& rClip);

    CTileRef* m_pTileSet = nullptr; // tile reference: tile set, tile index, page (not owned)
    uint32_t m_nTile = 0;           // draw flags of the tile's last draw
};
