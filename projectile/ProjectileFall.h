#pragma once

// The projectile that drops onto its target from the top of the view: it
// starts at the target point as high as the area view's viewport, loses its
// speed in height every tick (moving sideways too when slanted, keeping its
// line onto a moving target) and lands when the height is no more than the
// speed; it may then burst, striking every matching object around it
// through projectiles without a visual, before it arrives.

#include <cstdint>

#include "projectile/ProjectileBAM.h"
#include "script/ObjectPattern.h"

class CProjectileSpecial : public CProjectileBAM {
public:
    static constexpr int32_t kBurstHeight = 50;  // the carriers' fire height
    // The BAM, its facing mode, whether it slants in and its x step per tick.
    CProjectileSpecial(const CResRef& bam, uint16_t nFacingMode, bool bSlanted, int32_t nStep);
    ~CProjectileSpecial() override;
    void AIUpdate() override;
    // Stands above the target point (or, slanted, back along its line)
    // at the viewport's height.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    // The burst's specifier.
    CObjectSpecifier GetTargetSpecifier() const override { return m_burstSpecifier; }
    void SetTargetSpecifier(const CObjectSpecifier& specifier) override { m_burstSpecifier = specifier; }
    // Bursts on landing, striking within the radius.
    void SetBurst(bool b, uint16_t nRadius) { m_bBursts = b ? 1 : 0, m_nBurstRadius = nRadius; }

    bool IsSlanted() const { return m_bSlanted != 0; }
    bool Bursts() const { return m_bBursts != 0; }
    int32_t GetStep() const { return m_nStep; }

protected:
    // Hands copies of the effects to each matching acting object around
    // and leaves the two burst visuals.
    void Burst();

    uint32_t m_bSlanted;                // x moves by the step on each tick of the fall
    int32_t m_nStep;                    // x step, pixels per tick
    uint32_t m_bBursts = 0;             // bursts on landing
    uint16_t m_nBurstRadius = 0;        // pixels
    CObjectSpecifier m_burstSpecifier;  // whom the burst strikes; empty matches all
};
