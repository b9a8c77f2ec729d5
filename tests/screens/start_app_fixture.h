#pragma once

// The whole program in this process on the generated installation: the
// application starts up as the program does (window and GL context on SDL's
// offscreen driver, OpenAL's null output, the late init with every screen),
// so the boot screen hands over to the start screen. Frames are stepped as
// the frame loop runs them, minus the present and the sleep, and read back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/install/install_writer.h"
#include "app/install/start_resources.h"
#include "app/options_fixture.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIPanel.h"
#include "ui/sdl_events.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"

class StartAppTest : public OptionsTest {
protected:
    static constexpr int32_t kWidth = 1024, kHeight = 768;

    void SetUp() override
    {
        OptionsTest::SetUp();
        // The tests' own GL window stays open for the process, so that the
        // GL library stays loaded while each program's window comes and goes.
        ASSERT_TRUE(glctx::Open(kWidth, kHeight));
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", OSTREL_GLSL_FOLDER));
        m_pCwd = std::make_unique<CScopedCwd>(m_dir / "install");
        ASSERT_TRUE(m_pCwd->Ok());
        sql_exec(g_pDatabase, "CREATE TABLE cfunctions( name string, cfunction integer );");
        LoadOptions(g_pszSettingsFile);
        WriteOption("Window", "Full Screen", "0", false);
    }

    void TearDown() override
    {
        if (m_pApp != nullptr) {
            if (m_pApp->GetNetwork().IsSessionOpen())
                m_pApp->GetNetwork().CloseSession(true);
            // A started game ends while the screens it reaches still exist.
            if (m_pApp->GetObjectGame()->IsGameInProgress() != 0)
                m_pApp->GetObjectGame()->DestroyGame(0, 0);
            const CPtrList& engines = m_pApp->GetEngines();
            for (POSITION pos = engines.GetHeadPosition(); pos != nullptr;)
                delete static_cast<CEngine*>(engines.GetNext(pos));
            delete m_pApp->GetObjectGame();
            delete m_pApp->GetCursor();
            if (m_pApp->GetSoundMixer() != nullptr)
                m_pApp->GetSoundMixer()->CleanUp();
            m_pApp->ReleaseVideo();
            delete m_pApp;
        }
        FreeResObjects();
        m_pCwd.reset();
        OptionsTest::TearDown();
    }

    // Starts the program with these command-line words.
    void Start(const std::vector<std::string>& words = {})
    {
        m_args = {"ostrel"};
        m_args.insert(m_args.end(), words.begin(), words.end());
        m_argv.clear();
        for (std::string& word : m_args)
            m_argv.push_back(word.data());
        m_argv.push_back(nullptr);
        m_pApp = new COstrelMesoth(int(m_args.size()), m_argv.data());
        m_pApp->Init();
        m_pApp->StartUp();
        m_pStart = m_pApp->GetStartScreen();
        ASSERT_NE(m_pStart, nullptr);
    }

    // One frame: the pending events, the timer update and the render step,
    // read back before it would be presented.
    std::vector<uint32_t> Step()
    {
        m_pApp->PumpEvents();
        m_pApp->TimerUpdate(0, 0, 0, 0, 0);
        DrawClear();
        if (CEngine* pActive = m_pApp->GetActiveEngine()) {
            pActive->InvalidateScreen();
            pActive->Render();
        }
        DrawFlush();
        return glctx::ReadBack(0, 0, kWidth, kHeight, kHeight);
    }

    // Frames without a draw, enough for a second click on the same spot to
    // be a click of its own rather than a double click.
    void Idle()
    {
        for (uint32_t n = 0; n <= m_pApp->GetDoubleClickWindow(); n++) {
            m_pApp->PumpEvents();
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
        }
    }

    // The start screen up with its main menu: the logo step and the frame
    // that restores the pointer.
    std::vector<uint32_t> StartToMenu()
    {
        Start();
        Step();
        return Step();
    }

    static uint8_t Grey(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        return uint8_t(px[size_t(y) * kWidth + size_t(x)] & 0xFF);
    }

    // Near the top left corner of a control, clear of its text.
    static uint8_t GreyAt(const std::vector<uint32_t>& px, const start_resources::Place& panel,
                          const start_resources::Place& control)
    {
        return Grey(px, panel.x + control.x + 3, panel.y + control.y + 3);
    }

    // A click with the left button at a screen point, through SDL's queue.
    void Click(int32_t x, int32_t y)
    {
        sdl_events::Push(sdl_events::Motion(x, y));
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y));
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, x, y));
        m_pApp->PumpEvents();
    }

    void ClickControl(uint32_t nPanel, const start_resources::Place& control)
    {
        const start_resources::Place panel = start_resources::PanelPlace(nPanel);
        Click(panel.x + control.x + 10, panel.y + control.y + 10);
    }

    void PressKey(int32_t nKey)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = nKey;
        sdl_events::Push(event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }

    CUIControlButton* Button(uint32_t nPanel, uint32_t nControl)
    {
        CUIPanel* pPanel = m_pStart->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nControl)) : nullptr;
    }

    CEngine* Active() const { return m_pApp->GetActiveEngine(); }
    CVisGame* GameObject() const { return m_pApp->GetObjectGame(); }

    COstrelMesoth* m_pApp = nullptr;
    CScreenStart* m_pStart = nullptr;

private:
    std::unique_ptr<CScopedCwd> m_pCwd;
    CScopedEnv m_sound{"ALSOFT_DRIVERS", "null"};
    CScopedEnv m_video{"SDL_VIDEODRIVER", "offscreen"};
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
