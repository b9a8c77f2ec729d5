// The area view's fog of war, the dark bands along the area's edges, the
// scissor that cuts the view to the area, and the rain level the overlay
// layers draw with.
//
// Fog is drawn per tile of the base layer from the visibility map, whose
// cells are 32 pixels: tile (x, y) is fog block y x tile map width + x, the
// 2 x 2 cells from cell (2x, 2y). The map has 2 x width + 1 columns, so
// every block's four cells exist.

#include "area/Vistaron.h"

#include "area/AreaTiles.h"
#include "area/Visibility.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

constexpr int32_t kTile = kTileSize;
constexpr int32_t kBand = 16;               // pixels of a border band
constexpr uint32_t kBandOuter = 0xFF000000; // black, opaque at the area's edge
constexpr uint32_t kBandInner = 0x00000000; // and clear inside it

// A band of two triangles over r whose colour runs from c0 to c1: from top
// to bottom with bDown, else from left to right.
void DrawBand(const CRect& r, bool bDown, uint32_t c0, uint32_t c1)
{
    const CPoint points[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const uint32_t colours[4] = {c0, bDown ? c0 : c1, c1, bDown ? c1 : c0};
    static constexpr uint16_t kIndexes[6] = {0, 1, 2, 0, 2, 3};
    DrawIndexedTriangles(colours, points, kIndexes, 6, 0, 0);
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
        DrawBand(CRect(pt.x, pt.y + kTile - kBand, pt.x + kTile, pt.y + kTile), true, kBandInner, kBandOuter);
    // The sides show only when the whole width of the area is in view.
    if (m_worldSize.cx >= m_rZoomed.Width())
        return;
    if (nColumn == m_nTileMapWidth - 1)
        DrawBand(CRect(pt.x + kTile - kBand, pt.y, pt.x + kTile, pt.y + kTile), false, kBandInner, kBandOuter);
    if (nColumn == 0)
        DrawBand(CRect(pt.x, pt.y, pt.x + kBand, pt.y + kTile), false, kBandOuter, kBandInner);
}

void CVistaron::RenderFog(const CAreaVisibility* pVisibility)
{
    CTileSet* pBase = GetTileSet(0);
    for (int32_t r = m_nFirstRow; r < m_nFirstRow + m_nVisibleRows; ++r) {
        for (int32_t c = m_nFirstColumn; c < m_nFirstColumn + m_nVisibleColumns; ++c) {
            const CPoint pt = TileScreenPoint(c, r);
            if (c < 0 || r < 0 || c >= m_nTileMapWidth || r >= m_nTileMapHeight) {
                if (pBase != nullptr)
                    pBase->RenderUnexploredTile(m_pDrawTarget, m_rZoomed, pt.x, pt.y);
                continue;
            }
            // Without a visibility map the area shows as it is.
            if (pVisibility == nullptr)
                continue;
            uint8_t codes[4] = {};
            pVisibility->GetFogBlockCodes(r * m_nTileMapWidth + c, codes);
            RenderBorderBands(c, r, pt);
            CAreaVisibility::DrawFogBlock(pt.x, pt.y, 0, codes, kTile, kTile, 1);
        }
    }
}
