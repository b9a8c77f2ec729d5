#pragma once

// Writes item resources ("ITM V1  ") for tests, field by field: the 0x72-byte
// header, then the 56-byte abilities, then the 48-byte equipping effects,
// then each ability's own effect records in ability order. Fields a test
// does not set are zero, or -1 for the strrefs that mean "none".

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

#include "creature/ability_effect_writer.h"

namespace itm_writer {

constexpr uint32_t kHeaderSize = 0x72;
constexpr uint32_t kAbilitySize = 56;
constexpr uint32_t kEffectSize = 48;

struct Ability {
    uint8_t type = 1;               // 0 none, 1 melee, 2 ranged, 3 magical, 4 launcher
    uint8_t identify = 0;           // bit 0 only identified, bit 1 only unidentified
    uint8_t launcher = 0;           // launcher kind needed: 1, 2, 3 for categories 15, 27, 18
    uint8_t target = 0;             // target kind: 1 the user, 3 anywhere without a reach test
    uint8_t targetCount = 0;        // targets picked for one use
    uint8_t location = 0;           // button location: 1 weapon buttons, 3 quick items
    std::string icon;               // the ability's button picture, at most 8 characters
    uint8_t diceSides = 0, diceCount = 0;
    int16_t damageBonus = 0;
    uint16_t maxCharges = 0;
    uint16_t depletion = 0;         // behaviour once spent: 3 no longer usable
    uint16_t range = 0;             // 0xFFFF: no projectile of its own
    int16_t speed = 0;              // speed factor: the later in a round its swing comes
    int16_t toHit = 0;              // to-hit bonus; 32767 always hits
    uint16_t projectile = 0;
    uint8_t school = 0;
    uint8_t secondary = 0;
    uint32_t flags = 0;             // ability flags, the parent flags of its effects
    uint16_t melee[6] = {};         // melee animation weights and the three words after them
    std::vector<ability_effect_writer::Effect> effects;
    // What the damage roll reads.
    uint16_t damageType = 0;        // 1..8: the armour it meets and the damage kind it deals
    uint8_t altDiceSides = 0, altDiceCount = 0, altDamageBonus = 0;  // against creatures that ask for them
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
    uint8_t proficiency = 0;        // the derived statistic of the wielder's proficiency
    uint32_t kitUsability = 0;      // bits 24-31 at 0x29 ... bits 0-7 at 0x2F
    uint32_t price = 0;
    uint16_t stackSize = 1;
    std::string icon;               // inventory icon
    uint16_t lore = 0;              // lore to identify; 0 identifies every new item
    std::string groundIcon;
    uint32_t weight = 0;
    uint32_t genericDescription = 0xFFFFFFFF;
    uint32_t identifiedDescription = 0xFFFFFFFF;
    std::string descriptionIcon;
    uint32_t enchantment = 0;
    std::vector<Ability> abilities;
    std::vector<ability_effect_writer::Effect> equipEffects;  // the equipping effects
};

using Bytes = std::vector<uint8_t>;

using byte_writer::Put16;
using byte_writer::Put32;
using byte_writer::PutText;

Bytes Write(const Item& item);

}  // namespace itm_writer
