#pragma once

// The two periodic kinds made by effects of their own: an effect file
// applied again and again as seconds pass (opcode 272), and a push or pull
// toward a point or an object (opcode 235). Both live in the statistics
// list, so they are made afresh at every rebuild.

#include <cstdint>

#include "effects/PeriodicEffect.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"

class CGameEffect;

// Counts its seconds as regeneration does (kind 5, the slower pace) and
// waits as poison does. Each pass works out how many times the effect file
// is to be applied, from the last second it ran: type 0 once while the
// amount is at least 1 (else it ends), type 2 the number per second, type 3
// the number per second once the seconds counted reach the interval (the
// count is never reset, so every second after applies).
//
// What the applications need of the effect that made it is kept as values:
// that effect may be dispelled, or a copied list outlive it, before this
// entry runs.
class CPeriodicEffect272 : public CPeriodicEffectPoison {
public:
    static constexpr uint16_t kKindEffectFile = 5;
    static constexpr int32_t kMaxSecondsPerPass = 100;

    CPeriodicEffect272() : CPeriodicEffectPoison(kKindEffectFile, 1) {}
    CPeriodicEffect* Copy() const override;
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    // Eight characters kept as they stand.
    void SetResRef(const CResRef& resRef) { m_resRef.CopyResRef(resRef.GetBytes()); }
    const CResRef& GetResRef() const { return m_resRef; }
    // Takes what the applications carry over from the effect that made it.
    void SetParent(const CGameEffect& parent);
    // The applications the last pass made (0 before any).
    int32_t GetLastApplications() const { return m_nLastApplications; }

private:
    CResRef m_resRef;                 // the effect file
    CPoint m_ptParentSource{-1, -1};  // the maker's source point
    CPoint m_ptParentTarget{-1, -1};  // the maker's target point
    int32_t m_nParentSourceId = -1;   // the maker's source object
    int32_t m_nParentSecondId = -1;   // the maker's second object
    int32_t m_nLastApplications = 0;
};

// Pushes the creature away from a centre (type 1) or pulls it toward it
// (type 2) by the strength for every two ticks passed, in the space where
// y counts 4/3 (so that a circle on the screen is a circle here), kept
// inside the area's margins.
class CPeriodicEffect235 : public CPeriodicEffect {
public:
    static constexpr uint16_t kKindPushPull = 6;
    static constexpr int16_t kTypePush = 1, kTypePull = 2;
    static constexpr int32_t kMarginX = 33, kMarginY = 25;

    CPeriodicEffect235() : CPeriodicEffect(kKindPushPull) {}
    CPeriodicEffect* Copy() const override;
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    void SetType(int16_t n) { m_nType = n; }
    void SetStrength(int32_t n) { m_nStrength = n; }
    void SetCentre(const CPoint& pt) { m_ptCentre = pt; }
    void SetCentreObject(int32_t nId) { m_nCentreId = nId; }
    int16_t GetType() const { return m_nType; }
    int32_t GetStrength() const { return m_nStrength; }
    CPoint GetCentre() const { return m_ptCentre; }
    int32_t GetCentreObject() const { return m_nCentreId; }

    // Where the pass puts a creature at pt, in an area of that size, moved
    // by nReach from the centre; public for its own tests.
    static CPoint NextPoint(int16_t nType, const CPoint& pt, const CPoint& ptCentre, int64_t nReach, int32_t nWidth,
                            int32_t nHeight);

private:
    int16_t m_nType = kTypePush;
    int32_t m_nStrength = 6;
    CPoint m_ptCentre{-1, -1};
    int32_t m_nCentreId = -1;
};
