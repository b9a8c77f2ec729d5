#include "creature/spl_writer.h"

namespace spl_writer {

Bytes Write(const Spell& spell)
{
    size_t nEffects = spell.castingEffects.size();
    for (const Ability& a : spell.abilities)
        nEffects += a.effects.size();
    const size_t nEffectsAt = kHeaderSize + kAbilitySize * spell.abilities.size();
    Bytes out(nEffectsAt + ability_effect_writer::kEffectSize * nEffects, 0);
    memcpy(out.data(), "SPL V1  ", 8);
    Put32(out, 0x08, spell.genericName);
    memcpy(out.data() + 0x10, spell.sound.data(), spell.sound.size() < 8 ? spell.sound.size() : 8);
    Put32(out, 0x18, spell.flags);
    Put16(out, 0x22, spell.castingGraphic);
    Put16(out, 0x1C, spell.type);
    out[0x25] = spell.school;
    out[0x27] = spell.secondary;
    Put16(out, 0x34, spell.level);
    memcpy(out.data() + 0x3A, spell.icon.data(), spell.icon.size() < 8 ? spell.icon.size() : 8);
    Put32(out, 0x50, 0xFFFFFFFF);
    Put32(out, 0x64, kHeaderSize);
    Put16(out, 0x68, uint16_t(spell.abilities.size()));
    Put32(out, 0x6A, uint32_t(nEffectsAt));
    Put16(out, 0x70, uint16_t(spell.castingEffects.size()));
    size_t nFirst = 0;
    for (const Effect& e : spell.castingEffects)
        ability_effect_writer::Put(out, nEffectsAt + ability_effect_writer::kEffectSize * nFirst++, e);
    for (size_t i = 0; i < spell.abilities.size(); i++) {
        const Ability& a = spell.abilities[i];
        const size_t at = kHeaderSize + kAbilitySize * i;
        memcpy(out.data() + at + 0x04, a.icon.data(), a.icon.size() < 8 ? a.icon.size() : 8);
        Put16(out, at + 0x02, a.location);
        out[at + 0x0C] = a.target;
        out[at + 0x0D] = a.targetCount;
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
