#pragma once

// The connection screen: hosting or joining a multiplayer session. For now
// it keeps what the menus hand it when they join a listed session: the
// selected session, the join asked for, the message popup's values and the
// popup panel opened.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenConnection : public CScreenBase {
public:
    static constexpr int32_t kMessageButtons = 3;

    CScreenConnection() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_STORED_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()


    // The id of the mp_sessions row to join; -1 none.
    void SetSelectedSession(int32_t nSession) { m_nSelectedSession = nSession; }
    int32_t GetSelectedSession() const { return m_nSelectedSession; }
    // Readies the screen for a fresh visit before it is selected. The
    // provider steps are not built yet: the visits are counted.
    void PrepareEntry(bool bCommandLine)
    {
        (void)bCommandLine;
        m_nEntries++;
    }
    uint32_t GetEntryCount() const { return m_nEntries; }
    // Joins the selected session. Joining itself is not built yet: the
    // request is counted.
    void BeginJoin() { m_nJoinRequests++; }
    uint32_t GetJoinRequests() const { return m_nJoinRequests; }

    // The message popup: its mode, text and button strrefs (-1 none).
    void SetMessageMode(int32_t nMode) { m_nMessageMode = nMode; }
    void SetMessageText(int32_t nStrref) { m_nMessageText = nStrref; }
    void SetMessageButton(int32_t nButton, int32_t nStrref)
    {
        if (nButton >= 0 && nButton < kMessageButtons)
            m_nMessageButtons[nButton] = nStrref;
    }
    int32_t GetMessageMode() const { return m_nMessageMode; }
    int32_t GetMessageText() const { return m_nMessageText; }
    int32_t GetMessageButton(int32_t nButton) const
    {
        return nButton >= 0 && nButton < kMessageButtons ? m_nMessageButtons[nButton] : -1;
    }
    // Opens a popup panel over the main panel; only the last one is kept
    // until the popup stack exists.
    void ShowPopup(int32_t nPanel) { m_nPopup = nPanel; }
    int32_t GetPopup() const { return m_nPopup; }

private:
    int32_t m_nSelectedSession = -1;
    uint32_t m_nJoinRequests = 0;
    int32_t m_nMessageMode = 0;
    int32_t m_nMessageText = -1;
    int32_t m_nMessageButtons[kMessageButtons] = {-1, -1, -1};
    int32_t m_nPopup = -1;
    uint32_t m_nEntries = 0;  // PrepareEntry calls
};
