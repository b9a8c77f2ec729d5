#pragma once

// Writes spell resources ("SPL V1  ") for tests, field by field: the
// 0x72-byte header, the 40-byte abilities, then the casting effects and
// every ability's effect records in ability order.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

#include "creature/ability_effect_writer.h"

namespace spl_writer {

constexpr uint32_t kHeaderSize = 0x72;
constexpr uint32_t kAbilitySize = 40;
using Effect = ability_effect_writer::Effect;
using Bytes = std::vector<uint8_t>;

struct Ability {
    uint8_t target = 1;          // target byte (1 living creatures, 3 area)
    uint8_t targetCount = 0;     // targets picked for one cast
    uint16_t location = 0;       // button location: 2 the spell buttons, 4 the innate ones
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
    uint16_t castingGraphic = 0; // the glow while casting (9..16 voiced, 17..34 sparkles)
    std::string sound;           // played when the cast sequence starts
    uint8_t school = 0;
    uint8_t secondary = 0;
    std::string icon;            // spellbook icon
    std::vector<Ability> abilities;
    std::vector<Effect> castingEffects;  // the first records of the effect table
};

using byte_writer::Put16;
using byte_writer::Put32;

Bytes Write(const Spell& spell);

// A wizard spell of one ability from level 1 and nothing else.
inline Spell OneAbilitySpell()
{
    Spell spell;
    spell.abilities.push_back(Ability());
    return spell;
}

}  // namespace spl_writer
