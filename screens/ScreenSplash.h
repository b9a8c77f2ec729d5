#pragma once

// The splash screen shown while the game starts.

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenSplash : public CScreenBase {
public:
    CScreenSplash() = default;

    // The shared slots of the game screens.
    CShortKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)

};
