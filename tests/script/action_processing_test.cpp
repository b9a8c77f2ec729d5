// Processing the current action: how its result, the interrupt flag and the
// interruption lock decide what runs next; the hand-over of actions meant
// for other objects; decoding as an action becomes current; the target
// lookups with their protections, type filter and reach.
#include "object_fixture.h"

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"

using ActionProcessingTest = ScriptObjectTest;

namespace {

// A creature in the object table, outside the party; the table owns it.
CGameSprite* MakeCreature()
{
    cre_writer::Creature c;
    c.klass = 2;
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "loner");
    EXPECT_TRUE(pSprite->IsBuilt());
    return pSprite;
}

struct CProcessCase {
    int16_t nResult;
    bool bInterrupt;
    bool bLock;
    bool bReplaced;  // the queued action became current
    bool bDone;      // OnActionDone saw the old action
};

}  // namespace

TEST_F(ActionProcessingTest, ResultInterruptAndLockDecideTheNextAction)
{
    StartGame();
    const CProcessCase cases[] = {
        {-1, false, false, true, false}, {-2, false, false, true, true},  {-3, false, false, true, true},
        {-2, true, true, true, true},    {1, true, false, true, true},    {1, true, true, false, false},
        {1, false, false, false, false}, {0, true, false, false, false},  {2, true, false, false, false},
    };
    for (const CProcessCase& c : cases) {
        auto* pObject = Register<CScriptedProbe>();
        pObject->SetCurrentAction(Action(40));
        pObject->AddAction(Action(41));
        pObject->SetResponseIds(1, 2, 3);
        pObject->m_nNextResult = c.nResult;
        pObject->SetInterrupt(c.bInterrupt);
        pObject->SetInterruptionLock(c.bLock);
        pObject->ProcessAction();
        pObject->ProcessAction();
        const char* pszCase = c.bReplaced ? "replaced" : "kept";
        SCOPED_TRACE(testing::Message() << "result " << c.nResult << " interrupt " << c.bInterrupt << " lock "
                                        << c.bLock);
        if (c.bReplaced) {
            // The queued action ran in the second step and, ending or not,
            // has replaced the first.
            EXPECT_NE(pObject->GetCurrentAction().GetActionId(), 40) << pszCase;
            EXPECT_FALSE(pObject->GetInterrupt());
            EXPECT_EQ(pObject->m_done.empty() ? -1 : pObject->m_done.front(), c.bDone ? 40 : -1);
        } else {
            EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 40) << pszCase;
            EXPECT_EQ(pObject->GetTicksInAction(), 2);
            EXPECT_EQ(QueuedIds(*pObject), std::vector<int16_t>{41});
            EXPECT_TRUE(pObject->m_done.empty());
        }
        EXPECT_EQ(pObject->m_nRuns, 2);
    }
}

TEST_F(ActionProcessingTest, EndingWithAnEmptyQueueResetsTheRunningNumbers)
{
    StartGame();
    auto* pObject = Register<CScriptedProbe>();
    pObject->SetCurrentAction(Action(40));
    pObject->AddAction(Action(0));
    pObject->AddAction(Action(0));
    pObject->SetResponseIds(1, 2, 3);
    pObject->m_nNextResult = CGameAIObject::kActionFailed;
    pObject->ProcessAction();
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(pObject->GetQueueLength(), 0);  // the empty actions were dropped
    EXPECT_EQ(pObject->GetResponseNumber(), 0xFFFF);
    EXPECT_EQ(pObject->GetBlockNumber(), 0xFFFF);
    EXPECT_EQ(pObject->GetScriptLevel(), 0xFFFF);
    EXPECT_EQ(pObject->GetTicksInAction(), 0);
    EXPECT_EQ(pObject->GetActionResult(), -1);
    EXPECT_EQ(pObject->m_done, std::vector<int16_t>{40});
}

TEST_F(ActionProcessingTest, ActionsForOthersAreHandedOverOrDropped)
{
    StartGame();
    for (bool bCutscene : {false, true}) {
        m_pGame->GetGameMode().m_nMode = bCutscene ? CGameMode::kModeGameOver : CGameMode::kModeNone;
        auto* pObject = Register();
        auto* pOther = Register();
        pOther->AddAction(Action(61, 0));
        pOther->AddAction(Action(62, 1));
        CScriptAction forOther = Action(50, 4);
        forOther.SetActor(pOther->GetAIType());
        CScriptAction forNobody = Action(51);
        forNobody.SetActor(CObjectSpecifier::NoObjectSpecifier());
        pObject->AddAction(forOther);
        pObject->AddAction(forNobody);
        pObject->AddAction(Action(52));
        pObject->AddAction(Action(53));

        CScriptAction next;
        EXPECT_EQ(pObject->GetNextAction(next).GetActionId(), 52);
        EXPECT_EQ(QueuedIds(*pObject), std::vector<int16_t>{53});

        std::vector<const CMessageAddAction*> added = Queued<CMessageAddAction>();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0]->GetSource(), pObject->GetId());
        EXPECT_EQ(added[0]->GetTarget(), pOther->GetId());
        EXPECT_EQ(added[0]->GetAction().GetFlags(), 5);
        EXPECT_TRUE(added[0]->GetAction().GetActor().IdentifiersEqual(CObjectSpecifier::EmptySpecifier()));
        EXPECT_EQ(Queued<CMessageSetScriptsDisabled>().size(), bCutscene ? 1u : 0u);

        Handler().Update();
        // Bit 0 keeps the handed-over action through the receiver's clearing.
        EXPECT_EQ(QueuedIds(*pOther), (std::vector<int16_t>{62, 50}));
        EXPECT_TRUE(pOther->GetInterrupt());
        EXPECT_EQ(pOther->GetScriptsDisabled(), bCutscene);
    }
}

TEST_F(ActionProcessingTest, TargetLookupsHonourProtectionActivityTypeAndReach)
{
    StartGame();
    std::vector<int32_t> party = MakeParty({0});
    auto* pObject = Register<CScriptedProbe>();
    CObjectSpecifier self(200, 2, 3, 4, 5, 1, 0x11, pObject->GetId());
    pObject->SetAIType(self, 0);
    CGameSprite* pTarget = Sprite(party[0]);
    ASSERT_NE(pTarget, nullptr);
    CScriptAction action = Action(16);
    action.SetTarget(pTarget->GetAIType());
    pObject->SetCurrentAction(action);

    EXPECT_EQ(pObject->GetTargetObject(), pTarget);
    EXPECT_EQ(pObject->GetTargetObjectOfType(0), pTarget);
    EXPECT_EQ(pObject->GetTargetObjectOfType(1), pTarget);
    EXPECT_EQ(pObject->GetTargetObjectOfType(0x31), pTarget);
    EXPECT_EQ(pObject->GetTargetObjectOfType(0x21), nullptr);

    // A creature that no longer takes part cannot be targeted.
    pTarget->SetActivityFlagC(false);
    EXPECT_EQ(pObject->GetTargetObject(), nullptr);
    pTarget->SetActivityFlagC(true);

    // Nor can one protected from objects like the seeker.
    CObjectSpecifier otherRace;
    otherRace.SetRace(9);
    pTarget->GetActiveStats().m_creatureProtections.push_back(otherRace);
    EXPECT_EQ(pObject->GetTargetObject(), pTarget);
    CObjectSpecifier sameRace;
    sameRace.SetRace(3);
    pTarget->GetActiveStats().m_creatureProtections.push_back(sameRace);
    EXPECT_EQ(pObject->GetTargetObject(), nullptr);
}

TEST_F(ActionProcessingTest, CreatureKeepingToItsReachTargetsOnlyNearCreatures)
{
    StartGame();
    std::vector<int32_t> ids = MakeParty({0});
    CGameSprite* pTarget = Sprite(ids[0]);
    // Out of the party the seeker keeps to its reach.
    CGameSprite* pSeeker = MakeCreature();
    pSeeker->GetActiveStats().m_generalState = 0x40000;
    ASSERT_NE(pSeeker->GetAnimation().GetAnimation(), nullptr);
    EXPECT_EQ(pSeeker->GetAnimation().GetPersonalSpace(), 3);
    CScriptAction action = Action(16);
    action.SetTarget(pTarget->GetAIType());
    pSeeker->SetCurrentAction(action);

    // Reach: personal space 3 / 2 + 4 = 5 search-map cells (16 x 12 pixels).
    pSeeker->SetPosition(CPoint(0, 0));
    pTarget->SetPosition(CPoint(5 * 16, 5 * 12 + 11));
    EXPECT_EQ(pSeeker->GetTargetObjectOfType(0x31), pTarget);
    pTarget->SetPosition(CPoint(6 * 16, 0));
    EXPECT_EQ(pSeeker->GetTargetObjectOfType(0x31), nullptr);
    // Without the state flag, or during a game over, reach does not count.
    m_pGame->SetGameOverState(1);
    EXPECT_EQ(pSeeker->GetTargetObjectOfType(0x31), pTarget);
    m_pGame->SetGameOverState(0);
    pSeeker->GetActiveStats().m_generalState = 0;
    EXPECT_EQ(pSeeker->GetTargetObjectOfType(0x31), pTarget);
    // A party member never keeps to its reach.
    pSeeker->GetActiveStats().m_generalState = 0x40000;
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pSeeker->GetId(), 1));
    EXPECT_EQ(pSeeker->GetTargetObjectOfType(0x31), pTarget);
}
