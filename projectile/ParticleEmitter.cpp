#include "projectile/ParticleEmitter.h"

#include <algorithm>
#include <vector>

#include "area/Vistaron.h"
#include "foundation/Numeric.h"

namespace {

constexpr int32_t kHalfCell = 256;  // half the largest cell the video layer draws
constexpr int32_t kBursts = 30;     // the burst counter's end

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
    MakeDrops();
}

int32_t CParticleEmitter::MakeDrops()
{
    const int32_t nOriginX = m_x * 1024;
    const int32_t nOriginY = m_y * 1024 * 4 / 3;
    const int32_t nLowest = m_nSpreadHeight * 2048 / 10;
    const int32_t nRange = m_nSpreadHeight * 8192 / 10 - nLowest;
    m_nDrawKind = 2;
    CParticle model;
    model.m_nTrail = 1;  // lands once, then is finished
    model.m_nSpare = m_nTick;
    const uint32_t colours[2] = {kDrop1, kDrop2};
    int32_t nMade = 0;
    for (int32_t nBurst = 0; nBurst < kBursts; nBurst += RandomRange(5)) {
        const int32_t vx = RandomRange(12000) - 6000;
        const int32_t vy = RandomRange(12000) - 6000;
        const int32_t z = nLowest + RandomRange(nRange);
        const int32_t nTrail = RandomRange(20);
        // The burst's first drop keeps whatever velocity the model had last.
        model.SetPosition(nOriginX, nOriginY, z);
        model.m_rgbColor = colours[RandomRange(2)];
        m_drops.push_back(std::make_unique<CParticle>(model));
        nMade++;
        for (int32_t i = 0; i < nTrail; i++) {
            model.m_rgbColor = colours[RandomRange(2)];
            model.SetVelocity(vx + 50 * i, vy + 50 * i, RandomRange(8000));
            m_drops.push_back(std::make_unique<CParticle>(model));
            nMade++;
        }
    }
    return nMade;
}

bool CParticleEmitter::AIUpdate()
{
    m_nTick++;
    std::erase_if(m_splashes, [](const std::unique_ptr<CParticle>& p) { return p->Update() == PARTICLE_FINISHED; });
    for (auto it = m_drops.begin(); it != m_drops.end();) {
        CParticle& drop = **it;
        if (drop.m_nSpare > m_nTick)
            break;
        const int32_t nResult = drop.Update();
        if (nResult == PARTICLE_FINISHED) {
            it = m_drops.erase(it);
            continue;
        }
        if (nResult == PARTICLE_LANDED && drop.m_nReserved == 0) {
            auto pSplash = std::make_unique<CParticle>(drop);
            pSplash->SetPosition(drop.m_nX, drop.m_nY, 0);
            pSplash->SetVelocity(drop.m_nVX, drop.m_nVY, RandomRange(4) * 1024 + 1024);
            pSplash->m_nTrail = 2;
            m_splashes.push_back(std::move(pSplash));
        }
        ++it;
    }
    return HasParticles();
}

void CParticleEmitter::Render(CGameArea* pArea, CVistaron* pView)
{
    (void)pArea;
    if (pView == nullptr || !HasParticles())
        return;
    const uint32_t rgbLight = pView->GetLightColor(false);
    CPoint ptOrigin;
    if (!pView->IsWorldRectShown(m_rBounds, ptOrigin))
        return;
    const CRect& rScreen = pView->GetZoomedRect();
    for (auto& pSplash : m_splashes)
        DrawLit(*pSplash, rgbLight, ptOrigin, rScreen, PARTICLE_STYLE_POINTS, 5);
    for (auto& pDrop : m_drops) {
        if (pDrop->m_nSpare > m_nTick)
            break;
        const int32_t nLength = m_nDrawKind == 2 ? 1 + RandomRange(5) : 1;
        DrawLit(*pDrop, rgbLight, ptOrigin, rScreen, m_nDrawKind, nLength);
    }
}
