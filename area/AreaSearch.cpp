// The area's live object lists, its search map's terrain and the searches
// that scripts and creatures make over them: the n-th nearest matching
// object, the objects in range of a point, the nearest door, and the line
// of sight between two points.
#include "area/GameArea.h"

#include <algorithm>
#include <cstdlib>

#include "area/AreaObjects.h"
#include "area/AreaSearchInt.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "script/ObjectPattern.h"

CGameSprite* AreaSearch::ResolveSprite(int32_t nId)
{
    CGameObject* pObject = Resolve(nId);
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

namespace {

using namespace AreaSearch;

constexpr uint8_t kBlocked = 255;
constexpr uint32_t kStateInvisible = 0x10;

bool IsInvisible(const CGameObject& object)
{
    return object.GetObjectType() == CGameObject::kTypeSprite &&
           (static_cast<const CGameSprite&>(object).GetStateFlags() & kStateInvisible) != 0;
}

// A straight walk over the search-map cells from one end to the other,
// one cell a step along the longer axis. Every cell of the line counts,
// the two end cells too: nothing is seen in, or from, a cell that blocks.
template <typename TPasses>
bool LineCellsPass(const CPoint& from, const CPoint& to, TPasses passes)
{
    CPoint a = CAreaSearchMap::PixelToSearchCell(from);
    const CPoint b = CAreaSearchMap::PixelToSearchCell(to);
    if (!passes(a))
        return false;
    int32_t dx = std::abs(b.x - a.x);
    int32_t dy = -std::abs(b.y - a.y);
    int32_t sx = a.x < b.x ? 1 : -1;
    int32_t sy = a.y < b.y ? 1 : -1;
    int32_t nError = dx + dy;
    while (a.x != b.x || a.y != b.y) {
        int32_t e2 = 2 * nError;
        if (e2 >= dy) {
            nError += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            nError += dx;
            a.y += sy;
        }
        if (!passes(a))
            return false;
    }
    return true;
}

}  // namespace

void CGameArea::PlaceObject(CGameObject* pObject, uint8_t nListType)
{
    if (pObject->GetId() == -1)
        return;
    pObject->SetArea(this);
    pObject->SetListType(nListType);
    AddObjectToList(pObject->GetId(), nListType);
}

// ---- Searches ----

// The nNth candidate in order of distance, then rank, that is in sight of
// pt when asked. Selection rather than a sort: most searches want the
// nearest, and sight is tested only on the few that come first.
int32_t CGameArea::PickNearest(const CPoint& pt, int32_t nNth, const uint8_t* pTerrainTable, bool bLineOfSight)
{
    auto before = [](const CNearCandidate& a, const CNearCandidate& b) {
        return a.m_nDistance2 != b.m_nDistance2 ? a.m_nDistance2 < b.m_nDistance2 : a.m_nRank < b.m_nRank;
    };
    int32_t nFound = 0;
    for (size_t k = 0; k < m_candidates.size(); k++) {
        auto it = std::min_element(m_candidates.begin() + ptrdiff_t(k), m_candidates.end(), before);
        std::iter_swap(m_candidates.begin() + ptrdiff_t(k), it);
        const CNearCandidate& c = m_candidates[k];
        if (bLineOfSight && !HasLineOfSight(pt, c.m_pt, pTerrainTable, false, INT32_MAX))
            continue;
        if (nFound++ == nNth)
            return c.m_nId;
    }
    return -1;
}

int32_t CGameArea::GetNearestObject(int32_t nNearId, const CObjectSpecifier& type, int32_t nRange,
                                    const uint8_t* pTerrainTable, bool bLineOfSight, bool bSeesInvisible,
                                    int32_t nMatchMode, int32_t n)
{
    const CGameObject* pNear = Resolve(nNearId);
    if (pNear == nullptr || n < 0)
        return -1;
    const CPoint pt = pNear->GetPosition();
    m_candidates.clear();
    int32_t nNearIndex = -1;
    int32_t nIndex = 0;
    const CObjectIdList& list = m_liveLists[kListFront];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; nIndex++) {
        int32_t nId = int32_t(list.GetNext(pos));
        if (nId == nNearId) {
            nNearIndex = nIndex;
            continue;
        }
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !InRange(pt, pObject->GetPosition(), nRange))
            continue;
        // The type first: it turns away most objects, and the state word is
        // on another line of the object's memory.
        if (!pObject->GetOwnType().Matches(type, false, false, nMatchMode != 0) ||
            (!bSeesInvisible && IsInvisible(*pObject)))
            continue;
        m_candidates.push_back({Distance2(pt, pObject->GetPosition()), nIndex, nId, pObject->GetPosition()});
    }
    // Outward from the near object in the list: one step toward the head,
    // then one toward the tail.
    if (nNearIndex != -1) {
        for (CNearCandidate& c : m_candidates)
            c.m_nRank = c.m_nRank < nNearIndex ? 2 * (nNearIndex - c.m_nRank) - 1 : 2 * (c.m_nRank - nNearIndex);
    }
    return PickNearest(pt, n, pTerrainTable, bLineOfSight);
}

int32_t CGameArea::FindNearestCreatureByDialog(int32_t nNearId, const CResRef& dialog, int32_t nRange)
{
    const CGameObject* pNear = Resolve(nNearId);
    if (pNear == nullptr || dialog.IsEmpty())
        return -1;
    const CPoint pt = pNear->GetPosition();
    int32_t nFound = -1;
    int64_t nBest = INT64_MAX;
    const CString strName = dialog.GetResRefStr();
    const CObjectIdList& list = m_liveLists[kListFront];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        int32_t nId = int32_t(list.GetNext(pos));
        const CGameObject* pObject = nId == nNearId ? nullptr : ResolveIn(nId, this);
        if (pObject == nullptr || pObject->GetObjectType() != CGameObject::kTypeSprite)
            continue;
        const auto& sprite = static_cast<const CGameSprite&>(*pObject);
        if (!sprite.GetActivityFlagB() || !InRange(pt, sprite.GetPosition(), nRange))
            continue;
        if (sprite.GetDialog() != strName && sprite.GetInteractionDialog() != strName)
            continue;
        int64_t nDistance = Distance2(pt, sprite.GetPosition());
        if (nDistance < nBest) {
            nBest = nDistance;
            nFound = nId;
        }
    }
    return nFound;
}

int32_t CGameArea::GetNearestObjectToPoint(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                                           const uint8_t* pTerrainTable, bool bLineOfSight, bool bSeesInvisible,
                                           int32_t n)
{
    if (n < 0)
        return -1;
    m_candidates.clear();
    int32_t nIndex = 0;
    const CObjectIdList& list = m_liveLists[kListFront];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; nIndex++) {
        int32_t nId = int32_t(list.GetNext(pos));
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !InRange(pt, pObject->GetPosition(), nRange))
            continue;
        if (!pObject->GetOwnType().Matches(type, false, false, false) || (!bSeesInvisible && IsInvisible(*pObject)))
            continue;
        m_candidates.push_back({Distance2(pt, pObject->GetPosition()), nIndex, nId, pObject->GetPosition()});
    }
    return PickNearest(pt, n, pTerrainTable, bLineOfSight);
}

void CGameArea::GetAllInRangeBack(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                                  const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bSeesInvisible)
{
    const CObjectIdList& list = m_liveLists[kListBack];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        int32_t nId = int32_t(list.GetNext(pos));
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !InRange(pt, pObject->GetPosition(), nRange))
            continue;
        if (!pObject->GetOwnType().Matches(type, false, false, false) || (!bSeesInvisible && IsInvisible(*pObject)))
            continue;
        if (pTerrainTable != nullptr && !HasLineOfSight(pt, pObject->GetPosition(), pTerrainTable, false, nRange))
            continue;
        ids.push_back(nId);
    }
}

void CGameArea::GetAllInRange(const CPoint& pt, const CObjectSpecifier& type, int16_t nRange,
                              const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bLineOfSight,
                              int32_t nMatchMode)
{
    // The walk from the head is the plain list order.
    GetAllInRangeFromNode(nullptr, pt, type, nRange, pTerrainTable, ids, bLineOfSight, nMatchMode);
}

void CGameArea::GetAllObjectsMatching(const CObjectSpecifier& type, std::vector<int32_t>& ids, int32_t nOption)
{
    for (uint8_t nList : {kListFront, kListBack}) {
        const CObjectIdList& list = m_liveLists[nList];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            int32_t nId = int32_t(list.GetNext(pos));
            const CGameObject* pObject = ResolveIn(nId, this);
            if (pObject == nullptr || !pObject->GetAIType().Matches(type, false, false, nOption != 0))
                continue;
            if (pObject->GetObjectType() == CGameObject::kTypeSprite) {
                const auto& sprite = static_cast<const CGameSprite&>(*pObject);
                if (!sprite.IsAlive() || !sprite.GetActivityFlagB())
                    continue;
            }
            ids.push_back(nId);
        }
    }
}

int32_t CGameArea::GetNearestDoor(int32_t nNearId, int32_t nRange, const uint8_t* pTerrainTable, uint32_t dwFlagMask,
                                  int32_t n, bool bLineOfSight)
{
    const CGameObject* pNear = Resolve(nNearId);
    if (pNear == nullptr || n < 0)
        return -1;
    const CPoint pt = pNear->GetPosition();
    m_candidates.clear();
    int32_t nIndex = 0;
    for (const CObjectIdList& list : m_liveLists) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr; nIndex++) {
            int32_t nId = int32_t(list.GetNext(pos));
            const CGameObject* pObject = ResolveIn(nId, this);
            if (pObject == nullptr || pObject->GetObjectType() != CGameObject::kTypeDoor)
                continue;
            const auto* pDoor = static_cast<const CGameDoor*>(pObject);
            if ((pDoor->GetFlags() & dwFlagMask) != 0 || !InRange(pt, pDoor->GetPosition(), nRange))
                continue;
            m_candidates.push_back({Distance2(pt, pDoor->GetPosition()), nIndex, nId, pDoor->GetPosition()});
        }
    }
    return PickNearest(pt, n, pTerrainTable, bLineOfSight);
}

bool CGameArea::HasLineOfSight(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable, bool bEndsExplored,
                               int32_t nRange) const
{
    // Both ends must lie on the search map: past its edge there is no
    // ground to see across.
    if (!m_pSearchMap->Contains(from.x / CAreaSearchMap::kCellWidth, from.y / CAreaSearchMap::kCellHeight) ||
        !m_pSearchMap->Contains(to.x / CAreaSearchMap::kCellWidth, to.y / CAreaSearchMap::kCellHeight) ||
        from.x < 0 || from.y < 0 || to.x < 0 || to.y < 0)
        return false;
    if (!InRange(from, to, nRange == 0 ? kSightRange : nRange))
        return false;
    if (bEndsExplored) {
        for (const CPoint& pt : {from, to}) {
            if (!CAreaVisibility::IsTileExplored(m_pVisibility->GetCellValue(m_pVisibility->PointToCell(pt))))
                return false;
        }
    }
    // Without a table only range and explored ends count.
    if (pTerrainTable == nullptr)
        return true;
    return LineCellsPass(from, to, [&](const CPoint& cell) {
        return pTerrainTable[m_pSearchMap->GetTerrainCode(cell)] != kBlocked;
    });
}

bool CGameArea::HasLineOfSightForSize(const CPoint& from, const CPoint& to, const uint8_t* pTerrainTable,
                                      uint8_t nSize, int32_t nFlag) const
{
    if (!InRange(from, to, kSightRange))
        return false;
    // A walk straight ahead must not lead into what the party has not seen.
    const bool bSeenWay = nFlag == 1;
    const CAreaVisibility& vis = *m_pVisibility;
    auto explored = [&vis](const CPoint& pt) { return CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(pt))); };
    if (bSeenWay && (!explored(from) || !CAreaVisibility::IsTileVisible(vis.GetCellValue(vis.PointToCell(to)))))
        return false;
    if (pTerrainTable == nullptr)
        return true;
    return LineCellsPass(from, to, [&](const CPoint& cell) {
        uint16_t nTerrain = 0;
        const CPoint centre(cell.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
                            cell.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
        return m_pSearchMap->GetCostWithPersonalSpace(cell, pTerrainTable, nSize, nTerrain, 0) != kBlocked &&
               (!bSeenWay || explored(centre));
    });
}

bool CGameArea::CheckWalkableLine(const CPoint& fromCell, const CPoint& toCell, const uint8_t* pTerrainTable,
                                  uint8_t nPersonalSpace) const
{
    auto walkable = [&](const CPoint& cell) { return m_pSearchMap->IsFootprintOpen(cell, pTerrainTable, nPersonalSpace); };
    // The far end first: a line that cannot end there fails unwalked.
    if (!walkable(toCell))
        return false;
    return LineCellsPass(CAreaSearchMap::CellCentre(fromCell), CAreaSearchMap::CellCentre(toCell), walkable);
}
