#pragma once

// The kind tests that effects aimed at one kind of creature share
// (effects/KindKeyedEffects.cpp).

#include <cstdint>

class CGameEffect;
class CGameSprite;

// Whether the creature is of the kind: the field nField names (2 enemy-ally,
// 3 general, 4 race, 5 class, 6 specific, 7 gender, 8 alignment, 9 kit)
// equals nValue, or nValue is 0. Any other field matches nothing.
bool IsCreatureOfKind(const CGameSprite& target, uint32_t nField, uint32_t nValue);
// The same, but the enemy-ally kind goes through the specifier match the
// scripts use (a specifier whose only field is that allegiance).
bool IsCreatureOfSpecifiedKind(const CGameSprite& target, uint32_t nField, uint32_t nValue);
// Applies the effect of the effect file the carrier names to the target
// directly, with the carrier's source, target, timing and first-application
// flag; the carrier is done when the carried effect is. With
// bResistanceTest the carried effect's resistance is tested once (the
// carrier's record word 0x58 remembers that it held) and a failure ends the
// carrier. A missing file applies nothing.
void ApplyCarriedEffect(CGameEffect& carrier, CGameSprite& target, bool bResistanceTest);
