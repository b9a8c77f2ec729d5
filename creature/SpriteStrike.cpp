// One step of a round of attacks. A round is 100 AI steps, counted by the
// action dispatcher; which step does what (stance, swing sound, swing, hit,
// recovery, the end of the round) comes from the timing bitmap for the
// creature's attacks per round, read at the step and the round's swing
// speed. At a hit step the attack is made: the rolls decide the hit and the
// damage, which goes to the target with the weapon's effects by message, or
// rides a projectile for a ranged ability; then the charges are spent and
// the target learns who attacked it.
#include <algorithm>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffectClasses.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "script/SpellRelease.h"

namespace {

constexpr int kSwingAbilitySpeed = 0x12;        // u16 speed factor of an item ability
constexpr int kSwingAbilityEffects = 0x1E;      // u16 count of its effects
constexpr int kSwingAbilityProjectile = 0x2A;   // u16 projectile number
constexpr int16_t kSwingStatSpeedBonus = 78;
constexpr int16_t kSwingStatBreaksSanctuary = 63;
constexpr int32_t kSwingLastSpeed = 10;
constexpr int32_t kSwingWholeRates = 5;         // attacks per round 1..5; 6..10 are fractional rates
constexpr uint16_t kSwingShieldCategory = 12;   // a shield in the off hand makes no attack
constexpr uint16_t kSwingTriggerAttacked = 2;   // after every hit step
constexpr uint16_t kSwingTriggerStruck = 32;    // on every melee hit
constexpr uint16_t kSwingFeedbackImmune = 37;
constexpr uint32_t kSwingPauseItemGone = 1;
constexpr uint8_t kSwingEnemyAllyFriendly = 30; // friends of the party interrupt a dialog they strike
constexpr int kSwingMaxEffectKind = 8;

// The ability read when an item has none: all its fields 0.
constexpr uint8_t kSwingNoAbility[CItem::kAbilitySize] = {};

enum : uint8_t {
    kPhaseStance = 0,
    kPhaseSound = 6,
    kPhaseSwing = 7,
    kPhaseRecover = 8,
    kPhaseHit = 9,
    kPhaseFirstSlot = 10,
    kPhaseLastSlot = 14,
    kPhaseRoundOver = 15,
};

CWeaponImmunity SwingWeaponOf(const CItem* pItem)
{
    CItemAttackProperties properties;
    if (pItem != nullptr)
        pItem->GetAttackProperties(properties);
    return CWeaponImmunity{properties.m_nCategory, properties.m_dwFlags, 0, properties.m_nEnchantment};
}

}  // namespace

int16_t CGameSprite::EmergeForAttack()
{
    if (m_animation.GetAnimationId() != kAnimationBurrower || m_animation.QuerySequenceFlag() ||
        GetCurrentSequence() == kSeqRaise)
        return kActionDone;
    SetSequence(kSeqRaise);
    return kActionRunning;
}

void CGameSprite::PrepareProjectile(const uint8_t* pAbility)
{
    m_pPreparedProjectile.reset(CProjectile::DecodeProjectile(ReadLE16(pAbility + kSwingAbilityProjectile), this));
}

void CGameSprite::SetUpAttackSlot(int32_t nSlot, int32_t nAttacks)
{
    const auto make = [this](bool bOffHand) {
        m_bSwinging = 1;
        m_bAttackDue = 1;
        m_bHalfAttack = 0;
        if (bOffHand)
            m_bOffHandAttack = 1;
    };
    const auto skip = [this] {
        m_bSwinging = 0;
        m_bAttackDue = 0;
        m_bOffHandAttack = 0;
    };
    if (nAttacks <= kSwingWholeRates) {
        // The last attack of a round of two or more is the off hand's.
        if (nSlot <= nAttacks)
            make(nSlot == nAttacks && nAttacks >= 2);
        else
            skip();
        return;
    }
    const int32_t nWhole = nAttacks - kSwingWholeRates;
    if (nSlot < nWhole) {
        // A created weapon is wielded alone: a rate of 7 gives it both.
        make(nSlot == nWhole - 1 &&
             !(nAttacks == 7 && m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr));
    } else if (nSlot == nWhole) {
        // The extra attack of a fractional rate comes every other round.
        m_bHalfAttack = 1;
        m_bSwinging = 1;
        m_bOffHandAttack = 0;
        m_bAttackDue = (m_nHalfAttackCount % 2) == 0 ? 1 : 0;
        m_nHalfAttackCount++;
        m_bHalfAttack = 0;
    } else {
        skip();
    }
}

void CGameSprite::HandOutMeleeEffect(CGameEffect* pEffect, CGameSprite& target)
{
    const uint8_t nKind = uint8_t(pEffect->GetTargetType());
    switch (nKind) {
    case 1:
    case 9:
        PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
        return;
    case 2:
        PostMessage(new CMessageAddEffect(pEffect, GetId(), target.GetId()));
        return;
    default:
        break;
    }
    if (nKind < 3 || nKind > kSwingMaxEffectKind) {
        delete pEffect;
        return;
    }
    spell_release::CHandOver how;
    how.m_pCaster = this;
    how.m_pTarget = &target;
    spell_release::HandToGroup(pEffect, how);
}

void CGameSprite::ShowSequenceOnce(int16_t nSequence)
{
    if (m_nCurrentSequence != nSequence)
        PostMessage(new CMessageSetSequence(uint8_t(nSequence), GetId(), GetId()));
}

CGameEffect* CGameSprite::RollAttackDamage(CGameSprite& target, const CSwingWeapon& w, int32_t bCritical)
{
    return RollDamage(w.m_pItem, w.m_pLauncher, w.m_nAbility, bCritical != 0, target.GetAIType(),
                      int16_t(target.GetFacing()), int16_t(GetDirectionTo(target.GetPosition())), &target,
                      m_bOffHandAttack != 0);
}

void CGameSprite::Shoot(CGameSprite& target, const CSwingWeapon& w, bool bImmune)
{
    const int32_t nId = GetId(), nTargetId = target.GetId();
    const CPoint ptTarget = target.GetPosition();
    int32_t bCritical = 0;
    CProjectile* pProjectile = m_pPreparedProjectile.get();
    const bool bHit = RollToHit(&target, w.m_pItem, w.m_nAbility, bCritical, m_bOffHandAttack != 0);
    if (bHit && bImmune)
        FeedBack(kSwingFeedbackImmune, 0, 0, 0, uint32_t(-1), 0, CString());
    if (!bHit || bImmune) {
        if (pProjectile != nullptr)
            pProjectile->ClearEffects();
    } else {
        std::unique_ptr<CGameEffect> pDamage(RollAttackDamage(target, w, bCritical));
        // A projectile number that builds nothing (a damaged item) leaves
        // the damage and the hit's effects without a carrier: they go, and
        // the shot is not fired.
        if (pProjectile != nullptr) {
            if (pDamage != nullptr)
                pProjectile->AddEffect(pDamage.release());
            LoadProjectileEffects(pProjectile, w.m_pItem, w.m_nAbility, ptTarget, nTargetId);
        }
    }
    PlaySwingSound(w.m_pItem, w.m_pLauncher);
    if (pProjectile == nullptr)
        return;
    const int32_t nHeight = pProjectile->GetTargetHeight(&target);
    PostMessage(new CMessageFireProjectile(pProjectile->GetProjectileType(), nTargetId, ptTarget, nHeight, nId, nId));
    m_pPreparedProjectile.release()->Fire(GetArea(), nId, nTargetId, ptTarget.x, ptTarget.y, nHeight, 0);
    PrepareProjectile(w.m_pAbility);
}

void CGameSprite::HandOutMeleeHit(CGameSprite& target, const CSwingWeapon& w)
{
    const int32_t nId = GetId(), nTargetId = target.GetId();
    const CPoint ptTarget = target.GetPosition();
    const auto aim = [&](CGameEffect& effect) {
        effect.SetSourcePoint(GetPosition());
        effect.SetSourceId(nId, nTargetId);
        effect.SetTargetPoint(ptTarget.x, ptTarget.y);
    };
    for (const CEffectCopy& own : GetActiveStats().m_effects248) {
        CGameEffect* pCopy = own.get() != nullptr ? own->Copy() : nullptr;
        if (pCopy == nullptr)
            continue;
        aim(*pCopy);
        PostMessage(new CMessageAddEffect(pCopy, nId, nTargetId));
    }
    const int nEffects = w.m_pItem != nullptr ? ReadLE16(w.m_pAbility + kSwingAbilityEffects) : 0;
    for (int i = 0; i < nEffects; i++) {
        if (CGameEffect* pEffect = w.m_pItem->CreateAbilityEffect(w.m_nAbility, i, this)) {
            aim(*pEffect);
            HandOutMeleeEffect(pEffect, target);
        }
    }
}

void CGameSprite::Strike(CGameSprite& target, const CSwingWeapon& w, bool bImmune)
{
    int32_t bCritical = 0;
    if (!RollToHit(&target, w.m_pItem, w.m_nAbility, bCritical, m_bOffHandAttack != 0))
        return;
    const int32_t nId = GetId(), nTargetId = target.GetId();
    PostMessage(new CMessageAddTrigger(CScriptTrigger(kSwingTriggerStruck, GetAIType(), 0), nId, nTargetId));
    if (bImmune) {
        FeedBack(kSwingFeedbackImmune, 0, 0, 0, uint32_t(-1), 0, CString());
        return;
    }
    if (CGameEffect* pDamage = RollAttackDamage(target, w, bCritical))
        PostMessage(new CMessageAddEffect(pDamage, nId, nTargetId));
    HandOutMeleeHit(target, w);
}

void CGameSprite::FinishAttack(CGameSprite& target, const CSwingWeapon& w, bool bDue)
{
    const int32_t nId = GetId(), nTargetId = target.GetId();
    if (bDue && w.m_pItem != nullptr && ReadLE16(w.m_pAbility + kAbilityCharges) != 0) {
        w.m_pItem->SetUsageCount(w.m_nAbility, int32_t(w.m_pItem->GetUsageCount(w.m_nAbility)) - 1);
        AdjustQuickButtonCount(CAbilityId::OfItem(w.m_nSlot, w.m_nAbility), -1, false, false);
        RestoreButtonBar(255);
    }
    // The item may be gone from here on.
    if (OnItemDepleted(w.m_nSlot, w.m_nAbility))
        AutoPause(kSwingPauseItemGone);
    PostMessage(new CMessageAddTrigger(CScriptTrigger(kSwingTriggerAttacked, GetAIType(), 0), nId, nTargetId));
    if (GetAIType().GetEnemyAlly() <= kSwingEnemyAllyFriendly && (target.IsInDialog() || target.m_bInDialog != 0))
        PostMessage(new CMessageInterruptDialog(0, nId, nTargetId));
}

void CGameSprite::MakeAttack(CGameSprite& target, const CSwingWeapon& w)
{
    const bool bDue = m_bAttackDue != 0;
    m_bSwinging = 1;
    PostMessage(new CMessageSetTrigger2Object(GetAIType(), GetId(), target.GetId()));
    if ((GetActiveStats().m_generalState & kStateInvisible) != 0)
        GiveCastingEffect(kOpcodeForceVisible);
    if (GetActiveStats().GetStat(kSwingStatBreaksSanctuary) != 0)
        GiveCastingEffect(kOpcodeBreakOnCast);

    const bool bImmune =
        CDerivedStats::IsWeaponImmune(target.GetActiveStats().m_weaponImmunities, SwingWeaponOf(w.m_pItem));
    if (w.m_pAbility[0] == kAbilityRanged) {
        if (bDue)
            ShowSequenceOnce(kSeqShoot);
        if (m_pPreparedProjectile == nullptr)
            PrepareProjectile(w.m_pAbility);
        if (bDue)
            Shoot(target, w, bImmune);
    } else {
        ShowSequenceOnce(kSeqSwing);
        if (bDue)
            Strike(target, w, bImmune);
    }
    FinishAttack(target, w, bDue);
}

void CGameSprite::LoadSwingWeapon(CSwingWeapon& w)
{
    w.m_pItem = m_equipment.m_items[w.m_nSlot];
    if (w.m_pItem == nullptr) {
        // Bare hands now; a weapon for the swings to come.
        EquipBestMeleeWeapon();
        w.m_nSlot = CGameSpriteEquipment::kFistSlot, w.m_nAbility = 0;
        w.m_pItem = m_equipment.m_items[w.m_nSlot];
    }
    if (w.m_pItem != nullptr)
        CountWeaponUse(w.m_pItem->GetResRef());
    w.m_pAbility = w.m_pItem != nullptr ? w.m_pItem->GetAbility(w.m_nAbility) : nullptr;
    if (w.m_pAbility == nullptr)
        w.m_pAbility = kSwingNoAbility;
    w.m_pLauncher = nullptr;
    if (w.m_pAbility[0] == kAbilityRanged) {
        int32_t nLauncherSlot = 0;
        w.m_pLauncher = GetLauncher(w.m_pAbility, nLauncherSlot);
    }
}

void CGameSprite::StartAttackRound(const CSwingWeapon& w)
{
    const CDerivedStats& stats = GetActiveStats();
    m_nAttackRoundStep = 0;
    int32_t nSpeed = std::max(0, int32_t(int16_t(ReadLE16(w.m_pAbility + kSwingAbilitySpeed))) -
                                     stats.GetStat(kSwingStatSpeedBonus));
    nSpeed += RandomInRange(6, -int32_t(stats.m_luck)) - 3;
    m_nAttackRoundRow = int16_t(std::clamp(nSpeed, 0, kSwingLastSpeed));
    m_bHalfAttack = 0;
    m_bOffHandAttack = 0;
    if (w.m_pAbility[0] == kAbilityRanged)
        PrepareProjectile(w.m_pAbility);
}

uint8_t CGameSprite::ReadAttackPhase()
{
    const int32_t nAttacks = GetActiveStats().m_numberOfAttacks;
    if (nAttacks < 1)
        return kPhaseStance;
    // The step as a byte: a round that is over reads past the bitmap, which
    // every animation answers with the end of the round.
    const uint8_t nColumn = uint8_t(m_nAttackRoundStep);
    CCreatureAnimation* pAnimation = m_animation.GetAnimation();
    if (pAnimation == nullptr)
        return nColumn > kLastLookupColumn ? kPhaseRoundOver : kPhaseStance;
    const int32_t nTable = nAttacks <= kSwingWholeRates ? nAttacks : nAttacks - kSwingWholeRates;
    return pAnimation->GetLookupValue(uint8_t(nTable), uint8_t(m_nAttackRoundRow), nColumn);
}

void CGameSprite::StandReadyToAttack()
{
    if (m_nCurrentSequence != kSeqReady && m_nCurrentSequence != kSeqShoot && m_nCurrentSequence != kSeqSwing)
        ShowSequenceOnce(kSeqReady);
}

int16_t CGameSprite::ActOnAttackPhase(uint8_t nPhase, CGameSprite* pTarget, const CSwingWeapon& w)
{
    const bool bRanged = w.m_pAbility[0] == kAbilityRanged;
    switch (nPhase) {
    case kPhaseStance:
        m_bSwinging = 0;
        StandReadyToAttack();
        return kActionInterruptible;
    case kPhaseSound:
        if (!bRanged) {
            ShowSequenceOnce(kSeqSwing);
            PlaySwingSound(w.m_pItem, w.m_pLauncher);
            if (pTarget != nullptr)
                PostMessage(new CMessageSetTrigger2Object(GetAIType(), GetId(), pTarget->GetId()));
        }
        return kActionInterruptible;
    case kPhaseSwing:
        m_bSwinging = 1;
        if (!bRanged)
            ShowSequenceOnce(kSeqSwing);
        else if (m_bAttackDue != 0)
            ShowSequenceOnce(kSeqShoot);
        return kActionRunning;
    case kPhaseRecover:
        m_bSwinging = 0;
        return kActionRunning;
    case kPhaseHit:
        if (pTarget != nullptr)
            MakeAttack(*pTarget, w);
        return kActionRunning;
    case kPhaseRoundOver:
        m_bSwinging = 0;
        StandReadyToAttack();
        if (bRanged)
            m_pPreparedProjectile.reset();
        m_nAttackRoundStep = -2;
        return kActionInterruptible;
    default:
        break;
    }
    if (nPhase >= kPhaseFirstSlot && nPhase <= kPhaseLastSlot) {
        SetUpAttackSlot(nPhase - kPhaseHit, GetActiveStats().m_numberOfAttacks);
        if (bRanged) {
            if (m_bAttackDue != 0)
                ShowSequenceOnce(kSeqShoot);
        } else if (m_nCurrentSequence != kSeqSwing) {
            PlaySwingSound(w.m_pItem, w.m_pLauncher);
            ShowSequenceOnce(kSeqSwing);
        }
    }
    return kActionRunning;
}

int16_t CGameSprite::Swing(CGameObject* pTargetObject)
{
    CGameSprite* pTarget = pTargetObject != nullptr && pTargetObject->GetObjectType() == kTypeSprite
                               ? static_cast<CGameSprite*>(pTargetObject)
                               : nullptr;
    if (pTarget != nullptr && pTarget->m_animation.GetAnimationId() == kAnimationBurrower &&
        !pTarget->m_animation.QuerySequenceFlag())
        return kActionFailed;

    CSwingWeapon w{nullptr, m_equipment.m_selectedWeapon % CGameSpriteEquipment::kSlots,
                   int16_t(m_equipment.m_selectedWeaponAbility), nullptr, nullptr};
    if (w.m_nSlot == CGameSpriteEquipment::kCreatedWeaponSlot)
        m_bOffHandAttack = 0;
    const CItem* pOffHand = m_equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    if (m_bOffHandAttack != 0 && pOffHand != nullptr && pOffHand->GetItemType() != kSwingShieldCategory)
        w.m_nSlot = CGameSpriteEquipment::kOffHandSlot, w.m_nAbility = 0;

    // One that lives under the ground comes up before it attacks.
    if (m_animation.GetAnimationId() == kAnimationBurrower) {
        if (!m_animation.QuerySequenceFlag()) {
            EmergeForAttack();
            return kActionInterruptible;
        }
        if (GetCurrentSequence() == kSeqRaise)
            return kActionInterruptible;
    }

    LoadSwingWeapon(w);
    if (w.m_pAbility[0] == kAbilityLauncher)
        return kActionFailed;
    if (pTargetObject != nullptr && GetFacing() != GetDirectionTo(pTargetObject->GetPosition()))
        PostMessage(new CMessageFacePoint(pTargetObject->GetPosition(), GetId(), GetId()));
    if (m_nAttackRoundStep == -1)
        StartAttackRound(w);
    return ActOnAttackPhase(ReadAttackPhase(), pTarget, w);
}
