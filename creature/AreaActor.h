#pragma once

// A creature's entry in an area file (272 bytes, little-endian). The
// creature fills only the fields it keeps; every other byte of an entry it
// builds is zero.
//   0x000 32 name: written from the live specifier; with flag 0x8 read as
//            the creature's script name and the name of its specifiers
//   0x020  2 x                    0x022 2 y
//   0x024  2 destination x        0x026 2 destination y
//   0x028  4 flags (0x8 the name is the script name); read only
//   0x02C  2 spawned              0x02E 1 first character of the resource name
//            (read into the creature's m_chResRefFirst)
//   0x030  4 animation; neither written nor read by the creature
//   0x034  2 facing: written as the record writer reports it; read as the
//            facing the creature is built with
//   0x038  4 expiry: -1 none, else game time / 15 (seconds)
//   0x03C  2 move restriction     0x03E 2 move-to-object restriction
//   0x040  4 schedule, rotated right by one hour within 24 bits
//   0x044  4 times talked to
//   0x048  8 dialog: when not empty, the creature's dialog; read only
//   0x050  8 override script (level 0)   0x058 8 general (level 6)
//   0x060  8 class (level 4)             0x068 8 race (level 5)
//   0x070  8 default (level 7)           0x078 8 specific (level 2)
//            leading blanks are dropped; an empty name sets no script; only
//            the specific script is written back (the record keeps the others)
//   0x080  8 creature resource; "*" first when the record is embedded
//   0x088  4 offset of the embedded record in the area file: the builder
//            leaves it 0 and hands the record beside the entry, the area
//            writer puts the offset in
//   0x08C  4 its size
//   0x090 128 reserved

#include <cstdint>
#include "foundation/PooledNew.h"

#include "resource/ResRef.h"

struct CAreaActorRecord {
    OSTREL_POOLED_NEW(CAreaActorRecord)
    static constexpr uint32_t kSize = 0x110;
    static constexpr uint32_t kFlagScriptName = 0x8;
    uint8_t m_bytes[kSize] = {};   // the entry
};
static_assert(sizeof(CAreaActorRecord) == 272, "an area actor entry is 272 bytes");

// Schedules: the area's bit of hour h is the creature's bit of hour h + 1.
inline uint32_t ScheduleFromArea(uint32_t dw)
{
    uint32_t nDay = dw & 0xFFFFFF;
    return (dw & 0xFF000000) | ((nDay << 1 | nDay >> 23) & 0xFFFFFF);
}
// Expiry: the entry's seconds (-1 none) as game ticks, kept within the
// signed game-time range.
inline int32_t ExpiryFromArea(uint32_t nSeconds)
{
    if (nSeconds == uint32_t(-1))
        return -1;
    const uint64_t nTicks = uint64_t(nSeconds) * 15;
    return int32_t(nTicks > 0x7FFFFFFF ? 0x7FFFFFFF : nTicks);
}
inline uint32_t ScheduleToArea(uint32_t dw)
{
    uint32_t nDay = dw & 0xFFFFFF;
    return (dw & 0xFF000000) | ((nDay >> 1 | nDay << 23) & 0xFFFFFF);
}
