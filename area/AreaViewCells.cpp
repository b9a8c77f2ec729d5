// The area view's drawing of objects: the cell protocol by which every
// object puts one animation frame into the scene, the wall cut-outs that
// hide the parts of an object standing behind a wall, outlines, and the
// ground glow under lights.
//
// Wall data of the layout, as read here (resource/GameResources.h holds the
// byte layout): one group per 640 x 480 block of the area, blocks numbered
// row by row over ceil(width / 640) columns and ceil(height / 480) rows; a
// group names a run of the polygon index table, whose entries are polygon
// numbers. A polygon's flags: 0x01 its first two vertices are a base line,
// 0x02 inactive (an open or closed door's walls), 0x04 the base-line
// vertices are not part of the shape, 0x08 the shape takes the convex fill.
//
// The layout is outside data: a group whose run leaves the data, an index
// naming no polygon, a vertex range outside the data or longer than 65535
// vertices is skipped, and the first such entry of a layout is logged.

#include "area/Vistaron.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPolygon.h"

namespace {

constexpr int32_t kBlockWidth = 640;
constexpr int32_t kBlockHeight = 480;
constexpr int32_t kRemembered = 5; // polygons of one cut that are never cut twice
constexpr uint32_t kMaxShapeVertices = 65535;

// Polygon flags.
constexpr uint8_t kWallBaseLine = 0x01;
constexpr uint8_t kWallInactive = 0x02;
constexpr uint8_t kWallShapeAfterBase = 0x04;
constexpr uint8_t kWallConvex = 0x08;

// Fill flag that halves the alpha: neither POLYGON_FILL_COLOR nor POLYGON_FILL_ALPHA4F.
constexpr uint32_t kFillHalveAlpha = 0x02;

// A wall polygon's record.
struct CWall {
    uint32_t nFirstVertex; // first vertex
    uint32_t nVertices;    // vertex count
    uint8_t nFlags;        // kWall* bits
    CRect box;             // min x, min y, max x, max y (inclusive)
};

CWall ReadWall(const uint8_t* p)
{
    return {ReadLE32(p), ReadLE32(p + 4), p[8], CRect(ReadLE16(p + 10), ReadLE16(p + 14), ReadLE16(p + 12), ReadLE16(p + 16))};
}

CPoint ReadVertex(const uint8_t* p)
{
    return CPoint(ReadLE16(p), ReadLE16(p + 2));
}

// The wall covers an object whose feet stand at pt: walls without a base
// line always; with one, when the feet are on or above the line (screen
// orientation), never for objects that ignore base lines or for an
// upright line.
bool IsWallInFront(const CWall& wall, CPoint a, CPoint b, const CPoint& pt, uint32_t dwFlags)
{
    if ((wall.nFlags & kWallBaseLine) == 0)
        return true;
    if ((dwFlags & CVistaron::kCellIgnoreBaseLines) != 0)
        return false;
    if (b.x < a.x)
        std::swap(a, b);
    if (a.y == b.y)
        return pt.y < a.y;
    if (a.x == b.x)
        return false;
    return int64_t(pt.x - a.x) * (b.y - a.y) + int64_t(pt.y - a.y) * (a.x - b.x) >= 0;
}

// The box meets the world rectangle (its right and bottom edges outside).
bool BoxMeets(const CRect& box, const CRect& r)
{
    return box.left < r.right && box.right >= r.left && box.top < r.bottom && box.bottom >= r.top;
}


// The view's flag for the halt's tone this cell takes, 0 for none.
uint32_t CellTone(uint32_t dwFlags)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    if (pGame->GetGreyCountdown() > 0 && (dwFlags & CVistaron::kCellNoGrey) == 0)
        return CVistaron::kCellGrey;
    if (pGame->GetSecondToneCountdown() > 0 && (dwFlags & CVistaron::kCellNoSecondTone) == 0)
        return CVistaron::kCellSecondTone;
    return 0;
}

// The tint that draws a cell of tint c in a tone: its brightness
// L = (r + g + b) / 4 grey, or warmed into the second tone.
uint32_t ToneTint(uint32_t c, uint32_t nTone)
{
    const int32_t l = (ColorChannel(c, 0) + ColorChannel(c, 1) + ColorChannel(c, 2)) / 4;
    if (nTone == CVistaron::kCellGrey)
        return uint32_t(l) * 0x010101u;
    if (nTone == CVistaron::kCellSecondTone)
        return uint32_t(std::min(l + 21, 255)) | uint32_t(std::min(l, 255)) << 8 | uint32_t(std::max(l - 32, 0)) << 16;
    return c;
}

// The glow's colour for an area light: each channel glow + (255 - light) / 2,
// at most 255; a channel of 64 or less is dropped.
uint32_t GlowColor(uint32_t rgbGlow, uint32_t rgbLight)
{
    uint32_t nOut = 0;
    for (int32_t c = 0; c < 3; ++c) {
        const int32_t v = std::min(ColorChannel(rgbGlow, c) + (255 - ColorChannel(rgbLight, c)) / 2, 255);
        if (v > 64)
            nOut |= uint32_t(v) << (8 * c);
    }
    return nOut;
}

uint32_t MultiplyColor(uint32_t a, uint32_t b)
{
    uint32_t nOut = 0;
    for (int32_t c = 0; c < 3; ++c)
        nOut |= uint32_t((ColorChannel(a, c) * ColorChannel(b, c)) >> 8) << (8 * c);
    return nOut;
}

// World point to screen for a view at render origin o over the zoomed rectangle z.
CPoint ToScreen(const CPoint& pt, const CPoint& o, const CRect& z)
{
    return CPoint(pt.x - o.x + z.left, pt.y - o.y + z.top);
}

} // namespace

CVidMode* CVistaron::CellTarget() const
{
    return m_pDrawTarget != nullptr ? m_pDrawTarget : g_pVidMode;
}

// ---- The cell protocol ----

bool CVistaron::BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld, const CPoint& ptCenter)
{
    // The frame rectangle stays as the caller computed it.
    (void)rFrame, (void)dwFlags, (void)ptWorld, (void)ptCenter;
    return true;
}

bool CVistaron::SetCellRect(const CRect& rFrame, uint32_t dwFlags)
{
    (void)dwFlags;
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr)
        return false;
    pTarget->SetViewRect(rFrame);
    return true;
}

bool CVistaron::BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t nTransparency)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr || pCell == nullptr)
        return false;
    if (pTarget->IsFadedOut())
        return true;
    const uint32_t nTone = CellTone(dwFlags);
    dwFlags |= nTone;
    const uint32_t rgbOwn = pCell->m_rgbTint;
    // The colour adjustment of the view leaves colours as they are.
    if ((dwFlags & kCellKeepTint) == 0) {
        pCell->m_rgbTint = ToneTint(rgbOwn, nTone);
        dwFlags |= kCellTinted;
    }
    const bool bDrawn = pTarget->RenderCellShaded(pCell, x, y, dwFlags, nTransparency) != 0;
    if ((dwFlags & kCellKeepTint) == 0)
        pCell->m_rgbTint = rgbOwn;
    return bDrawn;
}

bool CVistaron::CutWallsFromCell(int32_t x, int32_t y, int32_t nShiftY, const CPoint& ptCenter, const CRect& rWorld,
                                 bool bTranslucent, uint32_t dwFlags)
{
    (void)ptCenter;
    CVidMode* pTarget = CellTarget();
    if (pTarget != nullptr && pTarget->IsFadedOut())
        return true;
    // A layout without walls has nothing to cut (and may have no groups).
    if (pTarget == nullptr || m_pLayout == nullptr || m_pLayout->GetPolygonIndexTable() == nullptr ||
        m_pLayout->GetPolygonCount() == 0)
        return false;
    uint32_t nFill = bTranslucent ? kFillHalveAlpha : POLYGON_FILL_COLOR;
    if ((dwFlags & kCellMirrorX) != 0)
        nFill |= POLYGON_MIRROR_X;
    if ((dwFlags & kCellMirrorY) != 0)
        nFill |= POLYGON_MIRROR_Y;
    // Canvas pixel (0, 0) is the world point at the clip's top-left; the
    // clip never reaches past the canvas.
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(pTarget->m_rDraw, rCanvas);
    if (pCanvas == nullptr || rCanvas.Width() <= 0 || rCanvas.Height() <= 0)
        return false;
    const CRect rClip(rWorld.left, rWorld.top + nShiftY, rWorld.left + std::min(rWorld.Width(), rCanvas.Width()),
                      rWorld.top + nShiftY + std::min(rWorld.Height(), rCanvas.Height()));
    if (rClip.Width() <= 0 || rClip.Height() <= 0)
        return false;
    return CutBlockWalls(CPoint(x, y), rWorld, rClip, pCanvas, nFill, dwFlags);
}

bool CVistaron::CutBlockWalls(const CPoint& ptFeet, const CRect& rWorld, const CRect& rClip, uint32_t* pCanvas,
                              uint32_t nFill, uint32_t dwFlags)
{
    const int32_t nColumns = (m_worldSize.cx + kBlockWidth - 1) / kBlockWidth;
    const int32_t nRows = (m_worldSize.cy + kBlockHeight - 1) / kBlockHeight;
    const int32_t nPitch = DrawGetScratchPitch();
    uint32_t anRemembered[kRemembered];
    int32_t nRemembered = 0;
    std::vector<CVidPolygonVertex> shape;
    bool bCut = false;
    for (int32_t row = std::max(rWorld.top / kBlockHeight, 0); row <= rWorld.bottom / kBlockHeight && row < nRows; ++row) {
        for (int32_t col = std::max(rWorld.left / kBlockWidth, 0); col <= rWorld.right / kBlockWidth && col < nColumns;
             ++col) {
            const uint32_t nBlock = uint32_t(row * nColumns + col);
            uint16_t nFirst = 0, nCount = 0;
            const uint8_t* pIndexes = nullptr;
            if (!m_pLayout->GetWallGroup(nBlock, nFirst, nCount)) {
                LogWallDamage("the group of block %u lies outside the data", nBlock, 0);
                continue;
            }
            if ((pIndexes = m_pLayout->GetPolygonIndexes(nFirst, nCount)) == nullptr) {
                LogWallDamage("the group of block %u reaches past the polygon index table (entry %u)", nBlock,
                              nFirst + uint32_t(nCount));
                continue;
            }
            for (uint32_t i = 0; i < nCount; ++i) {
                const uint32_t nPolygon = ReadLE16(pIndexes + 2 * i);
                if (std::find(anRemembered, anRemembered + nRemembered, nPolygon) != anRemembered + nRemembered)
                    continue;
                const uint8_t* pRecord = m_pLayout->GetWallPolygon(nPolygon);
                if (pRecord == nullptr) {
                    LogWallDamage("polygon index entry %u names polygon %u, which does not exist", nFirst + i,
                                  nPolygon);
                    continue;
                }
                const CWall wall = ReadWall(pRecord);
                if ((wall.nFlags & kWallInactive) != 0 || wall.nVertices < 3)
                    continue;
                const uint8_t* pVertices = wall.nVertices <= kMaxShapeVertices
                                               ? m_pLayout->GetVertices(wall.nFirstVertex, wall.nVertices)
                                               : nullptr;
                if (pVertices == nullptr) {
                    LogWallDamage("the vertices of polygon %u (%u of them) lie outside the data", nPolygon,
                                  wall.nVertices);
                    continue;
                }
                if (!BoxMeets(wall.box, rWorld) ||
                    !IsWallInFront(wall, ReadVertex(pVertices), ReadVertex(pVertices + 4), ptFeet, dwFlags))
                    continue;
                if (nRemembered < kRemembered)
                    anRemembered[nRemembered++] = nPolygon;
                const uint32_t nSkip = (wall.nFlags & kWallShapeAfterBase) != 0 ? 2 : 0;
                shape.resize(wall.nVertices - nSkip);
                for (size_t v = 0; v < shape.size(); ++v) {
                    const uint8_t* p = pVertices + 4 * (nSkip + v);
                    shape[v] = CVidPolygonVertex{ReadLE16(p), ReadLE16(p + 2)};
                }
                CVidPolygon polygon;
                polygon.SetVertices(shape.data(), uint16_t(shape.size()));
                if ((wall.nFlags & kWallConvex) != 0)
                    polygon.FillDithered(pCanvas, nPitch, rClip, 0, nFill, CPoint());
                else
                    polygon.Fill(pCanvas, nPitch, rClip, 0, nFill, CPoint());
                bCut = true;
            }
        }
    }
    return bCut;
}

void CVistaron::LogWallDamage(const char* pszFormat, uint32_t a, uint32_t b)
{
    if (m_pWallDamageLogged == m_pLayout)
        return;
    m_pWallDamageLogged = m_pLayout;
    char szWhat[160];
    std::snprintf(szWhat, sizeof(szWhat), pszFormat, a, b);
    ResourceLog("layout %s: %s; its damaged wall entries are skipped\n", m_pLayout->GetName(), szWhat);
}

bool CVistaron::FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr || pRect == nullptr)
        return false;
    return pTarget->FillQuad(dwFlags, pRect, ptOffset) != 0;
}

bool CVistaron::BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                            uint32_t dwFlags)
{
    m_dwLastCellFlags = dwFlags;
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr)
        return false;
    if (pTarget->IsFadedOut())
        return true;
    // The video mode places a mirrored frame by its mirrored centre.
    const CPoint pt = ToScreen(CPoint(x, y), m_ptRenderOrigin, m_rZoomed);
    return pTarget->RenderCell(rFrame, pt.x, pt.y, nCenterX, nCenterY, m_rZoomed, dwFlags) != 0;
}

// ---- Further drawing ----

bool CVistaron::RenderCellShadedKeepPalette(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags,
                                            uint8_t nTransparency)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr || pCell == nullptr)
        return false;
    if (pTarget->IsFadedOut())
        return true;
    return pTarget->RenderCellShadedKeepPalette(pCell, x, y, dwFlags, nTransparency) != 0;
}

bool CVistaron::DrawPolygon(CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour, uint32_t nFillFlags,
                            const CPoint& ptOffset, bool bConvex)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr || pPolygon == nullptr)
        return false;
    return pTarget->DrawPolygon(pPolygon, rClip, nColour, nFillFlags, ptOffset, bConvex) != 0;
}

bool CVistaron::DrawOutline(const CPoint* pPoints, int16_t nCount, const CRect& rClip, uint32_t nColour)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr || pPoints == nullptr || nCount < 2)
        return false;
    // Points minus the offset are screen points.
    const CPoint ptOffset(m_ptRenderOrigin.x - m_rZoomed.left, m_ptRenderOrigin.y - m_rZoomed.top);
    CRect rScreen(rClip.left - ptOffset.x, rClip.top - ptOffset.y, rClip.right - ptOffset.x, rClip.bottom - ptOffset.y);
    rScreen = ClampToClip(rScreen, CRect(m_rZoomed.left, m_rZoomed.top, m_rZoomed.right - 1, m_rZoomed.bottom - 1));
    const uint32_t rgb = pTarget->ApplyFade(nColour & 0xFFFFFFu);
    bool bConvex = true, bMonotone = true;
    CVidPolygon::TestMonotone(pPoints, uint16_t(nCount), bConvex, bMonotone);
    if (bConvex)
        DrawTriangleFan(pPoints, nCount, rgb & 0xFFFFFFu, ptOffset);
    pTarget->DrawPolylineLoop(pPoints, nCount, rScreen, rgb, ptOffset);
    return true;
}

void CVistaron::DrawEllipseAt(const CPoint& ptWorld, const CSize& radii, uint32_t nColour)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr)
        return;
    DrawEllipseRing(ToScreen(ptWorld, m_ptRenderOrigin, m_rZoomed), radii, m_rZoomed,
                    pTarget->ApplyFade(nColour & 0xFFFFFFu));
}

void CVistaron::DrawWorldRect(const CRect& rWorld, uint32_t nColour)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr)
        return;
    const CPoint a = ToScreen(CPoint(std::min(rWorld.left, rWorld.right), std::min(rWorld.top, rWorld.bottom)),
                              m_ptRenderOrigin, m_rZoomed);
    const CPoint b = ToScreen(CPoint(std::max(rWorld.left, rWorld.right), std::max(rWorld.top, rWorld.bottom)),
                              m_ptRenderOrigin, m_rZoomed);
    DrawRectOutline(CRect(a.x, a.y, b.x, b.y),
                    CRect(m_rZoomed.left, m_rZoomed.top, m_rZoomed.right - 1, m_rZoomed.bottom - 1),
                    pTarget->ApplyFade(nColour & 0xFFFFFFu));
}

bool CVistaron::PrepareGlowCell(CRect& rFrame, const CPoint& pt, const CPoint& ptCenter, int32_t nSize,
                                uint32_t rgbGlow, uint32_t rgbAreaLight, uint32_t dwFlags)
{
    CVidMode* pTarget = CellTarget();
    uint32_t rgb = 0;
    if ((rgbGlow & 0xFFFFFFu) != 0 && pTarget != nullptr) {
        // A tinted view (night, weather) darkens the area's light first.
        if ((pTarget->m_rgbLightColor & 0xFFFFFFu) != 0xFFFFFFu)
            rgbAreaLight = MultiplyColor(rgbAreaLight, pTarget->m_rgbLightColor);
        rgb = GlowColor(rgbGlow, rgbAreaLight);
    }
    CVidCell* pGlow = m_pGroundGlow.get();
    CPoint ptGlow;
    CSize size;
    if (rgb != 0 && pGlow != nullptr && pGlow->SequenceSet(0) &&
        pGlow->FrameSet(uint16_t(nSize > 3 ? (nSize - 3) / 5 : 0)) && pGlow->GetCurrentCenterPoint(ptGlow) &&
        pGlow->GetCurrentFrameSize(size)) {
        const uint32_t dwGlow = dwFlags | kCellGlow;
        const CRect rGlow(pt.x - ptGlow.x, pt.y - ptGlow.y, pt.x - ptGlow.x + size.cx, pt.y - ptGlow.y + size.cy);
        pGlow->m_rgbTint = rgb;
        if (SetCellRect(rGlow, dwGlow)) {
            BlitVidCellShaded(pGlow, ptGlow.x, ptGlow.y, dwGlow, 0);
            CutWallsFromCell(pt.x, pt.y, 0, ptGlow, rGlow, false, dwGlow);
            FillCellQuad(dwGlow, nullptr, CPoint());
            BlitVidCell(rGlow, pt.x, pt.y, ptGlow.x, ptGlow.y, dwGlow);
        }
    }
    if (!BlitVidCellClipped(rFrame, dwFlags | kCellFirstCall, pt, ptCenter))
        return false;
    return SetCellRect(rFrame, dwFlags | kCellFirstCall);
}

bool CVistaron::DrawLightSpot(const CPoint& ptSpot, const CSize& size, uint8_t nGrey, uint32_t rgbTint)
{
    CVidMode* pTarget = CellTarget();
    if (pTarget == nullptr)
        return false;
    if (pTarget->IsFadedOut())
        return true;
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(pTarget->m_rDraw, rCanvas);
    if (pCanvas == nullptr || rCanvas.Width() <= 0 || rCanvas.Height() <= 0)
        return false;
    const int32_t nStride = DrawGetScratchPitch() / 4;
    for (int32_t y = 0; y < rCanvas.Height(); ++y)
        std::fill_n(pCanvas + size_t(y) * size_t(nStride), size_t(rCanvas.Width()), 0u);
    // Half-axes of at least one pixel; the fall-off is 1 - d^2 over the
    // ellipse, in 1/65536 steps.
    const int64_t rx = std::max<int64_t>(size.cx / 2, 1), ry = std::max<int64_t>(size.cy / 2, 1);
    const uint32_t rgb = pTarget->ConvertColor(MultiplyColor(uint32_t(nGrey) * 0x010101u, rgbTint) & 0xFFFFFFu);
    const int32_t nTop = std::max<int32_t>(0, int32_t(ptSpot.y - ry)), nBottom = std::min<int32_t>(rCanvas.Height(), int32_t(ptSpot.y + ry + 1));
    const int32_t nLeft = std::max<int32_t>(0, int32_t(ptSpot.x - rx)), nRight = std::min<int32_t>(rCanvas.Width(), int32_t(ptSpot.x + rx + 1));
    for (int32_t y = nTop; y < nBottom; ++y) {
        const int64_t dy = y - ptSpot.y;
        for (int32_t x = nLeft; x < nRight; ++x) {
            const int64_t dx = x - ptSpot.x;
            const int64_t d2 = (dx * dx * 65536) / (rx * rx) + (dy * dy * 65536) / (ry * ry);
            if (d2 >= 65536)
                continue;
            const uint32_t nAlpha = uint32_t(255 * (65536 - d2) / 65536);
            pCanvas[size_t(y) * size_t(nStride) + size_t(x)] = rgb | nAlpha << 24;
        }
    }
    return true;
}
