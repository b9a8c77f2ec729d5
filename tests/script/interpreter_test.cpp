// The action interpreter: every id from 0 to 400 on a container and on a
// creature (the creature's own ids through its dispatcher) stores its result
// as the action result and ends with the executing flag clear; the rows finished by the dispatch itself; the next
// action chained into the same run; the interruption lock.
#include "object_fixture.h"

#include <set>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"

using InterpreterTest = ScriptObjectTest;

namespace {

// Ids whose bodies act on the game; their own tests check their results.
bool HasGameBody(int nId)
{
    static const std::set<int> kIds = {
        26,  30,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  66,  67,
        83,  106, 109, 115, 117, 118, 136, 141, 161, 162, 163, 164, 165, 167, 170, 171, 173, 183, 185, 186,
        187, 189, 199, 202, 203, 205, 212, 230, 235, 236, 237, 244, 245, 247, 248, 249, 251, 255, 263, 264,
        268, 275, 286, 287, 303, 304, 305, 307, 308, 309, 310, 317, 321, 325, 326, 327, 328, 330, 331, 332,
        333, 335, 343, 344, 347, 348, 349, 351, 353, 364, 365};
    return kIds.count(nId) != 0;
}

// What the base interpreter answers today: the rows whose bodies come
// later fail like the ids that have none.
int16_t ExpectedResult(int nId, const CGameAIObject& object)
{
    switch (nId) {
    case 218:  // a line only a creature shows
        return object.GetObjectType() == CGameObject::kTypeSprite ? -1 : -2;
    case 361:  // the area's script runner shows it
        return object.GetArea() != nullptr && object.GetArea()->GetScriptRunnerId() != -1 ? -1 : -2;
    case 0:
        return 2;
    case 36:
    case 86:
    case 220:  // an empty table: nothing to take
    case 226:
        return -1;
    case 272:  // an actor in an area shows the effect
        return object.GetArea() != nullptr ? -1 : -2;
    case 178:
        return 2;  // an empty queue makes the empty action current
    // Done even when their target is missing: messages to the game, and
    // actions on a target creature that simply find none.
    case 65: case 68: case 121: case 122: case 123: case 125: case 126: case 131: case 132:
    case 153: case 154: case 155: case 156: case 157: case 158: case 159: case 190: case 216:
    case 217: case 241: case 254: case 259: case 261: case 271: case 298: case 299: case 300:
    case 301: case 306: case 312: case 313: case 314: case 315: case 316: case 320: case 329:
    case 338: case 352: case 357: case 359: case 360:
        return -1;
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
        // A creature carries out its own ids, and the next-action marker
        // with them; its own tests check those.
        const bool bCreatureOwn = object.GetObjectType() == CGameObject::kTypeSprite &&
                                  (CGameSprite::GetActionRow(int16_t(nId)) != nullptr || nId == 178);
        if (!HasGameBody(nId) && !bCreatureOwn) {
            EXPECT_EQ(nResult, ExpectedResult(nId, object)) << "id " << nId;
        }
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
