#include "video/VidMode.h"

#include "video/Particle.h"

#include <algorithm>

CVidMode* g_pVidMode = nullptr;
const uint32_t* g_pnFrameCounter = nullptr;

const CVidMode& GetPixelVidMode()
{
    static const CVidMode defaults;
    return g_pVidMode != nullptr ? *g_pVidMode : defaults;
}

uint32_t CVidMode::ApplyColorCorrection(uint32_t rgbColor) const
{
    uint32_t result = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        uint32_t c = (rgbColor >> nShift) & 0xFF;
        if (m_nGammaCorrection > 0)
            c = 255 - (((255 - c) * (255u - m_nGammaCorrection)) >> 8);
        if (m_nBrightnessCorrection > 0)
            c = std::min<uint32_t>(255, (c * (8u + m_nBrightnessCorrection)) >> 3);
        result |= c << nShift;
    }
    return result;
}

uint32_t CVidMode::ConvertColor(uint32_t rgbColor) const
{
    return PackPixel(rgbColor & 0xFF, (rgbColor >> 8) & 0xFF, (rgbColor >> 16) & 0xFF);
}

int32_t CVidMode::DrawParticle(const CParticle& particle, const CPoint& ptOrigin, int32_t nStyle,
                               int32_t nSize)
{
    particle.Render(ptOrigin, m_rDraw, nStyle, nSize);
    return 1;
}

namespace {

// Outcode of a point: 8 above, else 4 below; 2 right, else 1 left.
int32_t LineOutCode(int32_t x, int32_t y, const CRect& r)
{
    int32_t nCode = y < r.top ? 8 : (y > r.bottom ? 4 : 0);
    if (x > r.right)
        nCode |= 2;
    else if (x < r.left)
        nCode |= 1;
    return nCode;
}

} // namespace

bool CVidMode::ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& r)
{
    for (;;) {
        const int32_t c1 = LineOutCode(x1, y1, r);
        const int32_t c2 = LineOutCode(x2, y2, r);
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        // The ends lie on both sides of the chosen edge, so no division is by zero.
        const int32_t nCode = c1 != 0 ? c1 : c2;
        int64_t x, y;
        if (nCode & (8 | 4)) {
            y = (nCode & 8) ? r.top : r.bottom;
            x = x1 + int64_t(x2 - x1) * (y - y1) / (y2 - y1);
        } else {
            x = (nCode & 2) ? r.right : r.left;
            y = y1 + int64_t(y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (nCode == c1) {
            x1 = int32_t(x);
            y1 = int32_t(y);
        } else {
            x2 = int32_t(x);
            y2 = int32_t(y);
        }
    }
}
