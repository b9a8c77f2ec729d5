#pragma once

// An item as containers, inventories and the hand hold it: which item (a
// link to its item resource), its expiry, its three usage counts and its
// instance flags. Stored as the 20-byte item record:
//   0x00 8 item resource   0x08 2 expiry       0x0A 2 first usage count
//   0x0C 2 second usage    0x0E 2 third        0x10 4 instance flags
// Everything else is read from the item resource (resource/GameResources.h
// checks its sections); the header fields used here, by offset:
//   0x08 u32 generic name       0x0C u32 identified name
//   0x10 8   replacement item   0x18 u32 header flags (0x2 two-handed,
//                                        0x4 movable, 0x10 cursed)
//   0x1C u16 category           0x1E u32 usability mask
//   0x24 u8  minimum level      0x26 u8 strength   0x28 u8 exceptional strength
//   0x29/0x2B/0x2D/0x2F kit usability bits 24-31, 16-23, 8-15, 0-7
//   0x2A u8  intelligence       0x2C u8 dexterity  0x2E u8 wisdom
//   0x30 u8  constitution       0x32 u8 charisma   0x34 u32 price
//   0x38 u16 stack size         0x3A 8 inventory icon
//   0x42 u16 lore to identify   0x44 8 ground icon   0x4C u32 weight
//   0x50 u32 generic description  0x54 u32 identified description
//   0x58 8 description picture  0x60 u32 enchantment
//   0x68 u16 ability count (56-byte abilities)  0x70 u16 equipping effects
//   0x22 2 animation code; 0x31 u8 proficiency
// A name without an item resource is kept (a container's record keeps it
// when written back), but every question about the resource answers its
// empty value and IsValid is false.
//
// Built from a name (or a holder's stored record, or a copy), the name is
// upper-cased and random-treasure names are rolled into real ones through
// the rule tables RNDEQUIP, RNDTREAS, RNDMAGIC, RNDWEP and RNDSCROL; a cell
// of digits is gold ("MISC07" with the low 8 bits as its count), a cell
// "NAME*3" is three of NAME, and "*" is no item. The item keeps its
// equipping effects of opcode 319 (usability restrictions) for the
// usability text.

#include <cstdint>
#include <cstring>

#include "effects/GameEffectList.h"
#include "foundation/CString.h"
#include "foundation/PooledNew.h"
#include "game/GameMode.h"
#include "resource/Res.h"
#include "resource/ResRef.h"

class CGameEffect;
class CGameObject;
class CGameSprite;
class CItemRestrictions;
class CResAbilities;
class CResITM;

struct CItemRecord {
    static constexpr uint32_t kSize = 20;
    uint8_t m_bytes[kSize] = {};         // the record, little-endian
};

// What a swing hands to the attack: the weapon's kind and enchantment.
struct CItemAttackProperties {
    uint16_t m_nCategory = 0;
    uint32_t m_dwFlags = 0;      // header flags
    uint32_t m_nUnused = 0;      // always 0
    uint32_t m_nEnchantment = 0;
};

// Final: nothing derives from an item, so that deleting one through its own
// type (a creature frees dozens at a time) calls its destructor directly.
class CItem final : public COwnedObject {
public:
    OSTREL_POOLED_NEW(CItem)
    static constexpr uint32_t kIdentified = 0x1;     // instance flag
    static constexpr uint32_t kStolen = 0x4;         // instance flag
    static constexpr uint32_t kNotMovable = 0x8;     // instance flag
    static constexpr uint32_t kTwoHanded = 0x2;      // header flag
    static constexpr uint32_t kMovable = 0x4;        // header flag
    static constexpr uint32_t kCursed = 0x10;        // header flag
    static constexpr uint32_t kOffHand = 0x400;      // header flag the animation gets for the off-hand
    static constexpr uint32_t kAbilitySize = 56;
    static constexpr uint16_t kUsabilityOpcode = 319;

    // Layer kinds of GetAnimationLayer.
    enum { kLayerNone = 0, kLayerArmor = 1, kLayerHelmet = 2, kLayerShield = 3, kLayerWeapon = 4 };

    // The empty item: no name, counts 1, 1, 1, expiry and flags 0.
    CItem();
    // An item of that name with its counts, expiry and instance flags.
    // Random-treasure names are rolled; a stackable item's zero counts
    // become 1; an item that needs no lore to identify is identified.
    CItem(const CResRef& name, uint16_t nUsage1, uint16_t nUsage2, uint16_t nUsage3, uint16_t nExpiry,
          uint32_t dwFlags);
    // The 20 bytes of a holder's stored list (creature, container, area),
    // built as from a name.
    explicit CItem(const uint8_t* pRecord);
    // A record carried in an object message: as from a name, except that a
    // name beginning "RNDWEP" is kept as it stands.
    explicit CItem(const CItemRecord& record);
    // The copy: built from the other's name, counts, expiry and flags (its
    // name rolled again should it still be a treasure name).
    CItem(const CItem& other);
    // Takes the other's name, counts, expiry and flags as they are: no roll,
    // no identification by lore, this item's own effects stay.
    CItem& operator=(const CItem& other);
    ~CItem() override;

    // Writes the whole record.
    void GetItemRecord(uint8_t* pRecord) const;
    void GetItemRecord(CItemRecord& record) const { GetItemRecord(record.m_bytes); }
    const CResRef& GetResRef() const { return m_resRef; }
    // Binds the name to its resource; the name stays when there is none.
    void SetResRef(const CResRef& name);
    // A name with an item resource that loads and parses.
    bool IsValid() const { return Header() != nullptr; }

    uint16_t GetExpiry() const { return m_nExpiry; }
    // One step of the count-down (one below the current value) is stored
    // as it is; any other value 1..255 is seconds, stored as ticks (x 15).
    void SetExpiry(uint16_t nValue);
    uint32_t GetInstanceFlags() const { return m_dwFlags; }
    void SetInstanceFlags(uint32_t dw) { m_dwFlags = dw; }
    bool IsIdentified() const { return (m_dwFlags & kIdentified) != 0; }
    void SetIdentified() { m_dwFlags |= kIdentified; }

    // Usage count n: the charges of ability n (abilities 3 and above share
    // the first count); the first count of a stackable item is its stack.
    // Counts out of range read 0 and are not written; negative values are
    // written as 0.
    uint16_t GetUsageCount(int n) const;
    void SetUsageCount(int n, int32_t nValue);
    // The three counts as stored, whatever the abilities; a negative value
    // is stored as 0.
    uint16_t GetRawUsage(int n) const { return n >= 0 && n < 3 ? m_nUsage[n] : 0; }
    void SetRawUsage(int n, int32_t nValue)
    {
        if (n >= 0 && n < 3)
            m_nUsage[n] = uint16_t(nValue < 0 ? 0 : nValue);
    }
    // Pieces of a stack: the first count.
    uint16_t GetStack() const { return m_nUsage[0]; }
    void SetStack(uint16_t n) { m_nUsage[0] = n; }
    bool IsStackable() const { return GetMaxStackCount() > 1; }
    // What the item adds to a count of its kind: its stack when stackable,
    // else 1.
    uint16_t GetCountedAmount() const { return IsStackable() ? m_nUsage[0] : uint16_t(1); }

    // ---- The item resource's fields; empty values without one ----
    uint32_t GetGenericName() const { return U32(0x08, uint32_t(-1)); }
    uint32_t GetIdentifiedName() const { return U32(0x0C, uint32_t(-1)); }
    // The identified name once identified, else the generic one; 0 without
    // a resource.
    uint32_t GetNameStrRef() const { return U32(IsIdentified() ? 0x0C : 0x08, 0); }
    // -1 without a resource; the identified description once identified
    // unless it is -1; else the generic one.
    uint32_t GetDescriptionStrRef() const;
    CResRef GetReplacementItem() const { return Name(0x10); }
    uint32_t GetFlags() const { return U32(0x18, 0); }
    uint16_t GetItemType() const { return U16(0x1C); }
    uint32_t GetUsability() const { return U32(0x1E, 0); }
    uint32_t GetKitUsability() const
    {
        return uint32_t(U8(0x29)) << 24 | uint32_t(U8(0x2B)) << 16 | uint32_t(U8(0x2D)) << 8 | U8(0x2F);
    }
    // The two code characters as one number, the first in the high byte.
    uint32_t GetAnimationCode() const { return uint32_t(U8(0x22)) * 256 + U8(0x23); }
    uint8_t GetMinLevel() const { return U8(0x24); }
    uint8_t GetMinStrength() const { return U8(0x26); }
    uint8_t GetMinStrengthBonus() const { return U8(0x28); }
    uint8_t GetMinIntelligence() const { return U8(0x2A); }
    uint8_t GetMinDexterity() const { return U8(0x2C); }
    uint8_t GetMinWisdom() const { return U8(0x2E); }
    uint8_t GetMinConstitution() const { return U8(0x30); }
    uint8_t GetProficiencyType() const { return U8(0x31); }
    uint8_t GetMinCharisma() const { return U8(0x32); }
    uint32_t GetPrice() const { return U32(0x34, 0); }
    uint16_t GetMaxStackCount() const { return U16(0x38); }
    CResRef GetIcon() const { return Name(0x3A); }
    uint16_t GetLoreToIdentify() const { return U16(0x42); }
    // The ground icon, "GSACK01" when the field is empty; empty without a
    // resource.
    CResRef GetGroundIcon() const;
    CResRef GetDescriptionIcon() const { return Name(0x58); }
    // The piece's weight; a stack weighs its pieces (a count of 0 as 1).
    uint32_t GetWeight() const;
    // Category, header flags and enchantment; untouched without a resource.
    void GetAttackProperties(CItemAttackProperties& properties) const;
    // The resource's ability count (0 without one), kept in the cache.
    uint16_t GetAbilityCount() const;
    // Ability n inside the loaded resource (56 bytes); null when out of
    // range or of type 0.
    const uint8_t* GetAbility(int n) const;
    // 0 for a stackable item or a missing ability.
    uint16_t GetMaxCharges(int n) const;
    // A new effect from record nEffect of ability n, or null (no resource,
    // an index out of range, an opcode without a class). It carries the
    // ability's school, secondary type and flags, the item as its parent
    // and casting level 10; a specialist creature whose kit school is the
    // effect's gets a save bonus 2 lower. The caller owns it and sets its
    // source. An item whose abilities' effects do not all lie inside its
    // data has no abilities.
    CGameEffect* CreateAbilityEffect(int n, int nEffect, const CGameObject* pSource) const;
    // The item's equipping effects as the information texts look at them:
    // their count (0 without a resource), and a new effect from record n
    // made on no one (no positions, ids -1), or null. The caller owns it.
    int32_t GetEquippingEffectCount() const;
    CGameEffect* CreateEquippingEffect(int n) const;
    // The restriction effects kept from the equipping effects (opcode 319).
    const CGameEffectList& GetUsabilityEffects() const;
    // Who may use the item, as the information panels show it; empty when
    // there is nothing to say.
    CString GetUsabilityText() const;

    // ---- On a creature ----
    // The layer kind (kLayer*) and its code for that wearer.
    int GetAnimationLayer(CString& strCode, const CGameSprite* pSprite) const;
    // Puts the item on the wearer of a slot: its layer and, unless
    // bAnimationOnly, its equipping effects (timing 2 into the equipped
    // list, the rest into the timed one). An effect that re-equips the
    // wearer meanwhile makes this call draw its layer once more.
    void Equip(CGameSprite* pSprite, int nSlot, bool bAnimationOnly) const;
    // Takes it off: unless bAnimationOnly its timing-2 equipping effects
    // leave the equipped list (bProcessNow reruns the effects at once while
    // the clock stands), then its layer goes back to the default.
    void Unequip(CGameSprite* pSprite, int nSlot, bool bProcessNow, bool bAnimationOnly) const;

private:
    enum class CBuilder { kName, kMessage, kCopy };
    void Build(const uint8_t* pName, const uint16_t (&usage)[3], uint16_t nExpiry, uint32_t dwFlags,
               CBuilder builder);
    // Takes the restriction effects among the first nCount equipping
    // effects of the parsed resource: those its earlier items made from the
    // same bytes, else made here and left on the resource for the next.
    void LoadUsabilityEffects(CResITM& res, uint16_t nCount);
    const uint8_t* Header() const;
    // The parsed resource when its ability effects all lie inside it.
    const CResAbilities* Whole() const;
    uint8_t U8(uint32_t nAt) const;
    uint16_t U16(uint32_t nAt) const;
    uint32_t U32(uint32_t nAt, uint32_t nEmpty) const;
    CResRef Name(uint32_t nAt) const;

    CResRef m_resRef;                          // the item resource's name
    CResHelper<RES_TYPE_ITM> m_res;            // its resource, unlinked when none
    mutable uint32_t m_nAbilityCount = 0;      // the resource's ability count, as last read
    uint16_t m_nExpiry = 0;                    // 0 never; else the time left
    uint16_t m_nUsage[3] = {1, 1, 1};          // usage counts (the stack first)
    uint32_t m_dwFlags = 0;                    // instance flags
    mutable int8_t m_nWhole = -1;              // -1 not checked yet, else whether the resource is whole
    CItemRestrictions* m_pRestrictions = nullptr;  // opcode-319 equipping effects, never changed: one user
                                                   // held, shared with the other items of the same bytes;
                                                   // null when there are none
};
