#include "creature/itm_writer.h"

namespace itm_writer {

Bytes Write(const Item& item)
{
    size_t nAbilities = item.abilities.size();
    size_t nAbilityEffects = 0;
    for (const Ability& a : item.abilities)
        nAbilityEffects += a.effects.size();
    Bytes out(kHeaderSize + kAbilitySize * nAbilities + kEffectSize * (item.equipEffects.size() + nAbilityEffects), 0);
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
    out[0x31] = item.proficiency;
    out[0x32] = item.minCharisma;
    Put32(out, 0x34, item.price);
    Put16(out, 0x38, item.stackSize);
    PutText(out, 0x3A, item.icon, 8);
    Put16(out, 0x42, item.lore);
    PutText(out, 0x44, item.groundIcon, 8);
    Put32(out, 0x4C, item.weight);
    Put32(out, 0x50, item.genericDescription);
    Put32(out, 0x54, item.identifiedDescription);
    PutText(out, 0x58, item.descriptionIcon, 8);
    Put32(out, 0x60, item.enchantment);
    Put32(out, 0x64, kHeaderSize);
    Put16(out, 0x68, uint16_t(nAbilities));
    Put32(out, 0x6A, uint32_t(kHeaderSize + kAbilitySize * nAbilities));
    Put16(out, 0x70, uint16_t(item.equipEffects.size()));
    const size_t nEffectsAt = kHeaderSize + kAbilitySize * nAbilities;
    for (size_t i = 0; i < item.equipEffects.size(); i++)
        ability_effect_writer::Put(out, nEffectsAt + kEffectSize * i, item.equipEffects[i]);
    size_t nFirst = item.equipEffects.size();
    for (size_t i = 0; i < nAbilities; i++) {
        const Ability& a = item.abilities[i];
        size_t at = kHeaderSize + kAbilitySize * i;
        out[at + 0x00] = a.type;
        out[at + 0x01] = a.identify;
        out[at + 0x02] = a.location;
        PutText(out, at + 0x04, a.icon, 8);
        out[at + 0x0C] = a.target;
        out[at + 0x0D] = a.targetCount;
        Put16(out, at + 0x0E, a.range);
        out[at + 0x10] = a.launcher;
        Put16(out, at + 0x12, uint16_t(a.speed));
        Put16(out, at + 0x14, uint16_t(a.toHit));
        out[at + 0x16] = a.diceSides;
        out[at + 0x17] = a.school;
        out[at + 0x18] = a.diceCount;
        Put16(out, at + 0x1A, uint16_t(a.damageBonus));
        out[at + 0x19] = a.secondary;
        Put32(out, at + 0x26, a.flags);
        for (int w = 0; w < 6; w++)
            Put16(out, at + 0x2C + 2 * w, a.melee[w]);
        Put16(out, at + 0x1E, uint16_t(a.effects.size()));
        Put16(out, at + 0x20, uint16_t(nFirst));
        Put16(out, at + 0x22, a.maxCharges);
        Put16(out, at + 0x24, a.depletion);
        Put16(out, at + 0x2A, a.projectile);
        out[at + 0x03] = a.altDiceSides;
        out[at + 0x11] = a.altDiceCount;
        out[at + 0x13] = a.altDamageBonus;  // after the speed's high byte
        Put16(out, at + 0x1C, a.damageType);
        for (const ability_effect_writer::Effect& e : a.effects)
            ability_effect_writer::Put(out, nEffectsAt + kEffectSize * nFirst++, e);
    }
    return out;
}

}  // namespace itm_writer
