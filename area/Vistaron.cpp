#include "area/Vistaron.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "area/AreaTiles.h"

CVistaron::CVistaron() = default;

CVistaron::~CVistaron()
{
    Deactivate();
}

void CVistaron::SetViewRect(const CRect& rView)
{
    m_rView = rView;
    UpdateZoomedRect();
}

void CVistaron::SetZoom(float fZoom)
{
    m_fZoom = fZoom;
    UpdateZoomedRect();
}

void CVistaron::UpdateZoomedRect()
{
    auto scale = [this](int32_t n) { return int32_t(std::trunc(float(n) * m_fZoom)); };
    m_rZoomed = CRect(scale(m_rView.left), scale(m_rView.top), scale(m_rView.right), scale(m_rView.bottom));
    m_bViewRectChanged = true;
}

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
    UpdateZoomedRect();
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

// ---- Light ----

uint32_t BlendColor(uint32_t a, uint32_t b, uint8_t nWeight)
{
    uint32_t nOut = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        int32_t ca = int32_t((a >> nShift) & 0xFF), cb = int32_t((b >> nShift) & 0xFF);
        int32_t c = cb + (((ca - cb) * int32_t(nWeight)) >> 8);
        nOut |= uint32_t(c & 0xFF) << nShift;
    }
    return nOut;
}

uint32_t CVistaron::GetLightColor(bool bNightLayout) const
{
    const bool bNightShown = bNightLayout && (m_nAppliedSelect & kSelectNight) != 0 &&
                             (m_nAreaType & kTypeExtendedNight) != 0;
    // The night layout is painted dark already: it is not darkened again.
    const uint32_t nBase = bNightShown ? 0xFFFFFF : m_rgbTimeOfDay;
    uint32_t nOut = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        uint32_t c = std::min((nBase >> nShift) & 0xFF, (m_rgbLimit >> nShift) & 0xFF) + ((m_rgbAdd >> nShift) & 0xFF);
        nOut |= std::min(c, 255u) << nShift;
    }
    return nOut;
}

void CVistaron::SetLight(bool bNight)
{
    m_bMoviePlayed = 0;
    if ((m_nAreaType & kTypeDayNight) == 0)
        return;
    m_nLightState = bNight ? 2 : 1;
    m_nLightSelect = uint8_t((m_nLightSelect & ~(kSelectDay | kSelectNight)) | (bNight ? kSelectNight : kSelectDay));
    m_nBlendWeight = bNight ? 0 : 255;
    m_rgbTimeOfDay = bNight ? 0xC86464 : 0xFFFFFF;
    m_rgbShadow = bNight ? 0x5A4646 : 0x6E6E6E;
}

void CVistaron::BlendLight(uint32_t rgbLight, uint32_t rgbFrom, uint32_t rgbShadow, uint32_t rgbShadowFrom,
                           uint8_t nWeight)
{
    m_rgbTimeOfDay = BlendColor(rgbLight, rgbFrom, nWeight);
    m_rgbShadow = BlendColor(rgbShadow, rgbShadowFrom, nWeight);
}

void CVistaron::UpdateTimeOfDayLight(uint8_t p, bool bPlayMovie)
{
    (void)bPlayMovie;
    if ((m_nAreaType & kTypeDayNight) == 0)
        return;
    const bool bExtended = (m_nAreaType & kTypeExtendedNight) != 0;
    const uint8_t w = uint8_t(2 * p);
    if (p < 128) {
        if (bExtended && (m_nLightSelect & kSelectNight) == 0 && p < 127)
            SetNightLight();
        BlendLight(0xFFC8B4, 0xC86464, 0x645A5A, 0x5A4646, w);
    } else {
        if (bExtended && (m_nLightState & 1) == 0)
            SetDayLight();
        BlendLight(0xFFFFFF, 0xFFC8B4, 0x6E6E6E, 0x645A5A, w);
    }
    m_nBlendWeight = p;
}

void CVistaron::UpdateDuskLight(uint8_t p, bool bPlayMovie)
{
    (void)bPlayMovie;
    if ((m_nAreaType & kTypeDayNight) == 0)
        return;
    const bool bExtended = (m_nAreaType & kTypeExtendedNight) != 0;
    const uint8_t w = uint8_t(2 * p);
    if (p >= 128) {
        if (bExtended && (m_nLightSelect & kSelectDay) == 0 && p > 129)
            SetDayLight();
        BlendLight(0xFFFFFF, 0xC8C8FF, 0x6E6E6E, 0x645A5A, w);
    } else {
        if (bExtended && (m_nLightState & 2) == 0)
            SetNightLight();
        BlendLight(0xC8C8FF, 0xC86464, 0x645A5A, 0x5A4646, w);
    }
    m_nBlendWeight = p;
}
