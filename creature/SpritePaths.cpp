// Where every walk of a creature starts: a straight two-node route at once
// when the way is open, explored and short, otherwise a path request handed
// to the game's path search. The path itself and its request are owned
// here; walking along the path is creature/SpriteWalk.cpp.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr uint32_t kStateStandsWhereItIs = 0x20;  // GetPos answers the position even on a path
constexpr int32_t kRetryWait = 15;                // a retry waits 0..14 updates
constexpr int32_t kBackwardsNodes = 5;            // shorter paths within 5 cells may be walked backwards

uint32_t NodeOf(const CPoint& pt)
{
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    return uint32_t(PathNodeIndex(cell.x, cell.y));
}

}  // namespace

// ---- The path and its request ----

void CGameSprite::SetPath(uint32_t* pNodes, uint32_t nCount)
{
    FreePath();
    // Without a node there is no cell to walk to: the walk would read past
    // the array.
    if (pNodes == nullptr || nCount == 0) {
        delete[] pNodes;
        return;
    }
    m_pPath.reset(pNodes);
    m_nPathLength = int32_t(std::min<uint32_t>(nCount, INT32_MAX));
    m_nPathStep = 1;
    m_ptStepTarget = CPoint(GetPosition().x + 4, GetPosition().y + 3);
    m_bMayWalkBackwards = 0;
    if (nCount < kBackwardsNodes) {
        const CPoint first = PathNodeToCell(pNodes[0]), last = PathNodeToCell(pNodes[nCount - 1]);
        m_bMayWalkBackwards =
            std::abs(first.x - last.x) < kBackwardsNodes && std::abs(first.y - last.y) < kBackwardsNodes;
    }
    SetSequence(kSeqWalk);
}

void CGameSprite::FreePath()
{
    m_pPath.reset();
    m_nPathLength = 0;
}

void CGameSprite::CancelPathSearch()
{
    CPathRequest* pRequest = m_pPathRequest;
    if (pRequest == nullptr)
        return;
    m_pPathRequest = nullptr;
    // A request on a search list belongs to the search until it is taken
    // off: marked, the search deletes it.
    const bool bQueued = pRequest->m_nState == CPathRequest::kWaiting && pRequest->m_nDelay == 0;
    if (bQueued || pRequest->m_nState == CPathRequest::kSearching)
        pRequest->m_nState = CPathRequest::kGivenUp;
    else
        delete pRequest;
}

// Takes the request off both search lists, wherever it waits.
void CGameSprite::DequeueRequest(CPathRequest* pRequest)
{
    if (CVisGame* pGame = Game()) {
        for (CTypedPtrList<void*>* pList : {&pGame->GetPendingSearchList(), &pGame->GetPendingSearchList2()})
            while (POSITION pos = pList->Find(pRequest))
                pList->RemoveAt(pos);
    }
}

void CGameSprite::DiscardPathRequest()
{
    CPathRequest* pRequest = m_pPathRequest;
    m_pPathRequest = nullptr;
    if (pRequest == nullptr)
        return;
    DequeueRequest(pRequest);
    delete pRequest;
}

CPoint CGameSprite::GetPos() const
{
    if (m_pPath == nullptr || m_nPathLength <= 0 || (GetActiveStats().m_generalState & kStateStandsWhereItIs) != 0)
        return GetPosition();
    return CAreaSearchMap::CellCentre(PathNodeToCell(m_pPath[size_t(m_nPathLength - 1)]));
}

std::vector<uint32_t> CGameSprite::GetPathNodes() const
{
    if (m_pPath == nullptr || m_nPathLength <= 0)
        return {};
    return std::vector<uint32_t>(m_pPath.get(), m_pPath.get() + m_nPathLength);
}

void CGameSprite::SetPathNodes(const std::vector<uint32_t>& nodes)
{
    FreePath();
    if (nodes.empty())
        return;
    m_pPath = std::make_unique<uint32_t[]>(nodes.size());
    std::memcpy(m_pPath.get(), nodes.data(), nodes.size() * sizeof(uint32_t));
    m_nPathLength = int16_t(nodes.size());
    m_nPathStep = 1;
}

// ---- The search map around the line test ----

bool CGameSprite::IsOnLiveList() const
{
    return GetArea() != nullptr && GetListPosition() != nullptr && GetListType() <= CGameArea::kListBack;
}

bool CGameSprite::LiftFromSearchMap()
{
    if (!IsOnLiveList())
        return false;
    RemoveFromSearchMap(CAreaSearchMap::PixelToSearchCell(GetPosition()), GetAIType().GetEnemyAlly(),
                        GetPersonalSpace());
    return true;
}

void CGameSprite::SetDownOnSearchMap()
{
    AddToSearchMap(CAreaSearchMap::PixelToSearchCell(GetPosition()));
}

// ---- Submission ----

// Whether the creature may stand on the goal's cell: no wall under its
// footprint, nobody standing there.
bool CGameSprite::IsGoalCellOpen(const CPoint& goal) const
{
    uint16_t nTerrain = 0;
    return GetArea()->GetSearchMap().GetCostWithPersonalSpace(CAreaSearchMap::PixelToSearchCell(goal), WalkingTable(),
                                                              GetPersonalSpace(), nTerrain, 1) !=
           CAreaSearchMap::kBlockedCost;
}

bool CGameSprite::TryDirectRoute(const CPoint& to, bool bTestLine, CPathRequest* pSubmitted)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return false;
    // Its own footprint must not block the test; a flyer stands on no cell.
    const bool bLifted = !IsFlying() && LiftFromSearchMap();
    const bool bOpen =
        bTestLine && pArea->HasLineOfSightForSize(GetPosition(), to, WalkingTable(), GetPersonalSpace(), 1);
    if (bOpen) {
        auto* pNodes = new uint32_t[2]{NodeOf(GetPosition()), NodeOf(to)};
        if (pSubmitted != nullptr) {
            FreePath();
            if (pSubmitted != m_pPathRequest)
                delete pSubmitted;
            CancelPathSearch();
        }
        StartDirectRoute(pNodes);
    }
    if (bLifted)
        SetDownOnSearchMap();
    return bOpen;
}

void CGameSprite::StartDirectRoute(uint32_t* pNodes)
{
    SetPath(pNodes, 2);
    RequestStateSync(1);
    SetFootstepSound();
    AnnounceWalkStart(m_pPath.get(), 2);
}

// A request with a countdown of 0 joins its list now; without a game it
// cannot, and waits as one with a countdown does.
void CGameSprite::QueueRequest(CPathRequest* pRequest, uint8_t nList)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr) {
        pRequest->m_nDelay = 1;
        return;
    }
    if (nList == 0) {
        pGame->GetPendingSearchList().AddTail(pRequest);
        pGame->SetSearchBudget(0);
    } else {
        pGame->GetPendingSearchList2().AddTail(pRequest);
    }
}

void CGameSprite::SetPathTo(const CPoint& goal, int32_t bRetry)
{
    m_bPathFailed = 0;
    FreePath();
    CancelPathSearch();
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const uint32_t nWalkMode = m_animation.QueryWalkMode();
    if (nWalkMode == 1 && TryDirectRoute(goal, bRetry == 0 && IsGoalCellOpen(goal), nullptr))
        return;
    auto* pRequest = new (std::nothrow) CPathRequest;
    m_pPathRequest = pRequest;
    if (pRequest == nullptr)
        return;
    const bool bFlying = IsFlying();
    pRequest->m_pSearchMap = &pArea->GetSearchMap();
    std::memcpy(pRequest->m_costs, bFlying ? m_terrainTableBase : WalkingTable(), CPathRequest::kCostTableSize);
    pRequest->m_bReRoute = uint32_t(bRetry);
    pRequest->m_nDelay = uint8_t(bRetry != 0 ? RandomRange(kRetryWait) : 0);
    pRequest->m_bWalkerOnMap = bFlying ? 0 : 1;
    pRequest->m_bSmoothing = nWalkMode;
    pRequest->m_nWalkerId = GetId();
    try {
        pRequest->m_goals.assign(1, goal);
    } catch (const std::bad_alloc&) {
        delete pRequest;
        m_pPathRequest = nullptr;
        return;
    }
    if (pRequest->m_nDelay == 0)
        QueueRequest(pRequest, 0);
    SetSequence(kSeqReady);
}

void CGameSprite::SubmitPathRequest(CPathRequest* pRequest, int32_t bRetry, uint8_t nList)
{
    m_bPathFailed = 0;
    if (pRequest == nullptr)
        return;
    CGameArea* pArea = GetArea();
    if (m_animation.QueryWalkMode() == 1 && pArea != nullptr) {
        if (pRequest->m_targetIds.empty() && !pRequest->m_goals.empty()) {
            const CPoint goal = pRequest->m_goals[0];
            if (TryDirectRoute(goal, bRetry == 0 && IsGoalCellOpen(goal), pRequest))
                return;
        } else if (pRequest->m_targetIds.size() == 1 && pRequest->m_goals.empty()) {
            CGameObject* pTarget = nullptr;
            const bool bFound = CObjectTable::GetObject(pRequest->m_targetIds[0], pTarget) == 0 && pTarget != nullptr;
            if (TryDirectRoute(bFound ? pTarget->GetPosition() : GetPosition(), bFound, pRequest))
                return;
        }
    }
    if (nList == 0)
        FreePath();
    // The stored request again: it may wait on a list already, and must
    // not stand there twice (the search would finish it twice).
    if (m_pPathRequest != pRequest)
        CancelPathSearch();
    else
        DequeueRequest(pRequest);
    m_pPathRequest = pRequest;
    pRequest->m_nState = CPathRequest::kWaiting;
    pRequest->m_bReRoute = uint32_t(bRetry);
    pRequest->m_nDelay = uint8_t(bRetry != 0 ? RandomRange(kRetryWait) : 0);
    pRequest->m_nKind = nList;
    if (pRequest->m_nDelay == 0)
        QueueRequest(pRequest, nList);
    SetSequence(kSeqReady);
}
