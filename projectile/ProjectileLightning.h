#pragma once

// Lightning, drawn with the BAM "SPLightB": the bolt flies to its target
// like any missile and on arrival releases a storm that goes on in its
// direction; the bounce never flies and turns at once into a storm from
// the caster; the storm travels straight for a fixed time, reflects off
// walls and strikes everything within its reach on every even world tick.

#include <cstdint>

#include "projectile/ProjectileBAM.h"

class CProjectileLightningStorm : public CProjectileBAM {
public:
    static constexpr uint32_t kLifetime = 60;
    static constexpr int16_t kStormSpeed = 40;

    CProjectileLightningStorm();
    ~CProjectileLightningStorm() override;

    // Another reading of the base's arguments: the storm starts at the
    // start object's point and flies toward (x, y); the owner becomes its
    // source. It has no target. A storm whose start object or owner is
    // missing is deleted unplaced.
    void Fire(CGameArea* pArea, int32_t nStartId, int32_t nOwnerId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    void AIUpdate() override;

    // Wall contacts after which it ends; -1 none.
    void SetBounceLimit(int32_t n) { m_nBounceLimit = n; }
    int32_t GetBounceLimit() const { return m_nBounceLimit; }
    uint32_t GetLifetime() const { return m_nLifetime; }
    const CPoint& GetVelocity() const { return m_posDelta; }
    // The effects it strikes with: copies the releasing projectile hands
    // over, kept as they are.
    void TakeEffect(CGameEffect* pEffect);

private:
    // Reflects at a wall by the larger velocity component.
    void Reflect();
    void Strike();
    CPoint PointOf(const CPoint& fixed) const { return FromFixed(fixed); }

    uint32_t m_nLifetime = kLifetime;  // ticks left
    int32_t m_nBounceLimit = -1;       // wall contacts left; -1 unlimited
    CPoint m_ptOwner;                  // the owner's position, y scaled by 4/3
};

class CProjectileLightning : public CProjectileBAM {
public:
    CProjectileLightning();
    ~CProjectileLightning() override;
    // Releases the storm one step beyond the bolt, then delivers as the
    // base does.
    void DeliverEffects() override;
};

class CProjectileLightningBounce : public CProjectileBAM {
public:
    CProjectileLightningBounce();
    ~CProjectileLightningBounce() override;
    // Becomes a storm from the source toward the point; the bounce itself
    // is never placed and is gone afterwards.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    void SetBounceLimit(int32_t n) { m_nBounceLimit = n; }

private:
    int32_t m_nBounceLimit = -1;
};
