// Rain drops and snow flakes: placed over the view, carried along when it
// scrolls, moved once per world tick and drawn over the area's objects.
#include "area/WeatherEffects.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kFixed = 1024;  // 1/1024 pixel
constexpr int32_t kDropStyle = 0; // drawn as a streak
constexpr int32_t kFlakeStyle = 1; // drawn as a point
constexpr int32_t kDrawSize = 1;

// random mod n, or 0 for a view with no room (a minimised window): the
// particle then stands at the view's edge instead of dividing by zero.
int32_t RandomMod(int32_t n)
{
    const int32_t r = NextRandom();
    return n > 0 ? r % n : 0;
}

int32_t Ground(int32_t nScreen)
{
    return nScreen * 4 / 3;
}

// Fixed-point positions are kept in 32 bits; a far jump of the view wraps
// rather than traps, as the particles' own steps do.
int32_t ToFixed(int64_t n)
{
    return int32_t(uint32_t(uint64_t(n)));
}

CGameArea* ShownArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

// The visible area's view rectangle (world pixels); false when the
// visible area is not a weather area (nothing then moves).
bool ViewRect(CRect& rView)
{
    CGameArea* pArea = ShownArea();
    if (pArea == nullptr || (pArea->GetAreaType() & CVistaron::kTypeWeather) == 0)
        return false;
    rView = pArea->GetAreaView().GetWorldViewRect();
    return true;
}

// The world clock runs and no game-wide halt holds.
bool IsClockRunning()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetWorldTimer().IsActive() && pGame->GetHaltCountdown() <= 0;
}

// A colour with red, green and blue each at 230/256.
uint32_t FlakeColor(uint32_t rgb)
{
    uint32_t nOut = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8)
        nOut |= (((rgb >> nShift) & 0xFF) * 230 / 256) << nShift;
    return nOut;
}

}  // namespace

// ---- Shared ----

void CWeatherEffect::Place(std::vector<CParticle>& particles, int32_t px, int32_t py, int32_t w, int32_t h)
{
    m_rLast = CRect(px, py, px + w, py + h);
    for (CParticle& p : particles) {
        const int32_t z = NextRandom() % 100;
        p.m_nZ = z * kFixed;
        p.m_nX = ToFixed(int64_t(px + RandomMod(w)) * kFixed);
        p.m_nY = ToFixed(int64_t(Ground(py) + z + RandomMod(Ground(h))) * kFixed);
    }
    m_bStarted = true;
}

bool CWeatherEffect::HasMoved(const CRect& rNew) const
{
    return rNew.left != m_rLast.left || rNew.top != m_rLast.top || rNew.right != m_rLast.right ||
           rNew.bottom != m_rLast.bottom;
}

// A particle outside the new rectangle (its edges inside) goes as far in
// from the new far edge as it was from the old near one: scrolling right
// by 100 pixels brings the drops that fell out on the left in at the right.
void CWeatherEffect::Follow(CParticle& p, const CRect& rNew) const
{
    const int32_t x = p.m_nX >> 10;
    if (x < rNew.left || x > rNew.right)
        p.m_nX = ToFixed(int64_t(rNew.right) * kFixed - (int64_t(p.m_nX) - int64_t(m_rLast.left) * kFixed));
    const int64_t nScreenY = int64_t(p.m_nY) * 3 / 4 - p.m_nZ;
    const int64_t y = nScreenY >> 10;
    if (y < rNew.top || y > rNew.bottom) {
        const int64_t nNewY = int64_t(rNew.bottom) * kFixed - (nScreenY - int64_t(m_rLast.top) * kFixed);
        p.m_nY = ToFixed((nNewY + p.m_nZ) * 4 / 3);
    }
}

void CWeatherEffect::PutBack(CParticle& p, const CRect& rView)
{
    const int32_t nTop = Ground(rView.top);
    p.m_nX = ToFixed(int64_t(rView.left + RandomMod(rView.right - rView.left)) * kFixed);
    p.m_nY = ToFixed(int64_t(nTop + RandomMod(Ground(rView.bottom) - nTop) + kRespawnHeight) * kFixed);
    p.m_nZ = kRespawnHeight * kFixed;
}

bool CWeatherEffect::BeginDraw(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, CPoint& ptOrigin) const
{
    if (!m_bStarted || pTarget == nullptr || pTarget->SetDrawRect(rDraw) == 0)
        return false;
    // The video mode draws a particle at its screen place minus the origin:
    // the weather rectangle's corner lands on the draw rectangle's.
    ptOrigin = CPoint(rWeather.left - rDraw.left, rWeather.top - rDraw.top);
    return true;
}

void CWeatherEffect::Update()
{
    CRect rView;
    if (m_bStarted && ViewRect(rView))
        Update(rView, IsClockRunning());
}

void CWeatherEffect::Render(CVidMode* pTarget, const CRect& rWeather, uint32_t rgbColor)
{
    CGameArea* pArea = ShownArea();
    if (m_bStarted && pArea != nullptr)
        Render(pTarget, pArea->GetAreaView().GetZoomedRect(), rWeather, rgbColor);
}

void CWeatherEffect::Clear()
{
    m_bStarted = false;
    m_nDensity = 0;
}

int32_t CWeatherEffect::DrawCount(size_t nParticles) const
{
    return std::min<int32_t>(m_nDensity, int32_t(nParticles));
}

// ---- Rain ----

void CRainEffect::Start(int32_t px, int32_t py, int32_t w, int32_t h)
{
    CParticle drop;
    drop.m_nTrail = 1;  // lands, shows once as landed, then is finished
    m_drops.assign(kParticles, drop);
    Place(m_drops, px, py, w, h);
}

void CRainEffect::Update(const CRect& rView, bool bMove)
{
    if (!m_bStarted)
        return;
    if (HasMoved(rView))
        for (CParticle& p : m_drops)
            Follow(p, rView);
    if (bMove) {
        for (CParticle& p : m_drops) {
            p.m_nVX = std::min(p.m_nVX + kSlantStep, kMaxSlant);
            if (p.Update() == PARTICLE_FINISHED)
                RespawnDrop(p, rView);
        }
    }
    m_rLast = rView;
}

void CRainEffect::RespawnDrop(CParticle& p, const CRect& rView)
{
    p.m_nVX = p.m_nVY = p.m_nVZ = 0;
    p.m_nTrail = 1;
    PutBack(p, rView);
}

void CRainEffect::Render(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, uint32_t rgbColor)
{
    CPoint ptOrigin;
    if (!BeginDraw(pTarget, rDraw, rWeather, ptOrigin))
        return;
    const int32_t n = DrawCount(m_drops.size());
    for (int32_t i = 0; i < n; i++) {
        m_drops[i].m_rgbColor = rgbColor;
        pTarget->DrawParticle(m_drops[i], ptOrigin, kDropStyle, kDrawSize);
    }
}

void CRainEffect::Stop()
{
    m_drops.clear();
    m_drops.shrink_to_fit();
    Clear();
}

// ---- Snow ----

void CSnowEffect::Start(int32_t px, int32_t py, int32_t w, int32_t h)
{
    std::vector<CParticle> particles(kParticles);
    for (CParticle& p : particles) {
        p.m_nKind |= PARTICLE_KIND_SINK;
        p.m_nGravity = kFallRate;
    }
    Place(particles, px, py, w, h);
    m_flakes.assign(kParticles, CSnowFlake());
    for (int32_t i = 0; i < kParticles; i++) {
        CSnowFlake& flake = m_flakes[i];
        flake.m_particle = particles[i];
        flake.m_particle.m_nVX = NextRandom() % 2 == 0 ? kDrift : -kDrift;
        flake.m_nSwayPeriod = uint8_t(5 + NextRandom() % 5);
        flake.m_nSwayCount = 0;
        flake.m_nLanding = kLandingTicks;
    }
}

void CSnowEffect::Update(const CRect& rView, bool bMove)
{
    if (!m_bStarted)
        return;
    if (HasMoved(rView))
        for (CSnowFlake& flake : m_flakes)
            Follow(flake.m_particle, rView);
    if (bMove) {
        for (CSnowFlake& flake : m_flakes) {
            CParticle& p = flake.m_particle;
            if (p.Update() != PARTICLE_MOVING) {
                if (--flake.m_nLanding == 0) {
                    RespawnFlake(flake, rView);
                    flake.m_nLanding = kLandingTicks;
                }
                continue;
            }
            if (++flake.m_nSwayCount < flake.m_nSwayPeriod)
                continue;
            flake.m_nSwayCount = 0;
            if (p.m_nVX != 0) {
                flake.m_nSwaySpeed = p.m_nVX;
                p.m_nVX = 0;
            } else {
                p.m_nVX = -flake.m_nSwaySpeed;
            }
        }
    }
    m_rLast = rView;
}

void CSnowEffect::RespawnFlake(CSnowFlake& flake, const CRect& rView)
{
    PutBack(flake.m_particle, rView);
}

void CSnowEffect::Render(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, uint32_t rgbColor)
{
    CPoint ptOrigin;
    if (!BeginDraw(pTarget, rDraw, rWeather, ptOrigin))
        return;
    const uint32_t rgbFlake = FlakeColor(rgbColor);
    const int32_t n = DrawCount(m_flakes.size());
    for (int32_t i = 0; i < n; i++) {
        m_flakes[i].m_particle.m_rgbColor = rgbFlake;
        pTarget->DrawParticle(m_flakes[i].m_particle, ptOrigin, kFlakeStyle, kDrawSize);
    }
}

void CSnowEffect::Stop()
{
    m_flakes.clear();
    m_flakes.shrink_to_fit();
    Clear();
}
