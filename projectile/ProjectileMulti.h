#pragma once

// Groups that launch sub-projectiles of one kind and take no visible part:
//
//   CProjectileMulti / CProjectileMagicMissile   a volley fired at once at
//       one target, the missiles in pairs curving apart to either side
//   CProjectileSpread / CProjectileMagicMissileMulti   an unseen controller
//       standing at the first target that fires strikes one after another,
//       each at the matching object nearest the one struck before
//
// Sub-projectiles come from the factory (their index + 1, no caster); each
// gets its own copies of the group's effects.

#include <cstdint>
#include <vector>

#include "projectile/ProjectileBAM.h"
#include "script/ObjectPattern.h"

class CProjectileMulti : public CProjectileBAM {
public:
    // nCount sub-projectiles of index nSubIndex; with bColor colour range 0
    // of the group's palette comes from gradient row 33. Only the first
    // sub-projectile keeps its travel sound.
    CProjectileMulti(uint16_t nSubIndex, const CResRef& bam, int16_t nCount, bool bColor);
    // Deletes the sub-projectiles never fired.
    ~CProjectileMulti() override;
    // Fires every sub-projectile and deletes the group; with a target or a
    // source that names no object nothing is fired and the group is
    // deleted with its sub-projectiles and effects.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    int16_t GetCount() const { return m_nCount; }
    const std::vector<CProjectile*>& GetSubProjectiles() const { return m_subProjectiles; }

protected:
    int16_t m_nCount;                            // sub-projectiles made
    std::vector<CProjectile*> m_subProjectiles;  // owned until fired, in creation order
    uint16_t m_nSubIndex;                        // their projectile index
};

class CProjectileMagicMissile : public CProjectileMulti {
public:
    static constexpr uint16_t kMissileIndex = 36;
    CProjectileMagicMissile(int16_t nCount, bool bColor);
};

class CProjectileSpread : public CProjectileBAM {
public:
    static constexpr int32_t kChainRange = 448;  // pixels from the current target
    // nCount strikes of index nSubIndex, nInterval ticks apart, matching the
    // specifier; the first is built here.
    CProjectileSpread(uint16_t nSubIndex, const CResRef& bam, int16_t nCount, uint16_t nInterval,
                      uint32_t bChainFromSource, const CObjectSpecifier& specifier);
    // Deletes the pending strike with the effects.
    ~CProjectileSpread() override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override { (void)pArea, (void)pView; }
    // Stands at the target point and fires the first strike.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    void OnChildDone() override { m_bArmed = 1; }
    CObjectSpecifier GetTargetSpecifier() const override { return m_targetSpecifier; }
    void SetTargetSpecifier(const CObjectSpecifier& specifier) override { m_targetSpecifier = specifier; }

    int16_t GetCount() const { return m_nCount; }
    uint16_t GetInterval() const { return m_nInterval; }
    int16_t GetWait() const { return m_nWait; }
    bool IsArmed() const { return m_bArmed != 0; }
    int32_t GetCurrentTarget() const { return m_targetId; }
    void SetSightCheck(bool b) { m_bSightCheck = b ? 1 : 0; }

protected:
    // Registers the pending strike, fires it at the target with copies of
    // the effects, and builds the next.
    void FireStrike(int32_t nTargetId, const CPoint& pt);
    // Tells its own parent and leaves the area and the table, deleted.
    void Finish();
    // The matching object nearest the current one; -1 none.
    int32_t FindNextTarget(CGameObject& current);

    int16_t m_nCount;                   // strikes still to fire
    uint16_t m_nInterval;               // ticks between strikes
    uint32_t m_bChainFromSource;        // every strike from the first source
    uint16_t m_nSubIndex;               // the strikes' projectile index
    CProjectile* m_pPending = nullptr;  // the next strike, built; owned
    uint32_t m_bArmed = 0;              // the last strike reported back
    CObjectSpecifier m_targetSpecifier; // what the next target must match
    int32_t m_nFireHeight = 0;          // given to each strike's Fire
    uint16_t m_nFireFlags = 0;
    uint32_t m_bSightCheck = 0;         // the next target in sight of the current one
    int16_t m_nWait = 0;                // ticks before the next strike
    int32_t m_nFiredId = -1;            // the last strike fired, until it reports
};

class CProjectileMagicMissileMulti : public CProjectileSpread {
public:
    static constexpr uint16_t kStrikeIndex = 22;
    static constexpr uint16_t kStrikeInterval = 90;
    static constexpr uint8_t kDefaultSide = 31;
    // The colour flag is not read.
    CProjectileMagicMissileMulti(int16_t nCount, bool bColor);
};
