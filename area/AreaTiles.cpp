#include "area/AreaTiles.h"

#include <algorithm>
#include <cstring>

#include "area/TileCache.h"
#include "area/Visibility.h"
#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "video/DrawLayer.h"
#include "video/ResPVR.h"

uint8_t g_nWaterAlpha = 128;

namespace {

const uint8_t kNoFlags[4] = {};

bool OutsideClip(const CRect& rClip, int32_t x, int32_t y)
{
    return x + kTileSize < rClip.left || x > rClip.right || y + kTileSize < rClip.top || y > rClip.bottom;
}

// The texture slot of a page tile's page; 0 (black) when it has none.
int32_t PageTexture(const CTileRef& tile)
{
    if (tile.m_pPage == nullptr || tile.m_pPage->GetTexture() == nullptr)
        return 0;
    return tile.m_pPage->GetTextureSlot();
}

void ReleaseRef(const CTileRef* pRef)
{
    if (pRef != nullptr)
        CRes::Release(pRef->m_pPage);
}

CResTileSet* FindTileSet(const CResRef& resRef)
{
    if (resRef == "")
        return nullptr;
    return dynamic_cast<CResTileSet*>(GetResObject(resRef, RES_TYPE_TIS, false));
}

} // namespace

CTileSet::~CTileSet()
{
    FreeRecords();
    CRes::Release(m_pPrimary);
    CRes::Release(m_pSecondary);
    m_pPrimary = m_pSecondary = nullptr;
    m_nTileCount = 0;
}

void CTileSet::FreeRecords()
{
    for (const std::unique_ptr<CTileRecord>& pRecord : m_records) {
        if (m_pCache != nullptr && pRecord->m_nCacheSlot != -1)
            m_pCache->ReleaseSlot(pRecord->m_nCacheSlot);
        ReleaseRef(pRecord.get());
        ReleaseRef(pRecord->m_pSecondary.get());
    }
    m_records.clear();
    m_nTileCount = 0;
}

bool CTileSet::Load(const CResRef& primary, const CResRef& secondary)
{
    FreeRecords();
    m_pPrimary = FindTileSet(primary);
    m_pSecondary = FindTileSet(secondary);
    if (CRes::Demand(m_pPrimary) == nullptr)
        return true; // a layer without tiles; drawing it draws nothing
    m_nTileCount = m_pPrimary->GetTileCount();
    m_nTileLength = m_pPrimary->GetTileLength();
    // A rain variant of another tile kind cannot stand in for the tiles.
    if (CRes::Demand(m_pSecondary) == nullptr || m_pSecondary->GetTileLength() != m_nTileLength)
        m_pSecondary = nullptr;
    m_records.reserve(m_nTileCount);
    for (uint32_t n = 0; n < m_nTileCount; ++n) {
        auto pRecord = std::make_unique<CTileRecord>();
        m_pPrimary->GetTileTexture(*pRecord, n);
        if (m_pSecondary != nullptr && n < m_pSecondary->GetTileCount()) {
            pRecord->m_pSecondary = std::make_unique<CTileRef>();
            m_pSecondary->GetTileTexture(*pRecord->m_pSecondary, n);
        }
        m_records.push_back(std::move(pRecord));
    }
    return true;
}

CTileRecord* CTileSet::GetRecord(int32_t nTile) const
{
    if (nTile < 0 || uint32_t(nTile) >= m_records.size())
        return nullptr;
    return m_records[size_t(nTile)].get();
}

int32_t CTileSet::AcquireTile(int32_t nTile)
{
    CTileRecord* pRecord = GetRecord(nTile);
    if (m_pCache == nullptr || pRecord == nullptr)
        return -1;
    if (pRecord->m_nCacheSlot == -1) {
        pRecord->m_nState &= uint8_t(~kUpToDate);
        int32_t nSlot = m_pCache->AssignSlot(this, nTile);
        return nSlot == -1 ? 0 : m_pCache->GetEntry(nSlot)->m_nUses;
    }
    CTileCacheEntry* pEntry = m_pCache->GetEntry(pRecord->m_nCacheSlot);
    return pEntry != nullptr ? ++pEntry->m_nUses : -1;
}

int32_t CTileSet::ReleaseTile(int32_t nTile)
{
    CTileRecord* pRecord = GetRecord(nTile);
    if (m_pCache == nullptr || pRecord == nullptr || pRecord->m_nCacheSlot == -1)
        return -1;
    CTileCacheEntry* pEntry = m_pCache->GetEntry(pRecord->m_nCacheSlot);
    if (pEntry == nullptr)
        return -1;
    if (--pEntry->m_nUses > 0)
        return pEntry->m_nUses;
    m_pCache->ReleaseSlot(pRecord->m_nCacheSlot);
    return 0;
}

bool CTileSet::GetTileFlags(int32_t nTile, uint8_t flags[4]) const
{
    const CTileRecord* pRecord = GetRecord(nTile);
    if (pRecord == nullptr)
        return false;
    std::memcpy(flags, pRecord->m_flags, 4);
    return true;
}

bool CTileSet::SetTileFlags(int32_t nTile, const uint8_t flags[4])
{
    CTileRecord* pRecord = GetRecord(nTile);
    if (pRecord == nullptr)
        return false;
    std::memcpy(pRecord->m_flags, flags, 4);
    return true;
}

void CTileSet::InvalidateTiles()
{
    if (m_pCache == nullptr)
        return;
    for (const std::unique_ptr<CTileRecord>& pRecord : m_records)
        pRecord->m_nState &= uint8_t(~kUpToDate);
}

bool CTileSet::RenderTile(int32_t nTile, int32_t nStencil, const CRect& rClip, int32_t x, int32_t y,
                          const uint8_t* pFlags, uint32_t dwDrawFlags, int32_t nSourceMode)
{
    if (OutsideClip(rClip, x, y))
        return true;
    CTileRecord* pRecord = GetRecord(nTile);
    if (pRecord == nullptr || CRes::Demand(pRecord->m_pTileSet) == nullptr)
        return false;
    const uint8_t* pGiven = pFlags != nullptr ? pFlags : kNoFlags;
    if (std::memcmp(pRecord->m_flags, pGiven, 4) != 0)
        pRecord->m_nState &= uint8_t(~kUpToDate);
    // Overlays show their rain variant while it rains; a tile without one
    // keeps its own image.
    const bool bRain = nSourceMode == 2 || nSourceMode == 4;
    const CTileRef& source = bRain && pRecord->m_pSecondary != nullptr ? *pRecord->m_pSecondary : *pRecord;
    CTileRecord* pStencil = nStencil != -1 ? GetRecord(nStencil) : nullptr;
    if (m_nTileLength < kPaletteTileLength)
        RenderPageTile(source, pStencil, rClip, x, y, dwDrawFlags);
    else
        RenderPaletteTile(*pRecord, source, pStencil, rClip, x, y, pGiven, dwDrawFlags);
    return true;
}

void CTileSet::RenderPageTile(const CTileRef& source, CTileRecord* pStencil, const CRect& rClip, int32_t x, int32_t y,
                              uint32_t dwDrawFlags)
{
    if ((dwDrawFlags & kTileTranslucent) != 0) {
        if (pStencil == nullptr)
            DrawAlpha(g_nWaterAlpha);
        else
            dwDrawFlags &= ~kTileTranslucent;
    }
    m_tile.m_pTileSet = const_cast<CTileRef*>(&source);
    m_tile.m_nTile = dwDrawFlags;
    m_tile.RenderQuad(PageTexture(source), x, y, rClip);
    if (pStencil != nullptr) {
        m_tile.m_pTileSet = pStencil;
        m_tile.m_nTile = dwDrawFlags | kTileTranslucent;
        DrawAlpha(g_nWaterAlpha);
        m_tile.RenderQuad(PageTexture(*pStencil), x, y, rClip);
    }
    DrawAlpha(255);
}

void CTileSet::RenderPaletteTile(CTileRecord& record, const CTileRef& source, CTileRecord* pStencil,
                                 const CRect& rClip, int32_t x, int32_t y, const uint8_t* pFlags,
                                 uint32_t dwDrawFlags)
{
    const bool bTranslucent = (dwDrawFlags & kTileTranslucent) != 0;
    const uint32_t dwDecode = bTranslucent && pStencil == nullptr ? kTileTranslucent : 0;
    const int32_t nAlpha = bTranslucent ? g_nWaterAlpha : 255;
    m_tile.m_pTileSet = const_cast<CTileRef*>(&source);
    int32_t nTexture = m_pCache != nullptr && record.m_nCacheSlot != -1 ? m_pCache->GetTexture(record.m_nCacheSlot) : 0;
    if (nTexture == 0) {
        // No texture of its own (no cache entry was free): decoded into the
        // frame's scratch texture, which no other tile's image lives in.
        bool bDone = pStencil != nullptr ? m_tile.RenderStencilled(-1, *pStencil, dwDecode, nAlpha)
                                         : m_tile.Render(-1, dwDecode, nAlpha);
        if (bDone)
            m_tile.RenderQuad(-1, x, y, rClip);
        return;
    }
    if ((record.m_nState & kUpToDate) == 0) {
        bool bDone = pStencil != nullptr ? m_tile.RenderStencilled(nTexture, *pStencil, dwDecode, nAlpha)
                                         : m_tile.Render(nTexture, dwDecode, nAlpha);
        if (!bDone)
            return; // nothing decoded: the texture's old image must not show
        record.m_nState |= kUpToDate;
        std::memcpy(record.m_flags, pFlags, 4);
    }
    m_tile.RenderQuad(nTexture, x, y, rClip);
}

bool CTileSet::RenderUnexploredTile(CVidMode* pTarget, const CRect& rClip, int32_t x, int32_t y)
{
    (void)pTarget;
    // All four corners of every quadrant unexplored: one colour over the
    // whole square, so the part inside the clip is drawn alone.
    static const uint8_t kUnexplored[4] = {0x0F, 0x0F, 0x0F, 0x0F};
    const CRect r(std::max(x, rClip.left), std::max(y, rClip.top), std::min(x + kTileSize, rClip.right),
                  std::min(y + kTileSize, rClip.bottom));
    if (r.right <= r.left || r.bottom <= r.top)
        return true;
    // Drawn amid the textured base tiles: untextured, and the colour the
    // tiles are drawn with is kept.
    const uint32_t nKept = DrawColor(0xFF000000u);
    DrawDisable(GL_TEXTURE_2D);
    CAreaVisibility::DrawFogBlock(r.left, r.top, 0, kUnexplored, r.Width(), r.Height(), 1);
    DrawColor(nKept);
    return true;
}
