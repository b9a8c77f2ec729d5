// The application's engine list, the switch between engines and the
// broadcasts to all of them.

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "sound/SoundMixer.h"

void CMesoth::SelectEngine(CEngine* pEngine)
{
    if (pEngine == nullptr)
        return;
    // Until the switch completes, neither the timer update nor the render
    // step may reach a half-switched screen.
    m_bEngineReady = 0;
    if (m_pActiveEngine != nullptr) {
        m_pActiveEngine->EngineDeactivated();
        // A switch nested inside a deactivation must not empty the list twice.
        if (m_bPendingGuard == 0) {
            m_bPendingGuard = 1;
            m_lPending.RemoveAll();
            m_bPendingGuard = 0;
        }
        // No click on the old screen may pair with one on the new.
        for (CMouseButtonState& button : m_mouseButtons)
            button.m_nDoubleClickCount = m_nDoubleClickWindow;
        // A key held across the switch counts as a fresh press.
        CKeyInfo* pKeys = pEngine->GetVirtualKeys();
        int nKeys = pEngine->GetNumVirtualKeys();
        for (int i = 0; pKeys != nullptr && i < nKeys; i++)
            pKeys[i].m_nCount = 0;
    }
    pEngine->m_pPreviousEngine = m_pActiveEngine;
    m_pActiveEngine = pEngine;
    pEngine->EngineActivated();
    pEngine->OnWindowChanged();
    m_bEngineReady = 1;
}

void CMesoth::AddEngine(CEngine* pEngine)
{
    if (pEngine != nullptr)
        m_lEngines.AddTail(pEngine);
}

void CMesoth::StartEngines()
{
    for (POSITION pos = m_lEngines.GetHeadPosition(); pos != nullptr;)
        static_cast<CEngine*>(m_lEngines.GetNext(pos))->EngineInitialized();
    // Without a start engine the start-up shuts down; that path belongs to
    // the shutdown operation.
    if (m_pStartEngine != nullptr)
        SelectEngine(m_pStartEngine);
}

void CMesoth::DestroyEngines()
{
    while (!m_lEngines.IsEmpty()) {
        auto* pEngine = static_cast<CEngine*>(m_lEngines.GetHead());
        pEngine->EngineDestroyed();
        m_lEngines.RemoveHead();
    }
}

void CMesoth::BroadcastGameInit()
{
    for (POSITION pos = m_lEngines.GetHeadPosition(); pos != nullptr;) {
        auto* pEngine = static_cast<CEngine*>(m_lEngines.GetNext(pos));
        // A game's set-up can take long: keep the music stream fed between engines.
        if (m_pSoundMixer != nullptr)
            m_pSoundMixer->UpdateMusic();
        pEngine->EngineGameInit();
    }
}

void CMesoth::BroadcastGameUninit()
{
    for (POSITION pos = m_lEngines.GetHeadPosition(); pos != nullptr;)
        static_cast<CEngine*>(m_lEngines.GetNext(pos))->EngineGameUninit();
}

void CMesoth::ResetDeviceObjects()
{
    for (POSITION pos = m_lEngines.GetHeadPosition(); pos != nullptr;)
        static_cast<CEngine*>(m_lEngines.GetNext(pos))->VisitPanels();
}
