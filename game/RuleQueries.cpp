// Rule queries that answer numbers and names: start areas and world values,
// thief skills and limits, combat values, character rules, item rules.

#include <cstdio>
#include <cstring>

#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"
#include "resource/Res.h"

using namespace rule_cells;

namespace {



// A scanned cell whose target starts at 0.

}  // namespace

// ---- Start areas and world values ----

CResRef CGameRules::GetStartAreaOf(const char* pszArea, const char* pszX, const char* pszY, CResRef& area,
                                   CPoint& pt) const
{
    area = m_tSTARTARE.GetAt("VALUE", pszArea);
    int32_t x = pt.x, y = pt.y;
    Scan(m_tSTARTARE.GetAt("VALUE", pszX), x);
    Scan(m_tSTARTARE.GetAt("VALUE", pszY), y);
    pt.x = x, pt.y = y;
    return area;
}

void CGameRules::GetStartArea(CResRef& area, CPoint& pt) const
{
    GetStartAreaOf("START_AREA", "START_XPOS", "START_YPOS", area, pt);
}

void CGameRules::GetTutorialStartArea(CResRef& area, CPoint& pt) const
{
    GetStartAreaOf("START_AREA_TUTORIAL", "START_XPOS_TUTORIAL", "START_YPOS_TUTORIAL", area, pt);
}

void CGameRules::GetMultiplayerStartArea(CResRef& area, CPoint& pt) const
{
    GetStartAreaOf("START_AREA_MP", "START_XPOS_MP", "START_YPOS_MP", area, pt);
}

CPoint CGameRules::GetStartPositionOf(const char* pszX, const char* pszY, int nSlot) const
{
    CString strColumn = Decimal(nSlot + 1);
    return CPoint(ScanOrZero(m_tSTARTPOS.GetAt(strColumn, pszX)), ScanOrZero(m_tSTARTPOS.GetAt(strColumn, pszY)));
}

CPoint CGameRules::GetStartPosition(int nSlot) const
{
    return GetStartPositionOf("START_XPOS", "START_YPOS", nSlot);
}

CPoint CGameRules::GetTutorialStartPosition(int nSlot) const
{
    return GetStartPositionOf("START_XPOS_TUTORIAL", "START_YPOS_TUTORIAL", nSlot);
}

CPoint CGameRules::GetMultiplayerStartPosition(int nSlot) const
{
    return GetStartPositionOf("START_XPOS_MP", "START_YPOS_MP", nSlot);
}

uint8_t CGameRules::GetStartingReputation(uint8_t nAlignment) const
{
    return uint8_t(ScanOrZero(m_trepstart.GetAt("VALUE", GetAlignmentString(nAlignment))));
}

CResRef CGameRules::GetFamiliarResref(uint8_t nAlignment) const
{
    return AsResRef(m_tFAMILIAR.GetAt("FAMILIAR", GetAlignmentString(nAlignment)));
}

CResRef CGameRules::GetPartyCharacter(int nRow) const
{
    return AsResRef(m_tTDMPARTY.GetAt("CHAR", Decimal(nRow)));
}

namespace {

int32_t BanterValue(const C2DArray& table, const char* pszRow, int32_t nSetting)
{
    int32_t n = CGameRules::ReadNumber(table.GetAt("VALUE", pszRow));
    return n > 0 ? n : nSetting;
}

}  // namespace

int32_t CGameRules::GetSoundFrequency() const
{
    return BanterValue(m_tBANTTIMG, "FREQUENCY", g_nBanterFrequency);
}

int32_t CGameRules::GetSoundProbability() const
{
    return BanterValue(m_tBANTTIMG, "PROBABILITY", g_nBanterProbability);
}

int32_t CGameRules::GetSoundReplayDelay() const
{
    return BanterValue(m_tBANTTIMG, "REPLAYDELAY", g_nBanterReplayDelay);
}

int32_t CGameRules::GetSoundSpecialProbability() const
{
    return BanterValue(m_tBANTTIMG, "SPECIALPROBABILITY", g_nBanterSpecialProbability);
}

uint8_t CGameRules::GetDonationRumor(int32_t nAmount) const
{
    int32_t v = ScanOrZero(m_tDONARUMR.GetAt(CPoint(0, 0)));
    // The product wraps as 32 bits and is compared unsigned: a negative
    // product is a sure rumour.
    uint32_t nChance = uint32_t(v) * uint32_t(nAmount);
    return uint8_t(nChance < 100 ? nChance : 100);
}

int32_t CGameRules::GetBountyChance(uint16_t nNumber) const
{
    return ScanOrZero(m_tBntyChnc.GetAt("VALUE", Decimal(nNumber)));
}

// ---- Thief skills, class skills and limits ----

// The current class's row first, the former class's second; both the same
// for a creature that has not dual-classed.
void CGameRules::GetClassRows(const CGameSprite& sprite, CString& strFirst, CString& strSecond) const
{
    uint8_t nFormer, nCurrent;
    sprite.GetStoredAIType().SplitMultiClass(sprite.GetFlags(), nCurrent, nFormer);
    strFirst = GetClassString(nCurrent, sprite.GetKitRaw());
    strSecond = GetClassString(nFormer, sprite.GetKitRaw());
}

int32_t CGameRules::GetThiefStartPoints(const CGameSprite& sprite) const
{
    CString strRow, strSecond;
    GetClassRows(sprite, strRow, strSecond);
    return ReadNumber(m_tthiefskl.GetAt("START_POINTS", strRow));
}

int32_t CGameRules::GetThiefLevelPoints(const CGameSprite& sprite) const
{
    CString strRow, strSecond;
    GetClassRows(sprite, strRow, strSecond);
    return ReadNumber(m_tthiefskl.GetAt("LEVEL_POINTS", strRow));
}

int32_t CGameRules::GetThiefStartPointsForThief(const CGameSprite& sprite) const
{
    (void)sprite;
    return ReadNumber(m_tthiefskl.GetAt("START_POINTS", "THIEF"));
}

int32_t CGameRules::GetThiefSkillPoints(const CGameSprite& sprite, const CString& strSkill, uint8_t nClass) const
{
    CString strFirst, strSecond;
    if (nClass != 0)
        strFirst = strSecond = GetClassString(nClass, sprite.GetKitRaw());
    else
        GetClassRows(sprite, strFirst, strSecond);
    int32_t n1 = ReadNumber(m_tthiefscl.GetAt(strFirst, strSkill));
    int32_t n2 = ReadNumber(m_tthiefscl.GetAt(strSecond, strSkill));
    int32_t n = n1 > n2 ? n1 : n2;
    return n < 0 ? 0 : n;
}

int32_t CGameRules::GetClassInitialSkill(const CGameSprite& sprite, const CString& strSkill) const
{
    CString strRow, strSecond;
    GetClassRows(sprite, strRow, strSecond);
    return ReadNumber(m_tclasiskl.GetAt(strRow, strSkill));
}

void CGameRules::GetBardSkills(uint8_t nLevel, uint8_t& nValue) const
{
    nValue = uint8_t(ScanOrZero(m_tSkillBrd.GetAt("PICK_POCKETS", Decimal(nLevel))));
}

void CGameRules::GetRangerSkills(uint8_t nLevel, uint8_t& nValue) const
{
    nValue = uint8_t(ScanOrZero(m_tSkillRng.GetAt("MOVE_SILENTLY", Decimal(nLevel))));
}

int32_t CGameRules::GetTrapLimit(const CGameSprite& sprite) const
{
    CString strFirst, strSecond;
    GetClassRows(sprite, strFirst, strSecond);
    int32_t n1 = ReadNumber(m_tTRAPLIMT.GetAt("LIMIT", strFirst));
    int32_t n2 = ReadNumber(m_tTRAPLIMT.GetAt("LIMIT", strSecond));
    return n1 > n2 ? n1 : n2;
}

int32_t CGameRules::GetLimit(const CString& strRow) const
{
    return ReadNumber(m_tSUMMLIMT.GetAt("LIMIT", strRow));
}

// ---- Combat values ----

void CGameRules::GetWeaponStyleBonus(int32_t nStyle, int32_t nPoints, int32_t* pDamageRight, int32_t* pDamageLeft,
                                     int32_t* pThac0Right, int32_t* pThac0Left, int32_t* pAcBase,
                                     int32_t* pAcMissile, int32_t* pSpeed, int32_t* pCriticalRoll) const
{
    static const char* const kStyles[] = {"TWOHANDED", "SWORDANDSHIELD", "SINGLEWEAPON", "TWOWEAPON"};
    CString strRow;
    if (nStyle >= 111 && nStyle <= 114)
        strRow.Format("%s-%d", kStyles[nStyle - 111], nPoints);
    static const char* const kColumns[] = {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT",
                                           "AC_BASE",      "AC_MISSILE",  "SPEED",       "CRITICALROLL"};
    int32_t* outputs[] = {pDamageRight, pDamageLeft, pThac0Right, pThac0Left, pAcBase, pAcMissile, pSpeed, pCriticalRoll};
    for (int i = 0; i < 8; i++) {
        if (outputs[i] != nullptr)
            *outputs[i] = ReadNumber(m_tSTYLBONU.GetAt(kColumns[i], strRow));
    }
}

int32_t CGameRules::GetClassThac0Bonus(const CGameSprite& sprite) const
{
    // Only the current class's row counts; THAC0 is asked for on every
    // swing, so the former class's row is not made.
    static const CString s_strBonus = "BONUS";
    uint8_t nFormer, nCurrent;
    sprite.GetStoredAIType().SplitMultiClass(sprite.GetFlags(), nCurrent, nFormer);
    return ReadNumber(m_tclasTHAC.GetAt(GetClassString(nCurrent, sprite.GetKitRaw()), s_strBonus));
}

int32_t CGameRules::GetRaceThac0Bonus(int32_t nRow, uint8_t nRace) const
{
    return ReadNumber(m_tRACETHAC.GetAt(GetRaceString(nRace), Decimal(nRow)));
}

int32_t CGameRules::GetsProficiencyAttacks(uint8_t nClass, uint32_t nKit) const
{
    return "0" != m_tCLSWPBON.GetAt("GETS_PROF_APR", GetClassString(nClass, nKit)) ? 1 : 0;
}

int32_t CGameRules::GetUnarmedDivisor(uint8_t nClass, uint32_t nKit) const
{
    return ReadNumber(m_tCLSWPBON.GetAt("UNARMED_DIVISOR", GetClassString(nClass, nKit)));
}

int32_t CGameRules::GetZeroSkillThac0(uint8_t nClass, uint32_t nKit) const
{
    return ReadNumber(m_tCLSWPBON.GetAt("ZERO_SKILL_THAC0", GetClassString(nClass, nKit)));
}

CString CGameRules::GetMonkFistItem(int32_t nLevel) const
{
    return m_tMONKFIST.GetAt(CPoint(0, nLevel - 1));
}

uint16_t CGameRules::GetMaxProficiency(uint8_t nClass, uint8_t nFirstClass, uint8_t nSecondClass, int32_t bCombine,
                                       int32_t nProficiency, uint32_t nKit) const
{
    int nRow = -1;
    for (int y = 0; y < m_tWeapProf.GetHeight() && nRow < 0; y++) {
        int32_t nId = 0;
        if (Scan(m_tWeapProf.GetAt(CPoint(0, y)), nId) && nId == nProficiency)
            nRow = y;
    }
    if (nRow < 0)
        return 0;
    auto value = [&](uint8_t c, uint32_t k) { return ScanOrZero(m_tWeapProf.GetAt(CPoint(GetClassKitColumn(c, k), nRow))); };
    int32_t nResult;
    if (nFirstClass == nSecondClass)
        nResult = value(nClass, nKit);
    else if (bCombine == 0)
        nResult = value(nFirstClass, kNoKit);
    else if (value(nClass, nKit) == 0)
        nResult = 0;
    else {
        int32_t n1 = value(nFirstClass, kNoKit);
        int32_t n2 = value(nSecondClass, nKit);
        nResult = n1 > n2 ? n1 : n2;
    }
    return uint16_t(nResult);
}

int32_t CGameRules::GetWarriorAttackBonus(const CObjectSpecifier& type, const CDerivedStats& stats)
{
    return type.GetClass() == 6 ? 2 * int32_t(stats.GetWarriorLevel(6)) : 0;
}

// ---- Class, race, alignment and spell rules ----

namespace {

// Levels outside 0..9 would not fit the 8-character name: they give none.
CResRef SpellResref(const char* pszPrefix, int32_t nLevel, int32_t nIndex)
{
    CResRef resRef;
    if (nIndex < 0 || nIndex > 49 || nLevel < 0 || nLevel > 9)
        return resRef;
    char szName[9];
    snprintf(szName, sizeof szName, "%s%d%02d", pszPrefix, nLevel, nIndex + 1);
    resRef = szName;
    return resRef;
}

}  // namespace

CResRef CGameRules::GetPriestSpellResref(int32_t nLevel, int32_t nIndex)
{
    return SpellResref("SPPR", nLevel, nIndex);
}

CResRef CGameRules::GetWizardSpellResref(int32_t nLevel, int32_t nIndex)
{
    return SpellResref("SPWI", nLevel, nIndex);
}

int32_t CGameRules::IsHiddenSpell(const CString& strSpell) const
{
    return "0" != m_tHIDESPL.GetAt("IS_HIDDEN", strSpell) ? 1 : 0;
}

int32_t CGameRules::IsFinalSpell(const CString& strSpell) const
{
    return "0" != m_tHIDESPL.GetAt("IS_FINAL", strSpell) ? 1 : 0;
}

int32_t CGameRules::IsClassRaceAllowed(uint8_t nClass, uint8_t nRace) const
{
    return ReadNumber(m_tCLSRCREQ.GetAt(GetRaceString(nRace), GetClassString(nClass, kNoKit))) != 0 ? 1 : 0;
}

CString CGameRules::GetSchoolKey(uint32_t nFlags)
{
    char szHex[9];
    snprintf(szHex, sizeof szHex, "%x", nFlags);
    CString strKey = CString("0x00000000").Left(10 - int(strlen(szHex)));
    return strKey + szHex;
}

int32_t CGameRules::IsMageSchoolAllowed(uint32_t nSchoolFlags, uint8_t nRace) const
{
    return "1" != m_tMGSRCREQ.GetAt(GetRaceString(nRace), GetSchoolKey(nSchoolFlags)) ? 0 : 1;
}

int32_t CGameRules::GetAlignmentTableValue(uint8_t nClass, uint8_t nAlignment, uint32_t nKit) const
{
    return ScanOrZero(m_tAlignmnt.GetAt(GetAlignmentString(nAlignment), GetClassString(nClass, nKit)));
}

int32_t CGameRules::IsAlignmentAllowed(int32_t nExclusion, uint8_t nAlignment)
{
    int nEthic = nAlignment >> 4;
    int nMoral = nAlignment & 0xF;
    if (nEthic < 1 || nEthic > 3 || nMoral < 1 || nMoral > 3)
        return 1;
    bool bExcluded = ((nExclusion & 0x01) != 0 && nEthic == 3) || ((nExclusion & 0x02) != 0 && nMoral == 3) ||
                     ((nExclusion & 0x04) != 0 && nMoral == 1) || ((nExclusion & 0x08) != 0 && nMoral == 2) ||
                     ((nExclusion & 0x10) != 0 && nEthic == 1) || ((nExclusion & 0x20) != 0 && nEthic == 2);
    return bExcluded ? 0 : 1;
}

void CGameRules::GetDualClassRequirements(const C2DArray& table, uint8_t nClass, uint32_t nKit,
                                          uint8_t* pScores[6]) const
{
    static const char* const kColumns[] = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
    CString strRow = GetClassString(nClass, nKit);
    for (int i = 0; i < 6; i++)
        *pScores[i] = uint8_t(ScanOrZero(table.GetAt(kColumns[i], strRow)));
}

void CGameRules::GetDualClassScoreRequirements(uint8_t nClass, uint32_t nKit, uint8_t& nStr, uint8_t& nDex,
                                               uint8_t& nCon, uint8_t& nInt, uint8_t& nWis, uint8_t& nChr) const
{
    uint8_t* scores[6] = {&nStr, &nDex, &nCon, &nInt, &nWis, &nChr};
    GetDualClassRequirements(m_tAbDCScRq, nClass, nKit, scores);
}

void CGameRules::GetDualClassDestRequirements(uint8_t nClass, uint32_t nKit, uint8_t& nStr, uint8_t& nDex,
                                              uint8_t& nCon, uint8_t& nInt, uint8_t& nWis, uint8_t& nChr) const
{
    uint8_t* scores[6] = {&nStr, &nDex, &nCon, &nInt, &nWis, &nChr};
    GetDualClassRequirements(m_tAbDCDsRq, nClass, nKit, scores);
}

int32_t CGameRules::GetMultiClassId(uint8_t nFirst, uint8_t nSecond, uint8_t& nCombined)
{
    static const uint8_t kPairs[][3] = {
        {1, 2, 7},  {1, 3, 14}, {1, 4, 13}, {2, 1, 7},  {2, 3, 8},  {2, 4, 9},  {2, 11, 16}, {3, 1, 14},
        {3, 2, 8},  {3, 4, 15}, {3, 12, 18}, {4, 1, 13}, {4, 2, 9}, {4, 3, 15}, {11, 2, 16}, {12, 3, 18},
    };
    for (const auto& pair : kPairs) {
        if (pair[0] == nFirst && pair[1] == nSecond) {
            nCombined = pair[2];
            return 1;
        }
    }
    return 0;
}

long CGameRules::GetCharacterSound(const CString& strVoiceSet, int32_t nSound, uint8_t nGender) const
{
    CString strKey = strVoiceSet;
    if (strVoiceSet.CompareNoCase("DEFAULT") == 0)
        strKey = nGender == 2 ? "FEMALE" : "MALE";
    CString strColumn, strRow;
    if (m_tCHARSND.FindNames(strKey, strColumn, strRow, true)) {
        long nValue = 0;
        sscanf(m_tCHARSND.GetAt(strColumn, Decimal(nSound)), "%ld", &nValue);
        return nValue;
    }
    CString strSuffix;
    GetCreatureSoundSlot(strSuffix, uint8_t(nSound));
    strSuffix.TrimLeft();
    strSuffix.TrimRight();
    CString strName = strKey + strSuffix;
    CResRef resRef;
    resRef = strName;
    bool bExists = ResourceExists(resRef, RES_TYPE_WAV);
    return bExists && !strName.IsEmpty() && strName.GetAt(strName.GetLength() - 1) != '*' ? 0 : -1;
}

// ---- Item rules ----

CResRef CGameRules::GetTakeSound(int32_t nType) const
{
    return AsResRef(m_tITEMTYPE.GetAt("TAKESOUND", Decimal(nType)));
}

CResRef CGameRules::GetDropSound(int32_t nType) const
{
    return AsResRef(m_tITEMTYPE.GetAt("DROPSOUND", Decimal(nType)));
}

int32_t CGameRules::GetItemTypeSlot(int32_t nType) const
{
    return ReadNumber(m_tITEMTYPE.GetAt("SLOT", Decimal(nType)));
}

CString CGameRules::GetItemUseUser(const CString& strItem) const
{
    return m_tITEM_USE.GetAt("USER", strItem);
}

int32_t CGameRules::GetItemUseStrref(const CString& strItem) const
{
    return ReadNumber(m_tITEM_USE.GetAt("STRREF", strItem));
}

int32_t CGameRules::GetItemUseFlag(const CString& strItem) const
{
    return ReadNumber(m_tITEM_USE.GetAt("FLAG", strItem));
}

int32_t CGameRules::GetStealSlotFlag(int32_t nSlot) const
{
    return ReadNumber(m_tSLTSTEAL.GetAt(CPoint(0, nSlot)));
}
