#pragma once

// A game object that runs scripts and performs actions: creatures,
// containers, doors, trigger regions, tiled objects and the script runners.
// It keeps the scripts of seven levels, the queue of actions still to do
// with the current one and its result, the event triggers that arrived
// since its last script pass, the objects that recent triggers named,
// script timers, and its visual and audible ranges.
//
// Ownership: the object owns its scripts, queued actions, pending triggers,
// timers, current action and sound. Every queue operation keeps a copy of
// the action it is given; taking an action out of the queue destroys it.

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

#include "foundation/CString.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "script/Script.h"
#include "sound/Sound.h"

class CGameDoor;
class CGameEffect;
class CObjectMessage;
class CGameSprite;
class CItem;
class CVariableTable;
class CVisGame;
struct CGameVariable;

// A script timer: counts down in seconds of game time (15 AI ticks).
struct CAITimer {
    int32_t m_nTicksRemaining = 0;  // seconds left; runs out at 0 or below
    uint8_t m_nId = 0;              // the timer id that its trigger 34 carries
};

// The actions an object still has to do, head first. Most objects (doors,
// containers, regions, most creatures of a freshly loaded area) never queue
// one, so the queue takes its memory at the first action rather than when
// the object is made; empty, it holds nothing.
class CActionQueue {
public:
    CActionQueue() = default;
    CActionQueue(const CActionQueue& other) { *this = other; }
    CActionQueue& operator=(const CActionQueue& other)
    {
        if (this != &other)
            m_pActions = other.empty() ? nullptr : std::make_unique<std::deque<CScriptAction>>(*other.m_pActions);
        return *this;
    }

    bool empty() const { return m_pActions == nullptr || m_pActions->empty(); }
    size_t size() const { return m_pActions == nullptr ? 0 : m_pActions->size(); }
    void clear()
    {
        if (m_pActions != nullptr)
            m_pActions->clear();
    }
    void push_back(const CScriptAction& action) { Actions().push_back(action); }
    void push_front(const CScriptAction& action) { Actions().push_front(action); }
    // These three require a queue that is not empty, as the deque's own do.
    void pop_front() { m_pActions->pop_front(); }
    CScriptAction& front() { return m_pActions->front(); }
    const CScriptAction& operator[](size_t n) const { return (*m_pActions)[n]; }
    template <typename P>
    void EraseIf(P&& pred)
    {
        if (m_pActions != nullptr)
            std::erase_if(*m_pActions, pred);
    }

private:
    std::deque<CScriptAction>& Actions()
    {
        if (m_pActions == nullptr)
            m_pActions = std::make_unique<std::deque<CScriptAction>>();
        return *m_pActions;
    }
    std::unique_ptr<std::deque<CScriptAction>> m_pActions;  // owned; null until the first action
};

class CGameAIObject : public CGameObject {
public:
    // Script levels 0, 1, 2, 4, 5, 6 and 7 have slots, in this order.
    static constexpr int kScriptLevels = 7;
    static constexpr int kTriggerObjects = 9;
    static constexpr uint16_t kNoResponse = 0xFFFF;
    // Action results.
    static constexpr int16_t kActionDone = -1;
    static constexpr int16_t kActionFailed = -2;
    static constexpr int16_t kActionEnded = -3;
    static constexpr int16_t kActionRunning = 0;
    static constexpr int16_t kActionInterruptible = 1;
    static constexpr int16_t kActionIdle = 2;
    // The trigger that every new object sees on its first script pass, and
    // the one that a timer raises when it runs out.
    static constexpr uint16_t kTriggerCreated = 54;
    static constexpr uint16_t kTriggerTimerExpired = 34;
    static constexpr uint8_t kDefaultRange = 14;
    static constexpr int kTerrainCodes = 16;

    // Which object each recorded trigger named, by kind.
    enum ETriggerObject : uint8_t {
        kObjectR2 = 0,     // trigger 2 (and the trigger-2 value)
        kObjectR6 = 1,     // trigger 6
        kObjectR32 = 2,    // trigger 32 (and the trigger-2 value)
        kObjectR3 = 3,     // trigger 3
        kObjectOther = 4,  // a trigger listed in "SVTRIOBJ"
        kObjectR401C = 5,  // status trigger 0x401C
        kObjectR7 = 6,     // trigger 7
        kObjectR47 = 7,    // trigger 47
        kObjectR151 = 8,   // trigger 151
    };

    CGameAIObject();
    ~CGameAIObject() override;

    // ---- Overrides of the game object ----
    // Timers advance by the seconds that pass; the floating text goes.
    bool PassTime(uint32_t nTicks) override;
    // Leaves the area, then gives up the id and destroys the object (never
    // the game's script runner). When the table calls the id stale or
    // invalid the object stays. The object must not be used afterwards.
    void RemoveFromArea() override;

    // ---- The virtual operations, in their slot order ----
    virtual void ClearActions(bool bKeepFlagged);
    virtual void SetTarget(CGameObject* pTarget) { (void)pTarget; }
    virtual void InsertAction(const CScriptAction& action) { m_queue.push_front(action); }
    // Takes the effect; the base has no use for it and destroys it.
    virtual void AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3);
    virtual void ClearAllActions(uint32_t nFlag);
    // One processing step of the current action.
    virtual void ProcessAction();
    // The interpreter: runs the current action once and answers its result.
    virtual int16_t ExecuteAction();
    virtual void AddAction(const CScriptAction& action) { m_queue.push_back(action); }
    // One AI step, called once per update of the object: trigger objects
    // told to the others, timers every 15 active ticks and scripts every 16
    // (both spread by object id), then the current action and the chain of
    // instant actions behind it. A paused tick runs instant actions alone.
    virtual void ProcessAI();
    virtual void SetCurrentAction(const CScriptAction& action);
    // Installs an owned script at a level (0..7). Level 3 has no slot, nor
    // have levels outside 0..7: the script is destroyed after its name went
    // out. A locally controlled object tells the other machines.
    virtual void SetScript(int16_t nLevel, CScript* pScript);
    // The slot part of SetScript alone: the object is being built from its
    // record, and the other machines build it from the same names.
    void InstallScript(int16_t nLevel, CScript* pScript);
    virtual uint32_t GetDefaultVisualRange() const { return uint32_t(m_nRange) * 32; }
    virtual int16_t GetVisualRange() const;
    virtual const uint8_t* GetVisibleTerrainTable() const;
    virtual const uint8_t* GetTerrainTable() const;
    // The creature that a trigger's object names for this object, or null
    // (also for a creature that still has the default identifiers). The
    // object switch of conditions runs its next trigger against it.
    virtual void GetTriggerObject(const CScriptTrigger& trigger, CGameAIObject*& pObject);
    virtual int16_t GetAudibleRange() const;
    // Records the objects of pending triggers that came without AddTrigger,
    // and every 3600 ticks resets a creature's base reaction.
    virtual void ProcessPendingTriggers();
    virtual void DisplayFeedback(uint32_t nKind) { (void)nKind; }
    virtual bool CanSeeInvisible() const { return true; }
    // Called with the replaced action when it had answered a result.
    virtual void OnActionDone(const CScriptAction& action) { (void)action; }
    virtual CRect GetBoundingRect() const { return CRect(); }

    // ---- The action queue ----
    // Takes actions from the head until one is for this object; actions for
    // other objects are handed to them, those for nobody dropped. The empty
    // action when none is left.
    CScriptAction& GetNextAction(CScriptAction& action);
    int GetQueueLength() const { return int(m_queue.size()); }
    // The n-th queued action, head first.
    const CScriptAction& GetQueuedAction(int n) const { return m_queue[size_t(n)]; }
    // Takes the head off the queue; nothing when the queue is empty.
    void DropQueueHead()
    {
        if (!m_queue.empty())
            m_queue.pop_front();
    }
    const CScriptAction& GetCurrentAction() const { return m_currentAction; }
    CScriptAction& GetCurrentAction() { return m_currentAction; }
    int16_t GetActionResult() const { return m_nActionResult; }
    void SetActionResult(int16_t n) { m_nActionResult = n; }
    uint16_t GetTicksInAction() const { return m_nTicksInAction; }
    bool GetInterrupt() const { return m_bInterrupt != 0; }
    void SetInterrupt(bool b) { m_bInterrupt = b ? 1 : 0; }
    bool GetInterruptionLock() const { return m_bInterruptionLock != 0; }
    void SetInterruptionLock(bool b) { m_bInterruptionLock = b ? 1 : 0; }
    bool IsExecuting() const { return m_bExecuting != 0; }
    void ResetResponseIds();
    void SetResponseIds(uint16_t nResponse, uint16_t nBlock, uint16_t nLevel);
    uint16_t GetResponseNumber() const { return m_nResponseNumber; }
    uint16_t GetBlockNumber() const { return m_nBlockNumber; }
    uint16_t GetScriptLevel() const { return m_nScriptLevel; }

    // ---- Targets of the current action ----
    // The object that the current action's target names, or null for a
    // creature protected from this object or not active.
    CGameObject* GetTargetObject();
    CGameObject* FindObjectFor(const CObjectSpecifier& specifier);
    // The same, kept only for the type filter (0 any, 1 scriptable, else
    // exact) and, for a creature out of party that keeps to its reach, the
    // range rule.
    CGameObject* GetTargetObjectOfType(uint8_t nType);
    CGameObject* GetTargetObjectFor(const CObjectSpecifier& specifier, uint8_t nType);
    // Whether an object passes a type filter.
    static bool PassesTypeFilter(const CGameObject* pObject, uint8_t nType);

    // ---- The script pass ----
    // Evaluates the scripts and queues the response gathered: slot 0 alone
    // when asked (or for actions that must not be re-planned, or a party
    // member while the party AI is off), else the slots in order while each
    // result ends with Continue. Pending triggers go when a response is
    // queued.
    void EvaluateScripts(bool bFirstSlotOnly);
    // The script levels in order, each evaluated and its response queued;
    // with a player's order pending only the first level.
    void RunScriptLevels(bool bOrderPending);
    // Makes the response the plan: nothing when bCheckRunning and it is the
    // block and level already running; the queue emptied with bClearQueue.
    // Objects other than creatures frame the actions with the interruption
    // lock (action 86 with 0, then with 1).
    void QueueResponse(const CScriptResponse& response, bool bCheckRunning, bool bClearQueue);
    // In a session, posts the trigger objects that changed since they were
    // last told; the host at most every fifth step while the clock runs.
    void SyncTriggerObjects();

    // The trigger object (1..8) that a trigger-object message of that kind
    // names; -1 for none. Object 0 has a message of its own.
    static int FindTriggerObjectByKind(uint16_t nKind);

    // ---- Triggers and timers ----
    // Appends a copy of an event trigger and records the object it names
    // by its id; the next script tick runs.
    void AddTrigger(const CScriptTrigger& trigger);
    void ClearTriggers();
    int GetPendingTriggerCount() const { return int(m_pendingTriggers.size()); }
    const CScriptTriggerList& GetPendingTriggers() const { return m_pendingTriggers; }
    // Counts every timer down by the elapsed seconds; those run out raise
    // trigger 34 with their id and go.
    void ExpireTimers(uint32_t nElapsed);
    // Appends a timer; the timer action gives it its id and length.
    void AddTimer(uint8_t nId, int32_t nTicks) { m_timers.push_back({nTicks, nId}); }
    const std::list<CAITimer>& GetTimers() const { return m_timers; }

    // ---- Recorded objects ----
    const CObjectSpecifier& GetRecordedObject(ETriggerObject n) const
    {
        return m_pRecorded != nullptr ? m_pRecorded->m_objects[n] : CObjectSpecifier::NoObjectSpecifier();
    }
    void SetRecordedObject(ETriggerObject n, const CObjectSpecifier& object) { Recorded().m_objects[n] = object; }
    const CObjectSpecifier& GetSentRecordedObject(ETriggerObject n) const
    {
        return m_pRecorded != nullptr ? m_pRecorded->m_sent[n] : CObjectSpecifier::NoObjectSpecifier();
    }
    void SetSentRecordedObject(ETriggerObject n, const CObjectSpecifier& object) { Recorded().m_sent[n] = object; }
    // Three records that no trigger fills: always the no-object specifier.
    const CObjectSpecifier& GetRecordRA() const { return CObjectSpecifier::NoObjectSpecifier(); }
    const CObjectSpecifier& GetRecordRB() const { return CObjectSpecifier::NoObjectSpecifier(); }
    const CObjectSpecifier& GetRecordRC() const { return CObjectSpecifier::NoObjectSpecifier(); }
    int32_t GetTrigger2Value() const { return m_nTrigger2Value; }
    void SetTrigger2Value(int32_t n) { m_nTrigger2Value = n; }
    // The object last talked to: the dialog actions set each side's to the
    // other's own specifier before a conversation starts.
    const CObjectSpecifier& GetLastTalkedTo() const { return m_lastTalkedTo; }
    void SetLastTalkedTo(const CObjectSpecifier& object) { m_lastTalkedTo = object; }

    // ---- Scripts and names ----
    CScript* GetScript(int nSlot) const { return m_scripts[nSlot].get(); }
    // The resource names of the scripts by slot, kept for the saved forms.
    const CResRef& GetScriptResRef(int nSlot) const { return m_scriptNames[nSlot]; }
    void SetScriptResRef(int nSlot, const CResRef& resRef) { m_scriptNames[nSlot] = resRef; }
    // The script name (at most 32 characters) by which scripts find it.
    const CString& GetScriptName() const { return m_strScriptName; }
    void SetScriptName(const CString& strName);

    // ---- Flags and counters of the script pass ----
    bool GetScriptsDisabled() const { return m_bScriptsDisabled != 0; }
    void SetScriptsDisabled(bool b) { m_bScriptsDisabled = b ? 1 : 0; }
    bool GetForceScriptPass() const { return m_bForceScriptPass != 0; }
    void SetForceScriptPass(bool b) { m_bForceScriptPass = b ? 1 : 0; }
    uint8_t GetForceScriptPass2() const { return uint8_t(m_bForceScriptPass2); }
    void SetForceScriptPass2(uint8_t n) { m_bForceScriptPass2 = n; }
    bool GetTriggersArrived() const { return m_bTriggersArrived != 0; }
    uint32_t GetAITicks() const { return m_nAITicks; }
    uint32_t GetAITicks2() const { return m_nAITicks2; }
    int16_t GetTriggerCooldown() const { return m_nTriggerCooldown; }
    uint32_t GetTriggerObjectSyncs() const { return m_nTriggerObjectSyncs; }
    uint32_t GetScriptPasses() const { return m_nScriptPasses; }
    int16_t GetScriptSkipCounter() const { return m_nScriptSkipCounter; }
    // A creature keeps these counters on its own script slice.
    void SetScriptSkipCounter(int16_t n) { m_nScriptSkipCounter = n; }
    void SetTriggerCooldown(int16_t n) { m_nTriggerCooldown = n; }
    void CountScriptPass() { m_nScriptPasses++; }
    // An instant body may queue itself again and so never let a loop of
    // instant actions end: every such loop runs at most one more instant
    // action than the queue held when the loop began.
    int InstantActionLimit() const { return int(m_queue.size()) + 1; }
    uint32_t GetTickRandom() const { return m_nTickRandom; }
    uint8_t GetBaseReaction() const { return m_nBaseReaction; }
    void SetBaseReaction(uint8_t n) { m_nBaseReaction = n; }
    uint8_t GetRange() const { return m_nRange; }
    void SetRange(uint8_t n) { m_nRange = n; }
    int32_t GetFloatingTextId() const { return m_nFloatingTextId; }
    void SetFloatingTextId(int32_t nId) { m_nFloatingTextId = nId; }
    CSound& GetSound() { return m_sound; }

    // ---- Status triggers and shared utilities ----
    // (script/StatusTriggers.cpp and the test families beside it;
    // script/ObjectUtilities.cpp.)
    // Answers a status trigger (0x400A..0x40DF) on a private copy of it: the
    // script's own record is never decoded. Other ids answer 0.
    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override;
    // The table a scope word names for this object: "GLOBAL" the game's,
    // "LOCALS" a creature's own, "MYAREA" its area's, any other word the
    // loaded area of that name. Null for "LOCALS" on anything but a creature,
    // an object in no area, or an area that is not loaded.
    CVariableTable* GetVariableScope(const CString& strScope) const;
    // The variable of that name in that scope (compared exactly); null when
    // either is missing.
    CGameVariable* FindVariable(const CString& strScope, const CString& strName) const;
    // Whether a party member carries the item, in a slot or a bag. Party
    // order; a member who no longer resolves ends the search with false.
    bool PartyHasItem(const CResRef& item) const;
    // The first member carrying the item spends charges of one ability: an
    // item in a slot through a message to the member, one in a bag at once.
    bool UsePartyItemCharges(const CResRef& item, int16_t nCount, uint16_t nAbility);
    // Each party member (in a session only those resolved and run here) is
    // sent a copy of the effect; the given effect stays the caller's.
    void ApplyEffectToParty(const CGameEffect& effect);
    // "SP" + "PR", "WI", "IN" or "CL" by the thousands, else "MARW", and the
    // rest below 1000 as three digits: 2112 SPWI112, -1 MARW-01.
    static void GetSpellResRef(int32_t nId, CString& strName);
    // The reverse by the name's kind letters, the level for the hundreds and
    // the number in its last two characters; the name is upper-cased.
    static int32_t GetSpellId(CString& strName, int32_t nLevel);
    // Whether the spell's first ability may be aimed at the object: anything
    // but a creature may; a dead creature only by abilities not aimed at
    // the living (target kind 1).
    static bool CanTargetWithSpell(const CResRef& spell, const CGameObject* pTarget);
    // The base reaction with the charisma and reputation modifiers of the
    // rule tables; never below 0.
    uint8_t GetReaction(const CGameSprite& creature) const;

protected:
    // For interpreters of derived objects that install and step actions
    // themselves: the step count of the current action and the executing
    // flag.
    void SetTicksInAction(uint16_t n) { m_nTicksInAction = n; }
    void SetExecuting(bool b) { m_bExecuting = b ? 1 : 0; }
    // The pending triggers, for the reactions of objects that mark them.
    CScriptTriggerList& PendingTriggers() { return m_pendingTriggers; }
    // One run of the base interpreter's dispatch on the current action.
    int16_t DispatchAction(int16_t nId);
    // The families of action bodies. Each answers false for an id it does
    // not own; for its own ids it sets the result and answers true.
    bool RunGameAction(int16_t nId, int16_t& nResult);      // script/GameActions.cpp
    bool RunObjectAction(int16_t nId, int16_t& nResult);    // script/ObjectActions.cpp
    bool RunCreationAction(int16_t nId, int16_t& nResult);  // script/CreationActions.cpp

    // ---- Action bodies: the game, its clock, variables, view and flow ----
    // (script/GameActions*.cpp)
    // Variables (script/GameActionsVariables.cpp).
    int16_t SetVariableAction();
    int16_t IncrementVariableAction();
    int16_t SetTimerVariableAction();
    int16_t TakePartyGoldAction();
    int16_t GivePartyGoldAction();
    int16_t GivePartyGoldByVariableAction();
    int16_t AddPartyExperienceByVariableAction();
    int16_t SetVariableFromPointAction();
    int16_t SetVariableFromPositionAction(CGameObject* pTarget);
    int16_t AddGlobalToGlobalAction();
    int16_t SetResurrectPointAction();
    int16_t SetupWishPowers(int32_t nColumn, int32_t nCount);
    // Timers, waits and signals (script/GameActionsTimers.cpp).
    int16_t ChangeScriptAction();
    int16_t StartTimer();
    int16_t TriggerTargetAction(CGameObject* pTarget);
    int16_t Wait();
    int16_t WaitTicksAction();
    int16_t SignalHearersAction();
    // Posts a copy of the trigger to every object of the area's front list
    // within the range of this object (y scaled), itself included; line of
    // sight plays no part.
    void AlertInRange(const CScriptTrigger& trigger, int16_t nRange);

    // Writes a variable into the table that the scope names for this object
    // and tells every machine its final value: set, or with bIncrement added
    // to the present value (wrapping as 32 bits). Nothing happens, false,
    // when the scope names no table here.
    bool StoreVariable(const CString& strScope, const CString& strName, int32_t nValue, bool bIncrement);
    // The value a scope and name read for the gold and experience bodies;
    // 0 when either is missing.
    int32_t ReadVariable(const CString& strScope, const CString& strName) const;
    // Tick-count for the waits: what one run takes off, by haste and slow.
    int32_t GetWaitDecrement() const;

    // The inline game, time and world actions (script/GameActionsWorld.cpp);
    // false for an id they do not own.
    bool RunWorldAction(int16_t nId, int16_t& nResult);
    void StartWeather(uint8_t nKind, bool bHeavy);
    void SetTokenAction(int16_t nId);
    void ExportParty(CVisGame& game);
    void ReturnToStartScreen(CVisGame& game, bool bEndGame);
    int16_t SetMasterAreaAction(CVisGame& game);
    // Actions 237 and 326, stepped by int2 of the action.
    int16_t RestorePartyLocationsAction(CVisGame& game, int nList);
    void ChangeAreaBits(int16_t nId);
    void ChangeMapNote(CVisGame& game, bool bAdd);
    void SetWorldMapLinkValue(CVisGame& game);

    // Game flow and the session (script/GameActionsFlow.cpp).
    bool RunFlowAction(int16_t nId, int16_t& nResult);
    int16_t StartChapterAction();
    int16_t ShowTextScreenAction();
    int16_t PlayMovieAction();
    int16_t FadeOutAction();
    int16_t FadeInAction();
    int16_t SetWorldMapAreaFlags();
    int16_t SetAreaSongAction();
    // -1 outside a session and once every machine answered, 0 while waiting.
    int16_t SynchronizePlayersAction();
    int16_t SendPartyAreaTransitionAction();
    int16_t SendPartyEntryTransitionAction();
    static void ResetChapterCounters(CGameSprite& sprite);
    static void ShowChapterScreen();
    // The formation's angle in degrees for an entry facing of 0..15.
    static int32_t GetEntryAngle(int32_t nFacing);

    // The view, the pointer and the looping sound (script/GameActionsView.cpp).
    bool RunViewAction(int16_t nId, int16_t& nResult);
    int16_t PanView(int32_t x, int32_t y, uint8_t nSpeed);
    int16_t PanViewToPoint(const CPoint& pt);
    int16_t PanViewToPointAction();
    int16_t PanViewToObjectAction(CGameObject* pTarget);
    // One step towards the view position (x, y): -1 there, 1 after a step.
    int16_t ScrollViewStep(int32_t x, int32_t y, int16_t nSpeed);
    int16_t ScrollViewAction();
    int16_t SendLeftClick(int32_t x, int32_t y);
    int16_t SendLeftDoubleClick(int32_t x, int32_t y);
    int16_t SendRightClick(int32_t x, int32_t y);
    int16_t SendRightDoubleClick(int32_t x, int32_t y);
    int16_t SendButtons(int nButtons, const CPoint& pt);
    int16_t ClickPointAction(int16_t nId);
    int16_t ClickObjectAction(int16_t nId, CGameObject* pTarget);
    int16_t PlaySoundAction();

    // Speaker tokens and table experience (script/GameActionsTokens.cpp).
    bool RunTokenAction(int16_t nId, int16_t& nResult);
    int16_t SetSpeakerTokensAction(CGameSprite* pSprite);
    int16_t GiveTableExperienceAction();

    // ---- end of the game's action bodies ----

    // ---- Action bodies: other objects, doors, regions, text ----
    // (script/ObjectActions*.cpp)
    // The inline actions that change shared state only through an object
    // message (ids 65, 121, 122, 125, 126, 132, 190, 216, 217, 254, 271,
    // 299-301, 312-316, 320, 338, 352, 357, 359, 360); done on the tick.
    int16_t PostMessageAction(int16_t nId);
    // Hands a new message (owned from then on) to the application's handler.
    static void PostMessage(CObjectMessage* pMessage);
    // Commands to other objects, each through messages to the receivers
    // (script/ObjectActionsCommands.cpp). -1 when done, -2 when an object
    // they need is missing.
    // 120: each block's first response goes to the object that its first
    // action names, without that action; that object's scripts stop.
    int16_t StartCutsceneAction();
    // 133's first half: the target's queue is emptied.
    int16_t ClearTargetActions(CGameObject* pTarget);
    // 133: the same, then the empty action at the head of its queue.
    int16_t ClearAndInterruptTarget(CGameObject* pTarget);
    // 123: every other object of the area of type 1, 49, 97 or 113 drops
    // its queue and is interrupted by the empty action; always -1.
    int16_t ClearAreaActionsAction();
    // 16: event trigger 6 from this object, with int1, to the target.
    int16_t PostTargetTriggerAction(CGameObject* pTarget);
    // 197: the target creature goes to the area string1 at the point.
    int16_t MoveTargetToAreaAction(CGameObject* pTarget);
    // 234, 291: the object of the second target goes to the target's area,
    // at its position; 234 brings it from the edge of the screen in sight.
    int16_t JumpToObjectAction(CGameObject* pTarget);
    // The first point of the visible rectangle's edges, every 10 pixels,
    // from which the target is in sight; the target's own point for none.
    CPoint FindEdgePointInSight(const CGameArea& area, const CPoint& ptCorner, int32_t w, int32_t h,
                                const CPoint& ptTarget) const;
    // Doors, containers, regions and tiled objects (script/ObjectActionsDoors.cpp).
    // -1 when done or already so, -2 without a target of the right type.
    int16_t OpenDoorAction(CGameObject* pDoor);
    int16_t CloseDoorAction(CGameObject* pDoor);
    int16_t LockAction(CGameObject* pTarget);
    int16_t UnlockAction(CGameObject* pTarget);
    int16_t RevealHiddenDoorAction(CGameObject* pDoor);
    int16_t SetTiledObjectStateAction(CGameObject* pTiled);
    int16_t SetTriggerRegionActiveAction(CGameObject* pRegion);
    int16_t DisarmTrapAction(CGameObject* pTarget);
    int16_t SetContainerEnabledAction(CGameObject* pContainer);
    int16_t SetDoorTravelTriggerAction(CGameObject* pDoor);
    // The shared halves of the twins above.
    int16_t SwitchDoor(CGameDoor* pDoor, bool bOpen);
    int16_t SetLocked(CGameObject* pTarget, bool bLock);
    // An event trigger from this object (its own specifier, int1 0).
    void PostTriggerTo(const CGameObject& target, uint16_t nTrigger);
    // Spawn points and area animations, only by message
    // (script/ObjectActionsSpawns.cpp).
    int16_t EnableSpawnPointAction(CGameObject* pSpawn);
    int16_t DisableSpawnPointAction(CGameObject* pSpawn);
    int16_t SpawnNowAction(CGameObject* pSpawn);
    int16_t SetAreaAnimationActiveAction(CGameObject* pAnimation, uint8_t bActive);
    int16_t SetAreaAnimationSequenceAction(CGameObject* pAnimation, uint16_t nSequence);
    int16_t SetAreaAnimationResourceAction(CGameObject* pAnimation, const CString& strName);
    // Text shown by scripts (script/ObjectActionsDisplay.cpp).
    int16_t DisplayStringAction(CGameObject* pTarget);
    // 311: shows the text and waits for its sound, or 100 ticks.
    int16_t DisplayStringWaitAction(CGameObject* pTarget);
    // 361: the text floats at a point of the area, told by its script runner.
    int16_t DisplayStrrefAtPoint(CGameArea* pArea, int32_t nStrref, const CPoint& pt);
    // Actions on a target creature or region (script/ObjectActionsTargets.cpp).
    int16_t TargetAction(int16_t nId);
    // 153..159: one identifier byte of the target creature.
    int16_t ChangeIdentifierAction(int16_t nId);
    // 292: the display action for every party member holding the item.
    int16_t DisplayStringForItemHolders();
    // 329: trigger 214 to the region, from close by when the actor walks.
    int16_t FireTriggerRegionAction();

    // ---- end of the object action bodies ----

    // ---- Action bodies: creatures made, items and spells ----
    // (script/CreationActions*.cpp)
public:
    // Puts an item into the object's keeping: a creature in the game's
    // second list forwards it to the protagonist, a party member takes it
    // into a general slot (18..33), another creature into a quick or
    // general slot (33 down to 15), a container into its list. With nCount
    // above 1 that many copies go first. The object takes the item when it
    // answers true, and with bDropWhenFull also when it answers false (the
    // item then lies at its feet, or is gone when there is no ground); else
    // the caller keeps it.
    bool GiveItem(CItem* pItem, bool bPlaceDirectly, bool bDropWhenFull, int32_t nCount, bool bFeedback);
    // Adds the item to the ground pile at the object's cell, which takes
    // it; false when no pile can be had, and the caller keeps the item.
    bool DropItemAtFeet(CItem* pItem);
    // Action 356 of a creature: posts the replacement of a carried item.
    int16_t ReplaceItemAction();

protected:
    int16_t CreateCreatureAction();
    int16_t CreateCreatureNearAction(CGameAIObject* pTarget);
    int16_t CreateItemAction();
    int16_t TakePartyItemAction();
    int16_t TakePartyItemsByTableAction();
    int16_t GiveCreatedItemAction(CGameAIObject* pTarget);
    int16_t DestroyItemAction();
    int16_t CreateVisualEffectAction();
    int16_t CreateVisualEffectOnTargetAction(CGameAIObject* pTarget);
    int16_t RemoveStoreItemAction();
    int16_t AddStoreItemAction();

private:
    // Stores the item in an empty slot of the creature and, for a creature
    // run elsewhere, tells its controller; false when no slot is empty.
    bool PlaceInSlot(CGameSprite& creature, CItem* pItem, int nFirst, int nLast, bool bPlaceDirectly);
    // Empties one slot of a party member by message and gives the actor a
    // copy of its item; the copy given.
    CItem* TakeSlotItem(CGameSprite& member, int16_t nSlot);
    // A point of the view's border from which pt is seen, or with bUnseen
    // one that no viewer sees and a creature of that room may stand on;
    // it replaces pt.
    bool FindBorderPoint(CGameArea& area, const CRect& rView, CPoint& pt, uint8_t nSpace, bool bUnseen);

    // ---- Spells and item abilities released (script/SpellRelease.cpp,
    // script/CreationActionsSpells.cpp) ----
public:
    // Release a spell at an object or a point: the ability for the casting
    // level, its effects handed over by target kind, the projectile fired
    // and the spell-cast triggers posted. -1 done, -2 failed with nothing
    // posted. pModifiers only from the wild-surge roll; bQuiet drops the
    // casting visuals, sounds and level feedback. nOutOfRangeText -1: none.
    int16_t CastSpell(const CResRef& spell, CGameObject* pTarget, bool bCheckRange, int32_t nOutOfRangeText,
                      const struct CCastModifiers* pModifiers, bool bFeedback, bool bQuiet);
    int16_t CastSpellAtPoint(const CResRef& spell, const CPoint& pt, bool bCheckRange, int32_t nOutOfRangeText,
                             const struct CCastModifiers* pModifiers, bool bFeedback, bool bQuiet);
    // Release ability n of an item: no range, feedback, sound or triggers.
    int16_t UseItemAbilityOn(const CItem& item, int32_t nAbility, CGameObject* pTarget);
    int16_t UseItemAbilityAtPoint(const CItem& item, int32_t nAbility, const CPoint& pt);

protected:
    bool RunSpellAction(int16_t nId, int16_t& nResult);
    int16_t CastSpellPointAction();
    int16_t ApplySpellAction(CGameAIObject* pTarget);
    int16_t CastSpellObjectAction(CGameAIObject* pTarget);

    // Shared with the creature's own casting bodies.
    // The turning, conjuring and casting ticks of a creature's cast at a
    // point; kActionDone when the release is due.
    int16_t RunCastingPhases(CGameSprite& caster, const class CSpellLink& spell, int32_t nAbility, const CPoint& pt,
                             bool bById, int16_t nLevel, bool bFirstTickEffects);
    // The wild-surge test of a creature's cast: kActionDone when a surge
    // took the spell's place, kActionRunning when the spell goes out.
    int16_t TestCastingSurge(CGameSprite& caster, const class CSpellLink& spell, CGameObject* pTarget,
                             const CPoint& pt);
    // Gives the caster a one-tick effect of the opcode, by message.
    void GiveCastingEffect(uint16_t nOpcode);

protected:
    // ---- end of the creation action bodies ----

    CString m_strScriptName;  // script name, at most 32 characters

private:
    // Steps of the AI step and the script pass (script/ScriptPass.cpp).
    void TakeNextAction();
    void ActiveTick();
    void ScriptTick();
    void PausedTick();
    std::unique_ptr<CScriptResponse> EvaluateSlot(int nSlot);
    bool IsFirstSlotOnly() const;
    // Records the object of a pending trigger by its id; with bCheckDead an
    // attack by a dead creature is not recorded.
    void RecordTrigger(const CScriptTrigger& trigger, bool bCheckDead);
    // A creature hands each trigger it records to its spells waiting on one.
    void FireCreatureContingencies(const CScriptTrigger& trigger);
    // A trigger listed in "SVTRIOBJ" records into the shared trigger object.
    void RecordListedTrigger(const CScriptTrigger& trigger);
    void RecordObject(int nSlot, const CObjectSpecifier& object);

    // Posts an action meant for another object to that object.
    void HandOver(CScriptAction& action);
    // Whether the rules keep the action's objects from being decoded.
    static bool IsNoDecode(int16_t nId);
    CGameObject* FilterTarget(CGameObject* pObject, uint8_t nType);
    bool IsBeyondReach(const CGameObject& target) const;

    int32_t m_nTrigger2Value = 0;                            // int1 of the last trigger 2 or 32
    CObjectSpecifier m_lastTalkedTo;                         // the object last talked to
    std::unique_ptr<CScript> m_scripts[kScriptLevels];       // scripts by slot; owned
    CResRef m_scriptNames[kScriptLevels];                    // their resource names
    CActionQueue m_queue;                                    // actions still to do, head first
    CScriptTriggerList m_pendingTriggers;                    // triggers since the last pass
    uint32_t m_nAITicks = 0;                                 // active AI ticks
    uint32_t m_nAITicks2 = 0;                                // counted with the first
    std::list<CAITimer> m_timers;                            // script timers
    uint16_t m_nResponseNumber = kNoResponse;                // running response, 0xFFFF none
    uint16_t m_nBlockNumber = kNoResponse;                   // its block
    uint16_t m_nScriptLevel = kNoResponse;                   // its script level
    int32_t m_bInterrupt = 0;                                // a new response was queued
    uint16_t m_nTicksInAction = 0;                           // steps of the current action
    CScriptAction m_currentAction;                           // the action being performed
    uint32_t m_nScriptPasses = 0;                            // script ticks
    int16_t m_nScriptSkipCounter = 0;                        // script ticks skipped in a row
    int16_t m_nTriggerCooldown = 0;                          // ticks that run scripts regardless
    int32_t m_bScriptsDisabled = 0;                          // the script pass does nothing
    int32_t m_bForceScriptPass = 1;                          // next AI tick is a script tick
    int32_t m_bForceScriptPass2 = 0;                         // the same, set by a message
    uint32_t m_nTickRandom = 0;                              // drawn anew every AI tick
    uint8_t m_nBaseReaction = 10;                            // base of the reaction value
    int16_t m_nActionResult = kActionDone;                   // last result; -1 none yet
    uint8_t m_nRange = kDefaultRange;                        // range in units
    int32_t m_nFloatingTextId = -1;                          // text floating over it, -1 none
    int32_t m_bExecuting = 0;                                // the interpreter is running
    int32_t m_bTriggersArrived = 0;                          // a trigger came since the pass
    int32_t m_bInterruptionLock = 0;                         // the running response holds
    CSound m_sound;                                          // its own sound
    uint32_t m_nTriggerObjectSyncs = 0;                      // syncs of the trigger objects

    // ==== The queue's emptiness (for the creature's AI step) ====
public:
    // Cheaper than the queue's length, which adds up its blocks: the idle
    // creature's step asks several times.
    bool IsQueueEmpty() const { return m_queue.empty(); }
    // ==== end of the queue's emptiness ====

    // ==== A trigger made in place (for the constructor's "created") ====
private:
    // What AddTrigger does once the trigger stands last among the pending.
    void TakeAddedTrigger();
    // ==== end of the trigger made in place ====

    // ==== The recorded trigger objects, made at the first record ====
private:
    // Most objects (doors, containers, regions, creatures that nobody
    // provokes) never record one: until one of them is set, every recorded
    // and every sent object reads as NoObjectSpecifier(), and the object
    // carries a null pointer instead of eighteen records to fill and free.
    struct CRecordedObjects {
        CRecordedObjects();  // every one as NoObjectSpecifier()
        CObjectSpecifier m_objects[kTriggerObjects];  // objects recent triggers named
        CObjectSpecifier m_sent[kTriggerObjects];     // the values last told the others
    };
    CRecordedObjects& Recorded();
    std::unique_ptr<CRecordedObjects> m_pRecorded;  // owned; null while none was set
    // ==== end of the recorded trigger objects ====
};
