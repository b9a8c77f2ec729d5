#pragma once

// The creature record "CRE V1.0": the one stored form of a creature, in a
// creature resource (extension cre), inside an area's actor entry or a saved
// game's character entry, in an exported character and in a clone. All
// numbers are little-endian; offsets are from the start of the record. The
// fixed part is 0x2D4 bytes; the sections follow at the offsets it gives.
//
// Fixed part:
//   offset size meaning
//    0x000    8 signature "CRE V1.0" (written; the reader does not examine it,
//               the constructor from a record refuses another one)
//    0x008  616 base-statistics block (CCreatureFileHeader below)
//    0x270    1 enemy-ally           0x271 1 general     0x272 1 race
//    0x273    1 class                0x274 1 specific    0x275 1 gender
//    0x276    5 the five special-case bytes of the object specifier
//    0x27B    1 alignment
//    0x27C    4 instance id; written (the creature's id), not read
//    0x280   32 script name, zero padded
//    0x2A0    4 known-spells offset        0x2A4 4 count (12-byte records)
//    0x2A8    4 memorisation-info offset   0x2AC 4 count (16-byte records)
//    0x2B0    4 memorised-spells offset    0x2B4 4 count (12-byte records)
//    0x2B8    4 slot-table offset (the 80-byte slot table, always present)
//    0x2BC    4 items offset               0x2C0 4 count (20-byte records)
//    0x2C4    4 effects offset             0x2C8 4 count (48 or 264 bytes
//               each, by the effect version at 0x033)
//    0x2CC    8 dialog resource name
//
// Base-statistics block, 616 bytes at record offset 0x008, kept whole in the
// creature and written back unchanged except where noted. "stat n" names the
// derived statistic the field loads; s signed, u unsigned.
//   offset size meaning
//    0x008  4u long name, talk-table reference
//    0x00C  4u short name, talk-table reference
//    0x010  4u creature flags: 0x10000 written while its inventory was open
//              (item record 0 is then the item on the inventory pointer);
//              0x20000 cancels 0x10000 on reading; 0x80000000 is cleared when
//              the creature is built or written to an area
//    0x014  4u experience for killing it (stat 43)
//    0x018  4u experience (stat 44)
//    0x01C  4u gold (stat 45)
//    0x020  4u state flags (the derived state word): 0x800 dead; 0x80000 is
//              written set when activity flag B is clear, clear when it is set
//    0x024  2s current hit points   0x026 2u maximum hit points (stat 1);
//              both without the constitution bonus in the record
//    0x028  4u animation id; its low 16 bits choose the animation
//    0x02C  7u colour ranges: metal, minor, major, skin, leather, armour,
//              hair. 0xFF reads as 0; 200 and above is random: the column of
//              the rule table "RandColr" whose row-0 cell is the value gives a
//              random row 1..rows-1; no such column gives the table's default
//    0x033  1u effect version: 0 the effects are 48-byte item-effect records,
//              else 264-byte "EFF V2.0" records; always 1 when written
//    0x034  8  small portrait       0x03C 8 large portrait
//    0x044  1u reputation (stat 48) 0x045 1u hide in shadows (stat 135)
//    0x046  2s natural armour class (carried, not read)
//    0x048  2s armour class (stat 2)
//    0x04A  2s crushing, 0x04C missile, 0x04E piercing, 0x050 slashing
//              armour-class modifiers (stats 3, 4, 5, 6)
//    0x052  1s THAC0 (stat 7)       0x053 1u attacks (stat 8)
//    0x054  5s saving throws: death, wands, polymorph, breath, spell
//              (stats 9..13)
//    0x059 11s resistances: fire, cold, electricity, acid, magic, magic fire,
//              magic cold, slashing, crushing, piercing, missile (stats 14..24)
//    0x064  1u detect illusion (136) 0x065 1u set traps (137)
//    0x066  1u lore (25)   0x067 lock picking (26)  0x068 stealth (27)
//    0x069  1u traps (28)  0x06A pick pocket (29)   0x06B fatigue (30)
//    0x06C  1u intoxication (31)     0x06D 1s luck (32)
//    0x06E 18  reserved, carried
//    0x080  1s reputation change on joining the party
//    0x081  1s reputation change on leaving it
//    0x082  1  reserved, carried     0x083 1u tracking (stat 33)
//    0x084 32  reserved, carried
//    0x0A4 400 100 talk-table references, one per sound-set slot 0..99
//              (slot 74, at 0x1CC, is the biography)
//    0x234  1u level of the first class part (34), 0x235 second (68),
//              0x236 third (69)
//    0x237  1u sex (35)
//    0x238  7u strength, exceptional strength, intelligence, wisdom,
//              dexterity, constitution, charisma (stats 36..42)
//    0x23F  1u morale (not loaded)   0x240 1u morale break (46)
//    0x241  1u hated race (49)       0x242 2u morale recovery time (47)
//    0x244  4u kit, as two words exchanged: the kit value is
//              (word at 0x244) x 65536 + (word at 0x246)
//    0x248  8  override script (level 0)  0x250 8 class script (level 4)
//    0x258  8  race script (level 5)      0x260 8 general script (level 6)
//    0x268  8  default script (level 7)
//
// Known-spell record (12 bytes): resource name (8), level u16 (0-based; below
// 7 for a priest spell, 9 wizard, 1 innate), kind u16 (0 priest, 1 wizard,
// 2 innate). The reader adds each to its book, which keeps a name once and its
// own order (ascending displayed name); the writer walks each level's list
// from its tail, priest levels, then wizard, then innate.
//
// Memorisation-info record (16 bytes): level u16 (same ranges as above),
// number memorisable u16, number after effects u16, kind u16, index u32 of
// its first memorised-spell record, count u32 of them. The run index..index +
// count must lie inside the memorised-spells section, and no two runs may
// share a record (overlapping runs are refused: each run is copied, and they
// could name the section many times over). The writer keeps the
// order priest 1-7, wizard 1-9, innate, leaving out levels without a record,
// and recomputes index and count from the lists.
//
// Memorised-spell record (12 bytes): resource name (8), flags u16 (bit 0: can
// be cast now), a u16 carried unchanged. Written only when at least one
// memorisation-info record is.
//
// Slot table (80 bytes): 38 u16 item indexes (0xFFFF empty), then the
// selected weapon u16 and its ability u16:
//   entry  0..8  inventory slots 6, 1, 9, 5, 7, 8, 0, 2, 3 (worn)
//   entry  9..12 slots 35..38 (weapons)      13..16 slots 11..14 (quivers)
//   entry 17     slot 4                      18..37 slots 15..34
//   entry 38     selected weapon slot - 35, or 1000 for the fist (slot 10)
//   entry 39     selected ability (0 with the fist)
// The fist is never stored; the reader adds it. An index at or past the
// item count is read as 0xFFFF (logged; the slot stays empty, the record is
// kept). The writer presets the table to 0xFF, then 1000 and 0.
//
// Item record (20 bytes): item name (8), expiry u16, three usage counts u16,
// flags u32. With flag 0x10000 item 0 is the pointer item, which no entry
// names. Without the full-state flag (exported characters, clones) items of
// category 36 are left out.
//
// Effects: with the full-state flag (area and saved game) every timed effect
// but those of timing mode 2, after the local variables were stored as
// opcode-187 effects (one a variable, in order of name); without it only
// timing mode 9. Never the effects that items give while worn. 264-byte
// records when written. The reader gives each opcode-187 effect's variable
// back to the creature's local variables (the effect stays in the list).
//
// Writer's order of sections: fixed part, known spells, memorisation info,
// memorised spells, slot table, items, effects. An empty section has offset 0
// and count 0. A reader takes any order, but every section must lie within the
// record (offset + count x size, in 64 bits): a record that fails a check is
// refused whole, with a log line naming the source and the section.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "foundation/PooledNew.h"

static_assert(std::endian::native == std::endian::little, "the record blocks are copied as they lie in memory");

#pragma pack(push, 1)
struct CCreatureFileHeader {
    uint32_t m_nameStrref;           // 0x008 long name
    uint32_t m_apparentNameStrref;   // 0x00C short name
    uint32_t m_flags;                // 0x010 creature flags
    uint32_t m_xpValue;              // 0x014 experience for its death
    uint32_t m_xp;                   // 0x018 experience
    uint32_t m_gold;                 // 0x01C gold
    uint32_t m_generalState;         // 0x020 state flags
    int16_t m_hitPoints;             // 0x024 current hit points
    uint16_t m_maxHitPointsBase;     // 0x026 maximum hit points
    uint32_t m_animationType;        // 0x028 animation id
    uint8_t m_colors[7];             // 0x02C colour ranges
    uint8_t m_effectVersion;         // 0x033 0: 48-byte effects, else 264
    char m_portraitSmall[8];         // 0x034 small portrait
    char m_portraitLarge[8];         // 0x03C large portrait
    uint8_t m_reputation;            // 0x044 reputation
    uint8_t m_hideInShadows;         // 0x045 hide in shadows
    int16_t m_armorClassNatural;     // 0x046 natural armour class
    int16_t m_armorClass;            // 0x048 armour class
    int16_t m_acCrushingMod;         // 0x04A against crushing
    int16_t m_acMissileMod;          // 0x04C against missiles
    int16_t m_acPiercingMod;         // 0x04E against piercing
    int16_t m_acSlashingMod;         // 0x050 against slashing
    int8_t m_thac0;                  // 0x052 THAC0
    uint8_t m_numberOfAttacks;       // 0x053 attacks
    uint8_t m_saveVsDeath;           // 0x054 saving throws, each read as a signed byte
    uint8_t m_saveVsWands;           // 0x055
    uint8_t m_saveVsPoly;            // 0x056
    uint8_t m_saveVsBreath;          // 0x057
    uint8_t m_saveVsSpell;           // 0x058
    int8_t m_resistFire;             // 0x059 resistances
    int8_t m_resistCold;             // 0x05A
    int8_t m_resistElectricity;      // 0x05B
    int8_t m_resistAcid;             // 0x05C
    int8_t m_resistMagic;            // 0x05D
    int8_t m_resistMagicFire;        // 0x05E
    int8_t m_resistMagicCold;        // 0x05F
    int8_t m_resistSlashing;         // 0x060
    int8_t m_resistCrushing;         // 0x061
    int8_t m_resistPiercing;         // 0x062
    int8_t m_resistMissile;          // 0x063
    uint8_t m_detectIllusion;        // 0x064 skills
    uint8_t m_setTraps;              // 0x065
    uint8_t m_lore;                  // 0x066
    uint8_t m_lockPicking;           // 0x067
    uint8_t m_stealth;               // 0x068
    uint8_t m_traps;                 // 0x069
    uint8_t m_pickPocket;            // 0x06A
    uint8_t m_fatigue;               // 0x06B fatigue
    uint8_t m_intoxication;          // 0x06C intoxication
    int8_t m_luck;                   // 0x06D luck
    uint8_t m_reserved1[18];         // 0x06E carried
    int8_t m_reputationOnJoin;       // 0x080 party reputation change on joining
    int8_t m_reputationOnLeave;      // 0x081 and on leaving
    int8_t m_reputationOnDeath;      // 0x082 party reputation change on its death
    uint8_t m_tracking;              // 0x083 tracking
    uint8_t m_reserved3[32];         // 0x084 carried
    uint32_t m_speech[100];          // 0x0A4 sound-set strrefs by slot
    uint8_t m_level1;                // 0x234 first class part's level
    uint8_t m_level2;                // 0x235 second
    uint8_t m_level3;                // 0x236 third
    uint8_t m_sex;                   // 0x237 sex
    uint8_t m_STR;                   // 0x238 strength
    uint8_t m_STRExtra;              // 0x239 exceptional strength
    uint8_t m_INT;                   // 0x23A intelligence
    uint8_t m_WIS;                   // 0x23B wisdom
    uint8_t m_DEX;                   // 0x23C dexterity
    uint8_t m_CON;                   // 0x23D constitution
    uint8_t m_CHR;                   // 0x23E charisma
    uint8_t m_morale;                // 0x23F current morale
    uint8_t m_moraleBreak;           // 0x240 morale breaking point
    uint8_t m_hatedRace;             // 0x241 racial enemy
    uint16_t m_moraleRecoveryTime;   // 0x242 morale recovery time
    uint32_t m_kit;                  // 0x244 kit, its two words exchanged
    char m_scriptOverride[8];        // 0x248 level 0
    char m_scriptClass[8];           // 0x250 level 4
    char m_scriptRace[8];            // 0x258 level 5
    char m_scriptGeneral[8];         // 0x260 level 6
    char m_scriptDefault[8];         // 0x268 level 7

    // The kit value the rules use: the stored words exchanged.
    uint32_t GetKit() const { return m_kit << 16 | m_kit >> 16; }
    void SetKit(uint32_t n) { m_kit = n << 16 | n >> 16; }
};

// The spell books' entries, as stored and as the books hold them.
struct CKnownSpell {
    char m_resRef[8];                // spell resource name
    uint16_t m_wLevel;               // 0-based level
    uint16_t m_wType;                // 0 priest, 1 wizard, 2 innate
};

struct CMemorizationInfo {
    uint16_t m_wLevel;               // 0-based level
    uint16_t m_wNumMemorizable;      // base limit
    uint16_t m_wNumMemorizableAfterEffects; // effective limit
    uint16_t m_wType;                // 0 priest, 1 wizard, 2 innate
    uint32_t m_dwIndex;              // first memorised-spell record (stored form)
    uint32_t m_dwCount;              // memorised entries of the level

    // A creature holds a few of these, each on its own, and an area's
    // creatures are built and destroyed by the hundred.
    OSTREL_POOLED_NEW(CMemorizationInfo)
};

struct CMemorizedSpell {
    char m_resRef[8];                // spell resource name
    uint16_t m_wFlags;               // bit 0: can be cast now
    uint16_t m_wReserved;            // carried
};
#pragma pack(pop)

static_assert(sizeof(CCreatureFileHeader) == 616, "the base-statistics block");
static_assert(offsetof(CCreatureFileHeader, m_speech) == 0x0A4 - 8, "the sound-set strrefs");
static_assert(offsetof(CCreatureFileHeader, m_level1) == 0x234 - 8, "the class levels");
static_assert(offsetof(CCreatureFileHeader, m_kit) == 0x244 - 8, "the kit");
static_assert(sizeof(CKnownSpell) == 12 && sizeof(CMemorizationInfo) == 16 && sizeof(CMemorizedSpell) == 12,
              "the spell records");

namespace CreatureRecord {

constexpr uint32_t kFixedSize = 0x2D4;
constexpr uint32_t kHeaderAt = 0x008;
constexpr uint32_t kEnemyAlly = 0x270;
constexpr uint32_t kGeneral = 0x271;
constexpr uint32_t kRace = 0x272;
constexpr uint32_t kClass = 0x273;
constexpr uint32_t kSpecific = 0x274;
constexpr uint32_t kGender = 0x275;
constexpr uint32_t kSpecialCases = 0x276;
constexpr uint32_t kAlignment = 0x27B;
constexpr uint32_t kInstance = 0x27C;
constexpr uint32_t kScriptName = 0x280;
constexpr uint32_t kScriptNameSize = 32;
constexpr uint32_t kKnownSpells = 0x2A0;     // offset, then count
constexpr uint32_t kMemorizationInfo = 0x2A8;
constexpr uint32_t kMemorizedSpells = 0x2B0;
constexpr uint32_t kSlotTable = 0x2B8;       // offset only
constexpr uint32_t kItems = 0x2BC;
constexpr uint32_t kEffects = 0x2C4;
constexpr uint32_t kDialog = 0x2CC;

constexpr uint32_t kSlotTableSize = 80;
constexpr int kSlotEntries = 38;             // item entries before the weapon pair
constexpr uint16_t kEmptyEntry = 0xFFFF;
constexpr uint16_t kFistEntry = 1000;        // entry 38 with the fist selected
constexpr uint32_t kItemSize = 20;
constexpr uint32_t kItemEffectSize = 48;
constexpr uint32_t kEffectSize = 264;

constexpr uint32_t kFlagInventoryOpen = 0x10000;
constexpr uint32_t kFlagCancelInventory = 0x20000;
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStateInactive = 0x80000;

constexpr int kPriestLevels = 7;
constexpr int kMageLevels = 9;
constexpr int kInnateLevels = 1;

// The inventory slot of each of the 38 item entries of the slot table.
extern const uint8_t kEntrySlots[kSlotEntries];

// A record's sections as the fixed part places them, after the checks.
struct CSections {
    uint32_t nKnownAt = 0, nKnownCount = 0;
    uint32_t nInfoAt = 0, nInfoCount = 0;
    uint32_t nMemorizedAt = 0, nMemorizedCount = 0;
    uint32_t nSlotTableAt = 0;
    uint32_t nItemsAt = 0, nItemsCount = 0;
    uint32_t nEffectsAt = 0, nEffectsCount = 0;
    uint32_t nEffectSize = 0;               // 48 or 264 by the effect version
};

// Checks a record before anything is read from it: the fixed part; each
// section within the record; each known spell's and memorisation record's
// kind and level; each memorised run inside its section, no two runs
// sharing a record. False, with one log line naming pszSource and the
// section, for the first failure. A slot-table entry past the items is only
// logged: the items reader empties that slot.
bool CheckRecord(const uint8_t* pRecord, uint32_t nSize, const char* pszSource, CSections& sections);

// Number of levels of a book kind (0 priest, 1 wizard, 2 innate); 0 for
// another kind. Inline: the record check and the spell books ask it for
// every spell of every creature built.
inline int LevelsOfKind(uint16_t nKind)
{
    constexpr uint8_t kLevelsByKind[3] = {kPriestLevels, kMageLevels, kInnateLevels};
    return nKind < 3 ? kLevelsByKind[nKind] : 0;
}

}  // namespace CreatureRecord
