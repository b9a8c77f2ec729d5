#pragma once

// Writes creature records ("CRE V1.0") for tests: the fixed part with the
// fields a test sets (every other byte zero) and every section, laid out in
// the creature writer's order: known spells, memorisation info, memorised
// spells (only with memorisation info), the slot table (always), items,
// effects. An empty section has offset 0 and count 0.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace cre_writer {

constexpr uint32_t kFixedSize = 0x2D4;
constexpr uint32_t kSlotTableSize = 80;

struct KnownSpell {
    std::string name;       // at most 8 characters
    uint16_t level = 0;     // 0-based
    uint16_t kind = 1;      // 0 priest, 1 wizard, 2 innate
};

struct MemorizationInfo {
    uint16_t level = 0;     // 0-based
    uint16_t memorizable = 1;
    uint16_t afterEffects = 1;
    uint16_t kind = 1;
    uint32_t index = 0;     // first memorised-spell record
    uint32_t count = 0;     // its records
};

struct MemorizedSpell {
    std::string name;
    uint16_t flags = 1;     // bit 0 castable
    uint16_t carried = 0;
};

struct Item {
    std::string name;
    uint16_t expiry = 0;
    uint16_t usage[3] = {};
    uint32_t flags = 0;
};

struct Creature {
    uint32_t nameStrRef = 0xFFFFFFFF;  // long name
    uint32_t flags = 0;                // creature flags (dual-class bits 0x8..0x100)
    uint32_t xp = 0;                   // experience
    uint32_t gold = 0;                 // gold
    uint32_t state = 0;                // state flags; 0x800 dead
    int16_t hitPoints = 10;            // current hit points (0 or less: built dead)
    uint16_t maxHitPoints = 10;        // maximum hit points
    uint16_t animation = 0x6000;       // animation id
    uint8_t colors[7] = {};            // colour ranges
    uint8_t effectVersion = 0;         // 0: 48-byte effects, 1: 264-byte
    std::string portraitSmall;         // small portrait
    std::string portraitLarge;         // large portrait
    uint8_t levels[3] = {1, 0, 0};     // class-part levels
    // Strength, exceptional strength, intelligence, wisdom, dexterity,
    // constitution, charisma (0x238..0x23E).
    uint8_t abilities[7] = {10, 0, 10, 10, 10, 10, 10};
    uint32_t kit = 0;                  // kit value: high half at 0x244, low half at 0x246
    uint8_t enemyAlly = 2;             // object specifier bytes
    uint8_t general = 1;
    uint8_t race = 1;
    uint8_t klass = 2;
    uint8_t specific = 0;
    uint8_t gender = 1;
    uint8_t specialCases[5] = {};
    uint8_t alignment = 0x11;
    uint32_t instance = 0;             // instance id at 0x27C
    std::string scriptName;            // at most 32 characters
    std::string dialog;                // at most 8 characters
    uint32_t biography = 0xFFFFFFFF;   // biography strref (sound-set slot 74)
    std::vector<std::pair<uint8_t, uint32_t>> sounds; // further sound-set strrefs by slot (others 0)
    std::string scriptOverride;        // script names of levels 0, 4, 5, 6, 7 (0x248..0x268)
    std::string scriptClass;
    std::string scriptRace;
    std::string scriptGeneral;
    std::string scriptDefault;
    std::vector<KnownSpell> known;
    std::vector<MemorizationInfo> infos;
    std::vector<MemorizedSpell> memorized;
    // Slot-table entries 0..37 (item indexes, 0xFFFF empty), 38 the selected
    // weapon slot - 35 or 1000 for the fist, 39 its ability.
    uint16_t slots[40];
    std::vector<Item> items;
    // Effect records, each 48 bytes (effectVersion 0) or 264 bytes.
    std::vector<std::vector<uint8_t>> effects;

    Creature()
    {
        for (uint16_t& n : slots)
            n = 0xFFFF;
        slots[38] = 1000, slots[39] = 0;
    }

    // A stored item of this name and count put in an inventory slot (worn
    // 0-9, quivers 11-14, pack 15-34, weapons 35-38).
    void Hold(int nSlot, const std::string& name, uint16_t nCount = 1);
    // The slot selected as weapon, stored as the slot - 35 (a quiver's is
    // negative); slot 10 is the fist.
    void SelectWeapon(int nSlot) { slots[38] = nSlot == 10 ? uint16_t(1000) : uint16_t(nSlot - 35); }
};

// Adds a book level of a kind (0 priest, 1 wizard, 2 innate): its record
// with room for nRoom spells, the known spells and the memorised copies.
void AddBook(Creature& c, uint16_t nKind, uint16_t nLevel, uint16_t nRoom, const std::vector<std::string>& known,
             const std::vector<MemorizedSpell>& memorized);

// The slot-table entry that holds an inventory slot's item index.
int SlotEntry(int nSlot);

using byte_writer::Put16;
using byte_writer::Put32;
using byte_writer::PutText;

std::vector<uint8_t> Write(const Creature& c);

// A 264-byte effect record: opcode, timing mode, first parameter and
// resource name set, the rest as a new stored effect has it.
std::vector<uint8_t> Effect264(uint32_t opcode, uint32_t timing, uint32_t param1, const std::string& resource = "");
// A 48-byte item-effect record.
std::vector<uint8_t> Effect48(uint16_t opcode, uint16_t timing, uint32_t param1);

}  // namespace cre_writer
