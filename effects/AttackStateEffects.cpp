// The effects that attacks give and take: the fighting spirit a lucky hit
// may stir (opcode 246), and the end of sanctuary that striking or casting
// brings (opcode 160).

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"

namespace {

constexpr uint16_t kSanctuaryOpcode = 153;
constexpr int16_t kFightingSpiritHitPoints = 15;
constexpr uint32_t kFightingSpiritIcon = 4;

}  // namespace

int32_t CGameEffect160::ApplyEffect(CGameSprite& target)
{
    CGameEffectList& timed = target.GetTimedEffectList();
    timed.RemoveEffects(target, kSanctuaryOpcode, timed.GetCurrentPosition());
    CGameEffectList& equipped = target.GetEquippedEffectList();
    equipped.RemoveEffects(target, kSanctuaryOpcode, equipped.GetCurrentPosition());
    target.GetDerivedStats().m_stat63 = 0;
    SetDone(true);
    return 1;
}

int32_t CGameEffect246::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints + kFightingSpiritHitPoints);
    // The current hit points rise once; the maximum is rebuilt every pass.
    if (GetRecord().m_nFirstApply != 0) {
        target.SetHitPoints(int16_t(target.GetHitPoints() + kFightingSpiritHitPoints));
        GetRecord().m_nFirstApply = 0;
    }
    target.AddPortraitIcon(kFightingSpiritIcon);
    stats.m_damageBonus = int16_t(stats.m_damageBonus + 1);
    stats.m_thac0 = int16_t(stats.m_thac0 - 1);
    stats.m_stat143 = GetParam2();
    return 1;
}
