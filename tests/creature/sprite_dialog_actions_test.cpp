// The dialog actions and the alert to those within hearing. Dialogs, the
// talk table and the area are real files of a temporary installation; the
// generator is seeded; a session's host and client are driven by the
// packets a test injects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/tlk_writer.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"

namespace {

constexpr int32_t kHostPlayer = 101, kClientPlayer = 102;
constexpr uint32_t kNoPauseFlag = 0x1;

CScriptAction Order(uint16_t nId, const CGameObject* pTarget, const char* pszString = "", int32_t nInt3 = 0)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetDest(-1, -1);
    action.SetString1(pszString);
    action.SetInt3(nInt3);
    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    if (pTarget != nullptr)
        specifier.SetInstance(pTarget->GetId());
    else
        specifier = CObjectSpecifier::NoObjectSpecifier();
    action.SetTarget(specifier);
    return action;
}

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

class DialogActionsTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // Dialogs of one state that always holds: "OSTALK" pauses the game,
        // "OSCHAT" does not, "BORVAN" is an interaction dialog; "MULTIG"
        // and "MULTIJ" are the shared ones.
        for (const auto& [pszName, nFlags] : std::vector<std::pair<const char*, uint32_t>>{
                 {"OSTALK", 0}, {"OSCHAT", kNoPauseFlag}, {"BORVAN", 0}, {"MULTIG", 0}, {"MULTIJ", 0}}) {
            dlg_writer::Dialog d;
            d.nFlags = nFlags;
            d.states = {{7, 0, 0, dlg_writer::kNone}};
            const std::vector<uint8_t> bytes = dlg_writer::Write(d);
            WriteOverride(std::string(pszName) + ".dlg", std::string(bytes.begin(), bytes.end()));
        }
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= 32092; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        Start();
        SeedRandom(141);
        // A wall of blocked cells along x = 20, rows 0..9.
        search_bitmap::Grid grid(60, 40, 1);
        grid.Fill(20, 0, 20, 9, 0);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSTALK", grid, 960, 480);
    }

    // A creature standing at the cell's centre.
    CGameSprite* Enter(int32_t cx, int32_t cy, uint8_t nEnemyAlly = 128, const char* pszDialog = "OSTALK",
                       uint32_t nFlags = 0)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.dialog = pszDialog;
        c.flags = nFlags;
        c.scriptName = "ORVANTH";
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "talker");
        p->AddToArea(m_pArea, CPoint(cx * 16 + 8, cy * 12 + 6), 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    // One AI step of the current action; its result.
    static int16_t Run(CGameSprite& s)
    {
        s.StepCurrentAction(false);
        return s.GetLastActionResult();
    }

    static int16_t Act(CGameSprite& s, const CScriptAction& action)
    {
        s.ClearActions(false);
        s.SetCurrentAction(action);
        return Run(s);
    }

    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    // The ids the queued trigger messages of that trigger go to, with the
    // id each names.
    std::vector<std::pair<int32_t, int32_t>> TriggersSent(uint16_t nTrigger)
    {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
            if (p->GetTrigger().GetId() == nTrigger)
                found.emplace_back(p->GetTarget(), p->GetTrigger().GetObject().GetInstance());
        return found;
    }

    // The new times-talked counts, by the creature they go to.
    std::vector<std::pair<int32_t, uint32_t>> TalkCounts()
    {
        std::vector<std::pair<int32_t, uint32_t>> found;
        for (const CMessageSetTimesTalkedTo* p : Queued<CMessageSetTimesTalkedTo>())
            found.emplace_back(p->GetTarget(), p->GetValue());
        return found;
    }

    bool Said(const char* pszText)
    {
        for (const message_lines::CShownEntry& line : message_lines::Shown(World()))
            if (line.m_strText == pszText)
                return true;
        return false;
    }

    CGameArea* m_pArea = nullptr;
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

// ---- Reach

// With the default footprint of 3 cells the reach is 1, and a target up to
// 3 cells away by the larger distance is near enough: the dialog starts
// without a walk. One cell more and the speaker walks (1, a path asked
// for); a wall between the two within reach refuses.
TEST_F(DialogActionsTest, TalkToReachPlusTwoIsNearEnough)
{
    struct Case {
        int32_t tx, ty;    // the target's cell; the speaker stands at (10, 20)
        int16_t nResult;
        bool bStarted;
    };
    const Case cases[] = {
        {13, 22, CGameAIObject::kActionDone, true},            // 3 and 2 cells
        {7, 17, CGameAIObject::kActionDone, true},             // 3 and 3 the other way
        {14, 20, CGameAIObject::kActionInterruptible, false},  // 4 cells: a walk
        {10, 24, CGameAIObject::kActionInterruptible, false},
    };
    for (const Case& c : cases) {
        CGameSprite* pSpeaker = Enter(10, 20);
        CGameSprite* pTarget = Enter(c.tx, c.ty);
        ASSERT_EQ(pSpeaker->GetPersonalSpace(), 3);
        const int32_t nStarted = World().GetDialogsStarted();
        EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), c.nResult) << c.tx << "," << c.ty;
        EXPECT_EQ(World().GetDialogsStarted() - nStarted, c.bStarted ? 1 : 0) << c.tx << "," << c.ty;
        // A walk asks for its path on every eighth step.
        for (int n = 0; n < 7 && !c.bStarted && pSpeaker->GetPath() == nullptr && pSpeaker->GetPathRequest() == nullptr;
             n++)
            Run(*pSpeaker);
        EXPECT_EQ(pSpeaker->GetPath() != nullptr || pSpeaker->GetPathRequest() != nullptr, !c.bStarted);
        pSpeaker->RemoveFromArea();
        pTarget->RemoveFromArea();
    }

    // Two cells apart across the wall at x = 20.
    CGameSprite* pSpeaker = Enter(19, 5);
    CGameSprite* pTarget = Enter(21, 5);
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionFailed);
}

// ---- Busy, speech and the started steps

// While a conversation runs, action 8 waits with a dialog that leaves the
// game running and 265 starts it all the same; a dialog that pauses the
// game is not held here. In a session the mode of the player who controls
// the speaker counts, not this machine's.
TEST_F(DialogActionsTest, TalkToWaitsWhileAnotherConversationRuns)
{
    CGameSprite* pSpeaker = Enter(10, 20, 128, "OSCHAT");
    CGameSprite* pTarget = Enter(11, 20);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialogPaused;
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionRunning);
    EXPECT_EQ(Run(*pSpeaker), CGameAIObject::kActionRunning);
    EXPECT_EQ(World().GetDialogsStarted(), 0);
    EXPECT_EQ(Act(*pSpeaker, Order(265, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(World().GetLastDialogStart().m_dialog, Name("OSCHAT"));
    EXPECT_EQ(World().GetDialog().GetOwnerId(), uint32_t(pSpeaker->GetId()));
    EXPECT_EQ(World().GetDialog().GetReplierId(), uint32_t(pTarget->GetId()));

    pSpeaker->SetDialog(Name("OSTALK"));
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionDone);

    // A client's game is in no conversation; the host, who runs the
    // speaker, is.
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    pSpeaker->SetDialog(Name("OSCHAT"));
    OpenSession(1);
    pSpeaker->SetControllingPlayer(kHostPlayer);
    m_pGame->SetPlayerMode(0, CGameMode::kModeDialog);
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionRunning);
    EXPECT_EQ(pSpeaker->GetDialogRequestState(), 0);  // held: nothing asked
    m_pGame->SetPlayerMode(0, CGameMode::kModeNone);
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionRunning);
    EXPECT_EQ(pSpeaker->GetDialogRequestState(), 1);  // asked the host
}

// Once the dialog starts the speaker's count rises unless it is a party
// member, the target's likewise; a speaker under state 0x2000 counts
// nobody, and talks at all only while statistic 149 allows. The target is
// told to stop talking, trigger 7 goes both ways, and an unhappy speaker
// of action 8 says its line of event 6.
TEST_F(DialogActionsTest, TalkToStartedStepsCountTalksAndSendTrigger7)
{
    struct Case {
        uint8_t nSpeakerSide;
        uint8_t nTargetSide;
        bool bCharmed;
        uint32_t nStat149;
        bool bSpeakerCounts, bTargetCounts;
    };
    const Case cases[] = {
        {128, 128, false, 0, true, true},
        {2, 128, false, 0, false, true},   // a party speaker keeps its own count
        {128, 2, false, 0, true, false},
        {128, 128, true, 1, false, false}, // held by another's will
    };
    for (const Case& c : cases) {
        CGameSprite* pSpeaker = Enter(10, 20, c.nSpeakerSide);
        CGameSprite* pTarget = Enter(11, 20, c.nTargetSide);
        pSpeaker->SetTimesTalkedTo(4);
        pTarget->SetTimesTalkedTo(9);
        pSpeaker->SetHappiness(-300);
        if (c.bCharmed) {
            pSpeaker->GetActiveStats().m_generalState |= 0x2000;
            pSpeaker->GetActiveStats().m_stat149 = c.nStat149;
        }
        pSpeaker->SetCurrentAction(Order(8, pTarget));
        Handler().FlushQueue();
        ASSERT_EQ(Run(*pSpeaker), CGameAIObject::kActionDone);
        std::vector<std::pair<int32_t, uint32_t>> expected;
        if (c.bSpeakerCounts)
            expected.emplace_back(pSpeaker->GetId(), 5u);
        if (c.bTargetCounts)
            expected.emplace_back(pTarget->GetId(), 10u);
        EXPECT_EQ(TalkCounts(), expected) << int(c.nSpeakerSide) << " " << int(c.nTargetSide);
        EXPECT_EQ(TriggersSent(7), (Pairs{{pSpeaker->GetId(), pTarget->GetId()}, {pTarget->GetId(), pSpeaker->GetId()}}));
        ASSERT_EQ(Queued<CMessageStopTalkingAction>().size(), 1u);
        EXPECT_EQ(Queued<CMessageStopTalkingAction>()[0]->GetTarget(), pTarget->GetId());
        EXPECT_EQ(pSpeaker->GetLastSoundEntry(), 6);
        EXPECT_TRUE(pSpeaker->GetLastTalkedTo().IdentifiersEqual(pTarget->GetAIType()));
        EXPECT_TRUE(pTarget->GetLastTalkedTo().IdentifiersEqual(pSpeaker->GetAIType()));
        pSpeaker->RemoveFromArea();
        pTarget->RemoveFromArea();
    }

    // Held, with statistic 149 at 0: no conversation; silenced likewise.
    CGameSprite* pSpeaker = Enter(10, 20);
    CGameSprite* pTarget = Enter(11, 20);
    pSpeaker->GetActiveStats().m_generalState |= 0x2000;
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionFailed);
    pSpeaker->GetActiveStats().m_generalState = 0x1000;
    EXPECT_EQ(Act(*pSpeaker, Order(8, pTarget)), CGameAIObject::kActionFailed);
    EXPECT_EQ(pSpeaker->GetSpeechCheck(), 0);
}

// ---- Dialogs at once

// Which dialog each immediate id starts and how: the action's string for
// 137, 266, 293 and 334 (334 with its extra flag, 293 handing on int 3),
// the speaker's own for 198; a character made by a player and outside the
// party without a dialog talks through "MULTIG". Without a target the
// protagonist is spoken to; a missing dialog refuses.
TEST_F(DialogActionsTest, StartDialogNowNamesAndFlagsByAction)
{
    CGameSprite* pSpeaker = Enter(10, 20, 128, "OSTALK");
    CGameSprite* pTarget = Enter(25, 30);  // far off: no walking
    struct Case {
        uint16_t nId;
        const char* pszString;
        const char* pszDialog;
        int32_t nExtra, nValue;
    };
    const Case cases[] = {
        {137, "BORVAN", "BORVAN", 0, 0},  {266, "OSCHAT", "OSCHAT", 0, 0}, {198, "BORVAN", "OSTALK", 0, 0},
        {267, "", "OSTALK", 0, 0},        {334, "BORVAN", "BORVAN", 1, 0}, {293, "OSCHAT", "OSCHAT", 0, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Act(*pSpeaker, Order(c.nId, pTarget, c.pszString, 12)), CGameAIObject::kActionDone) << c.nId;
        const CScreenWorld::CDialogStart& start = World().GetLastDialogStart();
        EXPECT_EQ(start.m_dialog, Name(c.pszDialog)) << c.nId;
        EXPECT_EQ(start.m_nFirstId, pTarget->GetId()) << c.nId;
        EXPECT_EQ(start.m_nSecondId, pSpeaker->GetId()) << c.nId;
        EXPECT_EQ(start.m_nExtra, c.nExtra) << c.nId;
        EXPECT_EQ(start.m_nValue, c.nValue) << c.nId;
        EXPECT_EQ(start.m_bPlayerStarted | start.m_bInteraction, 0) << c.nId;
        // The started conversation holds the screen until it ends.
        World().EndDialog(1, 0);
    }
    EXPECT_EQ(pSpeaker->GetLastSoundEntry(), 1);  // the greeting first

    EXPECT_EQ(Act(*pSpeaker, Order(137, pTarget, "OSNONE")), CGameAIObject::kActionFailed);

    CGameSprite* pMade = Enter(12, 20, 128, "", 0x800);
    EXPECT_EQ(Act(*pMade, Order(198, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(World().GetLastDialogStart().m_dialog, Name("MULTIG"));
    EXPECT_TRUE(pMade->GetDialog().IsEmpty());

    ASSERT_TRUE(m_pGame->AddCharacterToParty(pTarget->GetId(), 0));
    EXPECT_EQ(Act(*pSpeaker, Order(137, nullptr, "OSTALK")), CGameAIObject::kActionDone);
    EXPECT_EQ(World().GetLastDialogStart().m_nFirstId, pTarget->GetId());
}

// ---- The player's order

// The target must be able to stand and face (feedback 67 otherwise) and be
// in a state to listen. The target's dialog starts with the speaker first
// and the player's flag, after the speaker came out of concealment. A
// target that cannot start one still ends the order quietly when its sound
// set answers (slot 62, a run of slots from 26, or slot 61 of a hostile
// one); otherwise the speaker says that nobody answers.
TEST_F(DialogActionsTest, TalkToByPlayerOrderChecksBothAndRefusesBySoundSet)
{
    CGameSprite* pSpeaker = Enter(10, 20, 2, "");
    CGameSprite* pTarget = Enter(11, 20, 128, "BORVAN");

    pTarget->SetCurrentAction(Order(8, pSpeaker));
    EXPECT_EQ(Act(*pSpeaker, Order(139, pTarget)), CGameAIObject::kActionFailed);
    EXPECT_EQ(pSpeaker->GetLastFeedBackKind(), 67);
    pTarget->ClearActions(false);
    pTarget->SetCurrentAction(CScriptAction());

    struct StateCase {
        uint32_t nState;
        bool bEnemyInSight;
        bool bListens;
    };
    const StateCase states[] = {{0x4, false, false}, {0x8, false, false}, {0x2, true, false}, {0x2, false, true},
                                {0x100000, false, false}, {0x80000000, false, false}, {0x1000, false, false}};
    for (const StateCase& c : states) {
        pTarget->GetActiveStats().m_generalState = c.nState;
        pSpeaker->SetEnemyInSight(c.bEnemyInSight);
        EXPECT_EQ(Act(*pSpeaker, Order(139, pTarget)) == CGameAIObject::kActionDone, c.bListens) << std::hex << c.nState;
    }
    pTarget->GetActiveStats().m_generalState = 0;
    pSpeaker->SetEnemyInSight(false);
    pTarget->SetMoraleFailure(1);
    EXPECT_EQ(Act(*pSpeaker, Order(139, pTarget)), CGameAIObject::kActionFailed);
    pTarget->SetMoraleFailure(0);

    pSpeaker->GetActiveStats().m_generalState = 0x10;
    pSpeaker->GetActiveStats().m_stat63 = 1;
    pSpeaker->SetCurrentAction(Order(139, pTarget));
    Handler().FlushQueue();
    EXPECT_EQ(Run(*pSpeaker), CGameAIObject::kActionDone);
    const CScreenWorld::CDialogStart& start = World().GetLastDialogStart();
    EXPECT_EQ(start.m_dialog, Name("BORVAN"));
    EXPECT_EQ(start.m_nFirstId, pSpeaker->GetId());
    EXPECT_EQ(start.m_nSecondId, pTarget->GetId());
    EXPECT_EQ(start.m_bPlayerStarted, 1);
    std::vector<int> opcodes;
    for (const CMessageAddEffect* p : Queued<CMessageAddEffect>()) {
        EXPECT_EQ(p->GetTarget(), pSpeaker->GetId());
        opcodes.push_back(p->GetEffect()->GetOpcode());
    }
    EXPECT_EQ(opcodes, (std::vector<int>{136, 160}));
    EXPECT_EQ(Queued<CMessageClearPath>().size(), 1u);
    EXPECT_EQ(TalkCounts(), (std::vector<std::pair<int32_t, uint32_t>>{{pTarget->GetId(), 1u}}));
    pSpeaker->GetActiveStats().m_generalState = 0;
    pSpeaker->GetActiveStats().m_stat63 = 0;

    struct RefusalCase {
        int nSlot;         // the one slot with a line, -1 none
        uint8_t nSide;
        int16_t nResult;
    };
    message_lines::GiveWindow(World(), *m_pGame);
    const RefusalCase refusals[] = {{62, 128, CGameAIObject::kActionDone},  {26, 128, CGameAIObject::kActionDone},
                                    {28, 128, CGameAIObject::kActionFailed},  // the run of 26..31 is empty
                                    {61, 255, CGameAIObject::kActionDone},  {61, 128, CGameAIObject::kActionFailed},
                                    {-1, 255, CGameAIObject::kActionFailed}};
    for (const RefusalCase& c : refusals) {
        CGameSprite* pMute = Enter(12, 21, c.nSide, "OSNONE");
        for (uint8_t n = 0; n < CGameSprite::kSoundSetSlots; n++)
            pMute->SetSoundSetEntry(n, 0xFFFFFFFF);
        if (c.nSlot >= 0)
            pMute->SetSoundSetEntry(uint8_t(c.nSlot), 5);
        message_lines::Clear(World());
        EXPECT_EQ(Act(*pSpeaker, Order(139, pMute)), c.nResult) << c.nSlot << " " << int(c.nSide);
        EXPECT_EQ(Said("T32092"), c.nResult == CGameAIObject::kActionFailed) << c.nSlot;
        pMute->RemoveFromArea();
    }
}

// ---- Interaction

// An empty interaction dialog comes from the INTERDIA table by script name;
// the target becomes the marked object and the dialog starts with the
// interaction flag. In a session a dialog that pauses the game and whose
// grant has not come ends the action rather than waiting.
TEST_F(DialogActionsTest, InteractActionFillsDialogAndMarksTarget)
{
    CGameSprite* pSpeaker = Enter(10, 20);
    CGameSprite* pTarget = Enter(30, 30);
    ASSERT_TRUE(pSpeaker->GetInteractionDialog().IsEmpty());
    EXPECT_EQ(Act(*pSpeaker, Order(168, pTarget)), CGameAIObject::kActionDone);
    EXPECT_EQ(pSpeaker->GetInteractionDialog(), Name("BORVAN"));
    EXPECT_EQ(World().GetLastDialogStart().m_bInteraction, 1);
    EXPECT_EQ(World().GetLastDialogStart().m_nSecondId, pSpeaker->GetId());

    OpenSession(1);
    pSpeaker->SetControllingPlayer(kClientPlayer);
    Packets().Clear();
    EXPECT_EQ(Act(*pSpeaker, Order(168, pTarget)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Packets().CountSent('D', 'R'), 1);
}

// ---- Sessions

// On a client, a dialog that leaves the game running, of a speaker run by
// the host, is only asked for: message 93 goes to the host, the action
// waits (0) and asks no second time; the host's answer 2 runs the started
// steps, 3 fails the action.
TEST_F(DialogActionsTest, TalkToRequestOnClientWaitsForTheHost)
{
    CGameSprite* pSpeaker = Enter(10, 20, 128, "OSCHAT");
    CGameSprite* pTarget = Enter(11, 20);
    OpenSession(1);
    for (CGameSprite* p : {pSpeaker, pTarget}) {
        p->SetControllingPlayer(kHostPlayer);
        p->SetRemoteObjectId(p->GetId() + 1000);
        ASSERT_TRUE(m_pGame->GetRemoteIdMap().Add(kHostPlayer, p->GetId() + 1000, p->GetId(), 0));
    }
    for (uint8_t nAnswer : {CMessageDialogRequestAnswer::kGranted, CMessageDialogRequestAnswer::kRefused}) {
        Packets().Clear();
        pSpeaker->ClearActions(false);
        pSpeaker->SetCurrentAction(Order(8, pTarget));
        Handler().FlushQueue();
        EXPECT_EQ(Run(*pSpeaker), CGameAIObject::kActionRunning);
        EXPECT_EQ(pSpeaker->GetDialogRequestState(), 1);
        EXPECT_EQ(Run(*pSpeaker), CGameAIObject::kActionRunning);
        ASSERT_EQ(Packets().CountSent('C', CMessageRequestDialog::kSubtype), 1);
        EXPECT_EQ(World().GetDialogsStarted(), 0);

        std::vector<uint8_t> payload;
        CMessageDialogRequestAnswer(nAnswer, pSpeaker->GetId(), pSpeaker->GetId()).Marshal(payload);
        Packets().Inject(kHostPlayer, 'C', CMessageDialogRequestAnswer::kSubtype, payload);
        Handler().Update();
        EXPECT_EQ(pSpeaker->GetDialogRequestState(), nAnswer);
        Handler().FlushQueue();
        const bool bGranted = nAnswer == CMessageDialogRequestAnswer::kGranted;
        EXPECT_EQ(Run(*pSpeaker), bGranted ? CGameAIObject::kActionDone : CGameAIObject::kActionFailed);
        // Both creatures run on the host: the triggers go there.
        EXPECT_EQ(Packets().CountSent('C', CMessageAddTrigger::kSubtype), bGranted ? 2 : 0);
        EXPECT_EQ(World().GetDialogsStarted(), 0);  // the host's to start
    }
}

// The host runs a request from a client's speaker: the conversation starts
// with the target answering and the speaker speaking its states, and
// every machine hears 2; a dialog that cannot start is answered 3, and a
// client that gets the request refuses it.
TEST_F(DialogActionsTest, TalkToRequestRunOnTheHostAnswers)
{
    CGameSprite* pSpeaker = Enter(10, 20);
    CGameSprite* pTarget = Enter(11, 20);
    OpenSession(0);
    pSpeaker->SetControllingPlayer(kClientPlayer);
    pSpeaker->SetRemoteObjectId(900);
    ASSERT_TRUE(m_pGame->GetRemoteIdMap().Add(kClientPlayer, 900, pSpeaker->GetId(), 0));
    pTarget->SetControllingPlayer(kHostPlayer);
    ASSERT_TRUE(m_pGame->GetRemoteIdMap().Add(kHostPlayer, pTarget->GetId(), pTarget->GetId(), 0));

    for (const char* pszDialog : {"OSCHAT", "OSNONE"}) {
        std::vector<uint8_t> payload;
        CMessageRequestDialog(pszDialog, pSpeaker->GetId(), pTarget->GetId()).Marshal(payload);
        Handler().FlushQueue();
        Packets().Clear();
        Packets().Inject(kClientPlayer, 'C', CMessageRequestDialog::kSubtype, payload);
        Handler().Update();
        const bool bStarts = std::string(pszDialog) == "OSCHAT";
        ASSERT_EQ(Queued<CMessageDialogRequestAnswer>().size(), 1u) << pszDialog;
        EXPECT_EQ(Queued<CMessageDialogRequestAnswer>()[0]->GetValue(), bStarts ? 2 : 3) << pszDialog;
        EXPECT_GT(Packets().CountSent('C', CMessageDialogRequestAnswer::kSubtype), 0) << pszDialog;
        if (bStarts) {
            EXPECT_EQ(World().GetDialog().GetResRef(), Name("OSCHAT"));
            EXPECT_EQ(World().GetDialog().GetOwnerId(), uint32_t(pSpeaker->GetId()));
            EXPECT_EQ(World().GetDialog().GetReplierId(), uint32_t(pTarget->GetId()));
        }
    }
    EXPECT_EQ(World().GetDialogsStarted(), 1);

    m_pApp->GetNetwork().CloseSession(true);
    OpenSession(1);
    Handler().FlushQueue();
    CMessageRequestDialog("OSCHAT", pSpeaker->GetId(), pTarget->GetId()).Run();
    ASSERT_EQ(Queued<CMessageDialogRequestAnswer>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDialogRequestAnswer>()[0]->GetValue(), 3);
    EXPECT_EQ(World().GetDialogsStarted(), 1);
}

// ---- Alerting

// Trigger 3 naming the creature goes to every object within its hearing
// range, itself included and a wall no matter; with the range option at 48
// and visual range 14 that reaches 672 pixels, and a larger option
// reaches farther. Alone, the creature still ends after one step.
TEST_F(DialogActionsTest, NotifyListenersBehindWallsWithinHearing)
{
    CGameSprite* pCaller = Enter(1, 5);
    ASSERT_EQ(pCaller->GetVisualRangeUnits(), 14);
    EXPECT_EQ(Act(*pCaller, Order(17, nullptr)), CGameAIObject::kActionDone);
    EXPECT_EQ(TriggersSent(3), (Pairs{{pCaller->GetId(), pCaller->GetId()}}));

    // At 672 and 680 pixels to the east; a neighbour behind the wall.
    auto* pWall = Enter(22, 5);
    auto* pNear = Enter(1, 5);
    pNear->SetPosition(CPoint(pCaller->GetPosition().x + 672, pCaller->GetPosition().y));
    auto* pFar = Enter(1, 5);
    pFar->SetPosition(CPoint(pCaller->GetPosition().x + 680, pCaller->GetPosition().y));
    Handler().FlushQueue();
    EXPECT_EQ(Act(*pCaller, Order(17, nullptr)), CGameAIObject::kActionDone);
    std::vector<int32_t> heard;
    for (const auto& [nTo, nNamed] : TriggersSent(3)) {
        EXPECT_EQ(nNamed, pCaller->GetId());
        heard.push_back(nTo);
    }
    std::sort(heard.begin(), heard.end());
    std::vector<int32_t> expected = {pCaller->GetId(), pWall->GetId(), pNear->GetId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);

    WriteOption("Game Options", "Audible Range", "50", true);
    Handler().FlushQueue();
    EXPECT_EQ(Act(*pCaller, Order(17, nullptr)), CGameAIObject::kActionDone);
    EXPECT_EQ(TriggersSent(3).size(), 4u);
}
