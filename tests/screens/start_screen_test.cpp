// The start screen in the running program on the generated installation:
// the first activation and its logo step, the one-time notice, the main
// panel's modes, the campaign starts, the popup stack after a lost session
// and the quit.

#include <fstream>
#include <iterator>

#include "app/Options.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/ScreenParty.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/load/ScreenLoad.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/options/ScreenOptions.h"
#include "start_app_fixture.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/pointer_cells.h"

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
    EXPECT_EQ(m_pApp->GetNetwork().GetMaxPlayers() == 6 && m_pApp->GetNetwork().GetGuid(3) == 0x162, false);
}

INSTANTIATE_TEST_SUITE_P(Switches, StartLogoStepSession,
                         ::testing::Values(std::vector<std::string>{"+host", "4711"},
                                           std::vector<std::string>{"+connect", "127.0.0.1:4711"}));

struct CNoticeCase {
    const char* pszOption;  // "One Time Popup" before the start
    bool bNotice;           // the notice opens over the menu
};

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

}  // namespace
