// The runs that act on a scriptable target's queue, triggers and flags: an
// action at the head or the tail, clearing actions and triggers, the two
// script-pass flags, an effect handed to an object that has no use for it.
#include "message_fixture.h"

#include "effects/GameEffect.h"
#include "script/GameAIObject.h"
#include "script/queue_helpers.h"

namespace {

class ScriptedRunsTest : public MessageTest, protected CQueueHelpers {
protected:
    // A scriptable object in the object table, which owns it.
    CGameAIObject* MakeObject()
    {
        auto* pObject = new CGameAIObject();
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pObject), 0);
        return pObject;
    }
};

TEST_F(ScriptedRunsTest, ActionMessagesQueueAtHeadOrTailAndInterrupt)
{
    Start();
    CGameAIObject* pObject = MakeObject();
    pObject->AddAction(Action(10, 0));
    pObject->AddAction(Action(11, 1));
    const int32_t nId = pObject->GetId();
    Handler().AddMessage(new CMessageInsertAction(Action(12, 0), -1, nId), false);
    Handler().AddMessage(new CMessageAddAction(Action(13, 0), -1, nId), false);
    Handler().Update();
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{12, 10, 11, 13}));
    EXPECT_TRUE(pObject->GetInterrupt());

    // A flagged action first drops the unflagged ones.
    Handler().AddMessage(new CMessageAddAction(Action(14, 1), -1, nId), false);
    Handler().Update();
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{11, 14}));

    Handler().AddMessage(new CMessageClearActions(-1, nId), false);
    Handler().Update();
    EXPECT_EQ(pObject->GetQueueLength(), 0);
}

TEST_F(ScriptedRunsTest, TriggerAndFlagMessagesReachTheTarget)
{
    Start();
    CGameSprite* pSprite = MakeSprite(0);  // creatures take them as well
    CGameAIObject* pObject = MakeObject();
    for (CGameAIObject* pTarget : {static_cast<CGameAIObject*>(pSprite), pObject}) {
        const int32_t nId = pTarget->GetId();
        ASSERT_EQ(pTarget->GetPendingTriggerCount(), 1);
        Handler().AddMessage(new CMessageClearTriggers(-1, nId), false);
        Handler().AddMessage(new CMessageRequestScriptPass(7, -1, nId), false);
        Handler().AddMessage(new CMessageSetScriptsDisabled(1, -1, nId), false);
        Handler().Update();
        EXPECT_EQ(pTarget->GetPendingTriggerCount(), 0);
        EXPECT_EQ(pTarget->GetForceScriptPass2(), 7);
        EXPECT_TRUE(pTarget->GetScriptsDisabled());
        Handler().AddMessage(new CMessageSetScriptsDisabled(0, -1, nId), false);
        Handler().Update();
        EXPECT_FALSE(pTarget->GetScriptsDisabled());
    }
}

TEST_F(ScriptedRunsTest, MessagesForAPlainObjectOrNobodyDoNothing)
{
    Start();
    auto* pPlain = new CGameObject();
    int32_t nPlain;
    ASSERT_EQ(CObjectTable::Add(nPlain, pPlain), 0);
    for (int32_t nTarget : {nPlain, -1}) {
        Handler().AddMessage(new CMessageAddAction(Action(13, 0), -1, nTarget), false);
        Handler().AddMessage(new CMessageClearTriggers(-1, nTarget), false);
        Handler().AddMessage(new CMessageSetScriptsDisabled(1, -1, nTarget), false);
        Handler().Update();
        EXPECT_EQ(Handler().GetQueuedCount(), 0);
    }
}

TEST_F(ScriptedRunsTest, EffectForAnObjectWithoutUseForItIsDestroyed)
{
    Start();
    CGameAIObject* pObject = MakeObject();
    CItemEffectRecord record;
    InitItemEffect(record, 12);
    // The leak checker sees the effect go with the run.
    Handler().AddMessage(
        new CMessageAddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1), -1, pObject->GetId()),
        false);
    Handler().Update();
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

}  // namespace
