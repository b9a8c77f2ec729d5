#pragma once

// A move of the whole party that the host keeps until its deadline: armed
// by a player's request or the host's own, carried out by the world screen.

#include <cstdint>

#include "foundation/CString.h"

struct CPendingPartyMove {
    uint8_t m_bPending = 0;     // armed, not yet carried out
    uint32_t m_nDeadline = 0;   // game time in ticks
    int32_t m_nX = 0;           // where the party arrives, world pixels
    int32_t m_nY = 0;
    uint16_t m_nFacing = 0;
    CString m_strFirstName;     // as the request named them
    CString m_strSecondName;
};
