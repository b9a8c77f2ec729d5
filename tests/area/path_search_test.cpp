// The path search on SR bitmaps: its open list against a run worked by
// hand, the searches' ends (goal, box, node limits, cancel), smoothing of a
// known path, long paths and the node budget from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/area_fixture.h"
#include "area/search_bitmap.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"

namespace {

using search_bitmap::Grid;

// Terrain 0 is a wall, 1 costs 1, 2 costs 2.
constexpr uint8_t kPathCosts[16] = {255, 1, 2, 3, 4, 5, 6, 7, 255, 9, 10, 11, 12, 13, 14, 15};

CPathNode HeapNode(int32_t nF, int32_t nG)
{
    CPathNode node{};
    node.m_nF = nF, node.m_nG = nG;
    return node;
}

// ---- The open list ----

// The open list's shape: its nodes by entry, the top first and the children
// of entry k at 2k and 2k + 1.
std::vector<CPathNode*> PathHeapEntries(const CPathSearch& search)
{
    std::vector<CPathNode*> entries;
    for (int32_t k = 1; k <= search.GetOpenCount(); k++)
        entries.push_back(search.GetOpenEntry(k));
    return entries;
}

using PathHeapShape = std::vector<CPathNode*>;

TEST(PathHeap, HandWorkedRunOfInsertsAndRemovals)
{
    std::vector<uint32_t> nodeMap(CPathSearch::kNodeCount);
    CPathSearch search(nodeMap.data());
    CPathNode a = HeapNode(10, 0), b = HeapNode(8, 0), c = HeapNode(8, 3), d = HeapNode(12, 0), e = HeapNode(8, 1);
    for (CPathNode* p : {&a, &b, &c, &d, &e})
        search.OpenListInsert(p);
    // Equal f: the larger g rose above b; e rose above a but not above c.
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&c, &e, &b, &d, &a}));

    EXPECT_EQ(search.OpenListRemoveTop(), &c);
    // a, the last entry, took the top and sank below e.
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&e, &a, &b, &d}));

    std::vector<CPathNode*> order;
    while (CPathNode* p = search.OpenListRemoveTop())
        order.push_back(p);
    EXPECT_EQ(order, (std::vector<CPathNode*>{&e, &b, &a, &d}));
    EXPECT_EQ(search.GetOpenCount(), 0);
    EXPECT_EQ(search.GetOpenRoot(), nullptr);
}

TEST(PathHeap, TwoLeftAfterRemovalKeepTheLastEntryOnTopOnATie)
{
    std::vector<uint32_t> nodeMap(CPathSearch::kNodeCount);
    CPathSearch search(nodeMap.data());
    // Top r, left l, right (last) t; l and t tie on f.
    CPathNode r = HeapNode(1, 0), l = HeapNode(5, 0), t = HeapNode(5, 0);
    for (CPathNode* p : {&r, &l, &t})
        search.OpenListInsert(p);
    ASSERT_EQ(PathHeapEntries(search), (PathHeapShape{&r, &l, &t}));
    EXPECT_EQ(search.OpenListRemoveTop(), &r);
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&t, &l}));
}

TEST(PathHeap, SwapOfParentAndChildRelinksBothWays)
{
    std::vector<uint32_t> nodeMap(CPathSearch::kNodeCount);
    CPathSearch search(nodeMap.data());
    CPathNode x = HeapNode(1, 0), y = HeapNode(2, 0), z = HeapNode(3, 0), w = HeapNode(4, 0);
    for (CPathNode* p : {&x, &y, &z, &w})
        search.OpenListInsert(p);
    ASSERT_EQ(PathHeapEntries(search), (PathHeapShape{&x, &y, &z, &w}));
    search.OpenListSwap(&y, &x);  // the child named first
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&y, &x, &z, &w}));
    search.OpenListSwap(&y, &x);  // and back, the parent named first
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&x, &y, &z, &w}));
    // The moved nodes know their new places: removals follow them.
    search.OpenListSwap(&w, &x);
    EXPECT_EQ(search.OpenListRemoveTop(), &w);
    EXPECT_EQ(PathHeapEntries(search), (PathHeapShape{&x, &y, &z}));
    search.OpenListClear();
}

// ---- Searches ----

class PathFind : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        m_nodeMap.assign(CPathSearch::kNodeCount, 0);
        m_pSearch = std::make_unique<CPathSearch>(m_nodeMap.data());
        m_pSearch->SetSmoothing(0);
        m_pGame->SetSearchBudget(0);
    }
    void TearDown() override
    {
        m_pSearch.reset();
        m_pMap.reset();  // it holds a resource: gone before the installation
        AreaTest::TearDown();
    }

    // A map of its own over the grid, priced with kPathCosts for a walker
    // that need not have explored it.
    void Load(const Grid& grid, const char* pszName = "OSPATHSR")
    {
        search_bitmap::InstallBitmap(pszName, grid);
        m_pMap = std::make_unique<CAreaSearchMap>();
        m_pMap->Load(nullptr, pszName);
        m_copy.assign(size_t(grid.width) * size_t(grid.height), 0);
        m_pMap->SetCostTable(kPathCosts, m_copy.data(), 200, 3);
    }

    int16_t Find(CPoint start, std::vector<CPoint> goals, int32_t nNormal = 8000, int32_t nExtended = 32000,
                 uint8_t nStatus = 1)
    {
        const CRect bounds(0, 0, m_pMap->GetWidth() - 1, m_pMap->GetHeight() - 1);
        int16_t n = m_pSearch->FindPath(start, goals.data(), int16_t(goals.size()), nNormal, nExtended, *m_pMap,
                                        &nStatus, 1, &bounds);
        uint32_t nCount = 0;
        m_path.clear();
        for (uint32_t node : m_pSearch->CompactPath(nCount))
            m_path.push_back(PathNodeToCell(node));
        EXPECT_EQ(nCount, m_path.size());
        return n;
    }

    std::vector<uint32_t> m_nodeMap;
    std::unique_ptr<CPathSearch> m_pSearch;
    std::unique_ptr<CAreaSearchMap> m_pMap;
    std::vector<uint8_t> m_copy;
    std::vector<CPoint> m_path;  // the last path as cells
};

TEST_F(PathFind, ShortSearchesEndAsTheirCasesSay)
{
    Grid grid(20, 20, 1);
    grid.Fill(4, 4, 6, 6, 0);
    grid.Set(5, 5, 1);  // a cell boxed in by walls
    Load(grid);
    struct Case {
        const char* pszWhat;
        CPoint start;
        std::vector<CPoint> goals;
        uint8_t nStatus;
        int16_t nResult;
        size_t nLength;
        CPoint end;
    } const cases[] = {
        {"start is a goal", {3, 3}, {{3, 3}}, 1, 1, 1, {3, 3}},
        {"boxed in", {5, 5}, {{15, 15}}, 1, 0, 1, {5, 5}},
        {"given up before it ran", {0, 0}, {{15, 15}}, 4, 0, 1, {0, 0}},
        {"goals at -1 ignored", {0, 10}, {{-1, 4}, {3, -1}, {0, 12}}, 1, 1, 3, {0, 12}},
        {"a goal off the grid ignored", {0, 10}, {{400, 5}, {0, 12}}, 1, 1, 3, {0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Find(c.start, c.goals, 8000, 32000, c.nStatus), c.nResult);
        ASSERT_EQ(m_path.size(), c.nLength);
        EXPECT_EQ(m_path.front(), c.start);
        EXPECT_EQ(m_path.back(), c.end);
    }
}

TEST_F(PathFind, OpenDiagonalOfElevenCellsIsKeptWholeBySmoothing)
{
    Load(Grid(20, 20, 1));
    m_pSearch->SetSmoothing(1);
    EXPECT_EQ(Find({0, 0}, {{10, 10}}), 1);
    ASSERT_EQ(m_path.size(), 11u);
    for (int32_t i = 0; i < 11; i++)
        EXPECT_EQ(m_path[size_t(i)], CPoint(i, i));
}

TEST_F(PathFind, NormalLimitStopsAtTheNearestNodeUnlessTheGameAllowsMore)
{
    Load(Grid(100, 1, 1));
    // Each expansion opens the next cell east: the fifth node is refused.
    EXPECT_EQ(Find({0, 0}, {{90, 0}}, 5, 1000), 0);
    ASSERT_EQ(m_path.size(), 5u);
    EXPECT_EQ(m_path.back(), CPoint(4, 0));
    m_pGame->SetSearchBudget(1);
    EXPECT_EQ(Find({0, 0}, {{90, 0}}, 5, 1000), 1);
    EXPECT_EQ(m_path.size(), 91u);
    // The extended limit holds even then.
    EXPECT_EQ(Find({0, 0}, {{90, 0}}, 5, 20), 0);
    EXPECT_EQ(m_path.back(), CPoint(19, 0));
}

TEST_F(PathFind, WindingPathLongerThanSixteenBitsIsKeptWhole)
{
    // Open rows on even y; each wall row has its gap at alternating ends.
    Grid grid(320, 320, 1);
    for (int32_t y = 1; y < 320; y += 2) {
        grid.Fill(0, y, 319, y, 0);
        grid.Set((y / 2) % 2 == 0 ? 319 : 0, y, 1);
    }
    Load(grid);
    m_pGame->SetSearchBudget(1);
    EXPECT_EQ(Find({0, 0}, {{319, 318}}, 8000, 102400), 1);
    EXPECT_GT(m_path.size(), 50000u);
    EXPECT_EQ(m_path.back(), CPoint(319, 318));
}

// A search after others on the same node map answers as a first one
// would: the costs of another map and the records the earlier searches
// left there are gone, whether they touched a few cells or most of the
// grid.
TEST_F(PathFind, SearchAfterOthersAnswersAsAFreshOne)
{
    Grid walled(320, 320, 1);
    walled.Fill(0, 20, 318, 20, 0);  // its gap at the east end
    const Grid open(320, 320, 1);
    struct Step {
        const char* pszWhat;
        const Grid* pGrid;
        const char* pszMap;
        CPoint start, goal;
        int32_t nExtended;
    } const steps[] = {
        {"a few cells by the wall", &walled, "OSPATHWA", {0, 18}, {0, 22}, 8000},
        {"the wall's cells open now", &open, "OSPATHOP", {0, 18}, {0, 22}, 8000},
        {"most of the grid", &walled, "OSPATHWA", {0, 0}, {0, 319}, 102400},
        {"a short walk after it", &open, "OSPATHOP", {5, 5}, {5, 30}, 8000},
    };
    m_pGame->SetSearchBudget(1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        Load(*step.pGrid, step.pszMap);
        const int16_t nResult = Find(step.start, {step.goal}, 8000, step.nExtended);
        const std::vector<CPoint> path = m_path;
        // The same search by a new instance on a map of zeros.
        std::vector<uint32_t> freshMap(CPathSearch::kNodeCount);
        std::unique_ptr<CPathSearch> pKept = std::exchange(m_pSearch, std::make_unique<CPathSearch>(freshMap.data()));
        m_pSearch->SetSmoothing(0);
        EXPECT_EQ(Find(step.start, {step.goal}, 8000, step.nExtended), nResult);
        EXPECT_EQ(m_path, path);
        m_pSearch = std::move(pKept);
    }
}

TEST_F(PathFind, BoundsPastTheNodeGridAreClampedToIt)
{
    // One row of cells and bounds reaching past every edge of the node
    // grid: from the corner cell a walk to row -1 or column -1 would index
    // outside the node map.
    Load(Grid(100, 1, 1));
    const CRect wide(-5, -5, 400, 400);
    const CPoint goal(90, 0);
    const uint8_t nStatus = 1;
    EXPECT_EQ(m_pSearch->FindPath({0, 0}, &goal, 1, 8000, 32000, *m_pMap, &nStatus, 1, &wide), 1);
    uint32_t nCount = 0;
    const std::vector<uint32_t> path = m_pSearch->CompactPath(nCount);
    ASSERT_EQ(nCount, 91u);
    for (size_t i = 0; i < path.size(); i++)
        EXPECT_EQ(PathNodeToCell(path[i]), CPoint(int32_t(i), 0));
}

// ---- Smoothing ----

class PathSmooth : public PathFind {
protected:
    // The path from (0, 0) six cells east, then three south-east to (9, 3),
    // built through its parent links as a search leaves it.
    std::vector<CPathNode> Chain()
    {
        const CPoint cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 2}, {9, 3}};
        std::vector<CPathNode> nodes(10, CPathNode{});
        for (size_t i = 0; i < nodes.size(); i++) {
            nodes[i].m_nIndex = PathNodeIndex(cells[i].x, cells[i].y);
            nodes[i].m_pParent = i == 0 ? nullptr : &nodes[i - 1];
        }
        return nodes;
    }
};

TEST_F(PathSmooth, RunsJoinOnlyOverALineOfEqualCost)
{
    struct Case {
        const char* pszWhat;
        CPoint dearCell;   // terrain 2 there; (-1, -1) none
        size_t nKept;
    } const cases[] = {
        {"equal costs", {-1, -1}, 2},
        {"one dearer line cell", {4, 1}, 10},
        {"dearer cell off the line", {9, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Grid grid(10, 4, 1);
        if (c.dearCell.x != -1)
            grid.Set(c.dearCell.x, c.dearCell.y, 2);
        Load(grid);
        m_pSearch->SetSmoothing(1);
        std::vector<CPathNode> nodes = Chain();
        ASSERT_EQ(m_pSearch->BuildPath(&nodes.back(), *m_pMap, 1), 1);
        ASSERT_EQ(m_pSearch->GetResult().size(), 10u);
        uint32_t nCount = 0;
        std::vector<uint32_t> path = m_pSearch->CompactPath(nCount);
        EXPECT_EQ(nCount, c.nKept);
        EXPECT_EQ(PathNodeToCell(path.front()), CPoint(0, 0));
        EXPECT_EQ(PathNodeToCell(path.back()), CPoint(9, 3));
        EXPECT_TRUE(m_pSearch->GetResult().empty());
    }
}

// ---- The node budget from the settings ----

class PathFindNodeOption : public VisGameTest {};

TEST_F(PathFindNodeOption, OutOfRangeValuesGiveTheDefaultBudgets)
{
    struct Case {
        const char* pszValue;
        int32_t nNodes;
    } const cases[] = {{"1000", 32000}, {"500000", 32000}, {"2000", 2000}, {"400000", 400000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszValue);
        WriteOption("Program Options", "Path Search Nodes", c.pszValue, false);
        std::vector<uint32_t> nodeMap(CPathSearch::kNodeCount);
        {
            CPathSearch search(nodeMap.data());  // the first instance reads the option
            EXPECT_EQ(CPathSearch::GetInstanceCount(), 1);
            EXPECT_EQ(GetPathSearchNodes(), c.nNodes);
            EXPECT_EQ(CPathSearch::GetQuarterBudget(), c.nNodes / 4);
            EXPECT_EQ(CPathSearch::GetPoolSize(), uint32_t(std::min(c.nNodes / 2, 102400)));
            CPathRequest request;
            EXPECT_EQ(request.m_nLimitNormal, c.nNodes / 4);
            EXPECT_EQ(request.m_nLimitExtended, c.nNodes);
            EXPECT_EQ(request.m_nLimitNormalOther, c.nNodes / 10);
            EXPECT_EQ(request.m_nLimitExtendedOther, c.nNodes / 2);
        }
        EXPECT_EQ(CPathSearch::GetPoolSize(), 0u);  // the last instance freed it
    }
}

}  // namespace
