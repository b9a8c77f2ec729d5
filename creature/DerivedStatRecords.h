#pragma once

// Element records of the lists that effects fill in a creature's
// statistics, and the lists themselves. Three lists travel to the other
// players as flat images of whole records, all fields little-endian, in
// this order; the padding bytes are written as 0 and ignored when read.
//
// CColorRange, 2 bytes:
//   offset size meaning
//        0    1 colour range 0..6 (a record naming another is dropped when read)
//        1    1 colour
// CColorEffect, 12 bytes:
//        0    1 kind (0xFF when made)
//        1    1 colour range
//        2    2 padding
//        4    4 colour value (0 when made)
//        8    1 period (1 when made)
//        9    3 padding
// CWeaponImmunity, 16 bytes:
//        0    4 weapon kind (0: any)
//        4    4 flag values
//        8    4 flag mask
//       12    4 highest level it stops

//
// Ownership: a block owns every record of its lists, the effect inside an
// item restriction and each effect copy; copying a list copies each of
// them into a new one (an effect through its own Copy), so no two blocks
// share an element and each is freed once. Value lists own nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "resource/ResRef.h"
#include "script/ObjectPattern.h"

class CGameEffect;

struct CColorRange {
    static constexpr uint32_t kImageSize = 2;
    static constexpr uint8_t kRanges = 7;  // ranges 0..6
    uint8_t m_nRange = 0;   // colour range
    uint8_t m_nColor = 0;   // colour given to it
};

struct CColorEffect {
    static constexpr uint32_t kImageSize = 12;
    uint8_t m_nKind = 0xFF;  // glow, tint or light kind
    uint8_t m_nRange = 0;    // colour range it tints
    uint32_t m_nColor = 0;   // colour value
    uint8_t m_nPeriod = 1;   // pulse period
};

struct CWeaponImmunity {
    static constexpr uint32_t kImageSize = 16;
    // The flag bits a record can require of a weapon.
    static constexpr uint32_t kTestedFlags = 0x2 | 0x10 | 0x40 | 0x100 | 0x200;
    uint32_t m_nWeaponKind = 0;  // 0: any weapon
    uint32_t m_nFlagValues = 0;  // flags the weapon must have...
    uint32_t m_nFlagMask = 0;    // ...under this mask
    uint32_t m_nMaxLevel = 0;    // highest enchantment it stops (a weapon: its level)
};

// An owned effect, copied through the effect's own Copy; may be null.
class CEffectCopy {
public:
    CEffectCopy() = default;
    explicit CEffectCopy(CGameEffect* pEffect);  // takes ownership
    CEffectCopy(const CEffectCopy& other);
    CEffectCopy(CEffectCopy&&) noexcept;
    CEffectCopy& operator=(const CEffectCopy& other);
    CEffectCopy& operator=(CEffectCopy&&) noexcept;
    ~CEffectCopy();
    CGameEffect* get() const { return m_pEffect.get(); }
    CGameEffect* operator->() const { return m_pEffect.get(); }

private:
    std::unique_ptr<CGameEffect> m_pEffect;  // owned
};

struct CSelectiveBonus {
    CObjectSpecifier m_type;  // whom it applies against
    int32_t m_nValue = 0;     // the bonus
};

struct CItemRestrictionByResRef {
    CResRef m_item;           // the item
    uint32_t m_nValue = 0;    // strref or value the check reports
    CEffectCopy m_effect;     // owned, may be null
};

struct CItemRestrictionByType {
    uint32_t m_nType = 0;     // the item type
    uint32_t m_nValue = 0;    // strref or value the check reports
    CEffectCopy m_effect;     // owned, may be null
};

struct CResRefValue {
    CResRef m_resRef;         // a spell or other resource
    uint32_t m_nValue = 0;    // what the effect gave with it
};

struct CValuePair {
    uint32_t m_nFirst = 0;    // 0 when made
    uint32_t m_nSecond = 0;   // 0 when made
};

using CValueList = std::vector<uint32_t>;
using CEffectCopyList = std::vector<CEffectCopy>;
using CSpecifierList = std::vector<CObjectSpecifier>;
using CWeaponImmunityList = std::vector<CWeaponImmunity>;
using CSelectiveBonusList = std::vector<CSelectiveBonus>;
using CItemRestrictionByResRefList = std::vector<CItemRestrictionByResRef>;
using CItemRestrictionByTypeList = std::vector<CItemRestrictionByType>;
using CResRefValueList = std::vector<CResRefValue>;
using CValuePairList = std::vector<CValuePair>;
using CColorRangeList = std::vector<CColorRange>;
using CColorEffectList = std::vector<CColorEffect>;
