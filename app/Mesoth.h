#pragma once

// The application object: the one object that owns the process's long-lived
// parts. Created once by main and never destroyed; reached through
// g_pMesoth. So far it holds the command-line state, the engines and the
// loading progress record.

#include <cstdint>

#include "app/ProgressBar.h"
#include "foundation/CString.h"
#include "foundation/PtrList.h"

class CEngine;
class CSoundMixer;
class CVidMode;

// Where a mouse button last went down and how many frames ago.
struct CMouseButtonState {
    int32_t m_nDownX = 0;              // last down position, UI units
    int32_t m_nDownY = 0;
    uint32_t m_nDoubleClickCount = 0;  // frames since the last down
};

class CMesoth {
public:
    // Reads the argument switches ("--set", "--exitonerror"); the other
    // arguments, joined with blanks, become the command-line text that
    // ParseCommandLine reads.
    CMesoth(int nArgs, char** ppArgs);
    ~CMesoth();
    CMesoth(const CMesoth&) = delete;
    CMesoth& operator=(const CMesoth&) = delete;

    // Reads the "+" switches of the command-line text into the session
    // fields and keeps in the text only the words it did not understand.
    // The run step calls it once, as the text stands, before the devices open.
    void ParseCommandLine();

    const CString& GetCommandLine() const { return m_strCommandLine; }
    void SetCommandLine(const char* pszText) { m_strCommandLine = pszText; }

    // The session that the "+" switches preset.
    bool IsHost() const { return m_bHost != 0; }
    bool IsJoin() const { return m_bJoin != 0; }
    const CString& GetAddress() const { return m_strAddress; }
    const CString& GetPort() const { return m_strPort; }
    const CString& GetPlayerName() const { return m_strPlayerName; }
    const CString& GetPassword() const { return m_strPassword; }
    bool IsNewGame() const { return m_bNewGame != 0; }
    bool IsLoadGame() const { return m_bLoadGame != 0; }
    const CString& GetSessionName() const { return m_strSessionName; }
    uint8_t GetStartFlag() const { return m_bStart; }
    void SetStartFlag(uint8_t bStart) { m_bStart = bStart; }
    bool HasLocation() const { return m_bLocation != 0; }
    const CString& GetLocation() const { return m_strLocation; }
    bool IsExpansion() const { return m_bExpansion != 0; }
    int32_t GetMaxPlayers() const { return m_nMaxPlayers; }

    bool IsExitOnError() const { return m_bExitOnError != 0; }

    // Makes pEngine the active engine: the old one is deactivated, pending
    // double clicks and the new engine's key counts are dropped, and no tick
    // or draw reaches a screen until the switch is complete. Null is ignored.
    virtual void SelectEngine(CEngine* pEngine);

    // Appends a non-null engine to the engine list.
    void AddEngine(CEngine* pEngine);
    // Late init: every engine's EngineInitialized in list order, then the
    // start engine becomes active.
    void StartEngines();
    // Shutdown: EngineDestroyed on each engine from the head as it leaves
    // the list; the engines themselves are not deleted.
    void DestroyEngines();
    // A game begins / ends: every engine in list order.
    void BroadcastGameInit();
    void BroadcastGameUninit();
    // The render device was reset: every engine's VisitPanels.
    void ResetDeviceObjects();

    CEngine* GetActiveEngine() const { return m_pActiveEngine; }
    CEngine* GetStartEngine() const { return m_pStartEngine; }
    void SetStartEngine(CEngine* pEngine) { m_pStartEngine = pEngine; }
    const CPtrList& GetEngines() const { return m_lEngines; }
    bool IsEngineReady() const { return m_bEngineReady != 0; }
    // Left 0, right 1, middle 2.
    CMouseButtonState& GetMouseButton(int nButton) { return m_mouseButtons[nButton]; }
    uint32_t GetDoubleClickWindow() const { return m_nDoubleClickWindow; }
    CPtrList& GetPendingList() { return m_lPending; }

    CSoundMixer* GetSoundMixer() const { return m_pSoundMixer; }
    // The video object while an engine is active, else null.
    CVidMode* GetVideoMode() const { return m_pActiveEngine != nullptr ? m_pVidMode : nullptr; }
    CVidMode** GetVideoModeMember() { return &m_pVidMode; }
    void SetVideoMode(CVidMode* pVidMode) { m_pVidMode = pVidMode; }

    // Repeat values that key records take when built with 0.
    uint32_t GetKeyRepeatDelay() const { return m_nKeyRepeatDelay; }
    uint32_t GetKeyRepeatRate() const { return m_nKeyRepeatRate; }
    void SetKeyRepeat(uint32_t nDelay, uint32_t nRate) { m_nKeyRepeatDelay = nDelay, m_nKeyRepeatRate = nRate; }

    CProgressBar& GetProgressBar() { return m_progressBar; }

private:
    void ReadArguments(int nArgs, char** ppArgs);

    CMouseButtonState m_mouseButtons[3];  // left, right, middle
    uint32_t m_nDoubleClickWindow = 16;   // frames within which two downs are a double click
    int32_t m_bEngineReady = 0;           // 1 while an engine is selected and active
    CPtrList m_lEngines{10};              // CEngine*, in order of registration; not owned
    CEngine* m_pStartEngine = nullptr;    // the first engine to select
    CString m_strCommandLine;   // "+" switches still to parse; afterwards the words no switch took
    int32_t m_bHost = 0;        // "+host": this machine hosts a session
    int32_t m_bJoin = 0;        // "+connect": this machine joins one
    CString m_strAddress;       // "+connect": the host's address
    CString m_strPort;          // "+host" or "+connect": the port, as written
    CString m_strPlayerName;    // "+name"
    CString m_strPassword;      // "+password"
    int32_t m_bNewGame = 0;     // "+newgame": start a new game
    int32_t m_bLoadGame = 0;    // "+loadgame": load a saved game
    CString m_strSessionName;   // "+hostname", only after "+host"
    uint8_t m_bStart = 0;       // read by the start screen; no switch sets it
    uint8_t m_bLocation = 0;    // "+location" was given
    CString m_strLocation;      // "+location"
    uint8_t m_bExpansion = 0;   // "+qlx": the expansion campaign
    int32_t m_nMaxPlayers = 6;  // "+maxplayers", 1 to 6
    CSoundMixer* m_pSoundMixer = nullptr;  // the one mixer; none is made yet
    int32_t m_bPendingGuard = 0;           // set while a switch empties the pending list
    CPtrList m_lPending{10};               // emptied at each engine switch; not owned
    CEngine* m_pActiveEngine = nullptr;    // gets the ticks, the draws and the input
    CVidMode* m_pVidMode = nullptr;        // the video object; not owned yet
    uint32_t m_nKeyRepeatDelay = 4;        // "Repeat Delay" as stored: 2 x value + 2
    uint32_t m_nKeyRepeatRate = 1;         // "Repeat Rate" as stored: 30 / (value + 1) + 1
    CProgressBar m_progressBar;            // progress of the running long operation

    int32_t m_bExitOnError = 0;  // "--exitonerror"; nothing reads it yet
};

extern CMesoth* g_pMesoth;

// Frames per second that the frame loop aims at; 30 until the late init
// reads "Maximum Frame Rate". Timed entries advance by one frame's share.
extern uint32_t g_nFrameRateCap;
