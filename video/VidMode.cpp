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
