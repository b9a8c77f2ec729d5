#pragma once

// The particles of rain and snow over the area view: 250 of each effect,
// of which the density says how many are drawn. Positions are world pixels
// in 1/1024; a particle's ground y is 4/3 of the screen's and its height is
// drawn upward, so its screen y is y x 3/4 - height.
//
// Particles exist from Start to Stop. They follow the view: one that the
// view leaves behind when it moves is carried over to its far side, and one
// that is finished is put back over the view from 100 pixels up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "video/Particle.h"

class CVidMode;

class CWeatherEffect {
public:
    static constexpr int32_t kParticles = 250;
    static constexpr int32_t kRespawnHeight = 100; // pixels above the ground

    virtual ~CWeatherEffect() = default;
    // One tick: the particles follow the visible view and, while the world
    // clock runs and no game-wide halt holds, move. Nothing happens while
    // the visible area is not a weather area.
    void Update();
    // The same over a given view rectangle (world pixels); bMove: the
    // clock runs.
    virtual void Update(const CRect& rView, bool bMove) = 0;
    // The first density particles in the colour, into the visible view's
    // zoomed rectangle, placed against the weather rectangle.
    void Render(CVidMode* pTarget, const CRect& rWeather, uint32_t rgbColor);
    // The same into a given draw rectangle; nothing for an empty one.
    virtual void Render(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, uint32_t rgbColor) = 0;
    // Frees the particles; the density goes to 0.
    virtual void Stop() = 0;

    bool IsStarted() const { return m_bStarted; }
    // How many particles are drawn, at most kParticles.
    void SetDensity(uint16_t n) { m_nDensity = n; }
    uint16_t GetDensity() const { return m_nDensity; }
    // The view rectangle (world pixels) the particles last followed;
    // (-1, -1, -1, -1) until started.
    const CRect& GetLastRect() const { return m_rLast; }

protected:
    // Places the particles over the view at (px, py), w x h pixels: each
    // gets a random depth z < 100 (its height z pixels) and a place inside
    // the view, its ground y lowered by z. A view of no width or height
    // puts them at its corner.
    void Place(std::vector<CParticle>& particles, int32_t px, int32_t py, int32_t w, int32_t h);
    // Whether the view moved since the last update.
    bool HasMoved(const CRect& rNew) const;
    // Carries a particle the moved view left behind to its far side.
    void Follow(CParticle& p, const CRect& rNew) const;
    // A place over the view rectangle (world pixels), kRespawnHeight up.
    static void PutBack(CParticle& p, const CRect& rView);
    // The video mode's draw rectangle set to rDraw and the offset that
    // draws world points against rWeather; false when nothing can be drawn.
    bool BeginDraw(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, CPoint& ptOrigin) const;
    void Clear();
    int32_t DrawCount(size_t nParticles) const;

    bool m_bStarted = false;
    uint16_t m_nDensity = 0;           // particles drawn
    CRect m_rLast{-1, -1, -1, -1};     // view rectangle followed last, world pixels
};

class CRainEffect : public CWeatherEffect {
public:
    static constexpr int32_t kMaxSlant = 1024; // horizontal speed limit, 1/1024 pixel
    static constexpr int32_t kSlantStep = 100; // its growth per tick

    using CWeatherEffect::Render;
    using CWeatherEffect::Update;
    // Drops at rest over the view at (px, py), w x h pixels.
    void Start(int32_t px, int32_t py, int32_t w, int32_t h);
    // Drops fall, slant and come back once finished.
    void Update(const CRect& rView, bool bMove) override;
    // Drops are streaks.
    void Render(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, uint32_t rgbColor) override;
    void Stop() override;
    // Back over the view: no speed, one bounce.
    void RespawnDrop(CParticle& p, const CRect& rView);
    std::vector<CParticle>& GetDrops() { return m_drops; }

private:
    std::vector<CParticle> m_drops;
};

// A flake drifts sideways and sways: every period it alternately stops and
// drifts again the other way; landed it lies for 30 ticks.
struct CSnowFlake {
    CParticle m_particle;
    int32_t m_nSwaySpeed = 0;   // drift speed kept while it stops
    uint8_t m_nSwayPeriod = 5;  // ticks between sways, 5..9
    uint8_t m_nSwayCount = 0;   // ticks since the last sway
    uint8_t m_nLanding = 30;    // ticks it still lies once landed
};

class CSnowEffect : public CWeatherEffect {
public:
    static constexpr int32_t kDrift = 1024;   // sideways speed, 1/1024 pixel
    static constexpr int32_t kFallRate = 500; // height lost per tick
    static constexpr uint8_t kLandingTicks = 30;

    using CWeatherEffect::Render;
    using CWeatherEffect::Update;
    void Start(int32_t px, int32_t py, int32_t w, int32_t h);
    // Flakes sway as they fall and lie a while once landed.
    void Update(const CRect& rView, bool bMove) override;
    // Flakes are points, in the colour at 230/256.
    void Render(CVidMode* pTarget, const CRect& rDraw, const CRect& rWeather, uint32_t rgbColor) override;
    void Stop() override;
    void RespawnFlake(CSnowFlake& flake, const CRect& rView);
    std::vector<CSnowFlake>& GetFlakes() { return m_flakes; }

private:
    std::vector<CSnowFlake> m_flakes;
};
