#pragma once

// The world clock: game time in ticks, 15 to a second, 4500 to an hour and
// 108000 to a day; it stands still at 0 until a game starts it.

#include <cstdint>

class CTimerWorld {
public:
    static constexpr uint32_t kTicksPerHour = 4500;

    CTimerWorld() = default;

    uint32_t GetGameTime() const { return m_gameTime; }
    // Stores the time and recomputes the visible area's light.
    void SetGameTime(uint32_t nTime)
    {
        m_gameTime = nTime;
        UpdateLightLevel();
    }
    uint32_t GetElapsedHours() const { return m_gameTime / kTicksPerHour; }
    bool IsActive() const { return m_active != 0; }
    void StartTime() { m_active = 1; }
    void StopTime()
    {
        m_active = 0;
        m_nLastFadeStep = 255;
    }
    // The light of the visible area follows the time of day once areas
    // are drawn with it.
    void UpdateLightLevel() {}

private:
    uint32_t m_gameTime = 0;      // ticks since time zero; wraps as u32
    uint8_t m_active = 0;         // the clock runs
    uint8_t m_nLastFadeStep = 0;  // last dawn or dusk step handed to the visible area
};
