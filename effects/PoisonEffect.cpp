// Poison: marks the creature poisoned and keeps a periodic poison running
// in its statistics for as long as the effect lasts.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/PeriodicEffect.h"

namespace {

constexpr uint32_t kPoisonStatePoisoned = 0x4000;
constexpr int32_t kPoisonLongestSeconds = 143165576;  // times 15 still fits in 31 bits
constexpr int32_t kPoisonForever = 0x7FFFFFFF;

// The timings without an end of their own (for good, while worn, and the
// delayed forms of both).
bool PoisonTimingIsEndless(uint16_t nTiming)
{
    return nTiming == 1 || nTiming == 2 || nTiming == 7 || nTiming == 8 || nTiming == 9;
}

}  // namespace

void CGameEffectPoison::BoundEndByMode(CGameEffect& effect, CGameSprite& target)
{
    const uint32_t nNow = WorldTime();
    // A duration still in seconds or ticks from now becomes its end tick
    // first, so that the bounds below are taken against the real end.
    effect.HasExpired(nNow);
    int64_t nRemaining = int32_t(effect.GetDuration() - nNow);
    const int32_t nParam1 = int32_t(effect.GetParam1());
    switch (uint16_t(effect.GetParam2())) {
    case 0:
        // A steady point a second lasts the first parameter's seconds.
        nRemaining = std::min<int64_t>(nRemaining, int64_t(std::min(nParam1, kPoisonLongestSeconds)) * 15);
        break;
    case 1:
        // The percentage of the hit points, taken as ticks.
        nRemaining = std::min<int64_t>(nRemaining, int64_t(target.GetBaseStats().m_hitPoints) * nParam1 / 100);
        break;
    case 2:
    case 3:
        if (PoisonTimingIsEndless(effect.GetTimingMode()))
            nRemaining = kPoisonForever;
        break;
    default:
        break;
    }
    effect.SetDuration(nNow + uint32_t(nRemaining));
}

void CGameEffectPoison::OnAddSpecific(CGameSprite& target)
{
    BoundEndByMode(*this, target);
}

bool CGameEffectPoison::FillPeriodicEntry(CPeriodicEffectPoison& entry, const CGameEffect& effect,
                                          CGameSprite& target)
{
    const uint16_t nParam1 = uint16_t(effect.GetParam1());
    switch (uint16_t(effect.GetParam2())) {
    case 0:
        entry.SetAmount(int16_t(nParam1));
        break;
    case 1:
        entry.SetAmount(int16_t(int64_t(target.GetBaseStats().m_hitPoints) * int32_t(effect.GetParam1()) / 100));
        break;
    case 2:
        entry.SetMode(CPeriodicEffectPoison::kModeRate);
        entry.SetAmount(1);
        entry.SetDamagePerHit(nParam1);
        break;
    case 3:
        entry.SetMode(CPeriodicEffectPoison::kModeInterval);
        entry.SetAmount(1);
        entry.SetInterval(nParam1);
        break;
    case 4:
        entry.SetMode(CPeriodicEffectPoison::kModeInterval);
        entry.SetAmount(1);
        entry.SetDamagePerHit(uint16_t(effect.GetRecord().m_nParam3));
        entry.SetInterval(nParam1);
        break;
    default:
        return false;
    }
    entry.SetRemainingTicks(int32_t(effect.GetDuration() - WorldTime()));
    return true;
}

int32_t CGameEffectPoison::ApplyEffect(CGameSprite& target)
{
    // An unknown mode poisons without time to deal anything.
    auto* pPoison = new CPeriodicEffectPoison;
    pPoison->SetSourceId(GetSourceId());
    CDerivedStats& derived = target.GetDerivedStats();
    derived.m_generalState |= kPoisonStatePoisoned;
    FillPeriodicEntry(*pPoison, *this, target);
    derived.m_periodicEffects.Add(pPoison);
    return 1;
}
