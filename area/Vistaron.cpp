#include "area/Vistaron.h"

#include <algorithm>
#include <cstdlib>

void CVistaron::SetViewPosition(int32_t x, int32_t y, bool bForce)
{
    (void)bForce;  // the view has nothing cached that a move must refresh
    // The view never shows beyond the area's right or bottom edge.
    int32_t nMaxX = std::max(0, m_worldSize.cx - m_rView.Width());
    int32_t nMaxY = std::max(0, m_worldSize.cy - m_rView.Height());
    m_ptView.x = std::clamp(x, 0, nMaxX);
    m_ptView.y = std::clamp(y, 0, nMaxY);
}

void CVistaron::EnableZoom(bool bEnable)
{
    if (bEnable == m_bZoomEnabled)
        return;
    m_bZoomEnabled = bEnable;
    if (!bEnable) {
        m_fSavedZoom = m_fZoom;
        m_fZoom = 1;
    } else {
        m_fZoom = m_fSavedZoom;
    }
}

void CVistaron::StartScreenShake(bool bActive, uint16_t nDuration, const CPoint& amplitude)
{
    if (nDuration == 0) {
        // Nothing to spread the amplitude over: the shake is over before it starts.
        m_bShaking = false;
        m_ptShake = CPoint(0, 0);
        m_ptShakeStep = CPoint(0, 0);
        return;
    }
    m_bShaking = bActive;
    m_ptShake = CPoint(amplitude.x * 1024, amplitude.y * 1024);
    m_ptShakeStep = CPoint(std::abs(m_ptShake.x) / nDuration, std::abs(m_ptShake.y) / nDuration);
}

namespace {

// Moves an offset towards 0 by a step, never past it.
int32_t Decay(int32_t nOffset, int32_t nStep)
{
    if (nOffset > 0)
        return std::max(0, nOffset - std::max(nStep, 1));
    return std::min(0, nOffset + std::max(nStep, 1));
}

}  // namespace

void CVistaron::UpdateShake()
{
    if (!m_bShaking)
        return;
    m_ptShake.x = Decay(m_ptShake.x, m_ptShakeStep.x);
    m_ptShake.y = Decay(m_ptShake.y, m_ptShakeStep.y);
    if (m_ptShake.x == 0 && m_ptShake.y == 0)
        m_bShaking = false;
}

CPoint CVistaron::WorldToScreen(const CPoint& ptWorld) const
{
    const CPoint pt(ptWorld.x - m_ptView.x + m_rView.left, ptWorld.y - m_ptView.y + m_rView.top);
    return m_rView.PtInRect(pt) ? pt : CPoint(-1, -1);
}
