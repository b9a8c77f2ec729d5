#pragma once

// Party formation: chooses the characters that start a multiplayer game.

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenParty : public CScreenBase {
public:
    CScreenParty() = default;

    // The shared slots of the game screens.
    CShortKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_LBUTTON_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)

};
