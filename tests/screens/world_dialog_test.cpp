// Conversations on the main game screen: the start and end of the dialog
// mode, who owns it, the text tokens and the participants, the clock and
// the speaker's portrait.

#include <string>

#include "creature/cre_writer.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "game/TimerWorld.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "resource/tlk_writer.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"
#include "screens/world/WorldDialogControls.h"
#include "ui/UIControlMessageWindow.h"
#include "video/mos_writer.h"
#include "world_screen_fixture.h"

namespace {

using namespace world_screen_fixture;

constexpr uint8_t kPortraitGrey = 0xA4;
constexpr int32_t kPortraitX = 620, kPortraitY = 310;  // panel 29 at (500, 300), control 4 at (120, 10)

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A portrait of 20 x 20 pixels of one grey at the bit depth.
std::string Portrait(uint16_t nBits)
{
    const size_t nBytes = nBits == 8 ? 1 : nBits / 8;
    std::vector<Bytes> rows(20, Bytes(20 * nBytes, nBits == 8 ? 0 : kPortraitGrey));
    std::vector<uint32_t> palette;
    if (nBits == 8)
        palette.assign(256, uint32_t(kPortraitGrey) * 0x010101);
    return Text(WriteBmp(20, nBits, rows, palette));
}

// One state whose reply ends the conversation; none when bCannotStart.
std::string OneStateDialog(uint32_t nFlags, bool bCannotStart)
{
    dlg_writer::Dialog d;
    d.nFlags = nFlags;
    if (bCannotStart) {
        // No state at all: none can be entered.
        const std::vector<uint8_t> bytes = dlg_writer::Write(d);
        return std::string(bytes.begin(), bytes.end());
    }
    d.states.push_back({100, 0, 1, dlg_writer::kNone});
    dlg_writer::Transition t;
    t.nFlags = CGameDialogReply::kEndsDialog;
    d.transitions.push_back(t);
    const std::vector<uint8_t> bytes = dlg_writer::Write(d);
    return std::string(bytes.begin(), bytes.end());
}

class DialogScreenTest : public WorldScreenTest {
protected:
    std::string PanelFile() override
    {
        // The installation's texts and tables come with the panel file,
        // written before the program starts: strref n reads "T<n>".
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= 70568; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        WriteOverride("TOKENTXT.2da", "2DA V1.0\n****\n   TOKEN ACTIVE STAT VALUE CMP YES NO\n"
                                      "0 OSTSTRONG 0 36 10 1 mighty weak\n"
                                      "1 OSTEXACT 0 36 10 0 ten other\n"
                                      "2 OSTIDLE 1 36 10 0 set unset\n");
        WriteOverride("RACETEXT.2da", "2DA V1.0\n-1\n   ID TEXT1\nHUMAN 1 101\nELF 2 201\n");
        WriteOverride("OSTCHAT.dlg", OneStateDialog(0, false));
        WriteOverride("OSTCALM.dlg", OneStateDialog(0x1, false));
        WriteOverride("OSTMUTE.dlg", OneStateDialog(0, true));
        for (uint16_t nBits : {8, 16, 24, 32})
            WriteOverride("OSTP" + std::to_string(nBits) + ".bmp", Portrait(nBits));
        WriteOverride("CDIAL.bam", Text(GreyCellsBam(24)));
        using namespace chu_writer;
        auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
            return Window{nId, x, y, w, h, "", 0, {}};
        };
        Window side = W(0, 0, 0, 40, 200);
        side.controls = {Button(9, 0, 150, 40, 40, "CDIAL")};
        Window corner = W(33, 0, 700, 40, 40);
        corner.controls = {Button(62, 0, 0, 40, 40, "CDIAL")};
        Window message = W(4, 500, 300, 140, 100);
        message.controls = {TextArea(3, 0, 0, 120, 100, "NOFONT")};
        Window dialog = W(29, 500, 300, 140, 100);
        dialog.controls = {TextArea(1, 0, 40, 120, 60, "NOFONT"), Button(4, 120, 10, 20, 20, "NOCELL")};
        Window sessionDialog = W(31, 500, 300, 140, 100);
        sessionDialog.controls = {TextArea(1, 0, 40, 120, 60, "NOFONT"), TextArea(3, 0, 0, 60, 30, "NOFONT"),
                                  Button(6, 80, 10, 20, 20, "NOCELL")};
        Window sessionSmall = sessionDialog;
        sessionSmall.nId = 30;
        Window buttons = W(9, 100, 440, 400, 40);
        buttons.controls = {Button(0, 0, 0, 40, 40, "NOCELL")};
        const Bytes chu = Write({side, W(1, 600, 0, 40, 200), W(2, 0, 0, 1024, 768), W(3, 100, 440, 400, 40), message,
                                 W(6, 100, 440, 400, 40), W(7, 500, 300, 140, 100), W(8, 100, 400, 400, 80), buttons,
                                 W(12, 500, 200, 140, 200), W(13, 500, 300, 140, 100), W(14, 500, 300, 140, 100),
                                 dialog, sessionSmall, sessionDialog, corner, W(34, 630, 0, 10, 20)});
        return std::string(chu.begin(), chu.end());
    }

    // n frames of one grey each.
    static Bytes GreyCellsBam(int n)
    {
        BamV1 bam;
        bam.nTransparent = 0;
        bam.sequences.push_back({int16_t(n), 0});
        for (int f = 0; f < n; f++) {
            bam.palette[size_t(f) + 1] = 0x404040;
            bam.lookup.push_back(uint16_t(f));
            bam.frames.push_back(BamFrame{8, 8, 0, 0, true, Bytes(64, uint8_t(f + 1))});
        }
        return WriteBamV1(bam);
    }

    void SetUp() override
    {
        WorldScreenTest::SetUp();
        Enter();
        g_nControlRedrawFrames = 2;
        m_pGame->GetWorldTimer().StartTime();
    }

    CGameSprite* Other(uint8_t nGender = 1, uint8_t nEnemyAlly = 128, const CPoint& pt = CPoint(260, 200))
    {
        cre_writer::Creature c;
        c.gender = nGender;
        c.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTOTHER");
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return pSprite;
    }
    int32_t Start(CGameSprite* pTarget, const char* pszDialog, uint8_t bCheckHostile = 0)
    {
        return m_pWorld->StartDialog(m_pMember, pTarget, bCheckHostile, 0, pszDialog, 0, 0);
    }
    int32_t Mode() { return m_pGame->GetGameMode().GetMode(); }
    bool ClockRuns() { return m_pGame->GetWorldTimer().IsActive(); }
    // The queued messages run.
    void RunMessages() { g_pOstrelMesoth->GetObjectMessageHandler().Update(); }
    CString Token(const char* pszName)
    {
        CString strText = CString("<") + pszName + ">";
        g_pOstrelMesoth->GetTlkTable().ReplaceTokens(strText, TLK_FLAG_TOKENS);
        return strText;
    }
    std::vector<uint32_t> Frame()
    {
        DrawClear();
        m_pWorld->InvalidateScreen();
        m_pWorld->Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 1024, 768, 768);
    }
    static uint8_t Grey(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        return uint8_t(px[size_t(y) * 1024 + size_t(x)] & 0xFF);
    }
    template <class T>
    T* Control(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = Panel(nPanel);
        return pPanel != nullptr ? dynamic_cast<T*>(pPanel->GetControl(nControl)) : nullptr;
    }
};

using DialogModeStart = DialogScreenTest;
using DialogModeEnd = DialogScreenTest;
using DialogOwnerModes = DialogScreenTest;
using TextTokenValues = DialogScreenTest;
using DialogParticipantList = DialogScreenTest;
using WorldClockControl = DialogScreenTest;
using SpeakerPortraitDraw = DialogScreenTest;

}  // namespace

TEST_F(DialogModeStart, APausingDialogTakesOverTheScreenAndStopsTheClock)
{
    CGameSprite* pTarget = Other();
    ASSERT_EQ(Start(pTarget, "OSTCHAT"), 1);
    EXPECT_EQ(Mode(), CGameMode::kModeDialogPaused) << "the speaker is controlled here";
    EXPECT_TRUE(m_pWorld->IsDialogLocal());
    EXPECT_FALSE(ClockRuns());
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_EQ(m_pWorld->GetModalPanelId(), 29);
    const std::set<uint32_t> active = ActivePanels();
    EXPECT_TRUE(active.count(29) && active.count(9)) << "the dialog's panels";
    EXPECT_FALSE(active.count(3) || active.count(4)) << "the action bar and the message window give way";
    EXPECT_EQ(m_pWorld->GetMessageText(), Control<CUIControlTextDisplay>(29, 1));
    EXPECT_EQ(m_pWorld->GetDialogArea(), m_pArea->GetResRef());
    RunMessages();
    EXPECT_TRUE(m_pWorld->GetDialog().IsStateEntered()) << "the first state's message entered it";
}

TEST_F(DialogModeStart, ForcedPauseStopsTheClockWhateverTheDialogFlags)
{
    CGameSprite* pTarget = Other();
    for (uint32_t bForce : {0u, 1u}) {
        m_pGame->GetOptions().m_bForceDialogPause = bForce;
        m_pGame->GetWorldTimer().StartTime();
        ASSERT_EQ(Start(pTarget, "OSTCALM"), 1);
        EXPECT_EQ(ClockRuns(), bForce == 0) << bForce;
        EXPECT_EQ(m_pWorld->IsDialogNoPause(), bForce == 0) << bForce;
        m_pWorld->EndDialog(0, 0);
        EXPECT_TRUE(ClockRuns()) << bForce;
    }
}

TEST_F(DialogModeStart, NothingStartsWithoutANameAndAHostileTargetRefuses)
{
    // No name given, and the target has no dialog of its own.
    CGameSprite* pTarget = Other();
    EXPECT_EQ(Start(pTarget, ""), 0);
    EXPECT_EQ(Mode(), CGameMode::kModeNone);
    EXPECT_EQ(m_pWorld->GetModalPanelId(), -1);

    // Allegiance 200: the refusal line (kind 33) and no dialog.
    CGameSprite* pHostile = Other(1, 200);
    EXPECT_EQ(Start(pHostile, "OSTCHAT", 1), 0);
    EXPECT_EQ(Mode(), CGameMode::kModeNone);
    EXPECT_FALSE(m_pGame->GetMultiplayerSettings().IsDialogRunning());
    // Without the hostile test the same target talks.
    EXPECT_EQ(Start(pHostile, "OSTCHAT", 0), 1);
}

TEST_F(DialogModeStart, AFirstStateThatCannotBeEnteredEndsAtOnceWithoutSeparators)
{
    CGameSprite* pTarget = Other();
    CUIControlTextDisplay* pText = m_pWorld->GetMessageText();
    ASSERT_NE(pText, nullptr);
    m_pWorld->DisplayText("OST", "before", -1, 0);
    const int32_t nLines = pText->GetLineCount();
    EXPECT_EQ(Start(pTarget, "OSTMUTE"), 0);
    EXPECT_EQ(Mode(), CGameMode::kModeNone);
    EXPECT_EQ(m_pWorld->GetMessageText()->GetLineCount(), nLines) << "the two separators are gone";
    EXPECT_TRUE(ActivePanels().count(3)) << "the action bar is back";
    EXPECT_TRUE(ClockRuns());
}

TEST_F(DialogModeEnd, TheEndGivesBackTheActionBarTheMessageWindowAndTheClock)
{
    CGameSprite* pTarget = Other();
    ASSERT_EQ(Start(pTarget, "OSTCHAT"), 1);
    m_pWorld->EndDialog(0, 1);
    EXPECT_EQ(Mode(), CGameMode::kModeNone);
    EXPECT_TRUE(ClockRuns());
    EXPECT_FALSE(m_pWorld->IsPaused());
    const std::set<uint32_t> active = ActivePanels();
    EXPECT_TRUE(active.count(3) && active.count(4));
    EXPECT_FALSE(active.count(29) || active.count(9));
    EXPECT_EQ(m_pWorld->GetModalPanelId(), -1);
    EXPECT_EQ(m_pWorld->GetMessageText(), Control<CUIControlTextDisplay>(4, 3));
    EXPECT_EQ(m_pWorld->GetPostDialogDelay(), 50);
    EXPECT_EQ(m_pWorld->GetArbitrationDelay(), 6);
}

TEST_F(DialogModeEnd, ANonPausingDialogShowsAHiddenInterfaceAndHidesItAgain)
{
    CGameSprite* pTarget = Other();
    m_pWorld->HideInterface();
    ASSERT_TRUE(m_pWorld->IsInterfaceHidden());
    ASSERT_EQ(Start(pTarget, "OSTCALM"), 1);
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
    EXPECT_TRUE(ClockRuns());
    m_pWorld->EndDialog(0, 0);
    EXPECT_TRUE(m_pWorld->IsInterfaceHidden());
    EXPECT_EQ(m_pWorld->GetTimeStopCount(), 0);

    // A stop counted by another panel while the interface shows: counted up
    // and down, and the shown interface stays.
    m_pWorld->ShowInterface();
    m_pWorld->SetTimeStopCount(1);
    ASSERT_EQ(Start(pTarget, "OSTCALM"), 1);
    EXPECT_EQ(m_pWorld->GetTimeStopCount(), 2);
    m_pWorld->EndDialog(0, 0);
    EXPECT_EQ(m_pWorld->GetTimeStopCount(), 1);
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
}

TEST_F(DialogModeEnd, TheAreaOfTheStartComesBackWhileItIsLoaded)
{
    CGameSprite* pTarget = Other();
    ASSERT_EQ(Start(pTarget, "OSTCHAT"), 1);
    area_writer::Area a = area_fixture::MakeArea();
    CGameArea* pSecond = AreaInSlot(1, a, "OSTAR2");
    Show(pSecond);
    ASSERT_EQ(m_pGame->GetVisibleArea(), pSecond);
    m_pWorld->EndDialog(0, 0);
    EXPECT_EQ(m_pGame->GetVisibleArea(), m_pArea);
    EXPECT_TRUE(m_pArea->IsActive());
    EXPECT_FALSE(pSecond->IsActive());
}

TEST_F(DialogOwnerModes, TheSpeakersControllerOwnsTheDialogAndAWatcherWaitsForIt)
{
    // A session over the in-process loop-back: this machine hosts (slot 0).
    static const int32_t kIds[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    network.OpenLocalSession(kIds, 0, 0, kNames);
    CGameSprite* pTarget = Other();
    struct {
        int32_t nController;
        int32_t nMode;
        bool bLocal;
    } cases[] = {{101, CGameMode::kModeDialogPaused, true}, {102, CGameMode::kModeDialog, false}};
    for (const auto& c : cases) {
        m_pMember->SetControllingPlayer(c.nController);
        ASSERT_EQ(Start(pTarget, "OSTCHAT"), 1) << c.nController;
        EXPECT_EQ(Mode(), c.nMode) << c.nController;
        EXPECT_EQ(m_pWorld->IsDialogLocal(), c.bLocal);
        EXPECT_EQ(m_pWorld->GetModalPanelId(), 31) << "the session's dialog panel";
        EXPECT_TRUE(m_pGame->GetMultiplayerSettings().IsDialogRunning());
        EXPECT_EQ(m_pGame->GetMultiplayerSettings().GetDialogOwner(), c.nController);
        m_pWorld->EndDialog(0, 0);
        EXPECT_EQ(Mode(), c.bLocal ? CGameMode::kModeNone : c.nMode) << "a watcher waits for the owner's end";
        m_pWorld->EndDialog(1, 0);
        EXPECT_EQ(Mode(), CGameMode::kModeNone);
        EXPECT_FALSE(m_pGame->GetMultiplayerSettings().IsDialogRunning()) << "the host's record goes";
    }
    network.CloseSession(true);
}

TEST_F(TextTokenValues, TheSpeakerThePartyAndTheTimeOfDay)
{
    struct {
        uint8_t nGender;
        const char* pszHisHer;
        const char* pszHimHer;
        const char* pszRace;
    } genders[] = {{1, "T27486", "T27488", "T101"}, {2, "T27487", "T27487", "T101"}};
    for (const auto& g : genders) {
        CGameSprite* pSpeaker = Other(g.nGender);
        m_pWorld->SetTextTokens(pSpeaker);
        EXPECT_STREQ(Token("HISHER"), g.pszHisHer) << int(g.nGender);
        EXPECT_STREQ(Token("HIMHER"), g.pszHimHer) << int(g.nGender);
        EXPECT_STREQ(Token("RACE"), g.pszRace) << int(g.nGender);
        EXPECT_STREQ(Token("GABBER"), pSpeaker->GetName());
        EXPECT_STREQ(Token("PLAYER1"), m_pMember->GetName());
    }
    struct {
        uint32_t nTimeOfDay;
        const char* pszDayNight;
        const char* pszDayNightAll;
    } times[] = {{26999, "T4389", "T4389"}, {27000, "T4388", "T4390"}, {54000, "T4388", "T4391"},
                 {81000, "T4388", "T4392"}, {99000, "T4389", "T4389"}};
    for (const auto& t : times) {
        m_pGame->GetWorldTimer().SetGameTime(108000 * 5 + t.nTimeOfDay);
        m_pWorld->SetTextTokens(m_pMember);
        EXPECT_STREQ(Token("DAYNIGHT"), t.pszDayNight) << t.nTimeOfDay;
        EXPECT_STREQ(Token("DAYNIGHTALL"), t.pszDayNightAll) << t.nTimeOfDay;
    }
}

TEST_F(TextTokenValues, TheRowsOfTheTokenTable)
{
    g_pOstrelMesoth->GetTlkTable().SetToken("OSTIDLE", "kept");
    ASSERT_EQ(m_pMember->GetActiveStats().GetStat(36), 10);
    m_pWorld->SetTextTokens(m_pMember);
    EXPECT_STREQ(Token("OSTSTRONG"), "weak") << "10 is not below 10: column 6";
    EXPECT_STREQ(Token("OSTEXACT"), "ten");
    EXPECT_STREQ(Token("OSTIDLE"), "kept") << "a row whose column 1 is not 0 leaves its token";
}

TEST_F(DialogParticipantList, EachOnceAndTheSkippedIdIsNotTold)
{
    CGameSprite* pA = Other();
    CGameSprite* pB = Other(1, 128, CPoint(300, 220));
    pA->SetDialogState(1, 1);
    pB->SetDialogState(1, 1);
    RunMessages();
    m_pWorld->AddDialogParticipant(pA->GetId());
    m_pWorld->AddDialogParticipant(pB->GetId());
    m_pWorld->AddDialogParticipant(pA->GetId());
    EXPECT_EQ(m_pWorld->GetDialogParticipants(), (std::vector<int32_t>{pA->GetId(), pB->GetId()}));
    m_pWorld->ReleaseDialogParticipants(pB->GetId());
    EXPECT_TRUE(m_pWorld->GetDialogParticipants().empty());
    RunMessages();
    EXPECT_EQ(pA->GetDialogState(), 0) << "released";
    EXPECT_NE(pB->GetDialogState(), 0) << "skipped";
}

TEST_F(WorldClockControl, TheDialShowsTheHourAndAStoppedClockRedrawsOnceGreyed)
{
    EXPECT_EQ(CUIControlButtonWorldClock::DialFrame(108000 * 3 + 4500 * 13 + 10), 13);
    EXPECT_EQ(CUIControlButtonWorldClock::GearFrame(12345, 0), 0) << "a cell without frames stays at 0";
    auto* pClock = Control<CUIControlButtonWorldClock>(0, 9);
    ASSERT_NE(pClock, nullptr);
    m_pGame->GetWorldTimer().SetGameTime(108000 * 3 + 4500 * 13 + 10);
    pClock->ActivateToolTip(false);
    EXPECT_EQ(pClock->GetDialFrame(), 13);
    EXPECT_EQ(pClock->GetGearFrame(), 0) << "no gear animation in this installation";
    m_pGame->GetWorldTimer().StopTime();
    const int32_t nMarks = pClock->GetInvalidateCount();
    pClock->ActivateToolTip(false);
    EXPECT_EQ(pClock->GetInvalidateCount(), nMarks + 1) << "the stop is drawn";
    pClock->ActivateToolTip(false);
    EXPECT_EQ(pClock->GetInvalidateCount(), nMarks + 1) << "and not again while it stands";
    EXPECT_FALSE(pClock->WasRunning());
}

TEST_F(WorldClockControl, TheCornerClockUnderTheSideBarIgnoresClicksTheSideBarsPauses)
{
    auto* pCorner = Control<CUIControlButtonWorldClock>(33, 62);
    auto* pSide = Control<CUIControlButtonWorldClock>(0, 9);
    ASSERT_NE(pCorner, nullptr);
    ASSERT_NE(pSide, nullptr);
    ASSERT_TRUE(m_pWorld->IsLeftPanelShown());
    pCorner->OnLButtonClick(CPoint(0, 0));
    EXPECT_FALSE(m_pWorld->IsPaused());
    pSide->OnLButtonClick(CPoint(0, 0));
    EXPECT_TRUE(m_pWorld->IsPaused());
}

TEST_F(SpeakerPortraitDraw, OnlyEightAndTwentyFourBitPortraitsAreDrawn)
{
    SetMode(CGameMode::kModeNone);
    CUIPanel* pDialog = Panel(29);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    auto* pPortrait = Control<CUIControlButtonToggleWorldP7C4>(29, 4);
    ASSERT_NE(pPortrait, nullptr);
    struct {
        const char* pszName;
        bool bDrawn;
    } cases[] = {{"OSTP8", true}, {"OSTP24", true}, {"OSTP16", false}, {"OSTP32", false}, {"NONE", false}};
    const uint32_t nBlank = Frame()[size_t(kPortraitY + 5) * 1024 + kPortraitX + 5];
    for (const auto& c : cases) {
        CResRef name;
        name = c.pszName;
        m_pWorld->SetDialogPortrait(name, 5);
        EXPECT_EQ(pPortrait->GetSpeakerId(), 5);
        const std::vector<uint32_t> px = Frame();
        EXPECT_EQ(px[size_t(kPortraitY + 5) * 1024 + kPortraitX + 5] != nBlank, c.bDrawn) << c.pszName;
        m_pWorld->SetDialogPortrait(CResRef(), -1);
    }
}

TEST_F(SpeakerPortraitDraw, TheSameNameAgainStoresTheIdWithoutARedraw)
{
    auto* pPortrait = Control<CUIControlButtonToggleWorldP7C4>(29, 4);
    ASSERT_NE(pPortrait, nullptr);
    Panel(29)->SetActive(true);
    CResRef name;
    name = "OSTP8";
    pPortrait->SetPortrait(name, 5);
    const int32_t nMarks = pPortrait->GetInvalidateCount();
    pPortrait->SetPortrait(name, 9);
    EXPECT_EQ(pPortrait->GetInvalidateCount(), nMarks);
    EXPECT_EQ(pPortrait->GetSpeakerId(), 9);
}
