// The event pump: drains SDL's queue before every frame and turns each event
// into calls of the active engine's input slots. Screens never read SDL's
// queue themselves. Input pacing (double clicks, key repeats) counts frames,
// so it runs faster at a higher frame rate.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "app/MessageBox.h"
#include "app/Options.h"
#include "app/StartUp.h"
#include "sound/SoundMixer.h"
#include "video/ResPVR.h"
#include "video/VidMode.h"

namespace {

// SDL key codes the pump treats itself.
constexpr uint32_t KEY_LCTRL = 0x400000E0;
constexpr uint32_t KEY_LSHIFT = 0x400000E1;
constexpr uint32_t KEY_LALT = 0x400000E2;
constexpr uint32_t KEY_RCTRL = 0x400000E4;
constexpr uint32_t KEY_RSHIFT = 0x400000E5;
constexpr uint32_t KEY_RALT = 0x400000E6;
constexpr uint32_t KEY_F4 = 0x4000003D;
constexpr uint32_t KEY_RETURN = 0x0D;
constexpr uint32_t KEY_AC_BACK = 0x4000010E;  // the application-control Back key
constexpr uint32_t KEY_ESCAPE = 0x1B;
constexpr int32_t SCAN_ESCAPE = 41;
constexpr uint16_t MOD_ALT = 0x300;        // either Alt
constexpr uint16_t MOD_CAPS = 0x2000;      // Caps Lock
constexpr uint32_t WINDOW_FULL_OR_MAX = 0x81;  // full screen | maximised
constexpr uint32_t EVENT_END_SESSION = SDL_USEREVENT + 1;

// Byte offsets of the platform events' values inside the event.
constexpr size_t ZOOM_AMOUNT_OFFSET = 28;
constexpr size_t LONG_PRESS_X_OFFSET = 24;
constexpr size_t LONG_PRESS_Y_OFFSET = 28;

// One type from SDL's registry, never the number of the session-ending user
// event that the rest of the program sends as a fixed number.
uint32_t RegisterPlatformEvent()
{
    for (;;) {
        uint32_t nType = SDL_RegisterEvents(1);
        if (nType != EVENT_END_SESSION)
            return nType;  // (uint32_t)-1 when SDL has none left: matches no event
    }
}

struct PlatformEventTypes {
    uint32_t nZoomGesture = RegisterPlatformEvent();
    uint32_t nLongPress = RegisterPlatformEvent();
    uint32_t nDeviceReset = RegisterPlatformEvent();
    uint32_t nPanGesture = RegisterPlatformEvent();
    uint32_t nTapGesture = RegisterPlatformEvent();
};

const PlatformEventTypes& GetPlatformEventTypes()
{
    static const PlatformEventTypes s_types;
    return s_types;
}

float ReadEventFloat(const SDL_Event& event, size_t nOffset)
{
    float f = 0;
    memcpy(&f, reinterpret_cast<const uint8_t*>(&event) + nOffset, sizeof(f));
    return f;
}

void WriteOptionNumber(const char* pszSection, const char* pszName, int32_t nValue)
{
    char szText[16];
    snprintf(szText, sizeof(szText), "%d", nValue);
    WriteOption(pszSection, pszName, szText, false);
}

// True when the window is neither full screen nor maximised, the only state
// whose position and size are worth keeping.
bool IsPlainWindow(uint32_t nWindowId)
{
    return (SDL_GetWindowFlags(SDL_GetWindowFromID(nWindowId)) & WINDOW_FULL_OR_MAX) == 0;
}

// Applies the rule to every record of the engine's key table and reports
// the key of each record for which it answers true, in the engine's array of
// reported keys. Returns how many were reported.
template <typename Rule>
int32_t WalkKeyTable(CEngine& engine, Rule rule)
{
    const int32_t nKeys = engine.GetNumVirtualKeys();
    if (nKeys <= 0)
        return 0;
    CKeyInfo* pKeys = engine.GetVirtualKeys();
    uint32_t* pReported = engine.GetVirtualKeysFlags();
    int32_t nReported = 0;
    for (int32_t i = 0; i < nKeys; i++)
        if (rule(pKeys[i]))
            pReported[nReported++] = pKeys[i].m_nKeyCode;
    return nReported;
}

// The engine slots of one mouse button and its record in the application.
struct ButtonSlots {
    int nRecord;  // index of the application's record: left 0, right 1, middle 2
    bool (CEngine::*pfnCheck)();
    void (CEngine::*pfnDblClk)(int32_t, int32_t);
    void (CEngine::*pfnDown)(int32_t, int32_t);
    void (CEngine::*pfnUp)(int32_t, int32_t);
};

// SDL's buttons 1 (left), 2 (middle) and 3 (right); null for the others.
const ButtonSlots* FindButtonSlots(uint8_t nButton)
{
    static const ButtonSlots s_buttons[] = {
        {0, &CEngine::CheckLButton, &CEngine::OnLButtonDblClk, &CEngine::OnLButtonDown, &CEngine::OnLButtonUp},
        {2, &CEngine::CheckMButton, &CEngine::OnMButtonDblClk, &CEngine::OnMButtonDown, &CEngine::OnMButtonUp},
        {1, &CEngine::CheckRButton, &CEngine::OnRButtonDblClk, &CEngine::OnRButtonDown, &CEngine::OnRButtonUp},
    };
    return nButton >= SDL_BUTTON_LEFT && nButton <= SDL_BUTTON_RIGHT ? &s_buttons[nButton - SDL_BUTTON_LEFT] : nullptr;
}

// The next event of the drain. SDL ends a polling loop before the events
// pushed during it; the pump takes those too (Alt+F4's quit among them), so
// that everything queued while it runs is handled in the same drain.
bool NextEvent(SDL_Event& event)
{
    return SDL_PollEvent(&event) != 0 || SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

uint32_t CMesoth::GetZoomGestureEventType() { return GetPlatformEventTypes().nZoomGesture; }
uint32_t CMesoth::GetLongPressEventType() { return GetPlatformEventTypes().nLongPress; }
uint32_t CMesoth::GetDeviceResetEventType() { return GetPlatformEventTypes().nDeviceReset; }
uint32_t CMesoth::GetPanGestureEventType() { return GetPlatformEventTypes().nPanGesture; }
uint32_t CMesoth::GetTapGestureEventType() { return GetPlatformEventTypes().nTapGesture; }

CPoint CMesoth::WindowToUIPoint(int32_t x, int32_t y) const
{
    return m_pVidMode != nullptr ? m_pVidMode->WindowToUI(x, y) : CPoint(x, y);
}

int32_t CMesoth::PumpEvents()
{
    const PlatformEventTypes& platform = GetPlatformEventTypes();
    SDL_Event event;
    while (NextEvent(event)) {
        CEngine* pEngine = m_pActiveEngine;
        if (pEngine != nullptr && pEngine->OnEvent(&event))
            continue;
        const uint32_t nType = event.type;
        switch (nType) {
        case SDL_QUIT:
            if (ConfirmQuit())
                ShutDown(-1, nullptr, nullptr);
            continue;
        case SDL_WINDOWEVENT:
            OnWindowEvent(event);
            continue;
        case SDL_KEYDOWN:
            OnKeyDown(event);
            continue;
        case SDL_KEYUP:
            OnKeyUp(event);
            continue;
        case SDL_TEXTEDITING:
            continue;
        case SDL_TEXTINPUT:
            if (pEngine != nullptr)
                pEngine->OnTextInput(event.text.text);
            continue;
        case SDL_MOUSEMOTION:
            if (pEngine != nullptr && pEngine->CheckMouseMove()) {
                CPoint pt = WindowToUIPoint(event.motion.x, event.motion.y);
                if (pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y) {
                    pEngine->OnMouseMove(pt.x, pt.y);
                    m_ptLastMouse = pt;
                }
            }
            continue;
        case SDL_MOUSEBUTTONDOWN:
            OnButtonDown(event);
            continue;
        case SDL_MOUSEBUTTONUP:
            OnButtonUp(event);
            continue;
        case SDL_MOUSEWHEEL:
            if (pEngine != nullptr && pEngine->CheckMouseWheel())
                pEngine->OnMouseWheel(event.wheel.y >= 0, 1, m_nMouseWheelAmount, 0);
            continue;
        case EVENT_END_SESSION:
            ShutDown(-1, nullptr, nullptr);  // does not return
        default:
            break;
        }
        // The platform events have types SDL hands out at run time.
        if (nType == platform.nZoomGesture) {
            if (!IsFakeTouchUI() && pEngine != nullptr && pEngine->CheckMouseWheel()) {
                float fAmount = ReadEventFloat(event, ZOOM_AMOUNT_OFFSET);
                if (fAmount < 0)
                    pEngine->OnMouseWheel(false, 1, 1, 0);
                else if (fAmount > 0)
                    pEngine->OnMouseWheel(true, 1, 1, 0);
            }
        } else if (nType == platform.nLongPress) {
            if (pEngine != nullptr) {
                // Window pixels, as the platform layer gives them.
                auto x = int32_t(ReadEventFloat(event, LONG_PRESS_X_OFFSET));
                auto y = int32_t(ReadEventFloat(event, LONG_PRESS_Y_OFFSET));
                // Ends any drag, clicks, and opens the context action.
                pEngine->OnLButtonUp(x, y);
                pEngine->OnLButtonDown(x, y);
                pEngine->OnLButtonUp(x, y);
                pEngine->OnRButtonDown(x, y);
                pEngine->OnRButtonUp(x, y);
            }
        } else if (nType == platform.nDeviceReset) {
            FreeAllTextures();
            ResetDeviceObjects();
        } else if (nType == platform.nPanGesture || nType == platform.nTapGesture) {
            // Only a screen's filter gives them a meaning.
        } else {
            SDL_Log("unknown event(%d)\n", int(nType));
        }
    }
    return 0;
}

void CMesoth::OnWindowEvent(const SDL_Event& event)
{
    CEngine* pEngine = m_pActiveEngine;
    const SDL_WindowEvent& window = event.window;
    switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        if (pEngine != nullptr)
            pEngine->InvalidateScreen();
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (IsPlainWindow(window.windowID)) {
            WriteOptionNumber("Window", "x", window.data1);
            WriteOptionNumber("Window", "y", window.data2);
        }
        break;
    case SDL_WINDOWEVENT_RESIZED:
        if (pEngine != nullptr)
            pEngine->OnResize(window.data1, window.data2);
        if (IsPlainWindow(window.windowID)) {
            WriteOptionNumber("Window", "w", window.data1);
            WriteOptionNumber("Window", "h", window.data2);
        }
        if (pEngine != nullptr)
            pEngine->OnWindowChanged();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ApplyUIScale(window.data1, window.data2);
        if (m_pActiveEngine != nullptr)
            m_pActiveEngine->OnWindowChanged();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        WriteOption("Window", "Maximized", window.event == SDL_WINDOWEVENT_MAXIMIZED ? "1" : "0", false);
        if (pEngine != nullptr)
            pEngine->OnWindowChanged();
        break;
    case SDL_WINDOWEVENT_ENTER:
        m_bMouseInWindow = 1;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        SDL_ShowCursor(1);
        SDL_SetCursor(nullptr);  // redraws the current cursor
        m_bMouseInWindow = 0;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ResetModifierKeys();
        if (m_pSoundMixer != nullptr)
            m_pSoundMixer->SetMasterVolume(100);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_pSoundMixer != nullptr)
            m_pSoundMixer->SetMasterVolume(0);
        break;
    default:
        break;
    }
}

void CMesoth::SetModifiers(uint32_t nKeyCode, uint16_t nModState, bool bDown)
{
    CEngine* pEngine = m_pActiveEngine;
    if (pEngine->CheckCtrl() && (nKeyCode == KEY_LCTRL || nKeyCode == KEY_RCTRL))
        pEngine->SetCtrl(bDown);
    if (pEngine->CheckShift() && (nKeyCode == KEY_LSHIFT || nKeyCode == KEY_RSHIFT))
        pEngine->SetShift(bDown);
    if (pEngine->CheckAlt() && (nKeyCode == KEY_LALT || nKeyCode == KEY_RALT))
        pEngine->SetAlt(bDown);
    if (pEngine->CheckCapsLock())
        pEngine->SetCapsLock((nModState & MOD_CAPS) != 0);
}

void CMesoth::OnKeyDown(SDL_Event& event)
{
    SDL_Keysym& key = event.key.keysym;
    if (m_pActiveEngine != nullptr)
        SetModifiers(uint32_t(key.sym), key.mod, true);
    // The shortcuts still reach the engine's key table below.
    if ((key.mod & MOD_ALT) != 0 && uint32_t(key.sym) == KEY_F4) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        quit.quit.timestamp = SDL_GetTicks();
        SDL_PushEvent(&quit);
    }
    if ((key.mod & MOD_ALT) != 0 && uint32_t(key.sym) == KEY_RETURN)
        ToggleFullScreen();
    if (uint32_t(key.sym) == KEY_AC_BACK) {
        key.sym = SDL_Keycode(KEY_ESCAPE);
        key.scancode = SDL_Scancode(SCAN_ESCAPE);
    }

    CEngine* pEngine = m_pActiveEngine;  // the toggle may have switched it
    if (pEngine == nullptr)
        return;
    const uint32_t nKeyCode = uint32_t(key.sym);
    const int32_t nReported = WalkKeyTable(*pEngine, [nKeyCode](CKeyInfo& info) {
        if (info.m_nKeyCode != nKeyCode) {
            // Another key went down: this one counts as released.
            info.m_nCount = 0;
            return false;
        }
        const uint32_t nOld = uint32_t(info.m_nCount);
        const uint32_t nCount = nOld + 1;
        info.m_nCount = int32_t(nCount);
        // The first press, then every rate-th repeat from the delay on.
        return nOld == 0 || (nCount >= info.m_nDelay && (nCount - info.m_nDelay) % info.m_nRate == 0);
    });
    if (nReported > 0)
        pEngine->OnKeyDown(nReported);
}

void CMesoth::OnKeyUp(const SDL_Event& event)
{
    CEngine* pEngine = m_pActiveEngine;
    if (pEngine == nullptr)
        return;
    const uint32_t nKeyCode = uint32_t(event.key.keysym.sym);
    SetModifiers(nKeyCode, event.key.keysym.mod, false);
    // Only the records of this key are released; the others keep counting.
    const int32_t nReported = WalkKeyTable(*pEngine, [nKeyCode](CKeyInfo& info) {
        if (info.m_nKeyCode != nKeyCode)
            return false;
        info.m_nCount = 0;
        return true;
    });
    if (nReported > 0)
        pEngine->OnKeyUp(nReported);
}

void CMesoth::OnButtonDown(const SDL_Event& event)
{
    CEngine* pEngine = m_pActiveEngine;
    const ButtonSlots* pSlots = FindButtonSlots(event.button.button);
    if (pEngine == nullptr || pSlots == nullptr)
        return;
    const CPoint pt = WindowToUIPoint(event.button.x, event.button.y);
    if (!(pEngine->*pSlots->pfnCheck)())
        return;
    CMouseButtonState& state = m_mouseButtons[pSlots->nRecord];
    if (state.m_nDoubleClickCount < m_nDoubleClickWindow && abs(pt.x - state.m_nDownX) <= m_nDoubleClickWidth / 2 &&
        abs(pt.y - state.m_nDownY) <= m_nDoubleClickHeight / 2) {
        (pEngine->*pSlots->pfnDblClk)(pt.x, pt.y);
        // A third click starts afresh; the position stays.
        state.m_nDoubleClickCount = m_nDoubleClickWindow;
        return;
    }
    (pEngine->*pSlots->pfnDown)(pt.x, pt.y);
    state.m_nDownX = pt.x;
    state.m_nDownY = pt.y;
    state.m_nDoubleClickCount = 0;
}

void CMesoth::OnButtonUp(const SDL_Event& event)
{
    CEngine* pEngine = m_pActiveEngine;
    const ButtonSlots* pSlots = FindButtonSlots(event.button.button);
    if (pEngine == nullptr || pSlots == nullptr)
        return;
    const CPoint pt = WindowToUIPoint(event.button.x, event.button.y);
    if ((pEngine->*pSlots->pfnCheck)())
        (pEngine->*pSlots->pfnUp)(pt.x, pt.y);
}

void CMesoth::ResetModifierKeys()
{
    for (CMouseButtonState& button : m_mouseButtons)
        button.m_nDoubleClickCount = m_nDoubleClickWindow;
    if (m_pActiveEngine != nullptr) {
        CKeyInfo* pKeys = m_pActiveEngine->GetVirtualKeys();
        const int32_t nKeys = m_pActiveEngine->GetNumVirtualKeys();
        for (int32_t i = 0; pKeys != nullptr && i < nKeys; i++)
            pKeys[i].m_nCount = 0;
    }
    SDL_SetModState(KMOD_NONE);
}

void CMesoth::ToggleFullScreen()
{
    SDL_Window* pWindow = m_pVidMode != nullptr ? m_pVidMode->GetWindow() : nullptr;
    if (pWindow == nullptr)
        return;
    if ((SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowGrab(pWindow, SDL_FALSE);
        SDL_SetWindowFullscreen(pWindow, 0);
    } else {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(pWindow), &mode) == 0)
            SDL_SetWindowDisplayMode(pWindow, &mode);
        SDL_RestoreWindow(pWindow);
        SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN);
        SDL_SetWindowGrab(pWindow, SDL_TRUE);
    }
    const bool bFullScreen = (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    WriteOption("Window", "Full Screen", bFullScreen ? "1" : "0", false);
}

bool CMesoth::AskToQuit(const char* pszQuestion)
{
    return ShowMessageBox(MESSAGEBOX_ERROR_YES_NO, g_strWindowTitle, pszQuestion, nullptr) != 0;
}
