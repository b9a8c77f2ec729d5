// The cures: each ends one condition by clearing its state bits in the
// record and in the derived block, taking the effects that cause it out of
// both lists, and ending its periodic work. Taking the causes away is what
// makes the cure last, since the derived block is built from the record and
// the effects on every pass; clearing the derived bits shows the change in
// the pass in which the cure runs. A cure never looks at its own timing or
// parameters and ends after one application.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"
#include "effects/GameEffectList.h"

namespace {

constexpr uint32_t kCureAnyParam2 = CGameEffectList::kAnyParam2;
constexpr uint16_t kCureNoOpcode = 0xFFFF;
constexpr uint16_t kCureNoPeriodic = 0;

// The effects one cure takes out: an opcode with the second parameter it
// must have (any with kCureAnyParam2).
struct CCureRemoval {
    uint16_t nOpcode = kCureNoOpcode;
    uint32_t nParam2 = kCureAnyParam2;
};

struct CCureRow {
    uint32_t dwStates;              // cleared in the record and the derived block
    CCureRemoval first;             // removed before the periodic work ends
    uint16_t nPeriodicKind;         // periodic entries of this kind are finished
    CCureRemoval second;            // removed after it
    bool bClearsHeld;               // the held statistic goes back to 0
};

constexpr uint32_t kCureStatePoisoned = 0x4000;
constexpr uint32_t kCureStateStunned = 0x8;
constexpr uint32_t kCureStateInfravision = 0x20000;
constexpr uint32_t kCureStateNonDetection = 0x200000;
constexpr uint32_t kCureStateBlind = 0x40000;
constexpr uint32_t kCureStateFeebleminded = 0x100000;
constexpr uint16_t kCurePoisonIcon = 6;

// One row per cure, in opcode order: 11, 46, 48, 64, 70, 75, 77, 79, 81, 136.
enum CureRowIndex : int {
    kCureRowPoison,
    kCureRowStun,
    kCureRowSilence,
    kCureRowInfravision,
    kCureRowNonDetection,
    kCureRowBlindness,
    kCureRowFeeblemind,
    kCureRowDisease,
    kCureRowDeafness,
    kCureRowInvisible,
};

constexpr CCureRow kCureRows[] = {
    // Poison: its damage over time stops, and its portrait icon goes.
    {kCureStatePoisoned, {25}, 3, {142, kCurePoisonIcon}, false},
    // Stun also ends a hold.
    {kCureStateStunned, {45}, kCureNoPeriodic, {109}, true},
    {CGameSprite::kStateSilenced, {38}, kCureNoPeriodic, {}, false},
    {kCureStateInfravision, {63}, kCureNoPeriodic, {}, false},
    {kCureStateNonDetection, {69}, kCureNoPeriodic, {}, false},
    {kCureStateBlind, {74}, kCureNoPeriodic, {}, false},
    {kCureStateFeebleminded, {76}, kCureNoPeriodic, {}, false},
    // Disease brings feeblemindedness with it, and both end together.
    {kCureStateFeebleminded, {78}, 4, {76}, false},
    // Deafness has no state bit.
    {0, {80}, kCureNoPeriodic, {}, false},
    // Only the plain invisibility goes; an improved one (second parameter
    // other than 0) stays, though the state bit is cleared either way.
    {CGameSprite::kStateInvisible, {20, 0}, kCureNoPeriodic, {}, false},
};

// From the equipped list, then the timed one; each list's running effect
// (the cure itself when it runs there) is passed over.
void CureRemove(CGameSprite& target, const CCureRemoval& removal)
{
    if (removal.nOpcode == kCureNoOpcode)
        return;
    for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
        pList->RemoveEffects(target, removal.nOpcode, pList->GetCurrentPosition(), removal.nParam2, nullptr, false);
}

int32_t ApplyCure(CGameEffect& cure, CGameSprite& target, CureRowIndex nRow)
{
    const CCureRow& row = kCureRows[nRow];
    CureRemove(target, row.first);
    if (row.nPeriodicKind != kCureNoPeriodic) {
        target.GetPeriodicEffects().FinishKind(row.nPeriodicKind);
        target.GetDerivedStats().m_periodicEffects.FinishKind(row.nPeriodicKind);
    }
    CureRemove(target, row.second);
    target.GetDerivedStats().m_generalState &= ~row.dwStates;
    target.GetBaseStats().m_generalState &= ~row.dwStates;
    if (row.bClearsHeld)
        target.GetDerivedStats().SetStat(CGameSprite::kStatHeld, 0);
    cure.SetDone(true);
    return 1;
}

}  // namespace

int32_t CGameEffectCurePoison::ApplyEffect(CGameSprite& target) { return ApplyCure(*this, target, kCureRowPoison); }
int32_t CGameEffectUnstun::ApplyEffect(CGameSprite& target) { return ApplyCure(*this, target, kCureRowStun); }
int32_t CGameEffectVocalize::ApplyEffect(CGameSprite& target) { return ApplyCure(*this, target, kCureRowSilence); }
int32_t CGameEffectInfravisionOff::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowInfravision);
}
int32_t CGameEffectEndNonDetection::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowNonDetection);
}
int32_t CGameEffectCureBlindess::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowBlindness);
}
int32_t CGameEffectCureFeeblemindedness::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowFeeblemind);
}
int32_t CGameEffectCureDisease::ApplyEffect(CGameSprite& target) { return ApplyCure(*this, target, kCureRowDisease); }
int32_t CGameEffectCureDeafness::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowDeafness);
}
int32_t CGameEffectForceVisible::ApplyEffect(CGameSprite& target)
{
    return ApplyCure(*this, target, kCureRowInvisible);
}
