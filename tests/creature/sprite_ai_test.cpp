// The creature's AI step: its clock, the paused step, the bounded action
// loop, the script gate, the reactions to pending triggers, the destination
// of walking orders and the status triggers answered from its own data.
// Real installation tables in a temporary folder and a driven world clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/probe_sprite.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/ObjectMessageHandler.h"
#include "script/VariableTable.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "foundation/ByteOrder.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "game/RemoteIdMap.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"

namespace {

using probe_sprite::Act;
using probe_sprite::CProbeSprite;
using probe_sprite::kAgain;
using probe_sprite::kLong;
using probe_sprite::kQuick;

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
        WriteFixtures();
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
    // Resources of a suite's own, written before the game indexes them.
    virtual void WriteFixtures() {}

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
            if (nState == 0x8000 && i > 0 && seen[i - 1] % 100 == nSlot) {
                EXPECT_NE(seen[i], seen[i - 1]) << "rested twice at step " << i;
            }
            if (nState == 0x10000 && i > 0) {
                for (uint32_t v = seen[i - 1] + 1; v < seen[i]; v++)
                    EXPECT_NE(v % 100, nSlot) << "jumped over the slot at step " << i;
            }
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

// The step's rarer sub-steps still run when their state asks for them: an
// action that ends standing still ends it, a failed morale that holds again
// ends its failure, and effect passes asked for during a pass run on a
// later step even when none of the creature's own passes is due.
TEST_F(CreatureAITest, AiStepOrderRareSubStepsRunWhenAsked)
{
    CProbeSprite* p = Enter();
    p->SetStandFacingTime(5);
    p->SetCurrentAction(Act(8));
    p->ProcessAI();
    EXPECT_EQ(p->GetStandFacingTime(), 0);

    p->SetMoraleFailure(1);
    p->ProcessAI();
    EXPECT_EQ(p->GetMoraleFailure(), 0);

    // Steps on to one where no pass of its own is due.
    auto due = [p]() {
        return p->GetAIStepCount() % 15 == uint32_t(p->GetId()) % 15 || p->GetEvaluateEffects() ||
               p->GetInitialEvaluation();
    };
    for (int n = 0; n < 30 && due(); n++)
        p->ProcessAI();
    ASSERT_FALSE(due());
    p->SetStatsReady(false);
    p->ProcessEffectList();
    p->SetStatsReady(true);
    ASSERT_EQ(p->GetPendingPasses(), 1);
    p->ProcessEffectList();
    EXPECT_EQ(p->GetPendingPasses(), 0);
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

    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4032, 0)), 1);  // some copy is ready
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4058, 0)), 0);  // no weapon, not even a fist

    // Silenced, only a spell that may be cast so answers; readiness is
    // not touched.
    p->SetStateFlags(0x1000);
    CScriptTrigger one(0x4031, 0), two(0x4031, 0);
    one.SetString1("OSTAR1"), two.SetString1("OSTAR2");
    EXPECT_EQ(p->EvaluateStatusTrigger(one), 0);
    EXPECT_EQ(p->EvaluateStatusTrigger(two), 1);
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4032, 0)), 1);

    // A kind whose casting is locked has nothing memorised for the
    // scripts; a lock on another kind changes nothing.
    p->SetStateFlags(0);
    p->GetActiveStats().m_spellKindFlags[1] = 1;
    EXPECT_EQ(p->EvaluateStatusTrigger(one), 1);
    p->GetActiveStats().m_spellKindFlags[0] = 1;
    EXPECT_EQ(p->EvaluateStatusTrigger(one), 0);
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4032, 0)), 1);
}

namespace {

class CreatureAIStepsTest : public CreatureAITest {
protected:
    void WriteFixtures() override
    {
        itm_writer::Item item;
        item.abilities.push_back({});
        WriteItem("OSFIST", item);
        WriteItem("OSLAST", item);
        WriteItem("OSDUE", item);
        item.replacement = "OSLAST";
        WriteItem("OSTURN", item);

        itm_writer::Item sword;
        itm_writer::Ability cut;
        cut.type = 1, cut.range = 2;
        sword.abilities.push_back(cut);
        WriteItem("OSBLADE", sword);
        itm_writer::Item bow;
        itm_writer::Ability shoot;
        shoot.type = 4;
        bow.abilities.push_back(shoot);
        WriteItem("OSBOW", bow);

        spl_writer::Spell innate;
        innate.type = 4;
        for (const char* psz : {"SPIN101", "SPIN200", "SPIN649", "SPIN822", "SPMDSLAY"})
            WriteSpell(psz, innate);
        WriteOverride("PLAYER1D.bcs", "SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRS\nCR\nSC\n");
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }
    void RunMessages() { g_pOstrelMesoth->GetObjectMessageHandler().Update(); }
    // Copies of that innate ability memorised.
    static int InnateCount(CGameSprite& s, const char* psz)
    {
        int n = 0;
        for (int i = 0; const CMemorizedSpell* m = s.GetMemorizedSpellInnate(0, i); i++) {
            CResRef name;
            name.SetResRef(reinterpret_cast<const uint8_t*>(m->m_resRef));
            n += name == psz ? 1 : 0;
        }
        return n;
    }
    static void SetVariable(CVariableTable& table, const char* pszName, int32_t nValue)
    {
        CGameVariable variable;
        variable.SetName(pszName);
        variable.m_nValue = nValue;
        table.Add(variable);
    }
    void Dismiss(CGameSprite& s)
    {
        uint8_t bWasJoinRequest = 0;
        m_pGame->RemoveCharacterFromParty(s.GetId(), bWasJoinRequest);
    }
    bool HasPendingTrigger(CGameSprite& s, uint16_t nId, const char* psz)
    {
        for (const CScriptTrigger& t : s.GetPendingTriggers())
            if (t.GetId() == nId && CString(t.GetString1()) == psz)
                return true;
        return false;
    }
};

}  // namespace

// Every 4500 steps: an item whose expiry hour is at most 255 + the hours
// passed expires. One with a replacement becomes it; one without goes; the
// selected weapon gives way to the fist first. Each expiry is told by
// trigger 9 with the name left in the slot.
TEST_F(CreatureAIStepsTest, ItemExpiryReplacesDeletesAndFallsBackToTheFist)
{
    Clock().SetGameTime(0);
    CProbeSprite* p = Enter();
    CGameSpriteEquipment& eq = p->GetEquipment();
    auto put = [&eq](int nSlot, const char* psz, uint16_t nExpiry) {
        delete eq.m_items[nSlot];
        eq.m_items[nSlot] = new CItem(CResRef() = psz, 0, 0, 0, nExpiry, 0);
    };
    put(18, "OSTURN", 255);
    put(19, "OSLATE", 256);
    put(35, "OSDUE", 200);
    put(10, "OSFIST", 0);
    eq.m_selectedWeapon = 35, eq.m_selectedWeaponAbility = 0;

    p->SetItemExpiryCountdown(2);
    p->ExpireItems();
    EXPECT_EQ(p->GetItemExpiryCountdown(), 1);
    ASSERT_NE(eq.m_items[18], nullptr);
    EXPECT_EQ(eq.m_items[18]->GetResRef(), "OSTURN");  // not yet checked

    p->SetItemExpiryCountdown(0);
    p->ExpireItems();
    EXPECT_EQ(p->GetItemExpiryCountdown(), CGameSprite::kItemExpiryPeriod);
    ASSERT_NE(eq.m_items[18], nullptr);
    EXPECT_EQ(eq.m_items[18]->GetResRef(), "OSLAST");
    EXPECT_EQ(eq.m_items[18]->GetExpiry(), 0);
    ASSERT_NE(eq.m_items[19], nullptr);  // hour 256 is one hour off
    EXPECT_EQ(eq.m_items[35], nullptr);
    EXPECT_EQ(eq.m_selectedWeapon, CGameSpriteEquipment::kFistSlot);
    RunMessages();
    EXPECT_TRUE(HasPendingTrigger(*p, 9, "OSLAST"));
    EXPECT_TRUE(HasPendingTrigger(*p, 9, "OSDUE"));
    EXPECT_FALSE(HasPendingTrigger(*p, 9, "OSLATE"));
}

// Kind 1 shows the link on the linked creature; kind 2 holds it under this
// one's control; a dead holder lets go and asks for its own actions to
// clear. A link to nothing does nothing.
TEST_F(CreatureAIStepsTest, LinkedCreatureKindsShowHoldAndLetGo)
{
    CProbeSprite* p = Enter();
    CProbeSprite* q = Enter();
    CDerivedStats& mine = p->GetActiveStats();
    mine.m_stat138 = uint32_t(q->GetId());
    mine.m_stat139 = 1;
    p->UpdateLinkedCreature();
    EXPECT_EQ(q->GetDerivedStats().m_stat140, 1u);
    EXPECT_NE(q->GetDerivedStats().m_generalState & 0x400000, 0u);
    EXPECT_EQ(q->GetVisualFlag(2), 1);

    mine.m_stat139 = 2;
    p->UpdateLinkedCreature();
    EXPECT_EQ(q->GetDerivedStats().m_stat140, 2u);
    EXPECT_EQ(q->GetDerivedStats().GetStat(58), 1);
    EXPECT_NE(q->GetDerivedStats().m_generalState & 0x20, 0u);
    EXPECT_TRUE(q->HasPortraitIcon(77));
    EXPECT_EQ(p->GetClearActionsRequest(), 0u);

    q->SetCastDisrupted(true);
    p->UpdateLinkedCreature();
    EXPECT_EQ(p->GetClearActionsRequest(), 1u);
    p->RequestClearActions(0);

    mine.m_generalState |= CGameSprite::kStateDead;
    p->UpdateLinkedCreature();
    EXPECT_EQ(q->GetDerivedStats().m_stat140, 0u);
    EXPECT_EQ(p->GetClearActionsRequest(), 1u);
    EXPECT_TRUE(q->GetEvaluateEffects());

    mine.m_stat138 = uint32_t(CObjectTable::MakeId(0, 999));  // resolves to nothing
    p->RequestClearActions(0);
    p->UpdateLinkedCreature();
    EXPECT_EQ(p->GetClearActionsRequest(), 0u);
}

// A party member's friendly band is forced to the party's on every step;
// a byte above 30 is left alone.
TEST_F(CreatureAIStepsTest, AiStepOrderForcesThePartyBand)
{
    for (uint8_t nByte : {uint8_t(0), uint8_t(30), uint8_t(255)}) {
        cre_writer::Creature c;
        c.enemyAlly = nByte;
        CProbeSprite* p = Enter(c);
        ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        p->ProcessAI();
        EXPECT_EQ(p->GetAIType().GetEnemyAlly(), nByte <= 30 ? 2 : nByte) << int(nByte);
        Dismiss(*p);
    }
}

// The first step of a party member in the expansion campaign sorts its
// innate abilities: the protagonist gets "SPIN649" when the global exists,
// even at 0, except in "AR6200"; another member's path abilities grow, one
// for each copy.
TEST_F(CreatureAIStepsTest, AiStepOrderFirstStepSortsInnateAbilities)
{
    m_pGame->SetExpansionCampaign(1);
    SetVariable(m_pGame->GetGlobalVariables(), "GaveHollowReach", 0);
    for (const char* pszArea : {"OSAI", "AR6200"}) {
        if (CString(pszArea) == "AR6200")
            m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, pszArea, search_bitmap::Grid(40, 40, 1), 640, 480);
        CProbeSprite* p = Enter();
        m_pGame->AddCharacterToParty(p->GetId(), 0);
        ASSERT_EQ(m_pGame->GetProtagonistId(), p->GetId());
        p->ProcessAI();
        EXPECT_TRUE(p->IsFirstStepDone());
        EXPECT_EQ(InnateCount(*p, "SPIN822"), 1) << pszArea;
        EXPECT_EQ(InnateCount(*p, "SPIN649"), CString(pszArea) == "OSAI" ? 1 : 0) << pszArea;
        Dismiss(*p);
    }

    cre_writer::Creature c;
    c.infos.push_back({0, 2, 2, 2, 0, 2});
    c.memorized.push_back({"SPIN101", 1, 0});
    c.memorized.push_back({"SPIN101", 1, 0});
    CProbeSprite* p = Enter(c);
    CProbeSprite* lead = Enter();
    m_pGame->AddCharacterToParty(lead->GetId(), 0);
    m_pGame->AddCharacterToParty(p->GetId(), 1);
    p->ProcessAI();
    EXPECT_EQ(InnateCount(*p, "SPIN101"), 0);
    EXPECT_EQ(InnateCount(*p, "SPIN200"), 2);
}

// While the party is dead a party member walks at scale 9; the first step
// after gives its own scale back and asks for its effects again.
TEST_F(CreatureAIStepsTest, AiStepOrderGameOverWalkSpeedAndItsEnd)
{
    CProbeSprite* p = Enter();
    m_pGame->AddCharacterToParty(p->GetId(), -1);
    p->GetAnimation().SetMoveScale(5);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    p->UpdateGameOverMoveScale();
    EXPECT_TRUE(p->IsGameOverMoveScale());
    EXPECT_EQ(p->GetAnimation().GetMoveScale(), 9);
    EXPECT_EQ(p->GetSavedMoveScale(), 5);
    p->GetAnimation().SetMoveScale(4);  // something changed it meanwhile
    p->UpdateGameOverMoveScale();
    EXPECT_EQ(p->GetAnimation().GetMoveScale(), 9);
    EXPECT_EQ(p->GetSavedMoveScale(), 5);

    m_pGame->GetGameMode().m_nMode = 0;
    p->SetEvaluateEffects(false);
    p->UpdateGameOverMoveScale();
    EXPECT_FALSE(p->IsGameOverMoveScale());
    EXPECT_EQ(p->GetAnimation().GetMoveScale(), 5);
    EXPECT_TRUE(p->GetEvaluateEffects());
}

// A kill of a creature at hand: its reputation byte moves the party's and
// the kill is recorded.
TEST_F(CreatureAIStepsTest, KillTriggerChangesReputationAndRecordsTheKill)
{
    cre_writer::Creature c;
    c.enemyAlly = 4;
    CProbeSprite* p = Enter(c);
    m_pGame->AddCharacterToParty(p->GetId(), -1);
    c.enemyAlly = 255;
    CProbeSprite* victim = Enter(c);
    victim->GetBaseStats().m_xpValue = 120;
    victim->GetBaseStats().m_reputationOnDeath = -2;
    m_pGame->ChangeReputation(100, 1);
    CObjectSpecifier who;
    who.SetClass(156), who.SetInstance(victim->GetId());
    CScriptTrigger kill(75, 0);
    kill.SetObject(who);
    p->AddTrigger(kill);
    p->ProcessPendingTriggers();
    EXPECT_EQ(m_pGame->GetReputation(), 9);  // 100 - 2 in tenths
    EXPECT_EQ(p->GetLastKillKind(), 3);
    const uint32_t* w = p->GetCharacterStats().m_words;
    EXPECT_EQ(w[CGameSprite::kKillGameCount], 1u);
    EXPECT_EQ(w[CGameSprite::kKillStrongestXP], 120u);
}

// A melee weapon reaches range + 1 + reach cells, by the larger of the two
// cell distances, and no farther; a launcher ability never strikes; the
// marked object matches the trigger's.
TEST_F(CreatureAIStepsTest, CreatureStatusWeaponReachAndRange)
{
    CProbeSprite* p = Enter();
    CGameSpriteEquipment& eq = p->GetEquipment();
    for (auto [nSlot, psz] : {std::pair<int, const char*>{35, "OSBLADE"}, {36, "OSBOW"}}) {
        delete eq.m_items[nSlot];
        eq.m_items[nSlot] = new CItem(CResRef() = psz, 0, 0, 0, 0, 0);
    }
    eq.m_selectedWeapon = 35, eq.m_selectedWeaponAbility = 0;
    CProbeSprite* q = Enter();
    const int nReach = int(int8_t(((p->GetPersonalSpace() - 1) >> 1) + ((q->GetPersonalSpace() - 1) >> 1) - 1));
    const int nCells = 2 + 1 + nReach;
    ASSERT_GT(nCells, 0);
    CObjectSpecifier target;
    target.SetInstance(q->GetId());
    CScriptTrigger inRange(0x4063, target, 0);
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4058, 0)), 1);

    struct Case {
        int dx, dy;  // cells from the creature
        int32_t nWant;
    };
    for (const Case& k : {Case{nCells, 0, 1}, Case{nCells, nCells, 1}, Case{nCells + 1, 0, 0}, Case{0, nCells + 1, 0}}) {
        q->LeaveAreaForMove();
        q->AddToArea(m_pArea, CPoint(p->GetPosition().x + 16 * k.dx, p->GetPosition().y + 12 * k.dy), 0, 0);
        EXPECT_EQ(p->EvaluateStatusTrigger(inRange), k.nWant) << k.dx << "," << k.dy;
    }
    CObjectSpecifier nobody;
    nobody.SetInstance(CObjectTable::MakeId(0, 999));
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4063, nobody, 0)), 0);

    p->GetEquipment().m_selectedWeapon = 36;  // the bow itself is no weapon
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4058, 0)), 0);
    EXPECT_EQ(p->EvaluateStatusTrigger(inRange), 0);

    CObjectSpecifier marked;
    marked.SetClass(5);
    p->SetMarkedObject(marked);
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4062, marked, 0)), 1);
    CObjectSpecifier other;
    other.SetClass(6);
    EXPECT_EQ(p->EvaluateStatusTrigger(CScriptTrigger(0x4062, other, 0)), 0);
}

// In a session, while the protagonist gathers the party in "AR4000", each
// other member elsewhere is sent there on every step of the first 15 ticks;
// the protagonist and a member already there are not, nor anyone once the
// gathering is old or outside a session.
TEST_F(CreatureAIStepsTest, AiStepOrderGathersThePartyInAR4000)
{
    CGameArea* pHome = m_pArea;
    area_writer::Area a;
    a.header.Ref(0x08, "AR4000").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(a);
    auto* pGathering = new CGameArea(1);
    pGathering->SetResRef(CResRef() = "AR4000");
    pGathering->LoadFromData(bytes.data(), uint32_t(bytes.size()));
    search_bitmap::Install(*pGathering, search_bitmap::Grid(40, 40, 1));
    m_pGame->SetArea(1, pGathering);
    m_pArea = pGathering;
    CProbeSprite* lead = Enter();
    CProbeSprite* there = Enter();
    m_pArea = pHome;
    CProbeSprite* away = Enter();
    m_pGame->AddCharacterToParty(lead->GetId(), 0);
    m_pGame->AddCharacterToParty(there->GetId(), 1);
    m_pGame->AddCharacterToParty(away->GetId(), 2);
    CScreenWorld& world = *g_pOstrelMesoth->GetWorldScreen();
    auto gathered = [](CGameSprite& s) {
        int n = s.GetCurrentAction().GetActionId() == 110 ? 1 : 0;
        for (int i = 0; i < s.GetQueueLength(); i++) {
            const CScriptAction& a = s.GetQueuedAction(i);
            if (a.GetActionId() != 110)
                continue;
            EXPECT_EQ(CString(a.GetString1()), "AR4000");
            EXPECT_EQ(a.GetDest(), CPoint(1300, 1840));
            EXPECT_LT(uint32_t(a.GetInt1()), 16u);
            EXPECT_NE(a.GetFlags() & 0x1, 0);
            n++;
        }
        return n;
    };
    auto step = [&](CGameSprite& s) {
        s.ClearActions(false);
        s.JoinGathering();
        RunMessages();
        return gathered(s);
    };

    world.UpdateGathering();  // no session: no gathering
    EXPECT_FALSE(world.IsGathering());
    EXPECT_EQ(step(*away), 0);

    OpenSession(0);
    world.UpdateGathering();
    ASSERT_TRUE(world.IsGathering());
    EXPECT_EQ(step(*away), 1);
    EXPECT_EQ(step(*away), 1);  // again while the gathering lasts
    EXPECT_EQ(step(*lead), 0);
    EXPECT_EQ(step(*there), 0);
    while (world.GetGatheringCount() < 15)
        world.UpdateGathering();
    EXPECT_EQ(step(*away), 0);

    lead->LeaveAreaForMove();
    lead->AddToArea(pHome, CPoint(150, 150), 0, 0);
    world.UpdateGathering();
    EXPECT_FALSE(world.IsGathering());
    EXPECT_EQ(world.GetGatheringCount(), 0);
}

// The pointer's item goes to the inventory screen once in a session, from
// a creature run here; a rebuilt creature may hand one over again and
// waits for no order of its buttons.
TEST_F(CreatureAIStepsTest, AiStepOrderHandsThePointerItemOverOnce)
{
    CProbeSprite* p = Enter();
    CGameSpriteEquipment& eq = p->GetEquipment();
    CScreenInventory& inventory = *g_pOstrelMesoth->GetInventoryScreen();
    auto* pHeld = new CItem(CResRef() = "OSFIST", 0, 0, 0, 0, 0);
    eq.m_pPendingInventoryObject = pHeld;
    p->HandOverInventoryObject();  // no session: it stays
    EXPECT_EQ(eq.m_pPendingInventoryObject, pHeld);

    OpenSession(0);
    p->SetControllingPlayer(102);  // run elsewhere
    p->HandOverInventoryObject();
    EXPECT_EQ(eq.m_pPendingInventoryObject, pHeld);

    p->SetControllingPlayer(101);
    p->ProcessAI();
    EXPECT_EQ(eq.m_pPendingInventoryObject, nullptr);
    EXPECT_EQ(inventory.GetHeldObject(), pHeld);

    auto* pSecond = new CItem(CResRef() = "OSLAST", 0, 0, 0, 0, 0);
    eq.m_pPendingInventoryObject = pSecond;
    p->HandOverInventoryObject();
    EXPECT_EQ(eq.m_pPendingInventoryObject, pSecond);  // only once
    EXPECT_EQ(inventory.GetHeldObject(), pHeld);

    // A rebuilt creature hands an item over again (the one still waiting
    // is freed by the rebuild) and waits for no order of its buttons.
    CGameSprite scratch;
    scratch.SetControllingPlayer(101);
    auto* pScratchHeld = new CItem(CResRef() = "OSDUE", 0, 0, 0, 0, 0);
    scratch.GetEquipment().m_pPendingInventoryObject = pScratchHeld;
    scratch.HandOverInventoryObject();
    EXPECT_EQ(inventory.GetHeldObject(), pScratchHeld);  // the one held before is deleted
    scratch.GetEquipment().m_pPendingInventoryObject = new CItem(CResRef() = "OSDUE", 0, 0, 0, 0, 0);
    scratch.SetQuickButtonWord(0x5);
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    ASSERT_TRUE(scratch.ReloadFromRecord(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(scratch.GetQuickButtonWord(), 0u);
    EXPECT_FALSE(scratch.IsFirstStepDone());
    EXPECT_EQ(scratch.GetEquipment().m_pPendingInventoryObject, nullptr);
    auto* pThird = new CItem(CResRef() = "OSLAST", 0, 0, 0, 0, 0);
    scratch.GetEquipment().m_pPendingInventoryObject = pThird;
    scratch.HandOverInventoryObject();
    EXPECT_EQ(inventory.GetHeldObject(), pThird);
    delete pSecond;
    eq.m_pPendingInventoryObject = nullptr;
}

// A copy run on another machine takes only the common part of the step
// (its list timers among them), but no first-step set-up, counted step or
// action.
TEST_F(CreatureAIStepsTest, AiStepOrderCopyRunElsewhereTakesOnlyTheCommonPart)
{
    CProbeSprite* p = Enter();
    m_pGame->AddCharacterToParty(p->GetId(), -1);
    OpenSession(0);
    p->SetControllingPlayer(102);
    p->SetCurrentAction(Act(kQuick));
    p->SetListTimes(0, 1);
    p->ProcessAI();
    EXPECT_EQ(p->GetBackListTime(), 0);
    EXPECT_EQ(p->GetAIStepCount(), 0u);
    EXPECT_TRUE(p->m_runs.empty());
    EXPECT_FALSE(p->IsFirstStepDone());

    p->SetControllingPlayer(101);
    p->ProcessAI();
    EXPECT_EQ(p->GetAIStepCount(), 1u);
    EXPECT_TRUE(p->IsFirstStepDone());
}

// The list timers count down one a step, down to 0, whether or not the
// animation has a list to move to. The area places a moved creature in its
// new list on its own update, between the steps.
TEST_F(CreatureAIStepsTest, AiStepOrderListTimersCountDown)
{
    CProbeSprite* p = Enter();
    p->SetListTimes(1, 2);
    for (int16_t nBack : {1, 0, 0}) {
        p->ProcessAI();
        m_pArea->UpdateObjectLists();
        EXPECT_EQ(p->GetFrontListTime(), 0);
        EXPECT_EQ(p->GetBackListTime(), nBack);
    }
}

// A list move asked while the creature stands in no list is kept by the
// list timers (an opposite one pending cancelled first), and the AI step
// carries it out once the creature is listed.
TEST_F(CreatureAIStepsTest, ListTimerSetters)
{
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    auto* p = new CProbeSprite(bytes.data(), uint32_t(bytes.size()), "unlisted");
    struct Step {
        bool bFront;
        int16_t nFront, nBack;
    };
    for (const Step& s : {Step{false, 0, 1}, Step{false, 0, 2}, Step{true, 0, 1}, Step{true, 0, 0},
                          Step{true, 1, 0}, Step{false, 0, 0}, Step{false, 0, 1}}) {
        EXPECT_FALSE(s.bFront ? p->MoveToFrontList() : p->MoveToBackList());
        EXPECT_EQ(p->GetFrontListTime(), s.nFront);
        EXPECT_EQ(p->GetBackListTime(), s.nBack);
    }
    p->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
    m_pArea->AdoptActor(p);
    m_pArea->UpdateObjectLists();
    ASSERT_EQ(p->GetListType(), CGameArea::kListFront);
    p->ProcessAI();
    EXPECT_EQ(p->GetBackListTime(), 0);
    EXPECT_EQ(p->GetListType(), CGameArea::kListBack) << "the move asked while unlisted is made";
}

// Asleep, a standing creature lies down into the back list at its next
// update; awake again it gets up and goes back to the front list.
TEST_F(CreatureAIStepsTest, AiStepOrderSleepKeepsTheBackList)
{
    CProbeSprite* p = Enter();
    ASSERT_EQ(p->GetListType(), CGameArea::kListFront);
    p->SetStateFlags(0x1);
    p->ProcessAI();
    p->AIUpdate();
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(p->GetListType(), CGameArea::kListBack);
    p->ProcessAI();
    p->AIUpdate();
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(p->GetListType(), CGameArea::kListBack) << "a sleeper stays where it lies";

    p->SetStateFlags(0);
    p->ProcessAI();
    p->AIUpdate();
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(p->GetListType(), CGameArea::kListFront);
}

// A sequence (the mode's countdown, or the world screen's hold once its
// countdown ran out) takes the held state away on the step of a creature
// whose third flag is clear, even while the game stands; with the flag set
// a standing game leaves it. Outside a sequence nothing changes.
TEST_F(CreatureAIStepsTest, AiStepOrderSequenceResetWithFlagCClear)
{
    CScreenWorld& world = *g_pOstrelMesoth->GetWorldScreen();
    Clock().StopTime();
    struct Case {
        int32_t nCountdown;
        uint8_t bHold;
        int32_t nHoldDelay;
        bool bFlagC;
        bool bCleared;
    };
    for (const Case& k : {Case{1, 0, 0, false, true}, Case{0, 1, 0, false, true}, Case{0, 1, 5, false, false},
                          Case{0, 0, 0, false, false}, Case{1, 0, 0, true, false}}) {
        CProbeSprite* p = Enter();
        m_pGame->GetGameMode().m_nSequenceCountdown = k.nCountdown;
        world.SetActionHold(k.bHold);
        world.SetActionHoldDelay(k.nHoldDelay);
        p->SetActivityFlagC(k.bFlagC);
        p->SetStateFlags(0x20);
        p->ProcessAI();
        EXPECT_EQ((p->GetActiveStats().m_generalState & 0x20) == 0, k.bCleared) << k.nCountdown << int(k.bHold);
        EXPECT_EQ(p->IsSequenceReset(), k.bCleared);
    }
    m_pGame->GetGameMode().m_nSequenceCountdown = 0;
    world.SetActionHold(0);
}

// A party member's slayer change ends once when a sequence starts: the
// effects it left go, its ability is given anew; a second reset in the
// same sequence leaves a later effect of it alone.
TEST_F(CreatureAIStepsTest, StateForcedActionSequenceEndsTheSlayerChange)
{
    auto changeEffect = [](CGameSprite& s, const char* pszParent) {
        CItemEffectRecord record;
        InitItemEffect(record, 0);
        record.m_nDuration = 600;
        CGameEffect* pEffect = CGameEffect::DecodeEffect(record, s.GetPosition(), s.GetId(), CPoint(-1, -1), -1);
        memcpy(pEffect->GetRecord().m_parentResRef, pszParent, strlen(pszParent));
        s.GetTimedEffectList().AddEffect(pEffect);
    };
    CProbeSprite* p = Enter();
    CProbeSprite* stranger = Enter();
    m_pGame->AddCharacterToParty(p->GetId(), 0);
    p->AddSpell(CResRef() = "SPIN822", false);
    changeEffect(*p, "spin823");  // case does not matter
    changeEffect(*p, "OSOTHER");
    changeEffect(*stranger, "SPIN823");
    m_pGame->GetGameMode().m_nSequenceCountdown = 10;

    p->SetStateFlags(0x20);
    p->ResetForSequence();
    EXPECT_FALSE(p->GetTimedEffectList().HasEffectFromParent("SPIN823"));
    EXPECT_TRUE(p->GetTimedEffectList().HasEffectFromParent("OSOTHER"));
    EXPECT_EQ(InnateCount(*p, "SPIN822"), 1);
    EXPECT_TRUE(p->IsSequenceReset());

    changeEffect(*p, "SPIN823");
    p->ResetForSequence();
    EXPECT_TRUE(p->GetTimedEffectList().HasEffectFromParent("SPIN823"));

    stranger->ResetForSequence();  // not of the party
    EXPECT_TRUE(stranger->GetTimedEffectList().HasEffectFromParent("SPIN823"));
    m_pGame->GetGameMode().m_nSequenceCountdown = 0;
}

// The first character keeps its own extra script, read once; others none.
TEST_F(CreatureAIStepsTest, AiStepOrderFirstCharacterKeepsItsScript)
{
    CProbeSprite* p = Enter();
    CProbeSprite* q = Enter();
    m_pGame->AddCharacterToParty(p->GetId(), 0);
    m_pGame->AddCharacterToParty(q->GetId(), 1);
    p->UpdateProtagonistScript();
    q->UpdateProtagonistScript();
    ASSERT_NE(p->GetProtagonistScript(), nullptr);
    EXPECT_EQ(p->GetProtagonistScript()->GetResRef(), "PLAYER1D");
    EXPECT_EQ(p->GetProtagonistScript()->GetBlocks().size(), 1u);
    const CScript* pFirst = p->GetProtagonistScript();
    p->UpdateProtagonistScript();
    EXPECT_EQ(p->GetProtagonistScript(), pFirst);
    EXPECT_EQ(q->GetProtagonistScript(), nullptr);
}

// A link to a party member run by another player asks that player, on the
// host, for its pairing of this creature.
TEST_F(CreatureAIStepsTest, LinkedCreatureRunElsewhereAsksForThePairing)
{
    CProbeSprite* p = Enter();
    CProbeSprite* q = Enter();
    m_pGame->AddCharacterToParty(q->GetId(), 0);
    OpenSession(0);  // the host, player 101
    p->SetControllingPlayer(101);
    q->SetControllingPlayer(102);
    m_pGame->GetMultiplayerSettings().SetCharacterController(m_pGame->GetPartyOrderSlot(q->GetId()), 1);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    packets.Clear();
    p->GetActiveStats().m_stat138 = uint32_t(q->GetId());
    p->GetActiveStats().m_stat139 = 1;
    p->UpdateLinkedCreature();
    ASSERT_EQ(packets.CountSent('O', 's'), 1);
    const CPacket& sent = packets.GetSent().back();
    EXPECT_EQ(sent.m_nPlayerId, 102);
    ASSERT_EQ(sent.m_payload.size(), 8u);
    EXPECT_EQ(ReadLE32(sent.m_payload.data()), 101u);
    EXPECT_EQ(ReadLE32(sent.m_payload.data() + 4), uint32_t(p->GetId()));

    q->SetControllingPlayer(101);  // run here: nothing to ask
    p->UpdateLinkedCreature();
    EXPECT_EQ(packets.CountSent('O', 's'), 1);
}

// A client asked for its pairing of a host's object answers with its own
// id for it; an unknown pair goes unanswered.
TEST_F(CreatureAIStepsTest, LinkedCreaturePairingAnsweredByTheClient)
{
    CProbeSprite* p = Enter();
    OpenSession(1);  // player 102; the host is 101
    p->SetControllingPlayer(101);
    p->SetRemoteObjectId(500);
    ASSERT_TRUE(m_pGame->GetRemoteIdMap().Add(101, 500, p->GetId(), 0));
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    packets.Clear();
    auto ask = [&](uint32_t nNetworkId) {
        std::vector<uint8_t> payload;
        for (uint32_t v : {101u, nNetworkId})
            for (int i = 0; i < 4; i++)
                payload.push_back(uint8_t(v >> (8 * i)));
        packets.Inject(101, 'O', 's', payload);
        g_pOstrelMesoth->GetMultiplayerMessages().ProcessPackets();
    };
    ask(501);
    EXPECT_EQ(packets.CountSent('O', 'c'), 0);
    ask(500);
    ASSERT_EQ(packets.CountSent('O', 'c'), 1);
    const CPacket& sent = packets.GetSent().back();
    EXPECT_EQ(sent.m_nPlayerId, 101);
    ASSERT_EQ(sent.m_payload.size(), 16u);
    const uint32_t want[] = {101, 500, 102, uint32_t(p->GetId())};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ReadLE32(sent.m_payload.data() + 4 * i), want[i]) << i;
}
