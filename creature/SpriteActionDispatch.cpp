// The creature's action dispatcher: one step of the current action with its
// timers and the sleep filter, the table of the ids the creature carries out
// itself, installing a new current action and clearing them all.
#include <array>
#include <initializer_list>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "projectile/ProjectileArea.h"
#include "screens/world/ScreenWorld.h"

namespace {

// The shared empty record's address, taken once: every install tests it,
// and asking for the record each time costs a call and a guard.
const CScriptAction* const s_pSharedEmptyAction = &CScriptAction::EmptyAction();

constexpr int16_t kActionNext = 178;
constexpr int16_t kActionAttack = 3;
constexpr int16_t kActionMoveToArea = 110;
constexpr int16_t kActionSelectWeapon = 92;
constexpr uint32_t kStateAsleep = 0x1;
constexpr uint32_t kStateSlowed = 0x8000;
constexpr int32_t kCastingTimerRelease = 100;
// The timer is kept as a 16-bit count: a timer held past its release rests
// at the top instead of wrapping negative, where no cast could start again.
constexpr int32_t kCastingTimerTop = 32767;
constexpr int32_t kAttackRoundSteps = 100;
constexpr int32_t kIdleStepsBeforeAnimation = 60;
// Group orders set the countdown to 15 x 5; two steps into it a newly
// installed action flashes the marker.
constexpr int32_t kOrderFlashCountdown = 15 * 5 - 2;
constexpr uint8_t kMarkerFlash = 15;
constexpr uint8_t kListKindTwo = 2;

using packet_access::SessionOpen;

bool HasEnded(int16_t nResult)
{
    return nResult == CGameAIObject::kActionDone || nResult == CGameAIObject::kActionFailed ||
           nResult == CGameAIObject::kActionEnded;
}

bool IsAnyOf(int32_t n, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        if (v == n)
            return true;
    return false;
}

// Walking, waiting and turning leave the modal state as it is.
bool KeepsModalState(int16_t nId) { return IsAnyOf(nId, {0, 23, 22, 84, 18, 83, 99, 89, 90, 215, 63, 93}); }

// Actions the other players are told about, so that their save checks and
// screens know what the creature is busy with.
bool IsAnnouncedAction(int16_t nId) { return IsAnyOf(nId, {108, 176, 8, 137, 198, 179, 266, 267, 293, 294, 28, 334}); }

uint32_t FrameCounter() { return g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() : 0; }

}  // namespace

// ---- One step

void CGameSprite::StepCurrentAction(bool bIdle)
{
    const uint32_t nState = GetActiveStats().m_generalState;
    const int32_t nId = GetId();

    if (m_nCastingTimer > -1) {
        // A slowed creature counts every second frame, picked by its id.
        const bool bHalfSpeed = (nState & kStateSlowed) != 0 && m_nCastingTimer != 0;
        if ((!bHalfSpeed || (FrameCounter() & 1) == (uint32_t(nId) & 1)) && m_nCastingTimer < kCastingTimerTop)
            m_nCastingTimer++;
        if (m_nCastingTimer >= kCastingTimerRelease && m_bCastingTimerKept == 0)
            m_nCastingTimer = -1;
    }
    if (m_nAttackRoundStep > -2 && ++m_nAttackRoundStep >= kAttackRoundSteps)
        m_nAttackRoundStep = -2;

    const int16_t nCurrent = GetCurrentAction().GetActionId();
    if ((nState & (kStateDead | kStateAsleep)) != 0) {
        CVisGame* pGame = Game();
        const bool bAllowed = pGame != nullptr && pGame->GetRules().IsSleepAction(nCurrent) &&
                              !(nCurrent == kActionMoveToArea && SessionOpen());
        if (!bAllowed) {
            // Kept, not run: the action loop sees an action that goes on.
            m_nLastActionResult = kActionRunning;
            return;
        }
    }

    for (CObjectSpecifier* p : {&m_typeAI, &m_typeAIBase, &m_typeAIOriginal})
        p->SetInstance(nId);

    if (nCurrent != 0 && IsControllable(0))
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->RestartBoredTimer(0);

    const int16_t nResult = ExecuteAction();
    m_nLastActionResult = nResult;
    const int16_t nRan = GetCurrentAction().GetActionId();
    if (nRan != kActionAttack)
        m_nLastActionId = nRan;

    if (HasEnded(nResult)) {
        SetNextActionCurrent();
        if (GetCurrentAction().GetActionId() == 0)
            ResetResponseIds();
    } else if (GetInterrupt() && nResult == kActionInterruptible &&
               ((m_baseStats.m_flags & kFlagNoInterrupt) == 0 || GetInterruptionLock())) {
        if (m_pPath != nullptr)
            PostMessage(new CMessageClearPath(nId, nId));
        SetTicksInAction(uint16_t(GetTicksInAction() + 1));
        SetNextActionCurrent();
        SetInterrupt(false);
    } else {
        SetTicksInAction(uint16_t(GetTicksInAction() + 1));
    }

    if (bIdle)
        StepIdleAnimation();
    m_bCastDisrupted = 0;
}

// An idle creature ends its empty action on every step: building and
// destroying a copy of the empty action each time would cost more than the
// rest of the idle step's action work.
void CGameSprite::SetNextActionCurrent()
{
    if (IsQueueEmpty()) {
        SetCurrentAction(CScriptAction::EmptyAction());
        return;
    }
    CScriptAction next;
    SetCurrentAction(GetNextAction(next));
}

// A creature that has stood on the empty action for a while takes a
// resting pose: ready while its area's battle song plays, else the pause,
// and the walk while it still has a path.
void CGameSprite::StepIdleAnimation()
{
    if (m_bSequenceLocked != 0 || m_nIdleSteps <= kIdleStepsBeforeAnimation)
        return;
    const int16_t nSeq = m_nCurrentSequence;
    if (IsAnyOf(nSeq, {kSeqPause, kSeqDead, kSeqDie, kSeqDamage, kSeqAwake, kSeqSleep}))
        return;
    const bool bStill = m_pPath == nullptr && GetListType() != kListKindTwo;
    int16_t nNew = -1;
    if (bStill && nSeq != kSeqReady && GetArea() != nullptr && GetArea()->GetSongTimer() > 0)
        nNew = kSeqReady;
    else if (bStill && nSeq != kSeqPause)
        nNew = kSeqPause;
    else if (nSeq != kSeqWalk)
        nNew = kSeqWalk;
    if (nNew != -1)
        PostMessage(new CMessageSetSequence(uint8_t(nNew), GetId(), GetId()));
}

// ---- The dispatcher

int16_t CGameSprite::ExecuteAction()
{
    SetExecuting(true);
    if (GetCurrentAction().GetActionId() == kActionNext) {
        // Never a step of its own: the next queued action runs now.
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    int16_t nResult = kActionDone;
    const CActionRow* pRow = GetActionRow(GetCurrentAction().GetActionId());
    if (pRow == nullptr) {
        nResult = CGameAIObject::ExecuteAction();
    } else {
        CGameObject* pTarget = nullptr;
        switch (pRow->m_nTarget) {
        case kActionTargetCreature:
            pTarget = GetTargetObjectOfType(kTypeSprite);
            break;
        case kActionTargetObject:
            pTarget = GetTargetObjectOfType(kTypeAIObject);
            break;
        case kActionTargetMarked:
            pTarget = GetActionTarget();
            break;
        default:
            break;
        }
        if (pRow->m_bNeedsCreature != 0 && pTarget == nullptr)
            nResult = kActionFailed;
        else
            nResult = pRow->m_pfnRun(*this, pTarget);
    }
    SetActionResult(nResult);
    SetExecuting(false);
    return nResult;
}

const CGameSprite::CActionRow* CGameSprite::GetActionRow(int16_t nId)
{
    static const CActionRow* s_pRows = BuildActionRows();
    if (nId < 0 || nId >= kOwnActionIds || s_pRows[nId].m_pfnRun == nullptr)
        return nullptr;
    return &s_pRows[nId];
}

// ---- Installing and clearing

void CGameSprite::SetCurrentAction(const CScriptAction& action)
{
    const int16_t nOld = GetCurrentAction().GetActionId();
    const int16_t nNew = action.GetActionId();
    const int32_t nId = GetId();
    CVisGame* pGame = Game();

    if (GetActionResult() != kActionDone)
        OnActionDone(GetCurrentAction());
    SetActionResult(kActionDone);

    if (nNew != 0) {
        CScreenWorld* pWorld = WorldScreen();
        if (pWorld != nullptr && pWorld->GetModalPanelId() == CScreenWorld::kContainerPanelId && pGame != nullptr &&
            pGame->GetOpenContainerUser() == nId)
            pWorld->CloseContainerPanel();
    } else {
        ResetResponseIds();
    }

    // What belongs to one action starts afresh.
    m_ptWalkGoal = CPoint(-1, -1);
    m_bWaitingForAreaTransition = 0;
    m_bActionEngaged = 0;
    m_nFollowSteps = 0;
    m_nAttackCounter = 0;
    SetTicksInAction(0);
    m_bCastingTimerOwned = 0;
    SetInterrupt(false);
    m_bAttackDue = 0;
    m_bSwinging = 0;
    m_bOffHandAttack = 0;
    m_nDialogRequestState = 0;
    m_nMoveCounter = 0;
    m_bCastingTimerKept = 0;
    m_nApproachSteps = 0;
    m_nNoAreaCount = 0;
    m_bCastingStarted = 0;

    if (!KeepsModalState(nNew) && m_nModalState != 0)
        SetModalState(0, true);
    if (nOld != 0 || nNew != 0)
        SetMoveDestination(action, GetQueueLength() > 0 ? 0 : -1);
    if (nNew != kActionSelectWeapon) {
        m_nActionWeaponSlot = m_equipment.m_selectedWeapon;
        m_nActionWeaponAbility = uint8_t(m_equipment.m_selectedWeaponAbility);
    }
    // An idle creature installs the shared empty action again on every
    // step, over the same record: its copy (five strings, three specifiers)
    // would change nothing. Other actions rarely match the current one, so
    // only that one is compared first.
    if (&action != s_pSharedEmptyAction || !GetCurrentAction().IsSameRecord(action))
        GetCurrentAction() = action;
    ClearFeedbackThrottles();

    // Every machine learns the new action by message; the same id is not
    // told twice.
    if (m_nAnnouncedAction != nNew) {
        if (IsAnnouncedAction(nNew))
            PostMessage(new CMessageAnnounceAction(uint16_t(nNew), nId, nId));
        else if (m_nAnnouncedAction != 0)
            PostMessage(new CMessageAnnounceAction(0, nId, nId));
    }

    if (m_idMarkedTarget != -1) {
        if (m_bSelected != 0 && IsControllable(0)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(m_idMarkedTarget, pObject) == 0 && pObject != nullptr &&
                pObject->GetObjectType() == kTypeSprite)
                static_cast<CGameSprite*>(pObject)->m_marker.SetPlain(1);
        }
        m_idMarkedTarget = -1;
    }

    m_pCastSpell.reset();
    m_pUseItem = nullptr;

    if (nNew != 0) {
        m_pCastProjectile.reset();
        m_bFollowPlanned = 0;
        if (pGame == nullptr || !pGame->GetRules().IsNoDecodeAction(nNew))
            GetCurrentAction().DecodeObjects(this);
        m_nFollowSteps = int16_t(RandomInRange(8, -int32_t(GetActiveStats().m_luck)));
        m_nIdleSteps = 0;
        const int16_t nSeq = m_nCurrentSequence;
        const bool bKeepPause = IsAnyOf(nNew, {63, 160, 181, 146}) && nSeq == kSeqPause;
        if (!bKeepPause && !IsAnyOf(nSeq, {kSeqReady, kSeqDead, kSeqDie, kSeqWalk, kSeqAwake, kSeqSleep, kSeqCast}))
            SetSequence(kSeqReady);
    }

    if (m_nOrderCountdown > kOrderFlashCountdown)
        m_marker.m_nFlash1 = kMarkerFlash;
}

void CGameSprite::ClearAllActions(uint32_t nToPause)
{
    CGameAIObject::ClearAllActions(1);
    if (nToPause == 0)
        return;
    if (!IsAnyOf(m_nCurrentSequence, {kSeqPause, kSeqDead, kSeqDie, kSeqSleep, kSeqAwake}) &&
        GetListType() != kListKindTwo)
        PostMessage(new CMessageSetSequence(uint8_t(kSeqPause), GetId(), GetId()));
}

void CGameSprite::CCastSpellDeleter::operator()(CSpellLink* p) const { delete p; }

void CGameSprite::CCastProjectileDeleter::operator()(CProjectile* p) const { delete p; }

// ---- The table

namespace {

using CRunFn = int16_t (*)(CGameSprite&, CGameObject*);

}  // namespace

const CGameSprite::CActionRow* CGameSprite::BuildActionRows()
{
    static std::array<CActionRow, kOwnActionIds> s_rows{};
    const auto row = [](std::initializer_list<int> ids, const char* pszBody, uint8_t nTarget, CRunFn pfnRun,
                        uint8_t bNeedsCreature = 0) {
        for (int nId : ids)
            s_rows[size_t(nId)] = CActionRow{pszBody, nTarget, bNeedsCreature, pfnRun};
    };
    constexpr uint8_t kNone = kActionTargetNone, kCreature = kActionTargetCreature, kObject = kActionTargetObject,
                      kMarked = kActionTargetMarked;
    using S = CGameSprite;
    using O = CGameObject;

    // Written in: nothing to do, or nothing that ends.
    row({0}, "IdleStepAction", kNone, +[](S& s, O*) { return s.IdleStepAction(); });
    row({1, 36, 127, 221, 222}, "NothingToDo", kNone, +[](S&, O*) { return kActionDone; });
    row({5}, "NeverEnding", kCreature, +[](S&, O*) { return kActionRunning; });
    row({6, 12}, "NeverEnding", kNone, +[](S&, O*) { return kActionRunning; });
    // Written in: the creature's own flags and values.
    row({86}, "NoInterruptAction", kNone, +[](S& s, O*) { return s.NoInterruptAction(); });
    row({324}, "SetFlag8000", kNone, +[](S& s, O*) {
        s.m_baseStats.m_flags |= 0x8000;
        return kActionDone;
    });
    row({182}, "PauseScriptsAction", kNone, +[](S& s, O*) { return s.PauseScriptsAction(); });
    row({179}, "StandStillAction", kNone, +[](S& s, O*) { return s.StandStillAction(); });
    row({166}, "TimesTalkedToAction", kNone, +[](S& s, O*) { return s.TimesTalkedToAction(); });
    row({288}, "SetNamesAction", kNone, +[](S& s, O*) { return s.SetNamesAction(); });
    row({260}, "TakeGoldAction", kNone, +[](S& s, O*) { return s.TakeGoldAction(); });
    row({345}, "SetSequenceAction", kNone, +[](S& s, O*) { return s.SetSequenceAction(); });
    row({135}, "FollowInViewAction", kNone, +[](S& s, O*) { return s.FollowInViewAction(); });
    row({357}, "WorldMapNameAction", kNone, +[](S& s, O*) { return s.WorldMapNameAction(); });
    row({69}, "DebugKeyAction", kNone, +[](S& s, O*) { return s.DebugKeyAction(); });
    row({152}, "SetSpecifierAction", kNone, +[](S& s, O*) { return s.SetSpecifierAction(); });
    row({175}, "PartyDialogAction", kNone, +[](S& s, O*) { return s.PartyDialogAction(); });
    row({102, 103, 104}, "MoraleEffectAction", kCreature, +[](S& s, O* t) { return s.MoraleEffectAction(t); });
    row({146}, "AnimationChangeAction", kNone, +[](S& s, O*) { return s.AnimationChangeAction(); });
    row({322}, "ExpireTargetEffectsAction", kCreature,
        +[](S& s, O* t) { return s.ExpireTargetEffectsAction(t); });
    row({223, 280}, "DestroyInventoryAction", kNone, +[](S& s, O*) { return s.DestroyInventoryAction(); });
    row({274, 289}, "SetKitAction", kNone, +[](S& s, O*) { return s.SetKitAction(); });
    row({281, 282}, "SetClassFlagAction", kNone, +[](S& s, O*) { return s.SetClassFlagAction(); });
    row({283, 284}, "ClearClassFlagAction", kNone, +[](S& s, O*) { return s.ClearClassFlagAction(); });
    row({336}, "ApplyReplacement", kNone, +[](S& s, O*) {
        s.ApplyReplacement();
        return kActionDone;
    });
    // Preparations, then the body.
    row({23, 90, 207, 239, 297}, "MoveToPointAction", kNone, +[](S& s, O*) { return s.WalkToPointAction(); });
    row({27}, "GuardPoint", kNone, +[](S& s, O*) { return s.GuardPointAction(); });
    row({38, 339}, "PlayAttackRound", kNone, +[](S& s, O*) { return s.AttackMotionAction(); });
    row({137, 198, 266, 267, 293, 294, 334}, "StartDialogNow", kCreature,
        +[](S& s, O* t) { return s.DialogNowAction(t); });
    row({225}, "MoveToAreaPoint", kNone, +[](S& s, O*) { return s.VisualEffectMoveAction(); });

    // Bodies already built.
    row({47}, "FollowAtOffset", kMarked, +[](S& s, O* t) {
        CGameSprite* pLeader = t != nullptr && t->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(t) : nullptr;
        return s.FollowAtOffset(pLeader);
    });
    row({48}, "JumpToActionPoint", kNone, +[](S& s, O*) { return s.JumpToActionPoint(); });
    row({84, 206}, "FaceDirection", kNone, +[](S& s, O*) { return s.FaceDirection(); });
    row({229}, "FaceObject", kObject, +[](S& s, O* t) { return s.FaceObject(t); });
    row({110}, "LeaveAreaAction", kNone, +[](S& s, O*) { return s.LeaveAreaAction(); });
    row({111}, "RequestClearActions", kNone, +[](S& s, O*) {
        s.RequestClearActions(1);
        return kActionDone;
    });
    row({279}, "AddSpell", kNone, +[](S& s, O*) {
        CResRef spell;
        spell = s.GetCurrentAction().GetString1();
        s.AddSpell(spell, true);
        return kActionDone;
    });
    row({356}, "ReplaceItemAction", kNone, +[](S& s, O*) { return s.ReplaceItemAction(); });
    row({11, 14}, "FinishAtOnce", kMarked, +[](S& s, O* t) { return s.FinishAtOnce(t); });
    row({9}, "DropItemAtPoint", kNone, +[](S& s, O*) { return s.DropItemAtPoint(); });
    row({15}, "GiveItem", kCreature, +[](S& s, O* t) { return s.GiveItem(t); });
    row({107}, "MoveByCellOffset", kNone, +[](S& s, O*) { return s.MoveByCellOffset(); });
    row({112}, "UseContainer", kNone, +[](S& s, O*) { return s.UseContainer(); });
    row({119}, "DropAllItems", kNone, +[](S& s, O*) { return s.DropAllItems(0, 0); });
    row({128}, "RaiseAnimationFlag", kNone, +[](S& s, O*) { return s.RaiseAnimationFlag(); });
    row({129}, "LowerAnimationFlag", kNone, +[](S& s, O*) { return s.LowerAnimationFlag(); });
    row({20}, "FinishAtOnce", kCreature, +[](S& s, O* t) { return s.FinishAtOnce(t); });

    // Equipment, combat and the other bodies of the later work; they fail
    // until they are built.
    row({3, 98, 105}, "AttackTarget", kCreature, +[](S& s, O* t) { return s.AttackTarget(t); });
    row({134}, "AttackReevaluate", kNone, +[](S& s, O*) { return s.AttackReevaluate(); });
    row({22, 180, 208}, "MoveToObject", kObject, +[](S& s, O* t) { return s.MoveToObject(t); });
    row({215}, "FollowInFormation", kCreature, +[](S& s, O* t) { return s.FollowInFormation(t); });
    row({13}, "StartModalState2", kNone, +[](S& s, O*) { return s.StartModalState2(); });
    row({33}, "StartModalState4", kNone, +[](S& s, O*) { return s.StartModalState4(); });
    row({296}, "StartModalState1", kNone, +[](S& s, O*) { return s.StartModalState1(); });
    row({18}, "TryStealth", kNone, +[](S& s, O*) { return s.TryStealth(); });
    row({24}, "HoldStill", kNone, +[](S& s, O*) { return s.HoldStill(); });
    row({25}, "PickPocket", kCreature, +[](S& s, O* t) { return s.PickPocket(t); });
    row({28}, "RemoveTrap", kObject, +[](S& s, O* t) { return s.RemoveTrap(t); });
    row({108, 176, 276}, "LeaveArea", kNone, +[](S& s, O*) { return s.LeaveArea(nullptr); });
    row({277}, "LeaveArea", kObject, +[](S& s, O* t) { return s.LeaveArea(t); });
    row({124}, "BerserkStep", kNone, +[](S& s, O*) { return s.BerserkStep(); });
    row({142}, "UseDoorForSelection", kNone, +[](S& s, O*) { return s.UseDoorForSelection(); });
    row({145}, "PickLock", kObject, +[](S& s, O* t) { return s.PickLock(t); });
    row({147}, "SpendMemorizedSpellAction", kNone, +[](S& s, O*) { return s.SpendMemorizedSpellAction(); });
    row({148}, "ForceLock", kObject, +[](S& s, O* t) { return s.ForceLock(t); });
    row({149}, "EquipBestMeleeWeapon", kNone, +[](S& s, O*) { return s.EquipBestMeleeWeapon(); });
    row({150}, "OpenStoreWith", kCreature, +[](S& s, O* t) { return s.OpenStoreWith(t); });
    row({174}, "EquipRangedWeapon", kNone, +[](S& s, O*) { return s.EquipRangedWeapon(); });
    row({194, 219}, "ReplaceWithCreature", kNone, +[](S& s, O*) { return s.ReplaceWithCreature(); });
    row({224}, "GiveItemsToParty", kNone, +[](S& s, O*) { return s.GiveItemsToParty(); });
    row({257}, "TakeItemFromContainer", kNone, +[](S& s, O*) { return s.TakeItemFromContainer(); });
    row({258}, "SwapSlotWithInventory", kNone, +[](S& s, O*) { return s.SwapSlotWithInventory(); });
    row({270, 285}, "CopyAppearance", kCreature, +[](S& s, O* t) { return s.CopyAppearance(t); });

    // Its talk, party, travel, rest, guard and walking bodies.
    row({8, 265}, "TalkTo", kCreature, +[](S& s, O* t) { return s.TalkTo(t); }, 1);
    row({10}, "BecomeEnemy", kNone, +[](S& s, O*) { return s.BecomeEnemy(); });
    row({17}, "NotifyListeners", kNone, +[](S& s, O*) { return s.NotifyListeners(); });
    row({19}, "JoinParty", kNone, +[](S& s, O*) { return s.JoinParty(); });
    row({21}, "LeaveParty", kNone, +[](S& s, O*) { return s.LeaveParty(); });
    row({29, 184, 354, 355}, "FleeFrom", kObject, +[](S& s, O* t) { return s.FleeFrom(t); });
    row({31, 191}, "CastSpellAtObject", kObject,
        +[](S& s, O* t) { return s.CastSpellAtObject(dynamic_cast<CGameAIObject*>(t)); });
    row({34}, "UseItem", kObject, +[](S& s, O* t) { return s.UseItem(dynamic_cast<CGameAIObject*>(t)); });
    row({39}, "PlayDamageSequence", kNone, +[](S& s, O*) { return s.PlayDamageSequence(); });
    row({40, 290}, "PlayDead", kNone, +[](S& s, O*) { return s.PlayDead(); });
    row({85, 130}, "RandomWalk", kNone, +[](S& s, O*) { return s.RandomWalk(); });
    row({87}, "GuardObject", kObject, +[](S& s, O* t) { return s.GuardObject(dynamic_cast<CGameAIObject*>(t)); });
    row({88}, "LeadFormationMove", kNone, +[](S& s, O*) { return s.LeadFormationMove(); });
    row({89}, "FollowFormationPath", kNone, +[](S& s, O*) { return s.FollowFormationPath(); });
    row({91}, "TravelByWorldMap", kNone, +[](S& s, O*) { return s.TravelByWorldMap(); });
    row({92}, "SelectWeaponAction", kNone, +[](S& s, O*) { return s.SelectWeaponAction(); });
    row({93}, "TravelThroughRegion", kNone, +[](S& s, O*) { return s.TravelThroughRegion(); });
    row({94}, "AttackTargetRepeating", kCreature,
        +[](S& s, O* t) { return s.AttackTargetRepeating(dynamic_cast<CGameSprite*>(t)); });
    row({95, 192}, "CastSpellAtPoint", kNone, +[](S& s, O*) { return s.CastSpellAtPoint(); });
    row({96}, "Rest", kNone, +[](S& s, O*) { return s.Rest(1, 0); });
    row({243}, "Rest", kNone, +[](S& s, O*) { return s.Rest(0, 0); });
    row({97}, "UseItemPoint", kNone, +[](S& s, O*) { return s.UseItemPoint(); });
    row({99}, "WaitForArrival", kNone, +[](S& s, O*) { return s.WaitForArrival(); });
    row({100}, "Wander", kNone, +[](S& s, O*) { return s.Wander(); });
    row({101}, "ArcMove", kNone, +[](S& s, O*) { return s.ArcMove(); });
    row({138}, "SetDialogAction", kNone, +[](S& s, O*) { return s.SetDialogAction(); });
    row({139}, "PlayerTalkTo", kCreature, +[](S& s, O* t) { return s.PlayerTalkTo(t); });
    row({168}, "Interact", kCreature, +[](S& s, O* t) { return s.Interact(t); });
    row({200}, "RandomWalkContinuous", kNone, +[](S& s, O*) { return s.RandomWalkContinuous(); });
    row({242}, "BecomeNeutral", kNone, +[](S& s, O*) { return s.BecomeNeutral(); });
    row({350}, "LeaveAreaToEntry", kNone, +[](S& s, O*) { return s.LeaveAreaToEntry(); });
    return s_rows.data();
}
