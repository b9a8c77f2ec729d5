// The scriptable object's queue, timers and removal: insertion at head and
// tail, clearing with and without the flagged actions, timers that run out
// into trigger 34, and objects that leave their area for good.
#include "object_fixture.h"

#include <algorithm>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "script/GameScriptRunner.h"

using ActionQueueTest = ScriptObjectTest;

TEST_F(ActionQueueTest, InsertGoesToTheHeadAndAddToTheTail)
{
    StartGame();
    auto* pObject = Register();
    pObject->InsertAction(Action(10));
    pObject->InsertAction(Action(11));
    pObject->AddAction(Action(12));
    pObject->AddAction(Action(13));
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{11, 10, 12, 13}));
}

TEST_F(ActionQueueTest, ClearActionsKeepsOnlyFlaggedWhenAsked)
{
    StartGame();
    auto* pObject = Register();
    for (bool bKeepFlagged : {true, false}) {
        pObject->AddAction(Action(20, 0));
        pObject->AddAction(Action(21, 1));
        pObject->AddAction(Action(22, 0));
        pObject->SetResponseIds(3, 4, 5);
        pObject->ClearActions(bKeepFlagged);
        EXPECT_EQ(QueuedIds(*pObject), bKeepFlagged ? std::vector<int16_t>{21} : std::vector<int16_t>{});
        EXPECT_EQ(pObject->GetResponseNumber(), 0xFFFF);
        EXPECT_EQ(pObject->GetBlockNumber(), 0xFFFF);
        EXPECT_EQ(pObject->GetScriptLevel(), 0xFFFF);
        pObject->ClearActions(false);
    }
}

TEST_F(ActionQueueTest, TimersRunOutIntoTriggerThirtyFour)
{
    StartGame();
    auto* pObject = Register();
    pObject->ClearTriggers();
    pObject->AddTimer(7, 3);
    pObject->AddTimer(8, 0);
    pObject->AddTimer(9, -4);
    pObject->ExpireTimers(1);
    // The two spent timers run out at once, in their order.
    std::vector<int32_t> fired;
    for (const CScriptTrigger& trigger : pObject->GetPendingTriggers()) {
        EXPECT_EQ(trigger.GetId(), 34);
        fired.push_back(trigger.GetInt1());
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{8, 9}));
    pObject->ExpireTimers(1);
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 2);
    pObject->ExpireTimers(1);
    ASSERT_EQ(pObject->GetPendingTriggerCount(), 3);
    EXPECT_EQ(pObject->GetPendingTriggers().back().GetInt1(), 7);
    EXPECT_TRUE(pObject->GetTimers().empty());
}

TEST_F(ActionQueueTest, PassTimeAdvancesTimersByWholeSeconds)
{
    StartGame();
    auto* pObject = Register();
    pObject->SetFloatingTextId(12);
    pObject->AddTimer(1, 3);
    // 44 ticks are two whole seconds, not three.
    EXPECT_TRUE(pObject->PassTime(44));
    ASSERT_EQ(pObject->GetTimers().size(), 1u);
    EXPECT_EQ(pObject->GetTimers().front().m_nTicksRemaining, 1);
    EXPECT_EQ(pObject->GetFloatingTextId(), -1);
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 1);  // only the creation trigger
}

TEST_F(ActionQueueTest, ContainerRemovedFromItsAreaIsGone)
{
    StartGame();
    CGameArea* pArea = ShowArea();
    ASSERT_EQ(pArea->GetContainers().size(), 1u);
    CGameContainer* pContainer = pArea->GetContainers()[0].get();
    const int32_t nId = pContainer->GetId();
    ASSERT_TRUE(IsRegistered(nId));
    ASSERT_NE(pArea->GetLiveList(1).Find(intptr_t(nId)), nullptr);

    pContainer->RemoveFromArea();  // destroys it
    EXPECT_FALSE(IsRegistered(nId));
    EXPECT_TRUE(pArea->GetContainers().empty());
    EXPECT_EQ(pArea->GetLiveList(1).Find(intptr_t(nId)), nullptr);
    // The game's teardown empties the area and the table: neither frees it
    // again.
}

TEST_F(ActionQueueTest, GameScriptRunnerSurvivesRemovalAndAreaRunnerDoesNot)
{
    StartGame();
    CGameScriptRunner* pGameRunner = CGameScriptRunner::Create(CGameObject::kTypeGameScriptRunner);
    ASSERT_NE(pGameRunner, nullptr);
    EXPECT_EQ(pGameRunner->GetObjectType(), 0x71);
    pGameRunner->RemoveFromArea();
    EXPECT_TRUE(IsRegistered(pGameRunner->GetId()));
    EXPECT_TRUE(pGameRunner->PassTime(15 * 100));
    uint32_t nStrref = 0;
    EXPECT_TRUE(pGameRunner->CanSaveGame(nStrref, 0));
    EXPECT_EQ(nStrref, uint32_t(-1));

    CGameArea* pArea = ShowArea();
    const int32_t nAreaRunner = pArea->GetScriptRunnerId();
    ASSERT_TRUE(IsRegistered(nAreaRunner));
    EXPECT_EQ(pArea->GetScriptRunner()->GetObjectType(), 0x61);
    pArea->GetScriptRunner()->RemoveFromArea();
    EXPECT_FALSE(IsRegistered(nAreaRunner));
    EXPECT_EQ(pArea->GetScriptRunner(), nullptr);
}

TEST_F(ActionQueueTest, ScriptRunnerRefusedByAFullTableIsNotMade)
{
    StartGame();
    // Fill every free slot with plain objects, which the table owns.
    for (;;) {
        auto* pObject = new CGameObject();
        int32_t nId;
        if (CObjectTable::Add(nId, pObject) != 0) {
            delete pObject;  // refused: still ours
            break;
        }
    }
    const uint16_t nSerial = CObjectTable::GetNextSerial();
    EXPECT_EQ(CGameScriptRunner::Create(CGameObject::kTypeAreaScriptRunner), nullptr);
    EXPECT_EQ(CObjectTable::GetNextSerial(), nSerial);
}
