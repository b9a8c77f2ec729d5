#include "script/VariableTable.h"

#include <cstring>

CGameVariable::CGameVariable()
{
    memset(this, 0, sizeof(*this));
}

void CGameVariable::SetName(const char* pszName)
{
    memset(m_szName, 0, sizeof(m_szName));
    strncpy(m_szName, pszName, sizeof(m_szName));
}

CString CGameVariable::GetName() const
{
    return CString(m_szName, int(strnlen(m_szName, sizeof(m_szName))));
}

CVariableTable::~CVariableTable()
{
    m_lVariables.DeleteAll();
}

namespace {

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Names are equal when their first 32 characters match with ASCII letters
// folded (a zero ends a name).
bool SameName(const char* pszA, const char* pszB)
{
    for (size_t i = 0; i < sizeof(CGameVariable::m_szName); i++) {
        if (FoldAscii(pszA[i]) != FoldAscii(pszB[i]))
            return false;
        if (pszA[i] == '\0')
            return true;
    }
    return true;
}

}  // namespace

// The name folds as the comparison folds it, up to its 32nd character.
size_t CVariableTable::Hash(const char* pszName)
{
    uint32_t nHash = 2166136261u;
    for (size_t i = 0; i < sizeof(CGameVariable::m_szName) && pszName[i] != '\0'; i++)
        nHash = (nHash ^ uint8_t(FoldAscii(pszName[i]))) * 16777619u;
    return nHash;
}

// The index slot holding the name, or the empty slot where it would go.
size_t CVariableTable::Probe(const char* pszName) const
{
    size_t nSlot = Hash(pszName) & (kIndexSlots - 1);
    while (m_index[nSlot] != nullptr && !SameName(m_index[nSlot]->m_szName, pszName))
        nSlot = (nSlot + 1) & (kIndexSlots - 1);
    return nSlot;
}

CGameVariable* CVariableTable::Find(const char* pszName) const
{
    if (m_index.empty())
        return nullptr;
    return m_index[Probe(pszName)];
}

bool CVariableTable::Add(const CGameVariable& variable)
{
    if (variable.m_szName[0] == '\0')
        return false;
    // The record's name may fill all 32 bytes without a terminator.
    char szName[sizeof(variable.m_szName) + 1] = {};
    memcpy(szName, variable.m_szName, sizeof(variable.m_szName));
    if (m_index.empty())
        m_index.assign(kIndexSlots, nullptr);
    size_t nSlot = Probe(szName);
    if (CGameVariable* pOld = m_index[nSlot]) {
        *pOld = variable;
        return true;
    }
    if (m_lVariables.GetCount() >= kCapacity)
        return false;
    auto* pVariable = new CGameVariable(variable);
    m_lVariables.AddTail(pVariable);
    m_index[nSlot] = pVariable;
    return true;
}

void CVariableTable::Clear()
{
    m_lVariables.DeleteAll();
    m_index.clear();
}
