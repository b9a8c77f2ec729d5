// The creature's script slice, its instant-action loop and its morale
// failure: creatures from records in a code-built area, a compiled script
// read from the installation, the "Instant" table, a running world clock
// and seeded rolls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/probe_sprite.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "script/Script.h"
#include "script/script_text_writer.h"

namespace {

using probe_sprite::Act;
using probe_sprite::kAgain;
using probe_sprite::kHold;
using probe_sprite::kHoldOpen;
using probe_sprite::kLong;
using probe_sprite::kQuick;
using CSliceSprite = probe_sprite::CProbeSprite;
constexpr uint16_t kElsewhere = 110;  // instant, but never during a session

class CreatureSliceTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("INSTANT.ids",
                      "IDS V1.0\n61 OnceQuick\n62 AgainQuick\n63 HoldQuick\n64 HoldOpenQuick\n110 GoElsewhere\n");
        // One block that always holds and queues the quick action.
        CScriptBlock block;
        CScriptResponse response;
        response.SetWeight(100);
        response.AddAction(Act(kQuick));
        block.GetResponseSet().AddResponse(response);
        WriteOverride("OSTHINK.bcs", "SC\n" + script_text_writer::Block(block) + "SC\n");
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSSLICE", search_bitmap::Grid(200, 200, 1), 3200, 2400);
        m_pGame->GetWorldTimer().StartTime();
    }

    // Far from the view at the area's top left, unless placed elsewhere.
    CSliceSprite* Enter(bool bThinking = true, CPoint pt = CPoint(3000, 2200))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* p = new CSliceSprite(bytes.data(), uint32_t(bytes.size()), "ponderer");
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        if (bThinking)
            p->SetScript(0, new CScript(CResRef() = "OSTHINK"));
        p->SetScriptSkipCounter(0);
        return p;
    }

    // One counted step: the slice, then the instant actions as the
    // scripted-sequence path runs them. True when the script was evaluated
    // (its quick action ran).
    static bool Step(CSliceSprite& s)
    {
        const size_t nBefore = s.m_runs.size();
        s.CountAIStep();
        s.ProcessScriptSlice();
        s.RunInstantActions(true);
        return s.m_runs.size() > nBefore;
    }

    CGameArea* m_pArea = nullptr;
};

class ScriptSlice : public CreatureSliceTest {};
class InstantLoop : public CreatureSliceTest {};
class MoraleFailure : public CreatureSliceTest {};

}  // namespace

// Each creature thinks on the steps whose counter agrees with its id in
// the low four bits, and on none between.
TEST_F(ScriptSlice, StaggeredByObjectId)
{
    CSliceSprite* pFive = nullptr;
    while (pFive == nullptr) {
        CSliceSprite* p = Enter();
        if ((p->GetId() & 0xF) == 5)
            pFive = p;
    }
    CSliceSprite* pSix = Enter();
    ASSERT_EQ(pSix->GetId() & 0xF, 6);
    std::vector<uint32_t> five, six;
    for (int n = 0; n < 40; n++) {
        if (Step(*pFive))
            five.push_back(pFive->GetAIStepCount());
        if (Step(*pSix))
            six.push_back(pSix->GetAIStepCount());
    }
    EXPECT_EQ(five, (std::vector<uint32_t>{5, 21, 37}));
    EXPECT_EQ(six, (std::vector<uint32_t>{6, 22, 38}));
    EXPECT_EQ(pFive->GetScriptPasses(), 3u);
}

// A busy creature off screen skips its slices, and thinks on the 16th,
// once 15 were skipped; a queue still settling or a forced pass lets it
// think at once. The script-pass counter counts every slice.
TEST_F(ScriptSlice, BusyCreatureWaitsFifteenSlices)
{
    CSliceSprite* p = Enter();
    p->SetCurrentAction(Act(kLong));
    p->SetAIStepCount(p->GetId() & 0xF);
    auto slice = [p]() {
        const int nQueued = p->GetQueueLength();
        p->SetAIStepCount(p->GetAIStepCount() + 16);
        p->ProcessScriptSlice();
        return p->GetQueueLength() > nQueued;
    };
    for (int n = 1; n <= 15; n++) {
        EXPECT_FALSE(slice()) << n;
        EXPECT_EQ(p->GetScriptSkipCounter(), n);
    }
    EXPECT_TRUE(slice());
    EXPECT_EQ(p->GetScriptSkipCounter(), 0);
    EXPECT_EQ(p->GetScriptPasses(), 16u);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), kLong);  // a thought never drops what runs

    // A forced pass that finds a queue lets the next slices think while
    // the queue settles: four more, then the creature waits again.
    CSliceSprite* q = Enter(false);
    q->SetCurrentAction(Act(kLong));
    q->AddAction(Act(kHold));
    q->SetAIStepCount(q->GetId() & 0xF);
    q->SetForceScriptPass2(1);
    std::vector<int> skips;
    for (int n = 0; n < 7; n++) {
        q->SetAIStepCount(q->GetAIStepCount() + 16);
        q->ProcessScriptSlice();
        skips.push_back(q->GetScriptSkipCounter());
        if (n == 0) {
            EXPECT_EQ(q->GetForceScriptPass2(), 0);
            EXPECT_EQ(q->GetTriggerCooldown(), 4);
            q->ClearActions(false);
        }
    }
    EXPECT_EQ(skips, (std::vector<int>{0, 0, 0, 0, 0, 1, 2}));
}

// A charmed creature puts its evaluation off while its skip counter is 4
// or less: it thinks on the 6th slice, and waits again after.
TEST_F(ScriptSlice, CharmedCreatureIsDelayed)
{
    CSliceSprite* p = Enter();
    p->SetStateFlags(CGameSprite::kStateCharmed);
    std::vector<int> thought;
    int nSlice = 0;
    while (nSlice < 13) {
        const bool bThought = Step(*p);
        if ((p->GetAIStepCount() & 0xF) == (uint32_t(p->GetId()) & 0xF))
            nSlice++;
        if (bThought)
            thought.push_back(nSlice);
    }
    EXPECT_EQ(thought, (std::vector<int>{6, 12}));
}

// The order countdowns of the step hold only until the creature's slice;
// a dead creature thinks once after it died, again after it lived.
TEST_F(ScriptSlice, ClearsOrderCountdownsAndTheDeadThinkOnce)
{
    CSliceSprite* p = Enter();
    p->SetAIStepCount((p->GetId() & 0xF) + 15);
    p->m_nOrderCountdown = 100;
    p->SetRemoteOrderCountdown(100);
    p->CountAIStep();
    EXPECT_EQ(p->m_nOrderCountdown, 99);
    p->ProcessScriptSlice();
    EXPECT_EQ(p->m_nOrderCountdown, 0);
    EXPECT_EQ(p->GetRemoteOrderCountdown(), 0);

    p->SetStateFlags(CGameSprite::kStateDead);
    p->SetCurrentAction(Act(0));
    p->ClearActions(false);
    const uint32_t nAlive = p->GetScriptPasses();
    for (int n = 0; n < 64; n++) {
        p->CountAIStep();
        p->ProcessScriptSlice();
    }
    EXPECT_TRUE(p->GetDeadSliceDone());
    EXPECT_EQ(p->GetScriptPasses(), nAlive + 1);
    p->SetStateFlags(0);
    for (int n = 0; n < 16; n++) {
        p->CountAIStep();
        p->ProcessScriptSlice();
    }
    EXPECT_FALSE(p->GetDeadSliceDone());
    EXPECT_EQ(p->GetScriptPasses(), nAlive + 2);
}

// In a session its state goes to the other players on the steps that
// agree with its id modulo 32, modulo 16 for a party member, and modulo
// 2048 in any game; a standing party member also plans a path to where it
// stands.
TEST_F(ScriptSlice, PeriodicStateBySixteenThirtyTwoAnd2048)
{
    OpenSession(0);
    auto sentStates = [this]() {
        size_t n = 0;
        for (const CPacket& packet : m_pApp->GetNetwork().GetPacketQueue().GetSent())
            n += packet.m_nCode1 == 'C' && packet.m_nCode2 == CMessageCreatureState::kSubtype ? 1 : 0;
        return n;
    };
    auto steps = [&sentStates](CSliceSprite& s) {
        std::vector<uint32_t> sent;
        const uint32_t nSlot = uint32_t(s.GetId()) & 0x7FF;
        for (uint32_t n : {nSlot + 16, nSlot + 32, nSlot + 48, nSlot + 2048, nSlot + 2049}) {
            const size_t nBefore = sentStates();
            s.SetAIStepCount(n);
            s.SendPeriodicState();
            g_pOstrelMesoth->GetObjectMessageHandler().Update();
            if (sentStates() > nBefore)
                sent.push_back(n - nSlot);
        }
        return sent;
    };
    CSliceSprite* p = Enter(false);
    EXPECT_EQ(steps(*p), (std::vector<uint32_t>{32, 2048}));
    EXPECT_TRUE(p->GetPathRequest() == nullptr && p->GetPath() == nullptr);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
    EXPECT_EQ(steps(*p), (std::vector<uint32_t>{16, 32, 48, 2048}));
    EXPECT_TRUE(p->GetPathRequest() != nullptr || p->GetPath() != nullptr);
}

// An idle creature takes its next order; with nothing left it may think
// again and its remote order countdown ends.
TEST_F(InstantLoop, IdleCreatureTakesTheNextOrder)
{
    CSliceSprite* p = Enter(false);
    p->AddAction(Act(kLong));
    p->SetInterrupt(true);
    p->SetScriptsDisabled(true);
    p->TakeNextActionIfIdle();
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), kLong);
    EXPECT_FALSE(p->GetInterrupt());
    EXPECT_TRUE(p->GetScriptsDisabled());
    p->SetCurrentAction(Act(0));
    p->SetRemoteOrderCountdown(9);
    p->TakeNextActionIfIdle();
    EXPECT_FALSE(p->GetScriptsDisabled());
    EXPECT_EQ(p->GetRemoteOrderCountdown(), 0);
}

// Instant actions run on while they end; one that answers 0 or 1 stops
// the loop and stays current.
TEST_F(InstantLoop, StopsAtAnActionThatGoesOn)
{
    for (uint16_t nStop : {kHold, kHoldOpen}) {
        CSliceSprite* p = Enter(false);
        p->SetCurrentAction(Act(kQuick));
        p->AddAction(Act(nStop));
        p->AddAction(Act(kQuick));
        p->RunInstantActions(false);
        EXPECT_EQ(p->m_runs, (std::vector<uint16_t>{kQuick, nStop})) << nStop;
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), nStop);
        EXPECT_EQ(p->GetQueueLength(), 1);
    }
    // Ending on an action that is not instant leaves it for the step.
    CSliceSprite* q = Enter(false);
    q->SetCurrentAction(Act(kQuick));
    q->AddAction(Act(kLong));
    q->RunInstantActions(true);
    EXPECT_EQ(q->m_runs, (std::vector<uint16_t>{kQuick}));
    EXPECT_EQ(q->GetCurrentAction().GetActionId(), kLong);
    // Idle with a queue, take-next makes its head current.
    CSliceSprite* r = Enter(false);
    r->AddAction(Act(kLong));
    r->SetInterrupt(true);
    r->RunInstantActions(true);
    EXPECT_EQ(r->GetCurrentAction().GetActionId(), kLong);
    EXPECT_FALSE(r->GetInterrupt());
}

// The area move is instant by the table, but never while a session runs.
TEST_F(InstantLoop, AreaMoveNotInstantInASession)
{
    CSliceSprite* p = Enter(false);
    p->SetCurrentAction(Act(kElsewhere));
    p->RunInstantActions(false);
    EXPECT_EQ(p->m_runs, (std::vector<uint16_t>{kElsewhere}));

    OpenSession(0);
    CSliceSprite* q = Enter(false);
    q->SetCurrentAction(Act(kElsewhere));
    q->RunInstantActions(true);
    EXPECT_TRUE(q->m_runs.empty());
    EXPECT_EQ(q->GetCurrentAction().GetActionId(), kElsewhere);
}

// An instant body that queues itself again would never let the loop end:
// one call runs at most one more instant action than the queue held.
TEST_F(InstantLoop, CapStopsASelfRequeuingAction)
{
    for (int nQueued : {0, 2}) {
        CSliceSprite* p = Enter(false);
        p->SetCurrentAction(Act(kAgain));
        for (int n = 0; n < nQueued; n++)
            p->AddAction(Act(kQuick));
        p->RunInstantActions(true);
        EXPECT_EQ(p->m_runs, std::vector<uint16_t>(size_t(nQueued + 1), kAgain)) << nQueued;
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), kAgain);
    }
}

// The roll picks the failure: below 10 panic in place, below 90 flight,
// else berserk. The new action heads the queue, where only flagged actions
// stay, and interrupts the current one. Recovery clears the panic bits.
TEST_F(MoraleFailure, ByRollAndRecovery)
{
    struct Case {
        int32_t nRoll;
        int16_t nAction;
        bool bPanicBit;
        bool bBerserk;
    };
    for (const Case& k : {Case{9, 24, true, false}, Case{10, 354, true, false}, Case{89, 354, true, false},
                          Case{90, 124, false, true}}) {
        CSliceSprite* p = Enter(false);
        p->SetCurrentAction(Act(kLong));
        CScriptAction kept = Act(kQuick);
        kept.SetFlags(1);
        p->AddAction(Act(kHold));
        p->AddAction(kept);
        // The seed whose roll, after the draws of the failure's cry, is the
        // case's, found on a twin.
        CSliceSprite* pTwin = Enter(false);
        uint32_t nSeed = 1;
        for (;; nSeed++) {
            SeedRandom(nSeed);
            pTwin->PlaySoundSetEntry(2);
            if (RandomRange(100) == k.nRoll)
                break;
        }
        SeedRandom(nSeed);
        p->StartMoraleFailure();
        EXPECT_EQ(p->GetMoraleFailure(), 1) << k.nRoll;
        ASSERT_EQ(p->GetQueueLength(), 2) << k.nRoll;
        const CScriptAction& head = p->GetQueuedAction(0);
        EXPECT_EQ(head.GetActionId(), k.nAction) << k.nRoll;
        if (k.nAction == 24)
            EXPECT_EQ(head.GetDest(), CPoint(-1, -1));
        else
            EXPECT_EQ(head.GetInt1(), 0x7FFFFFFF) << k.nRoll;
        EXPECT_EQ(p->GetQueuedAction(1).GetFlags(), 1);
        EXPECT_TRUE(p->GetInterrupt());
        EXPECT_EQ((p->GetStateFlags() & 0x4) != 0, k.bPanicBit) << k.nRoll;
        EXPECT_EQ(p->GetBerserkFlag() != 0, k.bBerserk) << k.nRoll;

        // A second failure while broken changes nothing.
        p->StartMoraleFailure();
        EXPECT_EQ(p->GetQueueLength(), 2);

        p->GetActiveStats().m_generalState |= 0x4;
        p->EndMoraleFailure();
        EXPECT_EQ(p->GetMoraleFailure(), 0);
        EXPECT_EQ(p->GetStateFlags() & 0x4, 0u);
        EXPECT_EQ(p->GetActiveStats().m_generalState & 0x4, 0u);
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), kQuick);  // the flagged one
        EXPECT_EQ(p->GetQueueLength(), 0);
    }
}

// The three setters reset the record in place.
TEST_F(MoraleFailure, ActionSettersResetTheRecord)
{
    CScriptAction action;
    action.SetString1("OSTAR1");
    action.SetString2("OSTAR2");
    action.SetFlags(7);
    action.SetInt3(9);
    action.Set(24, CPoint(3, 4), 5, 6);
    EXPECT_EQ(action.GetActionId(), 24);
    EXPECT_EQ(action.GetDest(), CPoint(3, 4));
    EXPECT_EQ(action.GetInt1(), 5);
    EXPECT_EQ(action.GetInt2(), 6);
    EXPECT_EQ(action.GetInt3Full(), 0);
    EXPECT_TRUE(action.GetString1().IsEmpty());
    EXPECT_TRUE(action.GetString2().IsEmpty());
    EXPECT_EQ(action.GetFlags(), 0);

    action.SetString1("OSTAR1");
    action.SetFlags(7);
    action.Set(354, 0x7FFFFFFF);
    EXPECT_EQ(action.GetDest(), CPoint(-1, -1));
    EXPECT_EQ(action.GetInt1(), 0x7FFFFFFF);
    EXPECT_EQ(action.GetInt2(), 0);
    EXPECT_TRUE(action.GetString1().IsEmpty());
    EXPECT_EQ(action.GetFlags(), 0);

    CObjectSpecifier target;
    target.SetEnemyAlly(30);
    action.SetString2("OSTAR2");
    action.Set(134, target, 1, 2, 3);
    EXPECT_EQ(action.GetTarget().GetEnemyAlly(), 30);
    EXPECT_EQ(action.GetInt3Full(), 3);
    EXPECT_EQ(action.GetDest(), CPoint(-1, -1));  // the point is not the target form's
    EXPECT_TRUE(action.GetString2().IsEmpty());
}
