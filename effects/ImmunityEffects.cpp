// The immunities: each adds one entry to a list of the statistics being
// built, so the entry lasts exactly as long as the effect stays in its list.

#include "creature/GameSprite.h"
#include "effects/GameEffectClasses.h"

namespace {

constexpr uint16_t kOpcodePortraitIcon = 142;

}  // namespace

CGameEffect* MakeEffectPattern(uint16_t nOpcode, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam2 = nParam2;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

int32_t CGameEffectImmunityToProjectile::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_projectileImmunities.push_back(GetParam2());
    return 1;
}

int32_t CGameEffectProtectionFromCreature::ApplyEffect(CGameSprite& target)
{
    CObjectSpecifier specifier(0, 0, 0, 0, 0, 0, 0, -1);
    const auto nValue = uint8_t(GetParam1());
    switch (GetParam2()) {
    case 2: specifier.SetEnemyAlly(nValue); break;
    case 3: specifier.SetGeneral(nValue); break;
    case 4: specifier.SetRace(nValue); break;
    case 5: specifier.SetClass(nValue); break;
    case 6: specifier.SetSpecific(nValue); break;
    case 7: specifier.SetGender(nValue); break;
    case 8: specifier.SetAlignment(nValue); break;
    default: break;
    }
    target.GetDerivedStats().m_creatureProtections.push_back(specifier);
    return 1;
}

int32_t CGameEffectImmunityToEffect::ApplyEffect(CGameSprite& target)
{
    // An opcode without a class stops nothing: no pattern is kept.
    if (CGameEffect* pPattern = MakeEffectPattern(uint16_t(GetParam2() & 0xFFFF), 0)) {
        pPattern->SetMatchOpcodeOnly();
        target.GetDerivedStats().m_effectImmunities.emplace_back(pPattern);
    }
    return 1;
}

int32_t CGameEffect169::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pPattern = MakeEffectPattern(kOpcodePortraitIcon, GetParam2())) {
        pPattern->SetMatchOpcodeAndParam2(true);
        target.GetDerivedStats().m_effectImmunities.emplace_back(pPattern);
    }
    return 1;
}

int32_t CGameEffectImmunityToSpellLevel::ApplyEffect(CGameSprite& target)
{
    const uint32_t nLevel = GetParam1();
    if (nLevel < uint32_t(CDerivedStats::kSpellLevels))
        target.GetDerivedStats().m_spellLevelA[nLevel] = 1;
    return 1;
}
