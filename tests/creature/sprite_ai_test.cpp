// The creature's AI step: its clock, the paused step, the bounded action
// loop, the script gate, the reactions to pending triggers, the destination
// of walking orders and the status triggers answered from its own data.
// Real installation tables in a temporary folder and a driven world clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"

namespace {

constexpr uint16_t kQuick = 61;     // instant, ends at once
constexpr uint16_t kAgain = 62;     // instant, queues itself again and ends
constexpr uint16_t kLong = 40;      // runs on, interruptible

CScriptAction Act(uint16_t nId, CPoint pt = CPoint(-1, -1))
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetDest(pt.x, pt.y);
    return action;
}

// A creature whose probe actions count their runs.
class CProbeSprite : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    int16_t ExecuteAction() override
    {
        const uint16_t nId = uint16_t(GetCurrentAction().GetActionId());
        m_runs.push_back(nId);
        int16_t nResult = kActionDone;
        if (nId == kAgain)
            InsertAction(Act(kAgain));
        else if (nId == kLong)
            nResult = kActionInterruptible;
        SetActionResult(nResult);
        return nResult;
    }
    std::vector<uint16_t> m_runs;
};

class CreatureAITest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("INSTANT.ids", "IDS V1.0\n61 OnceQuick\n62 AgainQuick\n");
        spl_writer::Spell spell;
        spell.type = 1, spell.level = 2;
        WriteSpell("OSTAR1", spell);
        spell.flags = 1u << 25;  // castable while silenced
        WriteSpell("OSTAR2", spell);
        spell.flags = 0, spell.level = 0;
        WriteSpell("OSTAR3", spell);
        spell.level = 10;
        WriteSpell("OSTAR4", spell);
        Start();
        srand(74);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSAI", search_bitmap::Grid(40, 40, 1), 640, 480);
        Clock().StartTime();
    }
    void WriteSpell(const std::string& name, const spl_writer::Spell& spell) const
    {
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }
    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }

    CProbeSprite* Enter(const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CProbeSprite(bytes.data(), uint32_t(bytes.size()), "thinker");
        p->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        return p;
    }

    CGameArea* m_pArea = nullptr;
};

}  // namespace

// Slowed, the clock never rests twice on the creature's own slot of the
// hundred; hastened, it never jumps over it. Both keep counting the steps
// and the order countdowns.
TEST_F(CreatureAITest, CreatureClockSlowAndFastKeepTheOwnSlot)
{
    CProbeSprite* p = Enter();
    const uint32_t nSlot = uint32_t(p->GetId()) % 100;
    for (uint32_t nState : {0x8000u, 0x10000u}) {
        p->SetStateFlags(nState);
        p->SetAIClock(0);
        p->SetAIStepCount(0);
        p->m_nOrderCountdown = 3;
        std::vector<uint32_t> seen;
        for (int n = 0; n < 200; n++) {
            p->CountAIStep();
            seen.push_back(p->GetAIClock());
        }
        EXPECT_EQ(p->GetAIStepCount(), 200u);
        EXPECT_EQ(p->m_nOrderCountdown, 3 - 200);
        int nOnSlot = 0;
        for (size_t i = 0; i < seen.size(); i++) {
            if (seen[i] % 100 == nSlot && (i == 0 || seen[i - 1] != seen[i]))
                nOnSlot++;
            if (nState == 0x8000 && i > 0 && seen[i - 1] % 100 == nSlot)
                EXPECT_NE(seen[i], seen[i - 1]) << "rested twice at step " << i;
            if (nState == 0x10000 && i > 0)
                for (uint32_t v = seen[i - 1] + 1; v < seen[i]; v++)
                    EXPECT_NE(v % 100, nSlot) << "jumped over the slot at step " << i;
        }
        if (nState == 0x8000)
            EXPECT_NEAR(int(seen.back()), 100, 2);
        else
            EXPECT_GE(seen.back(), 390u);
        EXPECT_GE(nOnSlot, 1);
    }
}

// With the clock stopped an order taken at idle becomes current, and an
// instant action at the head runs once per step.
TEST_F(CreatureAITest, PausedStepTakesOrdersAndRunsOneInstantPerStep)
{
    CProbeSprite* p = Enter();
    Clock().StopTime();
    p->AddAction(Act(kLong));
    p->ProcessAI();
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), kLong);
    EXPECT_TRUE(p->m_runs.empty());

    p->ClearActions(false);
    p->SetCurrentAction(Act(0));
    p->AddAction(Act(kQuick));
    p->AddAction(Act(kQuick));
    p->ProcessAI();
    EXPECT_EQ(p->m_runs.size(), 1u);
    p->ProcessAI();
    EXPECT_EQ(p->m_runs.size(), 2u);
    EXPECT_EQ(p->GetAIStepCount(), 0u);  // a paused step is not counted
}

// An instant body that queues itself again ends the loop after one more
// instant action than the queue held; plain instants chain up to the long
// action, which waits for the next step.
TEST_F(CreatureAITest, ActionLoopCapStopsAnInstantThatQueuesItselfAgain)
{
    CProbeSprite* p = Enter();
    p->SetCurrentAction(Act(kAgain));
    p->AddAction(Act(kQuick));
    p->ActionLoop();
    EXPECT_LE(p->m_runs.size(), 3u);
    EXPECT_GE(p->m_runs.size(), 2u);

    CProbeSprite* q = Enter();
    q->SetCurrentAction(Act(kQuick));
    q->AddAction(Act(kQuick));
    q->AddAction(Act(kLong));
    q->ActionLoop();
    EXPECT_EQ(q->m_runs, (std::vector<uint16_t>{kQuick, kQuick}));
    EXPECT_EQ(q->GetCurrentAction().GetActionId(), kLong);
}

// Flag C clear: counted and evaluated, no action. C set, B clear: thinks
// and runs instants, but the long action waits.
TEST_F(CreatureAITest, AiStepOrderFollowsTheActivityFlags)
{
    CProbeSprite* p = Enter();
    p->SetActivityFlagC(false);
    p->AddAction(Act(kLong));
    p->SetCurrentAction(Act(kQuick));
    const int nPasses = p->GetEffectListPasses();
    p->ProcessAI();
    EXPECT_EQ(p->GetAIStepCount(), 1u);
    EXPECT_GT(p->GetEffectListPasses(), nPasses);
    EXPECT_TRUE(p->m_runs.empty());

    p->SetActivityFlagC(true);
    p->SetActivityFlagB(false);
    p->ProcessAI();
    EXPECT_EQ(p->GetAIStepCount(), 2u);
    EXPECT_EQ(p->m_runs, (std::vector<uint16_t>{kQuick}));
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), kLong);
}

// Paused scripts stay paused for a creature outside the party; scripts
// disabled stop everything; otherwise an interrupt takes the next action.
TEST_F(CreatureAITest, RunScriptsGateHonoursPauseAndInterrupt)
{
    CProbeSprite* p = Enter();
    p->AddAction(Act(kLong));
    p->SetInterrupt(true);
    p->SetScriptPauseTime(30);
    p->RunScripts(false);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
    p->SetScriptPauseTime(0);
    p->SetScriptsDisabled(true);
    p->RunScripts(false);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
    p->SetScriptsDisabled(false);
    p->RunScripts(false);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), kLong);
    EXPECT_FALSE(p->GetInterrupt());
}

// Morale thresholds: 60 % to 20 % costs 4; 60 to 40 then 40 to 20 costs
// 2 and 2, the previous value kept from the first crossing. Kills raise
// morale by 3, never beyond 20; the kind of a later kill of an unknown
// class is the earlier one's.
TEST_F(CreatureAITest, KillTriggerAndDamageMoveMoraleWithinItsLimits)
{
    cre_writer::Creature c;
    c.hitPoints = 100, c.maxHitPoints = 100;
    c.enemyAlly = 4;
    CProbeSprite* p = Enter(c);
    p->ProcessEffectList();
    struct Case {
        int16_t nPrev, nNow;
        uint8_t nMorale;
        uint8_t nAfter;
    };
    for (const Case& k : {Case{60, 20, 10, 6}, Case{60, 40, 10, 8}, Case{40, 20, 8, 6}, Case{60, 20, 1, 0},
                          Case{60, 55, 10, 10}}) {
        p->SetPrevHitPoints(k.nPrev);
        p->SetHitPoints(k.nNow);
        p->SetMorale(k.nMorale);
        p->AddTrigger(CScriptTrigger(32, 0));
        p->ProcessPendingTriggers();
        EXPECT_EQ(p->GetMorale(), k.nAfter) << k.nPrev << " to " << k.nNow;
        EXPECT_EQ(p->GetPrevHitPoints(), k.nAfter != k.nMorale || k.nMorale == 1 ? k.nNow : k.nPrev);
        p->ClearTriggers();
    }

    p->SetMorale(19);
    CObjectSpecifier first, second;
    first.SetClass(155), first.SetInstance(-5);
    second.SetClass(1), second.SetInstance(-6);
    for (const CObjectSpecifier& victim : {first, second}) {
        CScriptTrigger kill(75, 0);
        kill.SetObject(victim);
        p->AddTrigger(kill);
    }
    p->ProcessPendingTriggers();
    EXPECT_EQ(p->GetMorale(), 20);
    EXPECT_EQ(p->GetLastKillKind(), 0);
    p->AddTrigger(CScriptTrigger(204, 17));
    p->ProcessPendingTriggers();
    EXPECT_EQ(p->GetTrigger204Value(), 17);
}

// A chain of queued moves shows the end of its last move; pauses and
// turns pass through; anything else shows none.
TEST_F(CreatureAITest, MoveDestinationFollowsTheQueuedChain)
{
    CProbeSprite* p = Enter();
    p->AddAction(Act(23, CPoint(50, 60)));
    p->AddAction(Act(88, CPoint(70, 80)));
    p->AddAction(Act(kLong));
    p->SetMoveDestination(Act(23, CPoint(10, 20)), 0);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(70, 80));
    p->SetMoveDestination(Act(83), 1);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(70, 80));
    p->SetMoveDestination(Act(84), -1);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(-1, -1));
    p->SetMoveDestination(Act(27, CPoint(5, 6)), 0);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(5, 6));
    p->SetMoveDestination(Act(kLong), -1);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(-1, -1));
    // A frozen marker keeps its point against the chain's end, and the
    // update does nothing at all.
    p->SetMoveDestination(CPoint(1, 2));
    p->SetMarkerFrozen(true);
    p->SetMoveDestination(Act(88, CPoint(9, 9)), 2);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(1, 2));
    p->UpdateMoveDestination(Act(27, CPoint(9, 9)), -1);
    EXPECT_EQ(p->GetMoveDestination(), CPoint(1, 2));
}

// The status triggers answered from the creature's own data.
TEST_F(CreatureAITest, CreatureStatusTriggersTable)
{
    cre_writer::Creature c;
    c.infos.push_back({0, 1, 1, 1, 0, 0});
    c.infos.push_back({1, 1, 1, 1, 0, 2});
    c.infos.push_back({8, 1, 1, 1, 2, 1});
    c.memorized.push_back({"OSTAR1", 1, 0});
    c.memorized.push_back({"OSTAR2", 1, 0});
    c.memorized.push_back({"OSTAR4", 1, 0});
    CProbeSprite* p = Enter(c);
    p->SetTimesTalkedTo(3);
    p->SetInteractionCount(23, 7);
    p->SetScriptPauseTime(45);
    p->SetModalState(3);
    p->AddTrigger(CScriptTrigger(204, 9));
    p->ProcessPendingTriggers();

    struct Case {
        uint16_t nId;
        int32_t n1, n2;
        const char* psz;
        int32_t nWant;
    };
    const Case cases[] = {
        {0x4039, 3, 0, "", 1},   {0x403A, 2, 0, "", 1},   {0x403B, 3, 0, "", 0},
        {0x4059, 23, 7, "", 1},  {0x405A, 23, 6, "", 1},  {0x405B, 23, 7, "", 0},
        {0x4059, 24, 0, "", 0},  {0x405B, 24, 99, "", 0}, {0x406D, 45, 0, "", 1},
        {0x406E, 44, 0, "", 1},  {0x406F, 45, 0, "", 0},  {0x40C9, 3, 0, "", 1},
        {0x40C9, 2, 0, "", 0},   {0x40CD, 9, 0, "", 1},   {0x40CF, 10, 0, "", 1},
        {0x4031, 9999, 0, "OSTAR1", 1},  // with a string int1 is not read
        {0x4031, 0, 0, "OSTAR9", 0},     // no such spell
        {0x4031, 0, 0, "OSTAR3", 0},     // level 0 reads the first level
        {0x4031, 0, 0, "OSTAR4", 1},     // level 10 reads the last level
    };
    for (const Case& k : cases) {
        CScriptTrigger trigger(k.nId, k.n1);
        trigger.SetInt2(k.n2);
        trigger.SetString1(k.psz);
        EXPECT_EQ(p->EvaluateStatusTrigger(trigger), k.nWant) << std::hex << k.nId << " " << k.psz;
    }

    // Silenced, only a spell that may be cast so answers.
    p->SetStateFlags(0x1000);
    CScriptTrigger one(0x4031, 0), two(0x4031, 0);
    one.SetString1("OSTAR1"), two.SetString1("OSTAR2");
    EXPECT_EQ(p->EvaluateStatusTrigger(one), 0);
    EXPECT_EQ(p->EvaluateStatusTrigger(two), 1);
}
