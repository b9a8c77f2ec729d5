#pragma once

// The main game screen: the area view, the action bar, the message window
// and the chat box. Every feedback line of the game goes to its message
// window.

#include <cstdint>

#include "app/ScreenBase.h"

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

private:
    CUIControlTextDisplay* m_pMessageText = nullptr;  // the text area that receives messages; its panel owns it
    CUIPanel* m_pViewPanel = nullptr;                 // the area view's panel; the manager owns it
    int32_t m_bCheatKeysEnabled = 0;                  // debug keys on
};
