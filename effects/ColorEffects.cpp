// The colour effects: a colour range changed, a glow, tint or light laid
// over a range, and the whole creature pulsing in one colour.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"
#include "creature/SpriteEquipment.h"
#include "effects/PeriodicEffect.h"

namespace {

constexpr uint8_t kColorKindTint = 0, kColorKindGlow = 1, kColorKindLight = 2;
constexpr uint8_t kColorWeaponRanges = 0x10, kColorShieldRanges = 0x20;

// The range the second parameter names, a weapon range of the off-hand
// item read as the shield's.
uint8_t ColorRangeFor(const CGameEffect& effect)
{
    const uint8_t nRange = uint8_t(effect.GetParam2());
    if (effect.GetRecord().m_nInventorySlot == CGameSpriteEquipment::kOffHandSlot &&
        (nRange & 0xF0) == kColorWeaponRanges)
        return uint8_t(kColorShieldRanges | (nRange & 0x0F));
    return nRange;
}

// Stores the shield's range in the effect, for the lasting changes.
uint8_t RemapColorRange(CGameEffect& effect)
{
    const uint8_t nRange = ColorRangeFor(effect);
    if (nRange != uint8_t(effect.GetParam2()))
        effect.SetParam2(nRange);
    return nRange;
}

// The colour of bits 8..31 of the first parameter, keeping its sign.
uint32_t ColorOfParam1(const CGameEffect& effect)
{
    return uint32_t(int32_t(effect.GetParam1()) >> 8);
}

// A colour effect on the animation now, and in the statistics for the
// creature to lay again after a reset.
void LayColorEffect(CGameSprite& target, uint8_t nKind, uint8_t nRange, uint32_t rgb, uint8_t nPeriod)
{
    target.GetAnimation().SetColorEffect(nKind, nRange, rgb, nPeriod);
    target.GetDerivedStats().m_colorEffects.push_back(CColorEffect{nKind, nRange, rgb, nPeriod});
}

int32_t LaySolidColor(CGameEffect& effect, CGameSprite& target, uint8_t nKind)
{
    const uint8_t nRange = RemapColorRange(effect);
    target.RequestColorEffectsReset(1);
    LayColorEffect(target, nKind, nRange, ColorOfParam1(effect), 1);
    return 1;
}

}  // namespace

int32_t CGameEffectColorChange::ApplyEffect(CGameSprite& target)
{
    target.RequestColorRefresh(1);
    const uint8_t nRange = RemapColorRange(*this);
    const uint8_t nColor = uint8_t(GetParam1());
    target.GetDerivedStats().m_colorRanges.push_back(CColorRange{nRange, nColor});
    target.GetAnimation().SetColorRange(nRange, nColor);
    return 1;
}

int32_t CGameEffectColorGlowSolid::ApplyEffect(CGameSprite& target)
{
    return LaySolidColor(*this, target, kColorKindGlow);
}

void CGameEffectColorGlowSolid::OnRemove(CGameSprite& target)
{
    target.RequestColorEffectsReset(1);
}

int32_t CGameEffectColorTintSolid::ApplyEffect(CGameSprite& target)
{
    return LaySolidColor(*this, target, kColorKindTint);
}

int32_t CGameEffectColorLightSolid::ApplyEffect(CGameSprite& target)
{
    return LaySolidColor(*this, target, kColorKindLight);
}

int32_t CGameEffectColorGlowPulse::ApplyEffect(CGameSprite& target)
{
    target.RequestColorEffectsReset(1);
    // The second parameter also holds the period, so the shield's range is
    // used for this apply and not stored.
    const uint8_t nPeriod = uint8_t(GetParam2() >> 16);
    LayColorEffect(target, kColorKindGlow, ColorRangeFor(*this), ColorOfParam1(*this), nPeriod);
    return 1;
}

int32_t CGameEffectSingleColorPulseAll::ApplyEffect(CGameSprite& target)
{
    target.RequestColorEffectsReset(1);
    const uint32_t nColor = GetParam1();
    auto* pPulse = new CPeriodicEffectColorPulse;
    pPulse->SetTargetColor(uint8_t(nColor >> 8), uint8_t(nColor >> 16), uint8_t(nColor >> 24));
    pPulse->SetCurrentColor(0, 0, 0);
    pPulse->SetType(kColorKindGlow);
    pPulse->SetRestoreOnEnd(true);
    pPulse->SetPeriod(int16_t(GetParam2() >> 16));
    target.GetPeriodicEffects().Add(pPulse);
    SetDone(true);
    return 1;
}
