#pragma once

// The options screen: graphics, sound, game play and quitting.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenOptions : public CScreenBase {
public:
    CScreenOptions() = default;

    // The start-screen variant: the start screen and the movies screen set
    // it before they select this screen.
    void SetFromStartScreen(bool bFromStartScreen) { m_bFromStartScreen = bFromStartScreen ? 1 : 0; }
    bool IsFromStartScreen() const { return m_bFromStartScreen != 0; }

private:
    uint8_t m_bFromStartScreen = 0;  // runs its start-screen variant
};
