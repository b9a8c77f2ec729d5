#pragma once

// The world clock: game time in ticks, 15 to a second, 900 to a minute,
// 4500 to an hour and 108000 to a day; it stands still at 0 until a game
// starts it. It drives the day and night of the visible area, lets scripts,
// resting and the console jump forward, leaves a session's clock in the
// host's hands and fills the talk-table tokens of dates and durations.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CString.h"

class CTimerWorld {
public:
    // The four unit values that other code multiplies together.
    static constexpr uint8_t kTicksPerSecond = 15;
    static constexpr uint8_t kSecondsPerMinute = 60;
    static constexpr uint8_t kMinutesPerHour = 5;
    static constexpr uint8_t kHoursPerDay = 24;
    static constexpr uint32_t kTicksPerMinute = 900;
    static constexpr uint32_t kTicksPerHour = 4500;
    static constexpr uint32_t kTicksPerDay = 108000;
    // Ticks of the day at which the times of day begin.
    static constexpr uint32_t TIME_DAWN = 27000;
    static constexpr uint32_t TIME_DAY = 31500;
    static constexpr uint32_t TIME_DUSK = 94500;
    static constexpr uint32_t TIME_NIGHT = 99000;

    CTimerWorld() = default;
    uint32_t TimeOfDay() const { return m_gameTime % kTicksPerDay; }

    uint32_t GetGameTime() const { return m_gameTime; }
    // Stores the time and brings the visible area's light up to it.
    void SetGameTime(uint32_t nTime)
    {
        m_gameTime = nTime;
        UpdateLightLevel();
    }
    uint32_t GetElapsedHours() const { return m_gameTime / kTicksPerHour; }
    // The day from 1, the hour 0..23 (an hour begins half an hour of game
    // time early), and the period of the day by the tick of the day.
    uint32_t GetCurrentDay() const { return m_gameTime / kTicksPerDay + 1; }
    uint32_t GetCurrentHour() const { return (m_gameTime + kTicksPerHour / 2) % kTicksPerDay / kTicksPerHour; }
    bool IsDay() const { return TimeOfDay() >= TIME_DAY && TimeOfDay() < TIME_DUSK; }
    bool IsNight() const { return TimeOfDay() >= TIME_NIGHT || TimeOfDay() < TIME_DAWN; }
    bool IsDawn() const { return TimeOfDay() >= TIME_DAWN && TimeOfDay() < TIME_DAY; }
    bool IsDusk() const { return TimeOfDay() >= TIME_DUSK && TimeOfDay() < TIME_NIGHT; }
    // The hour of the day counted from its first tick, 0..23, and the
    // three day parts by the tick of the day: morning [27000, 54000),
    // afternoon [54000, 81000), evening [81000, 99000).
    uint32_t GetHourOfDay() const { return TimeOfDay() / kTicksPerHour; }
    bool IsMorning() const { return TimeOfDay() >= TIME_DAWN && TimeOfDay() < kTicksPerDay / 2; }
    bool IsAfternoon() const { return TimeOfDay() >= kTicksPerDay / 2 && TimeOfDay() < kTicksPerDay * 3 / 4; }
    bool IsEvening() const { return TimeOfDay() >= kTicksPerDay * 3 / 4 && TimeOfDay() < TIME_NIGHT; }
    bool IsActive() const { return m_active != 0; }
    uint8_t GetLastFadeStep() const { return m_nLastFadeStep; }

    // The per-frame step: one tick on even frames while the clock runs (or
    // when forced), then the day/night events of that tick.
    void Tick(bool bForce);
    // Dawn, day, dusk and night events of the current tick on the visible area.
    void CheckTimeOfDay();
    // Brings the visible area's day or night up to the current time.
    void UpdateLightLevel();
    // Jumps to the next moment whose tick of the day is nTimeOfDay.
    void AdvanceCurrentTime(uint32_t nTimeOfDay);
    // Jumps forward by nTicks; a minute or less is ignored.
    void AddGameTime(uint32_t nTicks);
    // Stop takes this frame's tick back; both keep the world screen's
    // interface shown while a script had hidden it.
    void StopTime();
    void StartTime();
    // Sets the date and duration tokens of the talk table for nTime, then
    // fetches strref with them into *pText.
    void SetTimeTokens(uint32_t nTime, uint32_t nStrref, CString* pText);

private:
    // The calendar of the rule tables MONTHS and YEARS, read once: the
    // rule tables never change after the game object is built.
    struct CCalendar {
        std::vector<uint32_t> m_monthDays;   // days of month n, up to the first without days
        std::vector<int32_t> m_monthNames;   // strref of the name of month n
        uint32_t m_nYearLength = 0;          // their sum
        int32_t m_nStartYear = 0;
        uint32_t m_nStartTicks = 0;          // ticks of the day at time 0
        int32_t m_nNormalFormat = 0;         // strrefs of the two date formats
        int32_t m_nSpecialFormat = 0;
    };
    const CCalendar& GetCalendar();
    void Jump(uint32_t nAmount);

    std::unique_ptr<CCalendar> m_pCalendar;  // read at the first date; owned

    // The last date built. The journal dates every entry it adds, mostly
    // within the same minute: while the talk table has not changed since,
    // the same minute gives the same tokens and the same text.
    struct CDateMemo {
        static constexpr int kKeys = 9;
        uint32_t m_key[kKeys] = {};   // the date's fields and the strref asked for
        uint32_t m_nTlkChanges = 0;   // the talk table's change count after the build
        bool m_bValid = false;
        CString m_strText;
    };
    CDateMemo m_lastDate;

    uint32_t m_gameTime = 0;      // ticks since time zero; wraps as u32
    uint8_t m_active = 0;         // the clock runs
    uint8_t m_nLastFadeStep = 0;  // last dawn or dusk step handed to the visible area
};
