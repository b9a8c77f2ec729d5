// A thief's skills against the world: slipping into the shadows, taking
// the trap off a door, container or region, picking a lock and forcing one
// with strength. Each walks to its target where it has to, rolls, changes
// the target through object messages so that every machine follows, tells
// the target's scripts by triggers and gives the player a line.
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "ui/GameButtonArray.h"

namespace {
namespace thievery {

// A difficulty no roll overcomes: the trap stays, the lock holds.
constexpr uint16_t kNever = 100;
// A failed removal springs the trap once the difficulty exceeds the roll by
// more than this (a roll beyond 100 against a trap of 100 wraps the
// difference, so that one springs too).
constexpr uint32_t kSpringMargin = 25;

constexpr int32_t kLuckCap = 10;  // from this luck on the roll adds 9
constexpr int32_t kHiddenTicks = 300;
constexpr int32_t kStealthButton = 11;
constexpr uint8_t kThiefClass = 4;
constexpr uint32_t kKitMask = ~0x4000u;
// The one kit that may slip away while an enemy watches.
constexpr uint32_t kKitShadowed = 33;
constexpr uint32_t kStateInvisible = 0x10;
constexpr uint8_t kPartySides = 15;  // this allegiance or lower earns the party experience

// Squared distances in search cells within which a body acts.
constexpr int64_t kTrapReach2 = 16, kPickReach2 = 16, kForceReach2 = 9;
// A trap region is reached within the creature's own space and this margin.
constexpr int32_t kRegionMargin = 4;
constexpr int32_t kLargeSize = 8;

constexpr uint16_t kOpcodeInvisible = 20, kOpcodeForceVisible = 136;

constexpr uint16_t kTriggerLockOpened = 87, kTriggerLockResisted = 96, kTriggerTrapRemoved = 86,
                   kTriggerTrapSprung = 82, kTriggerRegionSprung = 76, kTriggerRemovalFailed = 95;

constexpr uint16_t kFeedbackStealthDone = 17, kFeedbackTrapRemoved = 10, kFeedbackRemovalFailed = 39,
                   kFeedbackLockPicked = 8, kFeedbackPickFailed = 9, kFeedbackUnpickable = 49,
                   kFeedbackDoorForced = 24, kFeedbackDoorHeld = 25, kFeedbackContainerForced = 26,
                   kFeedbackContainerHeld = 27;

// Stored flag bits: the lock and the re-arming trap of each kind.
constexpr uint32_t kDoorLocked = 0x2, kDoorRearms = 0x4, kDoorForced = 0x10;
constexpr uint32_t kContainerLocked = 0x1, kContainerRearms = 0x8;

CResRef Named(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

int64_t CellDistance2(const CPoint& a, const CPoint& b)
{
    const CPoint ca = PixelToSearchCell(a), cb = PixelToSearchCell(b);
    const int64_t dx = int64_t(ca.x) - cb.x, dy = int64_t(ca.y) - cb.y;
    return dx * dx + dy * dy;
}

// Where a creature stands to work on a lock: the door's nearer use point,
// the container's position.
CPoint LockPoint(const CGameObject& target, const CPoint& from)
{
    if (target.GetObjectType() == CGameObject::kTypeDoor)
        return static_cast<const CGameDoor&>(target).GetNearestApproachPoint(from);
    return target.GetPosition();
}

// An invisible creature at a lock shows itself first.
void ComeOutOfHiding(CGameSprite& self)
{
    if ((self.GetActiveStats().m_generalState & kStateInvisible) == 0)
        return;
    if (CGameEffect* pEffect = MakeOwnEffect(self, kOpcodeForceVisible, CGameEffect::kTimingPermanent, 0, 0, 0))
        PostSpriteMessage(new CMessageAddEffect(pEffect, self.GetId(), self.GetId()));
}

}  // namespace thievery
}  // namespace

int32_t CGameSprite::RollThiefSkill(int32_t nSkill) const
{
    return nSkill + RandomInRange(thievery::kLuckCap, int32_t(GetActiveStats().m_luck));
}

int16_t CGameSprite::ApproachLockOrTrap(const CPoint& goal, int64_t nReach2)
{
    if (thievery::CellDistance2(GetPosition(), goal) > nReach2)
        return MoveToPoint(goal);
    return kActionDone;
}

void CGameSprite::GiveThiefExperience(int nRow)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || GetAIType().GetEnemyAlly() > thievery::kPartySides)
        return;
    const int32_t nLevel = GetActiveStats().GetAverageLevel(GetAIType().GetClass());
    const int32_t nAmount = ReadRuleCell("XPBonus", nLevel - 1, nRow);
    pGame->AddExperienceToParty(uint32_t(nAmount));
}

// ---- Stealth

int16_t CGameSprite::TryStealth()
{
    const CDerivedStats& stats = GetActiveStats();
    const int32_t nRoll = RandomInRange(100, -int32_t(stats.m_luck)) + 1;
    if (nRoll == 100) {
        BreakConcealment();
        return kActionDone;
    }
    if (LeadsWaitingOrder())
        return kActionDone;
    // A dual-classed former thief hides only once its new class has
    // overtaken it.
    uint8_t nFirst = 0, nSecond = 0;
    GetAIType().SplitMultiClass(GetFlags(), nFirst, nSecond);
    if ((nFirst != nSecond && nSecond == thievery::kThiefClass && !GetAIType().MatchClass(thievery::kThiefClass)) ||
        stats.m_flags[0] != 0) {
        BreakConcealment();
        return kActionDone;
    }
    CGameArea* pArea = GetArea();
    const int32_t nEnemy = pArea != nullptr ? pArea->GetNearestObject(GetId(), GetAIType().MakeEnemySpecifier(),
                                                                      int32_t(GetDefaultVisualRange()),
                                                                      GetTerrainTable(), true, CanSeeConcealed(), 0, 0)
                                            : -1;
    const int32_t nSkill = (int32_t(stats.m_stealth) + int32_t(stats.m_hideInShadows)) / 2;
    const int32_t nThreshold = (100 - int32_t(GetLightLevel())) * nSkill / 100;
    if (nRoll > nThreshold || (nEnemy != -1 && (GetKitRaw() & thievery::kKitMask) != thievery::kKitShadowed)) {
        BreakConcealment();
        return kActionDone;
    }
    SetModalState(kModalHiding, true);
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        pGame->GetButtonArray().SetSelectedButton(thievery::kStealthButton);
    if (m_bHidden == 0)
        PlaySoundAtPosition(thievery::Named("ACT_07"));
    FeedBack(thievery::kFeedbackStealthDone, 0, 0, 0, uint32_t(-1), 0, CString());
    if (CGameEffect* pEffect = MakeOwnEffect(*this, thievery::kOpcodeInvisible, CGameEffect::kTimingEndTime,
                                             WorldTime() + thievery::kHiddenTicks, 1, 0))
        PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
    m_nStealthMark = 0;
    m_bHidden = 1;
    return kActionDone;
}

// ---- Traps

int16_t CGameSprite::RemoveTrap(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionDone;
    const uint8_t nType = pTarget->GetObjectType();
    if (nType != kTypeDoor && nType != kTypeContainer && nType != kTypeTrigger)
        return kActionDone;
    PostMessage(new CMessageRequestScriptPass(1, GetId(), pTarget->GetId()));

    int16_t nResult = kActionDone;
    if (nType == kTypeTrigger) {
        auto& region = static_cast<CGameTrigger&>(*pTarget);
        const int32_t nSize = GetAnimation().GetPersonalSpace();
        const int32_t nGrow = nSize > thievery::kLargeSize ? thievery::kRegionMargin + 2 * nSize - 16
                                                           : int32_t(GetPersonalSpace()) + thievery::kRegionMargin;
        CRect reach = region.m_rBounds;
        reach.InflateRect(nGrow, nGrow);
        if (!reach.PtInRect(GetPosition()))
            nResult = MoveToPoint(region.GetPosition());
        else
            FreePath();
    } else {
        nResult = ApproachLockOrTrap(pTarget->GetPosition(), thievery::kTrapReach2);
    }
    if (nResult != kActionDone)
        return nResult;
    if (GetPath() != nullptr)
        PostMessage(new CMessageClearPath(GetId(), GetId()));

    const int32_t nRoll = RollThiefSkill(GetActiveStats().m_traps);
    uint16_t nDifficulty = 0;
    bool bTrapped = false, bRearms = false;
    switch (nType) {
    case kTypeDoor: {
        const auto& door = static_cast<const CGameDoor&>(*pTarget);
        bTrapped = door.GetTrapped() != 0;
        nDifficulty = door.m_nTrapRemovalDifficulty;
        bRearms = (door.GetStoredFlags() & thievery::kDoorRearms) != 0;
        break;
    }
    case kTypeContainer: {
        const auto& container = static_cast<const CGameContainer&>(*pTarget);
        bTrapped = container.GetTrapped() != 0;
        nDifficulty = container.m_nTrapRemovalDifficulty;
        bRearms = (container.GetStoredFlags() & thievery::kContainerRearms) != 0;
        break;
    }
    default: {
        const auto& region = static_cast<const CGameTrigger&>(*pTarget);
        bTrapped = region.IsTrapActive();
        nDifficulty = region.m_nTrapRemovalDifficulty;
        // A region's trap is never taken by springing it.
        bRearms = true;
        break;
    }
    }
    if (!bTrapped)
        return kActionDone;

    bool bDisarm = false;
    if (int32_t(nDifficulty) < nRoll && nDifficulty != thievery::kNever) {
        PostTriggerTo(*pTarget, thievery::kTriggerTrapRemoved);
        bDisarm = true;
        FeedBack(thievery::kFeedbackTrapRemoved, 0, 0, 0, uint32_t(-1), 0, CString());
        GiveThiefExperience(1);
    } else {
        if (uint32_t(int32_t(nDifficulty) - nRoll) > thievery::kSpringMargin) {
            PostTriggerTo(*pTarget,
                          nType == kTypeTrigger ? thievery::kTriggerRegionSprung : thievery::kTriggerTrapSprung);
            bDisarm = !bRearms;
        }
        PostTriggerTo(*pTarget, thievery::kTriggerRemovalFailed);
        FeedBack(thievery::kFeedbackRemovalFailed, 0, 0, 0, uint32_t(-1), 0, CString());
    }
    if (!bDisarm)
        return kActionDone;

    // The trap is gone here; every machine hears the new state.
    const bool bRemoved = int32_t(nDifficulty) < nRoll && nDifficulty != thievery::kNever;
    switch (nType) {
    case kTypeDoor: {
        auto& door = static_cast<CGameDoor&>(*pTarget);
        door.SetTrapped(0);
        if (bRemoved)
            door.SetHighlightTime(0);
        PostMessage(new CMessageSetDoorState(door, GetId(), door.GetId()));
        break;
    }
    case kTypeContainer: {
        auto& container = static_cast<CGameContainer&>(*pTarget);
        container.SetTrapped(0);
        if (bRemoved) {
            container.SetTrapDetected(0);
            container.SetHighlightTime(0);
        }
        PostMessage(new CMessageSetContainerState(container.GetStoredFlags(), container.GetTrapped(),
                                                  container.GetTrapDetected(), GetId(), container.GetId()));
        break;
    }
    default: {
        auto& region = static_cast<CGameTrigger&>(*pTarget);
        region.SetTrapped(0);
        if (bRemoved)
            region.SetHighlightTime(0);
        PostMessage(new CMessageSetTriggerState(region.GetStoredFlags(), region.GetTrapped(),
                                                region.GetTrapDetected(), GetId(), region.GetId()));
        break;
    }
    }
    return kActionDone;
}

// ---- Locks

int16_t CGameSprite::PickLock(CGameObject* pTarget)
{
    if (pTarget == nullptr || (pTarget->GetObjectType() != kTypeDoor && pTarget->GetObjectType() != kTypeContainer))
        return kActionFailed;
    const bool bDoor = pTarget->GetObjectType() == kTypeDoor;
    PostMessage(new CMessageRequestScriptPass(1, GetId(), pTarget->GetId()));
    const CPoint goal = thievery::LockPoint(*pTarget, GetPosition());
    if (thievery::CellDistance2(GetPosition(), goal) > thievery::kPickReach2) {
        const int16_t nWalk = ApproachLockOrTrap(goal, thievery::kPickReach2);
        if (nWalk != kActionDone)
            return nWalk;
        // The walk gave up short of the lock.
        if (thievery::CellDistance2(GetPosition(), goal) > thievery::kPickReach2)
            return kActionFailed;
    }
    thievery::ComeOutOfHiding(*this);

    const int32_t nRoll = RollThiefSkill(GetActiveStats().m_lockPicking);
    uint32_t dwFlags = 0, dwLocked = 0;
    uint16_t nDifficulty = 0;
    uint32_t nUnpickable = 0;
    if (bDoor) {
        const auto& door = static_cast<const CGameDoor&>(*pTarget);
        dwFlags = door.GetStoredFlags(), dwLocked = thievery::kDoorLocked;
        nDifficulty = door.m_nLockDifficulty, nUnpickable = door.m_nLockedText;
    } else {
        const auto& container = static_cast<const CGameContainer&>(*pTarget);
        dwFlags = container.GetStoredFlags(), dwLocked = thievery::kContainerLocked;
        nDifficulty = container.m_nLockDifficulty, nUnpickable = container.m_nLockedText;
    }
    if ((dwFlags & dwLocked) == 0)
        return kActionDone;
    if (int32_t(nDifficulty) < nRoll && nDifficulty != thievery::kNever) {
        PostTriggerTo(*pTarget, thievery::kTriggerLockOpened);
        PostMessage(new CMessageSetObjectFlags(dwFlags & ~dwLocked, GetId(), pTarget->GetId()));
        FeedBack(thievery::kFeedbackLockPicked, 0, 0, 0, uint32_t(-1), 0, CString());
        PlaySoundAtPosition(thievery::Named("AMB_D21D"));
        GiveThiefExperience(0);
        return kActionDone;
    }
    PostTriggerTo(*pTarget, thievery::kTriggerLockResisted);
    if (nDifficulty == thievery::kNever)
        FeedBack(thievery::kFeedbackUnpickable, 0, 0, 0, nUnpickable, 0, CString());
    else
        FeedBack(thievery::kFeedbackPickFailed, 0, 0, 0, uint32_t(-1), 0, CString());
    PlaySoundAtPosition(thievery::Named("AMB_D21"));
    return kActionDone;
}

int16_t CGameSprite::ForceLock(CGameObject* pTarget)
{
    if (pTarget == nullptr || (pTarget->GetObjectType() != kTypeDoor && pTarget->GetObjectType() != kTypeContainer))
        return kActionFailed;
    const CPoint goal = thievery::LockPoint(*pTarget, GetPosition());
    PostMessage(new CMessageRequestScriptPass(1, GetId(), pTarget->GetId()));
    const int16_t nWalk = ApproachLockOrTrap(goal, thievery::kForceReach2);
    if (nWalk != kActionDone)
        return nWalk;
    const CDerivedStats& stats = GetActiveStats();
    thievery::ComeOutOfHiding(*this);

    const int32_t nChance = ReadRuleCell("STRMOD", 2, stats.m_STR) + ReadRuleCell("STRMODEX", 2, stats.m_STRExtra) +
                            RandomInRange(thievery::kLuckCap, int32_t(stats.m_luck));
    if (pTarget->GetObjectType() == kTypeDoor) {
        auto& door = static_cast<CGameDoor&>(*pTarget);
        if ((door.GetStoredFlags() & thievery::kDoorLocked) == 0) {
            FeedBack(thievery::kFeedbackDoorForced, 0, 0, 0, uint32_t(-1), 0, CString());
            return kActionDone;
        }
        if (!(int32_t(door.m_nLockDifficulty) < nChance && door.m_nLockDifficulty != thievery::kNever)) {
            FeedBack(thievery::kFeedbackDoorHeld, 0, 0, 0, uint32_t(-1), 0, CString());
            return kActionDone;
        }
        PostTriggerTo(door, thievery::kTriggerLockOpened);
        FeedBack(thievery::kFeedbackDoorForced, 0, 0, 0, uint32_t(-1), 0, CString());
        // A door run here swings open at once, before the new flags are
        // taken from it: flags sent without the open bit would close it
        // again when their message runs.
        const bool bOpenHere = !door.IsOpen() && door.IsLocallyControlled();
        if (bOpenHere)
            door.SetOpenState(GetAIType(), false);
        const uint32_t dwForced = (door.GetStoredFlags() & ~thievery::kDoorLocked) | thievery::kDoorForced;
        PostMessage(new CMessageSetObjectFlags(dwForced, GetId(), door.GetId()));
        if (!door.IsOpen() && !bOpenHere)
            PostMessage(new CMessageSetDoorOpen(1, GetId(), door.GetId()));
        return kActionDone;
    }
    auto& container = static_cast<CGameContainer&>(*pTarget);
    if ((container.GetStoredFlags() & thievery::kContainerLocked) == 0) {
        FeedBack(thievery::kFeedbackContainerForced, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionDone;
    }
    if (int32_t(container.m_nLockDifficulty) < nChance && container.m_nLockDifficulty != thievery::kNever) {
        FeedBack(thievery::kFeedbackContainerForced, 0, 0, 0, uint32_t(-1), 0, CString());
        PostTriggerTo(container, thievery::kTriggerLockOpened);
        PostMessage(new CMessageSetObjectFlags(container.GetStoredFlags() & ~thievery::kContainerLocked, GetId(),
                                               container.GetId()));
        return kActionDone;
    }
    PostTriggerTo(container, thievery::kTriggerLockResisted);
    FeedBack(thievery::kFeedbackContainerHeld, 0, 0, 0, uint32_t(-1), 0, CString());
    return kActionDone;
}
