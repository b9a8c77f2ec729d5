// The per-frame path step: every request queued since the last frame is
// searched now, on a copy of its area's search map prepared for its walker,
// and leaves the frame in state 2, 3 or 5 (or deleted, when given up).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/PathSearchInt.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/Script.h"

namespace {

constexpr int32_t kGoalApproachSteps = 10;  // cells a goal may be moved back toward the walker
constexpr uint16_t kSequenceWalk = 10;      // a group member walking...
constexpr uint8_t kEnemyAllyPushes = 30;    // above this a walker may not pass yielding occupants
const CPoint kNoCell(-1, -1);

// The working arrays of one request. Goal cells: the G goal points (pixels
// until approached), then one per target, then one per group member. The
// other arrays hold targets first, then group members.
struct CPathStepArrays {
    std::vector<CPoint> goals;       // G + T + M goal cells
    std::vector<uint8_t> space;      // personal space per target and member (T + M + 1)
    std::vector<uint8_t> yielding;   // their yielding flags
    std::vector<CPoint> centres;     // the cells their footprints stand on
    std::vector<uint8_t> moving;     // per member: it walks, so its footprint is lifted

    bool Allocate(size_t nGoals, size_t nTargets, size_t nMembers, bool bReRoute)
    {
        const size_t nObjects = nTargets + nMembers + 1;
        return PathAllocate(goals, nGoals + nTargets + nMembers) && PathAllocate(space, nObjects) &&
               PathAllocate(yielding, nObjects) && PathAllocate(centres, nObjects) &&
               (bReRoute || PathAllocate(moving, nMembers));
    }
    void Free() { *this = CPathStepArrays(); }
};

// The walker as the search sees it.
struct CPathWalker {
    CGameArea* pArea = nullptr;  // its area, the area of the request's map
    CPoint pixel;                // its position
    CPoint cell;                 // its cell, each coordinate off the grid read as 0
    uint8_t nSpace = 0;          // personal space (creatures only)
    uint8_t bYielding = 0;       // yielding occupant (creatures only)
    int32_t bYieldingPassable = 0;
};

// A request leaves the step: deleted when its owner gave it up meanwhile.
void Finish(CPathRequest* pRequest, uint8_t nState)
{
    if (pRequest->m_nState == CPathRequest::kGivenUp)
        delete pRequest;
    else
        pRequest->m_nState = nState;
}

CGameSprite* AsSprite(CGameObject* pObject)
{
    return pObject->GetObjectType() == CGameObject::kTypeSprite ? static_cast<CGameSprite*>(pObject) : nullptr;
}

// The object of an id when it stands on the map in that area.
CGameObject* ObjectInArea(int32_t nId, const CGameArea* pArea)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr || !pObject->IsOnMap() ||
        pObject->GetArea() != pArea)
        return nullptr;
    return pObject;
}

bool ResolveWalker(const CPathRequest& request, CPathWalker& walker)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(request.m_nWalkerId, pObject) != 0 || pObject == nullptr)
        return false;
    if (request.m_bWalkerOnMap != 0 && !pObject->IsOnMap())
        return false;
    CGameArea* pArea = pObject->GetArea();
    if (pArea == nullptr || &pArea->GetSearchMap() != request.m_pSearchMap)
        return false;
    walker.pArea = pArea;
    walker.pixel = pObject->GetPosition();
    walker.cell = CAreaSearchMap::PixelToSearchCell(walker.pixel);
    for (int32_t* p : {&walker.cell.x, &walker.cell.y})
        if (*p < 0 || *p >= CPathSearch::kGridSize)
            *p = 0;
    walker.bYieldingPassable = int32_t(request.m_bYieldingPassable);
    if (CGameSprite* pSprite = AsSprite(pObject)) {
        walker.nSpace = pSprite->GetPersonalSpace();
        walker.bYielding = pSprite->IsYielding() ? 1 : 0;
        if (pSprite->GetAIType().GetEnemyAlly() > kEnemyAllyPushes)
            walker.bYieldingPassable = 0;
    } else {
        walker.bYieldingPassable = 0;
    }
    return true;
}

// Slot n of the per-object arrays for an object that is not there.
void DropObject(CPathStepArrays& a, size_t nSlot, size_t nGoal)
{
    a.goals[nGoal] = kNoCell;
    a.space[nSlot] = 1;
    a.yielding[nSlot] = 0;
    a.centres[nSlot] = kNoCell;
}

// A creature's footprint for slot n; other objects have none.
void RecordFootprint(CPathStepArrays& a, size_t nSlot, CGameObject* pObject)
{
    CGameSprite* pSprite = AsSprite(pObject);
    a.space[nSlot] = pSprite != nullptr ? pSprite->GetPersonalSpace() : 0;
    a.yielding[nSlot] = pSprite != nullptr && pSprite->IsYielding() ? 1 : 0;
    a.centres[nSlot] = pSprite != nullptr ? CAreaSearchMap::PixelToSearchCell(pObject->GetPosition()) : kNoCell;
}

// Goal cells of the targets; true when one was kept.
bool ResolveTargets(CPathRequest& request, const CPathWalker& walker, CPathStepArrays& a)
{
    const size_t nGoals = request.m_goals.size();
    bool bKept = false;
    for (size_t j = 0; j < request.m_targetIds.size(); j++) {
        CGameObject* pTarget = ObjectInArea(request.m_targetIds[j], walker.pArea);
        if (pTarget == nullptr) {
            request.m_targetIds[j] = -1;
            DropObject(a, j, nGoals + j);
            continue;
        }
        bKept = true;
        CPoint pt = pTarget->GetPosition();
        if (pTarget->GetObjectType() == CGameObject::kTypeSprite)
            pt = pTarget->GetPos();  // where a walking creature will stand
        else if (pTarget->GetObjectType() == CGameObject::kTypeDoor)
            pt = static_cast<CGameDoor*>(pTarget)->GetNearestApproachPoint(walker.pixel);
        a.goals[nGoals + j] = CAreaSearchMap::PixelToSearchCell(pt);
        RecordFootprint(a, j, pTarget);
    }
    return bKept;
}

void ResolveGroup(CPathRequest& request, const CPathWalker& walker, CPathStepArrays& a)
{
    const size_t nTargets = request.m_targetIds.size();
    const size_t nFirstGoal = request.m_goals.size() + nTargets;
    for (size_t g = 0; g < request.m_groupIds.size(); g++) {
        CGameObject* pMember = ObjectInArea(request.m_groupIds[g], walker.pArea);
        a.moving[g] = 0;
        if (pMember == nullptr) {
            request.m_groupIds[g] = -1;
            DropObject(a, nTargets + g, nFirstGoal + g);
            continue;
        }
        a.goals[nFirstGoal + g] = CAreaSearchMap::PixelToSearchCell(pMember->GetPosition());
        RecordFootprint(a, nTargets + g, pMember);
        if (CGameSprite* pSprite = AsSprite(pMember))
            a.moving[g] = pSprite->GetCurrentSequence() == kSequenceWalk ||
                          pSprite->GetCurrentAction().GetActionId() == CGameSprite::kActionMoveToPoint;
    }
}

// Takes the targets, the walking members and the walker out of the copy.
void LiftObjects(const CPathRequest& request, const CPathWalker& walker, const CPathStepArrays& a,
                 CAreaSearchMap& map)
{
    const size_t nTargets = request.m_targetIds.size();
    for (size_t j = 0; j < nTargets; j++)
        if (request.m_targetIds[j] != -1)
            map.RemoveObjectFromCopy(a.centres[j].x, a.centres[j].y, a.space[j], a.yielding[j]);
    if (request.m_bReRoute == 0)
        for (size_t g = 0; g < request.m_groupIds.size(); g++)
            if (a.moving[g] != 0 && request.m_groupIds[g] != request.m_nWalkerId)
                map.RemoveObjectFromCopy(a.centres[nTargets + g].x, a.centres[nTargets + g].y, a.space[nTargets + g],
                                         a.yielding[nTargets + g]);
    if (request.m_bWalkerOnMap != 0) {
        map.RemoveObjectFromCopy(walker.cell.x, walker.cell.y, walker.nSpace, walker.bYielding);
        // Going round an obstacle met on the way: its own corners count as
        // blocked, so the new path keeps clear of what stopped it.
        if (request.m_bReRoute != 0)
            map.AddCornersToCopy(walker.cell.x, walker.cell.y, walker.nSpace, 0);
    }
}

// Moves each goal point back toward the walker to a cell it can reach, or
// drops it; true when one was kept.
bool ApproachGoals(const CPathRequest& request, const CPathWalker& walker, CPathStepArrays& a)
{
    bool bKept = false;
    for (size_t i = 0; i < request.m_goals.size(); i++) {
        CPoint& goal = a.goals[i];
        if (goal.x == -1 || goal.y == -1)
            continue;
        CPoint cell = CAreaSearchMap::PixelToSearchCell(goal);
        if ((request.m_bFirstGoalOnly != 0 && bKept) ||
            walker.pArea->AdjustGoalCell(walker.cell.x, walker.cell.y, cell, walker.bYieldingPassable,
                                         kGoalApproachSteps) == 0) {
            goal = kNoCell;
            continue;
        }
        goal = cell;
        bKept = true;
    }
    return bKept;
}

// Searches one request taken from a list; it leaves in state 2, 3 or 5, or
// deleted. pCopy: the step's copy of the cell flags.
void SearchRequest(CPathRequest* pRequest, CPathSearch& search, uint8_t* pCopy)
{
    CPathRequest& r = *pRequest;
    r.m_nState = CPathRequest::kSearching;
    const bool bReRoute = r.m_bReRoute != 0;
    search.SetSmoothing(bReRoute ? 0 : int32_t(r.m_bSmoothing));

    // A way round an obstacle ignores the group.
    CPathStepArrays a;
    const size_t nGoals = r.m_goals.size(), nTargets = r.m_targetIds.size();
    const size_t nMembers = bReRoute ? 0 : r.m_groupIds.size();
    CPathWalker walker;
    if (!a.Allocate(nGoals, nTargets, nMembers, bReRoute) || !ResolveWalker(r, walker))
        return Finish(pRequest, CPathRequest::kFailed);
    std::copy(r.m_goals.begin(), r.m_goals.end(), a.goals.begin());
    const bool bHasTargets = ResolveTargets(r, walker, a);
    if (nGoals == 0 && !bHasTargets)
        return Finish(pRequest, CPathRequest::kNothingToSearch);
    if (!bReRoute)
        ResolveGroup(r, walker, a);

    CAreaSearchMap& map = *r.m_pSearchMap;
    map.SetCostTable(r.m_costs, pCopy, r.m_nEnemyAlly, walker.nSpace);
    LiftObjects(r, walker, a, map);
    const bool bHasGoals = ApproachGoals(r, walker, a);
    uint8_t nState = CPathRequest::kNothingToSearch;
    if (bHasGoals || bHasTargets) {
        const bool bWalk = r.m_nKind == 0;
        const CPoint start = bWalk ? walker.cell : r.m_ptStartCell;
        // A start off the grid has no node to begin from.
        if (start.x < 0 || start.y < 0 || start.x >= CPathSearch::kGridSize || start.y >= CPathSearch::kGridSize) {
            nState = CPathRequest::kFailed;
        } else {
            const CRect bounds(0, 0, map.GetWidth() - 1, map.GetHeight() - 1);
            r.m_nResult = search.FindPath(start, a.goals.data(), int16_t(nGoals + nTargets),
                                          bWalk ? r.m_nLimitNormal : r.m_nLimitNormalOther,
                                          bWalk ? r.m_nLimitExtended : r.m_nLimitExtendedOther, map, &r.m_nState,
                                          walker.bYieldingPassable, &bounds);
            a.Free();
            uint32_t nCount = 0;
            r.m_path = search.CompactPath(nCount);
            nState = CPathRequest::kDone;
        }
    }
    // The copy and the cost table are the step's and the request's: the map
    // must not keep pointing at them.
    map.SetCostTable(nullptr, nullptr, 0, 0);
    Finish(pRequest, nState);
}

}  // namespace

void PathSearchStep()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CTypedPtrList<void*>& walks = pGame->GetPendingSearchList();
    CTypedPtrList<void*>& others = pGame->GetPendingSearchList2();
    if (walks.IsEmpty() && others.IsEmpty())
        return;
    const bool bDestroying = pGame->IsBeingDestroyed();
    CPathSearch* pSearch = pGame->GetPathSearch();
    uint8_t copy[CPathSearch::kNodeCount];  // the search copy of the cell flags
    while (!walks.IsEmpty() || !others.IsEmpty()) {
        auto* pRequest = static_cast<CPathRequest*>(!walks.IsEmpty() ? walks.RemoveHead() : others.RemoveHead());
        if (pRequest == nullptr)
            continue;
        if (pRequest->m_nState == CPathRequest::kGivenUp) {
            delete pRequest;
            continue;
        }
        // Without its search object the game has no memory to search with.
        if (bDestroying || pSearch == nullptr) {
            pRequest->m_nState = CPathRequest::kFailed;
            continue;
        }
        // Each queued walk clears the flag: only the last walk of a frame
        // may go on to the extended limit.
        if (pRequest->m_nKind == 0 && walks.IsEmpty())
            pGame->SetSearchBudget(1);
        SearchRequest(pRequest, *pSearch, copy);
    }
}

// ---- The goal's approach ----

int32_t CGameArea::AdjustGoalCell(int32_t nStartX, int32_t nStartY, CPoint& goal, int32_t bYieldingPassable,
                                  int32_t nMaxSteps) const
{
    const CPoint start(nStartX, nStartY);
    if (goal == start)
        return 0;
    const CAreaSearchMap& map = GetSearchMap();
    // 1/1024 cell fixed point from the goal cell's centre; 64 bits, as goals
    // come from pixel points of any size.
    const int64_t dx = int64_t(nStartX) - goal.x, dy = int64_t(nStartY) - goal.y;
    const int64_t nMajor = std::max(std::abs(dx), std::abs(dy));
    const int64_t nStepX = dx * 1024 / nMajor, nStepY = dy * 1024 / nMajor;
    int64_t fx = int64_t(goal.x) * 1024 + 512, fy = int64_t(goal.y) * 1024 + 512;
    CPoint cell = goal;
    for (int64_t nStep = 0; nStep < nMaxSteps && nStep < nMajor; nStep++) {
        if (map.IsReachable(cell, bYieldingPassable) != CAreaSearchMap::kBlockedCost) {
            goal = cell;
            return 1;
        }
        fx += nStepX, fy += nStepY;
        cell = CPoint(int32_t(fx >> 10), int32_t(fy >> 10));
    }
    return 0;
}
