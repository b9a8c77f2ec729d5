// The start screen in the running program on the generated installation:
// the first activation and its logo step, the one-time notice, the main
// panel's modes, the campaign starts, the popup stack after a lost session
// and the quit.

#include <fstream>
#include <iterator>

#include "app/Options.h"
#include "multiplayer/Network.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/party/ScreenParty.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/load/ScreenLoad.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/options/ScreenOptions.h"
#include "start_app_fixture.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/pointer_cells.h"
#include "video/VidMode.h"

namespace {

using namespace start_resources;

constexpr int32_t kPointerX = 900, kPointerY = 700;  // over panel 0 only

std::string TextOf(CUIPanel* pPanel, uint32_t nControl)
{
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl)) : nullptr;
    std::string strAll;
    CString strName, strText;
    for (int32_t n = 0; pText != nullptr && pText->GetEntryText(n, strName, strText); n++)
        strAll += static_cast<const char*>(strText);
    return strAll;
}

// ---- The first activation and the logo step ----

using StartLogoStep = StartAppTest;

TEST_F(StartLogoStep, PointerHiddenUntilTheLogoStepThenShownAFrameLater)
{
    Start();
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetEngineState(), CScreenStart::kModeMainMenu);
    CGameCursor* pCursor = m_pApp->GetCursor();
    EXPECT_FALSE(pCursor->IsVisible());
    EXPECT_EQ(m_pStart->GetPopup(), -1);
    EXPECT_EQ(m_pApp->GetStartUpPending(), 0);
    // The session layer knows this game before any session.
    CNetwork& network = m_pApp->GetNetwork();
    EXPECT_EQ(network.GetMaxPlayers(), 6);
    EXPECT_NE(network.GetGuid(0) | network.GetGuid(1) | network.GetGuid(2) | network.GetGuid(3), 0u);

    sdl_events::Push(sdl_events::Motion(kPointerX, kPointerY));
    std::vector<uint32_t> px = Step();
    // The logo step: no logo file, the main menu opens, the pointer still hidden.
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetLastMovie(), CString());
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
    EXPECT_FALSE(pCursor->IsVisible());
    const Place menu = PanelPlace(11);
    EXPECT_EQ(Grey(px, menu.x + 4, menu.y + menu.h - 4), kMenuGrey);
    EXPECT_EQ(GreyAt(px, menu, MenuButton(1)), kButtonGrey[0]);
    EXPECT_NE(Grey(px, kPointerX, kPointerY), pointer_cells::CursorGrey(0));

    px = Step();
    EXPECT_TRUE(pCursor->IsVisible());
    EXPECT_EQ(pCursor->GetCursorNumber(), 0);
    EXPECT_EQ(Grey(px, kPointerX + 1, kPointerY + 1), pointer_cells::CursorGrey(0));
    // The menu stays; the main panel under it is left alone in mode 3.
    EXPECT_EQ(Grey(px, menu.x + 4, menu.y + menu.h - 4), kMenuGrey);
    EXPECT_EQ(m_pStart->GetPopupCount(), 1);
}

TEST_F(StartLogoStep, TheLogoPlaysWhenItsFileIsInstalled)
{
    std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/tests/resource/data/webm/solid.webm", std::ios::binary);
    const std::string movie(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(movie.empty());
    m_dir.MakeFolder("install/movies");
    m_dir.WriteFile("install/movies/logo.wbm", movie);
    m_dir.WriteFile("install/override/LOGO.wbm", movie);
    Start();
    Step();
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetLastMovie(), CString("LOGO"));
    // The menu opened under the movie; it shows once the movie is over.
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
}

class StartLogoStepSession : public StartAppTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(StartLogoStepSession, NoLogoAndNoMenu)
{
    Start(GetParam());
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    Step();
    Step();
    EXPECT_EQ(m_pStart->GetPopup(), -1);
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetLastMovie(), CString());
    // The connection screen takes the first start over.
    EXPECT_EQ(m_pApp->GetStartUpPending(), 1);
    // Nor is the session layer given this game's identifier here.
    const CNetwork& network = m_pApp->GetNetwork();
    EXPECT_EQ(network.GetGuid(0) | network.GetGuid(1) | network.GetGuid(2) | network.GetGuid(3), 0u);
}

INSTANTIATE_TEST_SUITE_P(Switches, StartLogoStepSession,
                         ::testing::Values(std::vector<std::string>{"+host", "4711"},
                                           std::vector<std::string>{"+connect", "127.0.0.1:4711"}));

struct CNoticeCase {
    const char* pszOption;  // "One Time Popup" before the start
    bool bNotice;           // the notice opens over the menu
};

void PrintTo(const CNoticeCase& c, std::ostream* pOut) { *pOut << "option " << c.pszOption; }

class StartLogoStepNotice : public StartAppTest, public ::testing::WithParamInterface<CNoticeCase> {};

TEST_P(StartLogoStepNotice, OnceAboveTheMainMenu)
{
    WriteOption("Game Options", "One Time Popup", GetParam().pszOption, false);
    Start();
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(ReadOptionInt("Game Options", "One Time Popup", -1), 1);
    const Place notice = PanelPlace(8), menu = PanelPlace(11);
    if (!GetParam().bNotice) {
        EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
        EXPECT_NE(Grey(px, notice.x + 4, notice.y + 4), kPopupGrey);
        return;
    }
    ASSERT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kNoticePanel));
    EXPECT_EQ(m_pStart->GetPopupCount(), 2);
    EXPECT_EQ(m_pStart->GetPopupType(), CScreenStart::kPopupNotice);
    px = Step();
    EXPECT_EQ(Grey(px, notice.x + 4, notice.y + 4), kPopupGrey);
    EXPECT_EQ(TextOf(m_pStart->GetManager()->GetPanel(8), 0), "Welcome to Vessaria II. The menu holds the three campaigns.");
    EXPECT_STREQ(Button(8, 2)->GetText(), "Onward");
    // The menu under it is disabled: dimmed, its buttons take no click.
    EXPECT_LT(Grey(px, menu.x + 4, menu.y + menu.h - 4), kMenuGrey);
    ClickControl(11, MenuButton(1));
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kNoticePanel));
    ClickControl(8, PopupButton(8));
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
    px = Step();
    EXPECT_EQ(Grey(px, menu.x + 4, menu.y + menu.h - 4), kMenuGrey);
    EXPECT_NE(Grey(px, notice.x + 4, notice.y + 4), kPopupGrey);
}

INSTANTIATE_TEST_SUITE_P(Option, StartLogoStepNotice,
                         ::testing::Values(CNoticeCase{"0", true}, CNoticeCase{"1", false}));

// ---- The main panel's modes ----

using StartScreenModes = StartAppTest;

TEST_F(StartScreenModes, CampaignMenuToSinglePlayerAndBack)
{
    StartToMenu();
    ClickControl(11, MenuButton(1));
    ASSERT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    std::vector<uint32_t> px = Step();
    const Place main = PanelPlace(0);
    for (uint32_t n : {0u, 1u, 4u, 5u})
        EXPECT_EQ(GreyAt(px, main, MainButton(n)), kButtonGrey[0]) << n;
    EXPECT_STREQ(Button(0, 0)->GetText(), "Single Player");
    EXPECT_STREQ(Button(0, 5)->GetText(), "Return");
    // Control 3 is never drawn nor clickable in mode 0.
    EXPECT_EQ(GreyAt(px, main, MainButton(3)), kStartGrey);
    ClickControl(0, MainButton(3));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));

    ClickControl(0, MainButton(0));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeSinglePlayer);
    px = Step();
    EXPECT_STREQ(Button(0, 0)->GetText(), "New Game");
    EXPECT_STREQ(Button(0, 3)->GetText(), "Return");
    EXPECT_EQ(GreyAt(px, main, MainButton(3)), kButtonGrey[0]);
    // Outside the expansion the expansion saves' button and 4, 5 are hidden.
    for (uint32_t n : {2u, 4u, 5u})
        EXPECT_EQ(GreyAt(px, main, MainButton(n)), kStartGrey) << n;
    // Escape goes back to mode 0, and so does control 3.
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    px = Step();
    EXPECT_EQ(GreyAt(px, main, MainButton(4)), kButtonGrey[0]);
    ClickControl(0, MainButton(0));
    Step();
    ClickControl(0, MainButton(3));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    // Escape in mode 0 does nothing; control 5 returns to the main menu.
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    ClickControl(0, MainButton(5));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeMainMenu);
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
}

TEST_F(StartScreenModes, SinglePlayerLoadsFilterByCampaign)
{
    StartToMenu();
    ClickControl(11, MenuButton(2));  // the expansion
    Step();
    ClickControl(0, MainButton(0));
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(GreyAt(px, PanelPlace(0), MainButton(2)), kButtonGrey[0]);
    EXPECT_STREQ(Button(0, 2)->GetText(), "Load Salt Road Game");
    CScreenLoad* pLoad = m_pApp->GetLoadScreen();
    ClickControl(0, MainButton(1));
    ASSERT_EQ(Active(), static_cast<CEngine*>(pLoad));
    EXPECT_EQ(pLoad->GetExpansionCampaignList(), 1u);
    EXPECT_EQ(pLoad->GetMainCampaignList(), 0u);
    EXPECT_EQ(pLoad->GetRescanCount(), 1u);
    EXPECT_EQ(pLoad->GetMode(), 0);
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);

    m_pStart->SetMode(CScreenStart::kModeSinglePlayer);
    pLoad->SelectEngine(m_pStart);
    Step();
    ClickControl(0, MainButton(2));
    ASSERT_EQ(Active(), static_cast<CEngine*>(pLoad));
    EXPECT_EQ(pLoad->GetExpansionCampaignList(), 0u);
    EXPECT_EQ(pLoad->GetMainCampaignList(), 1u);
}

TEST_F(StartScreenModes, MultiplayerCharacterModeStartsItsGeneration)
{
    StartToMenu();
    ClickControl(11, MenuButton(1));
    Step();
    m_pStart->SetMode(CScreenStart::kModeMultiplayerChar);
    m_pStart->UpdateMainPanel();
    std::vector<uint32_t> px = Step();
    const Place main = PanelPlace(0);
    EXPECT_EQ(GreyAt(px, main, MainButton(1)), kStartGrey);
    EXPECT_STREQ(Button(0, 2)->GetText(), "Create");
    GameObject()->GetGameMode().m_bArenaGame = 1;
    ClickControl(0, MainButton(2));
    CScreenCharGen* pCharGen = m_pApp->GetCharGenScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pCharGen));
    EXPECT_EQ(pCharGen->GetSlot(), -1);
    EXPECT_EQ(pCharGen->GetMode(), 4);
    EXPECT_EQ(GameObject()->GetGameMode().m_bArenaGame, 0);
}

TEST_F(StartScreenModes, OptionsAndConnectionFromTheirButtons)
{
    StartToMenu();
    ClickControl(11, MenuButton(4));
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetOptionsScreen()));
    EXPECT_TRUE(m_pApp->GetOptionsScreen()->IsFromStartScreen());
    m_pApp->GetOptionsScreen()->SelectEngine(m_pStart);
    // The main menu stayed open under the other screen.
    EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
    ClickControl(11, MenuButton(1));
    Step();
    ClickControl(0, MainButton(1));
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetConnectionScreen()));
    EXPECT_EQ(m_pApp->GetConnectionScreen()->GetEntryCount(), 1u);
}

TEST_F(StartScreenModes, SplashAndCreditsRequestsLeaveAtTheNextUpdate)
{
    StartToMenu();
    m_pStart->SetSplashPending();
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetSplashScreen()));
    EXPECT_FALSE(m_pStart->IsSplashPending());
    m_pApp->GetSplashScreen()->SelectEngine(m_pStart);
    m_pStart->SetPlayCredits();
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetChapterScreen()));
}

TEST_F(StartScreenModes, TabArmsTheTooltipAndPrintScreenAsksForAShot)
{
    StartToMenu();
    EXPECT_FALSE(m_pStart->GetManager()->IsToolTipArmed());
    PressKey(SDLK_TAB);
    EXPECT_TRUE(m_pStart->GetManager()->IsToolTipArmed());
    ASSERT_NE(g_pVidMode, nullptr);
    EXPECT_EQ(g_pVidMode->m_bScreenShot, 0);
    PressKey(SDLK_PRINTSCREEN);
    EXPECT_EQ(g_pVidMode->m_bScreenShot, 1);
}

// ---- Campaign starts ----

struct CCampaignCase {
    uint32_t nButton;       // on the main menu
    const char* pszMovie;   // asked of the movie player
    int32_t bExpansion, bThird;
    uint8_t nPictureGrey;   // the campaign picture's frame
};

void PrintTo(const CCampaignCase& c, std::ostream* pOut) { *pOut << c.pszMovie; }

class StartCampaigns : public StartAppTest, public ::testing::WithParamInterface<CCampaignCase> {};

TEST_P(StartCampaigns, FromTheMainMenuToANewGame)
{
    const CCampaignCase& c = GetParam();
    StartToMenu();
    g_pSoundMixer->StartSong(0, 1, true);
    ClickControl(11, MenuButton(c.nButton));
    EXPECT_EQ(g_pSoundMixer->GetCurrentSong(), -1);
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetLastMovie(), CString(c.pszMovie));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    EXPECT_EQ(m_pStart->GetPopupCount(), 0);
    EXPECT_EQ(GameObject()->IsExpansionCampaign(), c.bExpansion);
    EXPECT_EQ(GameObject()->IsDuskMeresCampaign(), c.bThird != 0);
    EXPECT_FALSE(GameObject()->IsTutorialGame());
    std::vector<uint32_t> px = Step();
    const Place main = PanelPlace(0);
    EXPECT_EQ(Grey(px, 500, 740), kStartGrey);
    EXPECT_EQ(GreyAt(px, main, CampaignPicture(6)), c.nPictureGrey);
    EXPECT_EQ(GreyAt(px, main, CampaignPicture(7)), c.nPictureGrey);
    EXPECT_TRUE(m_pApp->GetCursor()->IsVisible());

    ClickControl(0, MainButton(0));
    Idle();
    ClickControl(0, MainButton(0));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    if (c.bThird != 0) {
        EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetPartyScreen()));
        return;
    }
    CScreenCharGen* pCharGen = m_pApp->GetCharGenScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pCharGen));
    EXPECT_EQ(pCharGen->GetSlot(), 0);
    EXPECT_EQ(pCharGen->GetMode(), 1);
}

INSTANTIATE_TEST_SUITE_P(Campaigns, StartCampaigns,
                         ::testing::Values(CCampaignCase{1, "INTRO15F", 0, 0, kCampaignGrey[0]},
                                           CCampaignCase{2, "INTRO", 1, 0, kCampaignGrey[1]},
                                           CCampaignCase{3, "duskmere", 0, 1, kCampaignGrey[2]}));

TEST_F(StartAppTest, StartCampaignsTutorialFromTheCampaignChoice)
{
    StartToMenu();
    ClickControl(11, MenuButton(2));
    ASSERT_EQ(GameObject()->IsExpansionCampaign(), 1);
    Step();
    m_pStart->ShowPopup(CScreenStart::kCampaignPanel);
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeMainMenu);
    std::vector<uint32_t> px = Step();
    const Place choice = PanelPlace(7);
    EXPECT_EQ(Grey(px, choice.x + 4, choice.y + choice.h - 4), kMenuGrey);
    EXPECT_STREQ(Button(7, 7)->GetText(), "Tutorial");
    ClickControl(7, ChoiceButton(7));
    EXPECT_TRUE(GameObject()->IsTutorialGame());
    EXPECT_EQ(GameObject()->IsExpansionCampaign(), 1);  // left as it was
    EXPECT_FALSE(GameObject()->IsDuskMeresCampaign());
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetCharGenScreen()));
    // No movie after the expansion's own.
    EXPECT_EQ(m_pApp->GetMoviePlayerScreen()->GetLastMovie(), CString("INTRO"));
}

TEST_F(StartAppTest, StartCampaignsButtonsLightUnderThePointer)
{
    StartToMenu();
    const Place menu = PanelPlace(11), button = MenuButton(2);
    sdl_events::Push(sdl_events::Motion(menu.x + button.x + 20, menu.y + button.y + 20));
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(GreyAt(px, menu, button), kButtonGrey[1]);
    EXPECT_EQ(GreyAt(px, menu, MenuButton(1)), kButtonGrey[0]);
    sdl_events::Push(sdl_events::Motion(menu.x + 4, menu.y + menu.h - 4));
    px = Step();
    EXPECT_EQ(GreyAt(px, menu, button), kButtonGrey[0]);
    // The options button takes part in the hover but does not light.
    const Place options = MenuButton(4);
    sdl_events::Push(sdl_events::Motion(menu.x + options.x + 20, menu.y + options.y + 20));
    px = Step();
    EXPECT_EQ(GreyAt(px, menu, options), kButtonGrey[0]);
}

// ---- The popup stack ----

using StartPopupStack = StartAppTest;

TEST_F(StartPopupStack, LostSessionNoticeClosesByItsButtonOrReturn)
{
    for (bool bReturn : {false, true}) {
        SCOPED_TRACE(bReturn);
        if (m_pApp == nullptr) {
            StartToMenu();
            ClickControl(11, MenuButton(1));
        }
        ASSERT_EQ(m_pStart->GetPopupCount(), 0);
        // The session ended on another screen, which returns here.
        m_pStart->SelectEngine(m_pApp->GetConnectionScreen());
        m_pStart->SetMode(CScreenStart::kModeCampaign);
        m_pApp->GetConnectionScreen()->SelectEngine(m_pStart);
        m_pStart->ShowSessionEndedNotice();
        ASSERT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMessagePanel));
        EXPECT_EQ(TextOf(m_pStart->GetManager()->GetPanel(2), 0), "The session has ended.");
        EXPECT_STREQ(Button(2, 1)->GetText(), "Done");
        std::vector<uint32_t> px = Step();
        const Place message = PanelPlace(2);
        EXPECT_EQ(Grey(px, message.x + 4, message.y + 4), kPopupGrey);
        if (bReturn)
            PressKey(SDLK_RETURN);
        else
            ClickControl(2, PopupButton(2));
        EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
        EXPECT_EQ(m_pStart->GetPopupCount(), 1);
        px = Step();
        const Place menu = PanelPlace(11);
        EXPECT_EQ(Grey(px, menu.x + 4, menu.y + menu.h - 4), kMenuGrey);
        EXPECT_NE(Grey(px, message.x + 4, message.y + 4), kPopupGrey);
        m_pStart->DismissPopup();
    }
}

TEST_F(StartPopupStack, VersionMismatchShowsItsReasonAndBothVersions)
{
    StartToMenu();
    ClickControl(11, MenuButton(1));
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    messages.SetVersionMismatch(true);
    messages.SetVersionMismatchReason(3);
    messages.SetVersions("v1.3.0002", "v1.2.0000");
    m_pStart->ShowSessionEndedNotice();
    ASSERT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kVersionPanel));
    EXPECT_FALSE(messages.HasVersionMismatch());
    EXPECT_EQ(TextOf(m_pStart->GetManager()->GetPanel(4), 0),
              "The host runs v1.3.0002; this game is v1.2.0000. Both must be the same version.");
    EXPECT_STREQ(Button(4, 2)->GetText(), "Done");
    EXPECT_EQ(m_pStart->GetWheelTarget(), m_pStart->GetManager()->GetPanel(4)->GetControl(1));
    std::vector<uint32_t> px = Step();
    const Place version = PanelPlace(4);
    EXPECT_EQ(Grey(px, version.x + 4, version.y + 4), kPopupGrey);
    // Under the popup the main panel takes no click.
    ClickControl(0, MainButton(0));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    ClickControl(4, PopupButton(4));
    EXPECT_EQ(m_pStart->GetPopupCount(), 0);
    px = Step();
    EXPECT_EQ(GreyAt(px, PanelPlace(0), MainButton(0)), kButtonGrey[0]);
}

TEST_F(StartPopupStack, ReasonTextsByCode)
{
    StartToMenu();
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    messages.SetVersions("v9", "v8");
    const std::pair<int32_t, const char*> reasons[] = {
        {1, "The host runs an older version, v9."}, {2, "The host runs a newer version, v9."},
        {4, "The host refused the join."},          {5, ""}};
    for (const auto& [nReason, pszText] : reasons) {
        SCOPED_TRACE(nReason);
        messages.SetVersionMismatch(true);
        messages.SetVersionMismatchReason(nReason);
        m_pStart->ShowSessionEndedNotice();
        EXPECT_EQ(TextOf(m_pStart->GetManager()->GetPanel(4), 0), pszText);
        PressKey(SDLK_ESCAPE);
        EXPECT_EQ(m_pStart->GetPopup(), int32_t(CScreenStart::kMainMenuPanel));
    }
    // Closing the last popup, and once more on the empty stack, leaves the
    // main panel enabled.
    m_pStart->DismissPopup();
    m_pStart->DismissPopup();
    EXPECT_EQ(m_pStart->GetPopupCount(), 0);
    EXPECT_TRUE(m_pStart->GetManager()->GetPanel(0)->IsEnabled());
}

// ---- The road through the program ----

using StartScreenRoadDeathTest = StartAppTest;

TEST_F(StartScreenRoadDeathTest, QuitButtonsEndTheProgramAtTheNextFrame)
{
    // The GL driver's threads do not survive a plain fork: the child runs
    // the test afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool bChoice : {false, true}) {
        SCOPED_TRACE(bChoice);
        EXPECT_EXIT(
            {
                StartToMenu();
                if (bChoice) {
                    m_pStart->ShowPopup(CScreenStart::kCampaignPanel);
                    ClickControl(7, ChoiceButton(4));
                } else {
                    ClickControl(11, MenuButton(5));
                }
                if (!m_pStart->IsExitRequested())
                    _exit(3);
                Step();
                _exit(4);
            },
            ::testing::ExitedWithCode(0), "Shutdown after");
    }
}

}  // namespace
