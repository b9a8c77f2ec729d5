#pragma once

// The game file ("GAMEV2.0" / "GAMEV2.1", resource "OSTREL" of type 1013),
// shared by its writer and reader (GameFile.cpp) and by the saved-game
// party reader (SaveGameInfo.cpp). All numbers little-endian; offsets from
// the first byte of the file. The header, then the sections in this order,
// each directly after the previous one:
//
//   offset size meaning
//     0x00    8 signature "GAMEV2.0", "GAMEV2.1" ("V1.0"/"V1.1" read alike)
//     0x08    4 game time in seconds (clock ticks / 15)
//     0x0C    2 index 0..4 of the current formation among the buttons
//     0x0E   10 formations of the five formation buttons
//     0x18    4 party gold
//     0x1C    2 portrait slot of the member standing in the visible area
//     0x1E    2 weather state word
//     0x20    4 offset of the party entries (180)   0x24 4 their number (<= 6)
//     0x28    8 reserved, zero
//     0x30    4 offset of the global-creature entries  0x34 4 their number
//     0x38    4 offset of the variables (0: none)      0x3C 4 their number
//     0x40    8 area of the mode record               0x48 4 its value
//     0x4C    4 number of journal entries             0x50 4 their offset
//     0x54    4 reputation times 10 (signed)
//     0x58    8 master area (zero: none)
//     0x60    4 interface flags (kFlag*)
//     0x64    4 game type: 3, 4 or 5 written; 0 and 1 are older files
//     0x68    4 offset of the familiar block
//     0x6C    4 offset of stored-location list A      0x70 4 its number
//     0x74    4 real-time counter
//     0x78    4 offset of stored-location list B      0x7C 4 its number
//     0x80    4 view zoom in hundredths (0: not set)
//     0x84    8 area name kept by the world-map screen
//     0x8C   40 reserved, zero
//   party entries     352 each (creature/SavedEntry.h), then their creature
//                     records ("CRE V1.0") at the offsets the entries give
//   global creatures  352 each, then their records
//   variables          84 each (script/VariableTable.h)
//   journal            12 each: strref, time, chapter, unread-by, kind, visible-to
//   familiar block    400: 9 default resrefs by alignment (72), offset of
//                     the resref list (4), 81 counts alignment-major (324),
//                     then 8 bytes per resref of every list in that order
//   list A, list B     12 each: area resref, u16 x, u16 y

#include <bit>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CGameFileHeader {
    char m_signature[8];            // "GAMEV2.0" or "GAMEV2.1"
    uint32_t m_nGameTime;           // seconds
    uint16_t m_nFormation;          // index of the current formation's button
    uint16_t m_quickFormations[5];  // formation of each button
    uint32_t m_nPartyGold;          // party gold
    uint16_t m_nVisibleSlot;        // portrait slot in the visible area
    uint16_t m_nWeather;            // weather state word
    uint32_t m_nPartyOffset;        // party entries
    uint32_t m_nPartyCount;         // their number
    uint32_t m_reserved1[2];        // zero
    uint32_t m_nGlobalOffset;       // global-creature entries
    uint32_t m_nGlobalCount;        // their number
    uint32_t m_nVariableOffset;     // variables, 0 without
    uint32_t m_nVariableCount;      // their number
    uint8_t m_modeArea[8];          // area of the mode record
    uint32_t m_nModeValue;          // value of the mode record
    uint32_t m_nJournalCount;       // journal entries
    uint32_t m_nJournalOffset;      // their offset
    uint32_t m_nReputation;         // reputation times 10, sign-extended
    uint8_t m_masterArea[8];        // master area, zero without
    uint32_t m_dwFlags;             // interface flags
    uint32_t m_nGameType;           // 3, 4, 5 (0, 1 older)
    uint32_t m_nFamiliarOffset;     // familiar block
    uint32_t m_nListAOffset;        // stored locations A
    uint32_t m_nListACount;         // their number
    uint32_t m_nRealTime;           // real-time counter
    uint32_t m_nListBOffset;        // stored locations B
    uint32_t m_nListBCount;         // their number
    uint32_t m_nZoom;               // zoom in hundredths
    uint8_t m_worldMapArea[8];      // world-map screen's area name
    uint8_t m_reserved2[40];        // zero
};
#pragma pack(pop)
static_assert(sizeof(CGameFileHeader) == 180, "the game file header is 180 bytes");
static_assert(offsetof(CGameFileHeader, m_modeArea) == 0x40 && offsetof(CGameFileHeader, m_dwFlags) == 0x60 &&
                  offsetof(CGameFileHeader, m_worldMapArea) == 0x84,
              "the game file header's layout");
static_assert(std::endian::native == std::endian::little, "the header is read in place on little-endian hosts");

namespace gamefile {

constexpr uint32_t kHeaderSize = 180;
constexpr uint32_t kEntrySize = 352;
constexpr uint32_t kVariableSize = 84;
constexpr uint32_t kJournalSize = 12;
constexpr uint32_t kFamiliarBlockSize = 400;
constexpr uint32_t kFamiliarListOffset = 72;
constexpr uint32_t kFamiliarCounts = 76;
constexpr uint32_t kLocationSize = 12;
constexpr int kAlignments = 9;
constexpr int kFamiliarLevels = 9;
constexpr uint32_t kMaxPartyEntries = 6;
constexpr uint16_t kMaxFormationIndex = 4;

// Interface flags.
constexpr uint32_t kFlagPartyAIOff = 0x01;
constexpr uint32_t kFlagPanelControl = 0x02;
constexpr uint32_t kFlagSecondPanelControl = 0x04;
constexpr uint32_t kFlagViewKept = 0x10;
constexpr uint32_t kFlagPanel0Off = 0x20;
constexpr uint32_t kFlagPanel1Off = 0x40;
constexpr uint32_t kFlagAreaMapOff = 0x80;

// Game types.
constexpr uint32_t kTypeOlder0 = 0, kTypeOlder1 = 1, kTypeMain = 3, kTypeNewAreas = 4, kTypeExpansion = 5;

// The version code (major x 16 + minor) of the 8 bytes at p when they read
// "GAME" (any letter case) followed by "V1.0", "V1.1", "V2.0" or "V2.1";
// 0 otherwise.
uint8_t VersionCode(const uint8_t* p);

// Whether nCount records of nRecordSize bytes from nOffset lie inside a
// block of nSize bytes (64-bit sums, no overflow).
inline bool FitsInside(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize, uint64_t nSize)
{
    return nOffset <= nSize && nCount * nRecordSize <= nSize - nOffset;
}

}  // namespace gamefile
