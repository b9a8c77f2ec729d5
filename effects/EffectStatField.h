#pragma once

// A statistic of the derived block named by its field rather than by its
// statistic id: the effects that write statistics on every build keep their
// fields in tables, and a direct field costs far less than the id's lookup.

#include <cstdint>

#include "creature/DerivedStats.h"

// A signed 16-bit field or a 32-bit one; the other pointer is null.
struct CStatField {
    int16_t CDerivedStatsScalars::*p16;   // the 16-bit field, or null
    uint32_t CDerivedStatsScalars::*p32;  // the 32-bit field, or null
};
constexpr CStatField Stat(int16_t CDerivedStatsScalars::*p)
{
    return {p, nullptr};
}
constexpr CStatField Stat(uint32_t CDerivedStatsScalars::*p)
{
    return {nullptr, p};
}
constexpr CStatField kNoStat = {nullptr, nullptr};
