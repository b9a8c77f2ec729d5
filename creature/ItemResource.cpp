#include "creature/Item.h"

#include "foundation/ByteOrder.h"
#include "resource/GameResources.h"
#include "resource/Res.h"

// Item header fields read here (offsets into the item resource):
//   0x10 8 replacement item   0x1C u16 category   0x34 u32 price
//   0x38 u16 stack size       0x42 u16 lore to identify
// Ability: 0x22 u16 maximum charges.

namespace {

constexpr uint32_t kReplacement = 0x10;
constexpr uint32_t kCategory = 0x1C;
constexpr uint32_t kPrice = 0x34;
constexpr uint32_t kStackSize = 0x38;
constexpr uint32_t kLore = 0x42;
constexpr uint32_t kAbilityCount = 0x68;
constexpr uint32_t kAbilityMaxCharges = 0x22;

CResITM* ItemResource(const CResRef& resRef)
{
    if (resRef.IsEmpty())
        return nullptr;
    auto* pRes = dynamic_cast<CResITM*>(GetResObject(resRef, RES_TYPE_ITM, false));
    return pRes != nullptr && pRes->Demand() != nullptr ? pRes : nullptr;
}

const uint8_t* Header(const CResRef& resRef)
{
    CResITM* pRes = ItemResource(resRef);
    return pRes != nullptr ? pRes->GetData() : nullptr;
}

}  // namespace

CItem::CItem(const CResRef& resRef, uint16_t nUsage0, uint16_t nUsage1, uint16_t nUsage2, uint16_t nExpiry,
             uint32_t dwFlags)
    : m_nWear(nExpiry), m_nUsage{nUsage0, nUsage1, nUsage2}, m_dwFlags(dwFlags)
{
    CResRef upper = resRef;
    SetResRef(upper.MakeUpper());
    if (GetMaxStackCount() > 1) {
        for (uint16_t& n : m_nUsage)
            n = n == 0 ? 1 : n;
    }
    if (IsValid() && GetLoreToIdentify() == 0)
        m_dwFlags |= 0x1;
}

void CItem::SetResRef(const CResRef& resRef)
{
    m_resRef = resRef;
    if (!resRef.IsEmpty() && GetResObject(resRef, RES_TYPE_ITM, false) == nullptr)
        m_resRef = CResRef();
}

bool CItem::IsValid() const
{
    return ItemResource(m_resRef) != nullptr;
}

uint16_t CItem::GetItemType() const
{
    const uint8_t* p = Header(m_resRef);
    return p != nullptr ? ReadLE16(p + kCategory) : 0;
}

uint16_t CItem::GetMaxStackCount() const
{
    const uint8_t* p = Header(m_resRef);
    return p != nullptr ? ReadLE16(p + kStackSize) : 0;
}

uint32_t CItem::GetPrice() const
{
    const uint8_t* p = Header(m_resRef);
    return p != nullptr ? ReadLE32(p + kPrice) : 0;
}

uint16_t CItem::GetLoreToIdentify() const
{
    const uint8_t* p = Header(m_resRef);
    return p != nullptr ? ReadLE16(p + kLore) : 0;
}

CResRef CItem::GetReplacementItem() const
{
    CResRef replacement;
    if (const uint8_t* p = Header(m_resRef))
        replacement.SetResRef(p + kReplacement);
    return replacement;
}

uint16_t CItem::GetAbilityCount() const
{
    const uint8_t* p = Header(m_resRef);
    return p != nullptr ? ReadLE16(p + kAbilityCount) : 0;
}

const uint8_t* CItem::GetAbility(int n) const
{
    CResITM* pRes = ItemResource(m_resRef);
    return pRes != nullptr && n >= 0 ? pRes->GetAbility(uint32_t(n)) : nullptr;
}

uint16_t CItem::GetMaxCharges(int n) const
{
    if (GetMaxStackCount() > 1)
        return 0;
    const uint8_t* pAbility = GetAbility(n);
    return pAbility != nullptr ? ReadLE16(pAbility + kAbilityMaxCharges) : 0;
}
