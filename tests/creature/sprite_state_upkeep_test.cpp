// The forced behaviour of berserk, stilled, confused and charmed creatures,
// the upkeep of the helpless and dead states, and the reset when a scripted
// sequence starts. Creatures built from records in a code-built area, a
// driven clock and seeded rolls.
#include <gtest/gtest.h>

#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "app/OstrelMesoth.h"
#include "game/game_fixture.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint32_t kUpkeepConfused = 0x80000000, kUpkeepStilled = 0x100000, kUpkeepCharmed = 0x2000;
constexpr uint32_t kUpkeepHelpless = 0x1, kUpkeepDead = 0x800;

CScriptAction UpkeepAct(uint16_t nId)
{
    CScriptAction action;
    action.SetActionId(nId);
    return action;
}

class UpkeepFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        SeedRandom(31);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSUPK", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
    }
    CGameSprite* Enter(uint8_t nEnemyAlly = 128, CPoint pt = CPoint(100, 100))
    {
        cre_writer::Creature rec;
        rec.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(rec);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "upkeeper");
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        return p;
    }
    // Clears what the last call forced, so that the next force shows.
    static void Settle(CGameSprite& s, uint16_t nCurrent)
    {
        s.ClearActions(false);
        s.SetInterrupt(false);
        s.SetCurrentAction(UpkeepAct(nCurrent));
    }
    static bool Forced(const CGameSprite& s) { return s.GetInterrupt() && s.GetQueueLength() == 1; }
    void Messages() { g_pOstrelMesoth->GetObjectMessageHandler().Update(); }

    CGameArea* m_pArea = nullptr;
};

class StateOverride : public UpkeepFixture {};
class DeadStateUpkeep : public UpkeepFixture {};
class CutsceneReset : public UpkeepFixture {};

}  // namespace

// A confused creature holds its course between its own steps of the
// hundred and only then draws anew: 0-2 flee, 3-5 stop, 6-9 strike anyone.
TEST_F(StateOverride, ConfusionChangesOnlyOnItsHundredthStep)
{
    CGameSprite* p = Enter();
    p->SetStateFlags(kUpkeepConfused);
    const uint32_t nSlot = uint32_t(p->GetId()) % 100;
    std::vector<uint32_t> forcedOn;
    for (uint32_t nStep = 1; nStep <= 250; nStep++) {
        Settle(*p, 40);
        p->SetAIStepCount(nStep);
        EXPECT_TRUE(p->ApplyStateOverrides());
        EXPECT_TRUE(p->IsOverridden());
        if (Forced(*p))
            forcedOn.push_back(nStep);
    }
    std::vector<uint32_t> wanted;
    for (uint32_t nStep = 1; nStep <= 250; nStep++)
        if (nStep % 100 == nSlot)
            wanted.push_back(nStep);
    EXPECT_EQ(forcedOn, wanted);

    // Each draw by its seeded roll.
    bool seen[3] = {};
    for (unsigned nSeed = 1; nSeed < 60; nSeed++) {
        Settle(*p, 40);
        p->SetAIStepCount(100 + nSlot);
        SeedRandom(nSeed * 40503u);
        const uint32_t r = uint32_t(RandomRange(10));
        SeedRandom(nSeed * 40503u);
        ASSERT_TRUE(p->ApplyStateOverrides());
        ASSERT_TRUE(Forced(*p));
        const CScriptAction& forced = p->GetQueuedAction(0);
        if (r <= 2) {
            EXPECT_EQ(forced.GetActionId(), 354);
            EXPECT_EQ(forced.GetInt1(), 0x7FFFFFFF);
        } else if (r <= 5) {
            EXPECT_EQ(forced.GetActionId(), 0);
        } else {
            EXPECT_EQ(forced.GetActionId(), 94);
            EXPECT_EQ(forced.GetTarget().GetEnemyAlly(), 0);
        }
        seen[r <= 2 ? 0 : r <= 5 ? 1 : 2] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// Charmed into the friendly band, a creature saved as neutral (254) stands
// idle and one saved as an enemy (255) is set on the friendly side, unless
// it already strikes at someone beyond the band; its own side decides
// nothing once it stands outside the band.
TEST_F(StateOverride, CharmedBySavedAllegiance)
{
    CGameSprite* hostile = Enter(255, CPoint(300, 300));
    struct SCase {
        const char* pszWhat;
        uint8_t nLive, nSaved;
        uint16_t nCurrent;
        bool bAtHostile;
        bool bApplied;
        int nForcedId;  // -1: nothing forced
    };
    const SCase cases[] = {
        {"saved neutral, busy", 2, 254, 40, false, true, 0},
        {"saved neutral, idle", 2, 254, 0, false, true, -1},
        {"saved enemy", 5, 255, 40, false, true, 134},
        {"saved enemy, striking a friend", 5, 255, 134, false, true, 134},
        {"saved enemy, striking an enemy", 5, 255, 134, true, true, -1},
        {"outside the band", 128, 255, 40, false, false, -1},
        {"saved ally", 2, 4, 40, false, false, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* p = Enter(c.nLive);
        p->SetStateFlags(kUpkeepCharmed);
        CObjectSpecifier saved = p->GetStoredAIType2();
        saved.SetEnemyAlly(c.nSaved);
        p->SetRecordAIType(saved);
        Settle(*p, c.nCurrent);
        if (c.nCurrent == 134) {
            CObjectSpecifier aim;
            aim.SetInstance(c.bAtHostile ? hostile->GetId() : p->GetId());
            p->GetCurrentAction().SetTarget(aim);
        }
        EXPECT_EQ(p->ApplyStateOverrides(), c.bApplied);
        EXPECT_EQ(p->IsOverridden(), c.bApplied);
        if (c.nForcedId < 0) {
            EXPECT_FALSE(Forced(*p));
            continue;
        }
        ASSERT_TRUE(Forced(*p));
        const CScriptAction& forced = p->GetQueuedAction(0);
        EXPECT_EQ(forced.GetActionId(), c.nForcedId);
        if (c.nForcedId == 134) {
            EXPECT_EQ(forced.GetTarget().GetEnemyAlly(), 30);
            EXPECT_EQ(forced.GetDest(), CPoint(-1, -1));
        }
    }
}

// The overridden flag outlives the state until the creature may be broken
// off again; then it goes, and what the state had it doing is stopped.
TEST_F(StateOverride, OverriddenFlagClearedOnceFree)
{
    CGameSprite* p = Enter();
    p->SetStateFlags(kUpkeepStilled);
    Settle(*p, 40);
    EXPECT_TRUE(p->ApplyStateOverrides());
    EXPECT_TRUE(p->IsOverridden());
    ASSERT_TRUE(Forced(*p));
    EXPECT_EQ(p->GetQueuedAction(0).GetActionId(), 0);

    p->SetStateFlags(0);
    Settle(*p, 40);
    p->GetCurrentAction().SetFlags(0x1);  // may not be broken off
    EXPECT_FALSE(p->ApplyStateOverrides());
    EXPECT_TRUE(p->IsOverridden());
    EXPECT_FALSE(Forced(*p));

    p->GetCurrentAction().SetFlags(0);
    EXPECT_FALSE(p->ApplyStateOverrides());
    EXPECT_FALSE(p->IsOverridden());
    ASSERT_TRUE(Forced(*p));
    EXPECT_EQ(p->GetQueuedAction(0).GetActionId(), 0);

    // Free and idle, the flag just goes.
    p->SetOverridden(true);
    Settle(*p, 0);
    EXPECT_FALSE(p->ApplyStateOverrides());
    EXPECT_FALSE(p->IsOverridden());
    EXPECT_FALSE(Forced(*p));
}

// A helpless creature lies down in its sleep sequence and stands up again,
// in sequence 1, once the state is gone; the list moves wait for its next
// update.
TEST_F(DeadStateUpkeep, HelplessCreatureLiesDownAndStandsUp)
{
    CGameSprite* p = Enter();
    ASSERT_EQ(p->GetListType(), CGameArea::kListFront);
    p->SetStateFlags(kUpkeepHelpless);
    p->UpdateHelplessSequence();
    Messages();
    EXPECT_TRUE(p->IsBackListRequested());
    EXPECT_EQ(p->GetAnimation().GetSequence(), 16);

    p->MoveToBackList();
    ASSERT_EQ(p->GetListType(), CGameArea::kListBack);
    p->SetStateFlags(0);
    p->UpdateHelplessSequence();
    Messages();
    EXPECT_TRUE(p->IsFrontListRequested());
    EXPECT_FALSE(p->IsBackListRequested());
    EXPECT_EQ(p->GetAnimation().GetSequence(), 1);

    // One still on its way up is not laid down again at once.
    CGameSprite* q = Enter();
    q->SetStateFlags(kUpkeepHelpless);
    q->SetListTimes(3, 0);
    q->UpdateHelplessSequence();
    EXPECT_FALSE(q->IsBackListRequested());
}

// The corpse sends its state while its countdown runs; a living creature's
// countdown just ends.
TEST_F(DeadStateUpkeep, CorpseCountdown)
{
    struct SCase {
        uint32_t nState;
        int32_t nBefore, nAfter;
    };
    const SCase cases[] = {{kUpkeepDead, 3, 2}, {kUpkeepDead, 2, 1}, {kUpkeepDead, 1, 0},
                           {kUpkeepDead, 0, 0}, {0, 5, 0},           {0, 1, 0}};
    CGameSprite* p = Enter();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nBefore);
        p->SetStateFlags(c.nState);
        p->SetDeathEffectCountdown(c.nBefore);
        EXPECT_FALSE(p->UpdateDeadState());  // in an area: the step goes on
        EXPECT_EQ(p->GetDeathEffectCountdown(), c.nAfter);
    }
}

// A dead creature held outside every area ends the AI step there; a living
// one there, or a dead one in an area, does not.
TEST_F(DeadStateUpkeep, DeadCreatureInNoAreaEndsTheStep)
{
    cre_writer::Creature rec;
    std::vector<uint8_t> bytes = cre_writer::Write(rec);
    // The object table owns it from here on.
    auto* outside = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "outsider");
    ASSERT_EQ(outside->GetArea(), nullptr);
    EXPECT_FALSE(outside->UpdateDeadState());
    outside->SetStateFlags(kUpkeepDead);
    EXPECT_TRUE(outside->UpdateDeadState());
    CGameSprite* inside = Enter();
    inside->SetStateFlags(kUpkeepDead);
    EXPECT_FALSE(inside->UpdateDeadState());
}

// A sequence takes the states that would keep the creature from following
// it, once, and marks that it did; after the sequence the mark goes. A
// party member starting a cutscene is reset by its own action, a creature
// outside the party only by the game's sequence.
TEST_F(CutsceneReset, SequenceTakesTheStatesAndTheMarkGoesAfter)
{
    CGameSprite* member = Enter();
    CGameSprite* stranger = Enter();
    m_pGame->AddCharacterToParty(member->GetId(), 0);
    const uint32_t nTaken = 0x1 | 0x20 | 0x8 | 0x4 | 0x2 | 0x2000 | 0x40000 | 0x80000000 | 0x200000;
    const uint32_t nKept = 0x10 | 0x800;

    // Its own cutscene action, with no game sequence running.
    for (CGameSprite* p : {member, stranger}) {
        p->SetStateFlags(nTaken | nKept);
        p->SetCurrentAction(UpkeepAct(91));
        p->ResetForSequence();
    }
    EXPECT_EQ(member->GetActiveStats().m_generalState, nKept);
    EXPECT_TRUE(member->IsSequenceReset());
    EXPECT_EQ(stranger->GetActiveStats().m_generalState, nTaken | nKept);
    EXPECT_FALSE(stranger->IsSequenceReset());

    // The game's sequence reaches everyone.
    m_pGame->GetGameMode().m_nSequenceCountdown = 5;
    stranger->SetCurrentAction(UpkeepAct(0));
    stranger->ResetForSequence();
    EXPECT_EQ(stranger->GetActiveStats().m_generalState, nKept);
    EXPECT_TRUE(stranger->IsSequenceReset());
    m_pGame->GetGameMode().m_nSequenceCountdown = 0;

    stranger->ResetForSequence();
    EXPECT_FALSE(stranger->IsSequenceReset());
}
