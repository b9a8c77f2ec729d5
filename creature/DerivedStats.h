#pragma once

// A creature's statistics as the rules see them, addressed by number 1-201;
// any other number reads 0. So far it holds the numbers and the levels of
// the class parts that the rule queries read.

#include <cstdint>

class CDerivedStats {
public:
    static constexpr int kStatCount = 202;
    static constexpr int kCustomClassNameMixed = 172;  // strref, -1 for none
    static constexpr int kCustomClassNameLower = 173;  // strref, -1 for none

    CDerivedStats()
    {
        m_stats[kCustomClassNameMixed] = -1;
        m_stats[kCustomClassNameLower] = -1;
    }

    int32_t GetStat(int nStat) const { return nStat >= 1 && nStat < kStatCount ? m_stats[nStat] : 0; }
    void SetStat(int nStat, int32_t nValue)
    {
        if (nStat >= 1 && nStat < kStatCount)
            m_stats[nStat] = nValue;
    }

    // Levels of the class parts in their order (first, second, third).
    void SetLevels(const uint8_t levels[3])
    {
        for (int i = 0; i < 3; i++)
            m_levels[i] = levels[i];
    }
    // The level of the fighter-type part (fighter, paladin, ranger) of the
    // class, 0 when it has none.
    uint8_t GetWarriorLevel(uint8_t nClass) const;
    // Whether the class is, or has a part that is, fighter, paladin or
    // ranger.
    static bool HasWarriorPart(uint8_t nClass);
    // The level used for level checks: the first level of a single class,
    // the rounded-up mean of the levels of a multi-class.
    uint8_t GetAverageLevel(uint8_t nClass) const;
    uint8_t GetFirstLevel() const { return m_levels[0]; }

    int16_t GetMaxHitPoints() const { return m_nMaxHitPoints; }
    void SetMaxHitPoints(int16_t n) { m_nMaxHitPoints = n; }
    int16_t GetArmorClass() const { return m_nArmorClass; }
    void SetArmorClass(int16_t n) { m_nArmorClass = n; }

private:
    int32_t m_stats[kStatCount] = {};
    uint8_t m_levels[3] = {};
    int16_t m_nMaxHitPoints = 0;  // maximum hit points
    int16_t m_nArmorClass = 10;   // armour class; lower is better
};
