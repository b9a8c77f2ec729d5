#pragma once

// The saved-character entry of the game file, 352 bytes, little-endian:
//
//   offset size meaning
//    0x000    2 entry flags: bit 0 selected, bit 15 stands in no area
//    0x002    2 index among the party members, 0xFFFF outside the party
//    0x004    4 offset of the creature record in the game file: the
//               creature leaves it 0 and hands the record beside the entry
//    0x008    4 size of that record
//    0x00C    8 creature resref, "*" first
//    0x014    4 facing, as the record writer reports it
//    0x018    8 area resref ("NO_AREA" for a party member without area)
//    0x020    2 x    0x022 2 y (0xFFFF reads as -1)
//    0x024    2 x    0x026 2 y of the area view's corner
//    0x028    2 modal state
//    0x02A    2 happiness (signed)
//    0x02C   96 24 interaction counters
//    0x08C    8 quick-weapon slots    0x094 8 their abilities
//    0x09C   24 quick-spell resrefs
//    0x0B4    6 quick-item slots      0x0BA 6 their abilities
//    0x0C0   32 own name (only when the name strref is -1)
//    0x0E0    4 times talked to
//    0x0E4   16 statistics words 0..3 (word 0 a strref; 0 reads as -1)
//    0x0F4    1 statistics word 4's low byte   0x0F5 2 reserved
//    0x0F7    1 first character of the resref before the '*'
//    0x0F8   16 statistics words 5..8
//    0x108   32 favourite spells     0x128 8 their use counts
//    0x130   32 favourite weapons    0x150 8 their use counts
//    0x158    8 sound-set prefix
// The creature fills and reads the fields it keeps; the others stay zero.

#include <cstdint>

struct CSavedCharacterEntry {
    static constexpr uint32_t kSize = 352;
    static constexpr uint16_t kSelected = 0x0001;
    static constexpr uint16_t kNoArea = 0x8000;
    static constexpr uint32_t kFlags = 0x000;
    static constexpr uint32_t kPartyIndex = 0x002;
    static constexpr uint32_t kRecordOffset = 0x004;
    static constexpr uint32_t kRecordSize = 0x008;
    static constexpr uint32_t kFacing = 0x014;
    static constexpr uint32_t kViewX = 0x024;
    static constexpr uint32_t kViewY = 0x026;
    static constexpr uint32_t kModalState = 0x028;
    static constexpr uint32_t kHappiness = 0x02A;
    static constexpr uint32_t kWeaponSlots = 0x08C;
    static constexpr uint32_t kWeaponAbilities = 0x094;
    static constexpr uint32_t kSpells = 0x09C;
    static constexpr uint32_t kItemSlots = 0x0B4;
    static constexpr uint32_t kItemAbilities = 0x0BA;
    static constexpr uint32_t kName = 0x0C0;
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kStatsWords = 0x0E4;
    static constexpr uint32_t kStatsByte = 0x0F4;
    static constexpr uint32_t kFirstChar = 0x0F7;
    static constexpr uint32_t kStatsWords2 = 0x0F8;
    static constexpr uint32_t kFavouriteSpells = 0x108;
    static constexpr uint32_t kFavouriteWeapons = 0x130;
    static constexpr uint32_t kVoiceSet = 0x158;
    static constexpr uint32_t kResRef = 0x00C;
    static constexpr uint32_t kArea = 0x018;
    static constexpr uint32_t kX = 0x020;
    static constexpr uint32_t kY = 0x022;
    static constexpr uint32_t kInteractions = 0x02C;
    static constexpr uint32_t kTalkCount = 0x0E0;

    uint8_t m_bytes[kSize] = {};  // the entry as the game file holds it
};
static_assert(sizeof(CSavedCharacterEntry) == 352, "a saved-character entry is 352 bytes");
