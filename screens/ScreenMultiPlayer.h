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

private:
    int32_t m_nMode = 0;  // which of the screen's states shows
};
