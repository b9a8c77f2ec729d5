#pragma once

// The multiplayer screen: the session's players, characters and permissions.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenMultiPlayer : public CScreenBase {
public:
    CScreenMultiPlayer() = default;
    // Stores the screen's mode and applies it.
    void SetMode(int32_t nMode);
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
