#pragma once

// A creature's entry in an area file (272 bytes, little-endian). An entry
// read from a file is written back as it came, save for what the creature
// changed since; an entry built for a creature that came from no file holds
// zero in every field the creature has no value for.
//   0x000 32 name: written from the creature's specifier; with flag 0x8 read
//            as its script name
//   0x020  2 x                    0x022 2 y
//   0x024  2 destination x        0x026 2 destination y
//   0x028  4 flags (0x8 the name is the script name); kept as read
//   0x02C  2 spawned              0x02E 1 first character of the resource name
//            (read into the creature's m_chResRefFirst)
//   0x030  4 animation; kept as read, not used by the creature
//   0x034  2 facing: written as the record writer reports it; read as the
//            facing the creature is built with
//   0x038  4 expiry: -1 none, else game time / 15 (seconds)
//   0x03C  2 move restriction     0x03E 2 move-to-object restriction
//   0x040  4 schedule, rotated right by one hour within 24 bits
//   0x044  4 times talked to
//   0x048  8 dialog: when not empty, the creature's dialog
//   0x050  8 override script (level 0)   0x058 8 general (level 6)
//   0x060  8 class (level 4)             0x068 8 race (level 5)
//   0x070  8 default (level 7)           0x078 8 specific (level 2)
//            leading blanks are dropped; an empty name sets no script
//   0x080  8 creature resource; "*" first when the record is embedded
//   0x088  4 offset of the embedded record in the area file; the record is
//            written anew from the creature (full state), never copied
//   0x08C  4 its size
//   0x090 128 reserved
// The dialog and the six scripts are written as read unless the creature's
// own dialog or script of that level changed after the entry applied; then,
// and for a creature that came from no entry, the creature's own name.

#include <cstdint>
#include "foundation/PooledNew.h"

#include "resource/ResRef.h"

struct CAreaActorRecord {
    OSTREL_POOLED_NEW(CAreaActorRecord)
    static constexpr uint32_t kSize = 0x110;
    static constexpr uint32_t kFlagScriptName = 0x8;
    uint8_t m_bytes[kSize] = {};   // the entry
};

// The entry's fields that only go back into the file: what the creature
// keeps of an entry (position, destination, spawned flag, expiry,
// restrictions, schedule, times talked to, the specific script) are members
// of the creature itself.
struct CAreaActorState {
    OSTREL_POOLED_NEW(CAreaActorState)
    static constexpr int kEntryNames = 7;       // dialog, then the six scripts
    uint32_t m_dwEntryFlags = 0;                // 0x028 as read
    uint32_t m_dwEntryAnimation = 0;            // 0x030 as read
    uint8_t m_entryNames[kEntryNames][8] = {};  // 0x048..0x07F as read
    CResRef m_appliedNames[kEntryNames];        // the creature's own names right after the entry applied
    uint8_t m_bEntryApplied = 0;                // the creature came from an entry
};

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
