#pragma once

// The weather of the world screen: rain or snow and their sounds, packed
// into a 16-bit state word for saved games.

#include <cstdint>

class CAreaWeather {
public:
    // Clear skies, nothing falling.
    void Reset() { m_nState = 0; }
    uint16_t GetStateWord() const { return m_nState; }
    void SetStateWord(uint16_t nState) { m_nState = nState; }

private:
    uint16_t m_nState = 0;  // packed weather state
};
