// The action interpreter: every id from 0 to 400 on a container and on a
// creature stores its result as the action result and ends with the
// executing flag clear; the rows finished by the dispatch itself; the next
// action chained into the same run; the interruption lock.
#include "object_fixture.h"

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"

using InterpreterTest = ScriptObjectTest;

namespace {

// What the base interpreter answers today: the rows whose bodies come
// later fail like the ids that have none.
int16_t ExpectedResult(int nId)
{
    switch (nId) {
    case 0:
        return 2;
    case 36:
    case 86:
    case 220:  // an empty table: nothing to take
    case 226:
    case 272:  // an actor in an area shows the effect
        return -1;
    case 178:
        return 2;  // an empty queue makes the empty action current
    default:
        return -2;
    }
}

void RunEveryId(CGameAIObject& object)
{
    for (int nId = 0; nId <= 400; nId++) {
        object.ClearActions(false);
        object.SetCurrentAction(CScriptAction(uint16_t(nId), CObjectSpecifier(), 1, 0, 0));
        const int16_t nResult = object.ExecuteAction();
        EXPECT_EQ(nResult, ExpectedResult(nId)) << "id " << nId;
        EXPECT_EQ(object.GetActionResult(), nResult) << "id " << nId;
        EXPECT_FALSE(object.IsExecuting()) << "id " << nId;
    }
}

}  // namespace

TEST_F(InterpreterTest, EveryIdOnAContainerAndACreature)
{
    StartGame();
    CGameArea* pArea = ShowArea();
    ASSERT_FALSE(pArea->GetContainers().empty());
    RunEveryId(*pArea->GetContainers()[0]);
    std::vector<int32_t> ids = MakeParty({0});
    ASSERT_NE(Sprite(ids[0]), nullptr);
    RunEveryId(*Sprite(ids[0]));
}

TEST_F(InterpreterTest, NextActionRunsTheQueuedActionInTheSameCall)
{
    StartGame();
    auto* pObject = Register();
    pObject->SetCurrentAction(Action(178));
    pObject->AddAction(Action(36));
    pObject->AddAction(Action(0));
    EXPECT_EQ(pObject->ExecuteAction(), -1);
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 36);
    EXPECT_EQ(QueuedIds(*pObject), std::vector<int16_t>{0});

    // A second next action in a row ends at once.
    pObject->SetCurrentAction(Action(178));
    pObject->AddAction(Action(178));
    EXPECT_EQ(pObject->ExecuteAction(), -1);
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 178);
}

TEST_F(InterpreterTest, SetInterruptibleLocksAndUnlocks)
{
    StartGame();
    auto* pObject = Register();
    pObject->SetCurrentAction(CScriptAction(86, CObjectSpecifier(), 0, 0, 0));
    EXPECT_EQ(pObject->ExecuteAction(), -1);
    EXPECT_TRUE(pObject->GetInterruptionLock());
    pObject->SetCurrentAction(CScriptAction(86, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(pObject->ExecuteAction(), -1);
    EXPECT_FALSE(pObject->GetInterruptionLock());
}

TEST_F(InterpreterTest, IdleActionStaysCurrentAndEmptyStepEnds)
{
    StartGame();
    auto* pObject = Register();
    pObject->AddAction(Action(1));
    for (int n = 0; n < 3; n++)
        pObject->ProcessAction();  // the empty action idles
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(pObject->GetTicksInAction(), 3);
    pObject->SetCurrentAction(Action(1));
    pObject->ProcessAction();  // fails at once; the queue's 1 comes up
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 1);
    EXPECT_EQ(pObject->GetQueueLength(), 0);
}
