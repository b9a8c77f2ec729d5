#pragma once

// Writes spell resources ("SPL V1  ") for tests, field by field: the
// 0x72-byte header, the 40-byte abilities, then every ability's effect
// records in ability order.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "creature/ability_effect_writer.h"

namespace spl_writer {

constexpr uint32_t kHeaderSize = 0x72;
constexpr uint32_t kAbilitySize = 40;
using Effect = ability_effect_writer::Effect;
using Bytes = std::vector<uint8_t>;

struct Ability {
    uint8_t target = 1;          // target byte (1 living creatures, 3 area)
    uint16_t range = 0;          // search-map cells
    uint16_t minLevel = 1;
    uint16_t speed = 0;          // casting speed
    uint16_t projectile = 1;
    std::string icon;            // the ability's icon, at most 8 characters
    std::vector<Effect> effects;
};

struct Spell {
    uint32_t genericName = 0xFFFFFFFF;
    uint32_t flags = 0;
    uint16_t type = 1;           // 1 wizard, 2 priest
    uint16_t level = 1;
    std::vector<Ability> abilities;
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

inline Bytes Write(const Spell& spell)
{
    size_t nEffects = 0;
    for (const Ability& a : spell.abilities)
        nEffects += a.effects.size();
    const size_t nEffectsAt = kHeaderSize + kAbilitySize * spell.abilities.size();
    Bytes out(nEffectsAt + ability_effect_writer::kEffectSize * nEffects, 0);
    memcpy(out.data(), "SPL V1  ", 8);
    Put32(out, 0x08, spell.genericName);
    Put32(out, 0x18, spell.flags);
    Put16(out, 0x1C, spell.type);
    Put16(out, 0x34, spell.level);
    Put32(out, 0x50, 0xFFFFFFFF);
    Put32(out, 0x64, kHeaderSize);
    Put16(out, 0x68, uint16_t(spell.abilities.size()));
    Put32(out, 0x6A, uint32_t(nEffectsAt));
    size_t nFirst = 0;
    for (size_t i = 0; i < spell.abilities.size(); i++) {
        const Ability& a = spell.abilities[i];
        const size_t at = kHeaderSize + kAbilitySize * i;
        memcpy(out.data() + at + 0x04, a.icon.data(), a.icon.size() < 8 ? a.icon.size() : 8);
        out[at + 0x0C] = a.target;
        Put16(out, at + 0x0E, a.range);
        Put16(out, at + 0x10, a.minLevel);
        Put16(out, at + 0x12, a.speed);
        Put16(out, at + 0x1E, uint16_t(a.effects.size()));
        Put16(out, at + 0x20, uint16_t(nFirst));
        Put16(out, at + 0x26, a.projectile);
        for (const Effect& e : a.effects)
            ability_effect_writer::Put(out, nEffectsAt + ability_effect_writer::kEffectSize * nFirst++, e);
    }
    return out;
}

}  // namespace spl_writer
