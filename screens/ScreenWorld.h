#pragma once

// The main game screen: the area view, the action bar, the message window
// and the chat box. Every feedback line of the game goes to its message
// window.

#include <cstdint>

#include "app/ScreenBase.h"
#include "area/AreaWeather.h"

class CUIControlTextDisplay;

class CScreenWorld : public CScreenBase {
public:
    static constexpr uint32_t kMessagePanel = 4;    // small message window
    static constexpr uint32_t kMessageControl = 3;  // its text area

    CScreenWorld() = default;

    // Appends a line to the message window with the area's own colours; the
    // position of the entry, or null when nothing was shown (no game in
    // progress, display text turned off, no message window loaded).
    POSITION DisplayText(const CString& strName, const CString& strText, int32_t nMarker, uint8_t bScrollToTop);
    // The panel that shows the area now.
    CUIPanel* GetViewPanel() const { return m_pViewPanel; }
    // Back to its state before any session.
    void Reset() {}
    // Enables the debug keys.
    void SetCheatKeysEnabled(bool bEnabled) { m_bCheatKeysEnabled = bEnabled ? 1 : 0; }
    bool AreCheatKeysEnabled() const { return m_bCheatKeysEnabled != 0; }

    // The game's pause.
    void TogglePauseGame() { m_bPaused = m_bPaused != 0 ? 0 : 1; }
    bool IsPaused() const { return m_bPaused != 0; }
    // The interface hidden by a game mode; the counter counts the modes
    // that hid it.
    void HideInterface() { m_bInterfaceHidden = 1; }
    void ShowInterface() { m_bInterfaceHidden = 0; }
    bool IsInterfaceHidden() const { return m_bInterfaceHidden != 0; }
    uint8_t& ModeHideCounter() { return m_nModeHideCount; }
    // The clock's requests that showed the interface while a script had
    // hidden it; each start of the clock gives one back (u8 arithmetic).
    bool IsInterfaceShownTemporarily() const { return m_nTemporaryInterfaceCount > 0; }
    void ChangeTemporaryInterfaceCount(bool bUp) { m_nTemporaryInterfaceCount = uint8_t(m_nTemporaryInterfaceCount + (bUp ? 1 : -1)); }
    uint8_t GetTemporaryInterfaceCount() const { return m_nTemporaryInterfaceCount; }
    // Game time that a jump of the clock skipped; the next timer update
    // hands it to every loaded area and clears it.
    void AddPendingPassedTime(uint32_t nTicks) { m_nPendingPassedTime += nTicks; }
    uint32_t GetPendingPassedTime() const { return m_nPendingPassedTime; }
    void ApplyPendingPassedTime();
    // The layout of a running dialog.
    void EnterDialogLayout() { m_bDialogLayout = 1; }
    void LeaveDialogLayout() { m_bDialogLayout = 0; }
    bool IsInDialogLayout() const { return m_bDialogLayout != 0; }
    // Set while a control holds the pointer.
    uint8_t GetPointerCapture() const { return m_bPointerCapture; }
    // Ctrl and Shift as the world screen last saw them.
    bool IsCtrlDown() const { return m_bCtrlDown != 0; }
    bool IsShiftDown() const { return m_bShiftDown != 0; }
    void SetModifierKeys(bool bCtrl, bool bShift) { m_bCtrlDown = bCtrl ? 1 : 0, m_bShiftDown = bShift ? 1 : 0; }
    // 8 while the container panel is open.
    int32_t GetPanelState() const { return m_nPanelState; }
    void SetPanelState(int32_t nState) { m_nPanelState = nState; }
    void CloseContainerPanel() { m_nPanelState = 0; }
    CAreaWeather& GetWeather() { return m_weather; }
    // Ticks left of the wait after a dialog (50 when one ends), in which
    // the game cannot be saved.
    uint32_t GetDialogCooldown() const { return m_nDialogCooldown; }
    void SetDialogCooldown(uint32_t n) { m_nDialogCooldown = n; }
    // Set while a chapter or text screen, a rest or a save holds the game.
    bool IsSystemPaused() const { return m_bSystemPause != 0; }
    void SetSystemPaused(bool b) { m_bSystemPause = b ? 1 : 0; }
    // A save of a session holds the game: joining closes, the game pauses
    // (with a notice when it ran). The end comes once every player has
    // reached the save's sync point and gives both back; false until then.
    void BeginSavePause();
    bool TryEndSavePause();
    // The switches of panels 0 and 1 (the panel is shown while it is 1),
    // and the view rectangle kept while the interface is hidden; both go
    // into the game file.
    uint8_t GetPanelSwitch(int n) const { return m_panelSwitches[n & 1]; }
    void SetPanelSwitch(int n, uint8_t b) { m_panelSwitches[n & 1] = b; }
    void SetSavedViewRect(const CRect& rView) { m_rSavedView = rView; }
    const CRect& GetSavedViewRect() const { return m_rSavedView; }

private:
    CUIControlTextDisplay* m_pMessageText = nullptr;  // the text area that receives messages; its panel owns it
    CUIPanel* m_pViewPanel = nullptr;                 // the area view's panel; the manager owns it
    int32_t m_bCheatKeysEnabled = 0;                  // debug keys on
    uint8_t m_bPaused = 0;                            // the game is paused
    uint8_t m_bInterfaceHidden = 0;                   // the interface is hidden
    uint8_t m_nModeHideCount = 0;                     // modes that hid the interface
    uint8_t m_nTemporaryInterfaceCount = 0;           // clock requests that showed a hidden interface
    uint32_t m_nPendingPassedTime = 0;                // jumped ticks not yet given to the areas
    uint8_t m_bDialogLayout = 0;                      // the dialog layout is on
    uint8_t m_bPointerCapture = 0;                    // a control holds the pointer
    uint8_t m_bCtrlDown = 0;                          // Ctrl held
    uint8_t m_bShiftDown = 0;                         // Shift held
    int32_t m_nPanelState = 0;                        // 8: container panel open
    CAreaWeather m_weather;                           // the weather
    uint32_t m_nDialogCooldown = 0;                   // ticks left of the after-dialog wait
    uint8_t m_bSystemPause = 0;                       // a system screen, rest or save holds the game
    uint8_t m_bPausedBeforeHold = 0;                  // the game was paused when the hold began
    uint8_t m_nSavedJoinOption = 1;                   // the join option the hold put aside
    uint8_t m_panelSwitches[2] = {1, 1};              // panels 0 and 1 shown
    CRect m_rSavedView;                               // view kept while the interface is hidden
};
