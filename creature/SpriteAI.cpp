// The creature's AI step: the party upkeep of every step, the counted
// clock, the paused step, the scripts and their gates, the reactions to
// pending triggers, the destination of walking orders, the action loop and
// the status triggers answered from the creature's own data.
#include <algorithm>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "creature/SpellLink.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "effects/GameEffect.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/VariableTable.h"

namespace {

constexpr uint8_t kEnemyAllyFriendly = 30;
constexpr uint8_t kEnemyAllyKillBand = 15;
constexpr int16_t kActionSessionBound = 110;
constexpr int32_t kModeDialog = 386;
constexpr int32_t kModeRest = 1282;
constexpr int16_t kStatHaltImmune = 197;
constexpr int16_t kStatStopped = 188;
constexpr uint32_t kStateHeldBits = 0x80 | 0x40;
constexpr uint8_t kMoraleMax = 20;
constexpr uint8_t kLookupStale = 2;
constexpr uint32_t kSpellCastsSilenced = 1u << 25;
constexpr int16_t kStatStandLocked = 82;
constexpr int16_t kStatHasteImmune = 198;
constexpr uint16_t kSequenceReady = 7;
constexpr uint16_t kSequenceWalk = 10;
constexpr int32_t kGatheringTicks = 15;
constexpr int32_t kGatheringX = 1300, kGatheringY = 1840;
constexpr uint32_t kScriptSliceMask = 0xF;       // a slice every 16 steps
constexpr int16_t kScriptSliceMaxSkips = 14;     // a busy creature waits no longer
constexpr int16_t kScriptSliceCharmDelay = 4;    // slices a charmed creature waits
constexpr int16_t kScriptSliceSettle = 5;        // thinking goes on while a found queue settles

using packet_access::SessionOpen;

// Instant by the game's table; the area move never is during a session.
bool IsInstantNow(int16_t nId)
{
    // The empty action first: an idle creature asks on every step.
    if (nId == 0)
        return false;
    CVisGame* pGame = Game();
    if (pGame == nullptr || !pGame->GetRules().IsInstantAction(nId))
        return false;
    return !(nId == kActionSessionBound && SessionOpen());
}

uint8_t ClampMorale(int32_t n) { return uint8_t(std::clamp<int32_t>(n, 0, kMoraleMax)); }

// The kill kind by the victim's class byte; -1 for a class with none.
int32_t KillKindOf(uint8_t nClass)
{
    switch (nClass) {
    case 155: return 0;
    case 156: return 3;
    case 211: return 9;
    case 212: return 10;
    case 213: return 11;
    default: return -1;
    }
}

}  // namespace

// ---- The step

void CGameSprite::ProcessAI()
{
    CVisGame* pGame = Game();
    const int32_t nId = GetId();
    const bool bParty = IsInParty(nId);
    const bool bLocal = IsLocallyControlled();

    // A party member's friendly band is always the party's.
    if (bParty)
        for (CObjectSpecifier* p : {&m_typeAI, &m_typeAIBase, &m_typeAIOriginal})
            if (p->GetEnemyAlly() <= kEnemyAllyFriendly)
                p->SetEnemyAlly(kEnemyAllyParty);

    JoinGathering();
    // Several sub-steps below begin with one cheap test of the creature's
    // own fields that fails on almost every step. The test is made here as
    // well, so that the common case costs no call: each body still makes
    // its own test first, and does nothing more when it fails.
    if (m_equipment.m_pPendingInventoryObject != nullptr)
        HandOverInventoryObject();
    if (m_bFirstStepDone == 0 && bLocal) {
        m_bFirstStepDone = 1;
        if (bParty)
            FirstStepSetUp();
    }
    CountDownListTimers();

    bool bEffectsPending = true;
    bool bSliceRan = false;

    // Hit points show over party members only.
    if (bParty)
        ShowHitPointText(0, 75, 75);
    SyncTriggerObjects();
    UpdateProtagonistScript();
    const int32_t nModeNow = CurrentGameMode();
    if (nModeNow == CGameMode::kModeGameOver)
        CheckGameOverRemoval();
    if (packet_access::OpenNetwork() != nullptr)
        UpdateRemoteControl();
    if (int32_t(GetActiveStats().m_stat138) != -1)
        UpdateLinkedCreature();

    // The store and the dialog hand the creature back once left.
    if (bLocal) {
        if (m_bInStore != 0 && (g_pOstrelMesoth == nullptr ||
                                g_pOstrelMesoth->GetActiveEngine() != static_cast<CEngine*>(g_pOstrelMesoth->GetStoreScreen())))
            PostMessage(new CMessageSetStoreMarker(0, nId, nId));
        if (m_bInDialog != 0 && nModeNow != kModeDialog && nModeNow != kModeRest)
            PostMessage(new CMessageSetDialogMode(0, 1, nId, nId));
    }
    if (pGame != nullptr && nId == pGame->GetProtagonistId() && !pGame->IsDuskMeresCampaign() && GetDialog() == "MULTIG")
        SetDialog(CResRef());
    // A sequence takes its states away even from a creature that stands
    // outside the game's time.
    if (m_bActivityFlagC == 0)
        ResetForSequence();

    // The interrupt lock lasts only while the creature has something to
    // do, and never against the player's fresh orders.
    if (m_nOrderCountdown > 0 ||
        (GetCurrentAction().GetActionId() == 0 && IsQueueEmpty()))
        m_baseStats.m_flags &= ~kFlagNoInterrupt;

    if (m_nDamageCryCooldown > 0)
        m_nDamageCryCooldown--;
    if (nModeNow == CGameMode::kModeGameOver || m_bGameOverMoveScale != 0)
        UpdateGameOverMoveScale();
    m_nRandomSeed = int32_t(RandomRange(32767));

    const uint16_t nSequence = m_animation.GetSequence();
    // A living creature without a corpse countdown has nothing to update.
    if ((!IsAlive() || m_nCorpseCountdown != 0) && UpdateDeadState())
        return;
    if (GetPath() == nullptr && nSequence == kSequenceWalk && GetListType() != 2 &&
        int32_t(GetActiveStats().m_stat138) == -1)
        SetSequence(kSequenceReady);
    if (m_bSelected != 0 && pGame != nullptr && !IsControllable(0)) {
        Unselect();
        pGame->UpdateButtonBarForSelection();
    }
    if (!bLocal)
        return;

    // Both only ever end standing still.
    if (m_nStandFacingTime != 0) {
        CheckStandFacing();
        ClearHoldOnQueue();
    }
    TakeNextActionIfIdle();
    // Every period of the state's sending is a multiple of 16 steps.
    if (((m_nAIStepCount ^ uint32_t(nId)) & 0xF) == 0)
        SendPeriodicState();

    // Feedback lines kept while a dialog held the message window.
    if (!m_lstDeferredFeedback.empty())
        ReplayDeferredFeedback();

    const bool bRunning = IsWorldClockRunning();
    if (bRunning) {
        if (m_nAIStepCount % 2051 == uint32_t(nId) % 2051)
            CheckFatigue();
        if (m_nScriptPauseTime > 0)
            m_nScriptPauseTime--;
    }
    CountDownStatList();

    if (bRunning && !(m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0)) {
        if (m_bActivityFlagC == 0) {
            CountAIStep();
            ProcessEffectList();
        } else if (m_bActivityFlagB == 0) {
            CountAIStep();
            ProcessScriptSlice();
            RunInstantActions(true);
        }
        return;
    }
    if (!bRunning) {
        PausedStep();
        return;
    }

    // Only an enemy lately in sight counts toward fast combat.
    if (m_typeAI.GetEnemyAlly() >= 200 && m_nSightedCountdown > 0)
        CountFastCombat();
    CountAIStep();
    // The party holds still while it rests and is free again after.
    if (bParty) {
        if (CurrentGameMode() == kModeRest) {
            if (m_nStandFacingTime < 2)
                PostMessage(new CMessageSetCreatureAIValues(150, uint32_t(-1), nId, nId));
        } else {
            PostMessage(new CMessageSetCreatureAIValues(0, uint32_t(-1), nId, nId));
        }
    }
    // Happiness is a controllable party member's, of the friendly band.
    if (m_typeAI.GetEnemyAlly() <= kEnemyAllyFriendly)
        UpdateHappiness();
    if (m_nAIStepCount % 100 == uint32_t(nId) % 100)
        CheckStat143Effect();
    // Counting down to the next expiry check needs no call.
    if (m_nItemExpiryCountdown > 0)
        m_nItemExpiryCountdown--;
    else
        ExpireItems();
    ResetForSequence();

    const uint32_t nUid = uint32_t(nId);
    const bool bStandStill = m_nStandFacingTime > 0 && m_typeAI.GetEnemyAlly() < 200 &&
                             (GetActiveStats().m_generalState & kStateLying) == 0 && m_bStandStillAllowed != 0 &&
                             GetActiveStats().GetStat(kStatStandLocked) == 0;
    if (IsAlive() && UpdateMorale() == 0) {
        StartMoraleFailure();
    } else if (bStandStill) {
        if (m_bMoraleFailure != 0)
            EndMoraleFailure();
        StandStillStep();
    } else {
        if (m_bMoraleFailure != 0)
            EndMoraleFailure();
        if (m_nAIStepCount % 15 == nUid % 15)
            ExpireTimers(1);
        bSliceRan = true;
        const uint32_t nOverrideStates = GetActiveStats().m_generalState & (0x2 | 0x2000 | 0x100000 | 0x80000000);
        if ((nOverrideStates == 0 && m_bOverridden == 0) || !ApplyStateOverrides()) {
            UpdateEnemyInSight();
            UpdateModalState();
            if (m_nOrderCountdown > 0 || m_nRemoteOrderCountdown > 0)
                ClearTriggers();
            ProcessScriptSlice();
        }
    }
    if (bEffectsPending)
        bEffectsPending = ProcessEffectList() != 0;
    // Only a lying creature, or one still on the back list, changes pose.
    if (bSliceRan &&
        ((GetActiveStats().m_generalState & kStateLying) != 0 || GetListType() == CGameArea::kListBack))
        UpdateSleepState();
    if (!bEffectsPending || GetListPosition() == nullptr || bStandStill)
        return;
    if (!IsAlive()) {
        RunInstantActions(true);
        return;
    }
    const CDerivedStats& stats = GetActiveStats();
    const bool bHalted = pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != nId &&
                         stats.GetStat(kStatHaltImmune) == 0;
    // Read by their fields: by id each statistic is a call and a table read,
    // on every step of every creature.
    if (stats.m_held == 0 && stats.m_stat70 == 0 && (stats.m_generalState & kStateHeldBits) == 0 && !bHalted &&
        stats.m_stat188 == 0) {
        ActionLoop();
        return;
    }
    RunInstantActions(false);
}

// While the protagonist gathers the party in "AR4000" (a session's first
// ticks there), every other party member elsewhere is sent on its way,
// again on every step until the gathering ends or the member arrives.
void CGameSprite::JoinGathering()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr || !pWorld->IsGathering() ||
        pWorld->GetGatheringCount() >= kGatheringTicks)
        return;
    const int32_t nId = GetId();
    const CGameArea* pArea = GetArea();
    if (!IsInParty(nId) || nId == pGame->GetProtagonistId() || pArea == nullptr || pArea->GetResRef() == kGatheringArea)
        return;
    CScriptAction action;
    action.SetActionId(kActionSessionBound);
    action.SetDest(kGatheringX, kGatheringY);
    action.SetInt1(int32_t(RandomRange(16)));
    action.SetString1(kGatheringArea);
    action.SetString2(CString());
    action.SetFlags(action.GetFlags() | 0x1);
    PostMessage(new CMessageInsertAction(action, nId, nId));
}

// In a session the item on the pointer goes to the inventory screen once;
// without that screen it stays where it is.
void CGameSprite::HandOverInventoryObject()
{
    if (m_equipment.m_pPendingInventoryObject == nullptr || !SessionOpen() || !IsLocallyControlled() ||
        m_bInventoryHandOverDone != 0)
        return;
    CScreenInventory* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetInventoryScreen() : nullptr;
    if (pScreen == nullptr)
        return;
    m_bInventoryHandOverDone = 1;
    pScreen->SetHeldObject(m_equipment.m_pPendingInventoryObject);
    m_equipment.m_pPendingInventoryObject = nullptr;
}

void CGameSprite::CountDownListTimers()
{
    if (m_nFrontListTime > 0) {
        m_nFrontListTime--;
        MoveToFrontList();
    }
    if (m_nBackListTime > 0) {
        m_nBackListTime--;
        if (GetListType() == CGameArea::kListBack)
            m_pDerivedStats->m_generalState |= kStateLying;
        MoveToBackList();
    }
    if (m_nFeedbackCooldown1 > 0)
        m_nFeedbackCooldown1--;
    if (m_nFeedbackCooldown2 > 0)
        m_nFeedbackCooldown2--;
}

// The one-time set-up of a party member's first step here: its state goes
// out, and its innate abilities follow the campaign.
void CGameSprite::FirstStepSetUp()
{
    RequestStateSync(1);
    if ((GetKit() & 0x80000000) != 0) {
        AddKnownSpellMage(CResRef() = "SPWI723", 7 - 1);
        AddKnownSpellMage(CResRef() = "SPWI222", 2 - 1);
        AddKnownSpellMage(CResRef() = "SPWI124", 1 - 1);
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    static const char* const kPathAbilities[] = {"SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106"};
    static const char* const kGrownAbilities[] = {"SPIN200", "SPIN201", "SPIN103", "SPIN202", "SPIN203", "SPIN106"};
    auto removeAll = [this]() {
        for (const char* psz : kPathAbilities)
            RemoveSpell(CResRef() = psz);
        RemoveSpell(CResRef() = "SPIN649");
        RemoveSpell(CResRef() = "SPIN822");
    };
    if (pGame->IsExpansionCampaign() == 0) {
        RemoveSpell(CResRef() = "SPIN649");
    } else if (GetId() == pGame->GetProtagonistId()) {
        removeAll();
        AddSpell(CResRef() = "SPIN822", false);
        const CGameArea* pArea = GetArea();
        if (pGame->GetGlobalVariables().Find("GaveHollowReach") != nullptr &&
            !(pArea != nullptr && pArea->GetResRef() == "AR6200"))
            AddSpell(CResRef() = "SPIN649", false);
    } else {
        int counts[6] = {};
        for (const CMemorizedSpellList& level : m_memorizedSpellsInnate)
            for (const CMemorizedSpell& memorized : level) {
                CResRef name;
                name.SetResRef(reinterpret_cast<const uint8_t*>(memorized.m_resRef));
                for (int n = 0; n < 6; n++)
                    if (name == kPathAbilities[n])
                        counts[n]++;
            }
        removeAll();
        for (int n = 0; n < 6; n++)
            for (int k = 0; k < counts[n]; k++)
                AddSpell(CResRef() = kGrownAbilities[n], false);
    }
}

// Enemies in sight of the party take their steps twice as often while the
// battle lasts and the option asks for it.
void CGameSprite::CountFastCombat()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = GetArea();
    // The specifier is read in place: GetAIType answers a copy, name and
    // all, and this runs on every step of every creature.
    const uint8_t nGender = m_typeAI.GetGender();
    const uint32_t nFrame = g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() : 0;
    if (pGame == nullptr || m_typeAI.GetEnemyAlly() < 200 || m_nSightedCountdown <= 0 || nGender == 6 || nGender == 9 ||
        IsInParty(GetId()) || !IsAlive() || (GetUpdateMask() == 0 && (nFrame & 1) != (uint32_t(GetId()) & 1)))
        return;
    const int32_t nLimit = int32_t(pGame->GetOptions().m_bSuperAtomicSpeedFightingAction);
    if (nLimit > 0 && pArea != nullptr &&
        pArea->GetEnemySteps(1) + pArea->GetEnemySteps(2) - pArea->GetAcceleratedSteps() > nLimit &&
        pArea->GetSongTimer() > 0 && GetActiveStats().GetStat(kStatHasteImmune) == 0) {
        pArea->CountAcceleratedStep();
        for (const auto& [nOpcode, nDuration] : {std::pair<uint16_t, uint32_t>{213, 4}, {312, 6}}) {
            CItemEffectRecord record;
            InitItemEffect(record, nOpcode);
            record.m_nDuration = nDuration;
            record.m_nParam2 = 1;
            if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, GetPosition(), GetId(), CPoint(-1, -1), -1))
                AddEffect(pEffect, 1, 1, 1);
        }
    } else if (pArea != nullptr) {
        pArea->CountEnemyStep();
    }
}

// Standing to talk: morale recovers, the creature stays in its ready pose,
// turns to whom it faces and stops walking.
void CGameSprite::StandStillStep()
{
    m_nStandFacingTime--;
    const int32_t nId = GetId();
    const uint16_t nSequence = m_animation.GetSequence();
    if (nSequence != 7 && nSequence != 5 && nSequence != 9 && nSequence != 16 && nSequence != 1 && nSequence != 2)
        PostMessage(new CMessageSetSequence(kSequenceReady, nId, nId));
    CGameObject* pFaced = nullptr;
    if (m_idStandFacingTarget != -1 && CObjectTable::GetObject(m_idStandFacingTarget, pFaced) == 0 && pFaced != nullptr &&
        GetFacing() != GetDirectionTo(pFaced->GetPosition()))
        PostMessage(new CMessageFacePoint(pFaced->GetPosition(), nId, nId));
    if (GetPath() != nullptr)
        PostMessage(new CMessageClearPath(nId, nId));
}

void CGameSprite::CountAIStep()
{
    m_nAIStepCount++;
    const uint32_t nSlot = uint32_t(GetId()) % 100;
    const uint32_t nState = GetActiveStats().m_generalState;
    if ((nState & 0x8000) != 0) {
        // Slowed: every other step, but never resting twice on its own slot.
        if (m_nAIStepCount % 2 == 0 || m_nAIClock % 100 == nSlot)
            m_nAIClock++;
    } else if ((nState & 0x10000) != 0) {
        // Hastened: two at a time, but never jumping over its own slot.
        m_nAIClock += 2;
        if ((m_nAIClock - 1) % 100 == nSlot)
            m_nAIClock--;
    } else {
        m_nAIClock++;
    }
    m_nOrderCountdown--;
    m_nRemoteOrderCountdown--;
    if (m_nPoisonSoundDelay > 0)
        m_nPoisonSoundDelay--;
}

// While the game stands, orders still replace the current action and
// instant actions run, one a step.
void CGameSprite::PausedStep()
{
    const bool bOrders = m_nOrderCountdown > 0 || m_nRemoteOrderCountdown > 0;
    const bool bMayInterrupt = (m_baseStats.m_flags & kFlagNoInterrupt) == 0;
    if (GetInterrupt() && bMayInterrupt && bOrders) {
        if (GetQueueLength() > 0)
            UpdateMoveDestination(GetQueuedAction(0), GetQueueLength() > 1 ? 1 : -1);
        else
            UpdateMoveDestination(GetCurrentAction(), -1);
    }
    CScriptAction next;
    if (GetCurrentAction().GetActionId() == 0 && !IsQueueEmpty()) {
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
    if (GetInterrupt() && bMayInterrupt) {
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
    if (IsInstantNow(GetCurrentAction().GetActionId()))
        StepCurrentAction(false);
}

// Repeats while instant actions end, within the queue's instant limit.
void CGameSprite::ActionLoop()
{
    int nLeft = InstantActionLimit();
    StepCurrentAction(true);
    while (nLeft-- > 0 && IsInstantNow(GetCurrentAction().GetActionId()) &&
           m_nLastActionResult != kActionRunning && m_nLastActionResult != kActionInterruptible)
        StepCurrentAction(true);
}

// The instant actions at the head run one after another while they end,
// never more of them than the queue's instant limit allows. Taking the
// next action waits for an idle creature: a running action is never
// dropped for the queue's head.
void CGameSprite::RunInstantActions(bool bTakeNext)
{
    int nLeft = InstantActionLimit();
    while (nLeft-- > 0 && IsInstantNow(GetCurrentAction().GetActionId())) {
        StepCurrentAction(false);
        if (m_nLastActionResult == kActionRunning || m_nLastActionResult == kActionInterruptible)
            return;
    }
    if (bTakeNext && GetCurrentAction().GetActionId() == 0 && GetQueueLength() > 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
}

// Each creature thinks on every 16th step, staggered by its id. A busy
// creature off screen waits up to 15 slices unless forced or its queue is
// still settling; a charmed one waits 5 more. A dead creature gets one
// evaluation after it died.
void CGameSprite::ProcessScriptSlice()
{
    const bool bQuiet = m_nOrderCountdown < 1 && m_nRemoteOrderCountdown < 1;
    const bool bDead = !IsAlive();
    if (!bDead)
        m_bDeadSliceDone = 0;
    if ((m_nAIStepCount & kScriptSliceMask) == (uint32_t(GetId()) & kScriptSliceMask) &&
        !(bDead && m_bDeadSliceDone != 0))
        RunScriptSlice(bDead, bQuiet);
    if (GetCurrentAction().GetActionId() == 0 && !IsQueueEmpty()) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
}

// The slice itself, one step in sixteen: kept apart, and out of line, so
// that the other fifteen steps stay short.
[[gnu::noinline]] void CGameSprite::RunScriptSlice(bool bDead, bool bQuiet)
{
    CountScriptPass();
    const int16_t nSkipped = GetScriptSkipCounter();
    bool bEvaluate = GetCurrentAction().GetActionId() == 0 || GetForceScriptPass2() != 0 ||
                     nSkipped > kScriptSliceMaxSkips || GetTriggerCooldown() > 0;
    if (!bEvaluate) {
        bEvaluate = IsVisibleOnScreen(false);
        if (!bEvaluate)
            SetScriptSkipCounter(int16_t(nSkipped + 1));
    }
    if (bEvaluate && (GetActiveStats().m_generalState & kStateCharmed) != 0 &&
        GetScriptSkipCounter() <= kScriptSliceCharmDelay) {
        SetScriptSkipCounter(int16_t(GetScriptSkipCounter() + 1));
    } else if (bEvaluate) {
        if (bDead)
            m_bDeadSliceDone = 1;
        if (GetQueueLength() > 0)
            SetTriggerCooldown(kScriptSliceSettle);
        SetForceScriptPass2(0);
        RunScripts(!bQuiet || (m_nQuickButtonWord & 0x7) != 0);
        if (GetTriggerCooldown() > 0)
            SetTriggerCooldown(int16_t(GetTriggerCooldown() - 1));
        SetScriptSkipCounter(0);
    }
    m_nOrderCountdown = 0;
    m_nRemoteOrderCountdown = 0;
}

// ---- Scripts

void CGameSprite::RunScripts(bool bOrderPending)
{
    CVisGame* pGame = Game();
    if (GetScriptsDisabled() || (pGame != nullptr && pGame->GetGameOverState() != 0) || !CanActAlone() ||
        m_bInDialog != 0 || (GetCurrentAction().GetFlags() & 0x1) != 0 ||
        GetActiveStats().GetStat(kStatStopped) != 0 || (m_baseStats.m_flags & kFlagNoInterrupt) != 0)
        return;
    // Paused scripts still run for the one party member who keeps talking.
    if (m_nScriptPauseTime > 0 &&
        !(IsInParty(GetId()) && GetObjectType() == kTypeSprite && m_typeAI.GetName() == "Orlik"))
        return;
    if (GetInterruptionLock())
        return;
    if (GetInterrupt() && (m_baseStats.m_flags & kFlagNoInterrupt) == 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
    RunInstantActions(false);
    RunScriptLevels(bOrderPending);
}

// ---- Pending triggers

void CGameSprite::ProcessPendingTriggers()
{
    CGameAIObject::ProcessPendingTriggers();
    CVisGame* pGame = Game();
    int32_t nKind = -1;
    for (CScriptTrigger& trigger : PendingTriggers()) {
        if ((trigger.GetFlags() & 0x2) != 0)
            continue;
        trigger.SetFlags(trigger.GetFlags() | 0x2);
        int32_t nMorale = m_baseStats.m_morale;
        switch (trigger.GetId()) {
        case 2:
        case 93:
            m_nStandFacingTime = 0;
            m_idStandFacingTarget = -1;
            break;
        case 32: {
            m_nStandFacingTime = 0;
            m_idStandFacingTarget = -1;
            const int32_t nMax = std::max<int32_t>(1, GetActiveStats().GetStat(kStatMaxHitPoints));
            const int32_t pNow = int32_t(m_baseStats.m_hitPoints) * 100 / nMax;
            const int32_t pPrev = int32_t(m_nPrevHitPoints) * 100 / nMax;
            int nDrop = 0;
            if (pNow < 50 && pPrev >= 50)
                nDrop += 2;
            if (pNow < 25 && pPrev >= 25)
                nDrop += 2;
            if (nDrop != 0) {
                nMorale -= nDrop;
                m_nPrevHitPoints = m_baseStats.m_hitPoints;
            }
            break;
        }
        case 74: {
            CObjectSpecifier other = trigger.GetObject();
            other.SetInstance(-1);
            other.SetName(CString());
            if (m_typeAI.Matches(other, false, false, false))
                nMorale -= 1;
            else if (m_typeAI.GetEnemyAlly() == kEnemyAllyParty && trigger.GetObject().GetEnemyAlly() == kEnemyAllyParty)
                nMorale -= 1;
            else if (m_typeAI.IsEnemyOf(trigger.GetObject()))
                nMorale += 2;
            break;
        }
        case 75: {
            nMorale += 3;
            m_baseStats.m_morale = ClampMorale(nMorale);
            if (m_typeAI.GetEnemyAlly() > kEnemyAllyKillBand || pGame == nullptr)
                continue;
            const int32_t nClassKind = KillKindOf(trigger.GetObject().GetClass());
            if (nClassKind != -1)
                nKind = nClassKind;
            const int32_t idVictim = trigger.GetObject().GetInstance();
            CGameObject* pVictim = nullptr;
            const int nLookup = CObjectTable::GetObject(idVictim, pVictim);
            const bool bVictimParty = IsInParty(idVictim);
            if (nLookup == kLookupStale && !bVictimParty)
                pGame->AddExperienceToParty(trigger.GetInt1());
            if (nLookup != 0 || pVictim == nullptr || pVictim->GetObjectType() != kTypeSprite) {
                pGame->ApplyKillReputation(nKind);
                continue;
            }
            CGameSprite& victim = *static_cast<CGameSprite*>(pVictim);
            if (victim.m_baseStats.m_reputationOnDeath == 0)
                pGame->ApplyKillReputation(nKind);
            else
                pGame->ChangeReputation(int16_t(int8_t(victim.m_baseStats.m_reputationOnDeath)), 0);
            RecordKill(victim);
            if (!bVictimParty)
                pGame->AddExperienceToParty(victim.m_baseStats.m_xpValue);
            continue;
        }
        case 204:
            m_nTrigger204Value = trigger.GetInt1();
            break;
        default:
            continue;
        }
        m_baseStats.m_morale = ClampMorale(nMorale);
    }
    m_nLastKillKind = nKind;
}

// ---- Destination of walking orders

void CGameSprite::SetMoveDestination(const CScriptAction& action, int nNext)
{
    const CScriptAction* pAction = &action;
    for (;;) {
        switch (pAction->GetActionId()) {
        case 23:
        case 88:
            if (nNext < 0 || nNext >= GetQueueLength()) {
                m_ptMoveDestination = pAction->GetDest();
                return;
            } else {
                const CScriptAction& next = GetQueuedAction(nNext);
                nNext = nNext + 1 < GetQueueLength() ? nNext + 1 : -1;
                if (next.GetActionId() == 23 || next.GetActionId() == 88) {
                    pAction = &next;
                    continue;
                }
                if (m_bMarkerFrozen == 0)
                    m_ptMoveDestination = pAction->GetDest();
                return;
            }
        case 27:
            m_ptMoveDestination = pAction->GetDest();
            return;
        case 83:
        case 84:
            if (nNext < 0 || nNext >= GetQueueLength()) {
                m_ptMoveDestination = CPoint(-1, -1);
                return;
            }
            pAction = &GetQueuedAction(nNext);
            nNext = nNext + 1 < GetQueueLength() ? nNext + 1 : -1;
            continue;
        default:
            m_ptMoveDestination = CPoint(-1, -1);
            return;
        }
    }
}

void CGameSprite::UpdateMoveDestination(const CScriptAction& action, int nNext)
{
    if (m_bMarkerFrozen != 0)
        return;
    SetMoveDestination(action, nNext);
    const int16_t nId = action.GetActionId();
    if ((nId != 23 && nId != 27) || m_idMarkedTarget == -1)
        return;
    if (m_bSelected != 0 && IsControllable(0)) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(m_idMarkedTarget, pObject) != 0 || pObject == nullptr)
            return;
        if (pObject->GetObjectType() == kTypeSprite)
            static_cast<CGameSprite*>(pObject)->m_marker.SetPlain(1);
    }
    m_idMarkedTarget = -1;
}

// ---- Status triggers

namespace {

int32_t Compare3(uint16_t nBase, uint16_t nId, int64_t nMine, int64_t nTheirs)
{
    switch (nId - nBase) {
    case 0: return nMine == nTheirs;
    case 1: return nMine > nTheirs;
    default: return nMine < nTheirs;
    }
}

}  // namespace

int32_t CGameSprite::EvaluateStatusTrigger(const CScriptTrigger& trigger)
{
    const CScriptTrigger copy = trigger;
    const uint16_t nId = copy.GetId();
    switch (nId) {
    case 0x4031: {
        CString strName = copy.GetString1();
        if (strName.IsEmpty())
            GetSpellResRef(copy.GetInt1(), strName);
        return int32_t(HasMemorizedSpell(strName));
    }
    case 0x4032:
        return int32_t(HasReadySpell());
    case 0x4058:
        return int32_t(HasUsableWeapon());
    case 0x4062: {
        CObjectSpecifier marked = m_markedObject;
        marked.Decode(this);
        return int32_t(marked.Matches(copy.GetObject(), false, false, false));
    }
    case 0x4063:
        return int32_t(IsTargetInWeaponRange(copy));
    case 0x4039:
    case 0x403A:
    case 0x403B:
        return Compare3(0x4039, nId, int32_t(m_nTimesTalkedTo), copy.GetInt1());
    case 0x4059:
    case 0x405A:
    case 0x405B:
        if (copy.GetInt1() < 0 || copy.GetInt1() >= kInteractionCounts)
            return 0;
        return Compare3(0x4059, nId, int32_t(m_interactionCounts[copy.GetInt1()]), copy.GetInt2());
    case 0x406D:
    case 0x406E:
    case 0x406F:
        return Compare3(0x406D, nId, m_nScriptPauseTime, copy.GetInt1());
    case 0x40C9:
        return int32_t(m_nModalState) == copy.GetInt1();
    case 0x40CD:
    case 0x40CE:
    case 0x40CF:
        return Compare3(0x40CD, nId, m_nTrigger204Value, copy.GetInt1());
    default:
        return CGameAIObject::EvaluateStatusTrigger(copy);
    }
}

uint32_t CGameSprite::HasMemorizedSpell(const CString& strName)
{
    CResRef resRef;
    resRef = strName;
    CSpellLink spell(resRef);
    if (!spell.IsValid())
        return 0;
    if ((GetActiveStats().m_generalState & kStateSilenced) != 0 && (spell.GetFlags() & kSpellCastsSilenced) == 0)
        return 0;
    // Levels outside the book count as the cast's spend counts them: 0 as
    // the first, beyond it as the last.
    const CMemorizedSpellList* pBook;
    int nLevels;
    switch (spell.GetType()) {
    case 1: pBook = m_memorizedSpellsMage, nLevels = CreatureRecord::kMageLevels; break;
    case 2: pBook = m_memorizedSpellsPriest, nLevels = CreatureRecord::kPriestLevels; break;
    default: pBook = m_memorizedSpellsInnate, nLevels = CreatureRecord::kInnateLevels; break;
    }
    // A kind whose casting an effect locked has nothing ready.
    if (GetActiveStats().m_spellKindFlags[spell.GetType() == 1 ? 0 : spell.GetType() == 2 ? 1 : 2] != 0)
        return 0;
    const int nLevel = std::clamp<int>(int(spell.GetLevel()) - 1, 0, nLevels - 1);
    for (const CMemorizedSpell& memorized : pBook[nLevel]) {
        CResRef name;
        name.SetResRef(reinterpret_cast<const uint8_t*>(memorized.m_resRef));
        if (name == resRef && (memorized.m_wFlags & 0x1) != 0)
            return 1;
    }
    return 0;
}

// Any memorised copy ready to cast, priest levels first, then the wizard
// levels, then the innate abilities.
uint32_t CGameSprite::HasReadySpell() const
{
    auto ready = [](const CMemorizedSpellList* pBook, int nLevels) {
        for (int n = 0; n < nLevels; n++)
            for (const CMemorizedSpell& memorized : pBook[n])
                if ((memorized.m_wFlags & 0x1) != 0)
                    return true;
        return false;
    };
    return ready(m_memorizedSpellsPriest, CreatureRecord::kPriestLevels) ||
           ready(m_memorizedSpellsMage, CreatureRecord::kMageLevels) ||
           ready(m_memorizedSpellsInnate, CreatureRecord::kInnateLevels);
}

// The kill statistics: kills and their experience in this chapter and in
// the whole game, and the strongest victim with its experience.
void CGameSprite::RecordKill(const CGameSprite& victim)
{
    uint32_t* w = m_characterStats.m_words;
    const uint32_t nXP = victim.m_baseStats.m_xpValue;
    if (w[kKillStrongestName] == uint32_t(-1) || nXP > w[kKillStrongestXP]) {
        w[kKillStrongestName] = victim.m_baseStats.m_nameStrref;
        w[kKillStrongestXP] = nXP;
    }
    w[kKillChapterXP] += nXP;
    w[kKillChapterCount]++;
    w[kKillGameXP] += nXP;
    w[kKillGameCount]++;
}
