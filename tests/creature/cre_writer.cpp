#include "creature/cre_writer.h"

#include "creature/ability_effect_writer.h"
#include "effects/effect_writer.h"

namespace cre_writer {

namespace {

using byte_writer::Bytes;

void PutFixed(Bytes& out, const Creature& c)
{
    memcpy(out.data(), "CRE V1.0", 8);
    Put32(out, 0x008, c.nameStrRef);
    Put32(out, 0x010, c.flags);
    Put32(out, 0x018, c.xp);
    Put32(out, 0x01C, c.gold);
    Put32(out, 0x020, c.state);
    Put16(out, 0x024, uint16_t(c.hitPoints));
    Put16(out, 0x026, c.maxHitPoints);
    Put32(out, 0x028, c.animation);
    memcpy(out.data() + 0x02C, c.colors, 7);
    out[0x033] = c.effectVersion;
    PutText(out, 0x034, c.portraitSmall, 8);
    PutText(out, 0x03C, c.portraitLarge, 8);
    Put32(out, 0x1CC, c.biography);
    for (const auto& [nSlot, nStrref] : c.sounds)
        Put32(out, 0x0A4 + 4 * size_t(nSlot), nStrref);
    memcpy(out.data() + 0x234, c.levels, 3);
    memcpy(out.data() + 0x238, c.abilities, 7);
    PutText(out, 0x248, c.scriptOverride, 8);
    PutText(out, 0x250, c.scriptClass, 8);
    PutText(out, 0x258, c.scriptRace, 8);
    PutText(out, 0x260, c.scriptGeneral, 8);
    PutText(out, 0x268, c.scriptDefault, 8);
    Put16(out, 0x244, uint16_t(c.kit >> 16));
    Put16(out, 0x246, uint16_t(c.kit));
    out[0x270] = c.enemyAlly;
    out[0x271] = c.general;
    out[0x272] = c.race;
    out[0x273] = c.klass;
    out[0x274] = c.specific;
    out[0x275] = c.gender;
    memcpy(out.data() + 0x276, c.specialCases, 5);
    out[0x27B] = c.alignment;
    Put32(out, 0x27C, c.instance);
    PutText(out, 0x280, c.scriptName, 32);
    PutText(out, 0x2CC, c.dialog, 8);
}

// Opens a section of nCount records at the end of the record: its offset
// and count go into the fixed part; an empty one keeps 0 and 0.
size_t Open(Bytes& out, size_t field, size_t nCount, size_t nRecordSize)
{
    size_t at = out.size();
    if (nCount == 0)
        return at;
    Put32(out, field, uint32_t(at));
    Put32(out, field + 4, uint32_t(nCount));
    out.resize(at + nCount * nRecordSize, 0);
    return at;
}

void PutSpells(Bytes& out, const Creature& c)
{
    size_t at = Open(out, 0x2A0, c.known.size(), 12);
    for (const KnownSpell& k : c.known) {
        PutText(out, at, k.name, 8);
        Put16(out, at + 8, k.level);
        Put16(out, at + 10, k.kind);
        at += 12;
    }
    at = Open(out, 0x2A8, c.infos.size(), 16);
    for (const MemorizationInfo& m : c.infos) {
        Put16(out, at, m.level);
        Put16(out, at + 2, m.memorizable);
        Put16(out, at + 4, m.afterEffects);
        Put16(out, at + 6, m.kind);
        Put32(out, at + 8, m.index);
        Put32(out, at + 12, m.count);
        at += 16;
    }
    if (c.infos.empty())
        return;
    at = Open(out, 0x2B0, c.memorized.size(), 12);
    for (const MemorizedSpell& m : c.memorized) {
        PutText(out, at, m.name, 8);
        Put16(out, at + 8, m.flags);
        Put16(out, at + 10, m.carried);
        at += 12;
    }
}

void PutItems(Bytes& out, const Creature& c)
{
    size_t at = out.size();
    Put32(out, 0x2B8, uint32_t(at));
    out.resize(at + kSlotTableSize, 0);
    for (int i = 0; i < 40; i++)
        Put16(out, at + 2 * size_t(i), c.slots[i]);
    at = Open(out, 0x2BC, c.items.size(), 20);
    for (const Item& item : c.items) {
        PutText(out, at, item.name, 8);
        Put16(out, at + 8, item.expiry);
        for (int i = 0; i < 3; i++)
            Put16(out, at + 10 + 2 * size_t(i), item.usage[i]);
        Put32(out, at + 16, item.flags);
        at += 20;
    }
}

}  // namespace

int SlotEntry(int nSlot)
{
    // The table lists the worn slots in its own order, then the weapons,
    // the quivers and the pack.
    static const int kWornEntries[10] = {6, 1, 7, 8, 17, 3, 0, 4, 5, 2};
    if (nSlot >= 0 && nSlot <= 9)
        return kWornEntries[nSlot];
    if (nSlot >= 35 && nSlot <= 38)
        return 9 + nSlot - 35;
    if (nSlot >= 11 && nSlot <= 14)
        return 13 + nSlot - 11;
    if (nSlot >= 15 && nSlot <= 34)
        return 18 + nSlot - 15;
    return -1;
}

void Creature::Hold(int nSlot, const std::string& name, uint16_t nCount)
{
    const int nEntry = SlotEntry(nSlot);
    if (nEntry < 0)
        return;
    slots[nEntry] = uint16_t(items.size());
    Item item;
    item.name = name;
    item.usage[0] = nCount;
    items.push_back(item);
}

std::vector<uint8_t> Write(const Creature& c)
{
    Bytes out(kFixedSize, 0);
    PutFixed(out, c);
    PutSpells(out, c);
    PutItems(out, c);
    const size_t nEffectSize = c.effectVersion == 0 ? 48 : 264;
    size_t at = Open(out, 0x2C4, c.effects.size(), nEffectSize);
    for (const std::vector<uint8_t>& effect : c.effects) {
        memcpy(out.data() + at, effect.data(), effect.size() < nEffectSize ? effect.size() : nEffectSize);
        at += nEffectSize;
    }
    return out;
}

std::vector<uint8_t> Effect264(uint32_t opcode, uint32_t timing, uint32_t param1, const std::string& resource)
{
    effect_writer::Record r;
    r.opcode = opcode, r.timing = timing, r.param1 = param1, r.resource = resource;
    return effect_writer::Write(r);
}

std::vector<uint8_t> Effect48(uint16_t opcode, uint16_t timing, uint32_t param1)
{
    ability_effect_writer::Effect e;
    e.opcode = opcode, e.timing = timing, e.param1 = param1, e.target = 0;
    return ability_effect_writer::Write(e);
}

void AddBook(Creature& c, uint16_t nKind, uint16_t nLevel, uint16_t nRoom, const std::vector<std::string>& known,
             const std::vector<MemorizedSpell>& memorized)
{
    c.infos.push_back({nLevel, nRoom, nRoom, nKind, uint32_t(c.memorized.size()), uint32_t(memorized.size())});
    for (const std::string& name : known)
        c.known.push_back({name, nLevel, nKind});
    c.memorized.insert(c.memorized.end(), memorized.begin(), memorized.end());
}

}  // namespace cre_writer
