// The conditions: silence, sleep, slowness, stun, casting failure,
// infravision, non-detection, blindness, feeblemindedness, disease,
// deafness and regeneration, and stone to flesh, which ends petrification.
//
// A condition is a bit of the state word. The statistics are built anew
// from the record on every build, so a temporary condition is set again by
// its effect for as long as the effect stays in its list, and a cure ends
// it by removing the effect. A permanent one (timing mode 1) also writes
// the record and leaves its list.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/RepelledEffectQueue.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint32_t kConditionAsleep = 0x1, kConditionStunned = 0x8, kConditionCannotAct = 0x20,
                   kConditionStone = 0x80, kConditionDead = 0x800, kConditionSilenced = 0x1000,
                   kConditionHasted = 0x8000, kConditionSlowed = 0x10000, kConditionInfravision = 0x20000,
                   kConditionBlind = 0x40000, kConditionFeebleminded = 0x100000,
                   kConditionNonDetection = 0x200000;
constexpr uint32_t kConditionIconBlind = 8, kConditionIconAsleep = 14, kConditionIconHasted = 38,
                   kConditionIconSlowed = 41, kConditionIconStunned = 55;
constexpr uint16_t kConditionOpcodeIcon = 142, kConditionOpcodeWake = 138, kConditionOpcodeDeafness = 80;
constexpr uint16_t kConditionTimingDelayed = 4;             // starts once its delay has run
constexpr uint32_t kConditionDeathPlain = 4;                // second parameter of a plain death
constexpr int16_t kConditionBlindPenalty = 4;               // THAC0 and armour class, both worse
constexpr int16_t kConditionDeafFailure = 50;               // spell failure, per cent
constexpr int16_t kConditionFeebleIntelligence = 3;
constexpr int32_t kConditionStrrefBlinded = 14071;          // the creature's line on being blinded
constexpr uint32_t kConditionListKind = 1;                  // the timed list (the equipped one for timing mode 2)

bool IsPermanentCondition(const CGameEffect& effect)
{
    return effect.GetTimingMode() == CGameEffect::kTimingPermanent;
}

// The bit in the statistics being built; a permanent effect also writes it
// into the record and ends.
void SetCondition(CGameEffect& effect, CGameSprite& target, uint32_t dwBit)
{
    target.GetDerivedStats().m_generalState |= dwBit;
    if (IsPermanentCondition(effect)) {
        target.GetBaseStats().m_generalState |= dwBit;
        effect.SetDone(true);
    }
}

// Both lists lose the matching effects; the one running stays.
void RemoveConditionEffects(CGameSprite& target, uint16_t nOpcode, uint32_t nParam2)
{
    for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
        pList->RemoveEffects(target, nOpcode, pList->GetCurrentPosition(), nParam2);
}

bool IsSessionOpenForCondition()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
}

}  // namespace

int32_t CGameEffectSilence::ApplyEffect(CGameSprite& target)
{
    SetCondition(*this, target, kConditionSilenced);
    return 1;
}

int32_t CGameEffectSleep::ApplyEffect(CGameSprite& target)
{
    SetCondition(*this, target, kConditionAsleep | kConditionCannotAct);
    CEffectRecord& record = GetRecord();
    if (!IsPermanentCondition(*this) && record.m_nFirstApply != 0) {
        // Once only: the waking is timed to the sleep's end, however often
        // the sleep is applied again.
        record.m_nFirstApply = 0;
        CItemEffectRecord wake;
        InitItemEffect(wake, kConditionOpcodeWake);
        wake.m_nParam2 = 1;
        wake.m_nTiming = kConditionTimingDelayed;
        wake.m_nDuration = uint32_t(int32_t(GetDuration() - WorldTime()) / 15);
        if (CGameEffect* pWake = CGameEffect::DecodeEffect(wake, CPoint(-1, -1), -1, CPoint(-1, -1), -1)) {
            pWake->SetSourcePoint(target.GetPosition());
            pWake->SetSourceId(target.GetId(), pWake->GetSecondObjectId());
            const CPoint ptTarget = GetTargetPoint();
            pWake->SetTargetPoint(ptTarget.x, ptTarget.y);
            target.AddEffect(pWake, kConditionListKind, 0, 0);
        }
    }
    if (target.GetCurrentSequence() != uint16_t(CGameSprite::kSeqSleep))
        target.SetSequence(CGameSprite::kSeqSleep);
    target.SetCastDisrupted(true);
    target.AddPortraitIcon(kConditionIconAsleep);
    return 1;
}

int32_t CGameEffectSlow::ApplyEffect(CGameSprite& target)
{
    uint32_t& dwState = target.GetDerivedStats().m_generalState;
    if ((dwState & kConditionHasted) == 0) {
        SetCondition(*this, target, kConditionSlowed);
        target.AddPortraitIcon(kConditionIconSlowed);
        return 1;
    }
    // Slowing a hasted creature only takes its haste away. A permanent
    // slow stays for the next build, which finds the creature unhasted.
    dwState &= ~kConditionHasted;
    if (IsPermanentCondition(*this))
        target.GetBaseStats().m_generalState &= ~kConditionHasted;
    RemoveConditionEffects(target, kConditionOpcodeIcon, kConditionIconHasted);
    target.RemovePortraitIcon(kConditionIconHasted);
    return 1;
}

int32_t CGameEffectStun::ApplyEffect(CGameSprite& target)
{
    if ((target.GetTempStats().m_generalState & kConditionDead) != 0)
        return 1;
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_generalState |= kConditionStunned | kConditionCannotAct;
    if (IsPermanentCondition(*this))
        target.GetBaseStats().m_generalState |= kConditionStunned;
    stats.SetStat(CGameSprite::kStatHeld, 1);
    target.AddPortraitIcon(kConditionIconStunned);
    return 1;
}

int32_t CGameEffectCastingFailure::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    const uint8_t p = uint8_t(GetParam1());
    const uint32_t nMode = GetParam2();
    if (nMode > 5)
        return 1;
    switch (nMode % 3) {
    case 0: stats.m_castingFailure0 = int16_t(stats.m_castingFailure0 + p); break;
    case 1: stats.m_castingFailure1 = int16_t(stats.m_castingFailure1 + p); break;
    default: stats.m_castingFailure2 += p; break;
    }
    if (nMode >= 3)
        stats.m_castingFailureFlag = 1;
    return 1;
}

int32_t CGameEffectInfravision::ApplyEffect(CGameSprite& target)
{
    SetCondition(*this, target, kConditionInfravision);
    return 1;
}

int32_t CGameEffectNonDetection::ApplyEffect(CGameSprite& target)
{
    SetCondition(*this, target, kConditionNonDetection);
    return 1;
}

int32_t CGameEffectBlindness::ApplyEffect(CGameSprite& target)
{
    // The bit tells whether the penalty is in place already: blindness
    // counts once, however many effects blind the creature.
    if (IsPermanentCondition(*this)) {
        CCreatureFileHeader& base = target.GetBaseStats();
        if ((base.m_generalState & kConditionBlind) == 0) {
            base.m_generalState |= kConditionBlind;
            base.m_thac0 = int8_t(base.m_thac0 + kConditionBlindPenalty);
            // The armour class the statistics are built from, so that the
            // penalty lasts as the THAC0 one does.
            base.m_armorClass = int16_t(base.m_armorClass + kConditionBlindPenalty);
            target.AddPortraitIcon(kConditionIconBlind);
        }
        SetDone(true);
    }
    CDerivedStats& stats = target.GetDerivedStats();
    if ((stats.m_generalState & kConditionBlind) == 0) {
        stats.m_generalState |= kConditionBlind;
        stats.m_thac0 = int16_t(stats.m_thac0 + kConditionBlindPenalty);
        stats.m_armorClass = int16_t(stats.m_armorClass + kConditionBlindPenalty);
        target.AddPortraitIcon(kConditionIconBlind);
    }
    return 1;
}

void CGameEffectBlindness::OnAdd(CGameSprite& target)
{
    target.DisplaySpeech(target.GetNameStrRef(), kConditionStrrefBlinded, target.GetNameColor(),
                         uint32_t(CRepelledEffectQueue::kTextColor));
}

void CGameEffectBlindness::OnRemove(CGameSprite& target)
{
    target.RemovePortraitIcon(kConditionIconBlind);
}

int32_t CGameEffectFeeblemindedness::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_generalState |= kConditionFeebleminded;
    stats.m_INT = kConditionFeebleIntelligence;
    return 1;
}

int32_t CGameEffectDisease::ApplyEffect(CGameSprite& target)
{
    const int16_t v = int16_t(GetParam1());
    CDerivedStats& bonus = target.GetBonusStats();
    switch (uint16_t(GetParam2())) {
    case 0: case 1: case 2: case 3: {
        auto* pEntry = new CPeriodicEffectDisease;
        pEntry->SetSourceId(GetSourceId());
        CGameEffectPoison::FillPeriodicEntry(*pEntry, *this, target);
        target.GetDerivedStats().m_periodicEffects.Add(pEntry);
        break;
    }
    case 4: bonus.m_STR = int16_t(bonus.m_STR - v); break;
    case 5: bonus.m_DEX = int16_t(bonus.m_DEX - v); break;
    case 6: bonus.m_CON = int16_t(bonus.m_CON - v); break;
    case 7: bonus.m_INT = int16_t(bonus.m_INT - v); break;
    case 8: bonus.m_WIS = int16_t(bonus.m_WIS - v); break;
    case 9: bonus.m_CHR = int16_t(bonus.m_CHR - v); break;
    case 10: target.GetDerivedStats().m_generalState |= kConditionSlowed; break;
    default: break;
    }
    return 1;
}

void CGameEffectDisease::OnAddSpecific(CGameSprite& target)
{
    CGameEffectPoison::BoundEndByMode(*this, target);
}

int32_t CGameEffectRegeneration::ApplyEffect(CGameSprite& target)
{
    // Any mode but 0..4 leaves the entry as made, to end in its first run.
    auto* pEntry = new CPeriodicEffectRegeneration;
    CGameEffectPoison::FillPeriodicEntry(*pEntry, *this, target);
    target.GetDerivedStats().m_periodicEffects.Add(pEntry);
    return 1;
}

void CGameEffectRegeneration::OnAddSpecific(CGameSprite& target)
{
    CGameEffectPoison::BoundEndByMode(*this, target);
}

int32_t CGameEffectDeafness::ApplyEffect(CGameSprite& target)
{
    RemoveConditionEffects(target, kConditionOpcodeDeafness, CGameEffectList::kAnyParam2);
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_castingFailure0 = int16_t(stats.m_castingFailure0 + kConditionDeafFailure);
    stats.m_castingFailure1 = int16_t(stats.m_castingFailure1 + kConditionDeafFailure);
    SetDone(false);
    return 1;
}

int32_t CGameEffectStoneToFlesh::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_bArenaGame != 0) {
        // The arena cures nobody: stone falls as an ordinary death. It is
        // applied at once: a death of no duration waiting in the list would
        // run out before its turn came.
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetParam2(kConditionDeathPlain);
        pDeath->SetSourcePoint(GetSourcePoint());
        pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
        target.AddEffect(pDeath, kConditionListKind, 1, 1);
        SetDone(true);
        return 1;
    }
    const bool bLocal = target.IsLocallyControlled();
    if (!bLocal)
        target.StartBounce();
    CCreatureFileHeader& base = target.GetBaseStats();
    CDerivedStats& stats = target.GetDerivedStats();
    if (((stats.m_generalState | base.m_generalState) & kConditionStone) == 0) {
        SetDone(true);
        return 1;
    }
    const int32_t nId = target.GetId();
    if (bLocal && IsSessionOpenForCondition())
        PostSpriteMessage(new CMessagePetrifyState(0, nId, nId));
    target.RequestColorEffectsReset(1);
    CGameAnimation& animation = target.GetAnimation();
    for (uint8_t nRange = 0; nRange < sizeof base.m_colors; nRange++)
        animation.SetColorRange(nRange, base.m_colors[nRange]);
    stats.m_generalState &= ~kConditionStone;
    base.m_generalState &= ~kConditionStone;
    target.RestoreGeneral();
    base.m_hitPoints = 1;
    target.SetSequence(CGameSprite::kSeqReady);
    animation.SetSequence(uint16_t(CGameSprite::kSeqReady));
    target.FreePath();
    RecordCreatureDeath(target, GetSourceId(), true);
    SetDone(true);
    return 1;
}
