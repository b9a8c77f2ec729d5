// Level-up queries: the high-level abilities and proficiency slots that a
// character gains between two level records, and its class's ability table.

#include <cmath>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/LevelUpAbility.h"
#include "game/ObjectList.h"
#include "game/RuleCells.h"
#include "resource/Res.h"
#include "screens/record/ScreenRecord.h"

using namespace rule_cells;

namespace {

constexpr int32_t kMaxLevelUpAbilities = 24;

// A part of a multi-class and its row of "LUNumAb".
struct CAbilityPart {
    uint8_t nPart;
    const char* pszRow;
};

struct CAbilityRows {
    uint8_t nClass;
    CAbilityPart parts[3];
};

constexpr CAbilityRows kAbilityRows[] = {
    {7, {{2, "MULTI2FIGHTER"}, {1, "MULTI2MAGE"}, {0, nullptr}}},
    {8, {{2, "MULTI2FIGHTER"}, {3, "MULTI2CLERIC"}, {0, nullptr}}},
    {9, {{2, "MULTI2FIGHTER"}, {4, "MULTI2THIEF"}, {0, nullptr}}},
    {10, {{2, "MULTI3FIGHTER"}, {1, "MULTI3MAGE"}, {4, "MULTI3THIEF"}}},
    {13, {{1, "MULTI2MAGE"}, {4, "MULTI2THIEF"}, {0, nullptr}}},
    {14, {{3, "MULTI2CLERIC"}, {1, "MULTI2MAGE"}, {0, nullptr}}},
    {15, {{3, "MULTI2CLERIC"}, {4, "MULTI2THIEF"}, {0, nullptr}}},
    {16, {{2, "MULTI2FIGHTER"}, {11, "MULTI2DRUID"}, {0, nullptr}}},
    {17, {{2, "MULTI3FIGHTER"}, {1, "MULTI3MAGE"}, {3, "MULTI3CLERIC"}}},
    {18, {{12, "MULTI2RANGER"}, {3, "MULTI2CLERIC"}, {0, nullptr}}},
};

float ScanFloat(const CString& strCell)
{
    float f = 0;
    CGameRules::Scan(strCell, f);
    return f;
}

// Levels gained from nFrom on, counted from nFrom itself when the old level
// lay below it. The comparisons are unsigned, so a negative start is never
// reached; each term is truncated on its own.
int32_t AbilityTerm(uint32_t nOld, uint32_t nNew, int32_t nFrom, float fRate)
{
    if (nNew < uint32_t(nFrom))
        return 0;
    int32_t nCount = nOld < uint32_t(nFrom) ? int32_t(nNew) - nFrom + 1 : int32_t(nNew - nOld);
    return int32_t(std::trunc(float(nCount) * fRate));
}

void StoreAbilityFlags(uint8_t nFlags)
{
    CScreenRecord* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetRecordScreen() : nullptr;
    if (pScreen != nullptr)
        pScreen->SetLevelUpAbilityFlags(nFlags);
}

}  // namespace

// The parts of a creature and their rows of "LUNumAb": a single class or a
// dual-classed creature's current class under its class key, a multi-class
// by the table above; none for other ids.
int CGameRules::GetAbilityParts(const CObjectSpecifier& type, bool bDual, uint8_t nCurrent, uint8_t* pParts,
                                CString* pRows) const
{
    const uint8_t nClass = type.GetClass();
    if (bDual || class_parts::IsSingleClass(nClass)) {
        pParts[0] = bDual ? nCurrent : nClass;
        pRows[0] = GetClassString(pParts[0], kNoKit);
        return 1;
    }
    int nParts = 0;
    for (const CAbilityRows& entry : kAbilityRows) {
        if (entry.nClass != nClass)
            continue;
        for (const CAbilityPart& part : entry.parts) {
            if (part.pszRow == nullptr)
                continue;
            pParts[nParts] = part.nPart;
            pRows[nParts++] = part.pszRow;
        }
    }
    return nParts;
}

int32_t CGameRules::GetNumLevelUpAbilities(const CObjectSpecifier& type, const CDerivedStats& oldStats,
                                           const CDerivedStats& newStats) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    uint8_t parts[3] = {};
    CString rows[3];
    int nParts = GetAbilityParts(type, split.bDual, split.nCurrent, parts, rows);
    int32_t nSum = 0;
    uint8_t nFlags = 1;
    for (int i = 0; i < nParts; i++) {
        int32_t nFirst = ScanOrZero(m_tLUNumAb.GetAt("FIRST_LEVEL", rows[i]));
        float fRate = ScanFloat(m_tLUNumAb.GetAt("RATE", rows[i]));
        int32_t nChange = ScanOrZero(m_tLUNumAb.GetAt("CHANGE_LEVEL", rows[i]));
        float fNewRate = ScanFloat(m_tLUNumAb.GetAt("NEW_RATE", rows[i]));
        uint32_t nOld = oldStats.GetClassLevel(nClass, parts[i]);
        uint32_t nNew = newStats.GetClassLevel(nClass, parts[i]);
        nSum += AbilityTerm(nOld, nNew, nFirst, fRate);
        nSum += AbilityTerm(nOld, nNew, nChange, fNewRate - fRate);
        if (!split.bDual && class_parts::IsMultiClass(nClass)) {
            if (parts[i] == 1 && nNew >= 18)
                nFlags |= 0x20;
            if ((parts[i] == 3 || parts[i] == 11) && nNew >= 14)
                nFlags |= 0x10;
        }
    }
    StoreAbilityFlags(nFlags);
    return nSum > kMaxLevelUpAbilities ? kMaxLevelUpAbilities : nSum;
}

namespace {

// The part whose levels earn a multi-class its proficiency slots.
uint8_t ProficiencyPart(uint8_t nClass)
{
    switch (nClass) {
    case 7: case 8: case 9: case 10: case 16: case 17: case 18:
        return 2;
    case 13:
        return 4;
    case 14: case 15:
        return 3;
    default:
        return class_parts::IsSingleClass(nClass) ? nClass : 0;
    }
}

}  // namespace

int32_t CGameRules::GetProficiencySlotsGained(const CObjectSpecifier& type, const CDerivedStats& oldStats,
                                              const CDerivedStats& newStats, uint8_t bFormerClass) const
{
    const uint8_t nClass = type.GetClass();
    class_parts::CSplit split = class_parts::Split(type);
    uint8_t nPart = ProficiencyPart(nClass);
    uint8_t nRowClass = nClass;
    if (split.bDual)
        nPart = nRowClass = bFormerClass == 0 ? split.nCurrent : split.nFormer;
    uint32_t nOld = nPart != 0 ? oldStats.GetClassLevel(nClass, nPart) : 0;
    uint32_t nNew = nPart != 0 ? newStats.GetClassLevel(nClass, nPart) : 0;
    return GetProficiencySlots(nRowClass, nOld, nNew);
}

int32_t CGameRules::GetProficiencySlots(uint8_t nClass, uint32_t nOldLevel, uint32_t nNewLevel) const
{
    CString strRow = GetClassString(nClass, kNoKit);
    int32_t nFirst = ScanOrZero(m_tProfs.GetAt("FIRST_LEVEL", strRow));
    uint32_t nRate = uint32_t(ScanOrZero(m_tProfs.GetAt("RATE", strRow)));
    if (nOldLevel == 0 && nNewLevel == 1)
        return nFirst;
    // A rate of 0 would divide by zero: such a class earns its first-level
    // slots only.
    if (nRate == 0)
        return 0;
    return int32_t(nNewLevel / nRate - nOldLevel / nRate);
}

void CGameRules::GetLevelUpAbilityTableName(const CGameSprite& sprite, CString& strName) const
{
    CObjectSpecifier type = sprite.GetStoredAIType();
    uint8_t nFormer, nCurrent;
    type.SplitMultiClass(sprite.GetFlags(), nCurrent, nFormer);
    uint8_t nClass = nCurrent != nFormer ? nCurrent : type.GetClass();
    CString strCell = m_tLUAbbr.GetAt("ABBREV", GetClassString(nClass, sprite.GetKitRaw()));
    strName = strCell == "*" ? CString() : CString("LU") + strCell;
}

CObjectList* CGameRules::GetLevelUpAbilities(const CGameSprite& sprite, uint8_t nFilter) const
{
    // The filter is the record screen's to apply: every entry is returned.
    (void)nFilter;
    auto* pList = new CObjectList();
    CString strName;
    GetLevelUpAbilityTableName(sprite, strName);
    CResRef resRef = AsResRef(strName);
    if (!strName.IsEmpty() && ResourceExists(resRef, RES_TYPE_2DA)) {
        C2DArray table;
        table.Load(resRef);
        for (int y = 0; y < table.GetHeight(); y++) {
            auto* pEntry = new CLevelUpAbility();
            pEntry->m_strKey = table.GetAt(CPoint(0, y));
            if (pEntry->m_strKey == "*") {
                delete pEntry;
                break;
            }
            pEntry->m_resRef = AsResRef(table.GetAt(CPoint(1, y)));
            pEntry->m_nNumberA = ReadNumber(table.GetAt(CPoint(2, y)));
            pEntry->m_nNumberB = ReadNumber(table.GetAt(CPoint(3, y)));
            pEntry->m_nNumberC = ReadNumber(table.GetAt(CPoint(4, y)));
            pEntry->m_nNumberD = ReadNumber(table.GetAt(CPoint(5, y)));
            pEntry->m_strTextE = table.GetAt(CPoint(6, y));
            pEntry->m_strTextF = table.GetAt(CPoint(7, y));
            pEntry->m_strTextG = table.GetAt(CPoint(8, y));
            pList->Add(pEntry);
        }
    }
    if (pList->GetSize() == 0) {
        delete pList;
        return nullptr;
    }
    return pList;
}
