// Conversations on the world screen's dialog: starting states, the replies
// offered when a state is entered, the spoken line and the view moved to its
// speaker, taking replies, the reply countdown (in a session too), an
// owner found by dialog name, the posted messages byte for byte, and a
// state line picked without a conversation.
#include "dialog_fixture.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "resource/tlk_writer.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "area/view_fixture.h"

namespace {

using dlg_writer::kNone;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHasText = CGameDialogReply::kHasText;
constexpr uint32_t kHasCondition = CGameDialogReply::kHasCondition;
constexpr uint32_t kHasActions = CGameDialogReply::kHasActions;
constexpr uint32_t kEnds = CGameDialogReply::kEndsDialog;
constexpr uint32_t kJournal = CGameDialogReply::kHasJournal;

// The reference of an object that does not resolve on the other side.
const Bytes kNoObject = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes Payload(const CObjectMessage& message)
{
    Bytes payload;
    message.Marshal(payload);
    return payload;
}

void Put32(Bytes& out, uint32_t n)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(n >> (8 * i)));
}

// The reference of an object of this machine that was never paired with
// another: controller 0 and its own id.
Bytes Ref(int32_t nId)
{
    Bytes out = {0, 0, 0, 0};
    Put32(out, uint32_t(nId));
    return out;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DialogConversationTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_pApp->GetTlkTable().SetOverrideString(CGameDialog::kContinueText, "Continue.");
        m_pApp->GetTlkTable().SetOverrideString(CGameDialog::kEndText, "Farewell.");
        m_pApp->GetTlkTable().SetOverrideString(500, "Well met.");
        for (uint32_t n = 0; n < 4; n++)
            m_pApp->GetTlkTable().SetOverrideString(600 + n, ("Answer " + std::to_string(n)).c_str());
        m_pGame->GetGameMode().SetMode(CGameMode::kModeDialogPaused);
    }

    // One state holding for Flag(1) whose replies are the transitions.
    void BuildState(const std::vector<dlg_writer::Transition>& replies, const std::vector<std::string>& conditions = {},
                    const std::vector<std::string>& actions = {})
    {
        dlg_writer::Dialog d = OneStateDialog("Flag(1)");
        d.states[0].nCount = uint32_t(replies.size());
        d.transitions = replies;
        d.replyTriggers = conditions;
        d.actions = actions;
        Build(d);
        m_pProbe->m_holding = {1};
    }

    // Enters state 0 with a clean message window.
    void Enter()
    {
        message_lines::Clear(World());
        ASSERT_TRUE(Dialog().SetState(0, m_pProbe, 1, 0, 0));
    }

    std::vector<std::string> ShownLines()
    {
        std::vector<std::string> lines;
        for (const message_lines::CShownEntry& line : message_lines::Shown(*m_pApp->GetWorldScreen()))
            lines.push_back(std::string(line.m_strName) + "|" + std::string(line.m_strText));
        return lines;
    }

    // A creature standing in the area on screen, with its dialogs.
    CGameSprite* PlaceCreature(CGameArea* pArea, const CPoint& pt, const char* pszDialog, const char* pszInteraction)
    {
        cre_writer::Creature c;
        Bytes bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "talker");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->SetDialog(Name(pszDialog));
        pSprite->SetInteractionDialog(Name(pszInteraction));
        pSprite->AddToArea(pArea, pt, 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
        return pSprite;
    }
};

TEST_F(DialogConversationTest, StartPicksTheFirstHoldingStateInOrder)
{
    dlg_writer::Dialog d;
    d.states = {{500, 0, 0, 1}, {501, 0, 0, 0}, {502, 0, 0, 2}};
    d.stateTriggers = {"Flag(2)", "Flag(1)", "Flag(1)"};
    Build(d);
    m_pProbe->m_holding = {1, 2};
    ASSERT_TRUE(Dialog().StartDialog(m_pProbe));
    auto states = Queued<CMessageDialogState>();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(Payload(*states[0]), Cat(Ref(m_pProbe->GetId()), {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));  // state 1: trigger index 0 comes first

    // Running the state message enters the state here.
    Handler().Update();
    EXPECT_FALSE(Dialog().IsStateEntered());  // the probe is not a creature
    ASSERT_TRUE(Dialog().SetState(1, m_pProbe, 1, 0, 0));
    EXPECT_EQ(Dialog().GetCurrentState(), 1u);
    EXPECT_FALSE(Dialog().SetState(3, m_pProbe, 1, 0, 0));
    EXPECT_EQ(Dialog().GetCurrentState(), 0u);
}

TEST_F(DialogConversationTest, NoHoldingStateMakesTheCreatureComplain)
{
    CGameArea* pArea = ShowArea();
    CGameSprite* pSprite = PlaceCreature(pArea, CPoint(100, 100), "", "");
    Install("SILENT", OneStateDialog("Heard(3)"));
    Dialog().Load(Name("SILENT"), pSprite->GetId(), pSprite->GetId(), 0);
    ASSERT_EQ(Dialog().GetStates().size(), 1u);
    // An event trigger never holds in a dialog, pending or not.
    pSprite->AddTrigger(CScriptTrigger(kHeard, 3));
    for (bool bHasEntry62 : {false, true}) {
        Handler().FlushQueue();
        if (bHasEntry62)
            pSprite->SetSoundSetEntry(62, 7000);
        EXPECT_FALSE(Dialog().StartDialog(pSprite));
        EXPECT_TRUE(Dialog().GetTextSoundFlag());
        auto sounds = Queued<CMessagePlaySoundSetEntry>();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->GetEntry(), bHasEntry62 ? 34 : 20);
        EXPECT_EQ(Payload(*sounds[0]), Cat(Ref(pSprite->GetId()), {uint8_t(bHasEntry62 ? 34 : 20), 1, 0}));
    }
}

TEST_F(DialogConversationTest, EnteringAStateOffersItsHoldingReplies)
{
    struct Case {
        const char* pszWhat;
        std::vector<dlg_writer::Transition> replies;
        std::vector<std::string> lines;  // after the state's line
        bool bNumbered;                  // numbered replies, else the button
        int16_t nEndChoice;
        const char* pszButton;
    };
    const Case cases[] = {
        {"numbered among the holding ones",
         {{kHasText | kHasCondition, 600, kNone, 0, kNone, "", 0},
          {kHasText, 601, kNone, kNone, kNone, "", 0},
          {kHasText | kHasCondition, 602, kNone, 1, kNone, "", 0},
          {kHasText | kEnds, 603, kNone, kNone, kNone, "", 0}},
         {"    1:|Answer 1", "    2:|Answer 2", "    3:|Answer 3"},
         true, -1, ""},
        {"continues by itself", {{kHasText, 600, kNone, kNone, kNone, "", 0}, {0, kNone, kNone, kNone, kNone, "", 0}},
         {}, false, 1, "Continue."},
        {"ends by itself", {{kEnds, kNone, kNone, kNone, kNone, "", 0}}, {}, false, 0, "Farewell."},
        {"no valid reply", {{kHasText | kHasCondition, 600, kNone, 0, kNone, "", 0}},
         {"|NO VALID REPLIES OR LINKS"}, false, -2, ""},
    };
    for (const Case& c : cases) {
        World().SetDialogEndChoice(-1);
        World().SetDialogButton(false, "");
        BuildState(c.replies, {"Flag(9)", "Flag(1)"});
        Enter();
        std::vector<std::string> lines = ShownLines();
        ASSERT_FALSE(lines.empty()) << c.pszWhat;
        EXPECT_EQ(lines[0], "|Well met.") << c.pszWhat;
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines) << c.pszWhat;
        EXPECT_EQ(World().HasNumberedReplies(), c.bNumbered) << c.pszWhat;
        EXPECT_EQ(World().GetDialogEndChoice(), c.nEndChoice) << c.pszWhat;
        EXPECT_EQ(std::string(World().GetDialogButtonText()), c.pszButton) << c.pszWhat;
        EXPECT_EQ(World().IsDialogButtonActive(), !c.bNumbered) << c.pszWhat;
    }
    // The numbers are the replies' markers.
    BuildState(cases[0].replies, {"Flag(9)", "Flag(1)"});
    Enter();
    std::vector<int> markers;
    for (const auto& pReply : Dialog().GetStates()[0]->m_replies)
        markers.push_back(pReply->m_nMarker);
    EXPECT_EQ(markers, (std::vector<int>{0xFF, 1, 2, 3}));
}

TEST_F(DialogConversationTest, TheSpeakerSaysItsLineAloudAndComesIntoView)
{
    // A talk table whose line 510 is voiced.
    std::vector<tlk_writer::Entry> strings(511, tlk_writer::Entry(1, "-"));
    strings[510] = tlk_writer::Entry(3, "Hark.", "VOICE1");
    tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
    m_dir.WriteFile("install/voiced.tlk", std::string(tlk.begin(), tlk.end()));
    ASSERT_TRUE(m_pApp->GetTlkTable().Open(0, "install:/voiced.tlk"));

    CGameArea* pArea = ShowArea();
    CGameSprite* pSpeaker = PlaceCreature(pArea, CPoint(400, 300), "VOICED", "");
    ASSERT_TRUE(view_fixture::ActivateView(*pArea, CRect(0, 0, 200, 100)));
    pArea->GetAreaView().SetViewPosition(0, 0, true);
    dlg_writer::Dialog d = OneStateDialog("Flag(1)");
    d.states[0].nText = 510;
    Bytes bytes = dlg_writer::Write(d);
    ASSERT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), pSpeaker->GetId(), pSpeaker->GetId(),
                               Name("VOICED")));
    ASSERT_TRUE(Dialog().SetState(0, pSpeaker, 1, 0, 0));
    EXPECT_EQ(pSpeaker->GetSound().GetResRef(), Name("VOICE1"));
    if (g_pSoundMixer != nullptr && g_pSoundMixer->IsInitialized()) {
        EXPECT_EQ(pSpeaker->GetSound().GetChannel(), kSoundVoiceChannel);
    }
    // The speaker stands in the middle of the view.
    int32_t x, y;
    pArea->GetAreaView().GetViewPosition(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(300, 250));

    // An unvoiced line leaves the speaker's sound alone.
    d.states[0].nText = 500;
    bytes = dlg_writer::Write(d);
    ASSERT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), pSpeaker->GetId(), pSpeaker->GetId(),
                               Name("VOICED")));
    ASSERT_TRUE(Dialog().SetState(0, pSpeaker, 1, 0, 0));
    EXPECT_EQ(pSpeaker->GetSound().GetResRef(), Name("VOICE1"));
}

TEST_F(DialogConversationTest, TakenActionsAreFramedOnceAndPostedEachTime)
{
    BuildState({{kHasText | kHasActions | kEnds | kJournal | CGameDialogReply::kJournalKind1, 600, 700, kNone, 0, "",
                 0}},
               {}, {"Pause(4)"});
    for (int n = 0; n < 2; n++) {
        Handler().FlushQueue();
        Enter();
        Dialog().ChooseReply(0);
        Dialog().Step();
        auto responses = Queued<CMessageQueueResponse>();
        ASSERT_EQ(responses.size(), 1u) << n;
        std::vector<int> ids;
        std::vector<int> ints;
        for (const CScriptAction& action : responses[0]->GetActions()) {
            ids.push_back(action.GetActionId());
            ints.push_back(action.GetInt1());
        }
        EXPECT_EQ(ids, (std::vector<int>{86, 63, 86})) << n;
        EXPECT_EQ(ints, (std::vector<int>{0, 4, 1})) << n;
        auto counters = Queued<CMessageSetCreatureAICounter>();
        ASSERT_EQ(counters.size(), 1u);
        const Bytes probe = Ref(m_pProbe->GetId());
        EXPECT_EQ(Payload(*counters[0]), Cat(probe, {75, 0}));
        auto values = Queued<CMessageSetCreatureAIValues>();
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(Payload(*values[0]), Cat(probe, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
        auto replies = Queued<CMessageDialogReply>();
        ASSERT_EQ(replies.size(), 1u);
        Bytes expected = Cat(probe, {0, 0});  // the probe has no name
        Put32(expected, 0);                       // state
        Put32(expected, 0);                       // reply
        Put32(expected, Dialog().GetNameColor());
        EXPECT_EQ(Payload(*replies[0]), expected);
        EXPECT_EQ(World().GetDialogsEnded(), n + 1);  // the reply ends the conversation
    }
    // The journal keeps one entry of a text, of the kind the flags name.
    ASSERT_EQ(m_pGame->GetJournal().CountAll(), 1);
    auto* pChapter = m_pGame->GetJournal().GetChapter(m_pGame->GetCurrentChapter());
    ASSERT_NE(pChapter, nullptr);
    ASSERT_EQ(pChapter->GetCount(), 1);
    EXPECT_EQ(pChapter->GetHead()->m_strref, 700u);
    EXPECT_EQ(pChapter->GetHead()->m_type, 1);
}

// Replies that name one trigger and one action text still hold, fail and
// run their framed actions each on its own.
TEST_F(DialogConversationTest, DialogSharedTextBoundRepliesRunAsBefore)
{
    BuildState({{kHasText | kHasCondition | kHasActions, 600, kNone, 0, 0, "", 0},
                {kHasText | kHasCondition | kHasActions, 601, kNone, 0, 0, "", 0},
                {kHasText | kHasCondition | kHasActions, 602, kNone, 1, 0, "", 0}},
               {"Flag(2)", "Flag(3)"}, {"Pause(4)"});
    m_pProbe->m_holding = {1, 2};
    Enter();
    std::vector<std::string> lines = ShownLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"|Well met.", "    1:|Answer 0", "    2:|Answer 1"}));
    for (int32_t nReply : {1, 0, 1}) {
        Handler().FlushQueue();
        Enter();
        Dialog().ChooseReply(nReply);
        Dialog().Step();
        auto responses = Queued<CMessageQueueResponse>();
        ASSERT_EQ(responses.size(), 1u) << nReply;
        std::vector<int> ids;
        for (const CScriptAction& action : responses[0]->GetActions())
            ids.push_back(action.GetActionId());
        EXPECT_EQ(ids, (std::vector<int>{86, 63, 86})) << nReply;
    }
    m_pProbe->m_holding = {1, 3};
    Enter();
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{"|Well met.", "    1:|Answer 2"}));
}

TEST_F(DialogConversationTest, ChoicesTheStateCannotHaveAreIgnored)
{
    BuildState({{kHasText | kEnds, 600, kNone, kNone, kNone, "", 0}});
    Enter();
    for (int32_t nReply : {1, 7, -3}) {
        Dialog().ChooseReply(nReply);
        EXPECT_EQ(Dialog().GetChosenReply(), -1) << nReply;
    }
    Dialog().Step();
    EXPECT_TRUE(Dialog().IsStateEntered());
    EXPECT_EQ(World().GetDialogsEnded(), 0);
    // A state number that the dialog lacks enters nothing.
    EXPECT_FALSE(Dialog().SetState(4, m_pProbe, 1, 0, 0));
    EXPECT_EQ(Dialog().GetCurrentState(), 0u);
}

TEST_F(DialogConversationTest, TheReplyCountdownEndsAConversationNotEntered)
{
    Build(OneStateDialog("Flag(1)"));
    for (int n = 1; n < CGameDialog::kReplyCountdown; n++)
        Dialog().Step();
    EXPECT_EQ(World().GetDialogsEnded(), 0);
    Dialog().Step();
    EXPECT_EQ(World().GetDialogsEnded(), 1);
    EXPECT_EQ(Dialog().GetReplyCountdown(), CGameDialog::kReplyCountdown);
    // Outside the conversation mode nothing counts.
    m_pGame->GetGameMode().SetMode(CGameMode::kModeNone);
    for (int n = 0; n < 10; n++)
        Dialog().Step();
    EXPECT_EQ(World().GetDialogsEnded(), 1);
}

TEST_F(DialogConversationTest, InASessionTheReplyCountdownRunsEveryTenthTick)
{
    OpenSession(0);
    Build(OneStateDialog("Flag(1)"));
    const int nTicks = 10 * CGameDialog::kReplyCountdown;
    for (int n = 1; n < nTicks; n++)
        Dialog().Step();
    EXPECT_EQ(World().GetDialogsEnded(), 0);
    EXPECT_EQ(Dialog().GetReplyCountdown(), 1);
    Dialog().Step();
    EXPECT_EQ(World().GetDialogsEnded(), 1);
    EXPECT_EQ(Dialog().GetReplyCountdown(), CGameDialog::kReplyCountdown);
}

TEST_F(DialogConversationTest, AnInteractionDialogGoesToTheCreatureThatOwnsIt)
{
    CGameArea* pArea = ShowArea();
    CGameSprite* pOwner = PlaceCreature(pArea, CPoint(100, 100), "MINE", "OTHER");
    PlaceCreature(pArea, CPoint(300, 100), "OTHER", "");
    CGameSprite* pNear = PlaceCreature(pArea, CPoint(150, 100), "OTHER", "");
    Install("CHAT", OneStateDialog("Flag(1)"));
    // The replier is gone: the start message names no object for it.
    constexpr uint32_t kGone = 9999;
    Dialog().Load(Name("CHAT"), kGone, pOwner->GetId(), 0);
    Handler().FlushQueue();

    ASSERT_TRUE(Dialog().SwitchTo(Name("OTHER"), 2, pOwner));
    EXPECT_EQ(Dialog().GetOwnerId(), uint32_t(pNear->GetId()));
    EXPECT_EQ(World().GetDialogObjectLeft(), uint32_t(pOwner->GetId()));
    const Bytes near = Ref(pNear->GetId());
    auto moves = Queued<CMessageMoveToDialogPoint>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Payload(*moves[0]), Cat(near, {150, 0, 0, 0, 100, 0, 0, 0}));
    auto modes = Queued<CMessageSetDialogMode>();
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(Payload(*modes[0]), Cat(near, {1, 1, 0}));
    ASSERT_EQ(Queued<CMessageClearActions>().size(), 1u);
    EXPECT_EQ(Queued<CMessageClearActions>()[0]->GetTarget(), pNear->GetId());
    auto starts = Queued<CMessageStartDialog>();
    ASSERT_EQ(starts.size(), 1u);
    Bytes start = Cat(near, {5, 0, 'O', 'T', 'H', 'E', 'R'});
    Put32(start, kGone);
    EXPECT_EQ(Payload(*starts[0]), Cat(start, kNoObject));

    // The owner's own dialog, or any name that is not its interaction
    // dialog, stays with it.
    for (const char* pszName : {"OTHER", "ELSEWHERE"}) {
        Handler().FlushQueue();
        ASSERT_TRUE(Dialog().SwitchTo(Name(pszName), 0, pNear));
        EXPECT_EQ(Dialog().GetOwnerId(), uint32_t(pNear->GetId())) << pszName;
        EXPECT_TRUE(Queued<CMessageMoveToDialogPoint>().empty()) << pszName;
        EXPECT_EQ(Queued<CMessageStartDialog>().size(), 1u) << pszName;
    }

    // No creature owns the interaction dialog: the switch fails.
    pOwner->SetInteractionDialog(Name("NOBODY"));
    Dialog().Load(Name("CHAT"), kGone, pOwner->GetId(), 0);
    EXPECT_FALSE(Dialog().SwitchTo(Name("NOBODY"), 0, pOwner));
}

TEST_F(DialogConversationTest, PickStateTextWrapsTheIndexOverHoldingStates)
{
    dlg_writer::Dialog d;
    d.states = {{500, 0, 0, 0}, {600, 0, 0, 1}, {601, 0, 1, 2}, {602, 1, 0, 3}};
    d.stateTriggers = {"Flag(1)", "Flag(9)", "Flag(1)", "Flag(1)"};
    d.transitions = {{kJournal | CGameDialogReply::kJournalKind2, kNone, 700, kNone, kNone, "", 0}};
    Install("LINES", d);
    m_pProbe->m_holding = {1};
    int32_t nIndex = 5;
    CString strText;
    ASSERT_TRUE(Dialog().PickStateText(Name("LINES"), m_pProbe, nIndex, strText));
    EXPECT_STREQ(strText, "Answer 2");
    EXPECT_EQ(nIndex, 3);
    nIndex = 1;
    ASSERT_TRUE(Dialog().PickStateText(Name("LINES"), m_pProbe, nIndex, strText));
    EXPECT_STREQ(strText, "Answer 1");
    EXPECT_EQ(m_pGame->GetJournal().CountAll(), 1);
    m_pProbe->m_holding.clear();
    EXPECT_FALSE(Dialog().PickStateText(Name("LINES"), m_pProbe, nIndex, strText));
}

}  // namespace
