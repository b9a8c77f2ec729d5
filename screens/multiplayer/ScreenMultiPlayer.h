#pragma once

// The multiplayer screen: the session's players, characters and permissions.
// Whoever opens it sets its engine state: 1 the party set-up, 2 the party
// view of a running game.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenMultiPlayer : public CScreenBase {
public:
    CScreenMultiPlayer() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_STORED_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // Stores the screen's engine state and applies it.
    void SetEngineState(int32_t nState);
    int32_t GetMode() const { return m_nMode; }
    // Back to its state before any session.
    void Reset();
    // Set while the screen launches the session's game.
    bool IsLaunching() const { return m_bLaunching != 0; }
    void SetLaunching(bool b) { m_bLaunching = b ? 1 : 0; }

private:
    int32_t m_nMode = 0;       // which of the screen's states shows
    uint8_t m_bLaunching = 0;  // the session's game is being launched
};
