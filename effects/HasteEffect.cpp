// Haste: hastes the creature, or cancels its slow.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"
#include "effects/GameEffectList.h"

namespace {

constexpr uint32_t kHasteStateHasted = 0x8000, kHasteStateSlowed = 0x10000;
constexpr uint16_t kHasteOpcodePortraitIcon = 142;
constexpr uint32_t kHasteIconSlowed = 41, kHasteIconHasted = 38, kHasteIconVariant = 110;
constexpr int16_t kHasteStatVariantA = 155, kHasteStatVariantB = 185;

}  // namespace

int32_t CGameEffectHaste::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& derived = target.GetDerivedStats();
    uint32_t& dwBase = target.GetBaseStats().m_generalState;
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    bool bHasted = false;
    if ((derived.m_generalState & kHasteStateSlowed) != 0) {
        // Haste and slow cancel out: the slow goes and nothing is hasted.
        derived.m_generalState &= ~kHasteStateSlowed;
        if (bPermanent) {
            dwBase &= ~kHasteStateSlowed;
            SetDone(true);
        }
        for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
            pList->RemoveEffects(target, kHasteOpcodePortraitIcon, pList->GetCurrentPosition(), kHasteIconSlowed);
        target.RemovePortraitIcon(kHasteIconSlowed);
    } else {
        derived.m_generalState |= kHasteStateHasted;
        if (bPermanent) {
            dwBase |= kHasteStateHasted;
            SetDone(true);
        }
        bHasted = true;
    }
    const uint32_t nVariant = GetParam2();
    derived.SetStat(kHasteStatVariantA, nVariant == 1 ? 1 : 0);
    derived.SetStat(kHasteStatVariantB, nVariant == 2 ? 1 : 0);
    if (bHasted)
        target.AddPortraitIcon(nVariant == 1 ? kHasteIconVariant : kHasteIconHasted);
    return 1;
}
