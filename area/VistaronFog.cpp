// The area view's fog of war, the dark bands along the area's edges, the
// scissor that cuts the view to the area, and the rain level the overlay
// layers draw with.
//
// Fog is drawn per tile of the base layer from the visibility map, whose
// cells are 32 pixels: tile (x, y) is fog block y x tile map width + x, the
// 2 x 2 cells from cell (2x, 2y). The map has 2 x width + 1 columns, so
// every block's four cells exist.

#include "area/Vistaron.h"

#include <algorithm>
#include <vector>

#include "area/AreaTiles.h"
#include "area/Visibility.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

constexpr int32_t kBand = 16;               // pixels of a border band
constexpr uint32_t kBandOuter = 0xFF000000; // black, opaque at the area's edge
constexpr uint32_t kBandInner = 0x00000000; // and clear inside it

// Two triangles over r, its corners (top-left, top-right, bottom-right,
// bottom-left) taking the four colours.
void DrawQuad(const CRect& r, const uint32_t* pColours)
{
    const CPoint points[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    static constexpr uint16_t kIndexes[6] = {0, 1, 2, 0, 2, 3};
    DrawIndexedTriangles(pColours, points, kIndexes, 6, 0, 0);
}

// A band over r whose colour runs from c0 to c1: from top to bottom with
// bDown, else from left to right.
void DrawBand(const CRect& r, bool bDown, uint32_t c0, uint32_t c1)
{
    const uint32_t colours[4] = {c0, bDown ? c0 : c1, c1, bDown ? c1 : c0};
    DrawQuad(r, colours);
}

// Adds a rectangle of this row (the list from nRowStart on), joined to one
// it continues to the right at the same height.
void AddFogRect(std::vector<CRect>& rects, size_t nRowStart, const CRect& r)
{
    for (size_t i = rects.size(); i-- > nRowStart;) {
        CRect& run = rects[i];
        if (run.right == r.left && run.top == r.top && run.bottom == r.bottom) {
            run.right = r.right;
            return;
        }
    }
    rects.push_back(r);
}

// Each rectangle in the one colour.
void DrawFogRects(const std::vector<CRect>& rects, uint32_t nColour)
{
    const uint32_t colours[4] = {nColour, nColour, nColour, nColour};
    for (const CRect& r : rects)
        DrawQuad(r, colours);
}

} // namespace

void CVistaron::ApplyViewScissor()
{
    CRect r = m_rView;
    const float fScale = 1.0f / m_fZoom;
    const int32_t w = int32_t(float(m_worldSize.cx) * fScale);
    if (w < r.Width()) {
        r.left += (r.Width() - w) / 2;
        r.right = r.left + w;
    }
    const int32_t h = int32_t(float(m_worldSize.cy - m_ptView.y) * fScale);
    // Measured from the rectangle's top: a view that does not start at the
    // screen's top keeps the area's last rows.
    if (h < r.Height())
        r.bottom = r.top + h;
    SetScissorRect(r);
}

int32_t CVistaron::UpdateRainOverlayMode()
{
    if ((m_nAreaType & kTypeWeather) != 0 && m_nHeldRainLevel != m_nWantedRainLevel) {
        const bool bStartsOrStops = m_nHeldRainLevel == 0 || m_nWantedRainLevel == 0;
        m_nHeldRainLevel = m_nWantedRainLevel;
        if (bStartsOrStops)
            InvalidateOverlayTiles();
    }
    return m_nHeldRainLevel != 0 ? 4 : 0;
}

void CVistaron::InvalidateOverlayTiles()
{
    if ((m_nAreaType & kTypeWeather) == 0)
        return;
    for (int32_t k = 1; k < kLayers; ++k)
        if (CTileSet* pLayer = GetTileSet(k))
            pLayer->InvalidateTiles();
}

void CVistaron::RenderBorderBands(int32_t nColumn, int32_t nRow, const CPoint& pt)
{
    if (nRow == m_nTileMapHeight - 1)
        DrawBand(CRect(pt.x, pt.y + kTileSize - kBand, pt.x + kTileSize, pt.y + kTileSize), true, kBandInner, kBandOuter);
    // The sides show only when the whole width of the area is in view.
    if (m_worldSize.cx >= m_rZoomed.Width())
        return;
    if (nColumn == m_nTileMapWidth - 1)
        DrawBand(CRect(pt.x + kTileSize - kBand, pt.y, pt.x + kTileSize, pt.y + kTileSize), false, kBandInner, kBandOuter);
    if (nColumn == 0)
        DrawBand(CRect(pt.x, pt.y, pt.x + kBand, pt.y + kTileSize), false, kBandOuter, kBandInner);
}

void CVistaron::RenderFog(const CAreaVisibility* pVisibility)
{
    // Quadrants of one colour are gathered, joined along each half row of
    // tiles and drawn after the rest: the shade of ground not seen now over
    // what was drawn before it (only a band), then the opaque dark of
    // unexplored ground, which hides whatever lay under it, without
    // blending. The same pixels, for fewer and larger triangles.
    std::vector<CRect> shade, dark;
    const uint32_t nColour = CAreaVisibility::GetFogColour();
    const bool bBase = GetTileSet(0) != nullptr;
    for (int32_t r = m_nFirstRow; r < m_nFirstRow + m_nVisibleRows; ++r) {
        const size_t nShadeRow = shade.size(), nDarkRow = dark.size();
        for (int32_t c = m_nFirstColumn; c < m_nFirstColumn + m_nVisibleColumns; ++c) {
            const CPoint pt = TileScreenPoint(c, r);
            if (c < 0 || r < 0 || c >= m_nTileMapWidth || r >= m_nTileMapHeight) {
                // As the base layer draws an unexplored tile: cut to the
                // zoomed rectangle.
                const CRect rCut(std::max(pt.x, m_rZoomed.left), std::max(pt.y, m_rZoomed.top),
                                 std::min(pt.x + kTileSize, m_rZoomed.right), std::min(pt.y + kTileSize, m_rZoomed.bottom));
                if (bBase && rCut.right > rCut.left && rCut.bottom > rCut.top)
                    AddFogRect(dark, nDarkRow, rCut);
                continue;
            }
            // Without a visibility map the area shows as it is.
            if (pVisibility == nullptr)
                continue;
            uint8_t codes[4] = {};
            pVisibility->GetFogBlockCodes(r * m_nTileMapWidth + c, codes);
            RenderBorderBands(c, r, pt);
            const uint8_t nLeft = CAreaVisibility::DrawFogBlockTranslucent(pt.x, pt.y, codes, kTileSize, kTileSize, 1, nColour);
            for (int32_t n = 0; n < 4; ++n) {
                const CRect rQuadrant = CAreaVisibility::GetFogQuadrant(pt.x, pt.y, kTileSize, kTileSize, n);
                if ((nLeft >> n & 1) != 0)
                    AddFogRect(dark, nDarkRow, rQuadrant);
                else if ((nLeft >> (4 + n) & 1) != 0)
                    AddFogRect(shade, nShadeRow, rQuadrant);
            }
        }
    }
    DrawFogRects(shade, 0x80000000 | nColour);
    if (dark.empty())
        return;
    DrawDisable(GL_BLEND);
    DrawFogRects(dark, 0xFF000000 | nColour);
    DrawEnable(GL_BLEND);
}
