#pragma once

// Writes item resources ("ITM V1  ") for tests, field by field: the 0x72-byte
// header, then the 56-byte abilities, then the 48-byte equipping effects
// (zero records), then each ability's own effect records in ability order. Fields a test does not set are zero, or -1 for the
// strrefs that mean "none".

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "creature/ability_effect_writer.h"

namespace itm_writer {

constexpr uint32_t kHeaderSize = 0x72;
constexpr uint32_t kAbilitySize = 56;
constexpr uint32_t kEffectSize = 48;

struct Ability {
    uint8_t type = 1;               // 0 none, 1 melee, 2 ranged, 3 magical, 4 launcher
    uint8_t identify = 0;           // bit 0 only identified, bit 1 only unidentified
    uint8_t launcher = 0;           // launcher kind needed: 1, 2, 3 for categories 15, 27, 18
    uint16_t maxCharges = 0;
    uint16_t range = 0;             // 0xFFFF: no projectile of its own
    uint16_t projectile = 0;
    std::vector<ability_effect_writer::Effect> effects;
};

struct Item {
    uint32_t genericName = 0xFFFFFFFF;
    uint32_t identifiedName = 0xFFFFFFFF;
    std::string replacement;        // at most 8 characters
    uint32_t flags = 0x4;           // header flags: 0x2 two-handed, 0x4 movable, 0x10 cursed
    uint16_t category = 0;
    uint32_t usability = 0;
    std::string animation;          // two characters
    uint8_t minLevel = 0, minStrength = 0, minStrengthBonus = 0, minIntelligence = 0;
    uint8_t minDexterity = 0, minWisdom = 0, minConstitution = 0, minCharisma = 0;
    uint32_t kitUsability = 0;      // bits 24-31 at 0x29 ... bits 0-7 at 0x2F
    uint32_t price = 0;
    uint16_t stackSize = 1;
    std::string icon;               // inventory icon
    uint16_t lore = 0;              // lore to identify; 0 identifies every new item
    uint32_t weight = 0;
    std::vector<Ability> abilities;
    uint16_t equipEffects = 0;      // equipping effect records (all zero)
};

using Bytes = std::vector<uint8_t>;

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

inline Bytes Write(const Item& item)
{
    size_t nAbilities = item.abilities.size();
    size_t nAbilityEffects = 0;
    for (const Ability& a : item.abilities)
        nAbilityEffects += a.effects.size();
    Bytes out(kHeaderSize + kAbilitySize * nAbilities + kEffectSize * (item.equipEffects + nAbilityEffects), 0);
    memcpy(out.data(), "ITM V1  ", 8);
    Put32(out, 0x08, item.genericName);
    Put32(out, 0x0C, item.identifiedName);
    PutText(out, 0x10, item.replacement, 8);
    Put32(out, 0x18, item.flags);
    Put16(out, 0x1C, item.category);
    Put32(out, 0x1E, item.usability);
    PutText(out, 0x22, item.animation, 2);
    out[0x24] = item.minLevel;
    out[0x26] = item.minStrength;
    out[0x28] = item.minStrengthBonus;
    out[0x29] = uint8_t(item.kitUsability >> 24);
    out[0x2A] = item.minIntelligence;
    out[0x2B] = uint8_t(item.kitUsability >> 16);
    out[0x2C] = item.minDexterity;
    out[0x2D] = uint8_t(item.kitUsability >> 8);
    out[0x2E] = item.minWisdom;
    out[0x2F] = uint8_t(item.kitUsability);
    out[0x30] = item.minConstitution;
    out[0x32] = item.minCharisma;
    Put32(out, 0x34, item.price);
    Put16(out, 0x38, item.stackSize);
    PutText(out, 0x3A, item.icon, 8);
    Put16(out, 0x42, item.lore);
    Put32(out, 0x4C, item.weight);
    Put32(out, 0x50, 0xFFFFFFFF);
    Put32(out, 0x54, 0xFFFFFFFF);
    Put32(out, 0x64, kHeaderSize);
    Put16(out, 0x68, uint16_t(nAbilities));
    Put32(out, 0x6A, uint32_t(kHeaderSize + kAbilitySize * nAbilities));
    Put16(out, 0x70, item.equipEffects);
    const size_t nEffectsAt = kHeaderSize + kAbilitySize * nAbilities;
    size_t nFirst = item.equipEffects;
    for (size_t i = 0; i < nAbilities; i++) {
        const Ability& a = item.abilities[i];
        size_t at = kHeaderSize + kAbilitySize * i;
        out[at + 0x00] = a.type;
        out[at + 0x01] = a.identify;
        Put16(out, at + 0x0E, a.range);
        out[at + 0x10] = a.launcher;
        Put16(out, at + 0x1E, uint16_t(a.effects.size()));
        Put16(out, at + 0x20, uint16_t(nFirst));
        Put16(out, at + 0x22, a.maxCharges);
        Put16(out, at + 0x2A, a.projectile);
        for (const ability_effect_writer::Effect& e : a.effects)
            ability_effect_writer::Put(out, nEffectsAt + kEffectSize * nFirst++, e);
    }
    return out;
}

}  // namespace itm_writer
