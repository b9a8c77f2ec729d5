#pragma once

// The start screen: new game, load, multiplayer and quit.

#include "app/ScreenBase.h"
#include "resource/ResRef.h"

class CScreenStart : public CScreenBase {
public:
    CScreenStart() = default;
    // The next activation goes on to the splash screen.
    void SetSplashPending() { m_bSplashPending = 1; }
    bool IsSplashPending() const { return m_bSplashPending != 0; }
    // Shows one of the screen's popup panels.
    void ShowPopup(uint32_t nPanel) { m_nPopup = int32_t(nPanel); }
    int32_t GetPopup() const { return m_nPopup; }
    // The background mosaic of panel 0, the screen's main panel.
    void SetBackground(const CResRef& mosaic) { m_background = mosaic; }
    const CResRef& GetBackground() const { return m_background; }

private:
    uint8_t m_bSplashPending = 0;  // the splash screen follows the next activation
    int32_t m_nPopup = -1;         // popup panel shown, -1 none
    CResRef m_background;          // panel 0's background mosaic
};
