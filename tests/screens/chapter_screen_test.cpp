// The chapter screen over the installation's "GUICHAP": loading chapter,
// dream, credits and text-screen tables, the timed scroll, each mode's end
// and the waits of a session; and the road from a script of the loaded
// game to the chapter's text scrolling on the screen and back.

#include <SDL.h>

#include <climits>
#include <string>

#include "chapter_screen_fixture.h"
#include "script/GameAIObject.h"
#include "script/Script.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "screens/store/ScreenStore.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"
#include "ui/UIControlButton.h"

namespace {

CResRef ChapterName(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

constexpr uint32_t kChapterBase = chapter_resources::kFirstParagraph;

class ChapterTables : public ChapterScreenTest {
protected:
    void SetUp() override
    {
        ChapterScreenTest::SetUp();
        // A table asking for panel 90, which "GUICHAP" lacks, one without a
        // paragraph, and a one-word text.
        WriteOverride("OSTFAR.2da", Table("40", {kChapterBase, kChapterBase + 1}));
        WriteOverride("OSTNONE.2da", "2DA V1.0\n0\n   0\nDEFAULT 5\n");
        WriteOverride("OSTSHORT.2da", Table("2", {kChapterBase, kChapterBase + 30}));
        // A default cell that reads as a switch word.
        WriteOverride("OSTLOOP.2da", Table("DEFAULT", {kChapterBase, kChapterBase + 1}));
    }
    CUIControlButton* Button(uint32_t nControl) const
    {
        return dynamic_cast<CUIControlButton*>(Chapter()->GetCurrentPanel()->GetControl(nControl));
    }
};

using ChapterTextLoad = ChapterTables;
using ChapterScrollTiming = ChapterTables;
using ChapterModeContinue = ChapterTables;
using DreamScreenFlow = ChapterTables;
using CreditsScreenFlow = ChapterTables;
using TextScreenSession = ChapterTables;
using ChapterScreenRoad = ChapterScreenTest;

// The first row of the text area with a lit pixel; -1 when it shows none.
int32_t ChapterFirstTextRow(const std::vector<uint32_t>& px)
{
    const start_resources::Place area = chapter_resources::TextArea();
    for (int32_t y = area.y; y < area.y + area.h; y++)
        for (int32_t x = area.x; x < area.x + area.w; x++)
            if ((px[size_t(y) * 1024u + size_t(x)] & 0xFF) > 0xC0)  // 1024 pixels a row
                return y;
    return -1;
}


}  // namespace

TEST_F(ChapterTextLoad, ChaptersKeepTheirRangeAndTheThirdCampaignShowsPanelNine)
{
    LoadTheSave();
    struct Case {
        int32_t nChapter;
        bool bThird;
        int32_t nShown;
        uint32_t nPanel;
    };
    const Case cases[] = {{-5, false, 0, 0}, {1, false, 1, 1}, {12, false, 12, 12},
                          {40, false, 12, 12}, {4, true, 4, 9}, {40, true, 12, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nChapter);
        GameObject()->SetThirdCampaign(c.bThird);
        GameObject()->SetChapter(c.nChapter);
        Chapter()->SetChapterText("CHPTXT1");
        EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeChapter);
        EXPECT_EQ(Chapter()->GetChapterShown(), c.nShown);
        EXPECT_EQ(PanelShown(), c.nPanel);
        EXPECT_TRUE(Chapter()->GetCurrentPanel()->IsActive());
    }
    GameObject()->SetThirdCampaign(0);
}

TEST_F(ChapterTextLoad, ColumnZeroIsNeitherShownNorVoicedAndTheFirstShownHasADropCapital)
{
    LoadTheSave();
    GameObject()->SetChapter(1);
    Chapter()->SetChapterText("CHPTXT1");
    ASSERT_TRUE(Chapter()->HasText());
    EXPECT_EQ(Chapter()->GetStrrefCount(), 4);
    const std::vector<std::string> expected = {
        "A|shes drifted over the salt road long before the caravan reached the ford.",
        "|The keeper of Harrowmere counted the lanterns twice and found one missing.",
        "|Nobody in the marsh towns would say who carried it away."};
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(std::string(Text()->GetSeparator()), " ");
    // Eight empty lines above and below, an empty line after each paragraph.
    EXPECT_EQ(Text()->GetLineCount(), 8 + 6 + 8);
    EXPECT_EQ(Chapter()->GetVoiceIndex(), 1) << "voicing starts at the first shown paragraph";
}

TEST_F(ChapterTextLoad, APanelTheFileLacksKeepsTheCurrentOneAndATextlessTableChangesNothing)
{
    LoadTheSave();
    GameObject()->SetChapter(1);
    Chapter()->SetChapterText("CHPTXT1");
    ASSERT_EQ(PanelShown(), 1u);
    ASSERT_TRUE(Chapter()->StartDream(0, "OSTFAR"));
    EXPECT_EQ(PanelShown(), 1u) << "panel 90 does not exist";
    EXPECT_NE(m_log.find("no panel 90 for the table OSTFAR"), std::string::npos) << m_log;
    EXPECT_TRUE(Chapter()->HasText());

    Chapter()->PlayCredits("OSTNONE");
    EXPECT_FALSE(Chapter()->HasText());
    EXPECT_EQ(PanelShown(), 1u);
    // Only the table's own columns count, whatever its default cell says.
    Chapter()->PlayCredits("OSTLOOP");
    EXPECT_EQ(Chapter()->GetStrrefCount(), 2);
    Chapter()->PlayCredits("NOSUCHTB");
    EXPECT_FALSE(Chapter()->HasText());
    // The screen still shows and Return still goes on.
    ShowChapterScreen();
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(ChapterScrollTiming, TheLineIntervalFollowsTheTextAndNeverDropsBelow833)
{
    // 19 one-line paragraphs of 2000 characters: 8 + 38 + 8 lines, less 14,
    // are 40 lines; 100000 ms over them.
    std::vector<uint32_t> strrefs = {kChapterBase};
    for (uint32_t n = 0; n < 19; n++)
        strrefs.push_back(kChapterBase + 40 + n);
    WriteOverride("OSTLONG.2da", Table("0", strrefs));
    LoadTheSave();
    for (uint32_t n = 0; n < 19; n++)
        SetString(kChapterBase + 40 + n, std::string(n < 5 ? 106 : 105, 'S'));
    Chapter()->PlayCredits("OSTLONG");
    ASSERT_EQ(Text()->GetMaxLines(), 8);
    EXPECT_EQ(Text()->GetLineCount() - 8 * 7 / 4, 40);
    EXPECT_EQ(Chapter()->GetLineInterval(), 2500u);

    SetString(kChapterBase + 30, "Brief");
    Chapter()->PlayCredits("OSTSHORT");
    EXPECT_EQ(Chapter()->GetLineInterval(), CScreenChapter::kMinLineInterval);
}

TEST_F(ChapterScrollTiming, TheTextMovesALineAnIntervalAcrossTheClocksWrap)
{
    LoadTheSave();
    GameObject()->SetChapter(1);
    Chapter()->SetChapterText("CHPTXT1");
    const uint32_t nInterval = Chapter()->GetLineInterval();
    ASSERT_GT(nInterval, 1000u);
    // The first frame starts the clock just before the 32-bit wrap.
    s_nNow = 0xFFFFFFFFu - nInterval / 2;
    ShowChapterScreen();
    Step();
    ASSERT_TRUE(Chapter()->IsFirstFrameDrawn());
    EXPECT_EQ(Chapter()->GetStartTime(), s_nNow);
    const int32_t nHeight = Text()->GetFontHeight();
    Frames(1, nInterval / 2);  // across the wrap
    EXPECT_EQ(Text()->GetPixelOffset(), -(int32_t(nInterval / 2) * nHeight) / int32_t(nInterval));
    EXPECT_EQ(Text()->GetTopLineIndex(), 0);
    Frames(1, nInterval - nInterval / 2);
    EXPECT_EQ(Text()->GetTopLineIndex(), 1);
    EXPECT_EQ(Text()->GetPixelOffset(), 0);
    EXPECT_EQ(Chapter()->GetCurrentLine(), 2);
    // A stall is caught up a line a tick; the end is reached and kept.
    Frames(30, nInterval);
    EXPECT_TRUE(Chapter()->IsEndReached());
    EXPECT_EQ(Active(), static_cast<CEngine*>(Chapter())) << "single player: only the player goes on";

    // The replay button starts from the top.
    Chapter()->RestartText();
    EXPECT_EQ(Text()->GetTopLineIndex(), 0);
    EXPECT_EQ(Chapter()->GetCurrentLine(), 1);
    EXPECT_FALSE(Chapter()->IsEndReached());
    EXPECT_EQ(Chapter()->GetStartTime(), s_nNow);
}

TEST_F(ChapterScrollTiming, ReplayIsOffInASessionAndEscapeNeverLeaves)
{
    LoadTheSave();
    GameObject()->SetChapter(1);
    Chapter()->SetChapterText("CHPTXT1");
    ShowChapterScreen();
    EXPECT_TRUE(Button(CScreenChapter::kReplayButton)->IsEnabled());
    EXPECT_TRUE(Button(CScreenChapter::kDoneButton)->IsEnabled());
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Chapter()));
    OpenSession(true);
    Chapter()->UpdateButtons();
    EXPECT_FALSE(Button(CScreenChapter::kReplayButton)->IsEnabled());
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Chapter()));
    // In a session the screen goes on by itself 2 s after the end.
    Frames(30, Chapter()->GetLineInterval());
    ASSERT_TRUE(Chapter()->IsEndReached() || Active() != static_cast<CEngine*>(Chapter()));
    Frames(2, 1100);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(ChapterModeContinue, EachModeEndsOnItsOwnScreen)
{
    LoadTheSave();
    struct Case {
        const char* pszWhat;
        void (*pfnShow)(CScreenChapter&);
        int32_t nMode;
        CEngine* (*pfnNext)(COstrelMesoth&);
    };
    const Case cases[] = {
        {"chapter", [](CScreenChapter& s) { s.SetChapterText("CHPTXT1"); }, 0,
         [](COstrelMesoth& a) -> CEngine* { return a.GetWorldScreen(); }},
        {"dream", [](CScreenChapter& s) { s.StartDream(0, "DRMTXT3"); }, 1,
         [](COstrelMesoth& a) -> CEngine* { return a.GetWorldScreen(); }},
        {"inn dream", [](CScreenChapter& s) { s.StartDream(1, "DRMTXT3"); }, 2,
         [](COstrelMesoth& a) -> CEngine* { return a.GetStoreScreen(); }},
        {"end credits", [](CScreenChapter& s) { s.PlayCredits("25ECRED"); }, 3,
         [](COstrelMesoth& a) -> CEngine* { return a.GetStartScreen(); }},
        {"credits", [](CScreenChapter& s) { s.PlayCredits("25ecredNORM"); }, 4,
         [](COstrelMesoth& a) -> CEngine* { return a.GetMoviesScreen(); }},
        {"text screen", [](CScreenChapter& s) { s.PlayCredits("OSTTEXT1"); }, 5,
         [](COstrelMesoth& a) -> CEngine* { return a.GetWorldScreen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_pApp->SelectEngine(World());
        m_pStart->SetMode(7);
        c.pfnShow(*Chapter());
        EXPECT_EQ(Chapter()->GetEngineState(), c.nMode);
        ShowChapterScreen();
        Step();
        PressKey(SDLK_RETURN);
        EXPECT_EQ(Active(), c.pfnNext(*m_pApp));
        EXPECT_FALSE(Chapter()->HasText());
        if (c.nMode == 3)
            EXPECT_EQ(m_pStart->GetMode(), 0);
    }
}

TEST_F(DreamScreenFlow, FindNextDreamSkipsMissingTablesUpToTheChapterWithinTwelve)
{
    LoadTheSave();
    struct Case {
        int32_t nDream, nChapter, nNext;
    };
    const Case cases[] = {{1, 3, 3},  {1, 2, -1},      {1, 12, 3},       {1, INT_MAX, 3}, {3, INT_MAX, -1},
                          {0, 1, 1},  {INT_MIN, 5, 1}, {INT_MAX, 12, -1}, {1, -4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nDream) + " in chapter " + std::to_string(c.nChapter));
        GameObject()->SetChapter(c.nChapter);
        EXPECT_EQ(CScreenChapter::FindNextDream(c.nDream), c.nNext);
    }
}

TEST_F(DreamScreenFlow, TheDreamOfTheGameGrantsItsPowerToTheProtagonist)
{
    LoadTheSave();
    CGameSprite* pMember = dynamic_cast<CGameSprite*>(Member());
    ASSERT_NE(pMember, nullptr);
    if (!GameObject()->GetGlobalVariables().AddValue("DREAM", 1))
        GameObject()->SetDreamValue(1);
    GameObject()->SetReputation(12, 1);
    ASSERT_TRUE(Chapter()->StartDream(0, ""));
    EXPECT_TRUE(Chapter()->GetText() == "DRMTXT1");
    EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeDream);
    EXPECT_EQ(PanelShown(), 51u) << "the dream number's panel";
    EXPECT_TRUE(Chapter()->GetPower() == "OSSELF");
    Chapter()->EndDream();
    EXPECT_FALSE(Chapter()->HasText());
    bool bKnown = pMember->FindKnownSpellInnate(ChapterName("OSSELF"), 0) >= 0;
    for (uint16_t nLevel = 0; nLevel < 9; nLevel++)
        bKnown = bKnown || pMember->FindKnownSpellMage(ChapterName("OSSELF"), nLevel) >= 0;
    EXPECT_TRUE(bKnown) << "the protagonist learned the power";

    GameObject()->SetReputation(4, 1);
    ASSERT_TRUE(Chapter()->StartDream(1, "DRMTXT1"));
    EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeInnDream);
    EXPECT_TRUE(Chapter()->GetPower() == "OSBLANK") << "a bad reputation's power";
    EXPECT_FALSE(Chapter()->StartDream(0, "DRMTXT2")) << "no such table";
}

TEST_F(DreamScreenFlow, WithoutAProtagonistNoPowerIsGrantedAndTheTextStays)
{
    StartToMenu();
    ASSERT_TRUE(Chapter()->StartDream(0, "DRMTXT1"));
    ASSERT_TRUE(Chapter()->HasText());
    Chapter()->EndDream();
    EXPECT_TRUE(Chapter()->HasText());
    // The next text replaces it.
    Chapter()->StartDream(0, "DRMTXT3");
    EXPECT_EQ(Chapter()->GetStrrefCount(), 2);
}

TEST_F(CreditsScreenFlow, TheCreditsInAnyCaseAndTheirNormalFormShowOneTable)
{
    LoadTheSave();
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    for (int nChannel : {1, 16, 17})
        pMixer->SetChannelVolume(nChannel, 80);
    for (const char* pszName : {"25ecred", "25ECRED", "25eCrEd"}) {
        SCOPED_TRACE(pszName);
        Chapter()->PlayCredits(pszName);
        EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeEndCredits);
        EXPECT_TRUE(Chapter()->GetText() == "25ecred");
        EXPECT_EQ(PanelShown(), CScreenChapter::kCreditsPanel);
    }
    Chapter()->PlayCredits("25ecrednorm");
    EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeCredits);
    EXPECT_TRUE(Chapter()->GetText() == "25ecred");
    EXPECT_EQ(Chapter()->GetStrrefCount(), 3);
    for (int nChannel : {1, 16, 17})
        EXPECT_EQ(pMixer->GetChannelVolume(nChannel, true), 80) << "the credits mute nothing";

    // A starred text screen mutes the three channels.
    Chapter()->PlayCredits("OSTTEXT1");
    EXPECT_EQ(Chapter()->GetMode(), CScreenChapter::kModeTextScreen);
    EXPECT_EQ(PanelShown(), CScreenChapter::kCreditsPanel);
    for (int nChannel : {1, 16, 17})
        EXPECT_EQ(pMixer->GetChannelVolume(nChannel, true), 0) << nChannel;
    const std::vector<std::string> shown = {"T|he lantern was never lost; it was hidden.",
                                            "|And whoever hid it is waiting for you."};
    EXPECT_EQ(Shown(), shown) << "column \"0\", \"Told by\", is not shown";
    // The first drawn frame starts the voices with column "1"'s sound.
    ShowChapterScreen();
    Step();
    Ticks(1);
    EXPECT_TRUE(Chapter()->GetVoicePlaying() == "OSTVOX1");
    EXPECT_EQ(Chapter()->GetVoiceIndex(), 2);
}

TEST_F(CreditsScreenFlow, ThePicturesTurnEvery422TicksAndAMissingOneShowsNoportlg)
{
    LoadTheSave();
    Chapter()->PlayCredits("OSTTEXT1");
    ShowChapterScreen();
    auto* pPicture = dynamic_cast<CUIControlButtonToggleChapterP50C4*>(
        Chapter()->GetCurrentPanel()->GetControl(CScreenChapter::kPicture));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_TRUE(pPicture->GetPicture() == "OSTPIC1");
    EXPECT_EQ(Chapter()->GetPictureCount(), 3);
    Ticks(843);
    EXPECT_TRUE(pPicture->GetPicture() == "OSTPIC1") << "the first turn shows the first picture again";
    Ticks(1);
    EXPECT_TRUE(pPicture->GetPicture() == "OSTPIC2");
    std::vector<uint32_t> px = Step();
    const start_resources::Place p = chapter_resources::PictureButton();
    EXPECT_TRUE(pPicture->GetDrawn() == "OSTPIC2");
    EXPECT_EQ(Grey(px, p.x + 1, p.y + 1), chapter_resources::kPictureGrey);

    pPicture->SetPicture(ChapterName("OSTNOPE"));
    px = Step();
    EXPECT_TRUE(pPicture->GetDrawn() == "noportlg");
    EXPECT_EQ(Grey(px, p.x + 1, p.y + 1), chapter_resources::kNoPictureGrey);
}

TEST_F(TextScreenSession, TheHostHoldsTheGameAndReleasesItOnceEveryPlayerIsDone)
{
    LoadTheSave();
    OpenSession(true);
    CMultiplayerSettings& settings = GameObject()->GetMultiplayerSettings();
    settings.SetOptionJ(1);
    ASSERT_FALSE(World()->IsPaused());
    Chapter()->StartTextScreen(ChapterName("OSTTEXT1"));
    EXPECT_EQ(Active(), static_cast<CEngine*>(Chapter()));
    EXPECT_TRUE(World()->IsInterruptionHold());
    EXPECT_TRUE(World()->IsPaused());
    EXPECT_EQ(World()->GetSavedPaused(), 0);
    EXPECT_EQ(World()->GetSavedJoinAllowed(), 1);
    EXPECT_EQ(settings.GetOptionJ(), 0) << "joining is off while the text shows";
    ASSERT_FALSE(Announced().empty());
    EXPECT_EQ(std::string(Announced().back()), "text OSTTEXT1");

    // Both clients have read it: the host shows the wait text, then lets go.
    Peers().Inject(kArden, 'S', 'S', {'S', '1'});
    Peers().Inject(kBrisk, 'S', 'S', {'S', '1'});
    Step();
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_FALSE(World()->IsInterruptionHold());
    EXPECT_FALSE(World()->IsPaused());
    EXPECT_EQ(settings.GetOptionJ(), 1);
    EXPECT_EQ(std::string(Announced().back()), "continue");
}

TEST_F(TextScreenSession, AClientWaitsForTheHostsWordOrTheSessionsEnd)
{
    LoadTheSave();
    OpenSession(false);
    Chapter()->PlayCredits("OSTTEXT1");
    ShowChapterScreen();
    Step();
    // Only the host's word lets the player go.
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    EXPECT_FALSE(messages.OnTextScreenContinue(2, CPacket{kBrisk, 't', 'c', {}, 0x300, false}));
    EXPECT_EQ(Chapter()->GetContinueFlag(), 0u);
    EXPECT_TRUE(messages.OnTextScreenContinue(0, CPacket{kHost, 't', 'c', {}, 0x300, false}));
    EXPECT_EQ(Chapter()->GetContinueFlag(), 1u);
    Chapter()->SetContinueFlag(0);
    // Another client's word does not count; the host's does.
    Peers().Inject(kBrisk, 't', 'c', {});
    Peers().Inject(kHost, 't', 'c', {});
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_EQ(Chapter()->GetContinueFlag(), 0u) << "taken and cleared";
    int nReports = 0;
    for (const CPacket& packet : Peers().GetSent())
        nReports += !packet.m_bRaw && packet.m_nCode1 == 'S' && packet.m_nCode2 == 'S' && packet.m_payload.size() == 2 &&
                    packet.m_payload[0] == 'S' && packet.m_payload[1] == '1';
    EXPECT_EQ(nReports, 1) << "the client reported sync point ('S','1') once";

    // Without the host's word the wait ends when the session does.
    Chapter()->PlayCredits("OSTTEXT1");
    ShowChapterScreen();
    Step();
    static CNetwork* s_pNetwork = nullptr;
    s_pNetwork = &m_pApp->GetNetwork();
    Peers().SetPeer([](CPacketQueue&, const CPacket& sent) {
        if (sent.m_nCode1 == 'S' && sent.m_nCode2 == 'S')
            s_pNetwork->CloseSession(true);
    });
    PressKey(SDLK_RETURN);
    Peers().SetPeer(nullptr);
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_NE(Active(), static_cast<CEngine*>(Chapter()));
}

TEST_F(ChapterScreenRoad, AScriptStartsAChapterWhoseTextScrollsUntilReturn)
{
    LoadTheSave();
    auto* pMember = dynamic_cast<CGameAIObject*>(Member());
    ASSERT_NE(pMember, nullptr);
    CScriptAction chapter(161, CObjectSpecifier(), 0, 0, 0);
    chapter.SetString1("CHPTXT1");
    pMember->AddAction(chapter);
    for (int n = 0; n < 100 && Active() != static_cast<CEngine*>(Chapter()); n++)
        Frames(1, 16);
    ASSERT_EQ(Active(), static_cast<CEngine*>(Chapter()));
    EXPECT_EQ(PanelShown(), uint32_t(Chapter()->GetChapterShown()));

    std::vector<uint32_t> px = Step();
    EXPECT_EQ(Grey(px, 4, 4), chapter_resources::kBackGrey) << "the chapter panel covers the screen";
    EXPECT_EQ(ChapterFirstTextRow(px), -1) << "the text starts below the area";
    // Eight lines later the first paragraph stands in the area.
    const uint32_t nInterval = Chapter()->GetLineInterval();
    for (uint32_t nGone = 0; nGone < nInterval * 9; nGone += 100)
        Frames(1, 100);
    px = Step();
    const int32_t nFirst = ChapterFirstTextRow(px);
    ASSERT_GE(nFirst, 0);
    Frames(1, 1000);
    px = Step();
    const int32_t nSecond = ChapterFirstTextRow(px);
    ASSERT_GE(nSecond, 0);
    EXPECT_LT(nSecond, nFirst) << "a second later the text stands higher";

    PressKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_FALSE(Chapter()->HasText());
}
