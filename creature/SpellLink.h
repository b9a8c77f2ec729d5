#pragma once

// A link to a spell resource ("SPL V1  ", checked by resource/GameResources.h)
// by name, demanded on first use. Its owner deletes it; dropping the link
// never unloads the resource. The fields read:
//   header 0x08 u32 generic name    0x10 8 completion sound
//          0x18 u32 spell flags     0x1C u16 type          0x1E u32 exclusion flags
//          0x22 u16 casting animation 0x25 u8 school       0x27 u8 secondary type
//          0x34 u16 level           0x3A 8 spellbook icon  0x50 u32 description
//          0x68 u16 ability count   0x70 u16 casting effects; abilities of 40 bytes each
//   ability 0x0C u8 target kind (1: a living creature)
//           0x0E u16 range          0x10 u16 minimum level
//           0x12 u16 casting speed  0x1E u16 effect count
//           0x20 u16 first effect   0x26 u16 projectile
// A spell whose abilities' effect runs do not all lie inside the data is
// damaged: it answers no abilities, and says so in one log line.

#include <cstdint>

#include "resource/Res.h"
#include "resource/ResRef.h"

class CGameEffect;
class CGameObject;
class CResAbilities;

// Whether every ability's run of effect records lies inside the resource;
// logs the resource's name once per check that fails.
bool AbilityEffectsFit(const CResAbilities& res, const char* pszKind);

// A new effect from a 48-byte item or spell effect record, made by the
// factory on no one: positions (-1, -1), ids -1. Null without a record or
// for an opcode without a class. The caller owns it.
CGameEffect* MakeRecordEffect(const uint8_t* pRecord);
// The parent's name, type (1 spell, 2 item) and flags, and the school and
// secondary type, written into the effect's record.
void StampParent(CGameEffect& effect, const CResRef& parent, uint32_t nParentType, uint32_t dwParentFlags,
                 uint8_t nSchool, uint8_t nSecondary);
// A specialist creature whose kit names the effect's school gives the
// effect a saving-throw bonus 2 lower; any other source changes nothing.
void LowerSpecialistSave(CGameEffect& effect, const CGameObject* pSource);

class CSpellLink {
public:
    static constexpr uint32_t kAbilitySize = 40;
    static constexpr uint32_t kAbilityTarget = 0x0C;
    static constexpr uint32_t kAbilityRange = 0x0E;
    static constexpr uint32_t kAbilityMinLevel = 0x10;
    static constexpr uint32_t kAbilitySpeed = 0x12;
    static constexpr uint32_t kAbilityEffectCount = 0x1E;
    static constexpr uint32_t kAbilityProjectile = 0x26;

    // Binds the name; a name without a spell resource leaves the link
    // empty, its name cleared.
    explicit CSpellLink(const CResRef& spell) { m_res.SetResRef(spell); }

    const CResRef& GetResRef() const { return m_res.m_resRef; }
    // A name is set and its resource loads and parses.
    bool IsValid() const;
    // Header fields; the empty values (0, strrefs -1, an empty name) while
    // the resource is missing.
    uint16_t GetType() const;
    uint16_t GetLevel() const;
    uint32_t GetGenericName() const;
    // The generic name a link to the spell would answer, read without a
    // link made: for callers that name many spells once each.
    static uint32_t GenericNameOf(const CResRef& spell);
    uint32_t GetDescription() const;
    uint32_t GetFlags() const;
    uint32_t GetExclusionFlags() const;
    uint8_t GetSchool() const;
    uint16_t GetCastingAnimation() const;
    CResRef GetCompletionSound() const;
    // 1 for a link with a name, writing the icon only when the resource is
    // there; 0 for no name.
    int GetIcon(CResRef& icon) const;
    // 0 while the resource is missing or when it is damaged.
    uint16_t GetAbilityCount() const;
    // The 40-byte ability record; null for an index outside 0..count-1,
    // and null until some link has loaded the spell: this read alone does
    // not demand it.
    const uint8_t* GetAbility(int32_t nIndex) const;
    uint16_t GetCastingEffectCount() const;
    // A new effect from casting effect record n, on no one; null out of
    // range. The caller owns it.
    CGameEffect* CreateCastingEffect(int32_t n) const;
    // A new effect from record nEffect of the ability, carrying the spell
    // as its parent. A creature source casts it at its casting level (with
    // its wild-magic change) and a specialist of its school lowers its save
    // bonus by 2; any other source casts at level 1. Null out of range.
    CGameEffect* CreateAbilityEffect(int32_t nAbility, int32_t nEffect, const CGameObject* pSource) const;

private:
    // The parsed resource when whole; null otherwise.
    const CResAbilities* Whole() const;

    // The loaded header; null for an empty link or a missing resource.
    const uint8_t* Header() const;

    CResHelper<RES_TYPE_SPL> m_res;   // the spell resource; null when none
    mutable int8_t m_nWhole = -1;     // -1 not checked yet, else whether the resource is whole
};
