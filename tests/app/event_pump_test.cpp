// The event pump, driven with events pushed through SDL's own queue into a
// real application object, a recording engine and a hidden window on SDL's
// offscreen driver (beside the GL test context). The window is 2048 x 1536 pixels over a 1024 x 768 UI,
// so window points halve on their way to the engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Mesoth.h"
#include "app/MessageBox.h"
#include "app/StartUp.h"
#include "app/recording_engine.h"
#include "app/options_fixture.h"
#include "sound/SoundMixer.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

using Log = std::vector<std::string>;

constexpr uint32_t kKeyUp = 0x40000052;  // the up arrow

// An application whose quit confirmation answers as the test says.
class CTestApp : public CMesoth {
public:
    CTestApp() : CMesoth(0, nullptr) {}
    bool ConfirmQuit() override
    {
        m_nAsked++;
        return m_bAllowQuit;
    }
    bool m_bAllowQuit = false;
    int m_nAsked = 0;
};

SDL_Event KeyEvent(uint32_t nType, uint32_t nKey, uint16_t nMod = 0)
{
    SDL_Event e = {};
    e.type = nType;
    e.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_Keycode(nKey);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(nKey));
    e.key.keysym.mod = nMod;
    return e;
}

SDL_Event ButtonEvent(uint32_t nType, uint8_t nButton, int32_t x, int32_t y)
{
    SDL_Event e = {};
    e.type = nType;
    e.button.button = nButton;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event PlatformEvent(uint32_t nType, size_t nOffset1, float f1, size_t nOffset2 = 0, float f2 = 0)
{
    SDL_Event e = {};
    e.type = nType;
    memcpy(reinterpret_cast<uint8_t*>(&e) + nOffset1, &f1, sizeof(f1));
    if (nOffset2 != 0)
        memcpy(reinterpret_cast<uint8_t*>(&e) + nOffset2, &f2, sizeof(f2));
    return e;
}

// Only the lines of the log that start with sPrefix.
Log Only(const Log& log, const std::string& sPrefix)
{
    Log out;
    for (const std::string& s : log)
        if (s.compare(0, sPrefix.size(), sPrefix) == 0)
            out.push_back(s);
    return out;
}

class EventPumpTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        // A window-size change rescales the UI, which sets the GL viewport.
        ASSERT_TRUE(glctx::Open());
        glctx::StartDrawLayer();
        LoadOptions(g_pszSettingsFile);
        m_pApp = std::make_unique<CTestApp>();
        auto* pVid = new CVidMode;  // the application owns it from here
        pVid->m_pWindow = SDL_CreateWindow("pump test", 0, 0, 2048, 1536, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(pVid->m_pWindow, nullptr) << SDL_GetError();
        pVid->m_nWindowWidth = 2048;
        pVid->m_nWindowHeight = 1536;
        g_draw.nUIWidth = 1024;
        g_draw.nUIHeight = 768;
        m_pApp->SetVideoMode(pVid);
        m_pWindow = pVid->m_pWindow;
        m_pEngine = std::make_unique<CRecordingEngine>();
        m_pApp->AddEngine(m_pEngine.get());
        m_pApp->SelectEngine(m_pEngine.get());
        Drain();
        m_pEngine->Take();
        g_nOptionsChanged = 0;
    }

    void TearDown() override
    {
        m_pApp.reset();
        m_pEngine.reset();
        Drain();
        DrawShutdown();
        OptionsTest::TearDown();
    }

    static void Drain()
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Pushes the events and drains the queue; returns what the engine saw.
    Log Pump(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event e : events)
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        EXPECT_EQ(m_pApp->PumpEvents(), 0);
        return m_pEngine->Take();
    }

    SDL_Event WindowEvent(uint8_t nEvent, int32_t nData1 = 0, int32_t nData2 = 0) const
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(m_pWindow);
        e.window.event = nEvent;
        e.window.data1 = nData1;
        e.window.data2 = nData2;
        return e;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
        m_pEngine->Take();
    }

    std::string Option(const char* pszSection, const char* pszName) { return ReadText(pszSection, pszName); }

    std::unique_ptr<CTestApp> m_pApp;
    std::unique_ptr<CRecordingEngine> m_pEngine;
    SDL_Window* m_pWindow = nullptr;  // owned by the video object
};

// ---------------------------------------------------------------------------
// Keys

struct RepeatCase {
    uint8_t nDelay;
    uint8_t nRate;
    std::vector<int> reported;  // which of 12 key-down events are reported, from 1
};

// Its test that ends the program in a forked child: such suites run alone, outside the shards.
using EventPumpDeathTest = EventPumpTest;

TEST_F(EventPumpTest, HeldKeyIsReportedOnPressThenEveryRateFromTheDelay)
{
    const RepeatCase cases[] = {
        {4, 1, {1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {4, 3, {1, 4, 7, 10}},
        {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {10, 5, {1, 10}},
    };
    for (const RepeatCase& c : cases) {
        m_pEngine->SetKeys({CKeyInfo('a', c.nDelay, c.nRate)});
        std::vector<int> reported;
        for (int i = 1; i <= 12; i++)
            if (!Only(Pump({KeyEvent(SDL_KEYDOWN, 'a')}), "KeyDown").empty())
                reported.push_back(i);
        EXPECT_EQ(reported, c.reported) << "delay " << int(c.nDelay) << " rate " << int(c.nRate);
        EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYUP, 'a')}), "Key"), Log{"KeyUp 61"});
        EXPECT_EQ(m_pEngine->m_keys[0].m_nCount, 0);
    }
}

TEST_F(EventPumpTest, AnotherKeyDownReleasesTheHeldKeyAndKeyUpOnlyItsOwn)
{
    m_pEngine->SetKeys({CKeyInfo(kKeyUp, 4, 1), CKeyInfo('a', 4, 1), CKeyInfo('a', 1, 1)});
    Pump({KeyEvent(SDL_KEYDOWN, kKeyUp), KeyEvent(SDL_KEYDOWN, kKeyUp)});
    EXPECT_EQ(m_pEngine->m_keys[0].m_nCount, 2);
    // The letter goes down: the arrow counts as released, and both records
    // of the letter report it.
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYDOWN, 'a')}), "Key"), Log{"KeyDown 61 61"});
    EXPECT_EQ(m_pEngine->m_keys[0].m_nCount, 0);
    // So the arrow's next key-down is a fresh press.
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYDOWN, kKeyUp)}), "Key"), Log{"KeyDown 40000052"});
    // A key-up clears and reports only the records of its own key.
    Pump({KeyEvent(SDL_KEYDOWN, kKeyUp)});
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYUP, 'a')}), "Key"), Log{"KeyUp 61 61"});
    EXPECT_EQ(m_pEngine->m_keys[0].m_nCount, 2);
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYUP, 'z')}), "Key"), Log{});
}

TEST_F(EventPumpTest, ModifierSlotsFollowTheirKeysAndCapsLockTheModifierState)
{
    EXPECT_EQ(Pump({KeyEvent(SDL_KEYDOWN, SDLK_RCTRL)}), (Log{"Ctrl 1", "Caps 0"}));
    EXPECT_EQ(Pump({KeyEvent(SDL_KEYUP, SDLK_RCTRL)}), (Log{"Ctrl 0", "Caps 0"}));
    EXPECT_EQ(Pump({KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_CAPS)}), (Log{"Shift 1", "Caps 1"}));
    EXPECT_EQ(Pump({KeyEvent(SDL_KEYDOWN, SDLK_RALT)}), (Log{"Alt 1", "Caps 0"}));
    m_pEngine->m_bChecks = false;
    EXPECT_EQ(Pump({KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, KMOD_CAPS)}), Log{});
}

TEST_F(EventPumpTest, BackKeyArrivesAsEscape)
{
    m_pEngine->SetKeys({CKeyInfo(SDLK_ESCAPE, 4, 1)});
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK)}), "Key"), Log{"KeyDown 1b"});
}

TEST_F(EventPumpTest, AltReturnTogglesFullScreenAndStillReachesTheScreen)
{
    m_pEngine->SetKeys({CKeyInfo(SDLK_RETURN, 4, 1)});
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)}), "Key"), Log{"KeyDown d"});
    EXPECT_NE(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(Option("Window", "Full Screen"), "1");
    EXPECT_NE(g_nOptionsChanged, 0);
    Pump({KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)});  // no toggle on key up
    EXPECT_NE(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    Pump({KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT)});
    EXPECT_EQ(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(Option("Window", "Full Screen"), "0");
    // Return alone does not toggle.
    Pump({KeyEvent(SDL_KEYDOWN, SDLK_RETURN)});
    EXPECT_EQ(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(EventPumpTest, AltF4AsksToQuitWithinTheSameDrainAndStillReachesTheScreen)
{
    m_pEngine->SetKeys({CKeyInfo(SDLK_F4, 4, 1)});
    EXPECT_EQ(Only(Pump({KeyEvent(SDL_KEYDOWN, SDLK_F4, KMOD_RALT)}), "Key"), Log{"KeyDown 4000003d"});
    EXPECT_EQ(m_pApp->m_nAsked, 1);
    Pump({KeyEvent(SDL_KEYDOWN, SDLK_F4)});
    EXPECT_EQ(m_pApp->m_nAsked, 1);
}

TEST_F(EventPumpDeathTest, ConfirmedQuitAndTheSessionEndEventEndTheProgram)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event end = {};
    end.type = SDL_USEREVENT + 1;
    m_pApp->m_bAllowQuit = true;
    EXPECT_EXIT(
        {
            SDL_PushEvent(&quit);
            m_pApp->PumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SDL_PushEvent(&end);
            m_pApp->PumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
    // Refused, the quit event changes nothing.
    m_pApp->m_bAllowQuit = false;
    Pump({quit});
    EXPECT_EQ(m_pApp->m_nAsked, 1);
}

struct QuitQuestion {
    EMessageBoxKind eKind;
    std::string strCaption, strText;
    SDL_Window* pParent;
};
QuitQuestion g_lastQuestion;
int g_nQuitAnswer = 0;

TEST(QuitQuestionTest, AsksYesOrNoThroughTheHookUnderTheWindowTitle)
{
    MessageBoxHook pfnOld = SetMessageBoxHook([](EMessageBoxKind eKind, const char* pszCaption, const char* pszText,
                                                 SDL_Window* pParent) {
        g_lastQuestion = {eKind, pszCaption, pszText, pParent};
        return g_nQuitAnswer;
    });
    g_strWindowTitle = "Vessaria II";
    g_nQuitAnswer = 1;
    EXPECT_TRUE(CMesoth::AskToQuit("Quit the game?"));
    EXPECT_EQ(g_lastQuestion.eKind, MESSAGEBOX_ERROR_YES_NO);
    EXPECT_EQ(g_lastQuestion.strCaption, "Vessaria II");
    EXPECT_EQ(g_lastQuestion.strText, "Quit the game?");
    EXPECT_EQ(g_lastQuestion.pParent, nullptr);
    g_nQuitAnswer = 0;
    EXPECT_FALSE(CMesoth::AskToQuit("Quit the game?"));
    SetMessageBoxHook(pfnOld);
}

// ---------------------------------------------------------------------------
// Mouse

struct ClickCase {
    uint8_t nButton;
    int32_t nDx, nDy;  // window pixels from the first click to the second
    int nFrames;       // timer updates between them
    Log expected;      // three clicks, the third where the second was
};

TEST_F(EventPumpTest, DoubleClicksNeedTheWindowInFramesAndHalfTheSizeInUIUnits)
{
    const ClickCase cases[] = {
        {SDL_BUTTON_LEFT, 4, 0, 15, {"LDown 100,100", "LDbl 102,100", "LDown 102,100"}},
        {SDL_BUTTON_LEFT, -4, 4, 0, {"LDown 100,100", "LDbl 98,102", "LDown 98,102"}},
        {SDL_BUTTON_LEFT, 6, 0, 0, {"LDown 100,100", "LDown 103,100", "LDbl 103,100"}},
        {SDL_BUTTON_LEFT, 0, 6, 0, {"LDown 100,100", "LDown 100,103", "LDbl 100,103"}},
        {SDL_BUTTON_LEFT, 0, 0, 16, {"LDown 100,100", "LDown 100,100", "LDbl 100,100"}},
        {SDL_BUTTON_RIGHT, 2, 0, 3, {"RDown 100,100", "RDbl 101,100", "RDown 101,100"}},
        {SDL_BUTTON_MIDDLE, 2, 0, 3, {"MDown 100,100", "MDbl 101,100", "MDown 101,100"}},
    };
    for (const ClickCase& c : cases) {
        m_pApp->ResetModifierKeys();  // no double click pending
        Log log = Pump({ButtonEvent(SDL_MOUSEBUTTONDOWN, c.nButton, 200, 200)});
        Frames(c.nFrames);
        SDL_Event second = ButtonEvent(SDL_MOUSEBUTTONDOWN, c.nButton, 200 + c.nDx, 200 + c.nDy);
        for (const std::string& s : Pump({second, second}))
            log.push_back(s);
        EXPECT_EQ(log, c.expected) << "button " << int(c.nButton) << " dx " << c.nDx << " dy " << c.nDy
                                   << " frames " << c.nFrames;
    }
}

TEST_F(EventPumpTest, ButtonsAnswerOnlyWhenTheirCheckSlotDoes)
{
    EXPECT_EQ(Pump({ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
                    ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 10, 20),
                    ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20),
                    ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 10, 20),
                    ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 20)}),
              (Log{"LUp 5,10", "MUp 5,10", "RUp 5,10"}));
    m_pEngine->m_bChecks = false;
    EXPECT_EQ(Pump({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                    ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)}),
              Log{});
    // A refused down leaves no double click pending.
    m_pEngine->m_bChecks = true;
    EXPECT_EQ(Pump({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)}), Log{"LDown 5,10"});
}

TEST_F(EventPumpTest, MouseMovesOnlyWhenTheUIPointChanges)
{
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 200;
    move.motion.y = 100;
    SDL_Event sameUIPoint = move;
    sameUIPoint.motion.x = 201;
    SDL_Event next = move;
    next.motion.x = 202;
    EXPECT_EQ(Pump({move, sameUIPoint, next}), (Log{"Move 100,50", "Move 101,50"}));
    EXPECT_EQ(m_pApp->GetLastMousePosition(), CPoint(101, 50));
    m_pEngine->m_bChecks = false;
    move.motion.x = 600;
    EXPECT_EQ(Pump({move}), Log{});
    EXPECT_EQ(m_pApp->GetLastMousePosition(), CPoint(101, 50));
}

TEST_F(EventPumpTest, WheelIsUpUnlessItsVerticalAmountIsNegative)
{
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 3;  // horizontal only
    SDL_Event down = wheel;
    down.wheel.y = -1;
    SDL_Event up = wheel;
    up.wheel.y = 2;
    EXPECT_EQ(Pump({wheel, down, up}), (Log{"Wheel 1,1,3", "Wheel 0,1,3", "Wheel 1,1,3"}));
}

TEST_F(EventPumpTest, TextInputAndConsumedEvents)
{
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
    SDL_Event editing = {};
    editing.type = SDL_TEXTEDITING;
    EXPECT_EQ(Pump({text, editing}), Log{"Text \xC3\xA9t\xC3\xA9"});
    // An engine that takes the raw event leaves nothing for the slots.
    m_pEngine->m_bConsume = true;
    EXPECT_EQ(Pump({text, ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                    KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)}),
              Log{});
    EXPECT_EQ(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

// ---------------------------------------------------------------------------
// Window and focus

TEST_F(EventPumpTest, WindowPlaceIsWrittenOnlyWhileNeitherFullScreenNorMaximised)
{
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_MOVED, 120, 80)}), Log{});
    EXPECT_EQ(Option("Window", "x"), "120");
    EXPECT_EQ(Option("Window", "y"), "80");
    EXPECT_NE(g_nOptionsChanged, 0);
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600)}), (Log{"Resize 800,600", "WindowChanged"}));
    EXPECT_EQ(Option("Window", "w"), "800");
    EXPECT_EQ(Option("Window", "h"), "600");

    // (The offscreen driver keeps no maximised state; full screen shares the rule.)
    SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN);
    Drain();
    m_pEngine->Take();
    Pump({WindowEvent(SDL_WINDOWEVENT_MOVED, 0, 0)});
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_RESIZED, 1024, 768)}), (Log{"Resize 1024,768", "WindowChanged"}));
    EXPECT_EQ(Option("Window", "x"), "120");
    EXPECT_EQ(Option("Window", "w"), "800");
    SDL_SetWindowFullscreen(m_pWindow, 0);
    Drain();

    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)}), Log{"WindowChanged"});
    EXPECT_EQ(Option("Window", "Maximized"), "1");
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_RESTORED)}), Log{"WindowChanged"});
    EXPECT_EQ(Option("Window", "Maximized"), "0");
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_EXPOSED), WindowEvent(SDL_WINDOWEVENT_SHOWN),
                    WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)}),
              Log{"Invalidate"});
    // The "--set" form of an option is never touched.
    WriteOption("Window", "x", "5", true);
    Pump({WindowEvent(SDL_WINDOWEVENT_MOVED, 140, 90)});
    EXPECT_EQ(Option("Window", "x"), "5");
    WriteOption("Window", "x", "", true);
    EXPECT_EQ(Option("Window", "x"), "140");
    // A new drawable size rescales the UI before the screen hears of it.
    EXPECT_EQ(Pump({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720)}).back(), "WindowChanged");
    EXPECT_EQ(m_pApp->GetVideoMode()->m_nWindowWidth, 1280);
    EXPECT_EQ(m_pApp->GetVideoMode()->m_nWindowHeight, 720);
}

TEST_F(EventPumpTest, PointerLeavingAndEnteringTheWindow)
{
    Pump({WindowEvent(SDL_WINDOWEVENT_LEAVE)});
    EXPECT_FALSE(m_pApp->IsMouseInWindow());
    Pump({WindowEvent(SDL_WINDOWEVENT_ENTER)});
    EXPECT_TRUE(m_pApp->IsMouseInWindow());
}

TEST_F(EventPumpTest, LosingFocusSilencesAndRegainingItRestoresAndReleasesEverything)
{
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    m_pEngine->SetKeys({CKeyInfo('a', 4, 1), CKeyInfo('b', 4, 1)});
    m_pEngine->m_keys[0].m_nCount = 3;
    m_pEngine->m_keys[1].m_nCount = 5;
    Pump({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10)});  // a double click pending
    SDL_SetModState(KMOD_LSHIFT);

    Pump({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(pMixer->GetMasterVolume(), 0);
    EXPECT_EQ(m_pEngine->m_keys[1].m_nCount, 5);

    Pump({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(pMixer->GetMasterVolume(), 100);
    EXPECT_EQ(m_pEngine->m_keys[0].m_nCount, 0);
    EXPECT_EQ(m_pEngine->m_keys[1].m_nCount, 0);
    EXPECT_EQ(SDL_GetModState(), KMOD_NONE);
    EXPECT_EQ(Pump({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10)}), Log{"LDown 5,5"});
}

// ---------------------------------------------------------------------------
// Platform events

constexpr size_t kZoomOffset = 28;
constexpr size_t kPressXOffset = 24;
constexpr size_t kPressYOffset = 28;

TEST_F(EventPumpTest, PlatformEventsHaveTypesOfTheirOwnThatSdlsEventsNeverMatch)
{
    const uint32_t types[] = {CMesoth::GetZoomGestureEventType(), CMesoth::GetLongPressEventType(),
                              CMesoth::GetDeviceResetEventType()};
    for (uint32_t nType : types) {
        EXPECT_GE(nType, uint32_t(SDL_USEREVENT));
        EXPECT_NE(nType, uint32_t(SDL_USEREVENT + 1));  // the session-ending event
    }
    EXPECT_NE(types[0], types[1]);
    EXPECT_NE(types[1], types[2]);
    EXPECT_NE(types[0], types[2]);

    CRecordingEngine other;
    m_pApp->AddEngine(&other);
    // SDL's audio-device-added event, sent at start-up, carries 0x1100; the
    // numbers 0x804 and 0x806 are no platform events either.
    SDL_Event added = {};
    added.type = SDL_AUDIODEVICEADDED;
    EXPECT_EQ(uint32_t(SDL_AUDIODEVICEADDED), 0x1100u);
    SDL_Event raw804 = PlatformEvent(0x804, kZoomOffset, 1.0f);
    SDL_Event raw806 = PlatformEvent(0x806, kPressXOffset, 8.0f, kPressYOffset, 8.0f);
    EXPECT_EQ(Pump({added, raw804, raw806}), Log{});
    EXPECT_EQ(other.Take(), Log{});

    // The registered reset reaches every engine of the list.
    SDL_Event reset = {};
    reset.type = CMesoth::GetDeviceResetEventType();
    EXPECT_EQ(Pump({reset}), Log{"VisitPanels"});
    EXPECT_EQ(other.Take(), Log{"VisitPanels"});
}

TEST_F(EventPumpTest, ZoomGestureTurnsTheWheelByItsSign)
{
    const uint32_t nZoom = CMesoth::GetZoomGestureEventType();
    EXPECT_EQ(Pump({PlatformEvent(nZoom, kZoomOffset, -0.5f), PlatformEvent(nZoom, kZoomOffset, 0.0f),
                    PlatformEvent(nZoom, kZoomOffset, 2.0f)}),
              (Log{"Wheel 0,1,1", "Wheel 1,1,1"}));
    WriteOption("Program Options", "Fake Touch UI", "1", true);
    EXPECT_EQ(Pump({PlatformEvent(nZoom, kZoomOffset, 2.0f)}), Log{});
    WriteOption("Program Options", "Fake Touch UI", "", true);
    m_pEngine->m_bChecks = false;
    EXPECT_EQ(Pump({PlatformEvent(nZoom, kZoomOffset, 2.0f)}), Log{});
}

TEST_F(EventPumpTest, LongPressClicksThenOpensTheContextActionAtItsWindowPoint)
{
    const uint32_t nPress = CMesoth::GetLongPressEventType();
    EXPECT_EQ(Pump({PlatformEvent(nPress, kPressXOffset, 100.7f, kPressYOffset, 50.2f)}),
              (Log{"LUp 100,50", "LDown 100,50", "LUp 100,50", "RDown 100,50", "RUp 100,50"}));
}

// ---------------------------------------------------------------------------
// Key repeat defaults from the options

class KeyRepeatOptionTest : public OptionsTest {};

TEST_F(KeyRepeatOptionTest, RepeatRateOfZeroOrBelowNeverDividesByZero)
{
    LoadOptions(g_pszSettingsFile);
    const struct {
        const char* pszValue;
        uint32_t nRate;  // frames between repeats
    } cases[] = {{"31", 1}, {"0", 31}, {"14", 3}, {"-1", 1}, {"-5", 1}};
    for (const auto& c : cases) {
        WriteOption("Keyboard", "Repeat Rate", c.pszValue, false);
        CMesoth app(0, nullptr);
        EXPECT_EQ(app.GetKeyRepeatRate(), c.nRate) << c.pszValue;
        EXPECT_EQ(CKeyInfo('a').m_nRate, c.nRate) << c.pszValue;
    }
}

}  // namespace
