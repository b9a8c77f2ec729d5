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

inline void Put16(Bytes& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v), out[at + 1] = uint8_t(v >> 8);
}

inline void Put32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline void PutText(Bytes& out, size_t at, const std::string& text, size_t nMax)
{
    memcpy(out.data() + at, text.data(), text.size() < nMax ? text.size() : nMax);
}

inline void PutEntry(Bytes& out, size_t at, const Entry& e)
{
    Put16(out, at + 0x00, e.flags);
    Put16(out, at + 0x02, e.partyIndex);
    PutText(out, at + 0x0C, e.resRef, 8);
    Put32(out, at + 0x14, e.sequence);
    PutText(out, at + 0x18, e.area, 8);
    Put16(out, at + 0x20, e.x);
    Put16(out, at + 0x22, e.y);
    Put16(out, at + 0x24, e.viewX);
    Put16(out, at + 0x26, e.viewY);
    Put16(out, at + 0x28, e.modal);
    Put16(out, at + 0x2A, uint16_t(e.happiness));
    for (size_t i = 0; i < 24; i++)
        Put32(out, at + 0x2C + 4 * i, e.interactions[i]);
    for (size_t i = 0; i < 4; i++) {
        Put16(out, at + 0x8C + 2 * i, e.weaponSlots[i]);
        Put16(out, at + 0x94 + 2 * i, e.weaponAbilities[i]);
    }
    for (size_t i = 0; i < 3; i++) {
        PutText(out, at + 0x9C + 8 * i, e.spells[i], 8);
        Put16(out, at + 0xB4 + 2 * i, e.itemSlots[i]);
        Put16(out, at + 0xBA + 2 * i, e.itemAbilities[i]);
    }
    PutText(out, at + 0xC0, e.name, 32);
    Put32(out, at + 0xE0, e.talkCount);
    for (size_t i = 0; i < 4; i++) {
        Put32(out, at + 0xE4 + 4 * i, e.stats[i]);
        Put32(out, at + 0xF8 + 4 * i, e.stats[5 + i]);
        PutText(out, at + 0x108 + 8 * i, e.favouriteSpells[i], 8);
        Put16(out, at + 0x128 + 2 * i, e.spellCounts[i]);
        PutText(out, at + 0x130 + 8 * i, e.favouriteWeapons[i], 8);
        Put16(out, at + 0x150 + 2 * i, e.weaponCounts[i]);
    }
    out[at + 0xF4] = uint8_t(e.stats[4]);
    out[at + 0xF7] = uint8_t(e.firstChar);
    PutText(out, at + 0x158, e.voiceSet, 8);
}

// The entries at the current end, their records after them; the entries'
// offset and size fields point at the records.
inline void AppendEntries(Bytes& out, const std::vector<Entry>& entries)
{
    size_t first = out.size();
    out.resize(first + entries.size() * kEntrySize);
    for (size_t i = 0; i < entries.size(); i++) {
        size_t at = first + i * kEntrySize;
        PutEntry(out, at, entries[i]);
        if (entries[i].record.empty())
            continue;
        Put32(out, at + 0x04, uint32_t(out.size()));
        Put32(out, at + 0x08, uint32_t(entries[i].record.size()));
        out.insert(out.end(), entries[i].record.begin(), entries[i].record.end());
    }
}

inline void AppendVariables(Bytes& out, const std::vector<Variable>& variables)
{
    for (const Variable& v : variables) {
        size_t at = out.size();
        out.resize(at + kVariableSize);
        PutText(out, at, v.name, 32);
        Put32(out, at + 36, uint32_t(v.intValue));
        Put32(out, at + 40, uint32_t(v.value));
        memcpy(out.data() + at + 44, &v.floatValue, 8);
    }
}

inline void AppendFamiliars(Bytes& out, const Game& g)
{
    size_t at = out.size();
    out.resize(at + kFamiliarSize);
    Put32(out, at + 72, uint32_t(at + kFamiliarSize));
    for (size_t a = 0; a < 9; a++) {
        PutText(out, at + 8 * a, g.familiarDefaults[a], 8);
        for (size_t l = 0; l < 9; l++)
            Put32(out, at + 76 + a * 36 + l * 4, uint32_t(g.familiars[a][l].size()));
    }
    for (size_t a = 0; a < 9; a++) {
        for (size_t l = 0; l < 9; l++) {
            for (const std::string& name : g.familiars[a][l]) {
                out.resize(out.size() + 8);
                PutText(out, out.size() - 8, name, 8);
            }
        }
    }
}

inline void AppendLocations(Bytes& out, const std::vector<Location>& list)
{
    for (const Location& l : list) {
        size_t at = out.size();
        out.resize(at + kLocationSize);
        PutText(out, at, l.area, 8);
        Put16(out, at + 8, l.x);
        Put16(out, at + 10, l.y);
    }
}

inline Bytes Write(const Game& g)
{
    Bytes out(kHeaderSize, 0);
    PutText(out, 0x00, g.signature, 8);
    Put32(out, 0x08, g.gameTime);
    Put16(out, 0x0C, g.formation);
    for (size_t i = 0; i < 5; i++)
        Put16(out, 0x0E + 2 * i, g.formations[i]);
    Put32(out, 0x18, g.gold);
    Put16(out, 0x1C, g.visibleSlot);
    Put16(out, 0x1E, g.weather);
    PutText(out, 0x40, g.modeArea, 8);
    Put32(out, 0x48, g.modeValue);
    Put32(out, 0x54, uint32_t(g.reputation));
    PutText(out, 0x58, g.masterArea, 8);
    Put32(out, 0x60, g.flags);
    Put32(out, 0x64, g.gameType);
    Put32(out, 0x74, g.realTime);
    Put32(out, 0x80, g.zoom);
    PutText(out, 0x84, g.worldMapArea, 8);

    Put32(out, 0x20, uint32_t(out.size()));
    Put32(out, 0x24, uint32_t(g.party.size()));
    AppendEntries(out, g.party);
    Put32(out, 0x30, uint32_t(out.size()));
    Put32(out, 0x34, uint32_t(g.globals.size()));
    AppendEntries(out, g.globals);
    if (!g.variables.empty()) {
        Put32(out, 0x38, uint32_t(out.size()));
        Put32(out, 0x3C, uint32_t(g.variables.size()));
        AppendVariables(out, g.variables);
    }
    Put32(out, 0x4C, uint32_t(g.journal.size()));
    Put32(out, 0x50, uint32_t(out.size()));
    for (const JournalEntry& j : g.journal) {
        size_t at = out.size();
        out.resize(at + kJournalSize);
        Put32(out, at, j.strref);
        Put32(out, at + 4, j.time);
        out[at + 8] = j.chapter, out[at + 9] = j.unreadBy, out[at + 10] = j.type, out[at + 11] = j.visibleTo;
    }
    Put32(out, 0x68, uint32_t(out.size()));
    AppendFamiliars(out, g);
    Put32(out, 0x6C, uint32_t(out.size()));
    Put32(out, 0x70, uint32_t(g.listA.size()));
    AppendLocations(out, g.listA);
    Put32(out, 0x78, uint32_t(out.size()));
    Put32(out, 0x7C, uint32_t(g.listB.size()));
    AppendLocations(out, g.listB);
    return out;
}

}  // namespace gam_writer
