#pragma once

// The help screen.

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenHelp : public CScreenBase {
public:
    CScreenHelp() = default;

    // The shared slots of the game screens.
    CHelpKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_RBUTTON_SLOTS()

};
