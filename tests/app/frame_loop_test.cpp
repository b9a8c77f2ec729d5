// The frame loop on a real application object with a recording engine,
// drawing through the draw layer on a real GL context (SDL's offscreen
// driver); swaps are counted through the present hook.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Mesoth.h"
#include "app/recording_engine.h"
#include "app/options_fixture.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"

namespace {

using Log = std::vector<std::string>;

int g_nSwaps = 0;
void CountSwap() { g_nSwaps++; }

// Logs the application's own two frame slots around the base behaviour.
class CFrameApp : public CMesoth {
public:
    CFrameApp() : CMesoth(0, nullptr) {}
    void TimerUpdate(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override
    {
        m_log.emplace_back("timer update");
        CMesoth::TimerUpdate(a, b, c, d, e);
    }
    void Render() override
    {
        m_log.emplace_back("render");
        CMesoth::Render();
    }
    Log m_log;
};

// Spends a set time in its draw slot and notes whether the application was
// inside its render step then.
class CBusyEngine : public CRecordingEngine {
public:
    uint32_t m_nDrawMs = 0;
    void Render() override
    {
        m_log.emplace_back(g_pMesoth->IsRendering() ? "Render (rendering)" : "Render");
        if (m_nDrawMs != 0)
            SDL_Delay(m_nDrawMs);
    }
};

class CFrameCountingEntry : public CTimedEntry {
public:
    using CTimedEntry::CTimedEntry;
    void OnTimer() override { m_nRuns++; }
    int m_nRuns = 0;
};

class FrameLoopTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        ASSERT_TRUE(glctx::Open());
        glctx::StartDrawLayer();
        m_pfnOldPresent = g_pfnDrawPresent;
        g_pfnDrawPresent = CountSwap;
        g_nSwaps = 0;
        LoadOptions(g_pszSettingsFile);
        m_pApp = std::make_unique<CFrameApp>();
        m_pEngine = std::make_unique<CBusyEngine>();
        m_pApp->AddEngine(m_pEngine.get());
    }

    void TearDown() override
    {
        g_nFrameRateCap = 30;
        m_pApp.reset();
        m_pEngine.reset();
        g_pfnDrawPresent = m_pfnOldPresent;
        DrawShutdown();
        OptionsTest::TearDown();
    }

    void Select()
    {
        m_pApp->SelectEngine(m_pEngine.get());
        m_pEngine->Take();
        m_pApp->m_log.clear();
    }

    // Wall-clock milliseconds that n frames take.
    double TimeFrames(int n)
    {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; i++)
            m_pApp->RunFrame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    std::unique_ptr<CFrameApp> m_pApp;
    std::unique_ptr<CBusyEngine> m_pEngine;
    void (*m_pfnOldPresent)() = nullptr;
};

TEST_F(FrameLoopTest, FrameTicksThenRendersTheActiveEngineOnce)
{
    Select();
    m_pApp->RunFrame();
    EXPECT_EQ(m_pApp->m_log, (Log{"timer update", "render"}));
    EXPECT_EQ(m_pEngine->Take(), (Log{"Timers", "Tick", "Invalidate", "Render (rendering)"}));
    EXPECT_TRUE(m_pApp->IsFrameRendered());
    EXPECT_FALSE(m_pApp->IsRendering());
    EXPECT_EQ(g_nSwaps, 1);
    EXPECT_EQ(m_pApp->GetFrameCounter(), 1u);
}

TEST_F(FrameLoopTest, NoTickAndNoDrawWithoutAReadyEngine)
{
    m_pApp->RunFrame();
    EXPECT_EQ(m_pApp->m_log, (Log{"timer update", "render"}));
    EXPECT_EQ(m_pEngine->Take(), Log{});
    EXPECT_EQ(g_nSwaps, 0);
    // The counters run all the same.
    EXPECT_EQ(m_pApp->GetFrameCounter(), 1u);
    EXPECT_EQ(m_pApp->GetMouseButton(0).m_nDoubleClickCount, m_pApp->GetDoubleClickWindow() + 1);
}

TEST_F(FrameLoopTest, TimedEntriesStepOnlyWhileTheirEngineIsActive)
{
    CFrameCountingEntry entry(10000, false, false);
    m_pEngine->AddTimedEntry(&entry);
    for (int i = 0; i < 40; i++)
        m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(entry.GetElapsed(), 0);
    Select();
    // 333 per update at 30 frames a second: 30 updates make 9990.
    for (int i = 0; i < 30; i++)
        m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(entry.m_nRuns, 0);
    m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    EXPECT_EQ(entry.m_nRuns, 1);
    EXPECT_EQ(entry.GetElapsed(), 323);
}

TEST_F(FrameLoopTest, PlayingMovieGetsNoClearNoSwapAndNoSleep)
{
    Select();
    m_pApp->SetMoviePlaying(true);
    const double fMs = TimeFrames(5);
    EXPECT_LT(fMs, 5 * 33.0 / 2);
    EXPECT_EQ(g_nSwaps, 0);
    const Log log = m_pEngine->Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Render (rendering)"), 5);
}

struct CapCase {
    uint32_t nCap;
    uint32_t nDrawMs;  // time each frame spends drawing
    double fFrameMs;   // what a frame should take
};

TEST_F(FrameLoopTest, CapSleepsTheRestOfTheBudgetAndNeverMakesUpTime)
{
    Select();
    const CapCase cases[] = {
        {30, 0, 33},   // budget 1000 / 30
        {30, 10, 33},  // 10 ms of work, 23 ms of sleep
        {90, 0, 11},   // budget 1000 / 90
        {30, 40, 40},  // over budget: no sleep
    };
    for (const CapCase& c : cases) {
        g_nFrameRateCap = c.nCap;
        m_pEngine->m_nDrawMs = c.nDrawMs;
        // A busy machine only ever makes frames longer: the shortest frame
        // shows the loop's own timing. Ticks are whole milliseconds, so a
        // frame may end up to 1 ms short.
        double fShortest = 1e9;
        for (int i = 0; i < 8; i++)
            fShortest = std::min(fShortest, TimeFrames(1));
        EXPECT_GE(fShortest, c.fFrameMs - 1) << "cap " << c.nCap << " draw " << c.nDrawMs;
        EXPECT_LE(fShortest, c.fFrameMs + 5) << "cap " << c.nCap << " draw " << c.nDrawMs;
    }
}

TEST_F(FrameLoopTest, FramesPerSecondChangeAtMostOncePerSecond)
{
    Select();
    g_nFrameRateCap = 90;
    struct Change {
        uint32_t nBefore, nAfter;  // ticks around the frame that changed them
        int nFrame;
        uint32_t nTimerFps, nRenderFps;
    };
    std::vector<Change> changes;
    uint32_t nTimerFps = m_pApp->GetTimerFramesPerSecond();
    const uint32_t nStart = SDL_GetTicks();
    for (int nFrame = 1; changes.size() < 2 && SDL_GetTicks() - nStart < 3500; nFrame++) {
        const uint32_t nBefore = SDL_GetTicks();
        m_pApp->RunFrame();
        if (m_pApp->GetTimerFramesPerSecond() != nTimerFps) {
            nTimerFps = m_pApp->GetTimerFramesPerSecond();
            changes.push_back({nBefore, SDL_GetTicks(), nFrame, nTimerFps, m_pApp->GetRenderFramesPerSecond()});
        }
    }
    ASSERT_EQ(changes.size(), 2u);
    for (size_t i = 1; i < changes.size(); i++) {
        EXPECT_GT(changes[i].nAfter - changes[i - 1].nBefore, 1000u);
        // Each figure counts the frames since the previous change. The
        // render figure is taken a moment later over nearly the same frames;
        // on a busy machine its second may hold fewer of them, never more.
        EXPECT_EQ(changes[i].nTimerFps, uint32_t(changes[i].nFrame - changes[i - 1].nFrame));
        EXPECT_GT(changes[i].nRenderFps, 0u);
        EXPECT_LE(changes[i].nRenderFps, changes[i].nTimerFps + 1);
    }
}

}  // namespace
