// Time, chance and game-state triggers: the hour with its half-hour shift,
// the day and the four periods, chance on the tick's random number, pacing
// by script passes, both idle tests with the open container panel, gold
// (unsigned), difficulty, the running dialog's replier, the touch option
// and the two constants.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"
#include "script/trigger_fixture.h"

namespace {

class TimeTest : public TriggerTest {
protected:
    // A dialog of one state, "OSTARTLK".
    void WriteInstallation() override
    {
        dlg_writer::Dialog d;
        d.states.push_back(dlg_writer::State{});
        std::vector<uint8_t> bytes = dlg_writer::Write(d);
        WriteOverride("OSTARTLK.dlg", std::string(bytes.begin(), bytes.end()));
    }

    int32_t Evaluate(CGameAIObject& object, uint16_t nId, int32_t nInt1, int32_t nInt2 = 0,
                     const CObjectSpecifier& target = CObjectSpecifier::ActingObjectSpecifier())
    {
        CScriptTrigger trigger = Trigger(nId, target, nInt1);
        trigger.SetInt2(nInt2);
        return object.EvaluateStatusTrigger(trigger);
    }
};

TEST_F(TimeTest, ClockAndGameValues)
{
    const struct {
        const char* pszWhat;
        uint32_t nTime;
        uint16_t nId;
        int32_t nInt1;
        int32_t nExpected;
    } cases[] = {
        {"time 0 is hour 0", 0, 0x401E, 0, 1},
        {"time 0 is day 1", 0, 0x40A2, 1, 1},
        {"time 0 is night", 0, 0x401F, 2, 1},
        {"2250 is already hour 1", 2250, 0x401E, 1, 1},
        {"2249 is still hour 0", 2249, 0x401E, 0, 1},
        {"hour greater", 2250, 0x4068, 0, 1},
        {"hour less", 2250, 0x4069, 1, 0},
        {"the last half hour is hour 0 again", 107999, 0x401E, 0, 1},
        {"31499 is dawn", 31499, 0x401F, 3, 1},
        {"31499 is not day", 31499, 0x401F, 0, 0},
        {"31500 is day", 31500, 0x401F, 0, 1},
        {"31500 is not dawn", 31500, 0x401F, 3, 0},
        {"dusk", 94500, 0x401F, 1, 1},
        {"period 4 is none", 31500, 0x401F, 4, 0},
        {"period -1 is none", 0, 0x401F, -1, 0},
        {"the second day", 108000, 0x40A3, 1, 1},
        {"day less", 108000, 0x40A4, 2, 0},
    };
    for (const auto& c : cases) {
        m_pGame->GetWorldTimer().SetGameTime(c.nTime);
        EXPECT_EQ(Evaluate(*Gate(), c.nId, c.nInt1), c.nExpected) << c.pszWhat;
    }

    m_pGame->GetGameMode().m_nPartyGold = 250;
    m_pGame->GetOptions().m_nDifficultyLevel = 3;
    const struct {
        uint16_t nId;
        int32_t nInt1;
        int32_t nExpected;
    } values[] = {
        {0x404E, 250, 1}, {0x404F, -1, 0},  // unsigned: nothing is above -1
        {0x4050, -1, 1},  {0x404F, 249, 1}, {0x40D0, 3, 1}, {0x40D1, 3, 0}, {0x40D2, 4, 1},
        {0x4023, 0, 1},   {0x4030, 0, 0},
    };
    for (const auto& v : values)
        EXPECT_EQ(Evaluate(*Gate(), v.nId, v.nInt1), v.nExpected) << std::hex << v.nId << " " << std::dec << v.nInt1;
}

TEST_F(TimeTest, ChanceAndPacingDriveOnTheTicks)
{
    SeedRandom(7);
    auto* pProbe = Register<CScriptedProbe>();
    // The first tick is a script pass: one pass, none skipped.
    pProbe->ProcessAI();
    ASSERT_EQ(pProbe->GetScriptPasses(), 1u);
    ASSERT_EQ(pProbe->GetScriptSkipCounter(), 0);
    const int32_t nRoll = int32_t(pProbe->GetTickRandom()) + 1;  // 1..32767 from a range of 32768
    const struct {
        const char* pszWhat;
        uint16_t nId;
        int32_t nInt1;
        int32_t nInt2;
        int32_t nExpected;
    } cases[] = {
        {"a range of 1 always draws 1", 0x4047, 1, 1, 1},
        {"the tick's number", 0x4047, 32768, nRoll, 1},
        {"greater", 0x4048, 32768, nRoll - 1, 1},
        {"less", 0x4049, 32768, nRoll, 0},
        {"a range of 0 draws nothing", 0x4047, 0, 1, 0},
        {"a negative range draws nothing", 0x4048, -5, -100, 0},
        {"pacing by 1 always holds", 0x4027, 1, 0, 1},
        {"pass 1 of 2", 0x4027, 2, 0, 0},
        {"pacing by 0", 0x4027, 0, 0, 0},
        {"pacing by a negative period", 0x4027, -3, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(*pProbe, c.nId, c.nInt1, c.nInt2), c.nExpected) << c.pszWhat;
        // Within one tick the answer stays.
        EXPECT_EQ(Evaluate(*pProbe, c.nId, c.nInt1, c.nInt2), c.nExpected) << c.pszWhat;
    }
    pProbe->ProcessAI();  // no script pass: passes stay 1
    EXPECT_EQ(Evaluate(*pProbe, 0x4027, 1), 1);
}

TEST_F(TimeTest, IdleAndTheContainerPanel)
{
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    EXPECT_EQ(Evaluate(*pSprite, 0x402B, 0), 1);
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*pSprite)), 1);
    // Waiting (action 63) is idle only for the trigger creature's test.
    pSprite->SetCurrentAction(Action(63));
    EXPECT_EQ(Evaluate(*pSprite, 0x402B, 0), 0);
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*pSprite)), 1);
    pSprite->SetCurrentAction(Action(1));
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*pSprite)), 0);
    pSprite->SetCurrentAction(Action(0));
    pSprite->AddAction(Action(1));
    EXPECT_EQ(Evaluate(*pSprite, 0x402B, 0), 0);
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*pSprite)), 0);

    // A creature whose container panel is open is never idle; others are.
    CGameSprite* pLooter = MakeCreature(cre_writer::Creature{});
    m_pGame->SetLootingContainer(Chest()->GetId(), pLooter->GetId());
    m_pApp->GetWorldScreen()->SetModalPanelId(CScreenWorld::kContainerPanelId);
    EXPECT_EQ(Evaluate(*pLooter, 0x402B, 0), 0);
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*pLooter)), 0);
    EXPECT_EQ(Evaluate(*Gate(), 0x402B, 0), 1);
    m_pApp->GetWorldScreen()->CloseContainerPanel();
    EXPECT_EQ(Evaluate(*pLooter, 0x402B, 0), 1);
    EXPECT_EQ(Evaluate(*Gate(), 0x409E, 0, 0, ById(*Chest())), 0);  // not a creature
}

TEST_F(TimeTest, RunningDialogAndTouchOption)
{
    CGameSprite* pReplier = MakeCreature(cre_writer::Creature{});
    CGameSprite* pOwner = MakeCreature(cre_writer::Creature{});
    EXPECT_EQ(Evaluate(*Gate(), 0x40BC, 0, 0, ById(*pReplier)), 0);  // no dialog runs
    CResRef name;
    name = "OSTARTLK";
    CGameDialog& dialog = m_pApp->GetWorldScreen()->GetDialog();
    dialog.Load(name, uint32_t(pReplier->GetId()), uint32_t(pOwner->GetId()), 0);
    ASSERT_FALSE(dialog.GetResRef().IsEmpty());
    // The replier, not the owner, holds the dialog for this test.
    EXPECT_EQ(Evaluate(*Gate(), 0x40BC, 0, 0, ById(*pReplier)), 1);
    EXPECT_EQ(Evaluate(*Gate(), 0x40BC, 0, 0, ById(*pOwner)), 0);
    EXPECT_EQ(Evaluate(*pReplier, 0x40BC, 0), 1);
    dialog.Reset();
    EXPECT_EQ(Evaluate(*pReplier, 0x40BC, 0), 0);

    EXPECT_EQ(Evaluate(*Gate(), 0x40DD, 0), 0);
    WriteOption("Program Options", "Fake Touch UI", "1", false);
    EXPECT_EQ(Evaluate(*Gate(), 0x40DD, 0), 1);
    WriteOption("Program Options", "Fake Touch UI", "0", false);
    EXPECT_EQ(Evaluate(*Gate(), 0x40DD, 0), 0);
}

}  // namespace
