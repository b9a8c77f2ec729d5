#pragma once

// The start screen: new game, load, multiplayer and quit.

#include "app/ScreenBase.h"

class CScreenStart : public CScreenBase {
public:
    CScreenStart() = default;
    // The next activation goes on to the splash screen.
    void SetSplashPending() { m_bSplashPending = 1; }
    bool IsSplashPending() const { return m_bSplashPending != 0; }
    // Shows one of the screen's popup panels.
    void ShowPopup(uint32_t nPanel) { m_nPopup = int32_t(nPanel); }
    int32_t GetPopup() const { return m_nPopup; }

private:
    uint8_t m_bSplashPending = 0;  // the splash screen follows the next activation
    int32_t m_nPopup = -1;         // popup panel shown, -1 none
};
