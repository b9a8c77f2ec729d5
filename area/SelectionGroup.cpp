#include "area/SelectionGroup.h"

#include <algorithm>

bool CSelectionGroup::Contains(int32_t nId) const
{
    return std::find(m_ids.begin(), m_ids.end(), nId) != m_ids.end();
}

void CSelectionGroup::AddMember(int32_t nId)
{
    if (nId == -1 || Contains(nId))
        return;
    m_ids.push_back(nId);
    m_bChanged = 1;
}

void CSelectionGroup::RemoveMember(int32_t nId)
{
    auto it = std::find(m_ids.begin(), m_ids.end(), nId);
    if (it == m_ids.end())
        return;
    m_ids.erase(it);
    m_bChanged = 1;
}
