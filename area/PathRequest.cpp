#include "area/PathRequest.h"

#include <algorithm>
#include <cstring>

#include "area/PathSearch.h"
#include "area/PathSearchInt.h"

namespace {

// A copy of an array, or an empty one when it cannot be allocated.
template <class T>
void CopyArray(std::vector<T>& to, const std::vector<T>& from)
{
    if (from.empty() || !PathAllocate(to, from.size()))
        return;
    std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

CPathRequest::CPathRequest()
{
    std::memset(m_costs, 255, sizeof(m_costs));
    m_nLimitNormal = CPathSearch::GetQuarterBudget();
    m_nLimitExtended = CPathSearch::GetFullBudget();
    m_nLimitNormalOther = CPathSearch::GetTenthBudget();
    m_nLimitExtendedOther = CPathSearch::GetHalfBudget();
}

CPathRequest::CPathRequest(const CPathRequest& other)
    : m_nEnemyAlly(other.m_nEnemyAlly),
      m_bWalkerOnMap(other.m_bWalkerOnMap),
      m_pSearchMap(other.m_pSearchMap),
      m_bSmoothing(other.m_bSmoothing),
      m_bFirstGoalOnly(other.m_bFirstGoalOnly),
      m_nWalkerId(other.m_nWalkerId),
      m_nLimitNormal(other.m_nLimitNormal),
      m_nLimitExtended(other.m_nLimitExtended),
      m_nLimitNormalOther(other.m_nLimitNormalOther),
      m_nLimitExtendedOther(other.m_nLimitExtendedOther),
      m_bYieldingPassable(other.m_bYieldingPassable)
{
    std::memcpy(m_costs, other.m_costs, sizeof(m_costs));
    CopyArray(m_groupIds, other.m_groupIds);
    CopyArray(m_targetIds, other.m_targetIds);
    CopyArray(m_goals, other.m_goals);
}
