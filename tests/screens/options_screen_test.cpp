// The options screen in the running program on the generated installation:
// in game over the loaded save and from the start screen, driven through
// SDL's queue and read back from the offscreen frames.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "app/install/options_resources.h"
#include "app/StartUp.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "game/GameOptions.h"
#include "game/sdl_log_lines.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "one_member_save.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/options/ScreenOptions.h"
#include "screens/save/ScreenSave.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"

namespace {

namespace opt = options_resources;
using start_resources::Place;

constexpr uint8_t kPageGrey = start_resources::kPopupGrey;
constexpr int32_t kKeyEscape = 27, kKeyReturn = 13;

class OptionsScreenTest : public OneMemberSaveTest {
protected:
    // The main menu, the load screen, the one save loaded: the world screen.
    void LoadTheSave()
    {
        using namespace start_resources;
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    }

    // In game with the options tab picked from the world screen.
    void OpenInGame()
    {
        LoadTheSave();
        if (HasFatalFailure())
            return;
        World()->SwitchToTab(7);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
        Step();
    }

    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CScreenOptions* Options() const { return m_pApp->GetOptionsScreen(); }
    CGameOptions& LiveOptions() const { return GameObject()->GetOptions(); }
    uint32_t TopPage() const
    {
        CUIPanel* pTop = Options()->GetTopPage();
        return pTop != nullptr ? pTop->GetId() : 0;
    }

    void ClickOption(uint32_t nPanel, uint32_t nControl)
    {
        const Place panel = opt::PanelPlace(nPanel);
        const Place control = opt::ControlPlace(nPanel, nControl);
        Idle();
        Click(panel.x + control.x + 10, panel.y + control.y + 10);
    }
    static uint8_t BareGrey(const std::vector<uint32_t>& px, uint32_t nPanel)
    {
        const Place p = opt::BarePoint(nPanel);
        return Grey(px, p.x, p.y);
    }
    // The ground's red channel (the low byte of the read-back) at a point.
    static uint32_t Red(const std::vector<uint32_t>& px, const CPoint& pt)
    {
        return px[size_t(pt.y) * kWidth + size_t(pt.x)] & 0xFF;
    }
    // Points of OSTAR1's ground (the area lies at about (256, 128) to
    // (832, 640) on the screen): inside the main page's rectangle clear of
    // its buttons, and left of it.
    static CPoint GroundInsideMainPage() { return CPoint(340, 300); }
    static CPoint GroundLeftOfMainPage() { return CPoint(280, 300); }

    void PressWithCtrl(int32_t nKey)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_LCTRL;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
        PressKey(nKey);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }

    // The message page's text, its wrapped lines joined, without spaces.
    std::string MessageText(uint32_t nPage) const
    {
        CUIPanel* pPage = Options()->GetManager()->GetPanel(nPage);
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPage->GetControl(CScreenOptions::kMessageText));
        std::string text;
        const CUITextDisplayLines* pLines = pText != nullptr ? pText->GetLines() : nullptr;
        for (POSITION pos = pLines != nullptr ? pLines->GetHeadPosition() : nullptr; pos != nullptr;)
            text += static_cast<const char*>(pLines->GetNext(pos)->m_strText);
        return Squeezed(text);
    }
    static std::string Squeezed(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    std::string ButtonText(uint32_t nPanel, uint32_t nControl) const
    {
        CUIPanel* pPanel = Options()->GetManager()->GetPanel(nPanel);
        auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nControl));
        return pButton != nullptr ? static_cast<const char*>(pButton->GetText()) : "";
    }
};

using OptionsPageStack = OptionsScreenTest;
using OptionsMainPage = OptionsScreenTest;
using OptionsMessagePages = OptionsScreenTest;
using OptionsVariants = OptionsScreenTest;
using OptionsQuit = OptionsScreenTest;

}  // namespace

TEST_F(OptionsMainPage, TheAreaGoesOnUnderTheVeilAndTheWorldStandsStill)
{
    LoadTheSave();
    Step();
    const std::vector<uint32_t> world = Step();
    World()->SwitchToTab(7);
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    EXPECT_TRUE(World()->IsPaused());
    const std::vector<uint32_t> veiled = Step();
    // The whole window is veiled while the main page is enabled: inside its
    // rectangle as beside it the ground shows at half its light.
    for (const CPoint& pt : {GroundInsideMainPage(), GroundLeftOfMainPage()}) {
        SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
        ASSERT_GT(Red(world, pt), 0x20u);
        EXPECT_NEAR(double(Red(veiled, pt)), Red(world, pt) / 2.0, 3.0);
    }
    // Its buttons show and carry their texts.
    EXPECT_EQ(GreyAt(veiled, opt::PanelPlace(2), opt::ControlPlace(2, 5)), start_resources::kButtonGrey[0]);
    EXPECT_EQ(ButtonText(2, 6), "Save Game");
    EXPECT_EQ(ButtonText(2, 10), "Quit");
    CString strVersion;
    GetVersionString(strVersion);
    auto* pVersion = dynamic_cast<CUIControlLabel*>(Options()->GetManager()->GetPanel(2)->GetControl(0x1000000B));
    ASSERT_NE(pVersion, nullptr);
    EXPECT_STREQ(pVersion->GetText(), strVersion);
    // Escape goes back to the game, which runs again.
    PressKey(kKeyEscape);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_FALSE(World()->IsPaused());
}

TEST_F(OptionsPageStack, WithoutAPageEscapeAndTheReturnBindingsGoBackToTheGame)
{
    OpenInGame();
    // The installation's binding 7 (options) on 'o' beside its binding 2
    // (return to game) on 'r'.
    for (int32_t nKey : {kKeyEscape, int32_t('o'), int32_t('r')}) {
        SCOPED_TRACE(nKey);
        if (Active() != static_cast<CEngine*>(Options()))
            World()->SwitchToTab(7);
        ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
        Step();
        PressKey(nKey);
        EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    }
    // A binding with Ctrl acts only while Ctrl is held, one without only
    // while it is not.
    World()->SwitchToTab(7);
    GameObject()->SetKeymapCtrl(2, true);
    PressKey('r');
    EXPECT_EQ(Active(), static_cast<CEngine*>(Options()));
    GameObject()->SetKeymapCtrl(7, true);
    PressWithCtrl('r');
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    World()->SwitchToTab(7);
    GameObject()->SetKeymapCtrl(2, false);
    PressWithCtrl('r');
    EXPECT_EQ(Active(), static_cast<CEngine*>(Options()));
}

TEST_F(OptionsPageStack, ThePortraitBindingsSelectOnlyMembersOfTheParty)
{
    OpenInGame();
    // Portraits 1 and 2 (bindings 175 and 176) on 'p' and 'q'.
    sql_exec(g_pDatabase, "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
                          "VALUES( 176, 'Portrait 1', 1, 112, '', 1 );");
    sql_exec(g_pDatabase, "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
                          "VALUES( 177, 'Portrait 2', 1, 113, '', 1 );");
    Options()->SelectEngine(World());
    World()->SwitchToTab(7);
    Options()->SetPortraitSelection(-1);
    PressKey('q');  // the party has one member
    EXPECT_EQ(Options()->GetPortraitSelection(), -1);
    PressKey('p');
    EXPECT_EQ(Options()->GetPortraitSelection(), 0);
    // While a page is open the bindings wait.
    Options()->SetPortraitSelection(-1);
    ClickOption(2, 9);
    PressKey('p');
    EXPECT_EQ(Options()->GetPortraitSelection(), -1);
}

TEST_F(OptionsPageStack, EscapeCancelsAndReturnConfirmsTheTopPage)
{
    OpenInGame();
    const CPoint ptInside = GroundInsideMainPage();
    const std::vector<uint32_t> veiled = Step();
    ClickOption(2, 9);
    ASSERT_EQ(TopPage(), CScreenOptions::kGameplayPage);
    std::vector<uint32_t> px = Step();
    // The page shows, and with the main page disabled only the strips
    // around its rectangle stay veiled.
    EXPECT_EQ(BareGrey(px, CScreenOptions::kGameplayPage), kPageGrey);
    // The disabled main page is dimmed by the interface: the veil left out
    // there, the ground shows as dark as under the whole veil, not darker.
    EXPECT_NEAR(double(Red(px, ptInside)), double(Red(veiled, ptInside)), 3.0);
    EXPECT_NEAR(double(Red(px, GroundLeftOfMainPage())), double(Red(veiled, GroundLeftOfMainPage())), 3.0);
    EXPECT_FALSE(Options()->GetManager()->GetPanel(2)->IsEnabled());
    // The feedback page over it: only the top page is enabled.
    ClickOption(8, 5);
    ASSERT_EQ(TopPage(), CScreenOptions::kFeedbackPage);
    EXPECT_FALSE(Options()->GetManager()->GetPanel(8)->IsEnabled());
    px = Step();
    EXPECT_EQ(BareGrey(px, CScreenOptions::kFeedbackPage), kPageGrey);
    EXPECT_EQ(Options()->GetSnapshotCount(), 2);
    PressKey(kKeyReturn);
    EXPECT_EQ(TopPage(), CScreenOptions::kGameplayPage);
    EXPECT_TRUE(Options()->GetManager()->GetPanel(8)->IsEnabled());
    px = Step();
    EXPECT_NE(BareGrey(px, CScreenOptions::kFeedbackPage), kPageGrey);
    PressKey(kKeyEscape);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_EQ(Options()->GetSnapshotCount(), 0);
    EXPECT_TRUE(Options()->GetManager()->GetPanel(2)->IsEnabled());
    px = Step();
    EXPECT_NE(BareGrey(px, CScreenOptions::kGameplayPage), kPageGrey);
    EXPECT_NEAR(double(Red(px, ptInside)), double(Red(veiled, ptInside)), 3.0);
    // The confirm and cancel buttons do the same as the keys.
    ClickOption(2, 8);
    ASSERT_EQ(TopPage(), CScreenOptions::kSoundPage);
    ClickOption(7, 24);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    ClickOption(2, 8);
    ClickOption(7, 25);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Options()));
}

TEST_F(OptionsPageStack, CancellingTheGameplayPageRestoresWhatTheConfirmedFeedbackPageChanged)
{
    OpenInGame();
    const CGameOptions before = LiveOptions();
    ClickOption(2, 9);
    LiveOptions().m_scrollSpeed = before.m_scrollSpeed + 4;
    ClickOption(8, 5);
    ASSERT_EQ(TopPage(), CScreenOptions::kFeedbackPage);
    LiveOptions().m_guiFeedBackLevel = before.m_guiFeedBackLevel == 1 ? 2 : 1;
    ClickOption(9, 26);  // confirm: the feedback page keeps its change
    ASSERT_EQ(TopPage(), CScreenOptions::kGameplayPage);
    EXPECT_NE(LiveOptions().m_guiFeedBackLevel, before.m_guiFeedBackLevel);
    ClickOption(8, 20);  // cancel: the options as the gameplay page found them
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_EQ(memcmp(&LiveOptions(), &before, sizeof(CGameOptions)), 0);
    // Popping an empty stack does nothing.
    Options()->PopOptionsSnapshot(&LiveOptions());
    EXPECT_EQ(memcmp(&LiveOptions(), &before, sizeof(CGameOptions)), 0);
}

TEST_F(OptionsPageStack, TheSoundPageUndimsTheMusicAndDimsItAgainAsItFoundIt)
{
    OpenInGame();
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    pMixer->SetMusicVolume(40);
    for (bool bDimmed : {true, false}) {
        SCOPED_TRACE(bDimmed);
        pMixer->DimMusic(bDimmed);
        if (bDimmed && pMixer->IsMusicNotDimmed())
            GTEST_SKIP() << "the mixer has no music library here";
        ClickOption(2, 8);
        ASSERT_EQ(TopPage(), CScreenOptions::kSoundPage);
        EXPECT_TRUE(pMixer->IsMusicNotDimmed());
        // The character-sounds page over it leaves the music alone.
        ClickOption(7, 13);
        ASSERT_EQ(TopPage(), CScreenOptions::kCharacterSoundsPage);
        PressKey(kKeyEscape);
        EXPECT_TRUE(pMixer->IsMusicNotDimmed());
        PressKey(kKeyEscape);
        EXPECT_EQ(Options()->GetPageCount(), 0);
        EXPECT_EQ(pMixer->IsMusicNotDimmed(), !bDimmed);
    }
}

TEST_F(OptionsPageStack, AThemeWhoseMenuStaysCurrentStillLetsTheScreenBeLeft)
{
    OpenInGame();
    // A menu current over the page: the first cancel only leaves it.
    sql_exec(g_pDatabase, "global('currentmenu', 7);");
    ClickOption(2, 9);
    PressKey(kKeyEscape);
    EXPECT_EQ(TopPage(), CScreenOptions::kGameplayPage);
    PressKey(kKeyEscape);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    // A theme whose goto('') keeps the menu: the page would never close,
    // yet selecting another screen ends.
    sql_exec(g_pDatabase, "FUNCTION goto global('currentmenu', 7);");
    sql_exec(g_pDatabase, "global('currentmenu', 7);");
    ClickOption(2, 9);
    PressKey(kKeyEscape);
    EXPECT_EQ(TopPage(), CScreenOptions::kGameplayPage);
    Options()->SelectEngine(World());
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(OptionsMessagePages, LoadAsksAndItsFirstButtonEndsTheGameForTheLoadScreen)
{
    OpenInGame();
    ClickOption(2, 5);
    ASSERT_EQ(TopPage(), CScreenOptions::kTwoButtonPage);
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(BareGrey(px, CScreenOptions::kTwoButtonPage), kPageGrey);
    EXPECT_EQ(MessageText(CScreenOptions::kTwoButtonPage), Squeezed("Load a saved game? The running game ends."));
    EXPECT_EQ(ButtonText(CScreenOptions::kTwoButtonPage, 0), "Load");
    EXPECT_EQ(ButtonText(CScreenOptions::kTwoButtonPage, 1), "Cancel");
    // The second button only closes it.
    ClickOption(CScreenOptions::kTwoButtonPage, 1);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_NE(GameObject()->GetVisibleArea(), nullptr);
    ClickOption(2, 5);
    ClickOption(CScreenOptions::kTwoButtonPage, 0);
    CScreenLoad* pLoad = m_pApp->GetLoadScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pLoad));
    EXPECT_EQ(pLoad->GetMode(), CScreenLoad::kModeInGame);
    EXPECT_EQ(pLoad->GetMainCampaignList(), 1u);
    EXPECT_EQ(pLoad->GetExpansionCampaignList(), 0u);
    EXPECT_EQ(GameObject()->GetVisibleArea(), nullptr);
    EXPECT_EQ(pLoad->GetSlotCount(), 1);
}

TEST_F(OptionsMessagePages, RestAsksWhenEverythingIsConfirmed)
{
    OpenInGame();
    // The rest binding (31) on 'z', loaded at the next activation.
    sql_exec(g_pDatabase, "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
                          "VALUES( 32, 'Rest Here', 1, 122, '', 1 );");
    Options()->SelectEngine(World());
    World()->SwitchToTab(7);
    LiveOptions().m_bOverConfirmEverything = 1;
    PressKey('z');
    ASSERT_EQ(TopPage(), CScreenOptions::kTwoButtonPage);
    EXPECT_EQ(Options()->GetPopupType(), CScreenOptions::kPopupRest);
    EXPECT_EQ(MessageText(CScreenOptions::kTwoButtonPage), Squeezed("Rest until morning?"));
    EXPECT_EQ(ButtonText(CScreenOptions::kTwoButtonPage, 0), "Rest");
    ClickOption(CScreenOptions::kTwoButtonPage, 1);
    EXPECT_EQ(Options()->GetPageCount(), 0);
}

TEST_F(OptionsQuit, WithNoTimeSinceTheLoadQuitAsksTheTwoButtonQuestion)
{
    OpenInGame();
    ASSERT_FALSE(GameObject()->IsChangedSinceSave());
    ClickOption(2, 10);
    ASSERT_EQ(TopPage(), CScreenOptions::kTwoButtonPage);
    EXPECT_EQ(Options()->GetPopupStrref(), 19532);
    EXPECT_EQ(MessageText(CScreenOptions::kTwoButtonPage), Squeezed("Leave the game for the main menu?"));
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(BareGrey(px, CScreenOptions::kTwoButtonPage), kPageGrey);
    PressKey(kKeyEscape);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    // Its first button quits to the start screen and ends the game.
    ClickOption(2, 10);
    ClickOption(CScreenOptions::kTwoButtonPage, 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetEngineState(), CScreenStart::kModeCampaign);
    EXPECT_EQ(GameObject()->GetVisibleArea(), nullptr);
}

TEST_F(OptionsQuit, WithUnsavedTimeQuitOffersToSaveFirst)
{
    OpenInGame();
    CTimerWorld& timer = GameObject()->GetWorldTimer();
    timer.SetGameTime(timer.GetGameTime() + 15);
    ASSERT_TRUE(GameObject()->IsChangedSinceSave());
    ClickOption(2, 10);
    ASSERT_EQ(TopPage(), CScreenOptions::kThreeButtonPage);
    EXPECT_EQ(MessageText(CScreenOptions::kThreeButtonPage), Squeezed("Save the game before you leave it?"));
    EXPECT_EQ(ButtonText(CScreenOptions::kThreeButtonPage, 0), "Save");
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(BareGrey(px, CScreenOptions::kThreeButtonPage), kPageGrey);
    // The third button closes it; Return does nothing on it.
    PressKey(kKeyReturn);
    EXPECT_EQ(TopPage(), CScreenOptions::kThreeButtonPage);
    ClickOption(CScreenOptions::kThreeButtonPage, 2);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    // The first saves, then quits: the save screen comes up.
    ClickOption(2, 10);
    ClickOption(CScreenOptions::kThreeButtonPage, 0);
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetSaveScreen()));
    EXPECT_EQ(m_pApp->GetSaveScreen()->GetMode(), CScreenSave::kModeSaveAndQuit);
    EXPECT_NE(GameObject()->GetVisibleArea(), nullptr);
}

TEST_F(OptionsVariants, FromTheStartScreenOnlyTheSettingsPagesMoviesAndReturn)
{
    using namespace start_resources;
    StartToMenu();
    ClickControl(11, MenuButton(4));
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    EXPECT_EQ(TopPage(), CScreenOptions::kStartMainPage);
    CUIManager& manager = *Options()->GetManager();
    for (uint32_t nPanel : {0u, 1u, 2u})
        EXPECT_FALSE(manager.GetPanel(nPanel)->IsActive()) << nPanel;
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(GreyAt(px, opt::PanelPlace(13), opt::ControlPlace(13, 7)), kButtonGrey[0]);
    // Its picture is the start screen's "START" once it is active.
    EXPECT_EQ(BareGrey(px, 13), kStartGrey);
    EXPECT_EQ(ButtonText(13, 11), "Return");
    EXPECT_EQ(ButtonText(13, 12), "Movies");
    // Escape and Return on page 13 go back to the start screen.
    for (int32_t nKey : {kKeyEscape, kKeyReturn}) {
        SCOPED_TRACE(nKey);
        if (Active() != static_cast<CEngine*>(Options()))
            ClickControl(11, MenuButton(4));
        ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
        PressKey(nKey);
        EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
        EXPECT_FALSE(Options()->IsFromStartScreen());
        EXPECT_EQ(Options()->GetPageCount(), 0);
    }
    // A settings page over page 13 and back.
    ClickControl(11, MenuButton(4));
    ClickOption(13, 8);
    ASSERT_EQ(TopPage(), CScreenOptions::kSoundPage);
    PressKey(kKeyEscape);
    EXPECT_EQ(TopPage(), CScreenOptions::kStartMainPage);
    // The movies button leaves for the movies screen, whose return shows
    // page 13 again.
    ClickOption(13, 12);
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetMoviesScreen()));
    EXPECT_EQ(Options()->GetPageCount(), 0);
    Step();
    PressKey(kKeyEscape);
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    EXPECT_EQ(TopPage(), CScreenOptions::kStartMainPage);
    px = Step();
    EXPECT_EQ(GreyAt(px, opt::PanelPlace(13), opt::ControlPlace(13, 7)), kButtonGrey[0]);
    ClickOption(13, 11);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
}

TEST_F(OptionsVariants, AfterAVisitFromTheStartScreenTheGameShowsTheSideBarAndPortraits)
{
    using namespace start_resources;
    ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
    StartToMenu();
    ClickControl(11, MenuButton(4));
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    PressKey(kKeyEscape);
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
    ClickThroughToLoad();
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    World()->SwitchToTab(7);
    CUIManager& manager = *Options()->GetManager();
    for (uint32_t nPanel : {0u, 1u, 2u})
        EXPECT_TRUE(manager.GetPanel(nPanel)->IsEnabled()) << nPanel;
    for (uint32_t nPanel : {0u, 1u})
        EXPECT_TRUE(manager.GetPanel(nPanel)->GetInactiveRender()) << nPanel;
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_FALSE(manager.GetPanel(13)->IsActive());
    // The main page's return is the side bar's world tab.
    ClickOption(2, 11);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(OptionsVariants, WithAFakedTouchInterfaceTheGraphicsButtonIsDisabledAndDoesNothing)
{
    using namespace start_resources;
    WriteOption("Program Options", "Fake Touch UI", "1", false);
    StartToMenu();
    ClickControl(11, MenuButton(4));
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    for (uint32_t nPanel : {2u, 13u}) {
        auto* pButton = dynamic_cast<CUIControlButton*>(Options()->GetManager()->GetPanel(nPanel)->GetControl(7));
        ASSERT_NE(pButton, nullptr);
        EXPECT_FALSE(pButton->IsEnabled()) << nPanel;
    }
    ClickOption(13, 7);
    EXPECT_EQ(TopPage(), CScreenOptions::kStartMainPage);
    EXPECT_EQ(Options()->GetSnapshotCount(), 0);
    // The sound button beside it still opens its page.
    ClickOption(13, 8);
    EXPECT_EQ(TopPage(), CScreenOptions::kSoundPage);
}

TEST_F(OptionsQuit, TheSaveButtonAndATypedNameSaveTheGameThatTheLoadScreenThenLists)
{
    OpenInGame();
    const CLogLines log;
    ClickOption(2, 6);
    CScreenSave* pSave = m_pApp->GetSaveScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pSave));
    EXPECT_EQ(pSave->GetMode(), CScreenSave::kModeSave);
    Step();
    // The empty entry comes last, after the one save: its row's save
    // button opens the name panel.
    ASSERT_EQ(pSave->GetSlotCount(), 2);
    const load_resources::Place row = load_resources::LoadButton(uint32_t(1 - pSave->GetFirstSlot()));
    Idle();
    Click(row.x + 10, row.y + 10);
    Step();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    strncpy(text.text.text, "Harbour", sizeof(text.text.text) - 1);
    sdl_events::Push(text);
    m_pApp->PumpEvents();
    PressKey(SDLK_RETURN);
    Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    // The load screen, from the options screen's load button, lists it.
    World()->SwitchToTab(7);
    ClickOption(2, 5);
    ClickOption(CScreenOptions::kTwoButtonPage, 0);
    CScreenLoad* pLoad = m_pApp->GetLoadScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pLoad));
    std::vector<std::string> names;
    for (int32_t n = 0; n < pLoad->GetSlotCount(); n++)
        names.emplace_back(static_cast<const char*>(pLoad->GetSlot(n)->m_sFolderName));
    EXPECT_EQ(names, (std::vector<std::string>{load_resources::kHomeSaveFolder, "000000013-Harbour"}));
    // The whole road logs nothing.
    EXPECT_EQ(log.Text(), "");
}

TEST_F(OptionsMessagePages, ARefusedSaveShowsTheReasonAndQuitThenWarnsThatNothingIsSaved)
{
    OpenInGame();
    GameObject()->GetGameMode().m_bCutsceneRunning = 1;
    uint32_t nReason = 0;
    ASSERT_FALSE(GameObject()->CanSaveGame(nReason, false, false));
    ClickOption(2, 6);
    ASSERT_EQ(TopPage(), CScreenOptions::kOneButtonPage);
    EXPECT_EQ(Options()->GetPopupType(), CScreenOptions::kPopupSaveRefused);
    EXPECT_EQ(Options()->GetPopupStrref(), int32_t(nReason));
    EXPECT_EQ(ButtonText(CScreenOptions::kOneButtonPage, 0), "Done");
    EXPECT_EQ(BareGrey(Step(), CScreenOptions::kOneButtonPage), kPageGrey);
    PressKey(kKeyReturn);
    EXPECT_EQ(Options()->GetPageCount(), 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Options()));
    // Unsaved time that cannot be saved: the warning, whose first button
    // leaves the game all the same.
    CTimerWorld& timer = GameObject()->GetWorldTimer();
    timer.SetGameTime(timer.GetGameTime() + 15);
    ClickOption(2, 10);
    ASSERT_EQ(TopPage(), CScreenOptions::kTwoButtonPage);
    EXPECT_EQ(Options()->GetPopupType(), CScreenOptions::kPopupQuitUnsavable);
    EXPECT_EQ(MessageText(CScreenOptions::kTwoButtonPage),
              Squeezed("This game cannot be saved now. Leave it all the same?"));
    ClickOption(CScreenOptions::kTwoButtonPage, 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(GameObject()->IsGameInProgress(), 0);
}

TEST_F(OptionsMainPage, InASessionTheWorldRunsAndTheHostsLoadKeepsThePartysIds)
{
    LoadTheSave();
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    ASSERT_TRUE(m_pApp->GetNetwork().IsHost());
    CMultiplayerSettings& settings = GameObject()->GetMultiplayerSettings();
    settings.SetOptionL(0);
    World()->SwitchToTab(7);
    ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
    EXPECT_FALSE(World()->IsPaused());
    for (uint32_t nButton : {5u, 6u}) {
        auto* pButton = dynamic_cast<CUIControlButton*>(Options()->GetManager()->GetPanel(2)->GetControl(nButton));
        EXPECT_TRUE(pButton->IsEnabled()) << nButton;
    }
    ClickOption(2, 5);
    ClickOption(CScreenOptions::kTwoButtonPage, 0);
    CScreenLoad* pLoad = m_pApp->GetLoadScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pLoad));
    EXPECT_EQ(pLoad->GetMode(), CScreenLoad::kModeInSession);
    EXPECT_EQ(settings.GetOptionL(), 1);
    EXPECT_EQ(settings.GetOptionA(), 0);
    EXPECT_EQ(GameObject()->GetVisibleArea(), nullptr);
}

TEST_F(OptionsVariants, PageThirteensPicturesFollowTheStartScreensModeAndTheCampaign)
{
    using namespace start_resources;
    StartToMenu();
    const Place page = opt::PanelPlace(13);
    CUIPanel* pPage = nullptr;
    struct CCase {
        int32_t nMode;
        bool bExpansion;
        uint32_t nShown, nHidden;  // picture 13 or 15
        uint8_t nGrey;             // the campaign's frame
    };
    const CCase cases[] = {
        {CScreenStart::kModeMainMenu, false, 15, 13, kCampaignGrey[0]},
        {CScreenStart::kModeCampaign, false, 13, 15, kCampaignGrey[0]},
        {CScreenStart::kModeCampaign, true, 13, 15, kCampaignGrey[1]},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nMode << " " << c.bExpansion);
        GameObject()->SetExpansionCampaign(c.bExpansion ? 1 : 0);
        m_pStart->SetMode(c.nMode);
        Options()->SetFromStartScreen(true);
        m_pStart->SelectEngine(Options());
        ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
        pPage = Options()->GetManager()->GetPanel(13);
        EXPECT_TRUE(pPage->GetControl(c.nShown)->IsActive());
        EXPECT_FALSE(pPage->GetControl(c.nHidden)->IsActive());
        const std::vector<uint32_t> px = Step();
        EXPECT_EQ(GreyAt(px, page, opt::ControlPlace(13, 14)), c.nGrey);
        if (c.nShown == 13)
            EXPECT_EQ(GreyAt(px, page, opt::ControlPlace(13, 13)), c.nGrey);
        PressKey(kKeyEscape);
        ASSERT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    }
}

TEST_F(OptionsQuit, InASessionQuittingClosesItAndEndsTheGame)
{
    LoadTheSave();
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    m_pApp->GetMultiplayerMessages().SetSessionEnded(true);
    World()->SwitchToTab(7);
    // The world runs on in a session: game time has passed, and the second
    // button leaves without saving.
    ClickOption(2, 10);
    ASSERT_EQ(TopPage(), CScreenOptions::kThreeButtonPage);
    ClickOption(CScreenOptions::kThreeButtonPage, 1);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_FALSE(m_pApp->GetMultiplayerMessages().IsSessionEnded());
    EXPECT_EQ(GameObject()->IsGameInProgress(), 0);
}
