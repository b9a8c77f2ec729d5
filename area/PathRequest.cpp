#include "area/PathRequest.h"

#include <cstring>

#include "area/PathSearch.h"

CPathRequest::CPathRequest()
{
    std::memset(m_costs, 255, sizeof(m_costs));
    const int32_t n = GetPathSearchNodes();
    m_nLimitNormal = n / 4;
    m_nLimitExtended = n;
    m_nLimitNormalOther = n / 10;
    m_nLimitExtendedOther = n / 2;
}
