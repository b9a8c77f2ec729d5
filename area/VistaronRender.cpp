// The area view's layers and the drawing of an area's ground.
//
// Layout fields read here (the layout resource checks the tables' places):
//   layer entry (24 bytes): 0 u16 width, 2 u16 height (tiles), 4 8 tile-set
//     name, 14 u16 flags (bit 0: not drawn), 16 tile map, 20 tile lookup
//   tile-map cell (10 bytes): 0 u16 first lookup index, 2 u16 lookup count,
//     4 s16 secondary tile (-1 none), 6 u8 layer mask, 7 u8 animation
//     speed, 8 u16 door state (1 open, 2 closed; written while running)
//   layer mask: 0x01 no base tile; 0x02, 0x04, 0x08, 0x10 overlay 1 to 4
//   tile lookup: u16 tile indexes

#include "area/Vistaron.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/AreaTiles.h"
#include "area/GameArea.h"
#include "area/TileCache.h"
#include "area/Visibility.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr uint8_t kMaskNoBase = 0x01;
constexpr uint8_t kMaskOverlays = 0x1E;
constexpr uint16_t kDoorClosed = 0x02;

// The fields of a tile-map cell.
struct CTileCell {
    uint16_t nFirst;     // first lookup index
    uint16_t nCount;     // lookup count
    int16_t nSecondary;  // secondary tile, -1 none
    uint8_t nMask;       // layer mask
    uint8_t nSpeed;      // animation speed
    uint16_t nDoor;      // door state
};

bool ReadCell(const CResWED* pLayout, int32_t nLayer, int32_t x, int32_t y, CTileCell& cell)
{
    const uint8_t* p = pLayout != nullptr ? pLayout->GetTileMapEntry(uint32_t(nLayer), x, y) : nullptr;
    if (p == nullptr)
        return false;
    cell = {ReadLE16(p), ReadLE16(p + 2), int16_t(ReadLE16(p + 4)), p[6], p[7], ReadLE16(p + 8)};
    return true;
}

// The parts of the tile square at pt outside the quadrants of nDark (bit
// n: quadrant n as CAreaVisibility::GetFogQuadrant counts them): a half
// where two quadrants beside each other are left, then single quadrants.
struct CTileParts {
    CRect rects[3];
    int nCount = 0;
    const CRect* begin() const { return rects; }
    const CRect* end() const { return rects + nCount; }
};

CTileParts PartsOutsideDark(const CPoint& pt, uint8_t nDark)
{
    // The halves in halves of the square: top, bottom, left and right.
    static constexpr struct {
        uint8_t nQuadrants;
        int32_t nLeft, nTop, nRight, nBottom;
    } kHalves[] = {{0x3, 0, 0, 2, 1}, {0xC, 0, 1, 2, 2}, {0x5, 0, 0, 1, 2}, {0xA, 1, 0, 2, 2}};
    constexpr int32_t h = kTileSize / 2;
    CTileParts parts;
    uint8_t nLeft = uint8_t(~nDark & 15);
    for (const auto& half : kHalves)
        if ((nLeft & half.nQuadrants) == half.nQuadrants) {
            parts.rects[parts.nCount++] =
                CRect(pt.x + half.nLeft * h, pt.y + half.nTop * h, pt.x + half.nRight * h, pt.y + half.nBottom * h);
            nLeft = uint8_t(nLeft & ~half.nQuadrants);
        }
    for (int32_t n = 0; n < 4; n++)
        if ((nLeft >> n & 1) != 0)
            parts.rects[parts.nCount++] = CAreaVisibility::GetFogQuadrant(pt.x, pt.y, kTileSize, kTileSize, n);
    return parts;
}

// The overlay a base cell shows: the one its mask names alone, else 1.
int32_t OverlayOfMask(uint8_t nMask)
{
    switch (nMask & kMaskOverlays) {
    case 0x04: return 2;
    case 0x08: return 3;
    case 0x10: return 4;
    default: return 1;
    }
}


// The time animated tiles follow: it stands still while the game is halted.
uint32_t WorldTime()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetHaltCountdown() > 0)
        return 0;
    return pGame->GetWorldTimer().GetGameTime();
}

// The screen tone of a halt: 1 grey, 2 the second tone, 0 none.
int32_t HaltTone()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    return pGame->GetGreyCountdown() > 0 ? 1 : pGame->GetSecondToneCountdown() > 0 ? 2 : 0;
}

CResRef LayerName(const uint8_t* pEntry)
{
    CResRef resRef;
    resRef.SetResRef(pEntry + 4);
    return resRef;
}

} // namespace

// ---- Layers ----

bool CVistaron::InitTileSets(CResWED* pLayout, uint16_t nAreaType, uint8_t nSelect)
{
    (void)nSelect; // the night layout names its own tile sets
    if (pLayout == nullptr)
        return false;
    if (m_bActive)
        Deactivate();
    m_pLayout = pLayout;
    m_nAreaType = nAreaType;
    m_bActive = true;
    if (pLayout->Demand() == nullptr)
        return false;
    const uint8_t* pBase = pLayout->GetOverlay(0);
    m_nTileMapWidth = pBase != nullptr ? ReadLE16(pBase) : 0;
    m_nTileMapHeight = pBase != nullptr ? ReadLE16(pBase + 2) : 0;
    SetWorldSize(CSize(m_nTileMapWidth * kTileSize, m_nTileMapHeight * kTileSize));
    for (int32_t k = 0; k < kLayers; ++k) {
        m_apLayers[k] = std::make_unique<CTileSet>(m_pTileCache);
        const uint8_t* pEntry = pLayout->GetOverlay(uint32_t(k));
        if (pEntry == nullptr)
            continue;
        CResRef name = LayerName(pEntry), rain;
        if (k > 0 && (nAreaType & kTypeWeather) != 0) {
            rain = name;
            rain.Append("R");
        }
        m_apLayers[k]->Load(name, rain);
    }
    return true;
}

bool CVistaron::SetTileCache(CTileCache* pCache)
{
    if (pCache == nullptr)
        return false;
    m_pTileCache = pCache;
    for (const std::unique_ptr<CTileSet>& pLayer : m_apLayers)
        if (pLayer != nullptr)
            pLayer->SetTileCache(pCache);
    return true;
}

bool CVistaron::Activate(const CRect& rScreen)
{
    if (!m_bActive || m_pLayout == nullptr)
        return false;
    m_rView = m_rZoomed = rScreen;
    m_bViewRectChanged = true;
    m_nVisibleColumns = rScreen.Width() / kTileSize + 1;
    m_nVisibleRows = rScreen.Height() / kTileSize + 1;
    m_ptView = m_ptRenderOrigin = m_ptScroll = CPoint(0, 0);
    m_nFirstColumn = m_nFirstRow = 0;
    ReleaseVisibleTiles();
    m_bReacquire = m_bReady = true;
    return true;
}

bool CVistaron::Deactivate()
{
    if (!m_bActive)
        return false;
    m_bReady = false;
    ReleaseVisibleTiles();
    for (std::unique_ptr<CTileSet>& pLayer : m_apLayers)
        pLayer.reset();
    m_bActive = false;
    m_nTileMapWidth = m_nTileMapHeight = 0;
    return true;
}

// ---- Tile uses ----

int32_t CVistaron::LookupTile(int32_t nLayer, uint32_t nIndex) const
{
    const uint8_t* pLookup = m_pLayout != nullptr ? m_pLayout->GetTileIndexLookup(uint32_t(nLayer)) : nullptr;
    if (pLookup == nullptr)
        return -1;
    // The lookup has no count of its own: it may run to the data's end.
    const uint64_t nEnd = uint64_t(pLookup - m_pLayout->GetData()) + 2 * (uint64_t(nIndex) + 1);
    if (nEnd > m_pLayout->GetSize())
        return -1;
    return ReadLE16(pLookup + 2 * uint64_t(nIndex));
}

template <typename F>
void CVistaron::ForEachTile(int32_t nLayer, uint32_t nFirst, uint32_t nCount, F&& f) const
{
    for (uint32_t i = 0; i < nCount; ++i) {
        const int32_t nTile = LookupTile(nLayer, nFirst + i);
        if (nTile == -1)
            return; // the lookup ended: so do the indexes after this one
        f(nTile);
    }
}

void CVistaron::OverlayUses(int32_t nLayer, bool bAcquire)
{
    CTileSet* pLayer = GetTileSet(nLayer);
    const uint8_t* pEntry = m_pLayout->GetOverlay(uint32_t(nLayer));
    if (pLayer == nullptr || pEntry == nullptr)
        return;
    const uint32_t nCells = uint32_t(ReadLE16(pEntry)) * ReadLE16(pEntry + 2);
    for (uint32_t n = 0; n < nCells; ++n) {
        const uint8_t* p = m_pLayout->GetTileMapEntry(uint32_t(nLayer), n);
        if (p == nullptr)
            return;
        ForEachTile(nLayer, ReadLE16(p), ReadLE16(p + 2),
                    [&](int32_t nTile) { bAcquire ? pLayer->AcquireTile(nTile) : pLayer->ReleaseTile(nTile); });
    }
}

void CVistaron::CellUses(int32_t x, int32_t y, bool bAcquire)
{
    CTileCell cell;
    CTileSet* pBase = GetTileSet(0);
    if (pBase == nullptr || !ReadCell(m_pLayout, 0, x, y, cell))
        return;
    auto use = [&](CTileSet* pLayer, int32_t nTile) { bAcquire ? pLayer->AcquireTile(nTile) : pLayer->ReleaseTile(nTile); };
    if ((cell.nMask & kMaskNoBase) == 0) {
        if ((cell.nDoor & kDoorClosed) != 0 && cell.nSecondary != -1)
            use(pBase, cell.nSecondary);
        else
            ForEachTile(0, cell.nFirst, cell.nCount, [&](int32_t nTile) { use(pBase, nTile); });
    }
    if ((cell.nMask & kMaskOverlays) != 0)
        OverlayUses(OverlayOfMask(cell.nMask), bAcquire);
}

int32_t CVistaron::UpdateVisibleTiles(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
{
    if (m_nTileMapWidth <= 0 || m_nTileMapHeight <= 0)
        return 1;
    const CRect rNew(std::clamp(nLeft, 0, m_nTileMapWidth - 1), std::clamp(nTop, 0, m_nTileMapHeight - 1),
                     std::clamp(nRight, 0, m_nTileMapWidth - 1), std::clamp(nBottom, 0, m_nTileMapHeight - 1));
    auto inside = [](const CRect& r, int32_t x, int32_t y) {
        return r.left != -1 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    if (m_rHeld.left != -1)
        for (int32_t y = m_rHeld.top; y <= m_rHeld.bottom; ++y)
            for (int32_t x = m_rHeld.left; x <= m_rHeld.right; ++x)
                if (!inside(rNew, x, y))
                    CellUses(x, y, false);
    for (int32_t y = rNew.top; y <= rNew.bottom; ++y)
        for (int32_t x = rNew.left; x <= rNew.right; ++x)
            if (!inside(m_rHeld, x, y))
                CellUses(x, y, true);
    m_rHeld = rNew;
    return 1;
}

bool CVistaron::ReleaseVisibleTiles()
{
    if (m_rHeld.left == -1)
        return false;
    for (int32_t y = m_rHeld.top; y <= m_rHeld.bottom; ++y)
        for (int32_t x = m_rHeld.left; x <= m_rHeld.right; ++x)
            CellUses(x, y, false);
    m_rHeld = CRect(-1, -1, -1, -1);
    return true;
}

// ---- Drawing ----

void CVistaron::SwitchNightLayout()
{
    if ((m_nAreaType & kTypeExtendedNight) == 0 || m_nLightSelect == m_nAppliedSelect || m_pLayout == nullptr)
        return;
    CResRef name;
    m_pLayout->GetResRef(name);
    if ((m_nLightSelect & kSelectNight) != 0) {
        name.Append("N");
    } else {
        char szName[9] = {};
        std::memcpy(szName, name.GetBytes(), 8);
        size_t nLength = std::strlen(szName);
        if (nLength > 0)
            szName[nLength - 1] = '\0';
        name = szName;
    }
    auto* pNew = dynamic_cast<CResWED*>(GetResObject(name, RES_TYPE_WED, false));
    // Without the other layout the area keeps showing the one it has.
    if (pNew == nullptr || pNew->Demand() == nullptr) {
        m_nAppliedSelect = m_nLightSelect;
        return;
    }
    const uint8_t nSelect = m_nLightSelect;
    Deactivate();
    InitTileSets(pNew, m_nAreaType, nSelect);
    SetTileCache(m_pTileCache);
    if (m_pArea != nullptr)
        m_pArea->SetLayout(pNew);
    if (m_pTileCache != nullptr)
        m_pTileCache->InvalidateAll();
    m_bReacquire = m_bReady = true;
    m_nAppliedSelect = nSelect;
}

void CVistaron::PlaceVisibleTiles()
{
    if (m_ptView == m_ptRenderOrigin && !m_bReacquire && !m_bViewRectChanged)
        return;
    if (m_bReacquire) {
        m_bReacquire = false;
        ReleaseVisibleTiles();
    }
    if (m_bViewRectChanged)
        ApplyViewScissor();
    m_bViewRectChanged = false;
    m_ptRenderOrigin = m_ptView;
    auto first = [](int32_t nOrigin, int32_t& nFirst, int32_t& nWidth) {
        nFirst = FloorDiv(nOrigin, kTileSize);
        nWidth = nOrigin >= 0 ? kTileSize - nOrigin % kTileSize : (-nOrigin) % kTileSize;
    };
    auto count = [](int32_t nSpan, int32_t nFirstWidth) {
        if (nFirstWidth == 0)
            return nSpan / kTileSize + 1;
        return (nSpan - nFirstWidth) / kTileSize + 2 + ((nSpan - nFirstWidth) % kTileSize != 0 ? 1 : 0);
    };
    first(m_ptRenderOrigin.x, m_nFirstColumn, m_nFirstColumnWidth);
    first(m_ptRenderOrigin.y, m_nFirstRow, m_nFirstRowHeight);
    m_nVisibleColumns = count(m_rZoomed.Width(), m_nFirstColumnWidth);
    m_nVisibleRows = count(m_rZoomed.Height(), m_nFirstRowHeight);
    UpdateVisibleTiles(m_nFirstColumn, m_nFirstRow, m_nFirstColumn + m_nVisibleColumns - 1,
                       m_nFirstRow + m_nVisibleRows - 1);
}

CPoint CVistaron::TileScreenPoint(int32_t nColumn, int32_t nRow) const
{
    const int32_t sx0 = m_rZoomed.left + (m_nFirstColumnWidth == 0 ? 0 : m_nFirstColumnWidth - kTileSize);
    const int32_t sy0 = m_rZoomed.top + (m_nFirstRowHeight == 0 ? 0 : m_nFirstRowHeight - kTileSize);
    return CPoint(sx0 + kTileSize * (nColumn - m_nFirstColumn), sy0 + kTileSize * (nRow - m_nFirstRow));
}

uint8_t CVistaron::DarkQuadrants(const CAreaVisibility* pVisibility, int32_t nColumn, int32_t nRow) const
{
    if (pVisibility == nullptr || nColumn < 0 || nRow < 0 || nColumn >= m_nTileMapWidth || nRow >= m_nTileMapHeight)
        return 0;
    return pVisibility->GetDarkFogQuadrants(nRow * m_nTileMapWidth + nColumn);
}

void CVistaron::RenderOverlayLayers(uint32_t nTime, int32_t nSourceMode, const CAreaVisibility* pVisibility)
{
    static const uint8_t kZeroFlags[4] = {};
    for (int32_t k = kLayers - 1; k >= 1; --k) {
        const uint8_t* pEntry = m_pLayout->GetOverlay(uint32_t(k));
        CTileCell cell00;
        CTileSet* pLayer = GetTileSet(k);
        if (pLayer == nullptr || pEntry == nullptr || ReadLE16(pEntry) == 0 || ReadLE16(pEntry + 2) == 0 ||
            (ReadLE16(pEntry + 14) & 0x01) != 0 || !ReadCell(m_pLayout, k, 0, 0, cell00) || cell00.nCount == 0 ||
            m_pLayout->GetTileIndexLookup(uint32_t(k)) == nullptr)
            continue;
        // The whole layer animates with its first cell.
        const int32_t nTile = LookupTile(k, cell00.nFirst + (nTime >> 1) % cell00.nCount);
        const uint8_t nBit = uint8_t(1 << k);
        for (int32_t r = m_nFirstRow; r < m_nFirstRow + m_nVisibleRows; ++r) {
            for (int32_t c = m_nFirstColumn; c < m_nFirstColumn + m_nVisibleColumns; ++c) {
                CTileCell cell;
                if (!ReadCell(m_pLayout, 0, c, r, cell) || (cell.nMask & nBit) == 0 ||
                    DarkQuadrants(pVisibility, c, r) == 15)
                    continue;
                CPoint pt = TileScreenPoint(c, r);
                pLayer->RenderTile(nTile, -1, m_rZoomed, pt.x, pt.y, kZeroFlags, 0, nSourceMode);
            }
        }
    }
}

void CVistaron::RenderBaseLayer(uint32_t nTime, bool bTone, const CAreaVisibility* pVisibility)
{
    static const uint8_t kZeroFlags[4] = {};
    CTileSet* pBase = GetTileSet(0);
    if (pBase == nullptr)
        return;
    for (int32_t r = m_nFirstRow; r < m_nFirstRow + m_nVisibleRows; ++r) {
        for (int32_t c = m_nFirstColumn; c < m_nFirstColumn + m_nVisibleColumns; ++c) {
            CTileCell cell;
            const uint8_t nDark = DarkQuadrants(pVisibility, c, r);
            if (nDark == 15 || !ReadCell(m_pLayout, 0, c, r, cell))
                continue;
            CPoint pt = TileScreenPoint(c, r);
            const bool bOverlay = (cell.nMask & kMaskOverlays) != 0;
            if ((cell.nMask & kMaskNoBase) != 0) {
                if (!bOverlay)
                    pBase->RenderUnexploredTile(m_pDrawTarget, m_rZoomed, pt.x, pt.y);
                continue;
            }
            int32_t nTile = -1;
            if ((cell.nDoor & kDoorClosed) != 0 && cell.nSecondary != -1) {
                nTile = cell.nSecondary;
            } else if (cell.nCount != 0) {
                const uint32_t nSpeed = cell.nSpeed != 0 ? cell.nSpeed : 1;
                nTile = LookupTile(0, cell.nFirst + (nTime / nSpeed) % cell.nCount);
            }
            // Over water the base tile is the stencil through which the
            // overlay drawn before shows.
            const int32_t nStencil = bOverlay ? cell.nSecondary : -1;
            // While a halt tones the screen, every base tile takes the
            // translucent path, as over water.
            const uint32_t nFlags = bOverlay || bTone ? kTileTranslucent : 0;
            if (nDark == 0) {
                pBase->RenderTile(nTile, nStencil, m_rZoomed, pt.x, pt.y, kZeroFlags, nFlags, 0);
                continue;
            }
            // Only the parts outside the dark: a half where two quadrants
            // beside each other are left, else quadrant by quadrant.
            for (const CRect& rPart : PartsOutsideDark(pt, nDark)) {
                const CRect rClip(std::max(rPart.left, m_rZoomed.left), std::max(rPart.top, m_rZoomed.top),
                                  std::min(rPart.right, m_rZoomed.right), std::min(rPart.bottom, m_rZoomed.bottom));
                if (rClip.right > rClip.left && rClip.bottom > rClip.top)
                    pBase->RenderTile(nTile, nStencil, rClip, pt.x, pt.y, kZeroFlags, nFlags, 0);
            }
        }
    }
}

int32_t CVistaron::Render(CVidMode* pTarget, int32_t nScrollDirection, CAreaVisibility* pVisibility)
{
    const uint32_t nTime = WorldTime();
    m_pDrawTarget = pTarget;
    if (pTarget == nullptr)
        return 0;
    if (m_bPictureShown != 0)
        return RenderPicture(pTarget);
    // The view scrolls even while it cannot be drawn, so a glide that a
    // cutscene waits for still arrives.
    ScrollStep(nScrollDirection);
    if (!m_bReady)
        return 0;
    // A full state stack refuses the push: popping then would take the
    // caller's state.
    const bool bPushed = DrawPushState();
    const int32_t nTone = HaltTone();
    if (nTone != 0)
        DrawSetTone(nTone);
    CPoint ptUnshaken;
    const bool bShaken = BeginShake(ptUnshaken);
    SwitchNightLayout();
    if (!m_bReady) {
        if (bShaken)
            EndShake(ptUnshaken);
        if (bPushed)
            DrawPopState();
        return 0;
    }
    m_rgbLight = GetLightColor(true);
    pTarget->m_rgbLightColor = m_rgbLight;
    const int32_t nSourceMode = UpdateRainOverlayMode();
    // Tiles are cut to the zoomed rectangle one by one; the GL scissor set
    // here when the view rectangle changes also cuts the fog, the bands and
    // the objects drawn after the ground.
    PlaceVisibleTiles();
    DrawColor(m_rgbLight | 0xFF000000u);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    RenderOverlayLayers(nTime, nSourceMode, pVisibility);
    DrawMarkSort();
    RenderBaseLayer(nTime, nTone != 0, pVisibility);
    DrawSortFromMark();
    DrawColor(0xFFFFFFFFu);
    DrawDisable(GL_TEXTURE_2D);
    RenderFog(pVisibility);
    if (bShaken)
        EndShake(ptUnshaken);
    if (bPushed)
        DrawPopState();
    return 1;
}
