// Rule queries that answer texts and looks: animation attributes and
// default colours, class and race texts, chapter tables and descriptions,
// character texts, sounds, dialogs and hints.

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

using namespace rule_cells;

namespace {

uint8_t Boolean(const char* psz)
{
    return strcmp(psz, "1") == 0 ? 1 : 0;
}

}  // namespace

// ---- Animation tables ----

int32_t CGameRules::GetAnimationAttributes(uint16_t nAnimationId, char* pArmorMaxCode, uint8_t* pCanLieDown,
                                           uint8_t* pDetectedByInfravision, int32_t* pDoubleBlit,
                                           int32_t* pEquipHelmet, int32_t* pSplitBams, uint8_t* pColorBlood,
                                           uint8_t* pColorChunks, int32_t* pFalseColor, CString* pHeightCode,
                                           CString* pHeightCodeHelmet, CString* pHeightCodeShield,
                                           int32_t* pSoundFrequency, uint8_t* pPersonalSpace, CString* pResRef,
                                           CString* pResRefPaperDoll, char* pResRefArmorBase,
                                           char* pResRefArmorSpecific, CString* pResRefShadow) const
{
    // Without the table there is nothing to ask: the database would report
    // a missing table as an error.
    if (m_tEXTANIM.GetWidth() == 0 || g_pDatabase == nullptr)
        return 0;
    CString strKey = Decimal(nAnimationId);
    sql_query(g_pDatabase,
              "SELECT ARMOR_MAX_CODE, CAN_LIE_DOWN, DETECTED_BY_INFRAVISION, DOUBLE_BLIT, EQUIP_HELMET, SPLIT_BAMS, "
              "COLOR_BLOOD, COLOR_CHUNKS, FALSE_COLOR, HEIGHT_CODE, HEIGHT_CODE_HELMET, HEIGHT_CODE_SHIELD, "
              "SND_FREQ, PERSONAL_SPACE, RESREF, RESREF_PAPERDOLL, RESREF_ARMORBASE, RESREF_ARMORSPECIFIC, "
              "RESREF_SHADOW FROM EXTANIM SEARCH row $1;",
              static_cast<const char*>(strKey));
    int32_t nFound = 0;
    while (sql_query(g_pDatabase, nullptr) != 0) {
        auto text = [](int n) { return sql_columnastext(g_pDatabase, n); };
        auto number = [](int n) { return sql_columnasint(g_pDatabase, n); };
        // "NONE" (exactly) keeps the caller's name.
        auto name = [&](CString* p, int n) {
            if (p != nullptr && strcmp(text(n), "NONE") != 0)
                *p = text(n);
        };
        if (pArmorMaxCode != nullptr) *pArmorMaxCode = text(0)[0];
        if (pCanLieDown != nullptr) *pCanLieDown = Boolean(text(1));
        if (pDetectedByInfravision != nullptr) *pDetectedByInfravision = Boolean(text(2));
        if (pDoubleBlit != nullptr) *pDoubleBlit = Boolean(text(3));
        if (pEquipHelmet != nullptr) *pEquipHelmet = Boolean(text(4));
        if (pSplitBams != nullptr) *pSplitBams = Boolean(text(5));
        if (pColorBlood != nullptr) *pColorBlood = uint8_t(number(6));
        if (pColorChunks != nullptr) *pColorChunks = uint8_t(number(7));
        if (pFalseColor != nullptr) *pFalseColor = Boolean(text(8));
        name(pHeightCode, 9);
        name(pHeightCodeHelmet, 10);
        name(pHeightCodeShield, 11);
        if (pSoundFrequency != nullptr) *pSoundFrequency = number(12);
        if (pPersonalSpace != nullptr) *pPersonalSpace = uint8_t(number(13));
        name(pResRef, 14);
        name(pResRefPaperDoll, 15);
        if (pResRefArmorBase != nullptr) *pResRefArmorBase = text(16)[0];
        if (pResRefArmorSpecific != nullptr) *pResRefArmorSpecific = text(17)[0];
        name(pResRefShadow, 18);
        nFound = 1;
    }
    return nFound;
}

int32_t CGameRules::GetAnimationSpeed(uint16_t nAnimationId, int32_t nDefault) const
{
    if (m_tEXTSPEED.GetWidth() == 0 || g_pDatabase == nullptr)
        return nDefault;
    // Every creature built asks for its animation's speed, and the answers
    // come from a query each. They are kept per animation id while the
    // table's serial, which changes with every write to it, stays the same.
    // While no table of any database changed, the table's serial is the one
    // kept, and the table need not be looked up by its name.
    struct CKeptSpeeds {
        sql_database* pDatabase = nullptr;
        uint64_t nSerial = 0;  // 0: nothing kept
        uint64_t nLatest = 0;  // the latest serial of all tables when nSerial was read
        std::unordered_map<uint16_t, std::optional<int32_t>> speeds;  // empty: no row
    };
    static CKeptSpeeds s_kept;
    const uint64_t nLatest = sql_latestserial();
    const bool bUnchanged = s_kept.nSerial != 0 && s_kept.nLatest == nLatest && g_pDatabase == s_kept.pDatabase;
    const uint64_t nSerial = bUnchanged ? s_kept.nSerial : sql_tableserial(g_pDatabase, "EXTSPEED");
    if (nSerial == 0 || nSerial != s_kept.nSerial || g_pDatabase != s_kept.pDatabase) {
        s_kept.speeds.clear();
        s_kept.pDatabase = g_pDatabase;
        s_kept.nSerial = nSerial;
    }
    s_kept.nLatest = nLatest;
    if (nSerial != 0) {
        auto it = s_kept.speeds.find(nAnimationId);
        if (it != s_kept.speeds.end())
            return it->second.value_or(nDefault);
    }
    CString strKey = Decimal(nAnimationId);
    sql_query(g_pDatabase, "SELECT SPEED FROM EXTSPEED SEARCH row $1;", static_cast<const char*>(strKey));
    std::optional<int32_t> speed;
    while (sql_query(g_pDatabase, nullptr) != 0)
        speed = sql_columnasint(g_pDatabase, 0);
    if (nSerial != 0)
        s_kept.speeds[nAnimationId] = speed;
    return speed.value_or(nDefault);
}

void CGameRules::GetDefaultColors(CGameSprite& sprite) const
{
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    CString strClass = GetClassString(type.GetClass(), sprite.GetKitRaw());
    CString strRace = GetRaceString(type.GetRace());
    uint8_t* pColors = sprite.GetBaseColors();
    auto color = [](const C2DArray& table, const CString& strColumn, const char* pszRow) {
        return uint8_t(ReadNumber(table.GetAt(strColumn, pszRow)));
    };
    pColors[0] = color(m_tCLASCOLR, strClass, "METAL");
    pColors[1] = color(m_tCLASCOLR, strClass, "MINOR_CLOTH");
    pColors[2] = color(m_tCLASCOLR, strClass, "MAIN_CLOTH");
    pColors[4] = color(m_tCLASCOLR, strClass, "LEATHER");
    pColors[5] = color(m_tCLASCOLR, strClass, "ARMOR");
    pColors[3] = color(m_tRACECOLR, strRace, "SKIN");
    pColors[6] = color(m_tRACECOLR, strRace, "HAIR");
}

// ---- Class and race texts ----

int32_t CGameRules::FindRaceText(int32_t nRace, int nColumn) const
{
    for (int y = 0; y < m_tRACETEXT.GetHeight(); y++) {
        int32_t nId;
        if (Scan(m_tRACETEXT.GetAt(CPoint(0, y)), nId) && nId == nRace)
            return ReadNumber(m_tRACETEXT.GetAt(CPoint(nColumn, y)));
    }
    return -1;
}

int32_t CGameRules::GetRaceTextStrref1(int32_t nRace) const
{
    return FindRaceText(nRace, 1);
}

int32_t CGameRules::GetRaceTextStrref(int32_t nRace) const
{
    return FindRaceText(nRace, 2);
}

int32_t CGameRules::GetRaceStrref(int32_t nRace) const
{
    return FindRaceText(nRace, 3);
}

int32_t CGameRules::FindClassText(int32_t nClass, uint32_t nKit, uint32_t nFlags, int nColumn, bool bRetry) const
{
    if (nKit == 0)
        nKit = kNoKit;
    else if (nKit != kNoKit)
        nKit &= ~kNoKit;
    bool bSpecial = (nFlags & 0x600) != 0;
    for (int nPass = 0; nPass < (bRetry ? 2 : 1); nPass++) {
        int32_t nId = 0, nRowKit = 0, nRowFlag = 0;
        for (int y = 0; y < m_tCLASTEXT.GetHeight(); y++) {
            Scan(m_tCLASTEXT.GetAt(CPoint(0, y)), nId);
            Scan(m_tCLASTEXT.GetAt(CPoint(1, y)), nRowKit);
            Scan(m_tCLASTEXT.GetAt(CPoint(6, y)), nRowFlag);
            if (nId == nClass && uint32_t(nRowKit) == nKit && (nRowFlag != 0) == bSpecial)
                return ReadNumber(m_tCLASTEXT.GetAt(CPoint(nColumn, y)));
        }
        nKit = kNoKit;
    }
    return -1;
}

int32_t CGameRules::GetClassLowerStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return FindClassText(nClass, nKit, nFlags, 2, false);
}

int32_t CGameRules::GetClassTextStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return FindClassText(nClass, nKit, nFlags, 3, false);
}

int32_t CGameRules::GetClassMixedStrref(int32_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return FindClassText(nClass, nKit, nFlags, 4, false);
}

int32_t CGameRules::GetClassTextStrref2(int32_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    return FindClassText(nClass, nKit, nFlags, 7, true);
}

int32_t CGameRules::GetClassTextStrref3(int32_t nClass, uint32_t nKit, uint32_t nFlags) const
{
    // A table without the column answers the two texts it always had.
    if (m_tCLASTEXT.GetWidth() < 10)
        return nClass == 6 ? 19620 : nClass == 12 ? 19621 : -1;
    return FindClassText(nClass, nKit, nFlags, 8, true);
}

void CGameRules::GetClassNameLower(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                                   const CGameSprite* pSprite) const
{
    GetClassName(nClass, nKit, nFlags, strResult, pSprite, false);
}

void CGameRules::GetClassNameMixed(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                                   const CGameSprite* pSprite) const
{
    GetClassName(nClass, nKit, nFlags, strResult, pSprite, true);
}

void CGameRules::GetClassName(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& strResult,
                              const CGameSprite* pSprite, bool bMixed) const
{
    const int nCustomStat = bMixed ? CDerivedStats::kCustomClassNameMixed : CDerivedStats::kCustomClassNameLower;
    auto classStrref = [&](int32_t c, uint32_t k, uint32_t f) {
        return bMixed ? GetClassMixedStrref(c, k, f) : GetClassLowerStrref(c, k, f);
    };
    int32_t nFighterKit = 0;
    CString strSchool;
    if (pSprite != nullptr) {
        uint8_t nFormer, nCurrent;
        pSprite->GetAIType().SplitMultiClass(pSprite->GetFlags(), nCurrent, nFormer);
        bool bFormerAsked = nCurrent != nFormer && nClass == nFormer;
        int32_t nCustom = pSprite->GetActiveStats().GetStat(nCustomStat);
        if (!bFormerAsked && nCustom != -1) {
            strResult = FetchText(nCustom);
            return;
        }
        uint8_t nRace = pSprite->GetStoredAIType2().GetRace();
        CResRef kitTable;
        kitTable = m_tKitTable.GetAt(GetRaceString(nRace), FetchText(7201));
        C2DArray raceKits;
        raceKits.Load(kitTable);
        CString strFirst = raceKits.GetAt(CPoint(0, 0));
        if (raceKits.GetHeight() > 0 && "0" != strFirst)
            nFighterKit = ReadNumber(strFirst);
        // The first school the race may take; without one, the last cell.
        strSchool = m_tMGSRCREQ.GetAt(CPoint(nRace, 0));
        for (int y = 1; strcmp(strSchool, "1") != 0 && y < m_tMGSRCREQ.GetHeight(); y++) {
            strSchool = m_tMGSRCREQ.GetAt(CPoint(nRace, y));
            if (strcmp(strSchool, "1") == 0) {
                strSchool = m_tMGSRCREQ.GetAt(CPoint(0, y));
                break;
            }
        }
    }
    // The fighter's kit name for texts that speak of it.
    if (pSprite == nullptr || nFighterKit == 0)
        SetToken("FIGHTERTYPE", FetchText(bMixed ? 16799 : 10086));
    else {
        for (int y = 0; y < m_tCLASTEXT.GetHeight(); y++) {
            if (ReadNumber(m_tCLASTEXT.GetAt(CPoint(1, y))) == nFighterKit) {
                SetToken("FIGHTERTYPE", FetchText(ReadNumber(m_tCLASTEXT.GetAt(CPoint(bMixed ? 4 : 2, y)))));
                break;
            }
        }
    }
    // The mage school's name.
    CString strWorking;
    bool bSchoolOne = strcmp(strSchool, "1") == 0;
    if (bSchoolOne && nKit != 0 && nKit != kNoKit) {
        strWorking = FetchText(classStrref(1, nKit, 0));
        SetToken("MAGESCHOOL", strWorking);
    }
    if (pSprite == nullptr || (bSchoolOne && strWorking.IsEmpty()) || strcmp(strSchool, "0") == 0)
        SetToken("MAGESCHOOL", FetchText(bMixed ? 9987 : 18039));
    else if (strWorking.IsEmpty())
        SetToken("MAGESCHOOL", FetchText(ReadNumber(m_tCLASTEXT.GetAt(bMixed ? "MIXED" : "LOWER", strSchool))));
    int32_t nStrref = classStrref(nClass, nKit, nFlags);
    if (nStrref == -1)
        nStrref = classStrref(nClass, kNoKit, 0);
    strResult = FetchText(nStrref);
}
