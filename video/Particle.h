#pragma once

// One moving point of light or debris in fixed point (1/1024 pixel). It flies
// ballistically over the ground (x, y) with a height z, falls under gravity,
// lands and lets its trail shrink away. Emitters and weather own lists of
// these, step them once per game tick and draw them through the video mode.
//
// Screen projection: sx = x >> 10, sy = ((y * 3 >> 2) - z) >> 10 — ground y is
// foreshortened to three quarters and the height lifts the point.
//
// SetPosition and SetVelocity are built with the projectile library, which
// places particles; the drawing side here never calls them.

#include <cstdint>

struct CPoint;
struct CRect;

// Draw styles of CParticle::Render.
enum : int32_t {
    PARTICLE_STYLE_LINE = 0,   // one line from the last position to this one
    PARTICLE_STYLE_POINTS = 1, // a trail of points retracing the arc
    PARTICLE_STYLE_SPARKS = 2, // drawn as PARTICLE_STYLE_POINTS
};

// Results of CParticle::Update.
enum : int32_t {
    PARTICLE_MOVING = 0,
    PARTICLE_LANDED = 1,   // on the ground, trail shrinking
    PARTICLE_FINISHED = 2, // may be removed
};

constexpr uint32_t PARTICLE_KIND_SINK = 1; // sinks at a constant rate, no arc

class CParticle {
public:
    CParticle();
    CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t rgbColor,
              uint16_t nTrail, int32_t nGravity, uint32_t nKind);
    CParticle(const CParticle& other);
    CParticle& operator=(const CParticle& other) = default;

    void SetPosition(int32_t x, int32_t y, int32_t z);
    // vy is foreshortened here, once, as a ground velocity seen on screen.
    void SetVelocity(int32_t vx, int32_t vy, int32_t vz);

    // One game tick; PARTICLE_MOVING, PARTICLE_LANDED or PARTICLE_FINISHED.
    int32_t Update();
    // Draws in UI units relative to ptOrigin; nothing leaves rClip. The size
    // is accepted for the callers' sake and changes nothing.
    void Render(const CPoint& ptOrigin, const CRect& rClip, int32_t nStyle, int32_t nSize) const;

    uint16_t m_nAge;      // ticks the particle has moved
    uint16_t m_nTrail;    // trail length in points; counts down after landing
    uint16_t m_nSpare;    // 0 at construction, unused here
    uint32_t m_rgbColor;  // colour, red in the low byte
    uint32_t m_nKind;     // kind bits, PARTICLE_KIND_SINK
    int32_t m_nLife;      // ticks left; 0x7FFFFFFF at construction
    uint32_t m_nReserved; // 0 at construction and after a copy
    int32_t m_nX;         // ground x, 1/1024 pixel
    int32_t m_nY;         // ground y, 1/1024 pixel
    int32_t m_nZ;         // height, 1/1024 pixel
    int32_t m_nVX;        // velocity per tick, 1/1024 pixel
    int32_t m_nVY;        //
    int32_t m_nVZ;        //
    int32_t m_nGravity;   // taken from the vertical velocity every tick
};
