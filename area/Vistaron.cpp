#include "area/Vistaron.h"

#include <algorithm>

void CVistaron::SetViewPosition(int32_t x, int32_t y, bool bForce)
{
    (void)bForce;  // the view has nothing cached that a move must refresh
    // The view never shows beyond the area's right or bottom edge.
    int32_t nMaxX = std::max(0, m_worldSize.cx - m_rView.Width());
    int32_t nMaxY = std::max(0, m_worldSize.cy - m_rView.Height());
    m_ptView.x = std::clamp(x, 0, nMaxX);
    m_ptView.y = std::clamp(y, 0, nMaxY);
}

CPoint CVistaron::WorldToScreen(const CPoint& ptWorld) const
{
    const CPoint pt(ptWorld.x - m_ptView.x + m_rView.left, ptWorld.y - m_ptView.y + m_rView.top);
    return m_rView.PtInRect(pt) ? pt : CPoint(-1, -1);
}
