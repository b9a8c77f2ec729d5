#pragma once

// Beams: a row of overlapping cells from the caster to the target that
// lasts a fixed number of ticks while both stay where they are; the caster
// turns to face the target every tick. The ice beam hands its effects to
// the target when it is fired; the scorch strikes every acting object its
// band touches every third tick, remembering whom it struck until every
// sixtieth tick clears the memory. Neither flies.
//
// The cells stand spacing pixels apart (y scaled by 4/3), the spacing two
// thirds of the height of the BAM's first frame and at least 1.

#include <cstdint>

#include "projectile/ProjectileBAM.h"

class CProjectileIceScorch : public CProjectileBAM {
public:
    static constexpr uint8_t kIceLifetime = 30;

    explicit CProjectileIceScorch(const CResRef& bam, uint8_t nLifetime = kIceLifetime);
    ~CProjectileIceScorch() override;

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // The missile's fire at the source, then the delivery at once.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    uint8_t GetLifetime() const { return m_nLifetime; }
    uint8_t GetSteps() const { return m_nSteps; }
    int32_t GetHeightDifference() const { return m_nHeightDifference; }

protected:
    // One tick after the halt guard: lifetime, target, the caster turned,
    // the strikes (OnBeamTick) and the cells.
    void BeamStep();
    // The scorch's strikes, between the geometry and the cells of a tick.
    virtual void OnBeamTick() {}

    uint8_t m_nLifetime;               // ticks left
    uint8_t m_nSteps = 0;              // cells drawn along the beam
    int32_t m_nHeightDifference = 0;   // the target's height minus the beam's
    uint8_t m_bGlow = 1;               // drawn with the glow flag
};

class CProjectileScorch : public CProjectileIceScorch {
public:
    static constexpr uint8_t kScorchLifetime = 110;
    static constexpr int32_t kStruckLimit = 64;
    static constexpr int32_t kStrikeInterval = 3;
    static constexpr int32_t kClearInterval = 60;

    explicit CProjectileScorch(const CResRef& bam);
    ~CProjectileScorch() override;

    void AIUpdate() override;
    // The missile's fire; the effects stay queued for the beam's whole life.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    void DeliverEffects() override {}
    // Strikes the objects of list 0 in its band that it has not struck
    // since the last clearing, the source never.
    virtual void ScanBeam();
    // Posts copies of every effect, of whatever kind, to the object.
    virtual void StrikeObject(int32_t nId, bool bFirstTarget);

    int32_t GetStruckCount() const { return m_nStruckCount; }
    int32_t GetTickCounter() const { return m_nTickCounter; }

protected:
    void OnBeamTick() override;

private:
    bool IsStruck(int32_t nId) const;
    // Strikes and remembers it; a full memory strikes no one more until
    // the next clearing.
    void StrikeAndRemember(int32_t nId, bool bFirstTarget);

    int32_t m_struck[kStruckLimit] = {};  // struck since the last clearing
    int32_t m_nStruckCount = 0;
    int32_t m_nTickCounter = 0;
    int32_t m_nStrikeInterval = kStrikeInterval;
    int32_t m_nClearInterval = kClearInterval;
    int32_t m_nFirstTargetId = -1;        // the target it was fired at
};
