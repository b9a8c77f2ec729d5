#pragma once

// A link to a spell resource ("SPL V1  ", checked by resource/GameResources.h)
// by name, demanded on first use. Its owner deletes it; dropping the link
// never unloads the resource. The fields read:
//   header 0x08 u32 generic name    0x18 u32 spell flags   0x1C u16 type
//          0x25 u8 school           0x27 u8 secondary type 0x34 u16 level
//          0x68 u16 ability count   abilities of 40 bytes each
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

// An effect of an item or spell ability, made for the caster: the 48-byte
// record widened, the parent's name, type, flags, school and secondary type
// and the casting level carried. Null without a record. The caller owns it.
CGameEffect* MakeAbilityEffect(const uint8_t* pRecord, const CGameObject* pCaster, const CResRef& parent,
                               uint32_t nParentType, uint32_t dwParentFlags, uint8_t nSchool, uint8_t nSecondary,
                               uint32_t nCastingLevel);

class CSpellLink {
public:
    static constexpr uint32_t kAbilitySize = 40;
    static constexpr uint32_t kAbilityTarget = 0x0C;
    static constexpr uint32_t kAbilityRange = 0x0E;
    static constexpr uint32_t kAbilityMinLevel = 0x10;
    static constexpr uint32_t kAbilitySpeed = 0x12;
    static constexpr uint32_t kAbilityEffectCount = 0x1E;
    static constexpr uint32_t kAbilityProjectile = 0x26;

    explicit CSpellLink(const CResRef& spell) : m_resRef(spell) { m_res.SetResRef(spell); }

    const CResRef& GetResRef() const { return m_resRef; }
    // A name is set and its resource loads and parses.
    bool IsValid() const;
    // Header fields; 0 (the name -1) while the resource is not loaded.
    uint16_t GetType() const;
    uint16_t GetLevel() const;
    uint32_t GetGenericName() const;
    uint32_t GetFlags() const;
    // 0 while the resource is not loaded or when it is damaged.
    uint16_t GetAbilityCount() const;
    // The 40-byte ability record; null for an index outside 0..count-1.
    const uint8_t* GetAbility(int32_t nIndex) const;
    // A new effect from record nEffect of the ability, made by the caster
    // at the caster's casting level for this spell; null out of range.
    CGameEffect* CreateAbilityEffect(int32_t nAbility, int32_t nEffect, const CGameObject* pCaster) const;

private:
    // The parsed resource when whole; null otherwise.
    const CResAbilities* Whole() const;

    CResRef m_resRef;                 // the spell's name
    CResHelper<RES_TYPE_SPL> m_res;   // the spell resource; null when none
    mutable int8_t m_nWhole = -1;     // -1 not checked yet, else whether the resource is whole
};
