#pragma once

// Writes game files ("GAMEV2.0" / "GAMEV2.1") for tests, field by field from
// the layout table: the 180-byte header, the party entries and their
// creature records, the global-creature entries and their records, the
// variables, the journal, the familiar block with its resref list and the
// two lists of stored locations, each right after the other as the game
// writes them. Offsets that a test wants damaged are changed in the bytes
// afterwards.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace gam_writer {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderSize = 180;
constexpr size_t kEntrySize = 352;
constexpr size_t kVariableSize = 84;
constexpr size_t kJournalSize = 12;
constexpr size_t kFamiliarSize = 400;
constexpr size_t kLocationSize = 12;

struct Entry {
    uint16_t flags = 0;                // bit 0 selected, bit 15 no area
    uint16_t partyIndex = 0xFFFF;      // 0..5 in the party
    std::string resRef;                // "*NAME" for an embedded record
    char firstChar = 0;                // the resref's first character before the '*'
    uint32_t sequence = 0;
    std::string area;                  // area resref
    uint16_t x = 0, y = 0;
    uint16_t viewX = 0, viewY = 0;
    uint16_t modal = 0;
    int16_t happiness = 0;
    uint32_t interactions[24] = {};
    uint16_t weaponSlots[4] = {}, weaponAbilities[4] = {};
    std::string spells[3];
    uint16_t itemSlots[3] = {}, itemAbilities[3] = {};
    std::string name;                  // own name, at most 32 bytes
    uint32_t talkCount = 0;
    uint32_t stats[9] = {};            // statistics words 0..8 (word 4: low byte)
    std::string favouriteSpells[4];
    uint16_t spellCounts[4] = {};
    std::string favouriteWeapons[4];
    uint16_t weaponCounts[4] = {};
    std::string voiceSet;
    Bytes record;                      // embedded creature record; empty for none
};

struct Variable {
    std::string name;
    int32_t intValue = 0;              // first integer field
    int32_t value = 0;
    double floatValue = 0;
};

struct JournalEntry {
    uint32_t strref = 0;
    uint32_t time = 0;
    uint8_t chapter = 0;
    uint8_t unreadBy = 0;
    uint8_t type = 0;
    uint8_t visibleTo = 0;
};

struct Location {
    std::string area;
    uint16_t x = 0, y = 0;
};

struct Game {
    std::string signature = "GAMEV2.0";
    uint32_t gameTime = 0;             // seconds
    uint16_t formation = 0;            // index of the current formation's button
    uint16_t formations[5] = {};
    uint32_t gold = 0;
    uint16_t visibleSlot = 0;
    uint16_t weather = 0;
    std::string modeArea;
    uint32_t modeValue = 0;
    int32_t reputation = 100;
    std::string masterArea;
    uint32_t flags = 0;
    uint32_t gameType = 3;
    uint32_t realTime = 0;
    uint32_t zoom = 0;
    std::string worldMapArea;
    std::vector<Entry> party;
    std::vector<Entry> globals;
    std::vector<Variable> variables;
    std::vector<JournalEntry> journal;
    std::string familiarDefaults[9];
    std::vector<std::string> familiars[9][9];  // by alignment, then level
    std::vector<Location> listA, listB;
};

using byte_writer::Put16;
using byte_writer::Put32;
using byte_writer::PutText;

void PutEntry(Bytes& out, size_t at, const Entry& e);

// The entries at the current end, their records after them; the entries'
// offset and size fields point at the records.
void AppendEntries(Bytes& out, const std::vector<Entry>& entries);

void AppendVariables(Bytes& out, const std::vector<Variable>& variables);

void AppendFamiliars(Bytes& out, const Game& g);

void AppendLocations(Bytes& out, const std::vector<Location>& list);

Bytes Write(const Game& g);

}  // namespace gam_writer
