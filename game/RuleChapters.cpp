// Rule queries of the chapter screens, descriptions and character texts.

#include <cstdio>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "game/GameRules.h"
#include "game/RuleCells.h"
#include "game/VisGame.h"

using namespace rule_cells;

namespace {





// Once the party crossed into the expansion the rules read its columns.
CString ExpansionCell(const C2DArray& table, const char* pszColumn, const CString& strRow)
{
    CString strColumn = ExpansionRules() ? CString("25") + pszColumn : CString(pszColumn);
    return table.GetAt(strColumn, strRow);
}

// The row that a chapter column's switch names, empty for an unknown switch.
CString SwitchRow(const CString& strSwitch, uint8_t nRace, uint8_t nClass, uint16_t nReputation,
                  const CGameRules& rules)
{
    if (strcmp(strSwitch, "DEFAULT") == 0)
        return "DEFAULT";
    if (strcmp(strSwitch, "RACE") == 0)
        return CGameRules::GetRaceString(nRace);
    if (strcmp(strSwitch, "CLASS") == 0)
        return rules.GetClassString(nClass, CGameRules::kNoKit);
    if (strcmp(strSwitch, "REPUTATION") == 0)
        return CGameRules::GetReputationKey(nReputation);
    return CString();
}

bool IsSwitch(const CString& strSwitch)
{
    return strcmp(strSwitch, "DEFAULT") == 0 || strcmp(strSwitch, "RACE") == 0 ||
           strcmp(strSwitch, "CLASS") == 0 || strcmp(strSwitch, "REPUTATION") == 0;
}

bool LoadChapterTable(C2DArray& table, const CResRef& resRef)
{
    table.Load(resRef);
    return table.GetWidth() > 0 || table.GetHeight() > 0;
}

}  // namespace

// ---- Chapter tables and descriptions ----

CDWordList* CGameRules::GetChapterTexts(const CResRef& tableName, uint8_t nRace, uint8_t nClass,
                                        uint16_t nReputation, CResRef& power) const
{
    C2DArray table;
    auto* pList = new CDWordList(10);
    power = "";
    if (!LoadChapterTable(table, tableName))
        return pList;
    CString strPowerRow = GetPowerKey(nReputation);
    power = "NONE";
    int32_t nValue = 0;
    // Only the table's own named columns (its last column is unnamed): a
    // default cell that reads as a switch word would otherwise answer for
    // every column after them, without end.
    for (int c = 0; c + 1 < table.GetWidth(); c++) {
        CString strColumn = Decimal(c);
        CString strSwitch = table.GetAt(strColumn, "SWITCH");
        if (!IsSwitch(strSwitch))
            break;
        Scan(table.GetAt(strColumn, SwitchRow(strSwitch, nRace, nClass, nReputation, *this)), nValue);
        pList->AddTail(uint32_t(nValue));
        if (power.GetResRefStr().CompareNoCase("NONE") == 0)
            power = table.GetAt(strColumn, strPowerRow);
    }
    if (power.GetResRefStr().CompareNoCase("NONE") == 0)
        power = "";
    return pList;
}

void CGameRules::GetChapterPictures(const CResRef& tableName, uint8_t nRace, uint8_t nClass, uint16_t nReputation,
                                    CResRef& resRef, CTypedPtrList<CResRef*>& pictures) const
{
    (void)nRace, (void)nClass, (void)nReputation;
    C2DArray table;
    if (!LoadChapterTable(table, tableName))
        return;
    bool bWasEmpty = !resRef.IsValid();
    if (bWasEmpty)
        resRef = "NONE";
    CString strDefault = table.GetDefault();
    if (strDefault.IsEmpty() || strDefault.GetAt(0) != '*') {
        if (bWasEmpty)
            resRef = "";
        return;
    }
    for (int c = 0; c + 1 < table.GetWidth(); c++) {
        CString strColumn = Decimal(c);
        if (!IsSwitch(table.GetAt(strColumn, "SWITCH")))
            break;
        CString strPicture = table.GetAt(strColumn, "BMP");
        if (strcmp(strPicture, strDefault) != 0) {
            auto* pPicture = new CResRef;
            *pPicture = strPicture;
            pictures.AddTail(pPicture);
        }
    }
    if (resRef.GetResRefStr().CompareNoCase("NONE") == 0)
        resRef = "";
}

void CGameRules::GetDescription(const C2DArray& table, const CString& strRow, CString& strDescription) const
{
    strDescription = FetchText(ScanOrZero(table.GetAt("DESCRIPTION", strRow)));
}

void CGameRules::GetScriptDescription(const CString& strScript, CString& strTitle, CString& strDescription) const
{
    CString strRow = strScript;
    if (ScanOrZero(m_tScrpDesc.GetAt("TITLE", strRow)) == -1 ||
        ScanOrZero(m_tScrpDesc.GetAt("DESCRIPTION", strRow)) == -1)
        strRow = "CUSTOM";
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("script", strScript);
    strTitle = FetchText(ScanOrZero(m_tScrpDesc.GetAt("TITLE", strRow)));
    GetDescription(m_tScrpDesc, strRow, strDescription);
}

void CGameRules::GetStatDescription(int32_t nStat, CString& strDescription) const
{
    GetDescription(m_tStatDesc, Decimal(nStat), strDescription);
}

void CGameRules::GetMovieDescription(const CString& strMovie, CString& strDescription) const
{
    GetDescription(m_tMoviDesc, strMovie, strDescription);
}

void CGameRules::GetSpellDescription(const CString& strSpell, CString& strDescription) const
{
    GetDescription(m_tSpelDesc, strSpell, strDescription);
}

// ---- Character texts, sounds, dialogs and hints ----

void CGameRules::GetRaceName(CString& strText, uint8_t nRace) const
{
    strText = FetchText(GetRaceStrref(nRace));
}

void CGameRules::GetAlignmentText(uint8_t nAlignment, CString& strText)
{
    static const uint8_t kCodes[] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    static const int32_t kStrrefs[] = {1102, 1104, 1103, 1105, 1106, 1107, 1108, 1109, 1110};
    int32_t nStrref = -1;
    for (size_t i = 0; i < sizeof kCodes; i++) {
        if (kCodes[i] == nAlignment)
            nStrref = kStrrefs[i];
    }
    strText = FetchText(nStrref);
}

void CGameRules::GetGenderName(uint8_t nGender, CString& strText)
{
    strText = FetchText(nGender == 1 ? 1050 : nGender == 2 ? 1051 : -1);
}

int32_t CGameRules::GetReputationText(int16_t nReputation) const
{
    return ScanOrZero(m_tRepTxt.GetAt(CPoint(0, nReputation)));
}

int32_t CGameRules::GetTooltipValue(const CResRef& resRef, int32_t nAbility) const
{
    return ScanOrZero(m_tTOOLTIP.GetAt(Decimal(nAbility + 1), resRef.GetResRefStr()));
}

bool CGameRules::GetCreatureSoundSlot(CString& strText, uint8_t nKind) const
{
    CString strCell = m_tCSOUND.GetAt(CPoint(0, nKind));
    if (!strCell.IsEmpty() && strCell.GetAt(0) == '!') {
        strText = strCell.Mid(1);
        return true;
    }
    strText = strCell;
    return false;
}

CString CGameRules::GetPartyDialog(const CString& strScriptName) const
{
    return ExpansionCell(m_tPDIALOG, "POST_DIALOG_FILE", strScriptName);
}

CString CGameRules::GetJoinDialog(const CString& strScriptName) const
{
    return ExpansionCell(m_tPDIALOG, "JOIN_DIALOG_FILE", strScriptName);
}

CString CGameRules::GetDreamScript(const CString& strScriptName) const
{
    return ExpansionCell(m_tPDIALOG, "DREAM_SCRIPT_FILE", strScriptName);
}

CString CGameRules::GetInteractionDialog(const CString& strScriptName) const
{
    return ExpansionCell(m_tINTERDIA, "FILE", strScriptName);
}

namespace {

float Clamp(float f, float fLow, float fHigh)
{
    return f < fLow ? fLow : f > fHigh ? fHigh : f;
}

}  // namespace

bool CGameRules::GetSoundEnvironment(const CString& strKey, uint32_t& nPreset, float& fDamping, float& fDecay,
                                     float& fVolume, float& fReverbLevel) const
{
    CString strName = m_tSndResRf.GetAt("ENVIRONMENT", strKey);
    if (strcmp(strName, m_tSndResRf.GetDefault()) == 0)
        return false;
    if (strcmp(m_tSndEnvrn.GetAt("ENVIRONMENT", strName), m_tSndEnvrn.GetDefault()) == 0)
        return false;
    int32_t nRead = 0;
    float values[4] = {};
    static const char* const kColumns[] = {"DAMPING", "DECAY", "VOLUME", "REVERB_LEVEL"};
    Scan(m_tSndEnvrn.GetAt("ENVIRONMENT", strName), nRead);
    for (int i = 0; i < 4; i++)
        Scan(m_tSndEnvrn.GetAt(kColumns[i], strName), values[i]);
    nPreset = uint32_t(nRead) > 25 ? 25 : uint32_t(nRead);
    fDamping = Clamp(values[0], 0.0f, 1.0f);
    fDecay = Clamp(values[1], 0.1f, 100.0f);
    fVolume = Clamp(values[2], 0.0f, 1.0f);
    fReverbLevel = Clamp(values[3], 0.0f, 1.0f);
    return true;
}

int32_t CGameRules::GetLoadingHint(int32_t nRow) const
{
    return ScanOrZero((ExpansionRules() ? m_tLOADH25 : m_tLOADHINT).GetAt(CPoint(0, nRow)));
}

int32_t CGameRules::GetLoadingHintCount() const
{
    return (ExpansionRules() ? m_tLOADH25 : m_tLOADHINT).GetHeight() - 1;
}

const C2DArray& CGameRules::GetNPCLevelTable() const
{
    return ExpansionRules() ? m_tNPCLvl25 : m_tNPCLevel;
}
