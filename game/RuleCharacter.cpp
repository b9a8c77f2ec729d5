// Small character rules read from one table each: dual-classing, weapon
// proficiencies, racial enemies, weapon slots, contingencies, intelligence
// and intoxication modifiers, item exclusion, the cost of raising the dead
// and the store price modifiers. Tables read by position count columns and
// rows from 0 over the data cells.

#include "creature/DerivedStats.h"
#include "creature/Item.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"
#include "script/ObjectPattern.h"

using namespace rule_cells;

namespace {

constexpr int kStatIntelligence = 38;

}  // namespace

uint8_t CGameRules::CanDualClass(uint8_t nSource, uint8_t nTarget, uint32_t nKit) const
{
    CString strRow = GetClassString(nSource, nKit);
    if (nTarget != 0)
        return uint8_t(ScanOrZero(m_tDualClas.GetAt(GetClassString(nTarget, kNoKit), strRow)));
    // Any target at all: a cell without a number keeps the cell before's.
    static constexpr uint8_t kTargets[] = {2, 3, 1, 4, 11, 12, 19, 20};
    int32_t nAllowed = 0;
    for (uint8_t nClass : kTargets) {
        Scan(m_tDualClas.GetAt(GetClassString(nClass, kNoKit), strRow), nAllowed);
        if (nAllowed != 0)
            return 1;
    }
    return 0;
}

namespace {

// The row whose column 0 holds the id, -1 when none does. A cell without a
// number keeps the value of the cell before.
int FindProficiencyRow(const C2DArray& table, int32_t nId)
{
    int32_t nFound = 0;
    for (int y = 0; y < table.GetHeight(); y++) {
        CGameRules::Scan(table.GetAt(CPoint(0, y)), nFound);
        if (nFound == nId)
            return y;
    }
    return -1;
}

int32_t ProficiencyCell(const C2DArray& table, int32_t nId, int nColumn)
{
    int y = FindProficiencyRow(table, nId);
    if (y < 0)
        return -1;
    int32_t n = ScanOrZero(table.GetAt(CPoint(nColumn, y)));
    return n == 0 ? -1 : n;
}

}  // namespace

int32_t CGameRules::FindWeaponProficiency(int32_t nId) const
{
    return ProficiencyCell(m_tWeapProf, nId, 1);
}

int32_t CGameRules::GetWeaponProficiencyId(int32_t nRow) const
{
    return ScanOrZero(m_tWeapProf.GetAt(CPoint(0, nRow)));
}

int32_t CGameRules::GetWeaponProficiencyEntry(int32_t nId) const
{
    // The texts of the entries show the dots of the proficiency levels.
    static constexpr const char* kTokens[] = {"DOTS1", "DOTS2", "DOTS3", "DOTS4", "DOTS5"};
    for (int i = 0; i < 5; i++)
        SetToken(kTokens[i], FetchText(32116 + i));
    return ProficiencyCell(m_tWeapProf, nId, 2);
}

int32_t CGameRules::GetHatedRace(int16_t nRow) const
{
    return ScanOrZero(m_tHateRace.GetAt(CPoint(0, nRow)));
}

uint8_t CGameRules::GetHatedRace2(int16_t nRow) const
{
    return uint8_t(ScanOrZero(m_tHateRace.GetAt(CPoint(1, nRow))));
}

int32_t CGameRules::GetHatedRace3(int16_t nRow) const
{
    return ScanOrZero(m_tHateRace.GetAt(CPoint(2, nRow)));
}

int32_t CGameRules::FindHatedRaceValue(uint16_t nRace) const
{
    // Race 0 matches before any row is read: row -1 is the default cell.
    int32_t nFound = 0;
    int y = -1;
    while (nFound != nRace && y + 1 < m_tHateRace.GetHeight()) {
        y++;
        Scan(m_tHateRace.GetAt(CPoint(1, y)), nFound);
    }
    if (nFound != nRace)
        return -1;
    return ScanOrZero(m_tHateRace.GetAt(CPoint(0, y)));
}

int32_t CGameRules::GetWeaponSlotCount(uint8_t nClass, uint32_t nKit) const
{
    // Asked for every creature built, mostly for a few classes in a row:
    // the last answer stands while no table has changed since. A rules
    // object going away takes its tables with it, which counts as a change.
    struct CAnswer {
        const CGameRules* pRules = nullptr;
        uint64_t nGeneration = 0;
        uint32_t nKit = 0;
        uint8_t nClass = 0;
        int32_t nCount = 0;
    };
    thread_local CAnswer last;
    const uint64_t nGeneration = C2DArray::GetContentGeneration();
    if (last.pRules == this && last.nGeneration == nGeneration && last.nClass == nClass && last.nKit == nKit)
        return last.nCount;
    int32_t nCount = 4;
    CString strKey = GetClassString(nClass, nKit);
    if (!strKey.IsEmpty()) {
        // The column's name is made once.
        static const CString s_strSlots = "SLOTS";
        nCount = ReadNumber(m_tNUMWSLOT.GetAt(s_strSlots, strKey));
    }
    last = CAnswer{this, nGeneration, nKit, nClass, nCount};
    return nCount;
}

bool CGameRules::IsContingencyRow(const C2DArray& table, int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const
{
    Scan(table.GetAt(CPoint(0, nRow)), nFirst);
    Scan(table.GetAt(CPoint(1, nRow)), nSecond);
    return nFirst != 0 && nSecond != 0;
}

bool CGameRules::IsContingencyCondition(int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const
{
    return IsContingencyRow(m_tContCond, nFirst, nSecond, nRow);
}

bool CGameRules::IsContingencyTarget(int32_t& nFirst, int32_t& nSecond, uint16_t nRow) const
{
    return IsContingencyRow(m_tContTarg, nFirst, nSecond, nRow);
}

int32_t CGameRules::GetIntModifier(const CDerivedStats& stats) const
{
    return ScanOrZero(m_tINTMOD.GetAt(CPoint(1, int16_t(stats.GetStat(kStatIntelligence)))));
}

int32_t CGameRules::GetIntModifier2(const CDerivedStats& stats) const
{
    return ScanOrZero(m_tINTMOD.GetAt(CPoint(2, int16_t(stats.GetStat(kStatIntelligence)))));
}

void CGameRules::GetIntoxicationModifier(uint8_t nConstitution, int32_t& nFirst, int32_t& nSecond,
                                         int32_t& nThird) const
{
    int y = int(nConstitution) - 1;
    Scan(m_tIntoxCON.GetAt(CPoint(0, y)), nFirst);
    Scan(m_tIntoxCON.GetAt(CPoint(1, y)), nSecond);
    Scan(m_tIntoxCON.GetAt(CPoint(2, y)), nThird);
}

int32_t CGameRules::GetItemExclusion(const CItem* pItem) const
{
    if (pItem == nullptr)
        return 0;
    return ScanOrZero(m_titemexcl.GetAt("VALUE", pItem->GetResRef().GetResRefStr()));
}

int32_t CGameRules::GetRaiseDeadCost(const CObjectSpecifier& type, const CDerivedStats& stats) const
{
    class_parts::CParts parts = class_parts::OrFighter(type.GetClass());
    int32_t nHighest = 0;
    for (int i = 0; i < parts.nCount; i++) {
        int32_t n = stats.GetClassLevel(type.GetClass(), parts.parts[i]);
        nHighest = n > nHighest ? n : nHighest;
    }
    return ScanOrZero(m_tRaisDead.GetAt(CPoint(0, nHighest - 1)));
}

void CGameRules::ApplyStorePriceModifiers(uint8_t nCharisma, int16_t nReputation, uint32_t& nPrice) const
{
    int32_t nRep = ScanOrZero(m_tREPMODST.GetAt(CPoint(nReputation - 1, 0)));
    int32_t nChr = ScanOrZero(m_tCHRMODST.GetAt(CPoint(int(nCharisma) - 1, 0)));
    // The product wraps as 32 bits and is divided unsigned.
    nPrice = nPrice * uint32_t(nRep + nChr) / 100;
}
