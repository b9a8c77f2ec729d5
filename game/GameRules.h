#pragma once

// The game's rule tables: 2DA tables loaded by name once, when the game
// object is built, and the queries that read them. A missing table is empty,
// so every query answers with its default; no query reports an error.
//
// Tables so far:
//   HAPPY     happiness of a party member by alignment column (0 neutral,
//             1 good, 2 evil) and reputation row
//   Reputati  reputation change by event column and reputation row
//   INTERDIA  interaction dialogs of joinable characters by script name
//   PDIALOG   party, join and dream files of joinable characters by script name

#include <cstdint>

#include "foundation/CString.h"
#include "resource/2DArray.h"

class CGameRules {
public:
    // Loads every table by name.
    CGameRules();
    CGameRules(const CGameRules&) = delete;
    CGameRules& operator=(const CGameRules&) = delete;

    // The reverb parameters of a named sound environment from the tables
    // SndResRf and SndEnvrn: non-zero when the name is known, and then the
    // five values are written. Without those tables no name is known.
    uint8_t GetSoundEnvironment(const char* pszName, int32_t* pEnvironment, float* pVolume,
                                float* pDecay, float* pDamping, int32_t* pFlags);

    // The cells of a joinable character's row, unchanged: a resource name
    // or the table's default cell. Once the party entered the expansion
    // the "25" columns answer.
    CString GetPartyDialog(const CString& strScriptName) const;
    CString GetJoinDialog(const CString& strScriptName) const;
    CString GetDreamScript(const CString& strScriptName) const;
    CString GetInteractionDialog(const CString& strScriptName) const;

    const C2DArray& GetHappinessTable() const { return m_tHappiness; }
    const C2DArray& GetReputationTable() const { return m_tReputation; }
    const C2DArray& GetInteractionDialogTable() const { return m_tInteractionDialogs; }
    const C2DArray& GetPartyDialogTable() const { return m_tPartyDialogs; }

private:
    C2DArray m_tHappiness;           // "HAPPY"
    C2DArray m_tReputation;          // "Reputati"
    C2DArray m_tInteractionDialogs;  // "INTERDIA"
    C2DArray m_tPartyDialogs;        // "PDIALOG"
};
