// An action button locked by an effect: the lock is part of the statistics
// being built, so it goes when the effect does.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"

int32_t CGameEffectDisableButton::ApplyEffect(CGameSprite& target)
{
    const uint32_t nButton = GetParam2();
    if (nButton < uint32_t(CDerivedStats::kFlagCount))
        target.GetDerivedStats().m_flags[nButton] = 1;
    return 1;
}
