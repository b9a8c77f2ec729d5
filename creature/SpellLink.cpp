#include "creature/SpellLink.h"

#include "foundation/ByteOrder.h"
#include "resource/GameResources.h"

bool CSpellLink::IsValid() const
{
    return m_res.Demand() != nullptr;
}

uint16_t CSpellLink::GetAbilityCount() const
{
    if (!IsValid())
        return 0;
    // The resource class checked the ability table against the data.
    const auto* pRes = static_cast<const CResSPL*>(m_res.m_pRes);
    return ReadLE16(pRes->m_pHeader + 0x68);
}

const uint8_t* CSpellLink::GetAbility(int32_t nIndex) const
{
    if (nIndex < 0 || !IsValid())
        return nullptr;
    return static_cast<const CResSPL*>(m_res.m_pRes)->GetAbility(uint32_t(nIndex));
}
