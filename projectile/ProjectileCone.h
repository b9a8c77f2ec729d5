#pragma once

// Cone spells that spread from the caster toward a target; none of them
// flies. The colour spray strikes every object in a triangle toward the
// target when it is fired and keeps its caster turned to the target while
// it plays; the cone stands just in front of the caster, strikes its own
// triangle and fills it with a lattice of short-lived trail cells; the
// burning hands hand their effects to the target alone.
//
// The triangle: n = |target - apex| / 32 (plain pixels); its corners lie
// at n x (-(14 + W), 32 + L) and n x (14 + W, 32 + L) in local terms (u
// across, v forward), turned by the direction; (W, L) is (45, 70) for the
// colour spray and (23, 50) for the cone.

#include <cstdint>
#include <vector>

#include "projectile/ProjectileBAM.h"

// What the cone classes share: the cell of their BAM drawn in its own
// colours at its plain position (sequence 0, sixteen facings from five
// sequences, no light or shadow), colour range 0 from a gradient row (none
// for a negative row), no travel sound, and a lifetime.
class CProjectileConeCell : public CProjectileBAM {
public:
    int32_t GetLifetime() const { return m_nLifetime; }

protected:
    CProjectileConeCell(const CResRef& bam, int32_t nGradient, int32_t nLifetime);
    // One tick of its life: counts down and plays; when the lifetime falls
    // below 1 it leaves the area and the table and is deleted. False when
    // nothing more is to be done this tick (deleted, or the game halted).
    bool Age();

    int32_t m_nLifetime;
    int32_t m_nGradient;
    CResRef m_bamName;  // the trails play the same BAM
};

// A stationary cell that plays for its lifetime.
class CProjectileTrail : public CProjectileConeCell {
public:
    // The cell of that BAM and gradient row, turned to the direction.
    CProjectileTrail(const CResRef& bam, int32_t nGradient, uint16_t nDirection, uint16_t nLifetime);
    ~CProjectileTrail() override;
    void AIUpdate() override;
    // Registers it and puts it into the area at the point; deletes itself
    // when either fails.
    virtual void PlaceAt(CGameArea* pArea, const CPoint& pt, int32_t nHeight);
};

class CProjectileCone : public CProjectileConeCell {
public:
    static constexpr int16_t kLifetime = 55;
    static constexpr int32_t kMaxTrailDepth = 23;  // 299 trails at most
    static constexpr int32_t kAhead = 10;          // pixels the cone stands before its caster

    // "SPBRNHND" with colour range 0 from the gradient row (71 or 67).
    explicit CProjectileCone(uint16_t nGradient);
    ~CProjectileCone() override;
    void AIUpdate() override;
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    // One trail to the left (and, unless bOneSide, one to the right) of the
    // point, then the rows behind them while the depth lasts.
    void SpawnTrails(const CPoint& pt, int32_t nDepth, uint16_t nDirection, bool bOneSide);
};

class CProjectileColorSpray : public CProjectileConeCell {
public:
    static constexpr int16_t kLifetime = 55;

    CProjectileColorSpray();
    ~CProjectileColorSpray() override;
    void AIUpdate() override;
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
};

class CProjectileBurningHands : public CProjectileConeCell {
public:
    static constexpr int16_t kLifetime = 30;

    CProjectileBurningHands();
    ~CProjectileBurningHands() override;
    void AIUpdate() override;
    // The missile's fire, then the delivery at once.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
};

namespace cone_triangle {

// n of the triangle from the apex to the target.
int32_t Depth(const CPoint& apex, const CPoint& target);
// The three corners, apex first.
void Corners(const CPoint& apex, int32_t n, uint16_t nDirection, const CPoint& extent, CPoint (&corners)[3]);
// The ids of list 0's objects inside the triangle, in list order.
std::vector<int32_t> Collect(CGameArea& area, const CPoint& apex, const CPoint& target, uint16_t nDirection,
                             const CPoint& extent);

}  // namespace cone_triangle
