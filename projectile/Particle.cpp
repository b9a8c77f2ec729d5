// Placement of particles by their emitters. The record itself, its step and
// its drawing live with the video layer.

#include "video/Particle.h"

void CParticle::SetPosition(int32_t x, int32_t y, int32_t z)
{
    m_nX = x;
    m_nY = y;
    m_nZ = z;
}

void CParticle::SetVelocity(int32_t vx, int32_t vy, int32_t vz)
{
    m_nVX = vx;
    m_nVY = int32_t(int64_t(vy) * 3 >> 2);
    m_nVZ = vz;
}
