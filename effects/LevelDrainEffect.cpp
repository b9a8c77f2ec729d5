// The level drain: class levels lost, and with them the experience that
// those levels began at and the hit points they gave.
//
// The drain d by the second parameter (v the first): 0 v levels, 1 down to
// level v (first level - v), 2 v percent of the first level; any other mode
// computes with v levels but writes nothing. The levels start from the
// statistics being built, not from the last build's: those of a lasting
// drain already hold the drain, which would then deepen on every build.
// Experience becomes
// the "XPLevel" cell at (level - d) of each part (one part of a single
// class, every part of a multi-class summed; a dual-classed creature drains
// its current class and adds what its former class's level required). A
// level column the table lacks, 0 and below among them, reads the table's
// default. The hit points lost are those the rules give from the lowered
// levels back up to the present ones.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "foundation/Saturate.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "script/ObjectPattern.h"

namespace {

constexpr int32_t kDrainMaxLevel = 50;  // the stored first level stays within 0..50

// The experience at which level nLevel of single class nPart begins.
int64_t DrainXPAt(const CGameRules& rules, uint8_t nPart, int32_t nLevel)
{
    return rules.GetXPForLevelByName(rules.GetClassString(nPart, CGameRules::kNoKit), nLevel);
}

uint16_t DrainLowered(uint16_t nLevel, int32_t nDrain)
{
    return uint16_t(std::max<int32_t>(1, int32_t(nLevel) - nDrain));
}

}  // namespace

int32_t CGameEffectLevel::ApplyEffect(CGameSprite& target)
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetObjectGame() == nullptr)
        return 1;
    const CGameRules& rules = g_pOstrelMesoth->GetObjectGame()->GetRules();
    const uint32_t nMode = GetParam2();
    const int32_t v = int32_t(GetParam1());
    CCreatureFileHeader& base = target.GetBaseStats();
    const int32_t nFirst = base.m_level1;

    // The drain is a 16-bit count of levels: the first level less v, or v
    // percent of it, is worked out in 64 bits and held to that width, so
    // that no value of v overflows on the way.
    int16_t nDrain = int16_t(v);
    if (nMode == 1)
        nDrain = SaturateTo<int16_t>(int64_t(nFirst) - v);
    else if (nMode == 2)
        nDrain = SaturateTo<int16_t>(int64_t(nFirst) * v / 100);

    CDerivedStats& current = target.GetDerivedStats();
    const CDerivedStats unchanged = current;
    CDerivedStats lowered = current;
    const CObjectSpecifier& type = target.GetAIType();
    const uint8_t nClass = type.GetClass();
    uint8_t nDrained, nKept;
    type.SplitMultiClass(target.GetFlags(), nDrained, nKept);

    int64_t nXP = 0;
    if (nDrained != nClass) {
        lowered.SetClassLevel(nClass, nDrained, uint8_t(DrainLowered(lowered.GetClassLevel(nClass, nDrained), nDrain)));
        nXP = DrainXPAt(rules, nDrained, unchanged.GetClassLevel(nClass, nDrained) - nDrain) +
              unchanged.GetClassXP(nClass, nKept, nDrained, nKept);
        // Experience is an unsigned count: a sum below 0 is none.
        current.m_xp = uint32_t(std::max<int64_t>(0, nXP));
    } else {
        for (uint16_t* pLevel : {&lowered.m_level1, &lowered.m_level2, &lowered.m_level3})
            *pLevel = DrainLowered(*pLevel, nDrain);
        if (class_parts::IsMultiClass(nClass)) {
            const class_parts::CParts parts = class_parts::Of(nClass);
            for (int i = 0; i < parts.nCount; i++)
                nXP += DrainXPAt(rules, parts.parts[i], unchanged.GetClassLevel(nClass, parts.parts[i]) - nDrain);
        } else {
            nXP = DrainXPAt(rules, nClass, unchanged.GetClassLevel(nClass, nClass) - nDrain);
        }
    }
    const int32_t nHitPoints = rules.GetLevelUpHitPoints(type, lowered, unchanged, base.m_CON);
    const uint32_t nNewXP = uint32_t(std::clamp<int64_t>(nXP, 0, UINT32_MAX));
    if (nMode > 2)
        return 1;

    if (GetTimingMode() == kTimingPermanent) {
        // Every mode stores the lowered first level, as mode 1 names it.
        base.m_level1 = uint8_t(std::clamp(nFirst - nDrain, 0, kDrainMaxLevel));
        // The base maximum is unsigned: a loss larger than it leaves 1.
        base.m_maxHitPointsBase = uint16_t(std::max(1, int32_t(base.m_maxHitPointsBase) - nHitPoints));
        base.m_xp = nNewXP;
        SetRebuildRequest(true);
        SetDone(true);
        return 1;
    }
    const int32_t nLowered = nMode == 1 ? v : int32_t(current.m_level1) - nDrain;
    current.m_level1 = uint16_t(std::clamp(nLowered, 0, kDrainMaxLevel));
    current.m_maxHitPoints = int16_t(current.m_maxHitPoints - nHitPoints);
    current.m_xp = nNewXP;
    SetDone(false);
    return 1;
}
