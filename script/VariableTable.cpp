#include "script/VariableTable.h"

#include <cstring>
#include <strings.h>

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

CGameVariable* CVariableTable::Find(const char* pszName) const
{
    for (POSITION pos = m_lVariables.GetHeadPosition(); pos != nullptr;) {
        CGameVariable* pVariable = m_lVariables.GetNext(pos);
        if (strncasecmp(pVariable->m_szName, pszName, sizeof(pVariable->m_szName)) == 0)
            return pVariable;
    }
    return nullptr;
}

bool CVariableTable::Add(const CGameVariable& variable)
{
    if (variable.m_szName[0] == '\0')
        return false;
    CString strName = variable.GetName();
    if (CGameVariable* pOld = Find(strName)) {
        *pOld = variable;
        return true;
    }
    if (m_lVariables.GetCount() >= m_nCapacity)
        return false;
    m_lVariables.AddTail(new CGameVariable(variable));
    return true;
}

void CVariableTable::Clear()
{
    m_lVariables.DeleteAll();
}
