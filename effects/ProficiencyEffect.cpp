// The carrier of a weapon proficiency: the statistic holds no value of its
// own between builds, so the carrier writes it on every one.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"

int32_t CGameEffect233::ApplyEffect(CGameSprite& target)
{
    const uint32_t nStat = GetParam2();
    if (nStat >= uint32_t(CGameSprite::kProficiencyFirst) && nStat <= uint32_t(CGameSprite::kProficiencyLast))
        target.GetDerivedStats().SetStat(int16_t(nStat), int32_t(GetParam1()));
    return 1;
}
