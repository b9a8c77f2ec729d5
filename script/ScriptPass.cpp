#include "script/GameAIObject.h"

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"

// The per-tick life of a scriptable object: its AI step, the script pass
// that turns its scripts into a plan, and the event triggers that feed the
// scripts with the objects they name.

namespace {

// Actions the script pass knows by id.
constexpr uint16_t kActionSetInterruptible = 86;  // int1 0 locks, 1 unlocks
constexpr int16_t kActionNoReplan1 = 27;           // first slot only while current
constexpr int16_t kActionNoReplan2 = 87;
constexpr int16_t kActionNoReplanOnInt3 = 23;      // ... when its int3 is 1
constexpr int16_t kActionSessionBound = 110;       // never chained in a session

// Timers count once every 15 active ticks and scripts run once every 16,
// each on the tick that the object's id picks.
constexpr uint32_t kTimerPeriod = 15;
constexpr uint32_t kScriptPeriod = 16;
constexpr int16_t kMaxScriptSkips = 15;
constexpr int16_t kTriggerCooldown = 5;
constexpr uint32_t kHostSyncPeriod = 5;
// Every 3600 ticks, in the first four, creatures return to this reaction.
constexpr uint32_t kReactionResetSpan = 900;
constexpr uint8_t kReactionReset = 11;

constexpr int32_t kTriggerAttacked = 2;
constexpr int32_t kTriggerHit = 32;
constexpr int32_t kPassTriggerOpened = 82;
constexpr int32_t kTriggerRegionEntered = 76;
constexpr uint32_t kFeedbackAttacked = 2;
constexpr uint32_t kFeedbackHit = 4;
constexpr int32_t kRecordedBit = 4;  // a pending trigger's object was recorded

bool ClockRunning()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetWorldTimer().IsActive();
}

bool IsInstant(int16_t nId)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !pGame->GetRules().IsInstantAction(nId))
        return false;
    return !(nId == kActionSessionBound && IsSessionOpen());
}

bool IsPartyMember(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

// The trigger object that a trigger id records into; -1 for none.
int RecordSlotOf(int32_t nTrigger)
{
    switch (nTrigger) {
    case 2:
        return CGameAIObject::kObjectR2;
    case 6:
        return CGameAIObject::kObjectR6;
    case 32:
        return CGameAIObject::kObjectR32;
    case 3:
        return CGameAIObject::kObjectR3;
    case 7:
        return CGameAIObject::kObjectR7;
    case 47:
        return CGameAIObject::kObjectR47;
    case 151:
        return CGameAIObject::kObjectR151;
    default:
        return -1;
    }
}

// The kind by which the trigger-object message names each trigger object
// (the first travels in a message of its own).
constexpr uint16_t kSyncKinds[CGameAIObject::kTriggerObjects] = {2, 6, 32, 3, 0, 0x401C, 7, 47, 151};

bool IsDeadCreature(int32_t nId)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
        return false;
    return (static_cast<CGameSprite*>(pObject)->GetActiveStats().m_generalState & CGameSprite::kStateDead) != 0;
}

// Keeps the outline only where the stored flags ask for it to stay: the
// stored word, as the answered one carries the bit while the outline lasts.
void EndHighlight(CGameAIObject& object, int32_t nTrigger)
{
    const uint8_t nType = object.GetObjectType();
    if (nTrigger == kPassTriggerOpened && nType == CGameObject::kTypeDoor) {
        auto& door = static_cast<CGameDoor&>(object);
        if ((door.GetStoredFlags() & CGameDoor::kFlagHighlight) == 0)
            door.SetHighlightTime(0);
    } else if (nTrigger == kPassTriggerOpened && nType == CGameObject::kTypeContainer) {
        auto& container = static_cast<CGameContainer&>(object);
        if ((container.GetStoredFlags() & CGameContainer::kFlagHighlight) == 0)
            container.SetHighlightTime(0);
    } else if (nTrigger == kTriggerRegionEntered && nType == CGameObject::kTypeTrigger) {
        auto& region = static_cast<CGameTrigger&>(object);
        if ((region.GetStoredFlags() & CGameTrigger::kFlagHighlight) == 0)
            region.SetHighlightTime(0);
    }
}

}  // namespace

int CGameAIObject::FindTriggerObjectByKind(uint16_t nKind)
{
    for (int n = 1; n < kTriggerObjects; n++)
        if (kSyncKinds[n] == nKind)
            return n;
    return -1;
}

// ---- The AI step

void CGameAIObject::ProcessAI()
{
    if (!IsLocallyControlled())
        return;
    SyncTriggerObjects();
    if (m_currentAction.GetActionId() == 0) {
        if (!m_queue.empty()) {
            TakeNextAction();
            if (m_currentAction.GetActionId() == 0)
                m_bScriptsDisabled = 0;
        } else {
            // Nothing left to do: the scripts come back.
            m_bScriptsDisabled = 0;
        }
    }
    m_nTickRandom = uint32_t(RandomRange(32767));
    if (ClockRunning() || m_bForceScriptPass != 0)
        ActiveTick();
    else
        PausedTick();
}

void CGameAIObject::TakeNextAction()
{
    CScriptAction next;
    SetCurrentAction(GetNextAction(next));
    m_bInterrupt = 0;
}

void CGameAIObject::ActiveTick()
{
    m_nAITicks++;
    m_nAITicks2++;
    const uint32_t nId = uint32_t(GetId());
    if (m_nAITicks % kTimerPeriod == nId % kTimerPeriod)
        ExpireTimers(1);
    if (m_nAITicks % kScriptPeriod == nId % kScriptPeriod || m_bForceScriptPass != 0 || m_bForceScriptPass2 != 0)
        ScriptTick();
    if (m_currentAction.GetActionId() == 0)
        TakeNextAction();
    if (GetListPosition() == nullptr)
        return;
    int nLeft = InstantActionLimit();
    do {
        ProcessAction();
    } while (nLeft-- > 0 && IsInstant(m_currentAction.GetActionId()) && m_nActionResult != kActionRunning &&
             m_nActionResult != kActionInterruptible);
}

void CGameAIObject::ScriptTick()
{
    m_bForceScriptPass = 0;
    m_bForceScriptPass2 = 0;
    m_nScriptPasses++;
    // While an action runs, scripts wait unless triggers arrived, the
    // cool-down after a trigger lasts, or they waited long enough.
    if (m_currentAction.GetActionId() != 0 && m_bTriggersArrived == 0 && m_nScriptSkipCounter < kMaxScriptSkips &&
        m_nTriggerCooldown <= 0) {
        m_nScriptSkipCounter++;
        return;
    }
    if (!m_pendingTriggers.empty())
        m_nTriggerCooldown = kTriggerCooldown;
    m_bTriggersArrived = 0;
    EvaluateScripts(false);
    if (m_nTriggerCooldown > 0)
        m_nTriggerCooldown--;
    m_nScriptSkipCounter = 0;
}

void CGameAIObject::PausedTick()
{
    if (m_currentAction.GetActionId() == 0)
        TakeNextAction();
    int nLeft = InstantActionLimit();
    while (nLeft-- > 0 && IsInstant(m_currentAction.GetActionId())) {
        ProcessAction();
        if (m_nActionResult == kActionRunning || m_nActionResult == kActionInterruptible)
            break;
    }
}

// ---- The script pass

// While a player's order is fresh only the first level may replan, so the
// lower scripts do not undo it.
void CGameAIObject::RunScriptLevels(bool bOrderPending)
{
    EvaluateScripts(bOrderPending);
}

void CGameAIObject::EvaluateScripts(bool bFirstSlotOnly)
{
    CVisGame* pGame = Game();
    if (m_bScriptsDisabled != 0 || (pGame != nullptr && pGame->GetGameOverState() != 0) ||
        m_bInterruptionLock != 0 || m_nActionResult == kActionRunning)
        return;
    ProcessPendingTriggers();
    std::unique_ptr<CScriptResponse> pResult = EvaluateSlot(0);
    if (bFirstSlotOnly || IsFirstSlotOnly()) {
        if (pResult != nullptr && !pResult->GetActions().empty()) {
            pResult->SetScriptLevel(0);
            QueueResponse(*pResult, true, true);
            m_pendingTriggers.clear();
        }
        return;
    }
    CScriptResponse merged;
    int nSlot = 0;
    for (;;) {
        if (pResult != nullptr) {
            merged.AppendFrom(*pResult);
            if (!pResult->GetActions().empty() && !pResult->HasAction(CScriptAction::kContinue))
                break;
        }
        if (nSlot + 1 >= kScriptLevels)
            break;
        nSlot++;
        pResult = EvaluateSlot(nSlot);
    }
    if (!merged.GetActions().empty()) {
        merged.SetScriptLevel(uint16_t(nSlot));
        QueueResponse(merged, true, true);
        m_pendingTriggers.clear();
    }
}

std::unique_ptr<CScriptResponse> CGameAIObject::EvaluateSlot(int nSlot)
{
    CScript* pScript = m_scripts[nSlot].get();
    // The first slot is asked even without blocks; an empty script answers
    // nothing either way.
    if (pScript == nullptr || (nSlot > 0 && pScript->GetBlocks().empty()))
        return nullptr;
    return pScript->Evaluate(m_pendingTriggers, this);
}

bool CGameAIObject::IsFirstSlotOnly() const
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && !pGame->GetPartyAI() && IsPartyMember(GetId()))
        return true;
    const int16_t nId = m_currentAction.GetActionId();
    return nId == kActionNoReplan1 || nId == kActionNoReplan2 ||
           (nId == kActionNoReplanOnInt3 && m_currentAction.GetInt3() == 1);
}

void CGameAIObject::QueueResponse(const CScriptResponse& response, bool bCheckRunning, bool bClearQueue)
{
    if (bCheckRunning && int16_t(m_nBlockNumber) >= 0 && int16_t(m_nScriptLevel) >= 0 &&
        response.GetBlockNumber() == m_nBlockNumber && response.GetScriptLevel() == m_nScriptLevel)
        return;
    if (bClearQueue)
        ClearActions(false);
    SetResponseIds(response.GetResponseNumber(), response.GetBlockNumber(), response.GetScriptLevel());
    m_bInterrupt = 1;
    // Other objects hold the interruption lock while the response runs, so
    // that nothing cuts it short and their scripts wait for it.
    const bool bFramed = GetObjectType() != kTypeSprite;
    if (bFramed)
        AddAction(CScriptAction(kActionSetInterruptible, CObjectSpecifier::EmptySpecifier(), 0, 0, 0));
    for (const auto& pAction : response.GetActions())
        AddAction(*pAction);
    if (bFramed)
        AddAction(CScriptAction(kActionSetInterruptible, CObjectSpecifier::EmptySpecifier(), 1, 0, 0));
}

void CGameAIObject::SetScript(int16_t nLevel, CScript* pScript)
{
    const CResRef resRef = pScript != nullptr ? pScript->GetResRef() : CResRef();
    InstallScript(nLevel, pScript);
    if (IsLocallyControlled())
        PostObjectMessage(new CMessageSetScript(resRef, uint8_t(nLevel), GetId(), GetId()));
}

void CGameAIObject::InstallScript(int16_t nLevel, CScript* pScript)
{
    // Levels 0..2 have slots 0..2, levels 4..7 slots 3..6; level 3 none.
    std::unique_ptr<CScript> pOwned(pScript);
    const int nSlot = nLevel <= 2 ? nLevel : nLevel - 1;
    if (nLevel >= 0 && nLevel != 3 && nSlot < kScriptLevels) {
        m_scriptNames[nSlot] = pOwned != nullptr ? pOwned->GetResRef() : CResRef();
        m_scripts[nSlot] = std::move(pOwned);
    }
    // A script without a slot goes with pOwned.
}

// ---- Triggers

void CGameAIObject::AddTrigger(const CScriptTrigger& trigger)
{
    m_pendingTriggers.push_back(trigger);
    TakeAddedTrigger();
}

void CGameAIObject::TakeAddedTrigger()
{
    m_bTriggersArrived = 1;
    CScriptTrigger& added = m_pendingTriggers.back();
    if ((added.GetFlags() & kRecordedBit) != 0)
        return;
    added.SetFlags(added.GetFlags() | kRecordedBit);
    RecordTrigger(added, true);
    EndHighlight(*this, added.GetId());
    RecordListedTrigger(added);
    FireCreatureContingencies(added);
}

void CGameAIObject::RecordTrigger(const CScriptTrigger& trigger, bool bCheckDead)
{
    const int32_t nId = trigger.GetId();
    const int32_t nOther = trigger.GetObject().GetInstance();
    if (nId == kTriggerAttacked) {
        DisplayFeedback(kFeedbackAttacked);
        // The dead attack nobody: the trigger stays pending, unrecorded.
        if (bCheckDead && IsDeadCreature(nOther))
            return;
        m_nTrigger2Value = trigger.GetInt1();
        // Nor are party members remembered as each other's attackers.
        if (IsPartyMember(GetId()) && IsPartyMember(nOther))
            return;
    } else if (nId == kTriggerHit) {
        m_nTrigger2Value = trigger.GetInt1();
        DisplayFeedback(kFeedbackHit);
    }
    const int nSlot = RecordSlotOf(nId);
    if (nSlot >= 0)
        RecordObject(nSlot, trigger.GetObject());
}

void CGameAIObject::RecordListedTrigger(const CScriptTrigger& trigger)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetTriggerObjectIds().FindById(trigger.GetId()) != nullptr)
        RecordObject(kObjectOther, trigger.GetObject());
}

void CGameAIObject::RecordObject(int nSlot, const CObjectSpecifier& object)
{
    if (!GetRecordedObject(ETriggerObject(nSlot)).IdentifiersEqual(object))
        Recorded().m_objects[nSlot] = object;
}

void CGameAIObject::ProcessPendingTriggers()
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && (pGame->GetWorldTimer().GetGameTime() / 4) % kReactionResetSpan == 0)
        PostObjectMessage(new CMessageSetBaseReaction(kReactionReset, GetId(), GetId()));
    for (CScriptTrigger& trigger : m_pendingTriggers) {
        if ((trigger.GetFlags() & kRecordedBit) != 0)
            continue;
        trigger.SetFlags(trigger.GetFlags() | kRecordedBit);
        RecordTrigger(trigger, false);
        RecordListedTrigger(trigger);
        FireCreatureContingencies(trigger);
    }
}

void CGameAIObject::FireCreatureContingencies(const CScriptTrigger& trigger)
{
    if (GetObjectType() != kTypeSprite)
        return;
    auto* pCreature = static_cast<CGameSprite*>(this);
    FireContingencies(pCreature->GetActiveStats().m_contingencies, *pCreature, trigger);
}

void CGameAIObject::GetTriggerObject(const CScriptTrigger& trigger, CGameAIObject*& pObject)
{
    CScriptTrigger decoded = trigger;
    decoded.DecodeObject(this);
    CGameObject* pFound = decoded.GetObject().GetObjectOfType(this, kTypeSprite, false);
    pObject = static_cast<CGameAIObject*>(pFound);
    // An object that never got an identity names nobody.
    if (pObject != nullptr && pObject->GetAIType().IdentifiersEqual(CObjectSpecifier::PlaceholderSpecifier()))
        pObject = nullptr;
}

void CGameAIObject::SyncTriggerObjects()
{
    if (!IsSessionOpen())
        return;
    if (g_pMesoth->GetNetwork().IsHost()) {
        const uint32_t nCount = m_nTriggerObjectSyncs++;
        if (nCount % kHostSyncPeriod != 0 && ClockRunning())
            return;
    }
    // Nothing recorded yet: every object is the no-object one on both sides.
    if (m_pRecorded == nullptr)
        return;
    CObjectSpecifier* pObjects = m_pRecorded->m_objects;
    CObjectSpecifier* pSent = m_pRecorded->m_sent;
    for (int n = 0; n < kTriggerObjects; n++) {
        if (pObjects[n].IdentifiersEqual(pSent[n]))
            continue;
        if (n == kObjectR2)
            PostObjectMessage(new CMessageSetTrigger2Object(pObjects[n], GetId(), GetId()));
        else
            PostObjectMessage(new CMessageSetTriggerObject(pObjects[n], kSyncKinds[n], GetId(), GetId()));
        pSent[n] = pObjects[n];
    }
}
