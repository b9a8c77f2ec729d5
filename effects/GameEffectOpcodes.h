#pragma once

// The effect classes that do their opcode's work already; every other
// opcode is a plain effect that keeps its record and applies nothing.

#include "effects/GameEffect.h"

// Opcode 0: armour class, overall or against one kind of weapon, by the
// second parameter (0, 1, 2, 4, 8; 16 sets the overall value when better).
// Lower is better, so the first parameter is subtracted. Permanent timing
// writes the base record once and asks for another build; any other timing
// writes the bonus block on every build.
class CGameEffectAC : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() const override;
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 17: current hit points, once. Second parameter low 16 bits: 0 adds
// the first parameter (kept at the maximum), 1 sets it (at most the
// maximum), 2 adds that percentage of the maximum. A dead creature is not
// healed. Passing time gives 0x7FFFFFFF to raise a creature to its maximum.
class CGameEffectHeal : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    CGameEffectHeal();
    CGameEffect* Copy() const override;
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 187: one of the creature's own variables, carried through a save
// inside its record. Applying it puts the variable back into the
// creature's "LOCALS" table, and the effect ends: the table is the live
// copy, which the record writer turns into effects again.
class CGameEffect187 : public CGameEffect {
public:
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() const override;
    int32_t ApplyEffect(CGameSprite& target) override;
};
