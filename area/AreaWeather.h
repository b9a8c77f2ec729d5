#pragma once

// The weather of the world screen: rain or snow and their sounds, packed
// into a 16-bit state word for saved games.

#include <cstdint>

class CGameArea;

class CAreaWeather {
public:
    // Clear skies, nothing falling.
    void Reset() { m_nState = 0; }
    uint16_t GetStateWord() const { return m_nState; }
    void SetStateWord(uint16_t nState) { m_nState = nState; }
    // Starts the weather of a kind over the area from that game time: 1
    // rain, 2 snow; other kinds change nothing.
    void SetWeather(CGameArea* pArea, uint32_t nGameTime, uint8_t nKind)
    {
        (void)pArea, (void)nGameTime;
        if (nKind == kRain || nKind == kSnow)
            m_nKind = nKind;
    }
    uint8_t GetKind() const { return m_nKind; }
    uint16_t GetLevel() const { return m_nLevel; }
    void SetLevel(uint16_t nLevel) { m_nLevel = nLevel; }
    // Catches the weather up after the clock jumped (rest, travel). Until
    // the weather's own steps exist it only counts the calls.
    void Update() { m_nUpdates++; }
    uint32_t GetUpdateCount() const { return m_nUpdates; }

    static constexpr uint8_t kRain = 1;
    static constexpr uint8_t kSnow = 2;

private:
    uint16_t m_nState = 0;  // packed weather state
    uint8_t m_nKind = 0;    // what falls: 0 nothing, 1 rain, 2 snow
    uint16_t m_nLevel = 0;  // how hard it falls
    uint32_t m_nUpdates = 0; // catch-up updates run
};
