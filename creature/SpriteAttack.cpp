// The attack actions: once per AI step the target and the weapon are
// checked, the battle music is kept going, and the creature either swings
// (within reach and sight) or walks a step closer. Action 134 keeps a target
// of its own and moves on to the nearest match of its specifier when that
// target is lost.

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kAttackOnceRound = 105;       // ends at the first round boundary
constexpr int16_t kAttackNoTargetLine = 98;     // never names its target
constexpr int16_t kAttackWithCry = 3;           // the one that shouts when it starts
constexpr int32_t kAttackStepLimit = 150;       // steps without an area or a sight of the target
constexpr int16_t kAttackReevaluateFloor = 5;   // action 134 looks again at least every 5th step
constexpr uint16_t kAttackTriggerLost = 38;     // the target is gone or unseen
constexpr uint16_t kAttackTriggerUnusable = 9;  // the weapon cannot attack
constexpr uint16_t kAttackFeedbackTarget = 6;
constexpr uint8_t kAttackBattleCry = 10;        // sound-set entry
constexpr uint32_t kAttackPauseWeapon = 1, kAttackPauseTarget = 32, kAttackPauseRound = 64;
constexpr uint16_t kAttackActivitySwing = 3, kAttackActivityApproach = 22;
constexpr uint8_t kAttackClassBareHanded = 20;  // fights with its fists as with a weapon
constexpr int16_t kAttackStatInvisible = 63;
constexpr uint16_t kAttackDepletionUnusable = 3;
constexpr uint32_t kAttackAreaPauseShown = 0x10;  // area flag: paused scripts hold the creature
constexpr uint32_t kAttackCryRarely = 1, kAttackCrySometimes = 2;

CGameSprite* AttackSpriteOf(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

bool IsAttackPartyMember(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

// The game's current target stops being this creature.
void ForgetGameTarget(const CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetTargetId() == target.GetId())
        pGame->SetTargetId(-1);
}

// What makes a target one that cannot be attacked, in the order the
// attack tests it; kAttackTargetFine when nothing does.
enum : uint8_t {
    kAttackTargetFine,
    kAttackTargetGone,       // none, airborne, inactive or in no area
    kAttackTargetUnseen,     // invisible to a creature that cannot see it
    kAttackTargetSelf,
    kAttackTargetDead,       // dead, or not seen by the party lately
    kAttackTargetProtected,  // lying down against bare hands
};

}  // namespace

uint8_t CGameSprite::CheckAttackTarget(CGameSprite* pTarget)
{
    if (pTarget == nullptr || pTarget->IsFlying() || !pTarget->IsActive() ||
        pTarget->GetArea() == nullptr)
        return kAttackTargetGone;
    const CDerivedStats& theirs = pTarget->GetActiveStats();
    if (!CanSeeInvisible() &&
        ((theirs.m_generalState & kStateInvisible) != 0 || theirs.GetStat(kAttackStatInvisible) != 0))
        return kAttackTargetUnseen;
    if (pTarget == this)
        return kAttackTargetSelf;
    if (pTarget->UpdateSeenByParty() == 0 || !pTarget->IsAlive())
        return kAttackTargetDead;
    if ((theirs.m_generalState & kStateLying) != 0 &&
        m_equipment.m_selectedWeapon == CGameSpriteEquipment::kFistSlot &&
        GetAIType().GetClass() != kAttackClassBareHanded)
        return kAttackTargetProtected;
    return kAttackTargetFine;
}

bool CGameSprite::IsInAttackReach(const CGameSprite& target, const uint8_t* pAbility, const CItem* pLauncher) const
{
    const bool bRanged = pAbility[0] == kAbilityRanged;
    int64_t nReach = int64_t(ReadLE16(pAbility + kAbilityRange)) + 1;
    if (bRanged && pLauncher != nullptr) {
        if (const uint8_t* pLaunch = pLauncher->GetAbility(0))
            nReach = std::max(nReach, int64_t(ReadLE16(pLaunch + kAbilityRange)) + 1);
    }
    nReach += GetAttackSizeTerm(target);
    if (m_bSwinging != 0)
        nReach++;
    const CPoint own = CAreaSearchMap::PixelToSearchCell(GetPosition());
    const CPoint theirs = CAreaSearchMap::PixelToSearchCell(target.GetPosition());
    const int64_t dx = std::abs(int64_t(own.x) - theirs.x), dy = std::abs(int64_t(own.y) - theirs.y);
    const int64_t nDistance2 = bRanged ? dx * dx + dy * dy : std::max(dx, dy) * std::max(dx, dy);
    return nDistance2 <= nReach * nReach;
}

void CGameSprite::PostAttackTargetLost()
{
    PostMessage(new CMessageAddTrigger(CScriptTrigger(kAttackTriggerLost, GetCurrentAction().GetTarget(), 0), GetId(),
                                       GetId()));
}

void CGameSprite::PostWeaponUnusable(const CItem& item)
{
    CScriptTrigger trigger(kAttackTriggerUnusable, 0);
    trigger.SetString1(item.GetResRef().GetResRefStr());
    PostMessage(new CMessageAddTrigger(trigger, GetId(), GetId()));
}

void CGameSprite::ShoutBattleCry()
{
    CVisGame* pGame = Game();
    const uint32_t nFrequency = pGame != nullptr ? pGame->GetOptions().m_nCommandSoundsFrequency : 3;
    if (nFrequency == kAttackCryRarely)
        return;
    if (nFrequency == kAttackCrySometimes && IsAttackPartyMember(GetId()) && RandomRange(6) != 0)
        return;
    PostMessage(new CMessagePlaySoundSetEntry(kAttackBattleCry, 1, 0, GetId(), GetId()));
}

void CGameSprite::KeepBattleMusic(const CGameSprite& target)
{
    CGameArea* pArea = GetArea();
    if (pArea != nullptr && (IsAttackPartyMember(GetId()) || (&target != this && IsAttackPartyMember(target.GetId()))))
        pArea->SetSong(CGameArea::kSongBattle, 3, true);
}

bool CGameSprite::IsUnusableWeapon(const CItem& item, int nAbility, const uint8_t* pAbility)
{
    return pAbility[0] == kAbilityLauncher ||
           (ReadLE16(pAbility + kAbilityDepletion) == kAttackDepletionUnusable &&
            ReadLE16(pAbility + kAbilityCharges) != 0 && item.GetUsageCount(nAbility) == 0);
}

int16_t CGameSprite::ApproachAttackTarget(CGameSprite& target)
{
    int16_t nResult = MoveToObject(&target);
    if (nResult == kActionDone)
        nResult = kActionInterruptible;
    m_nAttackActivity = kAttackActivityApproach;
    return nResult;
}

int16_t CGameSprite::SwingInReach(CGameSprite& target)
{
    m_nAttackCounter = 0;
    if (m_pPath != nullptr)
        PostMessage(new CMessageClearPath(GetId(), GetId()));
    if (m_nAttackRoundStep == -2)
        m_nAttackRoundStep = -1;
    m_nAttackActivity = kAttackActivitySwing;
    return Swing(&target);
}

bool CGameSprite::HasAttackSight(const CGameSprite& target, int32_t nRange) const
{
    const CGameArea* pArea = GetArea();
    return pArea != nullptr && pArea->HasLineOfSight(target.GetPosition(), GetPosition(), GetVisibleTerrainTable(),
                                                     false, nRange);
}

int16_t CGameSprite::RefuseAttackTarget(uint8_t nProblem, CGameSprite* pTarget)
{
    switch (nProblem) {
    case kAttackTargetGone:
        AutoPause(kAttackPauseTarget);
        PostAttackTargetLost();
        return kActionFailed;
    case kAttackTargetUnseen:
        ForgetGameTarget(*pTarget);
        AutoPause(kAttackPauseTarget);
        PostAttackTargetLost();
        return kActionFailed;
    case kAttackTargetSelf:
        return kActionFailed;
    case kAttackTargetDead:
        ForgetGameTarget(*pTarget);
        AutoPause(kAttackPauseTarget);
        PostMessage(new CMessageClearPath(GetId(), GetId()));
        return kActionDone;
    default:  // lying down against bare hands
        ForgetGameTarget(*pTarget);
        AutoPause(kAttackPauseTarget);
        return kActionDone;
    }
}

const uint8_t* CGameSprite::GetAttackAbility(CItem*& pItem)
{
    pItem = m_equipment.m_items[m_equipment.m_selectedWeapon % CGameSpriteEquipment::kSlots];
    return pItem != nullptr ? pItem->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
}

int16_t CGameSprite::AttackTarget(CGameObject* pTargetObject)
{
    if (GetArea() == nullptr && ++m_nNoAreaCount > kAttackStepLimit)
        return kActionFailed;
    CGameSprite* pTarget = AttackSpriteOf(pTargetObject);
    const uint8_t nProblem = CheckAttackTarget(pTarget);
    if (nProblem != kAttackTargetFine)
        return RefuseAttackTarget(nProblem, pTarget);

    CItem* pItem = nullptr;
    const uint8_t* pAbility = GetAttackAbility(pItem);
    if (pAbility == nullptr) {
        if (pItem == nullptr)
            EquipBestMeleeWeapon();
        AutoPause(kAttackPauseWeapon);
        return kActionFailed;
    }
    if (IsUnusableWeapon(*pItem, m_equipment.m_selectedWeaponAbility, pAbility)) {
        PostWeaponUnusable(*pItem);
        return kActionFailed;
    }

    const int16_t nAction = GetCurrentAction().GetActionId();
    const bool bFirst = GetTicksInAction() == 0;
    if (bFirst && nAction != kAttackNoTargetLine)
        FeedBack(kAttackFeedbackTarget, 0, 0, 0, uint32_t(pTarget->GetNameStrRef()), 0, CString());
    KeepBattleMusic(*pTarget);
    if (bFirst && nAction == kAttackWithCry)
        ShoutBattleCry();

    int32_t nLauncherSlot = 0;
    const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
    if (IsInAttackReach(*pTarget, pAbility, pLauncher) && HasAttackSight(*pTarget, GetVisualRange())) {
        const int16_t nResult = SwingInReach(*pTarget);
        if (m_nAttackRoundStep > 0 || bFirst)
            return nResult;
        // A round boundary after the first step.
        AutoPause(kAttackPauseRound);
        return nAction == kAttackOnceRound ? kActionDone : nResult;
    }

    const int16_t nResult = ApproachAttackTarget(*pTarget);
    if (!HasAttackSight(*pTarget, int32_t(GetDefaultVisualRange())))
        m_nAttackCounter++;
    return m_nAttackCounter > kAttackStepLimit ? kActionFailed : nResult;
}

bool CGameSprite::IsHeldByPausedScripts(const CGameSprite& target)
{
    if (target.GetScriptPauseTime() <= 0)
        return false;
    CVisGame* pGame = Game();
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    return pVisible != nullptr && (pVisible->GetHeaderFlags() & kAttackAreaPauseShown) != 0;
}

int16_t CGameSprite::FindNewAttackTarget()
{
    CScriptAction& action = GetCurrentAction();
    CGameArea* pArea = GetArea();
    CObjectSpecifier decoded = action.GetTarget();
    decoded.Decode(this);
    const int32_t nFound =
        pArea != nullptr ? pArea->GetNearestObject(GetId(), decoded, int32_t(GetDefaultVisualRange()),
                                                   GetVisibleTerrainTable(), true, CanSeeInvisible(), 0, 0)
                         : -1;
    if (nFound == -1)
        return kActionDone;
    decoded.SetInstance(nFound);
    action.SetTarget2(decoded);
    return AttackSpriteOf(GetTargetObjectFor(decoded, kTypeSprite)) != nullptr ? kActionInterruptible
                                                                               : kActionFailed;
}

int16_t CGameSprite::ReevaluateApproach(CGameSprite& target)
{
    CScriptAction& action = GetCurrentAction();
    m_nAttackCounter++;
    const int32_t nPeriod = action.GetInt1();
    if (m_nAttackCounter % std::max(nPeriod, int32_t(kAttackReevaluateFloor)) == 0) {
        // Whichever object the specifier names now is the one to follow.
        CObjectSpecifier decoded = action.GetTarget();
        decoded.Decode(this);
        if (decoded.GetObject(this, false) != nullptr) {
            m_nAttackCounter = 0;
            action.SetTarget2(decoded);
        } else if (m_nAttackCounter > 4 * nPeriod) {
            return kActionFailed;
        }
    }
    return ApproachAttackTarget(target);
}

int16_t CGameSprite::AttackReevaluate()
{
    if (GetArea() == nullptr && ++m_nNoAreaCount > kAttackStepLimit)
        return kActionFailed;
    CScriptAction& action = GetCurrentAction();
    const bool bFirst = GetTicksInAction() == 0;
    if (bFirst) {
        CObjectSpecifier decoded = action.GetTarget();
        decoded.Decode(this);
        action.SetTarget2(decoded);
    }
    CGameSprite* pTarget = AttackSpriteOf(GetTargetObjectFor(action.GetTarget2(), kTypeSprite));
    if (CheckAttackTarget(pTarget) != kAttackTargetFine || IsHeldByPausedScripts(*pTarget))
        return FindNewAttackTarget();

    if (bFirst) {
        ShoutBattleCry();
        FeedBack(kAttackFeedbackTarget, 0, 0, 0, uint32_t(pTarget->GetNameStrRef()), 0, CString());
    }
    CItem* pItem = nullptr;
    const uint8_t* pAbility = GetAttackAbility(pItem);
    if (pItem == nullptr) {
        EquipBestMeleeWeapon();
        return kActionFailed;
    }
    if (pAbility == nullptr || IsUnusableWeapon(*pItem, m_equipment.m_selectedWeaponAbility, pAbility)) {
        PostWeaponUnusable(*pItem);
        return kActionFailed;
    }
    KeepBattleMusic(*pTarget);

    int32_t nLauncherSlot = 0;
    const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
    if (!IsInAttackReach(*pTarget, pAbility, pLauncher) ||
        !HasAttackSight(*pTarget, int32_t(GetDefaultVisualRange())))
        return ReevaluateApproach(*pTarget);
    const int16_t nResult = SwingInReach(*pTarget);
    if (!bFirst && m_nAttackRoundStep == 0)
        AutoPause(kAttackPauseRound);
    return nResult;
}

int16_t CGameSprite::UpdateSeenByParty()
{
    CheckSighting();
    return m_nSightedCountdown;
}
