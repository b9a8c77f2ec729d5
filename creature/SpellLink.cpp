#include "creature/SpellLink.h"

#include <cstring>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"

namespace {

constexpr uint32_t kParentSpell = 1;
constexpr uint32_t kGenericNameAt = 0x08;  // in the spell's header

uint32_t GenericNameIn(const uint8_t* pHeader)
{
    return pHeader != nullptr ? ReadLE32(pHeader + kGenericNameAt) : uint32_t(-1);
}
constexpr int32_t kSpecialistSavePenalty = 2;

// The source as a creature, when it is one.
const CGameSprite* AsCreatureSource(const CGameObject* pSource)
{
    if (pSource == nullptr || pSource->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return dynamic_cast<const CGameSprite*>(pSource);
}

}  // namespace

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

CGameEffect* MakeRecordEffect(const uint8_t* pRecord)
{
    if (pRecord == nullptr)
        return nullptr;
    CItemEffectRecord record;
    static_assert(sizeof(record) == 48, "one effect record");
    memcpy(&record, pRecord, sizeof(record));
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

void StampParent(CGameEffect& effect, const CResRef& parent, uint32_t nParentType, uint32_t dwParentFlags,
                 uint8_t nSchool, uint8_t nSecondary)
{
    CEffectRecord& stored = effect.GetRecord();
    stored.m_nSchool = nSchool;
    stored.m_nSecondaryType = nSecondary;
    stored.m_nParentResType = nParentType;
    parent.GetResRef(reinterpret_cast<uint8_t*>(stored.m_parentResRef));
    stored.m_nParentFlags = dwParentFlags;
}

void LowerSpecialistSave(CGameEffect& effect, const CGameObject* pSource)
{
    const CGameSprite* pCreature = AsCreatureSource(pSource);
    if (pCreature == nullptr)
        return;
    // A kit that names no school (index 0) makes no specialist, even for an
    // effect without a school.
    const uint8_t nSchool = CGameRules::GetFlagIndex(uint16_t(pCreature->GetBaseStats().GetKit()));
    if (nSchool != 0 && nSchool == effect.GetRecord().m_nSchool)
        effect.GetRecord().m_nSaveBonus -= kSpecialistSavePenalty;
}

const uint8_t* CSpellLink::Header() const
{
    if (m_res.m_resRef.IsEmpty())
        return nullptr;
    return static_cast<const uint8_t*>(m_res.Demand());
}

const CResAbilities* CSpellLink::Whole() const
{
    if (Header() == nullptr)
        return nullptr;
    const auto* pRes = static_cast<const CResSPL*>(m_res.m_pRes);
    if (m_nWhole < 0)
        m_nWhole = AbilityEffectsFit(*pRes, "spell") ? 1 : 0;
    return m_nWhole != 0 ? pRes : nullptr;
}

bool CSpellLink::IsValid() const
{
    return Header() != nullptr;
}

uint16_t CSpellLink::GetType() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + 0x1C) : 0;
}

uint16_t CSpellLink::GetLevel() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + 0x34) : 0;
}

uint32_t CSpellLink::GetGenericName() const
{
    return GenericNameIn(Header());
}

uint32_t CSpellLink::GenericNameOf(const CResRef& spell)
{
    if (spell.IsEmpty())
        return uint32_t(-1);
    return GenericNameIn(static_cast<const uint8_t*>(CRes::Demand(GetResObject(spell, RES_TYPE_SPL, false))));
}

uint32_t CSpellLink::GetDescription() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE32(p + 0x50) : uint32_t(-1);
}

uint32_t CSpellLink::GetFlags() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE32(p + 0x18) : 0;
}

uint32_t CSpellLink::GetExclusionFlags() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE32(p + 0x1E) : 0;
}

uint8_t CSpellLink::GetSchool() const
{
    const uint8_t* p = Header();
    return p != nullptr ? p[0x25] : 0;
}

uint16_t CSpellLink::GetCastingAnimation() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + 0x22) : 0;
}

CResRef CSpellLink::GetCompletionSound() const
{
    CResRef sound;
    if (const uint8_t* p = Header())
        sound.SetResRef(p + 0x10);
    return sound;
}

int CSpellLink::GetIcon(CResRef& icon) const
{
    if (m_res.m_resRef.IsEmpty())
        return 0;
    if (const uint8_t* p = Header())
        icon.SetResRef(p + 0x3A);
    return 1;
}

uint16_t CSpellLink::GetAbilityCount() const
{
    // The resource class checked the ability table against the data.
    const CResAbilities* pRes = Whole();
    return pRes != nullptr ? ReadLE16(pRes->m_pHeader + 0x68) : 0;
}

const uint8_t* CSpellLink::GetAbility(int32_t nIndex) const
{
    // Reads what is loaded already: a spell nothing has demanded answers no
    // ability.
    if (nIndex < 0 || m_res.m_resRef.IsEmpty() || m_res.m_pRes == nullptr || !m_res.m_pRes->IsParsed())
        return nullptr;
    const CResAbilities* pRes = Whole();
    return pRes != nullptr ? pRes->GetAbility(uint32_t(nIndex)) : nullptr;
}

uint16_t CSpellLink::GetCastingEffectCount() const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + 0x70) : 0;
}

CGameEffect* CSpellLink::CreateCastingEffect(int32_t n) const
{
    if (n < 0 || Header() == nullptr)
        return nullptr;
    return MakeRecordEffect(static_cast<const CResSPL*>(m_res.m_pRes)->GetCastingEffect(uint32_t(n)));
}

CGameEffect* CSpellLink::CreateAbilityEffect(int32_t nAbility, int32_t nEffect, const CGameObject* pSource) const
{
    const CResAbilities* pRes = nAbility >= 0 && nEffect >= 0 ? Whole() : nullptr;
    if (pRes == nullptr || nEffect >= pRes->GetAbilityEffectCount(uint32_t(nAbility)))
        return nullptr;
    CGameEffect* pEffect = MakeRecordEffect(pRes->GetAbilityEffect(uint32_t(nAbility), uint32_t(nEffect)));
    if (pEffect == nullptr)
        return nullptr;
    const uint8_t* pHeader = pRes->m_pHeader;
    StampParent(*pEffect, m_res.m_resRef, kParentSpell, ReadLE32(pHeader + 0x18), pHeader[0x25], pHeader[0x27]);
    if (pSource == nullptr)
        return pEffect;
    if (const CGameSprite* pCreature = AsCreatureSource(pSource)) {
        LowerSpecialistSave(*pEffect, pSource);
        pEffect->GetRecord().m_nCastingLevel = uint32_t(pCreature->GetCasterLevel(*this, true));
    } else {
        pEffect->GetRecord().m_nCastingLevel = 1;
    }
    return pEffect;
}
