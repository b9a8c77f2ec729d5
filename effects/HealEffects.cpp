// The effects that change hit points: a heal of the current hit points
// (which may raise and cure first), a change of the maximum made for good
// or for as long as the effect lasts, and the estimate of a heal that the
// rest code counts on.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kHealRaiseFlag = 0x10000;
constexpr uint32_t kHealCureFlag = 0x20000;
constexpr uint16_t kHealModeAdd = 0, kHealModeSet = 1, kHealModePercent = 2;
constexpr uint16_t kHealResurrectOpcode = 32;
constexpr uint16_t kHealPeriodicPoison = 3;
constexpr uint16_t kHealPeriodicDisease = 4;
constexpr uint32_t kHealStatePoisoned = 0x4000;
constexpr int kHealCreatedWeaponSlot = 34;
// Re-learnt by a cure of the first portrait's character in the expansion
// campaign, so that its uses come back.
constexpr const char* kHealCureSpell = "SPIN822";
// Dead, destroyed, stone or frozen: no maximum to change.
constexpr uint32_t kHitPointBlockedStates = 0x800 | 0x400 | 0x200 | 0x100 | 0x80 | 0x40;
// Counts beyond this lie outside what the rolls were made for.
constexpr uint32_t kHitPointMostDice = 255;

int16_t SaturateHitPoints(int64_t n)
{
    return int16_t(std::clamp<int64_t>(n, INT16_MIN, INT16_MAX));
}

uint16_t SaturateBaseMaximum(int64_t n)
{
    return uint16_t(std::clamp<int64_t>(n, 0, UINT16_MAX));
}

// A share of a maximum, at least 1.
int64_t HitPointPercentage(int64_t nMax, int32_t nPercent)
{
    return std::max<int64_t>(nMax * nPercent / 100, 1);
}

// Each die is 1 plus a draw below its sides whose low end the luck raises;
// with negative luck a die can give 0 or less.
int32_t RollHitPointDice(const CEffectRecord& record, int32_t nLuck)
{
    const uint32_t nCount = std::min(record.m_nDiceCount, kHitPointMostDice);
    const int32_t nSize = int32_t(std::min<uint32_t>(record.m_nDiceSize, INT32_MAX));
    int64_t nTotal = 0;
    for (uint32_t n = 0; n < nCount; n++)
        nTotal += int64_t(RandomInRange(nSize, nLuck)) + 1;
    return int32_t(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}

// The dice go into the effect's own first parameter, so that a copy made
// later (a saved game, another player) carries the rolled amount.
void AddHitPointDice(CGameEffect& effect, CGameSprite& target)
{
    const int32_t nRolled = RollHitPointDice(effect.GetRecord(), target.GetTempStats().m_luck);
    effect.SetParam1(effect.GetParam1() + uint32_t(nRolled));
}

// A cure takes every effect that can be taken, poison and disease, and the
// weapon an effect made.
void CureOfEverything(CGameSprite& target)
{
    CGameEffectList& timed = target.GetTimedEffectList();
    timed.RemoveDispellable(target, timed.GetCurrentPosition());
    for (CPeriodicEffectList* pList : {&target.GetPeriodicEffects(), &target.GetDerivedStats().m_periodicEffects}) {
        pList->FinishKind(kHealPeriodicPoison);
        pList->FinishKind(kHealPeriodicDisease);
    }
    target.GetDerivedStats().m_generalState &= ~kHealStatePoisoned;
    target.GetBaseStats().m_generalState &= ~kHealStatePoisoned;
    // Only the looks come off around it: the worn items' effects stay.
    target.UnequipAll(true);
    target.DestroyItemInSlot(kHealCreatedWeaponSlot);
    target.EquipAll(true);
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetProtagonistId() == target.GetId() && pGame->IsExpansionCampaign() != 0) {
        CResRef spell;
        spell = kHealCureSpell;
        target.RemoveSpell(spell);
        target.AddSpell(spell, false);
    }
}

// A resurrection made on the spot and applied at once, outside any list.
void RaiseBeforeHealing(CGameSprite& target)
{
    CItemEffectRecord record;
    InitItemEffect(record, kHealResurrectOpcode);
    std::unique_ptr<CGameEffect> pRaise(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    if (pRaise != nullptr)
        pRaise->ApplyEffect(target);
}

}  // namespace

int32_t CGameEffectHeal::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    const uint32_t dwFlags = GetParam2() & 0xFFFF0000u;
    const uint16_t nMode = uint16_t(GetParam2() & 0xFFFF);
    AddHitPointDice(*this, target);
    if (target.GetBaseStats().m_hitPoints <= 0) {
        if ((dwFlags & kHealRaiseFlag) == 0)
            return 1;
        RaiseBeforeHealing(target);
    }
    if ((dwFlags & kHealCureFlag) != 0)
        CureOfEverything(target);
    int16_t& nHitPoints = target.GetBaseStats().m_hitPoints;
    // The maximum of the last finished build: the one being built may not
    // hold its effects yet.
    const int64_t nMax = target.GetTempStats().m_maxHitPoints;
    const int64_t nAmount = int32_t(GetParam1());
    switch (nMode) {
    case kHealModeAdd:
        nHitPoints = SaturateHitPoints(std::min(int64_t(SaturateHitPoints(nHitPoints + nAmount)), nMax));
        break;
    case kHealModeSet:
        nHitPoints = SaturateHitPoints(std::min(nAmount, nMax));
        break;
    case kHealModePercent:
        // No cap at the maximum, but no wrap past the 16 bits either: a
        // large heal must not turn into death.
        nHitPoints = SaturateHitPoints(nHitPoints + nMax * nAmount / 100);
        break;
    default:
        break;
    }
    if (CVisGame* pGame = Game())
        pGame->UpdatePortraitById(target.GetId(), 1);
    if (target.IsLocallyControlled())
        target.RequestStateSync(1);
    return 1;
}

int32_t CGameEffectHeal::EstimateHealing(int32_t nMaxHitPoints) const
{
    const CEffectRecord& r = GetRecord();
    if ((r.m_nParam2 >> 16) == (kHealRaiseFlag >> 16))
        return 0;
    const uint32_t e = ((r.m_nDiceSize >> 1) + 1) * r.m_nDiceCount + r.m_nParam1;
    switch (r.m_nParam2 & 0xFFFF) {
    case kHealModeAdd:
    case kHealModeSet:
        return int32_t(e);
    case kHealModePercent:
        // The product in 64 bits, so that it cannot wrap before the division.
        return int32_t(uint32_t(uint64_t(e) * uint32_t(nMaxHitPoints) / 100));
    default:
        return 0;
    }
}

namespace {

bool IsPermanentHitPointTiming(uint16_t nTiming)
{
    return nTiming == 1 || nTiming == 4 || nTiming == 7 || nTiming == 9;
}

}  // namespace

int32_t CGameEffectHitPoints::ApplyEffect(CGameSprite& target)
{
    CCreatureFileHeader& base = target.GetBaseStats();
    if (base.m_hitPoints <= 0 || (target.GetTempStats().m_generalState & kHitPointBlockedStates) != 0) {
        SetDone(true);
        return 1;
    }
    AddHitPointDice(*this, target);
    const uint32_t nMode = GetParam2();
    if (nMode > 5)
        return 1;
    const uint32_t nParam1 = GetParam1();
    const int32_t a = int16_t(nParam1);
    int16_t& hp = base.m_hitPoints;
    uint16_t& maxB = base.m_maxHitPointsBase;
    int16_t& maxD = target.GetDerivedStats().m_maxHitPoints;
    const int32_t maxF = target.GetTempStats().m_maxHitPoints;
    if (IsPermanentHitPointTiming(GetTimingMode())) {
        switch (nMode) {
        case 0:
            maxB = SaturateBaseMaximum(int64_t(maxB) + a);
            maxD = SaturateHitPoints(int64_t(maxD) + a);
            hp = SaturateHitPoints(int64_t(hp) + a);
            break;
        case 1: {
            // The damage taken stays taken.
            const int32_t nDamage = int32_t(maxB) - hp;
            maxB = uint16_t(nParam1);
            hp = SaturateHitPoints(int64_t(maxB) - nDamage);
            break;
        }
        case 2:
            maxB = SaturateBaseMaximum(HitPointPercentage(maxB, a));
            if (maxB - maxF > 0)
                hp = SaturateHitPoints(int64_t(hp) + maxB - maxF);
            break;
        case 3:
            maxB = SaturateBaseMaximum(int64_t(maxB) + a);
            maxD = SaturateHitPoints(int64_t(maxD) + a);
            break;
        case 4:
            maxB = uint16_t(nParam1 & 0xFF);
            break;
        case 5:
            maxB = SaturateBaseMaximum(HitPointPercentage(maxB, a));
            break;
        }
        SetDone(true);
        SetRebuildRequest(true);
        return 1;
    }
    switch (nMode) {
    case 0:
        maxD = SaturateHitPoints(int64_t(maxD) + a);
        if (m_bFirstApplyPending != 0) {
            hp = SaturateHitPoints(int64_t(hp) + a);
            m_bFirstApplyPending = 0;
        }
        break;
    case 1: {
        // The first time the damage taken under the old maximum is kept;
        // afterwards the hit points only stay at least 1.
        int32_t nDamage = int32_t(a) - hp;
        if (m_bFirstApplyPending != 0) {
            nDamage = int32_t(maxD) - hp;
            m_bFirstApplyPending = 0;
        }
        maxD = int16_t(a);
        hp = SaturateHitPoints(std::max<int64_t>(int64_t(a) - nDamage, 1));
        break;
    }
    case 2:
        maxD = SaturateHitPoints(HitPointPercentage(maxB, a));
        if (maxD - maxF > 0)
            hp = SaturateHitPoints(int64_t(hp) + maxD - maxF);
        break;
    case 3:
        maxD = SaturateHitPoints(int64_t(maxD) + a);
        break;
    case 4:
        maxD = int16_t(nParam1 & 0xFF);
        break;
    case 5:
        maxD = SaturateHitPoints(HitPointPercentage(maxB, a));
        break;
    }
    SetDone(false);
    return 1;
}

void CGameEffectHitPoints::OnRemove(CGameSprite& target)
{
    if (GetTimingMode() == 1)
        return;
    int16_t& hp = target.GetBaseStats().m_hitPoints;
    hp = std::min(hp, target.GetDerivedStats().m_maxHitPoints);
}
