// Hit points a character gains between two level records, its constitution
// bonus, and a new character's starting gold. Dice come from the shared
// generator, so a seeded game rolls the same.

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"
#include "game/VisGame.h"

using namespace rule_cells;

namespace {

constexpr int kStatKit = 152;

// A die showing 1..nSides; a die without faces shows 0 and draws nothing.
int32_t Die(int32_t nSides)
{
    return nSides == 0 ? 0 : NextRandom() % nSides + 1;
}

// The two easiest difficulties have negative multipliers; the session's
// setting counts while a session is open.
bool EasyDifficulty()
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetObjectGame() == nullptr)
        return false;
    const CGameOptions& options = g_pOstrelMesoth->GetObjectGame()->GetOptions();
    int32_t nMultiplier = g_pOstrelMesoth->GetNetwork().IsSessionOpen() ? options.m_nMPDifficultyMultiplier
                                                                         : options.m_nDifficultyMultiplier;
    return nMultiplier < 0;
}

bool IsWarriorKind(uint8_t nClass)
{
    switch (nClass) {
    case 2: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18:
        return true;
    default:
        return false;
    }
}

// Levels up to which constitution adds hit points.
int32_t ConLevelCap(uint8_t nClass)
{
    return nClass == 1 || nClass == 4 || nClass == 5 || nClass == 13 || nClass == 19 ? 10 : 9;
}

}  // namespace

int32_t CGameRules::RollHitDice(int32_t nSides, int32_t nCount, int32_t nLevel, int32_t nMinRoll, int32_t nModifier)
{
    if (nSides == 0)
        nSides = 8;
    int32_t nResult = 0;
    if (nLevel <= 1 || EasyDifficulty()) {
        nResult = nSides * nCount;
    } else {
        for (int32_t i = 0; i < nCount; i++) {
            int32_t nFirst = Die(nSides);
            int32_t nSecond = Die(nSides);
            int32_t nFace = nFirst > nSecond ? nFirst : nSecond;
            nResult += nFace < nMinRoll ? nMinRoll : nFace;
        }
    }
    if (nCount == 0)
        nResult += nModifier;
    return nResult;
}

int32_t CGameRules::RollLevelHitPoints(const C2DArray& table, uint8_t nOldLevel, uint8_t nNewLevel, int32_t nMinRoll,
                                       int32_t nDivisor)
{
    // Callers pass 1 or the number of parts; 0 would divide by zero.
    if (nDivisor == 0)
        nDivisor = 1;
    // A cell without a number keeps the level before's value.
    int32_t nSides = 0, nRolls = 0, nModifier = 0;
    int32_t nSum = 0;
    for (int32_t nLevel = nOldLevel + 1; nLevel <= nNewLevel; nLevel++) {
        CString strRow = Decimal(nLevel);
        Scan(table.GetAt("SIDES", strRow), nSides);
        Scan(table.GetAt("ROLLS", strRow), nRolls);
        Scan(table.GetAt("MODIFIER", strRow), nModifier);
        int32_t n = RollHitDice(nSides, nRolls, nLevel, nMinRoll, nModifier) / nDivisor;
        nSum += n < 1 ? 1 : n;
    }
    return nSum;
}

int32_t CGameRules::RollClassHitPoints(uint8_t nClass, uint8_t nPart, const CDerivedStats& oldStats,
                                       const CDerivedStats& newStats, int32_t nMinRoll, int32_t nDivisor,
                                       int32_t bUseKit) const
{
    uint8_t nOld = oldStats.GetClassLevel(nClass, nPart);
    uint8_t nNew = newStats.GetClassLevel(nClass, nPart);
    CString strRow = bUseKit != 0 ? GetClassString(nClass, uint32_t(newStats.GetStat(kStatKit)))
                                  : GetClassString(nPart, kNoKit);
    C2DArray table;
    table.Load(AsResRef(m_tHPCLASS.GetAt("TABLE", strRow)));
    return RollLevelHitPoints(table, nOld, nNew, nMinRoll, nDivisor);
}

int32_t CGameRules::GetClassHitDiceValue(uint8_t nClass, uint32_t nKit, int32_t nLevel) const
{
    C2DArray table;
    table.Load(AsResRef(m_tHPCLASS.GetAt("TABLE", GetClassString(nClass, nKit))));
    CString strRow = Decimal(nLevel);
    return ReadNumber(table.GetAt("SIDES", strRow)) * ReadNumber(table.GetAt("ROLLS", strRow)) +
           ReadNumber(table.GetAt("MODIFIER", strRow));
}

void CGameRules::GetConHitPointBonus(uint8_t nClass, uint8_t nConstitution, int32_t& nBonus, int32_t& nMinRoll) const
{
    CString strRow = Decimal(nConstitution);
    nBonus = ScanOrZero(m_tHPCONBon.GetAt(IsWarriorKind(nClass) ? "WARRIOR" : "OTHER", strRow));
    nMinRoll = ScanOrZero(m_tHPCONBon.GetAt("MIN_ROLL", strRow));
}

int32_t CGameRules::GetConBonusColumn(uint8_t nConstitution) const
{
    return ScanOrZero(m_tHPCONBon.GetAt(CPoint(4, int(nConstitution) - 1)));
}

int32_t CGameRules::GetCreatureConHitPointBonus(const CObjectSpecifier& type, const CDerivedStats& stats,
                                                uint8_t nConstitution) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    int32_t nBonus, nMinRoll;
    if (!split.bDual) {
        class_parts::CParts parts = class_parts::Of(nClass);
        if (parts.nCount == 0)
            return 0;
        int32_t nLevels = 0;
        for (int i = 0; i < parts.nCount; i++)
            nLevels += stats.GetClassLevel(nClass, parts.parts[i]);
        int32_t nCap = parts.nCount * ConLevelCap(nClass);
        GetConHitPointBonus(nClass, nConstitution, nBonus, nMinRoll);
        return (nLevels < nCap ? nLevels : nCap) * nBonus / parts.nCount;
    }
    int32_t nFormerLevel = stats.GetClassLevel(nClass, split.nFormer);
    int32_t nFormerCap = ConLevelCap(split.nFormer);
    GetConHitPointBonus(split.nFormer, nConstitution, nBonus, nMinRoll);
    if (nFormerLevel >= nFormerCap)
        return nFormerCap * nBonus;
    int32_t nResult = nFormerLevel * nBonus;
    if (split.bFormerCounts) {
        int32_t nLevel = stats.GetClassLevel(nClass, split.nCurrent);
        int32_t nCap = ConLevelCap(split.nCurrent);
        GetConHitPointBonus(split.nCurrent, nConstitution, nBonus, nMinRoll);
        nResult += ((nLevel < nCap ? nLevel : nCap) - nFormerLevel) * nBonus;
    }
    return nResult;
}

int32_t CGameRules::GetLevelUpHitPoints(const CObjectSpecifier& type, CDerivedStats& oldStats,
                                        const CDerivedStats& newStats, uint8_t nConstitution) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    int32_t nBonus, nMinRoll;
    if (!split.bDual) {
        bool bNew = oldStats.GetStat(CDerivedStats::kLevel1) == 0 && oldStats.GetStat(CDerivedStats::kLevel2) == 0 &&
                    oldStats.GetStat(CDerivedStats::kLevel3) == 0;
        bool bSingle = class_parts::IsSingleClass(nClass);
        class_parts::CParts parts = class_parts::OrFighter(nClass);
        GetConHitPointBonus(nClass, nConstitution, nBonus, nMinRoll);
        int32_t nDivisor = bNew ? 1 : parts.nCount;
        int32_t nSum = 0;
        for (int i = 0; i < parts.nCount; i++)
            nSum += RollClassHitPoints(nClass, parts.parts[i], oldStats, newStats, nMinRoll, nDivisor, bSingle);
        return bNew ? nSum / parts.nCount : nSum;
    }
    // A dual-classed character gains hit points only for levels of its new
    // class above the level its former class reached.
    GetConHitPointBonus(split.nCurrent, nConstitution, nBonus, nMinRoll);
    uint8_t nCurrentOld = oldStats.GetClassLevel(nClass, split.nCurrent);
    uint8_t nCurrentNew = newStats.GetClassLevel(nClass, split.nCurrent);
    uint8_t nFormerOld = oldStats.GetClassLevel(nClass, split.nFormer);
    if (nCurrentNew < nFormerOld)
        return 0;
    if (nCurrentOld >= nFormerOld)
        return RollClassHitPoints(nClass, split.nCurrent, oldStats, newStats, nMinRoll, 1, 0);
    oldStats.SetClassLevel(nClass, split.nCurrent, nFormerOld);
    int32_t n = RollClassHitPoints(nClass, split.nCurrent, oldStats, newStats, nMinRoll, 1, 0);
    oldStats.SetClassLevel(nClass, split.nCurrent, nCurrentOld);
    return n;
}

int32_t CGameRules::RollDice(int32_t nSides, int32_t nCount, int32_t nModifier, int32_t nMultiplier)
{
    // A die without faces counts 0 rather than divide by zero.
    int32_t nSum = 0;
    for (int32_t i = 0; i < nCount; i++)
        nSum += Die(nSides) + nModifier;
    return nSum * nMultiplier;
}

int32_t CGameRules::RollStartingGold(const CGameSprite& sprite) const
{
    CString strRow = GetClassString(sprite.GetStoredAIType2().GetClass(), kNoKit);
    return RollDice(ScanOrZero(m_tStrtGold.GetAt("SIDES", strRow)), ScanOrZero(m_tStrtGold.GetAt("ROLLS", strRow)),
                    ScanOrZero(m_tStrtGold.GetAt("MODIFIER", strRow)),
                    ScanOrZero(m_tStrtGold.GetAt("MULTIPLIER", strRow)));
}
