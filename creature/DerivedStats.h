#pragma once

// A creature's statistics as the rules see them at one moment: the record's
// base statistics with every active effect applied, plus the lists that
// effects fill (immunities, protections, restrictions, colour changes,
// contingencies). A creature holds three blocks: the derived block that
// each effect pass rebuilds (LoadFromHeader, the effects, then += the bonus
// block), the previous block that readers get while a rebuild runs, and the
// bonus block that Reset clears and effects add to.
//
// Scalar part. One flat image in memory order, natural alignment, little-
// endian, 692 bytes: it is copied and sent to the other players whole, so
// its layout is fixed. The table below lists the fields in that order:
//   type  name (statistic id; 0 for none), what += does with the bonus
//   field (Add: add, wrapping in the field's width; Or; Keep: this block's
//   value stays; Attacks: the attacks code), and the clamp of Limit
//   (S: compared signed, U: compared as unsigned 32 bits after the field is
//   widened as read, sign-extended for a signed 16-bit field; None).
// Two 2-byte gaps lie in the image, written as zero: after m_stat74 and
// after m_stat151. The image's offsets are asserted in DerivedStats.cpp.
//
// GetStat widens as it reads: signed 16-bit fields sign-extended, the three
// level fields (unsigned 16 bits) zero-extended, 32-bit fields as they are.
// Ids out of order in memory: 34, 68, 69 (the adjacent level fields); 60
// after 70; 135-137 after 49; 188 after 150. Ids 89-134 are the 46
// proficiency words (Add, no clamp); m_resRef251 (8 bytes, Keep) follows
// m_stat145.

#include <cstdint>
#include <memory>
#include <vector>

#include "creature/Contingency.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStatRecords.h"
#include "effects/PeriodicEffect.h"
#include "resource/ResRef.h"

class CGameSprite;
class CGameEffect;
class CObjectSpecifier;

//      type      name                   id   +=      Limit  low    high
#define OSTREL_STAT_HEAD(F)                                                        \
    F(uint32_t, m_generalState,         0,   Keep,    None,  0,     0)     /* state word; Limit keeps 0xFC0 of a dead one */ \
    F(int16_t,  m_maxHitPoints,         1,   Add,     S,     1,     65535) /* a negative value becomes 1 */ \
    F(int16_t,  m_armorClass,           2,   Add,     S,     -20,   20)    \
    F(int16_t,  m_acCrushingMod,        3,   Add,     S,     -20,   20)    \
    F(int16_t,  m_acMissileMod,         4,   Add,     S,     -20,   20)    \
    F(int16_t,  m_acPiercingMod,        5,   Add,     S,     -20,   20)    \
    F(int16_t,  m_acSlashingMod,        6,   Add,     S,     -20,   20)    \
    F(int16_t,  m_thac0,                7,   Add,     S,     -255,  255)   \
    F(int16_t,  m_numberOfAttacks,      8,   Attacks, S,     0,     10)    /* attacks code, not a count */ \
    F(int16_t,  m_saveVsDeath,          9,   Add,     S,     -20,   20)    \
    F(int16_t,  m_saveVsWands,          10,  Add,     S,     -20,   20)    \
    F(int16_t,  m_saveVsPoly,           11,  Add,     S,     -20,   20)    \
    F(int16_t,  m_saveVsBreath,         12,  Add,     S,     -20,   20)    \
    F(int16_t,  m_saveVsSpell,          13,  Add,     S,     -20,   20)    \
    F(int16_t,  m_resistFire,           14,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistCold,           15,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistElectricity,    16,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistAcid,           17,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistMagic,          18,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistMagicFire,      19,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistMagicCold,      20,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistSlashing,       21,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistCrushing,       22,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistPiercing,       23,  Add,     S,     -128,  127)   \
    F(int16_t,  m_resistMissile,        24,  Add,     S,     -128,  127)   \
    F(int16_t,  m_lore,                 25,  Add,     S,     0,     255)   \
    F(int16_t,  m_lockPicking,          26,  Add,     S,     0,     255)   \
    F(int16_t,  m_stealth,              27,  Add,     S,     0,     255)   \
    F(int16_t,  m_traps,                28,  Add,     S,     0,     255)   \
    F(int16_t,  m_pickPocket,           29,  Add,     S,     0,     255)   \
    F(int16_t,  m_fatigue,              30,  Add,     S,     0,     100)   \
    F(int16_t,  m_intoxication,         31,  Add,     S,     0,     100)   \
    F(int16_t,  m_luck,                 32,  Add,     S,     -20,   20)    \
    F(int16_t,  m_tracking,             33,  Add,     S,     0,     255)   \
    F(uint16_t, m_level1,               34,  Add,     U,     0,     50)    /* first class part */ \
    F(uint16_t, m_level2,               68,  Add,     U,     0,     50)    /* second */ \
    F(uint16_t, m_level3,               69,  Add,     U,     0,     50)    /* third */ \
    F(int16_t,  m_sex,                  35,  Keep,    None,  0,     0)     \
    F(int16_t,  m_STR,                  36,  Add,     S,     0,     25)    \
    F(int16_t,  m_STRExtra,             37,  Add,     S,     0,     100)   \
    F(int16_t,  m_INT,                  38,  Add,     S,     0,     25)    \
    F(int16_t,  m_WIS,                  39,  Add,     S,     0,     25)    \
    F(int16_t,  m_DEX,                  40,  Add,     S,     0,     25)    \
    F(int16_t,  m_CON,                  41,  Add,     S,     0,     25)    \
    F(int16_t,  m_CHR,                  42,  Add,     S,     0,     25)    \
    F(uint32_t, m_xpValue,              43,  Add,     None,  0,     0)     /* experience for its death */ \
    F(uint32_t, m_xp,                   44,  Add,     None,  0,     0)     /* experience */ \
    F(uint32_t, m_gold,                 45,  Add,     None,  0,     0)     \
    F(uint32_t, m_moraleBreak,          46,  Add,     U,     0,     20)    \
    F(uint32_t, m_moraleRecoveryTime,   47,  Add,     None,  0,     0)     \
    F(int16_t,  m_reputation,           48,  Add,     U,     10,    200)   /* a negative value becomes 200 */ \
    F(int16_t,  m_hatedRace,            49,  Keep,    None,  0,     0)     \
    F(uint32_t, m_hideInShadows,        135, Add,     S,     0,     255)   \
    F(uint32_t, m_detectIllusion,       136, Add,     S,     0,     255)   \
    F(uint32_t, m_setTraps,             137, Add,     S,     0,     255)

// Statistics that only effects and the rebuild set.
#define OSTREL_STAT_EFFECTS(F)                                                     \
    F(int16_t,  m_damageBonus,          50,  Add,     S,     -128,  127)   \
    F(int16_t,  m_castingFailure0,      51,  Add,     S,     0,     100)   \
    F(int16_t,  m_castingFailure1,      52,  Add,     S,     0,     100)   \
    F(int16_t,  m_durationMod0,         53,  Add,     S,     0,     255)   \
    F(int16_t,  m_durationMod1,         54,  Add,     S,     0,     255)   \
    F(int16_t,  m_turnUndeadLevel,      55,  Add,     S,     0,     32767) \
    F(int16_t,  m_backstabMultiplier,   56,  Add,     S,     0,     32767) \
    F(int16_t,  m_stat57,               57,  Add,     S,     0,     32767) \
    F(uint32_t, m_held,                 58,  Or,      None,  0,     0)     \
    F(uint32_t, m_polymorphed,          59,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat61,               61,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat62,               62,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat63,               63,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat64,               64,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat65,               65,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat66,               66,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat67,               67,  Or,      None,  0,     0)     \
    F(uint32_t, m_stat70,               70,  Or,      None,  0,     0)     \
    F(int16_t,  m_translucency,         60,  Add,     U,     0,     255)   /* a negative value becomes 255 */ \
    F(int16_t,  m_stat71,               71,  Keep,    None,  0,     0)     \
    F(int16_t,  m_stat72,               72,  Add,     S,     -255,  255)   \
    F(int16_t,  m_stat73,               73,  Add,     S,     -128,  127)   \
    F(int16_t,  m_stat74,               74,  Add,     S,     -128,  127)   /* 2-byte gap follows */ \
    F(uint32_t, m_stat75,               75,  Keep,    None,  0,     0)     \
    F(uint32_t, m_stat76,               76,  Keep,    None,  0,     0)     \
    F(int16_t,  m_stat77,               77,  Add,     None,  0,     0)     \
    F(int16_t,  m_stat78,               78,  Add,     None,  0,     0)     \
    F(int16_t,  m_arcaneCastingBonus,   79,  Add,     None,  0,     0)     \
    F(int16_t,  m_divineCastingBonus,   80,  Add,     None,  0,     0)     \
    F(uint32_t, m_stat81,               81,  Keep,    None,  0,     0)     \
    F(uint32_t, m_stat82,               82,  Keep,    None,  0,     0)     \
    F(uint32_t, m_stat83,               83,  Add,     None,  0,     0)     \
    F(uint32_t, m_stat84,               84,  Add,     S,     -255,  255)   \
    F(uint32_t, m_stat85,               85,  Add,     S,     -255,  255)   \
    F(uint32_t, m_stat86,               86,  Add,     None,  0,     0)     \
    F(uint32_t, m_stat87,               87,  Add,     None,  0,     0)     \
    F(uint32_t, m_stat88,               88,  Add,     None,  0,     0)

// After m_proficiencies[46] (ids 89-134).
#define OSTREL_STAT_TAIL_A(F)                                                      \
    F(uint32_t, m_stat138,              138, Keep,    None,  0,     0)     /* -1 after LoadFromHeader */ \
    F(uint32_t, m_stat139,              139, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat140,              140, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat141,              141, Keep,    None,  0,     0)     /* -1 after LoadFromHeader */ \
    F(uint32_t, m_stat142,              142, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat143,              143, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat144,              144, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat145,              145, Add,     S,     -20,   20)

// After m_resRef251.
#define OSTREL_STAT_TAIL_B(F)                                                      \
    F(uint32_t, m_stat146,              146, Add,     None,  0,     0)     \
    F(uint32_t, m_stat147,              147, Add,     S,     1,     24)    /* 14 after LoadFromHeader */ \
    F(uint32_t, m_stat148,              148, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat149,              149, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat150,              150, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat188,              188, Keep,    None,  0,     0)     \
    F(int16_t,  m_stat151,              151, Add,     S,     -128,  127)   /* 2-byte gap follows */ \
    F(uint32_t, m_kit,                  152, Keep,    None,  0,     0)     /* 0x4000 after Reset */ \
    F(uint32_t, m_stat153,              153, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat154,              154, Add,     None,  0,     0)     \
    F(uint32_t, m_stat155,              155, Keep,    None,  0,     0)     \
    F(uint32_t, m_stat156,              156, Add,     None,  0,     0)     \
    F(uint32_t, m_stat157,              157, Add,     None,  0,     0)     \
    F(uint32_t, m_stat158,              158, Add,     None,  0,     0)     \
    F(uint32_t, m_stat159,              159, Add,     None,  0,     0)     \
    F(uint32_t, m_stat160,              160, Add,     None,  0,     0)     \
    F(uint32_t, m_stat161,              161, Add,     None,  0,     0)     \
    F(uint32_t, m_stat162,              162, Add,     None,  0,     0)     \
    F(uint32_t, m_stat163,              163, Add,     None,  0,     0)     \
    F(uint32_t, m_stat164,              164, Add,     None,  0,     0)     \
    F(uint32_t, m_stat165,              165, Add,     None,  0,     0)     \
    F(uint32_t, m_stat166,              166, Add,     None,  0,     0)     \
    F(uint32_t, m_stat167,              167, Add,     None,  0,     0)     \
    F(uint32_t, m_stat168,              168, Add,     None,  0,     0)     \
    F(uint32_t, m_stat169,              169, Or,      None,  0,     0)     \
    F(uint32_t, m_stat170,              170, Add,     None,  0,     0)     \
    F(uint32_t, m_stat171,              171, Add,     None,  0,     0)     \
    F(uint32_t, m_stat172,              172, Keep,    None,  0,     0)     /* strref, -1 none */ \
    F(uint32_t, m_stat173,              173, Keep,    None,  0,     0)     /* strref, -1 none */ \
    F(uint32_t, m_stat174,              174, Or,      None,  0,     0)     \
    F(uint32_t, m_stat175,              175, Or,      None,  0,     0)     \
    F(uint32_t, m_stat176,              176, Add,     None,  0,     0)     \
    F(uint32_t, m_stat177,              177, Add,     None,  0,     0)     \
    F(uint32_t, m_stat178,              178, Add,     None,  0,     0)     \
    F(uint32_t, m_stat179,              179, Add,     None,  0,     0)     \
    F(uint32_t, m_stat180,              180, Add,     None,  0,     0)     \
    F(uint32_t, m_stat181,              181, Add,     None,  0,     0)     \
    F(uint32_t, m_stat182,              182, Add,     None,  0,     0)     \
    F(uint32_t, m_stat183,              183, Or,      None,  0,     0)     \
    F(uint32_t, m_stat184,              184, Add,     None,  0,     0)     \
    F(uint32_t, m_stat185,              185, Or,      None,  0,     0)     \
    F(uint32_t, m_stat186,              186, Or,      None,  0,     0)     \
    F(uint32_t, m_stat187,              187, Or,      None,  0,     0)     \
    F(uint32_t, m_stat189,              189, Add,     None,  0,     0)     \
    F(uint32_t, m_stat190,              190, Or,      None,  0,     0)     \
    F(uint32_t, m_stat191,              191, Or,      None,  0,     0)     \
    F(uint32_t, m_stat192,              192, Or,      None,  0,     0)     \
    F(uint32_t, m_stat193,              193, Or,      None,  0,     0)     \
    F(uint32_t, m_castingFailure2,      194, Add,     None,  0,     0)     \
    F(uint32_t, m_stat195,              195, Or,      None,  0,     0)     \
    F(uint32_t, m_castingFailureFlag,   196, Or,      None,  0,     0)     \
    F(uint32_t, m_stat197,              197, Or,      None,  0,     0)     \
    F(uint32_t, m_stat198,              198, Or,      None,  0,     0)     \
    F(uint32_t, m_stat199,              199, Add,     None,  0,     0)     \
    F(uint32_t, m_stat200,              200, Add,     None,  0,     0)     \
    F(uint32_t, m_stat201,              201, Or,      None,  0,     0)

// The scalar part; its image is the struct's bytes (the host is little-
// endian, asserted by the record header), the two gaps zeroed.
struct CDerivedStatsScalars {
#define OSTREL_STAT_MEMBER(type, name, id, op, lim, lo, hi) type name = 0;
    OSTREL_STAT_HEAD(OSTREL_STAT_MEMBER)
    OSTREL_STAT_EFFECTS(OSTREL_STAT_MEMBER)
    uint32_t m_proficiencies[46] = {};  // ids 89-134
    OSTREL_STAT_TAIL_A(OSTREL_STAT_MEMBER)
    CResRef m_resRef251;                // named by an effect; read by the effect-list pass
    OSTREL_STAT_TAIL_B(OSTREL_STAT_MEMBER)
#undef OSTREL_STAT_MEMBER
};

// The attacks-per-round code: magnitudes 0-5 are whole attacks, 6-10 the
// halves 0.5-4.5; the sign is kept; any other code is 0 attacks.
float AttackCountToFloat(int16_t nCode);
// The number's magnitude clamped to 0-5; a whole or half number gives its
// code, any other 0; a negative number the negated code.
int16_t FloatToAttackCount(float fAttacks);

class CDerivedStats : public CDerivedStatsScalars {
public:
    static constexpr int kStatCount = 202;             // ids 1..201 answer
    static constexpr uint32_t kScalarImageSize = 692;  // bytes of the scalar image
    static constexpr int kSpellLevels = 10;            // entries of the spell-level arrays
    static constexpr int kWizardLevels = 9;            // wizard memorisation records
    static constexpr int kPriestLevels = 7;            // priest memorisation records
    static constexpr int kFlagCount = 14;              // the plain flags
    static constexpr int kSpellKinds = 3;              // wizard, priest, innate
    // Ids the project's rules name.
    static constexpr int kMaxHitPoints = 1;
    static constexpr int kLevel1 = 34, kLevel2 = 68, kLevel3 = 69;
    static constexpr int kLinkedCreature = 138;        // object id of its master, -1 for none
    static constexpr int kCustomClassNameMixed = 172;  // strref, -1 for none
    static constexpr int kCustomClassNameLower = 173;  // strref, -1 for none

    // Reset, every list empty, the flags zero.
    CDerivedStats();
    CDerivedStats(const CDerivedStats& other) : CDerivedStats() { *this = other; }
    ~CDerivedStats();

    // Rebuilds the block from a record's base statistics (widened as the
    // table says) and the Init values; empties every list and array; copies
    // the memorisation records given (either table, and any entry, may be
    // null: a default record of that level); zeroes the flags.
    // m_backstabMultiplier and m_stat57 are left for the rebuild to compute.
    void LoadFromHeader(const CCreatureFileHeader& header, const std::unique_ptr<CMemorizationInfo>* pWizard,
                        const std::unique_ptr<CMemorizationInfo>* pPriest);
    // The neutral block: 0 everywhere but m_kit 0x4000 and m_stat172,
    // m_stat173 -1; every list and array empty, default memorisation
    // records. The flags are left as they are.
    void Reset();
    // A deep copy: owned records and effects are copied, never shared; the
    // sequencer list is copied last.
    CDerivedStats& operator=(const CDerivedStats& other);
    // Adds a bonus block by the += column, then Limit.
    CDerivedStats& operator+=(const CDerivedStats& bonus);
    // Clamps every field to its range.
    void Limit();

    // The statistic by id, widened as the table says; 0 outside 1..201.
    int32_t GetStat(int16_t nStat) const;
    // Writes a statistic, narrowed to its field; nothing outside 1..201.
    void SetStat(int16_t nStat, int32_t nValue);

    // The scalar image, allocated with array new (the caller frees it).
    void MarshalScalars(uint8_t*& pImage, uint32_t& nSize) const;
    // The same image written into kScalarImageSize bytes the caller holds.
    void MarshalScalars(uint8_t* pOut) const;
    // Takes back an image of exactly kScalarImageSize bytes, field by field;
    // any other size changes nothing and logs (images come from peers).
    // The lists stay as they are.
    bool UnmarshalScalars(const uint8_t* pImage, uint32_t nSize);

    // ---- Class levels (class and part ids are class ids 1-20) ----
    // The level field of a part: m_level2/m_level3 for the parts that a
    // multi-class keeps there, m_level1 for everything else.
    uint16_t* GetClassLevelPtr(uint8_t nClass, uint8_t nPart);
    const uint16_t* GetClassLevelPtr(uint8_t nClass, uint8_t nPart) const
    {
        return const_cast<CDerivedStats*>(this)->GetClassLevelPtr(nClass, nPart);
    }
    uint8_t GetClassLevel(uint8_t nClass, uint8_t nPart) const { return uint8_t(*GetClassLevelPtr(nClass, nPart)); }
    void SetClassLevel(uint8_t nClass, uint8_t nPart, uint8_t nLevel) { *GetClassLevelPtr(nClass, nPart) = nLevel; }
    // The experience that counts for one part: all of it for a single
    // class; for two parts half when b is the class itself (not dual-
    // classed), all when a is b (the current class), else what the rule
    // tables require for class c at its part's level; a third for three
    // parts. Callers pass (class, part, current, former).
    uint32_t GetClassXP(uint8_t nClass, uint8_t a, uint8_t b, uint8_t c) const;
    // The level of level checks: the rounded-up mean of the parts' levels.
    int8_t GetAverageLevel(uint8_t nClass) const;
    int8_t GetHighestLevel(uint8_t nClass) const;
    // The level of the part of that kind, 0 when the class has none.
    int8_t GetWarriorLevel(uint8_t nClass) const;
    int8_t GetMageLevel(uint8_t nClass) const;
    int8_t GetThiefLevel(uint8_t nClass) const;
    int8_t GetPriestLevel(uint8_t nClass) const;
    int8_t GetDivineCasterLevel(uint8_t nClass) const;
    int8_t GetArcaneCasterLevel(uint8_t nClass) const;
    // Whether the class is, or has a part that is, fighter, paladin or
    // ranger.
    static bool HasWarriorPart(uint8_t nClass);

    // ---- Queries of the lists (each takes the list it searches) ----
    static bool ContainsValue(const CValueList& list, uint32_t nValue);
    // False for a level above 9; else whether the entry is not zero.
    static bool IsLevelCovered(const uint32_t (&levels)[kSpellLevels], uint32_t nLevel);
    static bool IsLevelPairCovered(const CValuePair (&levels)[kSpellLevels], uint32_t nLevel);
    // Whether an effect copy of the list stops the effect: equal, or by its
    // match flags.
    static bool IsEffectImmune(const CEffectCopyList& list, const CGameEffect& effect);
    static bool IsProtectedFrom(const CSpecifierList& list, const CObjectSpecifier& object);
    // Same count and, pairwise in order, equal identifier bytes.
    static bool SpecifierListsEqual(const CSpecifierList& list, const CSpecifierList& other);
    static bool IsWeaponImmune(const CWeaponImmunityList& list, const CWeaponImmunity& weapon);
    // The value of the first bonus whose specifier matches; 0 for none.
    static int32_t GetSelectiveBonus(const CSelectiveBonusList& list, const CObjectSpecifier& object);
    // The first record of the item: its value and a new copy of its effect
    // (the caller owns it; null when the record holds none), true. Else -1,
    // null and false.
    static bool FindItemRestriction(const CItemRestrictionByResRefList& list, const CResRef& item, int32_t& nValue,
                                    CGameEffect*& pEffect);
    static bool FindItemTypeRestriction(const CItemRestrictionByTypeList& list, uint32_t nType, int32_t& nValue,
                                        CGameEffect*& pEffect);
    static bool ContainsResRef(const CResRefValueList& list, const CResRef& resRef);
    static const CResRefValue* FindResRef(const CResRefValueList& list, const CResRef& resRef);
    static bool ContainsFirst(const CValuePairList& list, uint32_t nFirst);
    // The colour of the first entry for the range; -1 (0xFF) for none.
    uint8_t GetColorOfRange(uint8_t nRange) const;
    // The record's seven colours, then the entries in order (later ones
    // win), on the creature's animation.
    void ApplyColorRanges(CGameSprite& creature) const;
    // Every colour effect cleared, then each of the list in order.
    void ApplyColorEffects(CGameSprite& creature) const;

    // ---- Flat images of three lists (see DerivedStatRecords.h) ----
    // Each marshal allocates with array new (the caller frees it; null and
    // 0 for an empty list); each unmarshal appends one record per whole
    // record found and ignores a trailing partial one.
    void MarshalColorRanges(uint8_t*& pBuffer, uint32_t& nSize) const;
    void UnmarshalColorRanges(const uint8_t* pBuffer, uint32_t nSize);
    void MarshalColorEffects(uint8_t*& pBuffer, uint32_t& nSize) const;
    void UnmarshalColorEffects(const uint8_t* pBuffer, uint32_t nSize);
    void MarshalWeaponImmunities(uint8_t*& pBuffer, uint32_t& nSize) const;
    void UnmarshalWeaponImmunities(const uint8_t* pBuffer, uint32_t nSize);

    // ---- The list part, in its order (added to by the effect opcodes) ----
    CValueList m_projectileImmunities;          // 83
    CEffectCopyList m_effectImmunities;         // 101, 169, 267, 296
    CSpecifierList m_creatureProtections;       // 100
    CWeaponImmunityList m_weaponImmunities;     // 120
    CSelectiveBonusList m_toHitBonuses;         // 178
    CSelectiveBonusList m_damageBonuses;        // 179
    CItemRestrictionByResRefList m_itemRestrictions1;  // 180
    CItemRestrictionByTypeList m_itemRestrictions2;    // 181
    CItemRestrictionByResRefList m_itemRestrictions3;  // 182
    CItemRestrictionByTypeList m_itemRestrictions4;    // 183
    CValueList m_values197;                     // 197
    CEffectCopyList m_effects198;               // 198
    CValueList m_values204;                     // 204
    CValueList m_values205;                     // 205
    CValueList m_values202;                     // 202
    CValueList m_values203;                     // 203
    CItemRestrictionByResRefList m_itemRestrictions5;  // 180
    CItemRestrictionByTypeList m_itemRestrictions6;    // 181
    CResRefValueList m_resRefs206;              // 206, 232, 256
    CResRefValueList m_resRefs207;              // 207
    CValuePairList m_pairs223;                  // 223
    CValuePairList m_pairs226;                  // 226
    CValuePairList m_pairs227;                  // 227
    CValuePairList m_pairs228;                  // 228
    CContingencyList m_contingencies;           // 232
    CPeriodicEffectList m_periodicEffects;      // periodic effects (poison, regeneration); owned
    CContingencyList m_sequencers;              // 256
    CColorRangeList m_colorRanges;              // 7, 13, 134, 135, 218, 314
    CColorEffectList m_colorEffects;            // 8, 9, 51, 52, 153
    CEffectCopyList m_effects248;               // 248, read by swings
    CEffectCopyList m_effects249;               // 249, read by swings
    CSelectiveBonusList m_saveBonuses;          // 219
    // ---- The arrays, after every list: a teardown reads the lists' pointers
    // only, and finds them on as few cache lines as they fit ----
    uint32_t m_spellLevelA[kSpellLevels] = {};  // spell levels covered
    uint32_t m_spellLevelB[kSpellLevels] = {};  // spell levels covered
    CValuePair m_spellLevelC[kSpellLevels];     // pairs by spell level
    CValuePair m_spellLevelD[kSpellLevels];
    CValuePair m_spellLevelE[kSpellLevels];     // pairs by spell level
    CMemorizationInfo m_wizardMemorization[kWizardLevels] = {};  // levels 1-9
    CMemorizationInfo m_priestMemorization[kPriestLevels] = {};  // levels 1-7
    uint32_t m_flags[kFlagCount] = {};          // plain flags that effects set
    uint32_t m_spellKindFlags[kSpellKinds] = {}; // by spell kind: wizard, priest, innate

private:
    void ClearLists();
    void DefaultMemorization();
    // Limit's clamps of the fields that are not signed 16-bit lanes, and
    // the dead state's mask.
    void LimitOutsideLanes();
};
