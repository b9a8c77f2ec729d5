#include "game/GameRules.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"

namespace {

void LoadTable(C2DArray& table, const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    table.Load(resRef);
}

// Once the party crossed into the expansion the rules read its columns.
bool ExpansionRules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetExpansionRules() != 0;
}

CString Cell(const C2DArray& table, const char* pszColumn, const CString& strRow)
{
    CString strColumn = ExpansionRules() ? CString("25") + pszColumn : CString(pszColumn);
    return table.GetAt(strColumn, strRow);
}

}  // namespace

CGameRules::CGameRules()
{
    LoadTable(m_tHappiness, "HAPPY");
    LoadTable(m_tReputation, "Reputati");
    LoadTable(m_tInteractionDialogs, "INTERDIA");
    LoadTable(m_tPartyDialogs, "PDIALOG");
}

uint8_t CGameRules::GetSoundEnvironment(const char* pszName, int32_t* pEnvironment, float* pVolume, float* pDecay,
                                        float* pDamping, int32_t* pFlags)
{
    // The tables SndResRf and SndEnvrn are not loaded: no environment is
    // known and the outputs stay as they are.
    (void)pszName, (void)pEnvironment, (void)pVolume, (void)pDecay, (void)pDamping, (void)pFlags;
    return 0;
}

CString CGameRules::GetPartyDialog(const CString& strScriptName) const
{
    return Cell(m_tPartyDialogs, "POST_DIALOG_FILE", strScriptName);
}

CString CGameRules::GetJoinDialog(const CString& strScriptName) const
{
    return Cell(m_tPartyDialogs, "JOIN_DIALOG_FILE", strScriptName);
}

CString CGameRules::GetDreamScript(const CString& strScriptName) const
{
    return Cell(m_tPartyDialogs, "DREAM_SCRIPT_FILE", strScriptName);
}

CString CGameRules::GetInteractionDialog(const CString& strScriptName) const
{
    return Cell(m_tInteractionDialogs, "FILE", strScriptName);
}
