#include "area/PathSearch.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/Mesoth.h"
#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "area/PathSearchInt.h"
#include "area/SearchMap.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"

static_assert(CPathSearch::kGridSize == int32_t(kPathGridSize), "one node grid for searches and messages");
static_assert(CPathSearch::kGridSize == CAreaSearchMap::kMaxCells, "the node grid covers the largest map");

int32_t CPathSearch::s_nNodes = CPathSearch::kDefaultNodes;
std::unique_ptr<CPathNode[]> CPathSearch::s_pool;
uint32_t CPathSearch::s_nPoolSize = 0;
uint16_t CPathSearch::s_nInstances = 0;

namespace {

constexpr int32_t kNoGoalDistance = 429496729;  // larger than any octile distance on the grid
constexpr uint8_t kStatusGivenUp = 4;
constexpr uint32_t kDropped = 0xFFFFFFFF;       // a waypoint removed by smoothing
// A node map entry: the pool record + 1 in the low bits (0: no node yet),
// above them the cell's cost + 1 once the search has asked for it (0: not
// yet). A cell is asked for its cost by up to eight neighbours, and the
// answer cannot change while one search runs: the copy and the cost table
// stay as they are.
constexpr uint32_t kRecordBits = 17;
constexpr uint32_t kRecordMask = (1u << kRecordBits) - 1;
static_assert(uint32_t(CPathSearch::kMaxLimit) + 1 <= kRecordMask, "every pool record fits below the cost");
PathAllocHook s_pfnAllocHook = nullptr;

bool OnGrid(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < CPathSearch::kGridSize && y < CPathSearch::kGridSize;
}

// g + h without overflow: with no usable goal h is near the top of the range.
int32_t AddCost(int32_t g, int32_t h)
{
    return int32_t(std::min<int64_t>(int64_t(g) + h, INT32_MAX));
}

int32_t Sign(int32_t n)
{
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

// The octile distance in steps of 5 and 7 from a cell to a goal cell.
[[gnu::always_inline]] inline int32_t OctileToCell(int32_t x, int32_t y, const CPoint& goal)
{
    const int32_t ax = std::abs(x - goal.x), ay = std::abs(y - goal.y);
    const int32_t nSmall = std::min(ax, ay), nLarge = std::max(ax, ay);
    return 5 * (nLarge - nSmall) + 7 * nSmall;
}

// GetHeuristic of a cell toward goal cells that are all usable: a search
// turns its goals into cells once rather than at each of its many calls.
[[gnu::always_inline]] inline int32_t HeuristicToCells(int32_t x, int32_t y, const CPoint* pGoals, int32_t nGoals)
{
    if (nGoals == 1)  // nearly every search
        return 5 * OctileToCell(x, y, pGoals[0]);
    int32_t nBest = kNoGoalDistance;
    for (int32_t i = 0; i < nGoals; i++)
        nBest = std::min(nBest, OctileToCell(x, y, pGoals[i]));
    return nBest * 5;
}

bool GameAllowsExtendedSearch()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetSearchBudget() != 0;
}

}  // namespace

bool PathAllocAllowed()
{
    return s_pfnAllocHook == nullptr || s_pfnAllocHook();
}

void SetPathAllocHook(PathAllocHook pfnHook)
{
    s_pfnAllocHook = pfnHook;
}

int32_t GetPathSearchNodes()
{
    return CPathSearch::GetNodeBudget();
}

// ---- Lifetime ----

CPathSearch::CPathSearch(uint32_t* pNodeMap)
    : m_pNodeMap(pNodeMap), m_pTouched(new (std::nothrow) int32_t[size_t(kTouchedCap)])
{
    assert(pNodeMap != nullptr);
    if (s_nInstances++ == 0)
        InitClassValues();
}

CPathSearch::~CPathSearch()
{
    FreeResult();
    if (--s_nInstances == 0) {
        s_pool.reset();
        s_nPoolSize = 0;
    }
}

void CPathSearch::InitClassValues()
{
    int32_t n = ReadOptionInt("Program Options", "Path Search Nodes", kDefaultNodes);
    s_nNodes = n < 2000 || n > 400000 ? kDefaultNodes : n;
    // A pool that cannot be had stays empty; the first search asks again.
    AllocatePool(size_t(std::min(s_nNodes / 2, kMaxLimit)));
}

bool CPathSearch::AllocatePool(size_t n)
{
    s_pool.reset();
    s_nPoolSize = 0;
    if (!PathAllocAllowed())
        return false;
    // Left unset on purpose (see s_pool): a large block comes from the
    // kernel, and its pages stay untouched until a search uses them.
    s_pool.reset(new (std::nothrow) CPathNode[n]);
    if (s_pool == nullptr)
        return false;
    s_nPoolSize = uint32_t(n);
    return true;
}

// ---- The search ----

int32_t CPathSearch::GetHeuristic(int32_t nIndex, const int32_t* pGoals, int16_t nGoals)
{
    const CPoint cell = PathNodeToCell(uint32_t(nIndex));
    int32_t nBest = kNoGoalDistance * 5;
    for (int16_t i = 0; i < nGoals; i++) {
        if (pGoals[i] == -1)
            continue;
        const CPoint goal = PathNodeToCell(uint32_t(pGoals[i]));
        nBest = std::min(nBest, 5 * OctileToCell(cell.x, cell.y, goal));
    }
    return nBest;
}

// Inlined into the search's loop: it runs once per node taken.
[[gnu::always_inline]] inline CPathNode* CPathSearch::OpenListPop()
{
    CPathOpenEntry* const pOpen = m_open.data();
    CPathNode* pTop = pOpen[1].pNode;
    pTop->m_nOpenEntry = 0;
    const CPathOpenEntry last = pOpen[m_nOpenCount--];
    const int32_t nCount = m_nOpenCount;
    if (nCount == 0)
        return pTop;
    // The last entry takes the top and sinks while a child has a smaller
    // f: the smaller child, the left one when the two tie. The freed slot
    // past the end stands in for a missing right child, with an f that is
    // never smaller, so that the choice needs no branch.
    pOpen[nCount + 1].nF = INT32_MAX;
    int32_t k = 1;
    for (int32_t nLeft = 2; nLeft <= nCount; nLeft = 2 * k) {
        const int32_t nPick = nLeft + (pOpen[nLeft + 1].nF < pOpen[nLeft].nF ? 1 : 0);
        if (pOpen[nPick].nF >= last.nF)
            break;
        pOpen[k] = pOpen[nPick];
        pOpen[k].pNode->m_nOpenEntry = k;
        k = nPick;
    }
    pOpen[k] = last;
    last.pNode->m_nOpenEntry = k;
    return pTop;
}

// Inlined where a node is opened, once per new record.
[[gnu::always_inline]] inline void CPathSearch::OpenListPush(const CPathOpenEntry& entry)
{
    CPathOpenEntry* const pOpen = m_open.data();
    int32_t k = ++m_nOpenCount;
    // Equal f: the larger g rises, so that the deeper of equal candidates
    // is expanded first.
    while (k > 1) {
        const CPathOpenEntry& up = pOpen[k / 2];
        if (entry.nF > up.nF || (entry.nF == up.nF && entry.nG < up.nG))
            break;
        pOpen[k] = up;
        up.pNode->m_nOpenEntry = k;
        k /= 2;
    }
    pOpen[k] = entry;
    entry.pNode->m_nOpenEntry = k;
}

// Inlined into the search's loop: it runs once per node taken from the
// open list.
[[gnu::always_inline]] inline void CPathSearch::ExpandNode(CPathNode* pNode, const CPoint* pGoals, int32_t nGoals,
                                                         const CAreaSearchMap& map, int32_t bYieldingPassable,
                                                         const CRect& bounds)
{
    const int32_t nIndex = pNode->m_nIndex;
    const CPoint cell = PathNodeToCell(uint32_t(nIndex));
    const bool bUp = cell.y > bounds.top, bDown = cell.y < bounds.bottom;
    const bool bLeft = cell.x > bounds.left, bRight = cell.x < bounds.right;
    uint32_t* const pNodeMap = m_pNodeMap;
    CPathNode* const pPool = s_pool.get();
    const int32_t nGFrom = pNode->m_nG;
    // Past this count a cheaper way gets no record: the normal limit, or
    // with the extended-search flag the extended one.
    const int32_t nLimit = m_bExtended != 0 ? m_nLimitExtended : std::min(m_nLimitNormal, m_nLimitExtended);
    int32_t nUsed = m_nUsed;
    // One neighbour; nStep is 5 straight, 7 diagonal. Cell y grows as the
    // node index falls by a row.
    auto visit = [&](int32_t dx, int32_t dy, int32_t nStep) __attribute__((always_inline)) {
        const int32_t nNext = nIndex + dx - dy * kGridSize;
        uint32_t nEntry = pNodeMap[nNext];
        uint32_t nCost = nEntry >> kRecordBits;
        if (nCost != 0) {
            nCost--;
        } else {
            nCost = map.IsReachable(CPoint(cell.x + dx, cell.y + dy), bYieldingPassable);
            if (nEntry == 0)
                Touch(nNext);
            nEntry |= (nCost + 1) << kRecordBits;
            pNodeMap[nNext] = nEntry;
        }
        if (nCost == CAreaSearchMap::kBlockedCost)
            return;
        const int32_t nG = nGFrom + nStep * int32_t(nCost);
        const uint32_t nRecord = nEntry & kRecordMask;
        CPathNode* pNext = nRecord != 0 ? &pPool[nRecord - 1] : nullptr;
        if (pNext != nullptr && nG >= pNext->m_nG)
            return;
        if (++nUsed >= nLimit)
            return;
        if (pNext == nullptr) {
            pNext = &pPool[nUsed];
            *pNext = CPathNode{};
            pNext->m_nIndex = nNext;
            pNodeMap[nNext] = nEntry | (uint32_t(nUsed) + 1);
        }
        pNext->m_nG = nG;
        pNext->m_nF = AddCost(nG, HeuristicToCells(cell.x + dx, cell.y + dy, pGoals, nGoals));
        pNext->m_pParent = pNode;
        if (pNext->m_nOpenEntry == 0) {
            OpenListPush(CPathOpenEntry{pNext->m_nF, nG, pNext});
        } else {
            // Open already: its entry follows, and it keeps its place.
            CPathOpenEntry& entry = m_open[size_t(pNext->m_nOpenEntry)];
            entry.nF = pNext->m_nF, entry.nG = nG;
        }
    };
    // Row by row from the top, each from the left: the order decides
    // which of equally good paths is found.
    if (bUp) {
        if (bLeft)
            visit(-1, -1, 7);
        visit(0, -1, 5);
        if (bRight)
            visit(1, -1, 7);
    }
    if (bLeft)
        visit(-1, 0, 5);
    if (bRight)
        visit(1, 0, 5);
    if (bDown) {
        if (bLeft)
            visit(-1, 1, 7);
        visit(0, 1, 5);
        if (bRight)
            visit(1, 1, 7);
    }
    m_nUsed = nUsed;
}

int16_t CPathSearch::FindPath(const CPoint& start, const CPoint* pGoals, int16_t nGoals, int32_t nLimitNormal,
                              int32_t nLimitExtended, const CAreaSearchMap& map, const uint8_t* pStatus,
                              int32_t bYieldingPassable, const CRect* pBounds)
{
    // The bounds only stop the walk at their edges: kept on the grid, a
    // search never indexes a node outside the node map.
    CRect bounds = pBounds != nullptr ? *pBounds : CRect(0, 0, kGridSize - 1, kGridSize - 1);
    bounds.left = std::max(bounds.left, 0), bounds.top = std::max(bounds.top, 0);
    bounds.right = std::min(bounds.right, kGridSize - 1), bounds.bottom = std::min(bounds.bottom, kGridSize - 1);
    m_nLimitNormal = std::min(nLimitNormal, kMaxLimit);
    m_nLimitExtended = std::min(nLimitExtended, kMaxLimit);
    FreeResult();
    if (!OnGrid(start.x, start.y))
        return 0;

    // The usable goals, in their order; the others are left out.
    std::vector<CPoint> goals;
    if (!PathAllocate(goals, size_t(std::max<int16_t>(nGoals, 0))))
        return -1;
    int32_t nUsable = 0;
    for (int16_t i = 0; i < nGoals; i++) {
        // A goal off the grid would alias another cell's index.
        const CPoint& g = pGoals[i];
        if (g.x != -1 && g.y != -1 && OnGrid(g.x, g.y))
            goals[size_t(nUsable++)] = g;
    }
    const size_t nPoolNeeded = size_t(std::max(m_nLimitExtended, 1));
    if (s_nPoolSize < nPoolNeeded && !AllocatePool(nPoolNeeded))
        return -1;
    // Every open entry is a record of its own: the array never grows
    // during the search.
    if (m_open.size() < nPoolNeeded + 1 && !PathAllocate(m_open, nPoolNeeded + 1))
        return -1;

    OpenListClear();
    ClearNodeMap();
    m_nUsed = 0;
    m_bExtended = GameAllowsExtendedSearch() ? 1 : 0;

    CPathNode* pStart = &s_pool[0];
    *pStart = CPathNode{};
    pStart->m_nIndex = PathNodeIndex(start.x, start.y);
    pStart->m_nF = HeuristicToCells(start.x, start.y, goals.data(), nUsable);
    Touch(pStart->m_nIndex);
    m_pNodeMap[pStart->m_nIndex] = 1;
    OpenListInsert(pStart);
    CPathNode* pBest = pStart;

    while (*pStatus != kStatusGivenUp && m_nOpenCount > 0) {
        if (m_nUsed >= m_nLimitNormal && (m_bExtended == 0 || m_nUsed >= m_nLimitExtended))
            break;
        CPathNode* pNode = OpenListPop();
        if (pNode->m_nF == pNode->m_nG)
            return BuildPath(pNode, map, bYieldingPassable);
        ExpandNode(pNode, goals.data(), nUsable, map, bYieldingPassable, bounds);
        if (pNode->m_nF - pNode->m_nG < pBest->m_nF - pBest->m_nG)
            pBest = pNode;
    }
    const int16_t nResult = BuildPath(pBest, map, bYieldingPassable);
    return nResult == 1 ? 0 : nResult;
}

void CPathSearch::ClearNodeMap()
{
    // A search touches a few thousand of the 102400 entries: clearing
    // those alone spares a pass over the whole map on every search.
    if (m_nTouched < 0 || m_nTouched > kTouchedCap) {
        std::memset(m_pNodeMap, 0, sizeof(uint32_t) * kNodeCount);
    } else {
        for (int32_t i = 0; i < m_nTouched; i++)
            m_pNodeMap[m_pTouched[i]] = 0;
    }
    m_nTouched = m_pTouched != nullptr ? 0 : -1;
}

// ---- The open list ----

void CPathSearch::OpenListInsert(CPathNode* pNode)
{
    // A search sizes the array for its limit first; this growth serves
    // callers that fill the list themselves.
    if (size_t(m_nOpenCount) + 1 >= m_open.size())
        m_open.resize(std::max<size_t>(64, 2 * m_open.size()));
    OpenListPush(CPathOpenEntry{pNode->m_nF, pNode->m_nG, pNode});
}

CPathNode* CPathSearch::OpenListRemoveTop()
{
    return m_nOpenCount != 0 ? OpenListPop() : nullptr;
}

void CPathSearch::OpenListSwap(CPathNode* pA, CPathNode* pB)
{
    if (pA == pB)
        return;
    const int32_t nA = pA->m_nOpenEntry, nB = pB->m_nOpenEntry;
    assert(nA >= 1 && nA <= m_nOpenCount && nB >= 1 && nB <= m_nOpenCount);
    const CPathOpenEntry a = m_open[size_t(nA)];
    OpenListPlace(nA, m_open[size_t(nB)]);
    OpenListPlace(nB, a);
}

// ---- The path ----

int16_t CPathSearch::BuildPath(const CPathNode* pEnd, const CAreaSearchMap& map, int32_t bYieldingPassable)
{
    size_t nCount = 0;
    for (const CPathNode* p = pEnd; p != nullptr && nCount <= size_t(kNodeCount); p = p->m_pParent)
        nCount++;
    if (!PathAllocate(m_result, nCount))
        return -1;
    m_result[nCount - 1] = uint32_t(pEnd->m_nIndex);
    if (nCount == 1)
        return 1;
    std::vector<uint32_t> scratch;
    if (m_bSmoothing != 0 && !PathAllocate(scratch, nCount - 1)) {
        FreeResult();
        return -1;
    }

    // Marks, counted from the goal: A the nearest the goal, C the nearest
    // the start; a mark is set at each turn and each change of cost.
    int32_t nA = -1, nB = -1, nC = int32_t(nCount) - 1;
    uint8_t nRunCost = map.IsReachable(PathNodeToCell(uint32_t(pEnd->m_nIndex)), bYieldingPassable);
    int32_t nRunStep = pEnd->m_pParent->m_nIndex - pEnd->m_nIndex;
    const CPathNode* pPrev = pEnd;
    const CPathNode* pNode = pEnd->m_pParent;
    for (int32_t i = int32_t(nCount) - 2; i >= 0; i--, pPrev = pNode, pNode = pNode->m_pParent) {
        m_result[size_t(i)] = uint32_t(pNode->m_nIndex);
        if (m_bSmoothing == 0)
            continue;
        const int32_t nStep = pNode->m_nIndex - pPrev->m_nIndex;
        if (nStep != nRunStep) {
            nRunStep = nStep;
            nA = nB, nB = nC, nC = i + 2;
            SmoothSegment(nA, nB, nC, scratch.data(), nRunCost, map, bYieldingPassable);
            nC = i;
        }
        const uint8_t nCost = map.IsReachable(PathNodeToCell(uint32_t(pNode->m_nIndex)), bYieldingPassable);
        if (nCost != nRunCost) {
            nA = nB, nB = nC, nC = i + 1;
            SmoothSegment(nA, nB, nC, scratch.data(), nRunCost, map, bYieldingPassable);
            nRunCost = nCost, nB = -1, nC = i;
        }
    }
    if (m_bSmoothing != 0) {
        nA = nB, nB = nC, nC = 0;
        SmoothSegment(nA, nB, nC, scratch.data(), nRunCost, map, bYieldingPassable);
    }
    return 1;
}

void CPathSearch::SmoothSegment(int32_t nA, int32_t& nB, int32_t nC, uint32_t* pScratch, uint8_t nRunCost,
                                const CAreaSearchMap& map, int32_t bYieldingPassable)
{
    if (nA == -1 || (nB - nC <= 3 && nA - nB <= 3))
        return;
    // Marks always name kept waypoints inside the path; anything else is a
    // fault of the marking, and nothing is joined.
    if (nA < 0 || nC < 0 || size_t(nA) >= m_result.size() || m_result[size_t(nA)] == kDropped ||
        m_result[size_t(nC)] == kDropped)
        return;
    const CPoint p0 = PathNodeToCell(m_result[size_t(nA)]);
    const CPoint p2 = PathNodeToCell(m_result[size_t(nC)]);
    const int32_t dx = p2.x - p0.x, dy = p2.y - p0.y;
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) {
        nB = nA;  // the runs join; no cell changes
        return;
    }
    const int32_t nSpan = nA - nC;
    const bool bXMajor = std::abs(dx) == nSpan;
    if (!bXMajor && std::abs(dy) != nSpan)
        return;
    // The major axis steps one cell per position; the minor one follows an
    // accumulator that starts half a cell in.
    const int32_t nMajor = bXMajor ? std::abs(dx) : std::abs(dy);
    const int32_t nMinorDelta = bXMajor ? dy : dx;
    const int32_t nStep = bXMajor ? Sign(dx) : Sign(dy);
    int32_t nMajorPos = bXMajor ? p0.x : p0.y;
    int32_t nAcc = ((2 * (bXMajor ? p0.y : p0.x) + 1) * nMajor) / 2;
    int32_t i = nA - 1;
    for (; i > nC; i--) {
        nMajorPos += nStep;
        nAcc += nMinorDelta;
        const int32_t nMinorPos = nAcc / nMajor;
        const CPoint cell = bXMajor ? CPoint(nMajorPos, nMinorPos) : CPoint(nMinorPos, nMajorPos);
        if (map.IsReachable(cell, bYieldingPassable) != nRunCost)
            break;
        pScratch[i] = uint32_t(PathNodeIndex(cell.x, cell.y));  // the line as walked
    }
    if (i > nC)
        return;
    for (int32_t j = nC + 1; j < nA; j++)
        m_result[size_t(j)] = kDropped;
    nB = nA;
}

std::vector<uint32_t> CPathSearch::CompactPath(uint32_t& nCount)
{
    m_result.erase(std::remove(m_result.begin(), m_result.end(), kDropped), m_result.end());
    nCount = uint32_t(m_result.size());
    std::vector<uint32_t> path;
    path.swap(m_result);
    return path;
}
