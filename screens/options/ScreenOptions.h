#pragma once

// The options screen: graphics, sound, game play and quitting.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenOptions : public CScreenBase {
public:
    CScreenOptions() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)


    // The start-screen variant: the start screen and the movies screen set
    // it before they select this screen.
    void SetFromStartScreen(bool bFromStartScreen) { m_bFromStartScreen = bFromStartScreen ? 1 : 0; }
    bool IsFromStartScreen() const { return m_bFromStartScreen != 0; }

private:
    uint8_t m_bFromStartScreen = 0;  // runs its start-screen variant
};
