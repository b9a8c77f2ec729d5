#pragma once

// The path search: a best-first search of the A* kind over the 8-neighbour
// grid of search-map cells, and the per-frame step that runs every queued
// path request through it.
//
// The search always works on a grid of 320 x 320 cells, whatever the area's
// size. Cell (x, y) is node (319 - y) x 320 + x (PathNodeIndex; back with
// PathNodeToCell of the object messages). Goals and paths are node indexes;
// a path runs from the start to the goal, one cell per step, and smoothing
// may mark waypoints -1 (CompactPath squeezes them out).
//
// A straight step costs 5 x the cell's cost, a diagonal 7 x; the heuristic
// is 5 x an octile distance of 5 and 7 per step, so with costs near 1 the
// search is drawn hard toward the goal. The open list is a binary heap, a
// complete tree numbered from 1 at the top (entry k has children 2k and
// 2k + 1) and held in an array: equal f lets the larger g rise, a node
// whose g drops while open keeps its place. Both rules decide which of
// equally good paths is found, and callers rely on the paths being the
// same run to run.
//
// Node records come from one pool shared by every instance, grown by a
// search whose extended limit it cannot hold and never per node. The game
// owns the one instance and the node map it is given (320 x 320 entries).
// Game thread only: the pool, the node map and the result are shared.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"

class CAreaSearchMap;

// A node record: a cell reached in the current search.
struct CPathNode {
    int32_t m_nF;          // g plus the heuristic
    int32_t m_nG;          // cost from the start
    CPathNode* m_pParent;  // the node it was reached from; null for the start
    int32_t m_nIndex;      // node index of the cell
    int32_t m_nOpenEntry;  // its entry in the open list (1 the top); 0 while not in it
};

// An open list entry. The node's f and g sit beside its pointer, so that
// the sifts compare entries of one array and never wait on the records;
// they always equal the node's own.
struct CPathOpenEntry {
    int32_t nF;       // the node's f
    int32_t nG;       // the node's g
    CPathNode* pNode; // the node; its m_nOpenEntry names this entry
};

class CPathSearch {
public:
    static constexpr int32_t kGridSize = 320;                   // cells on each side
    static constexpr int32_t kNodeCount = kGridSize * kGridSize; // 102400 node indexes
    static constexpr int32_t kMaxLimit = kNodeCount;             // node limits are capped here
    static constexpr int32_t kDefaultNodes = 32000;              // "Path Search Nodes" by default

    // pNodeMap: kNodeCount entries, the caller's. The first instance reads
    // "Path Search Nodes" (2000..400000, else 32000), sets the budgets and
    // allocates the pool; the last one frees the pool.
    explicit CPathSearch(uint32_t* pNodeMap);
    ~CPathSearch();
    CPathSearch(const CPathSearch&) = delete;
    CPathSearch& operator=(const CPathSearch&) = delete;

    // ---- Class-wide values ----
    // The node budget N and its parts, copied into every new request:
    // quarter (an ordinary walk), full (its extended limit), tenth and half
    // (the other kinds).
    static int32_t GetNodeBudget() { return s_nNodes; }
    static int32_t GetQuarterBudget() { return s_nNodes / 4; }
    static int32_t GetFullBudget() { return s_nNodes; }
    static int32_t GetTenthBudget() { return s_nNodes / 10; }
    static int32_t GetHalfBudget() { return s_nNodes / 2; }
    static uint32_t GetPoolSize() { return s_nPoolSize; }
    static uint16_t GetInstanceCount() { return s_nInstances; }

    // ---- One search ----
    void SetSmoothing(int32_t b) { m_bSmoothing = b; }
    int32_t GetSmoothing() const { return m_bSmoothing; }
    // Searches from the start cell toward the nearest goal cell (a goal
    // with x or y -1 is ignored, and so is one off the grid). Bounds are
    // inclusive cells, (0, 0, 319, 319) without them; both limits are capped
    // at 102400. Ends early when *pStatus is 4 or the node limit is spent:
    // the normal limit, or with the game's extended-search flag the extended
    // one. Returns 1 with the path to a goal, 0 with the path to the node
    // that came closest, -1 when memory ran out (no path). A start off the
    // grid gives 0 and no path.
    int16_t FindPath(const CPoint& start, const CPoint* pGoals, int16_t nGoals, int32_t nLimitNormal,
                     int32_t nLimitExtended, const CAreaSearchMap& map, const uint8_t* pStatus,
                     int32_t bYieldingPassable, const CRect* pBounds = nullptr);
    // Hands the last path to the caller without its -1 entries; the search
    // keeps none afterwards. nCount receives the number of nodes.
    std::vector<uint32_t> CompactPath(uint32_t& nCount);
    // Frees a path nobody took.
    void FreeResult() { std::vector<uint32_t>().swap(m_result); }
    const std::vector<uint32_t>& GetResult() const { return m_result; }

    // 5 x the smallest octile distance (5 straight, 7 diagonal) from the
    // node to a goal index that is not -1; 5 x 429496729 without one.
    static int32_t GetHeuristic(int32_t nIndex, const int32_t* pGoals, int16_t nGoals);

    // ---- The open list ----
    void OpenListInsert(CPathNode* pNode);
    // The node of smallest f; null when the list is empty.
    CPathNode* OpenListRemoveTop();
    // Exchanges the places of two nodes in the open list, also of a parent
    // and its child.
    void OpenListSwap(CPathNode* pA, CPathNode* pB);
    // The node at entry k (1 the top, 2k and 2k + 1 the children of k);
    // null past the last entry.
    CPathNode* GetOpenEntry(int32_t k) const
    {
        return k >= 1 && k <= m_nOpenCount ? m_open[size_t(k)].pNode : nullptr;
    }
    CPathNode* GetOpenRoot() const { return GetOpenEntry(1); }
    int32_t GetOpenCount() const { return m_nOpenCount; }
    void OpenListClear() { m_nOpenCount = 0; }

    // ---- The path ----
    // The result from the start to pEnd through the parent links; with
    // smoothing, straight runs over equal costs are joined (SmoothSegment).
    // 1, or -1 with no result when memory ran out.
    int16_t BuildPath(const CPathNode* pEnd, const CAreaSearchMap& map, int32_t bYieldingPassable);
    // Joins the runs between the marks A (nearest the goal), B and C
    // (nearest the start) when a straight line of cells of the run cost
    // connects A and C: the positions between become -1 and B becomes A.
    void SmoothSegment(int32_t nA, int32_t& nB, int32_t nC, uint32_t* pScratch, uint8_t nRunCost,
                       const CAreaSearchMap& map, int32_t bYieldingPassable);

private:
    // Sets N and the budgets from the option and allocates the pool.
    static void InitClassValues();
    // Puts the entry at k and points its node back at it.
    void OpenListPlace(int32_t k, const CPathOpenEntry& entry)
    {
        m_open[size_t(k)] = entry;
        entry.pNode->m_nOpenEntry = k;
    }
    // Replaces the pool by n records; false, with no pool, when the hook
    // or the heap refuses.
    static bool AllocatePool(size_t n);
    // Visits the node's neighbours inside the bounds: a cheaper way to one
    // gives it a record (while the node budget lasts) and opens it. pGoals:
    // the usable goal cells.
    void ExpandNode(CPathNode* pNode, const CPoint* pGoals, int32_t nGoals, const CAreaSearchMap& map,
                    int32_t bYieldingPassable, const CRect& bounds);
    // OpenListInsert once the array is known to hold one entry more.
    void OpenListPush(const CPathOpenEntry& entry);
    // OpenListRemoveTop of a list known not to be empty.
    CPathNode* OpenListPop();

    // Clears the node map for a new search: only the entries the last
    // search made non-zero when it kept count of them all, else the whole
    // map. The search is the map's only writer.
    void ClearNodeMap();
    // Notes an entry about to become non-zero.
    void Touch(int32_t nIndex)
    {
        if (m_nTouched < 0 || m_nTouched > kTouchedCap)
            return;
        if (m_nTouched < kTouchedCap)
            m_pTouched[m_nTouched] = nIndex;
        m_nTouched++;  // past the cap: too many to clear one by one
    }
    static constexpr int32_t kTouchedCap = kNodeCount / 4;

    static int32_t s_nNodes;                 // N from "Path Search Nodes"
    // Node records of every instance. A record is written whole when a
    // search takes it, so the pool is never cleared: its pages are touched
    // only once a search reaches them.
    static std::unique_ptr<CPathNode[]> s_pool;
    static uint32_t s_nPoolSize;             // records in s_pool
    static uint16_t s_nInstances;            // live instances

    int32_t m_bSmoothing = 1;          // smooth the next path
    uint32_t* m_pNodeMap;              // per node index, pool record + 1 (0 none) and the cell's cost; not owned
    std::vector<CPathOpenEntry> m_open; // the open list from entry 1; entry 0 unused
    int32_t m_nOpenCount = 0;          // entries in the open list
    std::vector<uint32_t> m_result;    // the last path built; owned until taken
    int32_t m_nUsed = 0;               // node records counted in this search
    int32_t m_nLimitNormal = 0;        // this search's limits
    int32_t m_nLimitExtended = 0;
    int32_t m_bExtended = 0;           // the game's extended-search flag, read once a search
    std::unique_ptr<int32_t[]> m_pTouched; // kTouchedCap node indexes the last search set; null without memory
    int32_t m_nTouched = -1;           // entries in m_pTouched; -1 the map unknown, past the cap too many
};

// The node index of a cell: (319 - y) x 320 + x.
inline int32_t PathNodeIndex(int32_t x, int32_t y)
{
    return (CPathSearch::kGridSize - 1 - y) * CPathSearch::kGridSize + x;
}

// Every path request queued since the last frame, searched now; once per
// frame, before the game is updated.
void PathSearchStep();

// The node budget "Path Search Nodes", written back with the settings.
int32_t GetPathSearchNodes();

// Every allocation of the search and the step asks this hook first; a test
// fails the n-th one this way. Null lets all through.
using PathAllocHook = bool (*)();
void SetPathAllocHook(PathAllocHook pfnHook);
