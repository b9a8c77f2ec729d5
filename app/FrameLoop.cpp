// The frame loop: what one frame does and in which order, the counters that
// the rest of the program reads (frame counter, double-click counters,
// frames per second) and the sleep that caps the frame rate.
//
// Order within a frame: path searches, sound fades, the timer update (music,
// counters, the active engine's timed entries and tick), the render step,
// the network step, then the sleep. Everything runs on the game thread; the
// streams, the network and the path search advance here and nowhere else.

#include <SDL.h>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "area/PathSearch.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "video/DrawLayer.h"

void CMesoth::RunFrame()
{
    const uint32_t nStart = SDL_GetTicks();
    PathSearchStep();
    SoundLibService();
    TimerUpdate(0, 0, 0, 0, 0);

    // Every frame renders exactly once.
    m_bFrameRequested = 1;
    if (m_bFrameRequested != 0) {
        m_bFrameRequested = 0;
        m_bRendering = 1;
        Render();
        m_bRendering = 0;
        m_bFrameRendered = 1;
    }
    m_network.Update();

    // A sleep, not a busy wait: a frame over its budget starts the next at
    // once and no time is made up. A playing movie paces itself.
    const auto nElapsed = int32_t(SDL_GetTicks() - nStart);
    const uint32_t nBudget = 1000u / g_nFrameRateCap;
    if (nElapsed < int32_t(nBudget) && m_bMoviePlaying == 0)
        SDL_Delay(nBudget - uint32_t(nElapsed));
}

void CMesoth::TimerUpdate(int32_t nArg1, int32_t nArg2, int32_t nArg3, int32_t nArg4, int32_t nArg5)
{
    (void)nArg1, (void)nArg2, (void)nArg3, (void)nArg4, (void)nArg5;
    if (m_pSoundMixer != nullptr)
        m_pSoundMixer->UpdateMusic();
    m_nFrameCounter++;
    m_nTimerFramesThisSecond++;
    const uint32_t nNow = SDL_GetTicks();
    for (CMouseButtonState& button : m_mouseButtons)
        button.m_nDoubleClickCount++;
    if (nNow - m_nTimerSecondStart > 1000) {
        m_nTimerFramesPerSecond = m_nTimerFramesThisSecond;
        m_nTimerFramesThisSecond = 0;
        m_nTimerSecondStart = nNow;
    }
    if (m_bEngineReady != 0 && m_pActiveEngine != nullptr) {
        m_pActiveEngine->UpdateTimers();
        // The engine may have switched inside its timed entries.
        if (m_bEngineReady != 0 && m_pActiveEngine != nullptr)
            m_pActiveEngine->TimerSynchronousUpdate();
    }
}

void CMesoth::Render()
{
    if (m_bEngineReady == 0 || m_pActiveEngine == nullptr)
        return;
    CProgressBar& progress = m_progressBar;
    if (progress.IsActive()) {
        // The loading display owns such a frame; nothing else is drawn.
        if (progress.GetProgress() != 0 || progress.GetTotal() != 0)
            OnProgress(progress.GetMode(), progress.GetProgress(), progress.GetTotal(), progress.GetWaiting(),
                       int32_t(progress.GetTextStrRef()), progress.GetLoadFlag(), progress.GetRemote(), 0, 0, 0, 0);
        return;
    }
    m_nRenderFramesThisSecond++;
    const uint32_t nNow = SDL_GetTicks();
    if (nNow - m_nRenderSecondStart > 1000) {
        m_nRenderFramesPerSecond = m_nRenderFramesThisSecond;
        m_nRenderFramesThisSecond = 0;
        m_nRenderSecondStart = nNow;
    }
    if (m_bMoviePlaying == 0)
        DrawClear();
    m_pActiveEngine->InvalidateScreen();
    m_pActiveEngine->Render();
    if (m_bMoviePlaying == 0)
        DrawSwapBuffers();
}
