#include "game/gam_writer.h"

namespace gam_writer {

void PutEntry(Bytes& out, size_t at, const Entry& e)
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

void AppendEntries(Bytes& out, const std::vector<Entry>& entries)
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

void AppendVariables(Bytes& out, const std::vector<Variable>& variables)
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

void AppendFamiliars(Bytes& out, const Game& g)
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

void AppendLocations(Bytes& out, const std::vector<Location>& list)
{
    for (const Location& l : list) {
        size_t at = out.size();
        out.resize(at + kLocationSize);
        PutText(out, at, l.area, 8);
        Put16(out, at + 8, l.x);
        Put16(out, at + 10, l.y);
    }
}

Bytes Write(const Game& g)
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
