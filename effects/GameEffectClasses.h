#pragma once

// Every effect class, one per opcode 0..323 but 61 and 318 (a class shared
// by several opcodes keeps the opcode of the record it was made from).
// Each has a default constructor that sets its first opcode (313 for
// CGameEffectNone), a constructor from the 48-byte form, and Copy; the
// factory starts each class unfilled and fills the record in one place, as
// the record constructor does. Only code that names a class needs this
// header; everything else goes through the factory
// (CGameEffect::DecodeEffect).

#include "effects/GameEffect.h"

class CGameAIObject;
class CPeriodicEffectPoison;

// The members every class declares.
#define OSTREL_EFFECT_MEMBERS(Name)                                                                             \
public:                                                                                                         \
    Name();                                                                                                     \
    Name(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, int32_t nTargetX,         \
         int32_t nTargetY);                                                                                     \
    CGameEffect* Copy() const override;                                                                        \
    explicit Name(CUnfilled tag) noexcept : CGameEffect(tag) {}

// The classes whose slots are still the base ones: X(class, the opcode its
// default constructor sets). That is the class's first opcode, but 313 for
// CGameEffectNone, which the character record screen builds for itself.
#define OSTREL_PLAIN_EFFECT_CLASSES(X) \
    X(CGameEffectNone, 313)

#define OSTREL_DECLARE_PLAIN_EFFECT(Name, nOpcode) \
    class Name : public CGameEffect {              \
        OSTREL_EFFECT_MEMBERS(Name)                \
    };
OSTREL_PLAIN_EFFECT_CLASSES(OSTREL_DECLARE_PLAIN_EFFECT)
#undef OSTREL_DECLARE_PLAIN_EFFECT

// The effects that change one statistic by the first parameter, after the
// modifier mode in the second (0 add, 1 set, 2 percentage; any other does
// nothing): a permanent one (timing mode 1) writes the base record once and
// asks for another build, any other writes the bonus block (add) or the
// derived block (set, percentage) on every build. One table row per opcode
// holds what differs (effects/StatModifierEffects.cpp). "GOLD" and
// "REPUTATION" have party forms of their own and are declared below.
#define OSTREL_STAT_MODIFIER_CLASSES(X) \
    X(CGameEffectCHR, 6) X(CGameEffectCON, 10) X(CGameEffectDEX, 15) X(CGameEffectINT, 19) \
    X(CGameEffectLore, 21) X(CGameEffectLuck, 22) X(CGameEffectResistAcid, 27) X(CGameEffectResistCold, 28) \
    X(CGameEffectResistElectricity, 29) X(CGameEffectResistFire, 30) X(CGameEffectResistMagic, 31) \
    X(CGameEffectSaveVsDeath, 33) X(CGameEffectSaveVsWands, 34) X(CGameEffectSaveVsPoly, 35) \
    X(CGameEffectSaveVsBreath, 36) X(CGameEffectSaveVsSpell, 37) X(CGameEffectSTR, 44) X(CGameEffectWIS, 49) \
    X(CGameEffectTHAC0, 54) X(CGameEffectSkillStealth, 59) X(CGameEffectDamageMod, 73) \
    X(CGameEffectResistMagicFire, 84) X(CGameEffectResistMagicCold, 85) X(CGameEffectResistSlashing, 86) \
    X(CGameEffectResistCrushing, 87) X(CGameEffectResistPiercing, 88) X(CGameEffectResistMissile, 89) \
    X(CGameEffectSkillLockpicking, 90) X(CGameEffectSkillTraps, 91) X(CGameEffectSkillPickpocket, 92) \
    X(CGameEffectFatigue, 93) X(CGameEffectIntoxication, 94) X(CGameEffectSkillTracking, 95) \
    X(CGameEffectSTRExtra, 97) X(CGameEffectXP, 104) X(CGameEffectMoraleBreak, 106)

// Every class with an apply body of its own: X(class, first opcode).
#define OSTREL_APPLYING_EFFECT_CLASSES(X) \
    OSTREL_STAT_MODIFIER_CLASSES(X) \
    X(CGameEffectAttackNo, 1) X(CGameEffectSpellMemorizationMage, 42) X(CGameEffectSpellMemorizationCleric, 62) \
    X(CGameEffectDurationMod, 99) X(CGameEffectGold, 105) X(CGameEffectReputation, 108) \
    X(CGameEffectImmunityToProjectile, 83) X(CGameEffectProtectionFromCreature, 100) \
    X(CGameEffectImmunityToEffect, 101) X(CGameEffectImmunityToSpellLevel, 102) X(CGameEffect169, 169)

#define OSTREL_DECLARE_APPLYING_EFFECT(Name, nOpcode)        \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_APPLYING_EFFECT_CLASSES(OSTREL_DECLARE_APPLYING_EFFECT)
#undef OSTREL_DECLARE_APPLYING_EFFECT

// What the classes above do that the list names alone do not say:
//
// CGameEffectAttackNo (opcode 1): the attacks-per-round code (statistic 8)
// by the second parameter: 0 adds the low 16 bits of the first parameter
// as a code (whole and half attacks, capped at 5), 1 and 3 set it (0..10),
// 2 takes that percentage of the base code rounded to the nearest half
// (at least code 1). While either list of the creature holds an opcode-1
// effect of mode 3, no other opcode-1 effect changes anything.
//
// CGameEffectSpellMemorizationMage (42) and ...Cleric (62): more slots in
// the derived memorisation records (wizard levels 1-9, priest 1-7); both
// limits of a record change alike. Second parameter 0 doubles every level
// up to the first parameter, 0x200 doubles the level it names, any other
// value is a mask of levels (bit 0 level 1) that gain the first parameter's
// low 16 bits where they have slots already.
//
// CGameEffectDurationMod (99): the second parameter 0 sets statistic 53, 1
// statistic 54, to the low 16 bits of the first parameter.
//
// CGameEffectGold (105): outside the party the creature's own gold, as the
// statistic modifiers do; on a party member the party's gold, once: mode 0
// takes up to the first parameter away, 1 sets it, 2 scales it by a
// percentage (in 64 bits, limited to what a 32-bit purse holds).
//
// The immunities (effects/ImmunityEffects.cpp) only fill lists of the
// statistics being built, which the test of an incoming effect reads:
// CGameEffectImmunityToProjectile (83) the second parameter into the
// projectile immunities; CGameEffectProtectionFromCreature (100) a
// specifier with one field (second parameter 2..8: enemy-ally, general,
// race, class, specific, gender, alignment) set to the first parameter
// into the creature protections; CGameEffectImmunityToEffect (101) an
// effect of the opcode in the low 16 bits of the second parameter,
// matching by opcode, and CGameEffect169 a portrait-icon effect (142) of
// its second parameter, matching by opcode and second parameter, into the
// effect immunities; CGameEffectImmunityToSpellLevel (102) the flag of the
// spell level in the first parameter (0..9).
//
// CGameEffectReputation (108): modes 0-2 the creature's own reputation
// statistic; modes 3-5 the party's reputation, once: 3 adds whole points, 4
// sets them, 5 scales them by a percentage; the game's setter keeps the
// result within 1..20 points.

// Opcode 0: armour class, overall or against one kind of weapon, by the
// second parameter (0, 1, 2, 4, 8; 16 sets the overall value when better).
// Lower is better, so the first parameter is subtracted. Permanent timing
// writes the base record once and asks for another build; any other timing
// writes the bonus block on every build.
class CGameEffectAC : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectAC)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 12: damage (effects/DamageEffect.cpp). Its words 0x1C and 0x20 are
// dice added to the first parameter, the amount. The second parameter holds
// the damage type in its upper half (0x0 crushing, 0x10000 acid ... 0x8000000
// stunning) and the mode in its lower: 0 subtract, 1 set, 2 percentage of the
// current hit points, 3 percentage of the maximum. Special 1 drains the lost
// hit points to the source, 2 strikes the source and drains to the target, 4
// strikes only while the source fights with its fist.
class CGameEffectDamage : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectDamage)
    int32_t ApplyEffect(CGameSprite& target) override;
    // The target's script learns who struck it and with what.
    void OnAddSpecific(CGameSprite& target) override;
    // A mirror image or a damage-absorbing skin may take the blow before the
    // saving throw: false then, and the skin or image count goes down.
    bool CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly, uint8_t* pBreath,
                   uint8_t* pSpell, uint8_t* pMagicResist) override;
    int32_t UsesDice() const override { return 1; }
    // The plain effect line, only while detailed damage texts are off.
    void DisplayString(CGameSprite& target) override;
    // The damage line of the message display for the amount after
    // resistance, with the part the target resisted.
    virtual void DisplayDamage(CGameSprite& target, int32_t nResisted);
    // The hit sound of a damage type (the second parameter's whole value)
    // on the target, here and for the other players; empty for the types
    // that have none. Weapon blows take the letter of the worn armour.
    static CResRef GetHitSound(uint32_t nType, CGameSprite& target);
    static void PlayHitSound(uint32_t nType, CGameSprite& target);
};

// Opcode 13: death. The second parameter is the kind of death (0, 1, 2,
// 4, 8, 16 stone, 32 frozen, 64, 128, 256, 512; another value sets no
// state); gore off and a spared party member turn the violent kinds into a
// plain one. Applying answers 1 when the death did not take place (the
// animation refuses it, or the creature was dead already) and 0 after it;
// the effect is done either way (effects/DeathEffect.cpp). Taking hold
// counts the death (RecordCreatureDeath); a first parameter of 1 keeps
// its feedback line quiet.
class CGameEffectDeath : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectDeath)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;
    void DisplayString(CGameSprite& target) override;
};

// A death, or with bTakeBack a death undone, told to the killer (-1 none),
// the creatures within hearing and the party by triggers, and counted in
// the game's death variables: "SPRITE_IS_DEAD" + script name and per party
// position in "GLOBAL", and the area's "EXTRACOUNT" countdowns by gender
// (effects/DeathBookkeeping.cpp). A creature already dead, frozen or stone
// is told about but not counted again.
void RecordCreatureDeath(CGameSprite& creature, int32_t nKillerId, bool bTakeBack);
// A party member put out of the party: its dialog becomes the one the
// party-dialog table gives its script name ("MULTIJ" for a name the table
// does not know) and its level-7 script an empty one.
void SetPartingDialog(CGameSprite& target);
// A death of the kind given to the creature at once (timed list, forced),
// from the source point, source and second object of the effect.
void GiveDeathFrom(const CGameEffect& from, CGameSprite& target, uint32_t nKind);
// "KickedOut" set on the creature and, for a member, the party left: at
// once when this machine runs it, else by an action sent to the one that
// does.
void PutOutOfParty(CGameSprite& target, bool bMember);
// The general value in the live specifier and the record's.
void SetDeathGeneral(CGameSprite& target, uint8_t nGeneral);
// Stone or ice on all seven colour ranges of an animation that takes it.
void ColourTheBody(CGameSprite& target, uint8_t nColor);

// Opcode 17: current hit points, once, with dice rolled into the first
// parameter. Second parameter low 16 bits: 0 adds the first parameter
// (kept at the maximum), 1 sets it (at most the maximum), 2 adds that
// percentage of the maximum (no cap); bit 0x10000 raises a dead creature
// first, bit 0x20000 cures it of every effect that can go, of poison and
// disease, and of an effect-made weapon. A dead creature without the raise
// bit is not healed. Passing time gives 0x7FFFFFFF to raise a creature to
// its maximum (effects/HealEffects.cpp).
class CGameEffectHeal : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectHeal)
    int32_t ApplyEffect(CGameSprite& target) override;
    int32_t UsesDice() const override { return 1; }
    // What the heal would give a creature with that maximum, for the rest
    // code: the dice's average rounded up plus the first parameter (modes 0
    // and 1), that percentage of the maximum (mode 2); 0 for any other mode
    // and for the raise bit alone. Worked in unsigned 32 bits, so a
    // negative amount reads back as negative.
    int32_t EstimateHealing(int32_t nMaxHitPoints) const;
};

// Opcode 18: maximum hit points, with dice rolled into the first parameter
// on every application. Timing 1, 4, 7 or 9 writes the creature record
// once and asks for another build; any other timing changes the maximum
// being built on every build and keeps the current hit points in step once.
// Second parameter: 0 adds, 1 sets keeping the damage taken, 2 sets that
// percentage of the base maximum healing what it adds, 3 adds to the
// maximum alone, 4 sets the low 8 bits of the first parameter, 5 sets the
// percentage alone. Dead, destroyed, stone and frozen creatures get nothing
// (effects/HealEffects.cpp).
class CGameEffectHitPoints : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectHitPoints)
    int32_t ApplyEffect(CGameSprite& target) override;
    int32_t UsesDice() const override { return 1; }
    // A lasting effect leaving cuts the hit points to the maximum then
    // being built.
    void OnRemove(CGameSprite& target) override;
    // 1 when made (a copy is made anew); the temporary modes clear it once
    // they have made their one-time change of the current hit points.
    int32_t m_bFirstApplyPending = 1;
};

// Opcode 32: brings a dead creature back with 1 hit point and takes back
// its death counters; a destroyed body stays dead unless it is a party
// member, and a party member whose body left the world is placed beside
// the first portrait's character. Every creature's quick-item buttons are
// refreshed (effects/ResurrectEffect.cpp).
class CGameEffectResurrect : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectResurrect)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 187: one of the creature's own variables, carried through a save
// inside its record. Applying it puts the variable back into the
// creature's "LOCALS" table, and the effect ends: the table is the live
// copy, which the record writer turns into effects again.
class CGameEffect187 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect187)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 233: carries one weapon proficiency. The low 16 bits of the second
// parameter name the proficiency statistic (89-134; any other id is left
// alone), the high 16 bits the mode: 0 writes the first parameter, the
// statistic's whole value with both of its three-bit levels, into the
// derived statistic; any other mode adds it to the bonus block (to the
// derived statistic for 92). Proficiencies live only in these carriers, so
// every build writes them again, and a carrier never ends itself.
class CGameEffect233 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect233)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 322: applies nothing and answers 0, so that its list applies none
// of its later effects in that pass; the saving throws look for it.
class CGameEffect322 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect322)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// ---- Effects that end a condition, dispel and slay ----
// Awaken (2), berserk (3), calm (4) and blur (65) set or clear one state
// each (effects/AwakenCalmBlur.cpp). The ten cures clear their state bits
// in the record and the derived block, take the effects that cause the
// condition out of both lists and end its periodic work; each acts once
// (effects/CureEffects.cpp). "DISPELEFFECTS" (58) strips dispellable
// effects, all or by a roll against levels, and may destroy an
// effect-made weapon; "SLAY" (55) kills when one field of the target's
// specifier matches (effects/DispelSlayEffects.cpp).
#define OSTREL_CONDITION_EFFECT_CLASSES(X) \
    X(CGameEffectAwaken, 2) X(CGameEffectBerserk, 3) X(CGameEffectCalm, 4) X(CGameEffectBlur, 65) \
    X(CGameEffectCurePoison, 11) X(CGameEffectUnstun, 46) X(CGameEffectVocalize, 48) X(CGameEffectInfravisionOff, 64) \
    X(CGameEffectEndNonDetection, 70) X(CGameEffectCureBlindess, 75) X(CGameEffectCureFeeblemindedness, 77) \
    X(CGameEffectCureDisease, 79) X(CGameEffectCureDeafness, 81) X(CGameEffectForceVisible, 136) \
    X(CGameEffectSlay, 55) X(CGameEffectDispelEffects, 58)

#define OSTREL_DECLARE_CONDITION_EFFECT(Name, nOpcode)      \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_CONDITION_EFFECT_CLASSES(OSTREL_DECLARE_CONDITION_EFFECT)

// ---- Haste, poison, thawing, invisibility, morale and panic ----
// State bits: 0x2 berserk, 0x4 panic, 0x10 invisible, 0x40 frozen, 0x4000
// poisoned, 0x8000 hasted, 0x10000 slowed, 0x400000 improved invisibility.

// Opcodes 16 and 317: hastes the creature, or, when it is slowed, only
// takes the slow away (with its icon). The second parameter picks the
// variant: 1 sets statistic 155 (icon 110), 2 statistic 185, any other
// neither (icon 38). A permanent one (timing 1) writes the record's state
// and ends; any other sets the state again on every build
// (effects/HasteEffect.cpp).
class CGameEffectHaste : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectHaste)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 25: poisons the creature and hands the damage to a periodic poison
// made afresh at every build with the ticks left until the effect ends.
// The second parameter's low half is the mode: 0 one point a second while
// the first parameter (in seconds) lasts, 1 as much as that percentage of
// the current hit points, in ticks, 2 the first parameter each second, 3
// one point every first-parameter seconds, 4 the third parameter every
// first-parameter seconds. Taking hold shortens the effect's end to what
// modes 0 and 1 deal, and makes modes 2 and 3 of the timings without an
// end last for good (effects/PoisonEffect.cpp).
class CGameEffectPoison : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectPoison)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;

    // The periodic entry's fields by the effect's mode (the second
    // parameter's low half, 0..4 as above), shared by the disease and
    // regeneration effects, whose entries count the same way. False, the
    // entry untouched, for any other mode.
    static bool FillPeriodicEntry(CPeriodicEffectPoison& entry, const CGameEffect& effect, CGameSprite& target);
    // Taking hold: a relative duration becomes its end tick, which is then
    // bounded by the mode (OnAddSpecific of all three).
    static void BoundEndByMode(CGameEffect& effect, CGameSprite& target);
};

// Opcode 14: thaws a frozen creature (1 hit point, its general kind back)
// and ends at once, frozen or not (effects/StateChangeEffects.cpp, as are
// the three below).
class CGameEffectDefrost : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectDefrost)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 20: invisible (second parameter 0) or improved-invisible (1), told
// to every machine; timing 1 also writes the record's state. An improved
// one brings a plain one of the same timing with it when it takes hold.
class CGameEffectInvisible : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectInvisible)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;
};

// Opcode 23: the record's morale, once, by the second parameter: 0 adds the
// first parameter's low 16 bits, 1 sets its low 8 bits, 2 scales it by that
// percentage; kept within 0..20. Waits while the creature is berserk.
class CGameEffectMorale : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectMorale)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 24: panic, on every build, or for good in the record with timing 1.
// Waits while the creature is berserk.
class CGameEffectPanic : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectPanic)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// ---- Conditions: the states effects put a creature in, and stone to flesh
// (effects/ConditionEffects.cpp) ----
// Timing mode 1 writes the state into the record as well and ends the
// effect; any other timing keeps the effect, which sets the state again on
// every build. A state bit set once counts once, however many effects set
// it.
//   38 silence (0x1000); 63 infravision (0x20000); 69 non-detection
//   (0x200000); 76 feeblemindedness (0x100000, intelligence 3, never
//   permanent).
//   40 slow: a hasted creature only loses its haste (0x8000, icon 38 and
//   the icon effects that show it); any other is slowed (0x10000, icon 41).
//   45 stun: not on a creature dead when the build began; stunned (0x8)
//   and unable to act (0x20, held 1, icon 55). It stays after writing the
//   record.
//   60 casting failure: the low byte of the first parameter added to the
//   failure statistic the second parameter names (0: 51, 1: 52, 2: 194;
//   3..5 the same and the miscast flag 196).
//   80 deafness: every other deafness goes, then 51 and 52 gain 50.
//   43 stone to flesh: in an arena a plain death instead; else a petrified
//   creature is flesh again with 1 hit point, its own colours and its death
//   taken back.
#define OSTREL_STATE_APPLY_CLASSES(X) \
    X(CGameEffectSilence, 38) X(CGameEffectSlow, 40) X(CGameEffectStoneToFlesh, 43) X(CGameEffectStun, 45) \
    X(CGameEffectCastingFailure, 60) X(CGameEffectInfravision, 63) X(CGameEffectNonDetection, 69) \
    X(CGameEffectFeeblemindedness, 76) X(CGameEffectDeafness, 80)

OSTREL_STATE_APPLY_CLASSES(OSTREL_DECLARE_CONDITION_EFFECT)
#undef OSTREL_DECLARE_CONDITION_EFFECT

// Opcode 39: asleep (0x1) and unable to act (0x20), lying in the sleep
// sequence, its cast broken, icon 14. A temporary sleep leaves, on its first
// application only, a delayed sequence effect (opcode 138) timed to its end
// that stands the creature up again.
class CGameEffectSleep : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectSleep)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 74: blind (0x40000), THAC0 and armour class 4 worse once, icon 8;
// a permanent one writes the record's state, THAC0 and natural armour
// class once. Taking hold raises no hostility: the creature only says so.
class CGameEffectBlindness : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectBlindness)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAdd(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};

// Opcodes 78 and 98: hit points lost to disease or won back by
// regeneration over time, through a periodic entry made afresh on every
// build (effects/PeriodicEffect.h) and living until the effect's end. Modes
// (second parameter, v the first): 0 one point a second while v is at
// least 1; 1 the same with v percent of the current hit points; 2 v points a
// second; 3 one point every v seconds; regeneration 4 the third parameter's
// points every v seconds. Disease 4..9 lowers strength, dexterity,
// constitution, intelligence, wisdom or charisma by v; 10 slows. Taking
// hold bounds the end by the mode, as poison does.
class CGameEffectDisease : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectDisease)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;
};
class CGameEffectRegeneration : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectRegeneration)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;
};

// Every class of this block, for the factory's constructors.
#define OSTREL_STATE_EFFECT_CLASSES(X) \
    OSTREL_STATE_APPLY_CLASSES(X) X(CGameEffectSleep, 39) X(CGameEffectBlindness, 74) \
    X(CGameEffectDisease, 78) X(CGameEffectRegeneration, 98)
// ==== The effects that attacks give and take (effects/AttackStateEffects.cpp) ====
// Opcode 160: ends the sanctuary of opcode 153 in both lists, and with it
// statistic 63; done at once, also when there was none.
class CGameEffect160 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect160)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 246: the fighting spirit a lucky hit may stir. While it lasts the
// creature has 15 more maximum hit points (the current ones rise by 15
// once, when it first applies), 1 more damage, a to-hit base 1 better and
// portrait icon 4; statistic 143 takes the second parameter, which keeps a
// second one from starting.
class CGameEffect246 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect246)
    int32_t ApplyEffect(CGameSprite& target) override;
};
// ==== end of the effects that attacks give and take ====
// ==== Charm and the colour effects (effects/CharmEffect.cpp, effects/ColorEffects.cpp) ====
// Opcodes 5 and 241: the creature goes over to its charmer's side. The
// first parameter filters by the target's general byte (0: any creature);
// the second is the mode 0..5, and 1000 more keeps the mode but shows no
// text and, for modes 2 and 3, the other icon (43 for 1). The side is worked
// out on the first apply and kept in the dice words of the record, so that
// every rebuild writes the same one: the charmer's enemy-ally value above
// 30 counts as hostile (255), anything else as the party's (0). Modes: 0
// and 1 write 7 (254 for a hostile charmer), 2, 3 and 4 write 5 (255), 5
// always 255 and statistic 149; 1, 3 and 4 leave a creature outside the
// party hostile to its charmer in its record. The live and start
// specifiers take the side on every apply; a permanent charm (timing 1)
// writes the record specifier and the record's state and ends.
class CGameEffectCharm : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectCharm)
    int32_t ApplyEffect(CGameSprite& target) override;
    // Forgets the side kept from an earlier hold: the charmer is looked at
    // afresh.
    void OnAddSpecific(CGameSprite& target) override;
    // The mode's line (14672 for 0, 1 and 5, 14780 for 2 and 3, 61394 for
    // 4), unless 1000 was added or the filter passes the creature over.
    void DisplayString(CGameSprite& target) override;
};

// The colour effects lay their colour on the animation at once and also
// enter it in the statistics being built, from which the creature lays its
// colours again after a reset. A range names a part of the picture (0x1n
// the weapon, 0x2n the shield); an effect of the item in the off-hand slot
// that names a weapon range means the shield's.
//
// Opcode 7: colour range (second parameter's low byte) takes the colour
// index in the first parameter's low byte.
class CGameEffectColorChange : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectColorChange)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcodes 8 (glow), 51 (tint) and 52 (light): the colour in bits 8..31 of
// the first parameter, shifted with its sign, over the range of the second
// parameter's low byte, steady (period 1).
class CGameEffectColorGlowSolid : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectColorGlowSolid)
    int32_t ApplyEffect(CGameSprite& target) override;
    // The glow leaves the animation at the next effect pass.
    void OnRemove(CGameSprite& target) override;
};
class CGameEffectColorTintSolid : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectColorTintSolid)
    int32_t ApplyEffect(CGameSprite& target) override;
};
class CGameEffectColorLightSolid : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectColorLightSolid)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 9: a glow as opcode 8's that pulses with the period in bits 16..23
// of the second parameter.
class CGameEffectColorGlowPulse : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectColorGlowPulse)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 50: the whole creature swells to the colour in bytes 1..3 of the
// first parameter (red, green, blue) and fades back, over the cycle in the
// upper half of the second (at least 1), through a colour pulse in the
// creature's own periodic list; the effect itself ends at once.
class CGameEffectSingleColorPulseAll : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectSingleColorPulseAll)
    int32_t ApplyEffect(CGameSprite& target) override;
};
// ==== end of charm and the colour effects ====

// ==== Summoning and unsummoning (effects/SummonEffects.cpp) ====
// Opcode 67: a creature of the effect's creature resource appears on the
// open cell nearest the target point (second parameter 3 or 4: nearest the
// target itself), its side from the target's by the second parameter: 0, 1
// and 3 follow the target (a friendly one's summons are allies that give no
// experience and join the game's creatures), 5 takes the opposite side, 2
// and 4 leave the creature's own. The second resource names its arrival.
// A party member is held to the "SUMMLIMT" limits and is told when one is
// reached; the effect then ends without a creature. A summon that is not
// permanent gives the creature an unsummon timed to the summon's end. With
// the target in no area, or a resource that builds no creature, the effect
// waits for the next pass.
class CGameEffectSummon : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectSummon)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 68: a creature outside the party leaves the game at its next
// update in a flash of the effect's visual ("SPGFLSH1" when none is named);
// a party member only ends the effect; a creature in no area waits. Its
// feedback line shows only when the first parameter is 1.
class CGameEffectUnsummon : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectUnsummon)
    int32_t ApplyEffect(CGameSprite& target) override;
    void DisplayString(CGameSprite& target) override;
};
// ==== end of summoning and unsummoning ====
// ==== Level drain and the identity effects (effects/LevelDrainEffect.cpp,
// effects/IdentityEffects.cpp) ====
// Opcode 96: drains class levels and with them experience (the "XPLevel"
// cell of the level left, summed over the parts of a multi-class; a
// dual-classed creature drains its current class and keeps what its former
// class earned) and the maximum hit points those levels gave. The second
// parameter says how many levels go: 0 the first parameter, 1 down to the
// first parameter, 2 that percentage of the first level; the stored first
// level becomes the lowered one (0..50). Timing 1 writes the record once;
// any other lowers the statistics of every build while it lasts.
class CGameEffectLevel : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectLevel)
    int32_t ApplyEffect(CGameSprite& target) override;
};

// Opcode 53: another animation (the low 16 bits of the first parameter;
// with second parameter 1 the caster's own, read when it takes hold; with 2
// every other animation change goes). The footprint is kept in the third
// parameter once known; a walk is given up, and the players are told.
class CGameEffectAnimationChange : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectAnimationChange)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};

// Opcode 71: the other sex of a character animation (bit 0x10 of the id):
// second parameter 0 toggles, only once in a build however many toggles
// there are; 1 sets it from the first parameter (1 male, 2 female). The
// gender of the specifiers follows. Leaving, the record's animation and its
// gender come back.
class CGameEffectSexChange : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectSexChange)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};

// Opcode 107: a portrait (second parameter 0 small, 1 large) from the
// resource; the one it replaced is kept in the second resource and comes
// back when a lasting one leaves.
class CGameEffectPortrait : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectPortrait)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};

// The others act in their apply alone:
//   41 "SPARKLE": kind 1 a burst of 25 toward the source point, kind 3
//   sparkles until the effect ends, in the colour of the first parameter.
//   56 reverses the alignment of the specifiers (good and evil, law and
//   chaos; true neutral stays), 57 sets it to the second parameter's low
//   byte, 72 sets one field (second parameter 0..6) to the first
//   parameter's low byte. Timing 1 also writes the record's specifier.
//   82 installs the resource's script at the level of the second
//   parameter; 103 gives the record the name strref of the first
//   parameter.
#define OSTREL_IDENTITY_EFFECT_CLASSES(X) \
    X(CGameEffectSparkle, 41) X(CGameEffectAlignmentReversal, 56) X(CGameEffectAlignmentChange, 57) \
    X(CGameEffectAIChange, 72) X(CGameEffectSetAIScript, 82) X(CGameEffectName, 103)

#define OSTREL_DECLARE_IDENTITY_EFFECT(Name, nOpcode)       \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_IDENTITY_EFFECT_CLASSES(OSTREL_DECLARE_IDENTITY_EFFECT)
#undef OSTREL_DECLARE_IDENTITY_EFFECT
// ==== end of level drain and the identity effects ====
// ==== Action-button locks (effects/DisableButtonEffect.cpp) ====
// Opcode 144: locks the action button the second parameter names (0..13)
// while the statistics are built; any other value locks nothing. The
// effect stays, so the lock lasts exactly as long as it does.
class CGameEffectDisableButton : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectDisableButton)
    int32_t ApplyEffect(CGameSprite& target) override;
};
// ==== end of action-button locks ====

// ==== the wild surge's effects (effects/SurgeEffects.cpp) ====
// Opcode 215: a visual of the resource: second parameter 0 once at the
// creature, 2 once at the effect's target point (both told to the other
// players), 1 attached to the living creature on every pass.
class CGameEffect215 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect215)
    int32_t ApplyEffect(CGameSprite& target) override;

private:
    uint8_t m_bPlayed = 0;  // the visual has started
};

// Opcode 280: statistic 153 (a wild mage's level adds to its surge rolls)
// becomes the second parameter. Opcode 281: statistic 154, added to every
// surge roll: second parameter 0 adds the first (as a 16-bit value) to the
// bonus block, 1 sets its low byte, 2 takes that percentage (16-bit) of the
// previous pass's value. Both stay on the list: every pass writes again.
#define OSTREL_SURGE_EFFECT_CLASSES(X) X(CGameEffect280, 280) X(CGameEffect281, 281)
#define OSTREL_DECLARE_SURGE_EFFECT(Name, nOpcode)          \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_SURGE_EFFECT_CLASSES(OSTREL_DECLARE_SURGE_EFFECT)
#undef OSTREL_DECLARE_SURGE_EFFECT
// ==== end of the wild surge's effects ====

// ==== Knock (effects/StatSetterEffects.cpp) ====
// Opcodes 125, 149 and 150 reach doors and containers, which act on them
// themselves; on a creature the effect only ends.
class CGameEffectKnock : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectKnock)
    int32_t ApplyEffect(CGameSprite& target) override;
};
// ==== end of knock ====

// ==== Statistic setters (effects/StatSetterEffects.cpp) ====
// Each writes one derived statistic on every build while it lasts, from the
// low 16 bits (167, 173) or the low byte (189-191) of the first parameter
// taken signed, or a whole parameter (165 writes 1): 165 statistic 70; 167
// statistic 72 by the second parameter (0 add, 1 set, 2 that percentage of
// its value at the end of the previous build); 173 statistic 74; 184, 188,
// 193, 194 statistics 75, 76, 81, 82 from the second parameter; 189 adds to
// 77, 190 sets 78; 191 sets 79 (second parameter 0) or 80 (1); 208
// statistic 83 from the first parameter. Opcode 166 changes magic
// resistance (statistic 18) by the second parameter, 0 adding the first
// parameter, 1 setting it, kept within -128..127; in timing mode 1 it
// writes the record's signed byte once, asks for another build and ends.
#define OSTREL_STAT_SETTER_CLASSES(X) \
    X(CGameEffect165, 165) X(CGameEffect166, 166) X(CGameEffect167, 167) X(CGameEffect173, 173) \
    X(CGameEffect184, 184) X(CGameEffect188, 188) X(CGameEffect189, 189) X(CGameEffect190, 190) \
    X(CGameEffect191, 191) X(CGameEffect193, 193) X(CGameEffect194, 194) X(CGameEffect208, 208)

// ==== Statistic effects of the later opcodes (effects/StatMemberEffects.cpp) ====
// Most write one statistic by one table row: a set from a parameter, or the
// three modes of the second parameter (0 add to the row's block, 1 set the
// derived statistic, 2 set it to a percentage of the row's base), with the
// row's view of the first parameter (whole, low 16 bits or low byte). The
// members with rules of their own: 247 also marks the creature as seeing an
// enemy (state bit 0x2); 251 names the derived resource field; 259 fills an
// entry of the level pairs and ends when its amount is below 1; 263 turns
// timing 1 into 9 first; 271 sets 150 and 70 (and 188 with second
// parameter 1); 275-277 add a timing-9 first parameter to 180-182 and take
// their percentage of a record byte; 282 sets one of the 45 fields from
// statistic 156 on; 299 shows icon 162 or 163; 323 in timing mode 1 only
// asks for another build and ends.
#define OSTREL_STAT_MEMBER_CLASSES(X) \
    X(CGameEffect245, 245) X(CGameEffect247, 247) X(CGameEffect250, 250) X(CGameEffect251, 251) \
    X(CGameEffect259, 259) X(CGameEffect262, 262) X(CGameEffect263, 263) X(CGameEffect268, 268) \
    X(CGameEffect271, 271) X(CGameEffect275, 275) X(CGameEffect276, 276) X(CGameEffect277, 277) \
    X(CGameEffect278, 278) X(CGameEffect282, 282) X(CGameEffect284, 284) X(CGameEffect285, 285) \
    X(CGameEffect286, 286) X(CGameEffect287, 287) X(CGameEffect288, 288) X(CGameEffect289, 289) \
    X(CGameEffect290, 290) X(CGameEffect291, 291) X(CGameEffect292, 292) X(CGameEffect293, 293) \
    X(CGameEffect294, 294) X(CGameEffect295, 295) X(CGameEffect297, 297) X(CGameEffect299, 299) \
    X(CGameEffect300, 300) X(CGameEffect301, 301) X(CGameEffect302, 302) X(CGameEffect303, 303) \
    X(CGameEffect305, 305) X(CGameEffect306, 306) X(CGameEffect308, 308) X(CGameEffect310, 310) \
    X(CGameEffect312, 312) X(CGameEffect315, 315) X(CGameEffect323, 323)

#define OSTREL_DECLARE_STAT_EFFECT(Name, nOpcode)           \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_STAT_SETTER_CLASSES(OSTREL_DECLARE_STAT_EFFECT)
OSTREL_STAT_MEMBER_CLASSES(OSTREL_DECLARE_STAT_EFFECT)
#undef OSTREL_DECLARE_STAT_EFFECT
// ==== end of the statistic effects ====

// ==== The periodic makers (effects/PeriodicMakers.cpp) ====
// Opcode 272: an effect file applied over the effect's life by the mode of
// the second parameter's low half (0 once a second while the first
// parameter is at least 1, 2 the first parameter's times a second, 3 once
// every second from the first parameter's on, 4 the third parameter's
// times from then on), through a periodic entry made afresh on every build.
class CGameEffect272 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect272)
    int32_t ApplyEffect(CGameSprite& target) override;
};
// Opcode 235: pushes the creature from (second parameter 1, 2) or pulls it
// toward (3, 4) the target point or the source object, by the first
// parameter; a spell's strength shrinks with the creature's magic
// resistance. Certain large animations outside the party are never moved.
class CGameEffect235 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect235)
    int32_t ApplyEffect(CGameSprite& target) override;
    bool CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly, uint8_t* pBreath,
                   uint8_t* pSpell, uint8_t* pMagicResist) override;
};
// ==== end of the periodic makers ====

// ==== The overlays and the absorbing counters (effects/OverlayEffects.cpp) ====
// Opcodes 153-158 each set their statistic (63, 62, 64, 65, 67, 66) and
// switch their overlay on; 157 also holds the creature, 154 and 158 switch
// each other off. 159 keeps the mirror-image count that the first parameter
// holds (ending at 0); 218 and 314 the skins left (statistics 88 and 199),
// shown stone grey, with a sound and the creature's colours back when they
// go.
#define OSTREL_OVERLAY_EFFECT_CLASSES(X) \
    X(CGameEffectSanctuary, 153) X(CGameEffect154, 154) X(CGameEffect155, 155) X(CGameEffect156, 156) \
    X(CGameEffect157, 157) X(CGameEffect158, 158) X(CGameEffect159, 159)
#define OSTREL_DECLARE_OVERLAY_EFFECT(Name, nOpcode)        \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_OVERLAY_EFFECT_CLASSES(OSTREL_DECLARE_OVERLAY_EFFECT)
#undef OSTREL_DECLARE_OVERLAY_EFFECT
class CGameEffect218 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect218)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
class CGameEffect314 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect314)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
// ==== end of the overlays ====

// ==== The statistic and state effects (effects/StatStateEffects.cpp) ====
// 129-133 and 137 count once a pass whatever their number (a marker bit of
// the state each): Aid (129) better fighting and saves by the first
// parameter's low byte and hit points rolled once into the second, Bless
// (130) better fighting and heart once, Chant (131) and Luck (133) luck,
// 137 bad luck, holy might (132) strength, constitution and dexterity. 66
// sets the translucency; 109 holds the creature of the kind its parameters
// name; 120 makes it immune to a kind of weapon; 126 and 176 change its
// movement rate; 128 confuses it; 47 and 116 end its invisibility; 119
// gives it mirror images through an opcode-159 effect.
#define OSTREL_STAT_STATE_CLASSES(X) \
    X(CGameEffectVisible, 47) X(CGameEffectTranslucent, 66) X(CGameEffectHoldCreature, 109) \
    X(CGameEffectMirrorImage, 119) X(CGameEffectImmunityToWeapon, 120) X(CGameEffectMovementRate, 126) \
    X(CGameEffectConfusion, 128) X(CGameEffectNonCumulativeAid, 129) X(CGameEffectNonCumulativeBless, 130) \
    X(CGameEffectNonCumulativeChant, 131) X(CGameEffectNonCumulativeDrawUponHolyMight, 132) \
    X(CGameEffectNonCumulativeLuck, 133) X(CGameEffectNonCumulativeChantBad, 137)
#define OSTREL_DECLARE_STAT_STATE_EFFECT(Name, nOpcode)     \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_STAT_STATE_CLASSES(OSTREL_DECLARE_STAT_STATE_EFFECT)
#undef OSTREL_DECLARE_STAT_STATE_EFFECT
// ==== end of the statistic and state effects ====

// ==== Removing effects, draining and restoring (effects/RemovalEffects.cpp) ====
// One-shot unless said: 240 takes portrait icons of the second parameter,
// 242 confusion, 266 opcode-206 effects of the resource, 270 opcode-165
// effects (statistic 70 cleared) out of both lists; 279 unlocks the action
// button of the second parameter (below 14; any other stays and does
// nothing) and takes its opcode-144 locks of that resource. 321 removes the
// effects of its resource's source from the equipped list (second parameter
// 1), the timed list (2) or both, and stays to do it again. 243 drains item
// charges, 244 spends wizard spells, 261 gives one spell back and 264 drops
// the first droppable item of the slots searched.
#define OSTREL_REMOVAL_EFFECT_CLASSES(X) \
    X(CGameEffect240, 240) X(CGameEffect242, 242) X(CGameEffect243, 243) X(CGameEffect244, 244) \
    X(CGameEffect261, 261) X(CGameEffect264, 264) X(CGameEffect266, 266) X(CGameEffect270, 270) \
    X(CGameEffect279, 279) X(CGameEffect321, 321)

#define OSTREL_DECLARE_REMOVAL_EFFECT(Name, nOpcode)        \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_REMOVAL_EFFECT_CLASSES(OSTREL_DECLARE_REMOVAL_EFFECT)
#undef OSTREL_DECLARE_REMOVAL_EFFECT
// ==== end of removing effects, draining and restoring ====

// ==== Spell protections and turning (effects/ProtectionEffects.cpp) ====
// Each writes one entry of the protection lists that the resistance check
// reads, on every build while it lasts: 197 a projectile type, 198 a
// pattern of an opcode (none for an opcode without a class), 199 a level
// flag, 200 and 201 the turning and absorbing level pairs (ending once
// their first parameter falls below 1), 202-205 schools and secondary
// types turned or stopped, 206 and 207 spell names stopped or turned, 223,
// 226, 227 and 228 counted schools and secondary types (ending at a count
// below 1).
#define OSTREL_PROTECTION_EFFECT_CLASSES(X) \
    X(CGameEffect197, 197) X(CGameEffect198, 198) X(CGameEffect199, 199) X(CGameEffect202, 202) \
    X(CGameEffect203, 203) X(CGameEffect204, 204) X(CGameEffect205, 205) X(CGameEffect206, 206) \
    X(CGameEffect207, 207) X(CGameEffect223, 223) X(CGameEffect226, 226) X(CGameEffect227, 227) \
    X(CGameEffect228, 228)
#define OSTREL_DECLARE_PROTECTION_EFFECT(Name, nOpcode)     \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_PROTECTION_EFFECT_CLASSES(OSTREL_DECLARE_PROTECTION_EFFECT)
#undef OSTREL_DECLARE_PROTECTION_EFFECT

// The level pairs; leaving, they sound "EFF_E02" at the creature.
class CGameEffect200 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect200)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
class CGameEffect201 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect201)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
// The sound a level protection makes as it ends.
void PlayProtectionEndSound(CGameSprite& target);

// An effect of the opcode made as the factory makes it, without source or
// target, its second parameter set; null for an opcode that has no class.
CGameEffect* MakeEffectPattern(uint16_t nOpcode, uint32_t nParam2);
// ==== end of spell protections and turning ====

// ==== Conditions ended and magic removed (effects/MagicRemovalEffects.cpp) ====
// One application each: 161 ends panic (its effects and icon 36), 162 a
// hold (109 and 175, icon 13, statistic 58), 163 a slowing (126 with the
// second parameter 1, the walking speed back to normal), 164 intoxication
// (94 and the record's byte), 224 the opcode-216 effects; 220 and 229 take the effects
// of the school in the second parameter up to the power in the first (229
// only the strongest group), 221 and 230 those of the secondary type, with
// the line the "MSCHOOL" or "MSECTYPE" row names.
#define OSTREL_MAGIC_REMOVAL_EFFECT_CLASSES(X) \
    X(CGameEffect161, 161) X(CGameEffect162, 162) X(CGameEffect163, 163) X(CGameEffect164, 164) X(CGameEffect224, 224) \
    X(CGameEffect220, 220) X(CGameEffect221, 221) X(CGameEffect229, 229) X(CGameEffect230, 230)
#define OSTREL_DECLARE_MAGIC_REMOVAL_EFFECT(Name, nOpcode)  \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_MAGIC_REMOVAL_EFFECT_CLASSES(OSTREL_DECLARE_MAGIC_REMOVAL_EFFECT)
#undef OSTREL_DECLARE_MAGIC_REMOVAL_EFFECT
// ==== end of conditions ended and magic removed ====

// ==== Hit-point thresholds and timed removal from play (effects/ThresholdEffects.cpp) ====
// 209 kills a creature below 60 hit points; 210 stuns one below 90 for a
// time rolled by its band and luck; 217 puts one below 20 to sleep. 213
// switches a creature off for a time rolled from the "INTMOD" row of its
// intelligence and leaves a delayed 212 behind, which switches it on again
// (or, in a battle after frequent releases, off for a few seconds more).
// 211 imprisons a creature: it counts as dead, leaves the party and stays
// switched off until a 212 frees it. 168 takes a creature out of the game
// for good, asking on every pass while it lasts.
#define OSTREL_THRESHOLD_EFFECT_CLASSES(X) \
    X(CGameEffect168, 168) X(CGameEffect209, 209) X(CGameEffect211, 211) X(CGameEffect212, 212)
#define OSTREL_DECLARE_THRESHOLD_EFFECT(Name, nOpcode)      \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_THRESHOLD_EFFECT_CLASSES(OSTREL_DECLARE_THRESHOLD_EFFECT)
#undef OSTREL_DECLARE_THRESHOLD_EFFECT
// Leaving, the stun and the sleep sound "EFF_E06" at the creature.
class CGameEffect210 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect210)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
class CGameEffect217 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect217)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
class CGameEffect213 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect213)
    int32_t ApplyEffect(CGameSprite& target) override;
    // Rolls the time off (second parameter 0) into the duration field.
    void OnAddSpecific(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
// ==== end of hit-point thresholds and timed removal from play ====

// ==== Items made, destroyed, replaced and freed (effects/ItemEffects.cpp) ====
// 111 makes a weapon in slot 34 and selects it; 112 destroys the first item
// of the resource; 122 and 255 give one of up to three items; 123 destroys
// an item and 143 replaces the one in a slot for the effect's time; 26
// moves cursed items out of the slots where they are worn. Each acts once.
#define OSTREL_ITEM_EFFECT_CLASSES(X) \
    X(CGameEffectRemoveCurse, 26) X(CGameEffectCreateWeapon, 111) X(CGameEffectDestroyWeapon, 112) \
    X(CGameEffectCreateItem, 122) X(CGameEffectDestroyItem, 123) X(CGameEffectReplaceItem, 143)
#define OSTREL_DECLARE_ITEM_EFFECT(Name, nOpcode)           \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_ITEM_EFFECT_CLASSES(OSTREL_DECLARE_ITEM_EFFECT)
#undef OSTREL_DECLARE_ITEM_EFFECT
// ==== end of items made, destroyed, replaced and freed ====

// ==== Spell-type locks, casting and learning (effects/SpellEffects.cpp) ====
// 145 locks a spell type while it lasts and clears its quick spells; 146
// and 148 make the source cast the resource's spell at the target or its
// point; 147 teaches the spell by the "INTMOD" chance.
#define OSTREL_SPELL_EFFECT_CLASSES(X) \
    X(CGameEffectDisableSpellType, 145) X(CGameEffectCastSpell, 146) X(CGameEffectLearnSpell, 147) \
    X(CGameEffectCastSpellPoint, 148)
#define OSTREL_DECLARE_SPELL_EFFECT(Name, nOpcode)          \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_SPELL_EFFECT_CLASSES(OSTREL_DECLARE_SPELL_EFFECT)
#undef OSTREL_DECLARE_SPELL_EFFECT
// ==== end of spell-type locks, casting and learning ====


// ==== Stone, other forms and drained levels (effects/FormEffects.cpp) ====
// 134 turns a creature to stone once, as a death that keeps the body. 135
// gives it the animation of another creature record (second parameter 0:
// with its bodily statistics and the spell and button locks) on every
// pass; its removal, as that of 53, asks for the animation to be rebuilt.
class CGameEffectPetrification : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectPetrification)
    int32_t ApplyEffect(CGameSprite& target) override;
};
class CGameEffectPolymorph : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectPolymorph)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;

private:
    // The new animation with the creature's own colours, on the search map
    // with its own footprint.
    void ChangeForm(CGameSprite& target, uint16_t nForm, bool bFull);
};
// The removal shared by 53 and 135.
void RequestOwnAnimation(CGameSprite& target);
// 216 drains the first parameter's levels while it lasts: the record words
// 0x58 and 0x5c keep the hit points lost and the experience of the lowered
// levels, worked out as it is added.
class CGameEffect216 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect216)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnAddSpecific(CGameSprite& target) override;

private:
    void Kill(CGameSprite& target, uint32_t nKind);
    // The skills the lowered levels lose, in rounds over the seven.
    void DrainSkills(CGameSprite& target, uint8_t nClass, uint8_t nFirst, uint32_t nDrain);
};
// ==== end of stone, other forms and drained levels ====

// ==== Effects keyed to a kind of creature or item (effects/KindKeyedEffects.cpp) ====
// The second parameter names a field of an object specifier (2 enemy-ally
// ... 8 alignment, 9 the kit for the holds), the first its value. 178 and
// 179 add to-hit and damage bonuses against that kind (the record word
// 0x58 is the bonus), 219 a protection of 2 against it; 180 forbids an item
// by name, 181 by type (second parameter 0 to wear, else to use).
#define OSTREL_KIND_KEYED_EFFECT_CLASSES(X) \
    X(CGameEffect178, 178) X(CGameEffect179, 179) X(CGameEffect180, 180) X(CGameEffect181, 181) \
    X(CGameEffect219, 219)
#define OSTREL_DECLARE_KIND_KEYED_EFFECT(Name, nOpcode)     \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_KIND_KEYED_EFFECT_CLASSES(OSTREL_DECLARE_KIND_KEYED_EFFECT)
#undef OSTREL_DECLARE_KIND_KEYED_EFFECT
// Opcodes 175 and 185: a living creature of the kind is held (statistic
// 58, state 0x20, icon 13) while the effect lasts; taking hold it says so
// and pulses, when the effect texts ask for it.
class CGameEffect175 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect175)
    int32_t ApplyEffect(CGameSprite& target) override;
    void DisplayString(CGameSprite& target) override;
};
// Opcode 177: the effect of the effect file it names, applied against a
// creature of its kind only, its resistance tested on the first pass that
// gets that far (the record word 0x58 remembers it); leaving, the carried
// effect is undone, as for 283.
class CGameEffect177 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect177)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
// Opcode 283: as 177 without the resistance test (effects/OneStrokeEffects.cpp).
class CGameEffect283 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect283)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnRemove(CGameSprite& target) override;
};
// Opcodes 182 and 183 enter the effect of an effect file (the second
// resource, or the resource) in the lists by name and by value.
#define OSTREL_EFFECT_FILE_LIST_CLASSES(X) X(CGameEffect182, 182) X(CGameEffect183, 183)
#define OSTREL_DECLARE_EFFECT_FILE_LIST(Name, nOpcode)      \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_EFFECT_FILE_LIST_CLASSES(OSTREL_DECLARE_EFFECT_FILE_LIST)
#undef OSTREL_DECLARE_EFFECT_FILE_LIST
// ==== end of effects keyed to a kind of creature or item ====

// ==== Movies, sounds, spells, moves and time stop (effects/WorldEffects.cpp) ====
// 152 plays a movie that exists or that "MVESND" lists; 170 shows blood or
// an impact by the second parameter on every pass; 171 and 172 teach and
// take a spell; 174 plays a sound; 186 asks for a move to an area until the
// creature stands there; 214 offers a choice of spells on the action bar;
// 222 jumps to a random point near the target point; 225 pulses a creature
// that carries dispellable magic; 231 halts everyone else for the time the
// effect has left.
#define OSTREL_WORLD_EFFECT_CLASSES(X) \
    X(CGameEffectPlayMovie, 152) X(CGameEffect170, 170) X(CGameEffect171, 171) X(CGameEffect172, 172) \
    X(CGameEffect174, 174) X(CGameEffect186, 186) X(CGameEffect222, 222) X(CGameEffect225, 225) \
    X(CGameEffect231, 231) X(CGameEffect214, 214) OSTREL_DISPLAY_EFFECT_CLASSES(X)
// Shown on or around the creature (effects/DisplayEffects.cpp): 115 pulses
// a creature of the alignments detected, 117 explores its area, 124 moves it
// (or swaps it with a creature source), 138 sets its sequence and 139 shows
// a text unless it is dead, 140 the glow of a school, 141 a spell-hit
// visual, 142 a portrait icon on every pass.
#define OSTREL_DISPLAY_EFFECT_CLASSES(X) \
    X(CGameEffectDetectAlignment, 115) X(CGameEffectShowArea, 117) X(CGameEffectTeleport, 124) \
    X(CGameEffectSetSequence, 138) X(CGameEffectDisplayString, 139) X(CGameEffectCastingGlow, 140) \
    X(CGameEffectVisualSpellHit, 141) X(CGameEffectPortraitIcon, 142) OSTREL_STORED_SPELL_EFFECT_CLASSES(X)
// Left in the lists of the statistics being built
// (effects/StoredSpellEffects.cpp): 232 a contingency, 256 a sequencer, 258
// and 260 release the sequencers of their resource at an object or a
// point, 248 and 249 an effect file for melee and ranged hits, 267 and 296
// immunities to one text and to one visual; 234 and 257 open the wizard
// screen's choice of the spells to store.
#define OSTREL_STORED_SPELL_EFFECT_CLASSES(X) \
    X(CGameEffect232, 232) X(CGameEffect256, 256) X(CGameEffect258, 258) X(CGameEffect260, 260) \
    X(CGameEffect248, 248) X(CGameEffect249, 249) X(CGameEffect267, 267) X(CGameEffect296, 296) \
    X(CGameEffect234, 234) X(CGameEffect257, 257) OSTREL_AREA_EFFECT_CLASSES(X)
// Past the creature (effects/AreaEffects.cpp): 253 and 254 add and take a
// map note's text, 265 and 309 set a global and a local variable, 269
// shakes the view, 273 clears an area of projectiles by a table, 298
// starts a cutscene, 307 marks the creatures and spawn points near the
// creature as tracked and reports the area's tracks, 320 sets an outdoor
// weather; 239 shows the area on the area map for the creature to pick a
// point on.
#define OSTREL_AREA_EFFECT_CLASSES(X) \
    X(CGameEffect253, 253) X(CGameEffect254, 254) X(CGameEffect265, 265) X(CGameEffect269, 269) \
    X(CGameEffect273, 273) X(CGameEffect298, 298) X(CGameEffect307, 307) X(CGameEffect309, 309) \
    X(CGameEffect320, 320) X(CGameEffect239, 239)
#define OSTREL_DECLARE_WORLD_EFFECT(Name, nOpcode)          \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_WORLD_EFFECT_CLASSES(OSTREL_DECLARE_WORLD_EFFECT)
#undef OSTREL_DECLARE_WORLD_EFFECT
// ==== end of movies, sounds, spells, moves and time stop ====

// ==== Effects that test a creature's kind or act on it in one stroke (effects/OneStrokeEffects.cpp) ====
// 238 kills a creature of the kind; 319 lets the effects after it work only
// on creatures of its kind (power 1) or only on the others; 237 ties an
// image to its master; 252 sets a trap; 274 jumps to a random enemy in
// sight; 304 raises the party; 311 grants a random wish; 316 refreshes the
// creature as after a rest; 236 makes a copy of the creature beside it
// (effects/CloneEffect.cpp); 151 puts another creature in the creature's
// place (effects/ReplaceSelfEffect.cpp); 192 calls the caster's familiar,
// and 195 punishes the protagonist when the familiar dies
// (effects/CompanionEffects.cpp).
#define OSTREL_ONE_STROKE_EFFECT_CLASSES(X) \
    X(CGameEffect237, 237) X(CGameEffect238, 238) X(CGameEffect252, 252) X(CGameEffect274, 274) \
    X(CGameEffect304, 304) X(CGameEffect311, 311) X(CGameEffect316, 316) X(CGameEffect319, 319) \
    X(CGameEffect236, 236) X(CGameEffectReplaceSelf, 151) X(CGameEffect192, 192) X(CGameEffect195, 195)
#define OSTREL_DECLARE_ONE_STROKE_EFFECT(Name, nOpcode)     \
    class Name : public CGameEffect {                        \
        OSTREL_EFFECT_MEMBERS(Name)                          \
        int32_t ApplyEffect(CGameSprite& target) override;   \
    };
OSTREL_ONE_STROKE_EFFECT_CLASSES(OSTREL_DECLARE_ONE_STROKE_EFFECT)
#undef OSTREL_DECLARE_ONE_STROKE_EFFECT

// 127 summons creatures of a summon table until its experience pool is
// spent (effects/RandomSummonEffect.cpp).
class CGameEffectRandomSummon : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffectRandomSummon)
    int32_t ApplyEffect(CGameSprite& target) override;

public:
    // The same summons beside a door, a container or a trigger region that
    // the effect reached: held to no party's limits, measured against the
    // object's side (255 for any object but a creature).
    void SummonAtObject(CGameAIObject& object);
};

// 196 ties the familiar to the game: the game's familiar flag follows its
// life on every pass, and once the expansion campaign is on the familiar
// gives way to its "25" creature. A familiar loaded from a saved game does
// so at once.
class CGameEffect196 : public CGameEffect {
    OSTREL_EFFECT_MEMBERS(CGameEffect196)
    int32_t ApplyEffect(CGameSprite& target) override;
    void OnListLoaded(CGameSprite& owner) override;
};
// ==== end of the one-stroke effects ====
