#pragma once

// One entry of a class's level-up ability table: the record screen offers
// it when a character gains levels. Built by CGameRules::GetLevelUpAbilities
// and owned by the caller of that query.

#include <cstdint>

#include "foundation/CString.h"
#include "resource/ResRef.h"

class CLevelUpAbility {
public:
    CLevelUpAbility() = default;

    CResRef m_resRef;          // column 1: the ability's resource
    int32_t m_nNumberA = -1;   // column 2
    CString m_strKey;          // column 0; "*" ends the table
    int32_t m_nNumberB = 0;    // column 3
    int32_t m_nNumberC = 0;    // column 4
    int32_t m_nNumberD = 0;    // column 5
    CString m_strTextE;        // column 6
    CString m_strTextF;        // column 7
    CString m_strTextG;        // column 8
};
