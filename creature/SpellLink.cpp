#include "creature/SpellLink.h"

#include <cstring>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"

bool AbilityEffectsFit(const CResAbilities& res, const char* pszKind)
{
    const uint16_t nAbilities = ReadLE16(res.m_pHeader + 0x68);
    for (uint16_t n = 0; n < nAbilities; n++) {
        uint16_t nEffects = res.GetAbilityEffectCount(n);
        if (nEffects != 0 && res.GetAbilityEffect(n, uint32_t(nEffects - 1)) == nullptr) {
            ResourceLog("%s %s: the effects of ability %u lie outside the data; no ability is used\n", pszKind,
                        res.GetName(), unsigned(n));
            return false;
        }
    }
    return true;
}

CGameEffect* MakeAbilityEffect(const uint8_t* pRecord, const CGameObject* pCaster, const CResRef& parent,
                               uint32_t nParentType, uint32_t dwParentFlags, uint8_t nSchool, uint8_t nSecondary,
                               uint32_t nCastingLevel)
{
    if (pRecord == nullptr)
        return nullptr;
    CItemEffectRecord record;
    static_assert(sizeof(record) == 48, "one effect record");
    memcpy(&record, pRecord, sizeof(record));
    const CPoint ptSource = pCaster != nullptr ? pCaster->GetPosition() : CPoint(-1, -1);
    const int32_t nSource = pCaster != nullptr ? pCaster->GetId() : -1;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, ptSource, nSource, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return nullptr;
    CEffectRecord& stored = pEffect->GetRecord();
    stored.m_nParentResType = nParentType;
    parent.GetResRef(reinterpret_cast<uint8_t*>(stored.m_parentResRef));
    stored.m_nParentFlags = dwParentFlags;
    stored.m_nSchool = nSchool;
    stored.m_nSecondaryType = nSecondary;
    stored.m_nCastingLevel = nCastingLevel;
    return pEffect;
}

const CResAbilities* CSpellLink::Whole() const
{
    if (m_res.Demand() == nullptr)
        return nullptr;
    const auto* pRes = static_cast<const CResSPL*>(m_res.m_pRes);
    if (m_nWhole < 0)
        m_nWhole = AbilityEffectsFit(*pRes, "spell") ? 1 : 0;
    return m_nWhole != 0 ? pRes : nullptr;
}

bool CSpellLink::IsValid() const
{
    return m_res.Demand() != nullptr;
}

uint16_t CSpellLink::GetType() const
{
    return IsValid() ? ReadLE16(static_cast<const CResSPL*>(m_res.m_pRes)->m_pHeader + 0x1C) : 0;
}

uint16_t CSpellLink::GetLevel() const
{
    return IsValid() ? ReadLE16(static_cast<const CResSPL*>(m_res.m_pRes)->m_pHeader + 0x34) : 0;
}

uint32_t CSpellLink::GetGenericName() const
{
    return IsValid() ? ReadLE32(static_cast<const CResSPL*>(m_res.m_pRes)->m_pHeader + 0x08) : uint32_t(-1);
}

uint32_t CSpellLink::GetFlags() const
{
    return IsValid() ? ReadLE32(static_cast<const CResSPL*>(m_res.m_pRes)->m_pHeader + 0x18) : 0;
}

uint16_t CSpellLink::GetAbilityCount() const
{
    // The resource class checked the ability table against the data.
    const CResAbilities* pRes = Whole();
    return pRes != nullptr ? ReadLE16(pRes->m_pHeader + 0x68) : 0;
}

const uint8_t* CSpellLink::GetAbility(int32_t nIndex) const
{
    const CResAbilities* pRes = nIndex >= 0 ? Whole() : nullptr;
    return pRes != nullptr ? pRes->GetAbility(uint32_t(nIndex)) : nullptr;
}

CGameEffect* CSpellLink::CreateAbilityEffect(int32_t nAbility, int32_t nEffect, const CGameObject* pCaster) const
{
    const CResAbilities* pRes = nAbility >= 0 && nEffect >= 0 ? Whole() : nullptr;
    if (pRes == nullptr)
        return nullptr;
    const uint8_t* pRecord = pRes->GetAbilityEffect(uint32_t(nAbility), uint32_t(nEffect));
    const auto* pCreature = dynamic_cast<const CGameSprite*>(pCaster);
    const uint32_t nLevel = pCreature != nullptr ? uint32_t(pCreature->GetCasterLevel(*this, false)) : 1;
    const uint8_t* pHeader = pRes->m_pHeader;
    return MakeAbilityEffect(pRecord, pCaster, m_resRef, 1, ReadLE32(pHeader + 0x18), pHeader[0x25], pHeader[0x27],
                             nLevel);
}
