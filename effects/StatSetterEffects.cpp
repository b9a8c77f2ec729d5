// Knock on a creature, and the setters that write one derived statistic on
// every build while their effect lasts (opcodes 165 to 208).

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "creature/GameSprite.h"
#include "effects/EffectArithmetic.h"

namespace {

constexpr int64_t kSetterResistLow = -128;  // magic resistance, derived and stored
constexpr int64_t kSetterResistHigh = 127;

// The signed views of the first parameter the setters read.
int16_t LowWord(uint32_t n)
{
    return int16_t(uint16_t(n));
}
int8_t LowByte(uint32_t n)
{
    return int8_t(uint8_t(n));
}

int16_t ClampResistance(int64_t n)
{
    return int16_t(std::clamp(n, kSetterResistLow, kSetterResistHigh));
}

}  // namespace

int32_t CGameEffectKnock::ApplyEffect(CGameSprite& target)
{
    (void)target;
    SetDone(true);
    return 1;
}

int32_t CGameEffect165::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat70 = 1;
    return 1;
}

int32_t CGameEffect166::ApplyEffect(CGameSprite& target)
{
    const uint32_t nMode = GetParam2();
    if (nMode > 1)
        return 1;
    const int64_t v = int32_t(GetParam1());
    if (GetTimingMode() == kTimingPermanent) {
        // The stored byte changes once; the effect then leaves.
        int8_t& nStored = target.GetBaseStats().m_resistMagic;
        nStored = int8_t(ClampResistance(nMode == 0 ? nStored + v : v));
        SetRebuildRequest(true), SetDone(true);
        return 1;
    }
    int16_t& nResist = target.GetDerivedStats().m_resistMagic;
    nResist = ClampResistance(nMode == 0 ? nResist + v : v);
    return 1;
}

int32_t CGameEffect167::ApplyEffect(CGameSprite& target)
{
    int16_t& nStat = target.GetDerivedStats().m_stat72;
    const int16_t v = LowWord(GetParam1());
    switch (GetParam2()) {
    case 0:
        nStat = SaturateTo<int16_t>(int64_t(nStat) + v);
        break;
    case 1:
        nStat = v;
        break;
    case 2:
        nStat = int16_t(PercentOf(target.GetTempStats().m_stat72, v, 16));
        break;
    default:
        break;
    }
    return 1;
}

int32_t CGameEffect173::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat74 = LowWord(GetParam1());
    return 1;
}

// The setters that copy the second parameter into a 32-bit statistic.
#define OSTREL_SETTER_FROM_PARAM2(Name, field)            \
    int32_t Name::ApplyEffect(CGameSprite& target)         \
    {                                                      \
        target.GetDerivedStats().field = GetParam2();      \
        return 1;                                          \
    }
OSTREL_SETTER_FROM_PARAM2(CGameEffect184, m_stat75)
OSTREL_SETTER_FROM_PARAM2(CGameEffect188, m_stat76)
OSTREL_SETTER_FROM_PARAM2(CGameEffect193, m_stat81)
OSTREL_SETTER_FROM_PARAM2(CGameEffect194, m_stat82)
#undef OSTREL_SETTER_FROM_PARAM2

int32_t CGameEffect189::ApplyEffect(CGameSprite& target)
{
    int16_t& nStat = target.GetDerivedStats().m_stat77;
    nStat = SaturateTo<int16_t>(int64_t(nStat) + LowByte(GetParam1()));
    return 1;
}

int32_t CGameEffect190::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat78 = LowByte(GetParam1());
    return 1;
}

int32_t CGameEffect191::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    if (GetParam2() == 0)
        stats.m_arcaneCastingBonus = LowByte(GetParam1());
    else if (GetParam2() == 1)
        stats.m_divineCastingBonus = LowByte(GetParam1());
    return 1;
}

int32_t CGameEffect208::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat83 = GetParam1();
    return 1;
}
