#include "area/SelectionGroup.h"

#include <algorithm>
#include <cmath>

namespace {

// The places of each formation facing 0 degrees, leader first, in
// thousandths of a cell: x to the right, y toward the back.
constexpr int32_t kFormationTable[CSelectionGroup::kFormations][CSelectionGroup::kFormationPlaces][2] = {
    {{0, 0}, {0, 1500}, {0, 3000}, {0, 4500}, {0, 6000}, {0, 7500}},                       // file
    {{0, 0}, {2000, 0}, {0, 1500}, {2000, 1500}, {0, 3000}, {2000, 3000}},                 // two files
    {{0, 0}, {-1500, 1500}, {1500, 1500}, {-3000, 3000}, {3000, 3000}, {0, 3000}},         // wedge
    {{0, 0}, {-1500, 0}, {1500, 0}, {-3000, 0}, {3000, 0}, {-4500, 0}},                    // rank
    {{0, -2000}, {2000, 0}, {-2000, 0}, {0, 2000}, {1500, 1500}, {-1500, 1500}},           // ring
    {{0, 0}, {1000, 1500}, {-1000, 3000}, {1000, 4500}, {-1000, 6000}, {1000, 7500}},      // stagger
    {{0, 0}, {2000, 0}, {-2000, 0}, {0, 2000}, {2000, 2000}, {-2000, 2000}},               // gather
};

}  // namespace

void CSelectionGroup::GetFormationOffsets(int16_t nFormation, int32_t nDegrees, int32_t nFlag,
                                          std::vector<CPoint>& offsets)
{
    (void)nFlag;
    offsets.assign(kFormationPlaces, CPoint(0, 0));
    if (nFormation < 0 || nFormation >= kFormations)
        return;
    const double dRadians = double(nDegrees % 360) * 3.14159265358979323846 / 180.0;
    const double dCos = std::cos(dRadians);
    const double dSin = std::sin(dRadians);
    for (int i = 0; i < kFormationPlaces; i++) {
        const double x = kFormationTable[nFormation][i][0];
        const double y = kFormationTable[nFormation][i][1];
        offsets[size_t(i)] = CPoint(int32_t(std::lround(x * dCos - y * dSin)), int32_t(std::lround(x * dSin + y * dCos)));
    }
}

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
