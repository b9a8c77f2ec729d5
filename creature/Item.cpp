#include "creature/Item.h"

#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "creature/SpellLink.h"
#include "resource/GameResources.h"

namespace {

// The header bytes that are read; a shorter resource is refused by its
// resource class, so every field below lies inside a parsed one.
constexpr uint32_t kHeaderRead = 0x72;

}  // namespace

CItem::CItem(const CResRef& name, uint16_t nUsage1, uint16_t nUsage2, uint16_t nUsage3, uint16_t nExpiry,
             uint32_t dwFlags)
{
    m_nUsage[0] = nUsage1, m_nUsage[1] = nUsage2, m_nUsage[2] = nUsage3;
    m_nExpiry = nExpiry;
    m_dwFlags = dwFlags;
    SetResRef(name);
    Build(true);
}

CItem::CItem(const uint8_t* pRecord)
{
    CResRef name;
    name.CopyResRef(pRecord);
    m_nExpiry = ReadLE16(pRecord + 0x08);
    for (int i = 0; i < 3; i++)
        m_nUsage[i] = ReadLE16(pRecord + 0x0A + 2 * i);
    m_dwFlags = ReadLE32(pRecord + 0x10);
    SetResRef(name);
    Build(true);
}

CItem::CItem(const CItem& other) : COwnedObject()
{
    *this = other;
}

CItem& CItem::operator=(const CItem& other)
{
    if (this == &other)
        return *this;
    SetResRef(other.m_resRef);
    m_nExpiry = other.m_nExpiry;
    memcpy(m_nUsage, other.m_nUsage, sizeof m_nUsage);
    m_dwFlags = other.m_dwFlags;
    return *this;
}

void CItem::Build(bool bCountsFromStack)
{
    if (bCountsFromStack && IsStackable()) {
        for (uint16_t& n : m_nUsage)
            if (n == 0)
                n = 1;
    }
    if (IsValid() && GetLoreToIdentify() == 0)
        m_dwFlags |= kIdentified;
}

void CItem::GetItemRecord(uint8_t* pRecord) const
{
    memset(pRecord, 0, CItemRecord::kSize);
    m_resRef.GetResRef(pRecord);
    WriteLE16(pRecord + 0x08, m_nExpiry);
    for (int i = 0; i < 3; i++)
        WriteLE16(pRecord + 0x0A + 2 * i, m_nUsage[i]);
    WriteLE32(pRecord + 0x10, m_dwFlags);
}

void CItem::SetResRef(const CResRef& name)
{
    m_resRef = name;
    m_res.SetResRef(name);
    m_nWhole = -1;
}

const uint8_t* CItem::Header() const
{
    if (m_res.m_pRes == nullptr)
        return nullptr;
    const auto* pData = static_cast<const uint8_t*>(m_res.Demand());
    if (pData == nullptr || m_res.m_pRes->GetSize() < kHeaderRead)
        return nullptr;
    return pData;
}

uint8_t CItem::U8(uint32_t nAt) const
{
    const uint8_t* p = Header();
    return p != nullptr ? p[nAt] : 0;
}

uint16_t CItem::U16(uint32_t nAt) const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + nAt) : 0;
}

uint32_t CItem::U32(uint32_t nAt, uint32_t nEmpty) const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE32(p + nAt) : nEmpty;
}

CResRef CItem::Name(uint32_t nAt) const
{
    CResRef name;
    if (const uint8_t* p = Header()) {
        char szName[9] = {};
        memcpy(szName, p + nAt, 8);
        name = szName;
    }
    return name;
}

uint16_t CItem::GetAbilityCount() const
{
    return U16(0x68);
}

const CResAbilities* CItem::Whole() const
{
    if (Header() == nullptr)
        return nullptr;
    const auto* pRes = static_cast<const CResITM*>(m_res.m_pRes);
    if (m_nWhole < 0)
        m_nWhole = AbilityEffectsFit(*pRes, "item") ? 1 : 0;
    return m_nWhole != 0 ? pRes : nullptr;
}

const uint8_t* CItem::GetAbility(int n) const
{
    const CResAbilities* pRes = n >= 0 ? Whole() : nullptr;
    if (pRes == nullptr)
        return nullptr;
    // The resource class checked the ability table against the data.
    const uint8_t* pAbility = pRes->GetAbility(uint32_t(n));
    return pAbility != nullptr && pAbility[0] != 0 ? pAbility : nullptr;
}

CGameEffect* CItem::CreateAbilityEffect(int n, int nEffect, const CGameObject* pUser) const
{
    constexpr uint32_t kItemCastingLevel = 10;
    const CResAbilities* pRes = n >= 0 && nEffect >= 0 ? Whole() : nullptr;
    const uint8_t* pAbility = pRes != nullptr ? pRes->GetAbility(uint32_t(n)) : nullptr;
    if (pAbility == nullptr)
        return nullptr;
    return MakeAbilityEffect(pRes->GetAbilityEffect(uint32_t(n), uint32_t(nEffect)), pUser, m_resRef, 2,
                             GetFlags(), pAbility[0x17], pAbility[0x19], kItemCastingLevel);
}

uint16_t CItem::GetUsageCount(int n) const
{
    if (n >= 0 && n < GetAbilityCount())
        return n == 1 ? m_nUsage[1] : n == 2 ? m_nUsage[2] : m_nUsage[0];
    return n == 0 && IsStackable() ? m_nUsage[0] : 0;
}

void CItem::SetUsageCount(int n, int32_t nValue)
{
    uint16_t nCount = uint16_t(nValue < 0 ? 0 : nValue);
    if (n >= 0 && n < GetAbilityCount())
        (n == 1 ? m_nUsage[1] : n == 2 ? m_nUsage[2] : m_nUsage[0]) = nCount;
    else if (n == 0 && IsStackable())
        m_nUsage[0] = nCount;
}

uint16_t CItem::GetMaxCharges(int n) const
{
    if (n < 0 || n >= GetAbilityCount() || IsStackable())
        return 0;
    const uint8_t* pAbility = GetAbility(n);
    return pAbility != nullptr ? ReadLE16(pAbility + 0x22) : 0;
}

void CItem::ApplyToAnimation(CGameSprite* pSprite, int nSlot, bool bLookOnly) const
{
    if (pSprite != nullptr)
        pSprite->OnItemPutOn(nSlot, *this, bLookOnly);
}

void CItem::AddEquipEffects(CGameSprite* pSprite, int nSlot, bool bProcess, bool bLookOnly) const
{
    if (pSprite != nullptr)
        pSprite->OnItemTakenOff(nSlot, *this, bProcess, bLookOnly);
}
