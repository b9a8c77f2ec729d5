// The creature's AI step: the party upkeep of every step, the counted
// clock, the paused step, the scripts and their gates, the reactions to
// pending triggers, the destination of walking orders, the action loop and
// the status triggers answered from the creature's own data.
#include <algorithm>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "multiplayer/PacketAccess.h"

namespace {

constexpr uint8_t kEnemyAllyParty = 2;
constexpr uint8_t kEnemyAllyFriendly = 30;
constexpr uint8_t kEnemyAllyKillBand = 15;
constexpr uint32_t kFlagNoInterrupt = 0x80000000;
constexpr int16_t kActionSessionBound = 110;
constexpr int32_t kModeDialog = 386;
constexpr int32_t kModeRest = 1282;
constexpr int16_t kStatMaxHitPoints = 1;
constexpr int16_t kStatHeld = 58;
constexpr int16_t kStatFrozen = 70;
constexpr int16_t kStatHaltImmune = 197;
constexpr int16_t kStatStopped = 188;
constexpr uint32_t kStateHeldBits = 0x80 | 0x40;
constexpr uint8_t kMoraleMax = 20;
constexpr uint8_t kLookupStale = 2;
constexpr uint32_t kStateLying = 0x1;
constexpr uint32_t kStateSilenced = 0x1000;
constexpr uint32_t kSpellCastsSilenced = 1u << 25;

bool WorldTimeRuns()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetWorldTimer().IsActive();
}

bool SessionOpen() { return packet_access::OpenNetwork() != nullptr; }

// Instant by the game's table; the area move never is during a session.
bool IsInstantNow(int16_t nId)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nId == 0 || !pGame->GetRules().IsInstantAction(nId))
        return false;
    return !(nId == kActionSessionBound && SessionOpen());
}

int32_t GameMode()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetGameMode().GetMode() : 0;
}

bool IsPartyMember(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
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
    const bool bParty = IsPartyMember(nId);

    // A party member's friendly band is always the party's.
    if (bParty)
        for (CObjectSpecifier* p : {&m_typeAI, &m_typeAIBase, &m_typeAIOriginal})
            if (p->GetEnemyAlly() <= kEnemyAllyFriendly)
                p->SetEnemyAlly(kEnemyAllyParty);

    if (m_nFeedbackCooldown1 > 0)
        m_nFeedbackCooldown1--;
    if (m_nFeedbackCooldown2 > 0)
        m_nFeedbackCooldown2--;

    bool bEffectsPending = true;
    bool bSliceRan = false;

    // The interrupt lock lasts only while the creature has something to
    // do, and never against the player's fresh orders.
    if (m_nOrderCountdown > 0 ||
        (GetCurrentAction().GetActionId() == 0 && GetQueueLength() == 0))
        m_baseStats.m_flags &= ~kFlagNoInterrupt;

    m_nRandomSeed = int32_t(RandomRange(32767));

    // A dead creature outside an area has nothing more to do.
    if (!IsAlive() && GetArea() == nullptr)
        return;
    if (m_bSelected != 0 && pGame != nullptr && !IsControllable(0)) {
        Unselect();
        pGame->UpdateButtonBarForSelection();
    }
    if (!IsLocallyControlled())
        return;

    // With the empty action current, the next one is taken; with none left
    // the scripts and the remote countdown come back.
    if (GetCurrentAction().GetActionId() == 0) {
        if (GetQueueLength() == 0) {
            SetScriptsDisabled(false);
            m_nRemoteOrderCountdown = 0;
        } else {
            CScriptAction next;
            SetCurrentAction(GetNextAction(next));
            SetInterrupt(false);
        }
    }

    // Feedback lines kept while a dialog held the message window.
    ReplayDeferredFeedback();

    const bool bRunning = WorldTimeRuns();
    if (bRunning && m_nScriptPauseTime > 0)
        m_nScriptPauseTime--;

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

    CountAIStep();
    const uint32_t nUid = uint32_t(nId);
    // Forced behaviour: standing still to talk, else the script slice.
    const bool bStandStill = m_nStandFacingTime > 0 && GetAIType().GetEnemyAlly() < 200 &&
                             (GetActiveStats().m_generalState & kStateLying) == 0 && m_bStandStillAllowed != 0;
    if (bStandStill) {
        m_nStandFacingTime--;
    } else {
        if (m_nAIStepCount % 15 == nUid % 15)
            ExpireTimers(1);
        bSliceRan = true;
        if (m_nOrderCountdown > 0 || m_nRemoteOrderCountdown > 0)
            ClearTriggers();
        ProcessScriptSlice();
    }
    (void)bSliceRan;
    if (bEffectsPending)
        bEffectsPending = ProcessEffectList() != 0;
    if (!bEffectsPending || GetListPosition() == nullptr || bStandStill)
        return;
    if (!IsAlive()) {
        RunInstantActions(true);
        return;
    }
    const CDerivedStats& stats = GetActiveStats();
    const bool bHalted = pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != nId &&
                         stats.GetStat(kStatHaltImmune) == 0;
    if (stats.GetStat(kStatHeld) == 0 && stats.GetStat(kStatFrozen) == 0 && (stats.m_generalState & kStateHeldBits) == 0 &&
        !bHalted && stats.GetStat(kStatStopped) == 0) {
        ActionLoop();
        return;
    }
    RunInstantActions(false);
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
    if (GetCurrentAction().GetActionId() == 0 && GetQueueLength() > 0) {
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

// Repeats while instant actions end. An instant body that queues itself
// again would never let it stop, so one step runs at most one more
// instant action than the queue held when it began.
void CGameSprite::ActionLoop()
{
    int nLeft = GetQueueLength() + 1;
    StepCurrentAction(true);
    while (nLeft-- > 0 && IsInstantNow(GetCurrentAction().GetActionId()) &&
           m_nLastActionResult != kActionRunning && m_nLastActionResult != kActionInterruptible)
        StepCurrentAction(true);
}

void CGameSprite::StepCurrentAction(bool bTakeNext)
{
    if (bTakeNext && GetCurrentAction().GetActionId() == 0 && GetQueueLength() > 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    if (GetCurrentAction().GetActionId() == 0) {
        m_nLastActionResult = kActionIdle;
        return;
    }
    m_nLastActionResult = kActionIdle;
    ProcessAction();
}

void CGameSprite::RunInstantActions(bool bTakeNext)
{
    if (bTakeNext && !IsInstantNow(GetCurrentAction().GetActionId()) && GetCurrentAction().GetActionId() == 0 &&
        GetQueueLength() > 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    int nLeft = GetQueueLength() + 1;
    while (IsInstantNow(GetCurrentAction().GetActionId())) {
        StepCurrentAction(false);
        if (m_nLastActionResult == kActionRunning || m_nLastActionResult == kActionInterruptible || nLeft-- <= 0)
            break;
    }
}

void CGameSprite::ProcessScriptSlice()
{
    const bool bDue = (m_nAIStepCount & 0xF) == (uint32_t(GetId()) & 0xF);
    if (bDue)
        RunScripts(m_nOrderCountdown > 0 || m_nRemoteOrderCountdown > 0);
    if (GetCurrentAction().GetActionId() == 0 && GetQueueLength() > 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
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
        !(IsPartyMember(GetId()) && GetObjectType() == kTypeSprite && m_typeAI.GetName() == "Orlik"))
        return;
    if (GetInterruptionLock())
        return;
    if (GetInterrupt() && (m_baseStats.m_flags & kFlagNoInterrupt) == 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
    }
    RunInstantActions(false);
    (void)bOrderPending;
    EvaluateScripts(false);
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
            const bool bVictimParty = IsPartyMember(idVictim);
            if (nLookup == kLookupStale && !bVictimParty)
                pGame->AddExperienceToParty(trigger.GetInt1());
            // The reputation rule and the kill statistics have no home yet:
            // the victim's experience is what a kill gives here.
            if (nLookup == 0 && pVictim != nullptr && pVictim->GetObjectType() == kTypeSprite && !bVictimParty)
                pGame->AddExperienceToParty(static_cast<CGameSprite*>(pVictim)->m_baseStats.m_xpValue);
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
    const std::vector<CMemorizedSpell>* pBook;
    int nLevels;
    switch (spell.GetType()) {
    case 1: pBook = m_memorizedSpellsMage, nLevels = CreatureRecord::kMageLevels; break;
    case 2: pBook = m_memorizedSpellsPriest, nLevels = CreatureRecord::kPriestLevels; break;
    default: pBook = m_memorizedSpellsInnate, nLevels = CreatureRecord::kInnateLevels; break;
    }
    const int nLevel = std::clamp<int>(int(spell.GetLevel()) - 1, 0, nLevels - 1);
    for (const CMemorizedSpell& memorized : pBook[nLevel]) {
        CResRef name;
        name.SetResRef(reinterpret_cast<const uint8_t*>(memorized.m_resRef));
        if (name == resRef && (memorized.m_wFlags & 0x1) != 0)
            return 1;
    }
    return 0;
}
