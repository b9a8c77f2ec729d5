// Script change, timers, waits with haste and slow, and the signals to a
// target and to every object within hearing.
#include "game_action_fixture.h"

#include "app/Mesoth.h"
#include "messages/GameMessages.h"

using TimerActionTest = GameActionTest;

namespace {

// Steps the action processing until the action is gone; the steps taken
// (101 when it never ended). Every step before the last answered 1.
int StepsToEnd(CGameAIObject& object, const CScriptAction& action)
{
    object.ClearActions(false);
    object.SetCurrentAction(action);
    for (int nSteps = 1; nSteps <= 100; nSteps++) {
        object.ProcessAction();
        if (object.GetCurrentAction().GetActionId() == 0)
            return nSteps;
        EXPECT_EQ(object.GetActionResult(), 1);
    }
    return 101;
}

}  // namespace

TEST_F(TimerActionTest, WaitsCountSecondsAndTicksBySpeed)
{
    struct Case {
        uint16_t nId;
        int32_t nInt1;
        uint32_t dwState;  // of the creature's statistics in use
        int nSteps;
    };
    const Case cases[] = {
        {63, 1, 0, 15},        // fifteen ticks to a second
        {205, 1, 0, 15},
        {63, 2, 0x10000, 15},  // slowed: thirty ticks counted two at a time
        {83, 0, 0, 1},         // ends after one decrement
        {83, -4, 0, 1},
        {83, 3, 0, 3},
    };
    for (const Case& c : cases) {
        CGameSprite& creature = Creature();
        creature.GetActiveStats().m_generalState = c.dwState;
        EXPECT_EQ(StepsToEnd(creature, CScriptAction(c.nId, CObjectSpecifier(), c.nInt1, 0, 0)), c.nSteps)
            << c.nId << " " << c.nInt1;
    }
    // Objects that are not creatures count one a tick.
    EXPECT_EQ(StepsToEnd(Door(), CScriptAction(63, CObjectSpecifier(), 1, 0, 0)), 15);
}

TEST_F(TimerActionTest, HastedWaitsCountOnlyInFramesOfTheirParity)
{
    CGameSprite& creature = Creature();
    creature.GetActiveStats().m_generalState = 0x8000;
    creature.SetCurrentAction(CScriptAction(83, CObjectSpecifier(), 10, 0, 0));
    uint32_t& nFrame = const_cast<uint32_t&>(*g_pMesoth->GetFrameCounterMember());
    const uint32_t nOwn = uint32_t(creature.GetId()) & 1;
    nFrame = nOwn ^ 1;
    creature.ProcessAction();
    EXPECT_EQ(creature.GetCurrentAction().GetInt1(), 10);
    nFrame = nOwn;
    creature.ProcessAction();
    EXPECT_EQ(creature.GetCurrentAction().GetInt1(), 9);
}

TEST_F(TimerActionTest, TimersAreNamedByTheirLowByte)
{
    CGameAIObject& door = Door();
    const size_t nBefore = door.GetTimers().size();
    Run(door, CScriptAction(61, CObjectSpecifier(), 257, 30, 0));
    Run(door, CScriptAction(61, CObjectSpecifier(), 1, 45, 0));
    Run(door, CScriptAction(61, CObjectSpecifier(), 2, 5, 0));
    ASSERT_EQ(door.GetTimers().size(), nBefore + 2);
    auto it = door.GetTimers().rbegin();
    EXPECT_EQ(it->m_nId, 2);
    ++it;
    EXPECT_EQ(it->m_nId, 1);
    EXPECT_EQ(it->m_nTicksRemaining, 45);
}

TEST_F(TimerActionTest, SignalsReachTheTargetAndTheHearers)
{
    CGameSprite& creature = Creature();
    // No target: nothing is sent.
    CObjectSpecifier nobody = CObjectSpecifier::NoObjectSpecifier();
    EXPECT_EQ(Run(creature, CScriptAction(62, nobody, 4, 0, 0)), -2);
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());

    // The hearers of the first live list, the actor itself among them.
    Run(creature, CScriptAction(106, CObjectSpecifier(), 9, 0, 0));
    auto heard = Queued<CMessageAddTrigger>();
    ASSERT_FALSE(heard.empty());
    bool bSelf = false;
    for (const auto* pMessage : heard) {
        EXPECT_EQ(pMessage->GetTrigger().GetId(), 47);
        EXPECT_EQ(pMessage->GetTrigger().GetInt1(), 9);
        bSelf = bSelf || pMessage->GetTarget() == creature.GetId();
    }
    EXPECT_TRUE(bSelf);

    // A far creature hears 212 but not 106.
    CGameSprite* pFar = Sprite(MakeParty({0, 0})[1]);
    pFar->AddToArea(m_pArea, CPoint(400 + 2000, 300), 0, CGameArea::kListFront);
    m_pArea->UpdateObjectLists();
    auto HeardBy = [&](uint16_t nId) {
        Handler().FlushQueue();
        Run(creature, CScriptAction(nId, CObjectSpecifier(), 0, 0, 0));
        for (const auto* pMessage : Queued<CMessageAddTrigger>())
            if (pMessage->GetTarget() == pFar->GetId())
                return true;
        return false;
    };
    EXPECT_FALSE(HeardBy(106));
    EXPECT_TRUE(HeardBy(212));
}

TEST_F(TimerActionTest, ChangeScriptInstallsEvenAMissingScript)
{
    CGameAIObject& door = Door();
    Run(door, Named(60, "NOSUCH", 2));
    ASSERT_NE(door.GetScript(2), nullptr);
    EXPECT_TRUE(door.GetScriptResRef(2) == "NOSUCH");
}
