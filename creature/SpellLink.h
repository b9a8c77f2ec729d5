#pragma once

// A link to a spell resource ("SPL V1  ", checked by resource/GameResources.h)
// by name, demanded on first use. Its owner deletes it; dropping the link
// never unloads the resource. The fields read so far:
//   header 0x68 u16 ability count       abilities of 40 bytes each
//   ability 0x0C u8 target kind (1: a living creature)

#include <cstdint>

#include "resource/Res.h"
#include "resource/ResRef.h"

class CSpellLink {
public:
    static constexpr uint32_t kAbilitySize = 40;
    static constexpr uint32_t kAbilityTarget = 0x0C;

    explicit CSpellLink(const CResRef& spell) { m_res.SetResRef(spell); }

    // A name is set and its resource loads and parses.
    bool IsValid() const;
    // 0 while the resource is not loaded.
    uint16_t GetAbilityCount() const;
    // The 40-byte ability record; null for an index outside 0..count-1.
    const uint8_t* GetAbility(int32_t nIndex) const;

private:
    CResHelper<RES_TYPE_SPL> m_res;  // the spell resource; null when none
};
