#pragma once

// Images drawn from a mosaic resource (large backgrounds, panels and maps)
// and from one tile of an area's tile set.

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
    // Drawing through the tile-set pages is not built yet: draws nothing.
    bool Render(uint32_t* pSurface, int32_t nPitch, int32_t x, int32_t y, const CRect& rSource,
                const CRect& rClip, uint32_t dwFlags);

    // The parsed mosaic, demanded; null when there is none.
    const CMosData* GetMosData() const;

    CResHelper<RES_TYPE_MOS> m_cResMosaic; // link to the mosaic resource
};

class CVidTile : public CVidImage {
public:
    CVidTile() = default;

    // Drawing of tiles is not built yet: draws nothing.
    bool Render(uint32_t* pSurface, int32_t nPitch, const CRect& rClip, uint32_t dwFlags);

    CTileRef* m_pTileSet = nullptr; // tile reference: tile set, tile index, page (not owned)
    uint32_t m_nTile = 0;           // draw flags of the tile's last draw
};
