// Variable, timer-variable, gold and experience actions: the table written
// here, the final value carried by the message, scopes that name no table.
#include "game_action_fixture.h"

#include "game/VisGame.h"

using VariableActionTest = GameActionTest;
using GoldActionTest = GameActionTest;

TEST_F(VariableActionTest, SetSplitsTheUpperCasedStringAndPostsTheValue)
{
    struct Case {
        uint16_t nId;
        const char* pszString;
        const char* pszName;  // in the game's table
    };
    const Case cases[] = {
        {30, "GLOBALcounter", "COUNTER"},
        {307, "MYAREAcounter", "MYAREACOUNTER"},  // the whole string is the name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(Container(), Named(c.nId, c.pszString, 5)), -1);
        EXPECT_EQ(Global(c.pszName), 5) << c.pszString;
        auto sent = Queued<CMessageSetVariable>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::string(sent[0]->GetName()), c.pszName);
        EXPECT_EQ(std::string(sent[0]->GetScope()), "GLOBAL");
        EXPECT_EQ(sent[0]->GetValue(), 5);
        RunMessages();
        EXPECT_EQ(Global(c.pszName), 5);
    }
}

TEST_F(VariableActionTest, DiceSumTheirRollsAndTheMessageCarriesTheRoll)
{
    for (int n = 0; n < 20; n++) {
        Run(Container(), Named(364, "GLOBALroll", 3, 6));
        const int32_t nRoll = Global("ROLL");
        EXPECT_GE(nRoll, 3);
        EXPECT_LE(nRoll, 18);
        EXPECT_EQ(Queued<CMessageSetVariable>().back()->GetValue(), nRoll);
    }
    Run(Container(), Named(364, "GLOBALroll", 0, 6));
    EXPECT_EQ(Global("ROLL"), 0);
}

TEST_F(VariableActionTest, IncrementCreatesAddsAndWraps)
{
    Run(Container(), Named(109, "GLOBALsteps", 4));
    EXPECT_EQ(Global("STEPS"), 4);
    Run(Container(), Named(109, "GLOBALsteps", 3));
    EXPECT_EQ(Global("STEPS"), 7);
    EXPECT_EQ(Queued<CMessageSetVariable>().back()->GetValue(), 7);
    RunMessages();
    EXPECT_EQ(Global("STEPS"), 7);  // the message sets, it does not add again

    Run(Container(), Named(30, "GLOBALsteps", INT32_MAX));
    Run(Container(), Named(109, "GLOBALsteps", 1));
    EXPECT_EQ(Global("STEPS"), INT32_MIN);
}

TEST_F(VariableActionTest, ScopesByActor)
{
    // "MYAREA" is the actor's own area, sent by the area's name.
    Run(Door(), Named(30, "MYAREAlevers", 2));
    const CGameVariable* pArea = m_pArea->GetVariables().Find("LEVERS");
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->m_nValue, 2);
    EXPECT_EQ(std::string(Queued<CMessageSetVariable>().back()->GetScope()), "OSTAR1");
    Run(Door(), Named(30, "OSTAR1levers", 3));
    EXPECT_EQ(m_pArea->GetVariables().Find("LEVERS")->m_nValue, 3);

    // A door has no locals; an area that is not loaded has no table.
    Handler().FlushQueue();
    Run(Door(), Named(30, "LOCALSknocks", 1));
    Run(Door(), Named(30, "FARAWYknocks", 1));
    EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
    EXPECT_EQ(Global("KNOCKS"), kMissing);

    Run(Creature(), Named(30, "LOCALSknocks", 6));
    ASSERT_NE(Creature().GetLocalVariables().Find("KNOCKS"), nullptr);
    EXPECT_EQ(Creature().GetLocalVariables().Find("KNOCKS")->m_nValue, 6);
}

TEST_F(VariableActionTest, TimerVariablesCountFromTheClockOrTheRealTimeCounter)
{
    m_pGame->GetWorldTimer().SetGameTime(1000);
    Run(Container(), Named(115, "GLOBALmytimer", 10));
    EXPECT_EQ(Global("MYTIMER"), 1150);
    m_pGame->AdvancePlayCounter(40);
    Run(Container(), Named(268, "GLOBALrealtimer", 2));
    EXPECT_EQ(Global("REALTIMER"), int32_t(m_pGame->GetRealTimeCounter()) + 30);
}

TEST_F(GoldActionTest, GoldMovesWithUnsignedMinimumsThroughTheMessage)
{
    CGameSprite& creature = Creature();
    creature.SetGold(0);
    creature.GetActiveStats().m_gold = 0;
    m_pGame->GetGameMode().m_nPartyGold = 120;
    Run(creature, Named(117, "", 500));
    EXPECT_EQ(creature.GetGold(), 120u);
    EXPECT_EQ(creature.GetActiveStats().m_gold, 120u);
    EXPECT_EQ(Queued<CMessageChangePartyGold>().back()->GetAmount(), -120);
    RunMessages();
    EXPECT_EQ(m_pGame->GetPartyGold(), 0u);

    creature.SetGold(40);
    creature.GetActiveStats().m_gold = 40;
    Run(creature, Named(118, "", 100));
    EXPECT_EQ(creature.GetGold(), 0u);
    Run(creature, Named(171, "", 100));
    RunMessages();
    EXPECT_EQ(m_pGame->GetPartyGold(), 140u);

    // A negative ask is a huge unsigned one: all the gold goes.
    Run(Container(), Named(117, "", -1));
    RunMessages();
    EXPECT_EQ(m_pGame->GetPartyGold(), 0u);
}

TEST_F(GoldActionTest, GoldAndExperienceByVariable)
{
    m_pGame->GetGameMode().m_nPartyGold = 0;
    Run(Container(), Named(30, "GLOBALreward", 75));
    Run(Container(), Named(141, "reward", 0, 0, "global"));
    Run(Container(), Named(141, "nothing", 0, 0, "GLOBAL"));  // moves 0, still sent
    EXPECT_EQ(Queued<CMessageChangePartyGold>().size(), 2u);
    RunMessages();
    EXPECT_EQ(m_pGame->GetPartyGold(), 75u);

    Creature();
    Run(Container(), Named(165, "reward", 0, 0, "FARAWY"));  // not loaded: 0
    Run(Container(), Named(165, "reward", 0, 0, "GLOBAL"));
    auto effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->GetEffect()->GetParam1(), 0u);
    EXPECT_EQ(effects[1]->GetEffect()->GetParam1(), 75u);
}
