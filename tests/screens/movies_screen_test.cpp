// The movies screen over the panel file "GUIMOVIE": the list of seen
// movies, the selection, a replay, and leaving through its keys.

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Options.h"
#include "game/game_fixture.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/options/ScreenOptions.h"
#include "screens/boot/ScreenBoot.h"
#include "ui/GameCursor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "ui/sdl_events.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

SDL_Event Key(uint32_t nType, int32_t nKey)
{
    SDL_Event event{};
    event.type = nType;
    event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = nKey;
    return event;
}

class MoviesScreenList : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        using namespace chu_writer;
        Window w{0, 0, 0, 640, 480, "", 0, {}};
        // The list's text colour differs from its background, so that the
        // entries take the colours they are given.
        chu_writer::Control list = TextArea(0, 20, 20, 300, 300, "NOFONT");
        Put32(list, 30, 0xE0E0E0);
        w.controls = {list, ScrollBar(1, 330, 20, 10, 300, "NOCELL", 0),
                      Button(2, 20, 400, 80, 30, "NOCELL"), Button(3, 120, 400, 80, 30, "NOCELL"),
                      Button(4, 220, 400, 80, 30, "NOCELL")};
        const Bytes chu = chu_writer::Write({w});
        WriteOverride("GUIMOVIE.chu", std::string(chu.begin(), chu.end()));
        WriteOverride("MoviDesc.2da", "2DA V1.0\n0\n   DESCRIPTION\nOSTAR1 1\nVGA 1\n");
        std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/tests/resource/data/webm/solid.webm", std::ios::binary);
        const std::string movie(std::istreambuf_iterator<char>(in), {});
        WriteOverride("OSTAR1.wbm", movie);
        WriteOverride("VGA.wbm", movie);
        Start();
        m_pScreen = m_pApp->GetMoviesScreen();
        m_pScreen->EngineInitialized();
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
    }

    void TearDown() override
    {
        if (m_pApp != nullptr)
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
        DrawShutdown();
        VisGameTest::TearDown();
    }

    void Show()
    {
        m_pScreen->Open(0);
        m_pApp->SelectEngine(m_pScreen);
    }

    CUIControlBase* Control(uint32_t nId) { return m_pScreen->GetManager()->GetPanel(0)->GetControl(nId); }
    bool PlayEnabled() { return Control(2)->IsActive(); }
    void Pump(const SDL_Event& event)
    {
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }

    CScreenMovies* m_pScreen = nullptr;
};

TEST_F(MoviesScreenList, WithoutSeenMoviesTheListIsEmpty)
{
    ASSERT_NE(dynamic_cast<CUIControlTextDisplayMovies*>(Control(0)), nullptr);
    ASSERT_NE(dynamic_cast<CUIControlButtonMoviesPlay*>(Control(2)), nullptr);
    Show();
    ASSERT_NE(m_pScreen->GetMovies(), nullptr);
    EXPECT_EQ(m_pScreen->GetMovies()->GetCount(), 0);
    EXPECT_EQ(dynamic_cast<CUIControlTextDisplay*>(Control(0))->GetEntryCount(), 0);
    EXPECT_FALSE(PlayEnabled());
}

TEST_F(MoviesScreenList, SelectionMovesAndPlayComesBackWithNone)
{
    m_pApp->GetTlkTable().LoadOverrides();
    m_pApp->GetTlkTable().SetOverrideString(1, "first");
    WriteOption("MOVIES", "OSTAR1", "1", false);
    WriteOption("MOVIES", "VGA", "1", false);
    WriteOption("MOVIES", "NOSUCH", "1", false);
    Show();
    ASSERT_EQ(m_pScreen->GetMovies()->GetCount(), 2);
    auto* pList = dynamic_cast<CUIControlTextDisplayMovies*>(Control(0));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), 2);
    // The entry under the pointer shows in the hover colour; the others in
    // the list's own text colour until one is chosen.
    EXPECT_EQ(pList->GetHighlightColor(), CScreenMovies::kHoverColor);
    auto EntryColour = [pList](int32_t n) {
        uint32_t rgb = 0;
        EXPECT_TRUE(pList->GetEntryTextColor(n, rgb));
        return rgb;
    };
    const uint32_t rgbNormal = pList->GetTextColor();
    ASSERT_NE(rgbNormal, CScreenMovies::kSelectedColor);
    EXPECT_EQ(EntryColour(0), rgbNormal);
    EXPECT_EQ(EntryColour(1), rgbNormal);
    pList->OnEntrySelected(1);
    EXPECT_EQ(m_pScreen->GetSelected(), 1);
    EXPECT_EQ(EntryColour(1), CScreenMovies::kSelectedColor);
    EXPECT_TRUE(PlayEnabled());
    // Choosing it again changes nothing; another entry takes the selection
    // and its colour.
    pList->OnEntrySelected(1);
    EXPECT_EQ(m_pScreen->GetSelected(), 1);
    EXPECT_EQ(EntryColour(1), CScreenMovies::kSelectedColor);
    pList->OnEntrySelected(0);
    EXPECT_EQ(m_pScreen->GetSelected(), 0);
    EXPECT_EQ(EntryColour(0), CScreenMovies::kSelectedColor);
    EXPECT_EQ(EntryColour(1), rgbNormal);
    EXPECT_TRUE(PlayEnabled());
    // Play: the player comes up, and on the movie's end the screen is back
    // with nothing selected.
    m_pScreen->OnPlayButtonClick();
    CScreenMoviePlayer* pPlayer = m_pApp->GetMoviePlayerScreen();
    ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pPlayer));
    for (int i = 0; i < 50 && m_pApp->GetActiveEngine() == pPlayer; i++)
        pPlayer->TimerSynchronousUpdate();
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pScreen));
    EXPECT_EQ(m_pScreen->GetSelected(), -1);
    EXPECT_EQ(EntryColour(0), rgbNormal);
    EXPECT_FALSE(PlayEnabled());
    EXPECT_EQ(m_pScreen->GetMovies()->GetCount(), 2);
    // Back from the movie the pointer is cursor 0 and drawn again.
    EXPECT_TRUE(m_pApp->GetCursor()->IsLoaded());
    EXPECT_EQ(m_pApp->GetCursor()->GetCursorNumber(), 0);

    // With movies disabled Play only clears the selection.
    WriteOption("Program Options", "Disable Movies", "1", false);
    m_pApp->LoadProgramOptions();
    ASSERT_TRUE(m_pApp->AreMoviesDisabled());
    pList->OnEntrySelected(1);
    ASSERT_TRUE(PlayEnabled());
    m_pScreen->OnPlayButtonClick();
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pScreen));
    EXPECT_EQ(m_pScreen->GetSelected(), -1);
    EXPECT_EQ(EntryColour(1), rgbNormal);
}

TEST_F(MoviesScreenList, EscapeAndReturnLeaveForTheOptionsScreen)
{
    for (int32_t nKey : {27, 13}) {
        SCOPED_TRACE(nKey);
        Show();
        // While a control has the keyboard the key is its own.
        m_pScreen->GetManager()->SetCapture(Control(0), CUIManager::kCaptureKeyboard);
        Pump(Key(SDL_KEYDOWN, nKey));
        Pump(Key(SDL_KEYUP, nKey));
        EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pScreen));
        m_pScreen->GetManager()->ReleaseCapture();
        Pump(Key(SDL_KEYDOWN, nKey));
        Pump(Key(SDL_KEYUP, nKey));
        EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetOptionsScreen()));
        EXPECT_TRUE(m_pApp->GetOptionsScreen()->IsFromStartScreen());
        EXPECT_EQ(m_pScreen->GetMovies(), nullptr);
    }
}

TEST_F(MoviesScreenList, PointerKeysAndWindowOfTheScreen)
{
    CVidMode mode;  // the frame's end, the screenshot and the pointer
    mode.m_nWindowWidth = 1024, mode.m_nWindowHeight = 768;
    CVidMode* pKept = g_pVidMode;
    g_pVidMode = &mode;
    CGameCursor* pCursor = m_pApp->GetCursor();
    pCursor->SetCursor(4, false, -1);
    pCursor->SetLoaded(false);
    Show();
    EXPECT_EQ(pCursor->GetCursorNumber(), 0);
    EXPECT_TRUE(pCursor->IsLoaded());

    // A press marks the pointer pressed until the release.
    Pump(sdl_events::Button(SDL_MOUSEBUTTONDOWN, 600, 600));
    EXPECT_TRUE(pCursor->IsPressed());
    Pump(sdl_events::Button(SDL_MOUSEBUTTONUP, 600, 600));
    EXPECT_FALSE(pCursor->IsPressed());

    // Tab arms the tooltip; Print Screen asks for a shot, which the frame's
    // end writes.
    ASSERT_FALSE(m_pScreen->GetManager()->IsToolTipArmed());
    Pump(Key(SDL_KEYDOWN, SDLK_TAB));
    Pump(Key(SDL_KEYUP, SDLK_TAB));
    EXPECT_TRUE(m_pScreen->GetManager()->IsToolTipArmed());
    Pump(Key(SDL_KEYDOWN, SDLK_PRINTSCREEN));
    Pump(Key(SDL_KEYUP, SDLK_PRINTSCREEN));
    EXPECT_EQ(mode.m_bScreenShot, 1);
    m_pScreen->Render();
    EXPECT_EQ(mode.m_bScreenShot, 0);
    EXPECT_TRUE(std::filesystem::exists(Home("ScrnShot/Ostrl000.bmp")));

    // A new window size centres the panel again; nothing is pinned to the
    // corner.
    CUIPanel* pPanel = m_pScreen->GetManager()->GetPanel(0);
    const int32_t nWidth = g_draw.nUIWidth, nHeight = g_draw.nUIHeight;
    g_draw.nUIWidth = 1280, g_draw.nUIHeight = 1024;
    m_pScreen->OnWindowChanged();
    EXPECT_EQ(pPanel->GetPosition().x, 320);
    EXPECT_EQ(pPanel->GetPosition().y, 272);
    g_draw.nUIWidth = nWidth, g_draw.nUIHeight = nHeight;
    m_pScreen->OnWindowChanged();
    EXPECT_EQ(pPanel->GetPosition().x, 192);
    g_pVidMode = pKept;
}

}  // namespace
