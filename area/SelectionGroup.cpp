#include "area/SelectionGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The places of each formation facing 0 degrees, leader first, in
// thousandths of a cell: x to the right, y toward the back.
struct CFormation {
    int32_t m_places[CSelectionGroup::kFormationPlaces][2];  // leader first
    bool m_bInFile;                                          // only the leader plans the walk
};
constexpr CFormation kFormationTable[CSelectionGroup::kFormations] = {
    {{{0, 0}, {0, 1500}, {0, 3000}, {0, 4500}, {0, 6000}, {0, 7500}}, true},                // file
    {{{0, 0}, {2000, 0}, {0, 1500}, {2000, 1500}, {0, 3000}, {2000, 3000}}, false},         // two files
    {{{0, 0}, {-1500, 1500}, {1500, 1500}, {-3000, 3000}, {3000, 3000}, {0, 3000}}, false}, // wedge
    {{{0, 0}, {-1500, 0}, {1500, 0}, {-3000, 0}, {3000, 0}, {-4500, 0}}, false},            // rank
    {{{0, -2000}, {2000, 0}, {-2000, 0}, {0, 2000}, {1500, 1500}, {-1500, 1500}}, false},   // ring
    {{{0, 0}, {1000, 1500}, {-1000, 3000}, {1000, 4500}, {-1000, 6000}, {1000, 7500}}, false}, // stagger
    {{{0, 0}, {2000, 0}, {-2000, 0}, {0, 2000}, {2000, 2000}, {-2000, 2000}}, false},       // gather
    {{{0, 0}, {-2000, 1500}, {0, 1500}, {2000, 1500}, {-1000, 3000}, {1000, 3000}}, false}, // point and two ranks
    {{{0, 0}, {-1500, 1500}, {1500, 1500}, {-1500, 3000}, {1500, 3000}, {0, 4500}}, false}, // box
    {{{0, 0}, {-1500, 0}, {1500, 0}, {-1500, 1500}, {0, 1500}, {1500, 1500}}, false},       // two ranks of three
    {{{0, 0}, {-2500, 1500}, {2500, 1500}, {-2500, 3000}, {2500, 3000}, {0, 3000}}, false}, // escort
    {{{0, 0}, {0, 2500}, {0, 5000}, {0, 7500}, {0, 10000}, {0, 12500}}, true},              // loose file
};

// A formation's place k, laid out facing 0 degrees. Places past the
// table repeat the last rank (the places of the greatest depth, in table
// order) one rank further back, rank after rank.
CPoint FormationPlace(const CFormation& formation, int k)
{
    constexpr int n = CSelectionGroup::kFormationPlaces;
    if (k < n)
        return CPoint(formation.m_places[k][0], formation.m_places[k][1]);
    int32_t nLast = INT32_MIN;
    for (const auto& place : formation.m_places)
        nLast = std::max(nLast, place[1]);
    int rank[n];
    int nRank = 0;
    int32_t nBefore = INT32_MIN;
    for (int i = 0; i < n; i++) {
        if (formation.m_places[i][1] == nLast)
            rank[nRank++] = i;
        else
            nBefore = std::max(nBefore, formation.m_places[i][1]);
    }
    const int32_t nStep = nBefore == INT32_MIN ? 1500 : std::max(1500, nLast - nBefore);
    const auto& from = formation.m_places[rank[(k - n) % nRank]];
    return CPoint(from[0], from[1] + nStep * ((k - n) / nRank + 1));
}

}  // namespace

bool CSelectionGroup::IsFileFormation(int16_t nFormation)
{
    return nFormation >= 0 && nFormation < kFormations && kFormationTable[nFormation].m_bInFile;
}

void CSelectionGroup::GetFormationOffsets(int16_t nFormation, int32_t nDegrees, int32_t nFlag,
                                          std::vector<CPoint>& offsets) const
{
    (void)nFlag;
    offsets.assign(size_t(std::max<int32_t>(kMinOffsets, GetCount())), CPoint(0, 0));
    if (nFormation < 0 || nFormation >= kFormations)
        return;
    const double dRadians = double(nDegrees % 360) * 3.14159265358979323846 / 180.0;
    const double dCos = std::cos(dRadians);
    const double dSin = std::sin(dRadians);
    for (size_t i = 0; i < offsets.size(); i++) {
        const CPoint place = FormationPlace(kFormationTable[nFormation], int(i));
        const double x = place.x;
        const double y = place.y;
        offsets[i] = CPoint(int32_t(std::lround(x * dCos - y * dSin)), int32_t(std::lround(x * dSin + y * dCos)));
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
