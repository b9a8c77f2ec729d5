// The AI step and the script pass: which ticks run timers and scripts, the
// skipping while an action runs and the cool-down after a trigger, the
// gathering over the script slots, the queued response's framing, chains
// of instant actions and paused ticks.
#include "object_fixture.h"

#include "creature/GameSprite.h"

namespace {

constexpr uint16_t kEventA = 20;  // an event trigger the scripts wait for

// Counts the script passes that got past their early checks.
class CPassProbe : public CScriptedProbe {
public:
    void ProcessPendingTriggers() override
    {
        m_nEvaluations++;
        CScriptedProbe::ProcessPendingTriggers();
    }
    int m_nEvaluations = 0;
};

CScriptAction Act(uint16_t nId)
{
    CScriptAction action;
    action.SetActionId(nId);
    return action;
}

// A script of one block: the trigger (none for a block that always holds)
// and a response of those actions.
CScript* OneBlock(std::vector<uint16_t> actions, int32_t nTrigger = -1)
{
    CScriptCondition condition;
    if (nTrigger >= 0)
        condition.AddTrigger(CScriptTrigger(uint16_t(nTrigger), 0));
    CScriptResponse response;
    response.SetWeight(1);
    for (uint16_t nId : actions)
        response.AddAction(Act(nId));
    CScriptResponseSet set;
    set.AddResponse(response);
    auto* pScript = new CScript;
    pScript->AddBlock(condition, set);
    return pScript;
}

}  // namespace

class ScriptPassTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        // 0 stands in the list as unreadable lines put it there.
        WriteOverride("INSTANT.ids", "IDS V1.0\n0 NoAction\n61 FirstQuick\n62 SecondQuick\n110 SessionQuick\n");
        StartGame();
    }

    // An AI step forced to be a script tick.
    static void ForcedTick(CGameAIObject& object)
    {
        object.SetForceScriptPass(true);
        object.ProcessAI();
    }

    // A registered probe without the trigger of its creation.
    CPassProbe* Quiet()
    {
        auto* pObject = Register<CPassProbe>();
        pObject->ClearTriggers();
        pObject->m_nEvaluations = 0;
        return pObject;
    }

    void RunClock(bool bRunning)
    {
        if (bRunning)
            m_pGame->GetWorldTimer().StartTime();
        else
            m_pGame->GetWorldTimer().StopTime();
    }
};

TEST_F(ScriptPassTest, AFreshObjectEvaluatesOnItsFirstTickWhateverItsId)
{
    RunClock(false);
    auto* pObject = Register<CPassProbe>();
    pObject->SetScript(0, OneBlock({40}, CGameAIObject::kTriggerCreated));
    pObject->ProcessAI();
    EXPECT_EQ(pObject->m_nEvaluations, 1);
    // The response became the plan: its first action is current.
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 86);
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{40, 86}));
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 0);
    EXPECT_FALSE(pObject->GetForceScriptPass());
}

TEST_F(ScriptPassTest, TimersAndScriptsRunOnTheTicksTheIdPicks)
{
    RunClock(true);
    // Outside the table: only the id matters here.
    CPassProbe object;
    object.SetId(17);
    object.ProcessAI();  // the forced first pass
    object.AddTimer(1, 1000);
    std::vector<uint32_t> scriptTicks;
    std::vector<uint32_t> timerTicks;
    for (int n = 0; n < 48; n++) {
        const uint32_t nPasses = object.GetScriptPasses();
        const int32_t nLeft = object.GetTimers().front().m_nTicksRemaining;
        object.ProcessAI();
        if (object.GetScriptPasses() != nPasses)
            scriptTicks.push_back(object.GetAITicks());
        if (object.GetTimers().front().m_nTicksRemaining != nLeft)
            timerTicks.push_back(object.GetAITicks());
    }
    EXPECT_EQ(scriptTicks, (std::vector<uint32_t>{17, 33, 49}));
    EXPECT_EQ(timerTicks, (std::vector<uint32_t>{2, 17, 32, 47}));

    // A stopped clock makes no active tick.
    RunClock(false);
    const uint32_t nTicks = object.GetAITicks();
    for (int n = 0; n < 20; n++)
        object.ProcessAI();
    EXPECT_EQ(object.GetAITicks(), nTicks);
}

TEST_F(ScriptPassTest, RunningActionSkipsFifteenScriptTicksThenEvaluates)
{
    CPassProbe* pObject = Quiet();
    ForcedTick(*pObject);  // idle: evaluates and resets the skip counter
    ASSERT_EQ(pObject->m_nEvaluations, 1);
    pObject->SetCurrentAction(Act(40));
    for (int n = 1; n <= 15; n++)
        ForcedTick(*pObject);
    EXPECT_EQ(pObject->m_nEvaluations, 1);
    EXPECT_EQ(pObject->GetScriptSkipCounter(), 15);
    ForcedTick(*pObject);
    EXPECT_EQ(pObject->m_nEvaluations, 2);
    EXPECT_EQ(pObject->GetScriptSkipCounter(), 0);
}

TEST_F(ScriptPassTest, ATriggerOpensFiveScriptTicksWhileAnActionRuns)
{
    CPassProbe* pObject = Quiet();
    pObject->SetScript(0, OneBlock({50}, kEventA));
    ForcedTick(*pObject);
    pObject->SetCurrentAction(Act(40));
    ForcedTick(*pObject);
    ASSERT_EQ(pObject->m_nEvaluations, 1);

    pObject->AddTrigger(CScriptTrigger(kEventA, 0));
    for (int n = 0; n < 5; n++)
        ForcedTick(*pObject);
    EXPECT_EQ(pObject->m_nEvaluations, 6);
    EXPECT_EQ(pObject->GetTriggerCooldown(), 0);
    ForcedTick(*pObject);
    EXPECT_EQ(pObject->m_nEvaluations, 6);
    // The first of them queued the response and let the trigger go.
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 50, 86}));
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 0);
}

TEST_F(ScriptPassTest, ContinueGathersOverSlotsPassingEmptyOnes)
{
    auto* pObject = Register();
    pObject->ClearTriggers();
    pObject->SetScript(0, OneBlock({10, 36}));
    pObject->SetScript(1, new CScript);  // no blocks: passed over
    pObject->SetScript(4, OneBlock({11}));  // slot 3
    pObject->SetScript(5, OneBlock({12}));
    pObject->EvaluateScripts(false);
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 10, 36, 11, 86}));
    EXPECT_EQ(pObject->GetScriptLevel(), 3);  // the slot index
    EXPECT_EQ(pObject->GetBlockNumber(), 1);
    EXPECT_TRUE(pObject->GetInterrupt());

    // Asked for the first slot only, the others are not gathered.
    pObject->ClearActions(false);
    pObject->EvaluateScripts(true);
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 10, 36, 86}));
    EXPECT_EQ(pObject->GetScriptLevel(), 0);
}

TEST_F(ScriptPassTest, PassesThatMustNotInterruptQueueNothing)
{
    auto* pObject = Register();
    pObject->ClearTriggers();
    pObject->SetScript(0, OneBlock({10}));
    const auto queuesAfter = [&](auto setUp) {
        pObject->ClearActions(false);
        setUp();
        pObject->EvaluateScripts(false);
        const bool bQueued = pObject->GetQueueLength() != 0;
        pObject->SetScriptsDisabled(false);
        pObject->SetInterruptionLock(false);
        pObject->SetActionResult(CGameAIObject::kActionDone);
        m_pGame->SetGameOverState(0);
        return bQueued;
    };
    EXPECT_TRUE(queuesAfter([] {}));
    EXPECT_FALSE(queuesAfter([&] { pObject->SetScriptsDisabled(true); }));
    EXPECT_FALSE(queuesAfter([&] { pObject->SetInterruptionLock(true); }));
    EXPECT_FALSE(queuesAfter([&] { pObject->SetActionResult(CGameAIObject::kActionRunning); }));
    EXPECT_FALSE(queuesAfter([&] { m_pGame->SetGameOverState(1); }));
}

TEST_F(ScriptPassTest, TheRunningBlockIsNotQueuedAgainButTriggersGo)
{
    auto* pObject = Register();
    pObject->ClearTriggers();
    pObject->SetScript(0, OneBlock({50}, kEventA));
    pObject->AddTrigger(CScriptTrigger(kEventA, 0));
    pObject->EvaluateScripts(false);
    ASSERT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 50, 86}));
    pObject->AddAction(Act(99));
    pObject->AddTrigger(CScriptTrigger(kEventA, 0));
    pObject->EvaluateScripts(false);
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 50, 86, 99}));
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 0);
}

TEST_F(ScriptPassTest, OnlyObjectsOtherThanCreaturesFrameTheirResponse)
{
    std::vector<int32_t> party = MakeParty({0});
    CGameSprite* pSprite = Sprite(party[0]);
    CGameAIObject* pObject = Register();
    CScriptResponse response;
    response.AddAction(Act(10));
    response.AddAction(Act(11));
    for (CGameAIObject* p : {static_cast<CGameAIObject*>(pSprite), pObject}) {
        p->AddAction(Act(99));
        p->QueueResponse(response, true, true);
    }
    EXPECT_EQ(QueuedIds(*pSprite), (std::vector<int16_t>{10, 11}));
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 10, 11, 86}));
    EXPECT_EQ(pObject->GetQueuedAction(0).GetInt1(), 0);
    EXPECT_EQ(pObject->GetQueuedAction(3).GetInt1(), 1);
    // Without clearing, the response goes behind what was queued.
    pObject->QueueResponse(response, false, false);
    EXPECT_EQ(pObject->GetQueueLength(), 8);
}

TEST_F(ScriptPassTest, InstantChainsRunInOneTickAndIdZeroNeverChains)
{
    RunClock(true);
    CGameArea* pArea = ShowArea();
    CPassProbe* pObject = Quiet();
    pObject->AddToArea(pArea, CPoint(10, 10), 0, CGameArea::kListBack);
    pArea->UpdateObjectLists();
    ASSERT_NE(pObject->GetListPosition(), nullptr);
    for (uint16_t nId : {61, 62, 40, 41})
        pObject->AddAction(Act(nId));
    pObject->ProcessAI();
    EXPECT_EQ(pObject->m_nRuns, 2);  // 61 and 62 in one tick; 40 waits
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 40);

    // With the queue run dry the empty action ends the chain, though the
    // list names id 0.
    for (uint16_t nId : {61, 62})
        pObject->AddAction(Act(nId));
    pObject->ProcessAI();  // 40
    pObject->ProcessAI();  // 41, then 61 and 62 chained
    EXPECT_EQ(pObject->m_nRuns, 6);
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(pObject->GetQueueLength(), 0);
}

TEST_F(ScriptPassTest, InstantMembershipAnswersAsTheListButNeverForZero)
{
    const CGameRules& rules = m_pGame->GetRules();
    const CIdsTable& table = *rules.FindIdsTable("Instant");
    for (int16_t nId : {int16_t(0), int16_t(1), int16_t(61), int16_t(62), int16_t(110), int16_t(-1)}) {
        const bool bListed = table.FindById(nId) != nullptr;
        EXPECT_EQ(rules.IsInstantAction(nId), bListed && nId != 0) << nId;
    }
    EXPECT_TRUE(rules.IsInstantAction(61));
    EXPECT_NE(table.FindById(0), nullptr);
}

TEST_F(ScriptPassTest, APausedTickRunsInstantActionsOnly)
{
    RunClock(false);
    auto* pObject = Register<CPassProbe>();
    pObject->SetForceScriptPass(false);
    for (uint16_t nId : {61, 40})
        pObject->AddAction(Act(nId));
    pObject->ProcessAI();
    EXPECT_EQ(pObject->m_nRuns, 1);
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 40);
    pObject->ProcessAI();
    EXPECT_EQ(pObject->m_nRuns, 1);
    EXPECT_EQ(pObject->m_nEvaluations, 0);
    EXPECT_EQ(pObject->GetAITicks(), 0u);
}

TEST_F(ScriptPassTest, SetScriptStoresOnlyLevelsWithASlot)
{
    auto* pObject = Register();
    for (int16_t nLevel : {int16_t(3), int16_t(-1), int16_t(8)}) {
        pObject->SetScript(nLevel, OneBlock({10}));
        for (int n = 0; n < CGameAIObject::kScriptLevels; n++)
            EXPECT_EQ(pObject->GetScript(n), nullptr) << nLevel;
    }
    pObject->SetScript(7, OneBlock({10}));
    EXPECT_NE(pObject->GetScript(6), nullptr);
}

TEST_F(ScriptPassTest, InASessionActionOneHundredTenNeverRunsAsInstant)
{
    RunClock(false);
    for (bool bSession : {false, true}) {
        if (bSession)
            OpenSession(0);
        CPassProbe* pObject = Quiet();
        pObject->SetControllingPlayer(bSession ? 101 : 0);
        pObject->SetForceScriptPass(false);
        pObject->AddAction(Act(110));
        pObject->ProcessAI();
        EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), bSession ? 110 : 0);
        EXPECT_EQ(pObject->m_nRuns, bSession ? 0 : 1) << bSession;
    }
}
