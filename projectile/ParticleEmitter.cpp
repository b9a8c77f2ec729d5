#include "projectile/ParticleEmitter.h"

#include <algorithm>

#include "area/Vistaron.h"
#include "foundation/Numeric.h"

namespace {

constexpr int32_t kHalfCell = 256;  // half the largest cell the video layer draws

uint32_t Lit(uint32_t rgb, uint32_t rgbLight)
{
    uint32_t out = 0;
    for (int c = 0; c < 3; c++)
        out |= ((((rgb >> (8 * c)) & 0xFF) * ((rgbLight >> (8 * c)) & 0xFF)) / 256) << (8 * c);
    return out;
}

// Draws the particle in its lit colour, then gives it its own back.
void DrawLit(CParticle& particle, uint32_t rgbLight, const CPoint& ptOrigin, const CRect& rClip, int32_t nStyle,
             int32_t nLength)
{
    const uint32_t rgb = particle.m_rgbColor;
    particle.m_rgbColor = Lit(rgb, rgbLight);
    particle.Render(ptOrigin, rClip, nStyle, nLength);
    particle.m_rgbColor = rgb;
}

} // namespace

CParticleEmitter::CParticleEmitter(CGameArea* pArea, int32_t x, int32_t y, int32_t nHeight, uint16_t nDirection,
                                   uint16_t nKind, int32_t nSpreadHeight)
    : m_pArea(pArea), m_x(x), m_y(y), m_nHeight(nHeight), m_nDirection(nDirection), m_nKind(nKind),
      m_nSpreadHeight(nSpreadHeight)
{
    m_rBounds = CRect(std::max(x - kHalfCell, 0), std::max(y - nHeight - kHalfCell, 0), x + kHalfCell,
                      y - nHeight + kHalfCell);
}

bool CParticleEmitter::AIUpdate()
{
    m_nTick++;
    if (m_nLifetime > 0)
        m_nLifetime--;
    return HasParticles();
}

void CParticleEmitter::Render(CGameArea* pArea, CVistaron* pView)
{
    (void)pArea;
    if (pView == nullptr || !HasParticles())
        return;
    const uint32_t rgbLight = pView->GetLightColor(false);
    int32_t x, y;
    pView->GetViewPosition(x, y);
    const CRect& rScreen = pView->GetZoomedRect();
    const CRect rWorld(x, y, x + rScreen.Width(), y + rScreen.Height());
    if (m_rBounds.right < rWorld.left || m_rBounds.left > rWorld.right || m_rBounds.bottom < rWorld.top ||
        m_rBounds.top > rWorld.bottom)
        return;
    const CPoint ptOrigin(x - rScreen.left, y - rScreen.top);
    for (auto& pSplash : m_splashes)
        DrawLit(*pSplash, rgbLight, ptOrigin, rScreen, PARTICLE_STYLE_POINTS, 5);
    for (auto& pDrop : m_drops) {
        if (pDrop->m_nSpare > m_nTick)
            break;
        const int32_t nLength = m_nDrawKind == 2 ? 1 + RandomRange(5) : 1;
        DrawLit(*pDrop, rgbLight, ptOrigin, rScreen, m_nDrawKind, nLength);
    }
}
