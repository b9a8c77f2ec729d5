// The apply bodies of the opcodes that do their work already.

#include "effects/GameEffectClasses.h"

#include <algorithm>

#include "creature/GameSprite.h"
#include "script/VariableTable.h"

namespace {

constexpr uint16_t kTimingPermanent = 1;

int16_t ClampAC(int32_t n)
{
    return int16_t(std::clamp(n, -20, 20));
}

// The armour-class field of a kind: in the base record and in a block.
int16_t* BaseField(CCreatureFileHeader& base, uint32_t nKind)
{
    switch (nKind) {
    case 0: case 16: return &base.m_armorClass;
    case 1: return &base.m_acCrushingMod;
    case 2: return &base.m_acMissileMod;
    case 4: return &base.m_acPiercingMod;
    case 8: return &base.m_acSlashingMod;
    default: return nullptr;
    }
}

int16_t* BlockField(CDerivedStats& stats, uint32_t nKind)
{
    switch (nKind) {
    case 0: case 16: return &stats.m_armorClass;
    case 1: return &stats.m_acCrushingMod;
    case 2: return &stats.m_acMissileMod;
    case 4: return &stats.m_acPiercingMod;
    case 8: return &stats.m_acSlashingMod;
    default: return nullptr;
    }
}

}  // namespace

int32_t CGameEffectAC::ApplyEffect(CGameSprite& target)
{
    const int16_t v = int16_t(GetParam1());
    const uint32_t nKind = GetParam2();
    int16_t* pBase = BaseField(target.GetBaseStats(), nKind);
    if (pBase == nullptr)
        return 1;
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    if (nKind == 16) {
        if (bPermanent) {
            *pBase = ClampAC(std::min<int32_t>(v, *pBase));
            SetRebuildRequest(true), SetDone(true);
        } else {
            int16_t& ac = *BlockField(target.GetDerivedStats(), nKind);
            ac = std::min(v, ac);
        }
        return 1;
    }
    if (bPermanent) {
        *pBase = ClampAC(*pBase - v);
        SetRebuildRequest(true), SetDone(true);
    } else {
        int16_t& bonus = *BlockField(target.GetBonusStats(), nKind);
        bonus = int16_t(bonus - v);
        SetDone(false);
    }
    return 1;
}

int32_t CGameEffectHeal::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    const int32_t nHitPoints = target.GetBaseStats().m_hitPoints;
    if (nHitPoints <= 0)
        return 1;
    // The maximum of the last complete block: the one being built may not
    // hold its effects yet.
    const int32_t nMax = target.GetTempStats().m_maxHitPoints;
    const int32_t nAmount = int32_t(GetParam1());
    int32_t nNew = nHitPoints;
    switch (GetParam2() & 0xFFFF) {
    case 0:
        nNew = std::min(std::clamp(int64_t(nHitPoints) + nAmount, int64_t(-32768), int64_t(32767)), int64_t(nMax));
        break;
    case 1:
        nNew = std::min(nAmount, nMax);
        break;
    case 2:
        nNew = int16_t(nHitPoints + int64_t(nMax) * nAmount / 100);
        break;
    default:
        break;
    }
    target.GetBaseStats().m_hitPoints = int16_t(nNew);
    return 1;
}

int32_t CGameEffect187::ApplyEffect(CGameSprite& target)
{
    CGameVariable variable;
    variable.FromEffectRecord(GetRecord());
    target.GetLocalVariables().Add(variable);
    SetDone(true);
    return 1;
}

int32_t CGameEffect322::ApplyEffect(CGameSprite& target)
{
    (void)target;
    return 0;
}
