#include "video/Particle.h"

#include "video/VidMode.h"

#include <algorithm>

#include "foundation/Geometry.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

// Positions wrap rather than trap when a runaway particle leaves the range.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

CPoint Project(int32_t x, int32_t y, int32_t z, const CPoint& ptOrigin)
{
    int64_t nScreenY = (int64_t(y) * 3 >> 2) - z;
    return CPoint(int32_t(int64_t(x) >> 10) - ptOrigin.x, int32_t(nScreenY >> 10) - ptOrigin.y);
}

} // namespace

CParticle::CParticle()
    : CParticle(0, 0, -1, 0, 0, 0, 0, 0, 1024, 2)
{
}

CParticle::CParticle(int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz, uint32_t rgbColor,
                     uint16_t nTrail, int32_t nGravity, uint32_t nKind)
    : m_nAge(0), m_nTrail(nTrail), m_nSpare(0), m_rgbColor(rgbColor), m_nKind(nKind), m_nLife(0x7FFFFFFF),
      m_nReserved(0), m_nX(x), m_nY(y), m_nZ(z), m_nVX(vx), m_nVY(vy), m_nVZ(vz), m_nGravity(nGravity)
{
}

// The reserved word belongs to the record it was set in and is not copied.
CParticle::CParticle(const CParticle& other)
    : m_nAge(other.m_nAge), m_nTrail(other.m_nTrail), m_nSpare(other.m_nSpare), m_rgbColor(other.m_rgbColor),
      m_nKind(other.m_nKind), m_nLife(other.m_nLife), m_nReserved(0), m_nX(other.m_nX), m_nY(other.m_nY),
      m_nZ(other.m_nZ), m_nVX(other.m_nVX), m_nVY(other.m_nVY), m_nVZ(other.m_nVZ), m_nGravity(other.m_nGravity)
{
}

int32_t CParticle::Update()
{
    int32_t nLife = m_nLife;
    m_nLife = WrapSub(nLife, 1);
    if (nLife == 0)
        return PARTICLE_FINISHED;

    int32_t nVZ;
    if (m_nKind & PARTICLE_KIND_SINK) {
        m_nZ = WrapSub(m_nZ, m_nGravity);
        nVZ = 0;
    } else {
        nVZ = WrapSub(m_nVZ, m_nGravity);
        m_nZ = WrapAdd(m_nZ, nVZ);
    }
    if (m_nZ < 0)
        m_nZ = 0;

    if (m_nZ > 0) {
        ++m_nAge;
        m_nX = WrapAdd(m_nX, m_nVX);
        m_nY = WrapAdd(m_nY, m_nVY);
        m_nVZ = nVZ;
        return PARTICLE_MOVING;
    }
    if (m_nTrail == 0)
        return PARTICLE_FINISHED;
    --m_nTrail;
    return PARTICLE_LANDED;
}

void CParticle::Render(const CPoint& ptOrigin, const CRect& rClip, int32_t nStyle, int32_t /*nSize*/) const
{
    if (nStyle == PARTICLE_STYLE_LINE) {
        CPoint ptFrom = Project(WrapSub(m_nX, m_nVX), WrapSub(m_nY, m_nVY), WrapSub(m_nZ, m_nVZ), ptOrigin);
        const CPoint ptTo = Project(m_nX, m_nY, m_nZ, ptOrigin);
        DrawLine(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, rClip, m_rgbColor);
        return;
    }
    if (nStyle != PARTICLE_STYLE_POINTS && nStyle != PARTICLE_STYLE_SPARKS)
        return;

    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(m_rgbColor | 0xFF000000u);
    DrawMode(DRAW_POINTS);
    // The trail retraces the arc backwards as if gravity were always 1024.
    int32_t nPoints = std::min<int32_t>(int16_t(m_nAge), int16_t(m_nTrail)) + 1;
    int32_t x = m_nX, y = m_nY, z = m_nZ, w = m_nVZ;
    for (int32_t i = 0; i < nPoints; ++i) {
        CPoint pt = Project(x, y, z, ptOrigin);
        if (pt.x >= rClip.left && pt.x < rClip.right && pt.y >= rClip.top && pt.y < rClip.bottom)
            DrawVertex(int16_t(pt.x), int16_t(pt.y));
        x = WrapSub(x, m_nVX);
        y = WrapSub(y, m_nVY);
        z = WrapSub(z, w);
        w = WrapAdd(w, 1024);
    }
    DrawEnd();
}
