#pragma once

// The saved-character entry of the game file, 352 bytes, little-endian:
//
//   offset size meaning
//    0x000    2 entry flags: bit 0 selected, bit 15 stands in no area
//    0x002    2 index among the party members, 0xFFFF outside the party
//    0x004    4 offset of the embedded creature record (0: none)
//    0x008    4 size of that record
//    0x00C    8 creature resref
//    0x014    4 current animation sequence
//    0x018    8 area resref ("NO_AREA" for a party member without area)
//    0x020    2 x    0x022 2 y (0xFFFF reads as -1)
//    0x024    2 x    0x026 2 y of the area view's corner
//    0x028    2 modal state
//    0x02A    2 voice-line value
//    0x02C   96 24 interaction counters
//    0x08C  ... quick buttons, own name, talk count (0x0E0), statistics
// The creature fills and reads the fields it keeps; the others stay zero.

#include <cstdint>

struct CSavedCharacterEntry {
    static constexpr uint32_t kSize = 352;
    static constexpr uint16_t kSelected = 0x0001;
    static constexpr uint16_t kNoArea = 0x8000;
    static constexpr uint32_t kFlags = 0x000;
    static constexpr uint32_t kPartyIndex = 0x002;
    static constexpr uint32_t kResRef = 0x00C;
    static constexpr uint32_t kArea = 0x018;
    static constexpr uint32_t kX = 0x020;
    static constexpr uint32_t kY = 0x022;
    static constexpr uint32_t kInteractions = 0x02C;
    static constexpr uint32_t kTalkCount = 0x0E0;

    uint8_t m_bytes[kSize] = {};  // the entry as the game file holds it
};
static_assert(sizeof(CSavedCharacterEntry) == 352, "a saved-character entry is 352 bytes");
