#pragma once

// The application object: the one object that owns the process's long-lived
// parts (engines, video object, sound mixer, progress record) and the options
// of the frame. Created once by main and never destroyed: the process ends
// inside ShutDown with it alive. Reached through g_pMesoth.
//
// The virtual operations keep their declaration order, which the rest of the
// program counts in; the game's application (COstrelMesoth) overrides them
// and adds its own behind them. Render and TimerUpdate sit with the frame
// loop's members below.

#include <cstddef>
#include <cstdint>

#include "app/ProgressBar.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "multiplayer/Network.h"

class CEngine;
class CRes;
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
    // Also sets the input state from the "Mouse" and "Keyboard" options and
    // creates the sound mixer (nothing is opened yet).
    CMesoth(int nArgs, char** ppArgs);
    virtual ~CMesoth();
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
    // The password to join a selected session with.
    void SetPassword(const CString& strPassword) { m_strPassword = strPassword; }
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

    // ---- Virtual operations, in slot order (slot 0, Render, and slot 29,
    // TimerUpdate, are the frame loop's) ----
    // Lays the screens out again for the current UI size.
    virtual void LayoutForResolution() {}
    // Nine numeric queries that no part of the engine core reads.
    virtual int32_t ReservedQuery2() { return 0; }
    virtual int32_t ReservedQuery3() { return 0; }
    virtual int32_t ReservedQuery4() { return 0; }
    virtual int32_t ReservedQuery5() { return 0; }
    virtual int32_t ReservedQuery6() { return 0; }
    virtual int32_t ReservedQuery7() { return 0; }
    virtual int32_t ReservedQuery8() { return 0; }
    virtual int32_t ReservedQuery9() { return 0; }
    virtual int32_t ReservedQuery10() { return 0; }
    // A new resource object of the class that parses the type (from new);
    // a plain CRes for types without a class of their own.
    virtual CRes* AllocResObject(int32_t nType);
    virtual const char* GetIconResourceName() { return ""; }
    // The first part of screenshot file names.
    virtual void GetScreenShotPrefix(CString& strPrefix) { strPrefix = "Scrn"; }
    virtual int32_t GetCounter() { return 0; }
    // Opens the window, the GL context and the sound; 1 on success.
    virtual int32_t InitDevices();
    virtual void OnProgress(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6,
                            int32_t n7, int32_t n8, int32_t n9, int32_t n10, int32_t n11)
    {
        (void)n1, (void)n2, (void)n3, (void)n4, (void)n5, (void)n6, (void)n7, (void)n8, (void)n9,
            (void)n10, (void)n11;
    }
    virtual void SetProgressDisplayValue(int32_t nValue) { (void)nValue; }
    virtual void SendLoadingProgress() {}
    virtual void Reserved19(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6,
                            int32_t n7)
    {
        (void)n1, (void)n2, (void)n3, (void)n4, (void)n5, (void)n6, (void)n7;
    }
    virtual void Reserved20(int32_t n) { (void)n; }
    // The network object resets its players: the texts it shows meanwhile.
    virtual void GetSessionTexts(CString& str1, CString& str2, CString& str3)
    {
        (void)str1, (void)str2, (void)str3;
    }
    // The network object asks for its session to be closed; the session
    // it had has ended.
    virtual void OnSessionCloseRequested() {}
    virtual void OnSessionEnded() {}
    virtual void OnPlayerJoined(int32_t nPlayerId, const CString& strName) { (void)nPlayerId, (void)strName; }
    virtual void OnPlayerVisible(int32_t nPlayerId) { (void)nPlayerId; }
    virtual void OnPlayerLeft(int32_t nPlayerId) { (void)nPlayerId; }
    virtual bool AcceptsMessage(const uint8_t* pData, uint32_t nSize) { (void)pData, (void)nSize; return false; }
    virtual bool Reserved28(int32_t n1, int32_t n2, int32_t n3) { (void)n1, (void)n2, (void)n3; return false; }

    // Makes pEngine the active engine: the old one is deactivated, pending
    // double clicks and the new engine's key counts are dropped, and no tick
    // or draw reaches a screen until the switch is complete. Null is ignored.
    virtual void SelectEngine(CEngine* pEngine);
    // The only way the process ends: removes the timer, destroys the engines
    // (EngineDestroyed, the objects stay), deletes the video object and exits
    // with code 0. A line other than -1 reports a failed check (logged).
    [[noreturn]] virtual void ShutDown(int32_t nLine, const char* pszFile, const char* pszNote);
    virtual const char* GetKeyFileName() { return "Mesoth.key"; }
    virtual int8_t GetLastSoundChannel() { return 16; }
    virtual int32_t GetMovieAttenuation() { return 0; }
    // Program options that need the game object and the video object.
    virtual void LoadProgramOptions() {}
    virtual void ResetDefaultFont() {}
    virtual void ApplySoundVolumes() {}
    virtual uint16_t GetGameSpyPort() { return 0; }
    virtual uint16_t GetMultiplayerPort() { return 0; }
    virtual void SetControlRedrawFrames(uint8_t nCount) { (void)nCount; }
    // Slot 41, the quit confirmation, is the event pump's (ConfirmQuit).
    virtual void GetServiceIdentifier(CString& strOut) { strOut.Empty(); }
    virtual void GetServiceValue(CString& strOut) { strOut.Empty(); }
    virtual void GetLaunchTexts(CString& str1, CString& str2, CString& str3)
    {
        str1.Empty(), str2.Empty(), str3.Empty();
    }
    // Loads the song list and the channel ceilings into the mixer.
    virtual void LoadSongList() {}
    virtual bool IsEnvironmentalChannel(int32_t nChannel) { (void)nChannel; return false; }
    virtual bool IsEnvironmentalAudio() { return false; }
    virtual void InvalidateActiveScreen() {}
    // The reverb parameters of a sound environment: its preset, damping,
    // decay, volume and reverb level; the game's application answers from
    // its rule tables (1, every output set). The base knows none (0).
    virtual uint8_t GetSoundEnvironment(const char* pszName, uint32_t* pPreset, float* pDamping, float* pDecay,
                                        float* pVolume, float* pReverbLevel)
    {
        (void)pszName, (void)pPreset, (void)pDamping, (void)pDecay, (void)pVolume, (void)pReverbLevel;
        return 0;
    }
    virtual bool IsGameOverMode() { return false; }

    // ---- Start-up (StartUp.cpp) ----
    // Parses the "+" switches, opens the devices, reads the program options,
    // runs the late init, then pumps events and runs frames forever.
    [[noreturn]] void Run();
    // One step of Run before the frame loop: everything but the loop itself.
    void StartUp();
    // Menu tables, theme scripts and SQL globals, the engines, the UI scale,
    // the frame-rate cap. Returns 1.
    int32_t LateInit();
    // A new video object sized by the "Graphics" options.
    void CreateVideo();
    // Font options, then the resource manager.
    void InitServices();
    void LoadFontOptions();
    // Clears the devices-open flag and deletes the video object.
    void ReleaseVideo();
    // Fits the window to the UI's aspect limits and sets the UI size.
    void ApplyUIScale(int32_t nWidth, int32_t nHeight);
    // Closes / reopens the sound around a change of device; false when
    // there was nothing to do.
    bool SuspendDevices();
    bool ResumeDevices();
    bool IsFakeTouchUI();
    // The device's on-screen keyboard, where it has one; bShow false asks
    // for nothing.
    void ShowScreenKeyboard(bool bShow = true);
    void HideScreenKeyboard();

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
    CNetwork& GetNetwork() { return m_network; }

    bool AreDevicesOpen() const { return m_bDevicesOpen != 0; }
    bool IsLateInitDone() const { return m_bLateInitDone != 0; }
    const CPoint& GetScreenPosition() const { return m_ptScreenPosition; }
    void SetScreenPosition(const CPoint& pt) { m_ptScreenPosition = pt; }
    bool IsFirstFrameOutline() const { return m_bFirstFrameOutline != 0; }
    bool IsMirrorFX() const { return m_bMirrorFX != 0; }
    bool IsAlternateSRCurve() const { return m_bAlternateSRCurve != 0; }
    uint32_t GetSRCurveRadius() const { return m_nSRCurveRadius; }
    bool IsDoubleByteText() const { return m_bDoubleByteText != 0; }
    bool IsBGRA() const { return m_bBGRA != 0; }
    const CString& GetFontName() const { return m_strFontName; }
    // "F NORMAL", "F TREVAN", "F STONEBIG", "F STONESML", "F TOOLFONT",
    // "F FLOATTXT", in that order.
    const CString& GetFontOption(int nIndex) const { return m_strFonts[nIndex]; }
    bool IsSubtitlesOn() const { return m_bSubtitles != 0; }
    // SDL timer id; removed by ShutDown when not 0.
    int32_t GetTimer() const { return m_nTimer; }
    void SetTimer(int32_t nTimer) { m_nTimer = nTimer; }
    bool IsPointerDrawRequested() const { return m_bPointerDraw != 0; }
    void SetPointerDrawRequest(bool bOn) { m_bPointerDraw = bOn ? 1 : 0; }
    // Asks for a render in the next frame (a long operation's progress).
    void RequestFrame() { m_bFrameRequested = 1; }
    bool IsFrameRequested() const { return m_bFrameRequested != 0; }
    const uint32_t* GetFrameCounterMember() const { return &m_nFrameCounter; }
    int32_t GetScreenWord(int nIndex) const { return m_nScreenWords[nIndex]; }
    void SetScreenWord(int nIndex, int32_t nValue) { m_nScreenWords[nIndex] = nValue; }

protected:
    // Options read during construction that the game's application fills.
    int32_t m_bDoubleByteText = 0;        // "Double Byte Character Support"
    int32_t m_bBGRA = 1;                  // "Graphics" "BGRA"
    CString m_strFontName;                // "Font Name"; empty for the bitmap fonts
    CPoint m_ptScreenPosition{200, 200};  // "Screen Position X", "Screen Position Y"
    int32_t m_bMirrorFX = 1;              // "Use Mirror FX"
    int32_t m_bFirstFrameOutline = 0;     // "First Frame Outline"
    int32_t m_bAlternateSRCurve = 0;      // "Alternate SR Curve"
    uint32_t m_nSRCurveRadius = 768;      // "SR Curve Radius", at most 2048

private:
    void ReadArguments(int nArgs, char** ppArgs);
    // Clears the input state and reads the "Mouse" and "Keyboard" options.
    void InitInputState();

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
    CSoundMixer* m_pSoundMixer = nullptr;  // the one mixer; owned, made by the constructor
    int32_t m_bPendingGuard = 0;           // set while a switch empties the pending list
    CPtrList m_lPending{10};               // emptied at each engine switch; not owned
    CEngine* m_pActiveEngine = nullptr;    // gets the ticks, the draws and the input
    CVidMode* m_pVidMode = nullptr;        // the video object; owned, made by CreateVideo
    CNetwork m_network;                    // the multiplayer session
    uint32_t m_nKeyRepeatDelay = 4;        // "Repeat Delay" as stored: 2 x value + 2
    uint32_t m_nKeyRepeatRate = 1;         // "Repeat Rate" as stored: 30 / (value + 1) + 1
    CProgressBar m_progressBar;            // progress of the running long operation

    int32_t m_bExitOnError = 0;  // "--exitonerror"; nothing reads it yet

    int32_t m_bLateInitDone = 0;       // set at the end of the late init
    int32_t m_nTimer = 0;              // SDL timer id, 0 when none
    int32_t m_nRememberedSong = -1;    // song to restart when the sound resumes
    float m_fListener[4] = {};         // listener position saved while suspended (x, y, z, unused)
    int32_t m_bDevicesOpen = 0;        // 1 from opening the devices to their release or suspension
    int32_t m_bPointerDraw = 0;        // the cursor code asks for the pointer to be drawn
    int32_t m_nScreenWords[2] = {};    // kept for the world-map and party screens
    CString m_strFonts[6];             // font resource names, see GetFontOption
    int32_t m_bSubtitles = 0;          // "Display Subtitles"

    // ---- begin: event pump and frame loop (app/EventPump.cpp, app/FrameLoop.cpp) ----
public:
    // Drains SDL's queue into the active engine; 0 once the queue is empty.
    // A confirmed quit and the session-ending user event (SDL_USEREVENT + 1)
    // end the process inside ShutDown.
    int32_t PumpEvents();
    // No double click pending, every key record of the active engine
    // released, SDL's modifier state cleared.
    void ResetModifierKeys();
    // Switches the video object's window between full screen and a window
    // and writes "Window" "Full Screen".
    void ToggleFullScreen();
    // One frame: per-frame services, timer update, render, network step,
    // then a sleep up to 1000 / g_nFrameRateCap ms since the frame began.
    void RunFrame();
    // Application slot 0: draws the active engine once it is ready.
    virtual void Render();
    // Application slot 29: the counters and the active engine's two ticks.
    // The arguments are read by no implementation; the frame loop passes 0.
    virtual void TimerUpdate(int32_t nArg1, int32_t nArg2, int32_t nArg3, int32_t nArg4, int32_t nArg5);
    // Application slot 41: whether a quit event may end the program.
    virtual bool ConfirmQuit() { return true; }
    // Asks the user through the message-box hook, with the window title as
    // caption and Yes and No: true for Yes. The game's quit confirmation
    // asks with its talk-table question.
    static bool AskToQuit(const char* pszQuestion);

    // SDL event types of the platform events (zoom gesture, long press,
    // render-device reset, two-finger pan, tap), registered on first use so
    // that no event of SDL's own is ever taken for one of them. The zoom
    // gesture is the pinch: its ratio is the float at byte offset 16 (the
    // pump's wheel amount at 28); the pan's x and y motion and the tap's
    // point are floats at offsets 24 and 28.
    static uint32_t GetZoomGestureEventType();
    static uint32_t GetLongPressEventType();
    static uint32_t GetDeviceResetEventType();
    static uint32_t GetPanGestureEventType();
    static uint32_t GetTapGestureEventType();
    static constexpr size_t kPinchRatioOffset = 16;
    static constexpr size_t kGestureXOffset = 24;
    static constexpr size_t kGestureYOffset = 28;

    uint32_t GetFrameCounter() const { return m_nFrameCounter; }
    uint32_t GetTimerFramesPerSecond() const { return m_nTimerFramesPerSecond; }
    uint32_t GetRenderFramesPerSecond() const { return m_nRenderFramesPerSecond; }
    bool IsMoviePlaying() const { return m_bMoviePlaying != 0; }
    void SetMoviePlaying(bool bPlaying) { m_bMoviePlaying = bPlaying ? 1 : 0; }
    bool IsFrameRendered() const { return m_bFrameRendered != 0; }
    bool IsRendering() const { return m_bRendering != 0; }
    bool IsMouseInWindow() const { return m_bMouseInWindow != 0; }
    CPoint GetLastMousePosition() const { return m_ptLastMouse; }
    // Where the pointer is taken to be; the event pump keeps it current.
    void SetLastMousePosition(const CPoint& pt) { m_ptLastMouse = pt; }
    int32_t GetDoubleClickWidth() const { return m_nDoubleClickWidth; }
    int32_t GetDoubleClickHeight() const { return m_nDoubleClickHeight; }
    void SetDoubleClickSize(int32_t nWidth, int32_t nHeight) { m_nDoubleClickWidth = nWidth, m_nDoubleClickHeight = nHeight; }

private:
    void OnWindowEvent(const union SDL_Event& event);
    void OnKeyDown(union SDL_Event& event);
    void OnKeyUp(const union SDL_Event& event);
    void OnButtonDown(const union SDL_Event& event);
    void OnButtonUp(const union SDL_Event& event);
    void SetModifiers(uint32_t nKeyCode, uint16_t nModState, bool bDown);
    CPoint WindowToUIPoint(int32_t x, int32_t y) const;

    int32_t m_nDoubleClickWidth = 4;        // "Mouse" "Double Click Width": UI units across a double click
    int32_t m_nDoubleClickHeight = 4;       // "Mouse" "Double Click Height"
    CPoint m_ptLastMouse;                   // UI point last sent to OnMouseMove; the software pointer's spot
    int32_t m_nMouseWheelAmount = 3;        // passed to OnMouseWheel
    int32_t m_bMouseInWindow = 1;           // 1 after the pointer entered the window, 0 after it left
    uint32_t m_nFrameCounter = 0;           // +1 per timer update; paces animations and input
    uint32_t m_nTimerSecondStart = 0;       // ticks when the timer count last restarted
    uint32_t m_nTimerFramesPerSecond = 0;   // timer updates in the last measured second
    uint32_t m_nTimerFramesThisSecond = 0;  // timer updates since m_nTimerSecondStart
    uint32_t m_nRenderSecondStart = 0;      // ticks when the render count last restarted
    uint32_t m_nRenderFramesPerSecond = 0;  // frames drawn in the last measured second
    uint32_t m_nRenderFramesThisSecond = 0; // frames drawn since m_nRenderSecondStart
    int32_t m_bFrameRequested = 0;          // a render is due in this frame
    int32_t m_bRendering = 0;               // set while Render runs
    int32_t m_bFrameRendered = 0;           // the frame's render has run
    int32_t m_bMoviePlaying = 0;            // a movie paces the frames: no clear, swap or sleep
    // ---- end: event pump and frame loop ----
};

extern CMesoth* g_pMesoth;

// Frames per second that the frame loop aims at; 30 until the late init
// reads "Maximum Frame Rate". Timed entries advance by one frame's share.
extern uint32_t g_nFrameRateCap;
