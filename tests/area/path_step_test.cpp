// The per-frame path step over areas with SR bitmaps and creatures from the
// object table: how each queued request leaves the frame, the frame's node
// budgets, lifted footprints, approached goals, explored cells and yielding
// occupants, failed allocations; and the request's copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_fixture.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "script/Script.h"

namespace {

using search_bitmap::Grid;

// Terrain 0 and 8 stop walkers; 1 costs 1.
constexpr uint8_t kStepCosts[16] = {255, 1, 2, 3, 4, 5, 6, 7, 255, 9, 10, 11, 12, 13, 14, 15};

CPoint CellCentre(CPoint cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

// The n-th allocation of the path code fails (0: none); all are counted.
int g_nPathStepFailAt = 0;
int g_nPathStepAllocs = 0;
bool PathStepAllocHook()
{
    return ++g_nPathStepAllocs != g_nPathStepFailAt;
}

class PathStep : public AreaTest {
protected:
    void TearDown() override
    {
        SetPathAllocHook(nullptr);
        m_pGame->SetBeingDestroyed(0);
        m_areas.clear();
        AreaTest::TearDown();
    }

    // An area of 640 x 480 pixels (a 40 x 40 search map, a 21 x 16
    // visibility map, all explored) over the grid.
    CGameArea& MakeArea(const Grid& grid, const char* pszName = "OSPTH1")
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480);
        std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a), pszName);
        EXPECT_NE(pArea, nullptr);
        search_bitmap::Install(*pArea, grid);
        pArea->GetVisibility().ExploreAll();
        m_areas.push_back(std::move(pArea));
        return *m_areas.back();
    }

    // A creature standing on the cell's centre, owned by the area.
    static CGameSprite* AddCreature(CGameArea& area, CPoint cell, uint8_t nEnemyAlly = 200)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "walker");
        pSprite->AddToArea(&area, cell.x == -1 ? cell : CellCentre(cell), 0, CGameArea::kListFront);
        return area.AdoptActor(pSprite);
    }

    // A walk of the creature to the goal cells' centres.
    static CPathRequest* Walk(CGameArea& area, const CGameSprite* pWalker, std::vector<CPoint> goalCells)
    {
        auto* pRequest = new CPathRequest;
        pRequest->m_pSearchMap = &area.GetSearchMap();
        std::memcpy(pRequest->m_costs, kStepCosts, sizeof(kStepCosts));
        pRequest->m_nWalkerId = pWalker != nullptr ? pWalker->GetId() : -1;
        pRequest->m_nEnemyAlly = pWalker != nullptr ? pWalker->GetAIType().GetEnemyAlly() : 2;
        for (CPoint cell : goalCells)
            pRequest->m_goals.push_back(CellCentre(cell));
        return pRequest;
    }

    // Queues as the owner does: kind 0 first, clearing the flag.
    void Queue(CPathRequest* pRequest)
    {
        if (pRequest->m_nKind == 0) {
            m_pGame->GetPendingSearchList().AddTail(pRequest);
            m_pGame->SetSearchBudget(0);
        } else {
            m_pGame->GetPendingSearchList2().AddTail(pRequest);
        }
    }

    // Queues the request, runs the step and hands the request back.
    std::unique_ptr<CPathRequest> Run(CPathRequest* pRequest)
    {
        Queue(pRequest);
        PathSearchStep();
        return std::unique_ptr<CPathRequest>(pRequest);
    }

    static CPoint LastCell(const CPathRequest& r)
    {
        return r.m_path.empty() ? CPoint(-1, -1) : PathNodeToCell(r.m_path.back());
    }

    // A corridor along row 5 of a walled map.
    static Grid Corridor()
    {
        Grid grid(40, 40, 0);
        grid.Fill(0, 5, 39, 5, 1);
        return grid;
    }

    std::vector<std::unique_ptr<CGameArea>> m_areas;
};

TEST_F(PathStep, GivenUpRequestsAreDeletedAndADyingGameFailsTheRest)
{
    CGameArea& area = MakeArea(Corridor());
    CGameSprite* pWalker = AddCreature(area, {1, 5});
    CPathRequest* pGivenUp = Walk(area, pWalker, {{30, 5}});
    pGivenUp->m_nState = CPathRequest::kGivenUp;
    Queue(pGivenUp);  // deleted by the step: the leak checker watches
    std::unique_ptr<CPathRequest> pWalk(Walk(area, pWalker, {{30, 5}}));
    std::unique_ptr<CPathRequest> pOther(Walk(area, pWalker, {{30, 5}}));
    pOther->m_nKind = 1;
    pOther->m_ptStartCell = CPoint(1, 5);
    Queue(pWalk.get());
    Queue(pOther.get());
    m_pGame->SetBeingDestroyed(1);
    PathSearchStep();
    EXPECT_EQ(pWalk->m_nState, CPathRequest::kFailed);
    EXPECT_EQ(pOther->m_nState, CPathRequest::kFailed);
    EXPECT_TRUE(pWalk->m_path.empty());
    EXPECT_TRUE(m_pGame->GetPendingSearchList().IsEmpty());
    EXPECT_TRUE(m_pGame->GetPendingSearchList2().IsEmpty());
}

TEST_F(PathStep, OnlyTheLastWalkOfTheFrameGoesPastItsNormalLimit)
{
    CGameArea& area = MakeArea(Corridor());
    CGameSprite* pWalker = AddCreature(area, {1, 5});
    std::unique_ptr<CPathRequest> pFirst(Walk(area, pWalker, {{35, 5}}));
    std::unique_ptr<CPathRequest> pSecond(Walk(area, pWalker, {{35, 5}}));
    for (CPathRequest* p : {pFirst.get(), pSecond.get()}) {
        p->m_nLimitNormal = 5;
        p->m_nLimitExtended = 1000;
        Queue(p);
    }
    PathSearchStep();
    EXPECT_EQ(pFirst->m_nState, CPathRequest::kDone);
    EXPECT_EQ(pFirst->m_nResult, 0);
    EXPECT_LT(LastCell(*pFirst).x, 10);
    EXPECT_EQ(pSecond->m_nState, CPathRequest::kDone);
    EXPECT_EQ(pSecond->m_nResult, 1);
    EXPECT_EQ(LastCell(*pSecond), CPoint(35, 5));
    EXPECT_EQ(m_pGame->GetSearchBudget(), 1);
}

TEST_F(PathStep, TargetCreatureIsLiftedSoThePathEndsOnItsCell)
{
    CGameArea& area = MakeArea(Corridor());
    CGameSprite* pWalker = AddCreature(area, {2, 5});
    CGameSprite* pTarget = AddCreature(area, {20, 5});
    pWalker->AddToSearchMap(CPoint(2, 5));
    pTarget->AddToSearchMap(CPoint(20, 5));
    const uint8_t nLiveFlags = area.GetSearchMap().GetCellFlags(CPoint(20, 5));

    // A goal point on it stops short: the target blocks that walk.
    std::unique_ptr<CPathRequest> pToPoint = Run(Walk(area, pWalker, {{20, 5}}));
    EXPECT_EQ(pToPoint->m_nResult, 1);
    EXPECT_EQ(LastCell(*pToPoint), CPoint(18, 5));  // its footprint is 3 x 3

    CPathRequest* pToTarget = Walk(area, pWalker, {});
    pToTarget->m_targetIds = {pTarget->GetId()};
    std::unique_ptr<CPathRequest> pDone = Run(pToTarget);
    EXPECT_EQ(pDone->m_nState, CPathRequest::kDone);
    EXPECT_EQ(pDone->m_nResult, 1);
    EXPECT_EQ(LastCell(*pDone), CPoint(20, 5));
    EXPECT_EQ(area.GetSearchMap().GetCellFlags(CPoint(20, 5)), nLiveFlags);  // only the copy changed

    // A walking target is walked to where its path ends.
    pTarget->SetPathNodes({uint32_t(PathNodeIndex(20, 5)), uint32_t(PathNodeIndex(27, 5))});
    pToTarget = Walk(area, pWalker, {});
    pToTarget->m_targetIds = {pTarget->GetId()};
    pDone = Run(pToTarget);
    EXPECT_EQ(LastCell(*pDone), CPoint(27, 5));
}

TEST_F(PathStep, EnemyAllyDecidesUnexploredCellsAndYieldingOccupants)
{
    CGameArea& area = MakeArea(Corridor());
    CAreaVisibility& vis = area.GetVisibility();
    struct Case {
        uint8_t nEnemyAlly;
        bool bUnexploredBand;  // visibility column 8: search cells x 16 and 17
        bool bYieldingOccupant; // one at (10, 5)
        int16_t nResult;
    } const cases[] = {
        {2, true, false, 0},
        {200, true, false, 1},
        {200, false, true, 0},  // yielding occupants are walls to it
        {2, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nEnemyAlly) << " band " << c.bUnexploredBand << " occupant "
                                        << c.bYieldingOccupant);
        vis.UnexploreAll();
        for (int32_t n = 0; n < vis.GetWidth() * vis.GetHeight(); n++)
            if (!c.bUnexploredBand || n % vis.GetWidth() != 8)
                vis.SetCellExplored(n);
        if (c.bYieldingOccupant)
            area.GetSearchMap().AddObject(CPoint(10, 5), 0, 1, 1);
        CGameSprite* pWalker = AddCreature(area, {1, 5}, c.nEnemyAlly);
        // Its footprint is lifted while it plans, as the walk's submission does.
        pWalker->RemoveFromSearchMap(CPoint(1, 5), c.nEnemyAlly, pWalker->GetPersonalSpace());
        std::unique_ptr<CPathRequest> pDone = Run(Walk(area, pWalker, {{30, 5}}));
        EXPECT_EQ(pDone->m_nState, CPathRequest::kDone);
        EXPECT_EQ(pDone->m_nResult, c.nResult);
        for (uint32_t node : pDone->m_path) {
            const CPoint cell = PathNodeToCell(node);
            if (c.nEnemyAlly <= 15) {
                EXPECT_TRUE(CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(CPoint(cell.x * 16, cell.y * 12)))));
            }
        }
        if (c.bYieldingOccupant)
            area.GetSearchMap().RemoveObject(CPoint(10, 5), 0, 1, 1);
        pWalker->RemoveFromArea();  // the next case's walker stands alone on its cell
    }
}

TEST_F(PathStep, WalkerStartAndGoalFaultsEndTheRequest)
{
    CGameArea& area = MakeArea(Corridor());
    CGameArea& other = MakeArea(Corridor(), "OSPTH2");
    CGameSprite* pWalker = AddCreature(area, {1, 5});
    CGameSprite* pOffMap = AddCreature(area, {-1, -1});
    CGameSprite* pElsewhere = AddCreature(other, {1, 5});
    struct Case {
        const char* pszWhat;
        const CGameSprite* pWalker;
        std::vector<CPoint> goals;
        std::vector<int32_t> targets;
        uint8_t nKind;
        CPoint start;
        uint8_t nState;
    } const cases[] = {
        {"walker gone", nullptr, {{30, 5}}, {}, 0, {-1, -1}, CPathRequest::kFailed},
        {"walker off the map", pOffMap, {{30, 5}}, {}, 0, {-1, -1}, CPathRequest::kFailed},
        {"walker in another area", pElsewhere, {{30, 5}}, {}, 0, {-1, -1}, CPathRequest::kFailed},
        {"no goal and no target", pWalker, {}, {}, 0, {-1, -1}, CPathRequest::kNothingToSearch},
        {"only a target that is gone", pWalker, {}, {-1}, 0, {-1, -1}, CPathRequest::kNothingToSearch},
        {"start off the grid", pWalker, {{30, 5}}, {}, 1, {400, 5}, CPathRequest::kFailed},
        {"start on the grid", pWalker, {{30, 5}}, {}, 2, {3, 5}, CPathRequest::kDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPathRequest* pRequest = Walk(area, c.pWalker, c.goals);
        pRequest->m_targetIds = c.targets;
        pRequest->m_nKind = c.nKind;
        pRequest->m_ptStartCell = c.start;
        std::unique_ptr<CPathRequest> pDone = Run(pRequest);
        EXPECT_EQ(pDone->m_nState, c.nState);
        if (c.nState == CPathRequest::kDone) {
            ASSERT_FALSE(pDone->m_path.empty());
            EXPECT_EQ(PathNodeToCell(pDone->m_path.front()), c.start);
        } else {
            EXPECT_TRUE(pDone->m_path.empty());
        }
    }
}

TEST_F(PathStep, EachFailedAllocationOfARequestEndsItCleanly)
{
    Grid grid(40, 40, 1);
    CGameArea& area = MakeArea(grid);
    CGameSprite* pWalker = AddCreature(area, {2, 2});
    CGameSprite* pTarget = AddCreature(area, {20, 9});
    SetPathAllocHook(PathStepAllocHook);
    constexpr int kWorkingArrays = 5;  // goal cells, spaces, yielding flags, centres, moving flags
    for (g_nPathStepFailAt = 1;; g_nPathStepFailAt++) {
        SCOPED_TRACE(g_nPathStepFailAt);
        g_nPathStepAllocs = 0;
        CPathRequest* pRequest = Walk(area, pWalker, {{30, 20}});
        pRequest->m_targetIds = {pTarget->GetId()};
        pRequest->m_groupIds = {pWalker->GetId()};
        pRequest->m_bSmoothing = 1;
        pRequest->m_nLimitExtended = 102400;
        std::unique_ptr<CPathRequest> pDone = Run(pRequest);
        if (g_nPathStepAllocs < g_nPathStepFailAt) {
            // Nothing failed: the whole request went through.
            EXPECT_EQ(pDone->m_nState, CPathRequest::kDone);
            EXPECT_EQ(pDone->m_nResult, 1);
            EXPECT_GT(g_nPathStepFailAt, kWorkingArrays + 2);
            break;
        }
        if (g_nPathStepFailAt <= kWorkingArrays) {
            EXPECT_EQ(pDone->m_nState, CPathRequest::kFailed);
        } else {
            EXPECT_EQ(pDone->m_nState, CPathRequest::kDone);
            EXPECT_EQ(pDone->m_nResult, -1);
        }
        EXPECT_TRUE(pDone->m_path.empty());
        ASSERT_LT(g_nPathStepFailAt, 20);
    }
    g_nPathStepFailAt = 0;
}

TEST_F(PathStep, DoorTargetsWalkingMembersAndReRoutesDecideTheWay)
{
    CGameArea& area = MakeArea(Corridor());
    CGameSprite* pWalker = AddCreature(area, {1, 5});
    CGameSprite* pFarWalker = AddCreature(area, {36, 5});
    std::vector<uint8_t> record(256, 0);
    auto* pDoor = new CGameDoor(&area, record.data(), record.data(), record.data());
    pDoor->m_ptUse[0] = CellCentre({30, 5});
    pDoor->m_ptUse[1] = CellCentre({8, 5});
    for (CGameSprite* p : {pWalker, pFarWalker}) {
        CPathRequest* pRequest = Walk(area, p, {});
        pRequest->m_targetIds = {pDoor->GetId()};
        std::unique_ptr<CPathRequest> pDone = Run(pRequest);
        EXPECT_EQ(LastCell(*pDone), p == pWalker ? CPoint(8, 5) : CPoint(30, 5));  // the nearer use point
    }
    pDoor->RemoveAndDelete();

    // A member standing in the corridor blocks the walk until it walks too;
    // a re-route ignores the group.
    CGameSprite* pMember = AddCreature(area, {15, 5});
    pMember->AddToSearchMap(CPoint(15, 5));
    struct Case {
        bool bMoving;
        uint32_t bReRoute;
        int16_t nResult;
    } const cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moving " << c.bMoving << " re-route " << c.bReRoute);
        if (c.bMoving)
            pMember->SetCurrentAction(CScriptAction(23, CPoint(400, 66), 0, 0));
        CPathRequest* pRequest = Walk(area, pWalker, {{25, 5}});
        pRequest->m_groupIds = {pMember->GetId(), pWalker->GetId()};
        pRequest->m_bReRoute = c.bReRoute;
        std::unique_ptr<CPathRequest> pDone = Run(pRequest);
        EXPECT_EQ(pDone->m_nState, CPathRequest::kDone);
        EXPECT_EQ(pDone->m_nResult, c.nResult);
    }
}

TEST_F(PathStep, ReRouteBlocksTheCornersOfTheWalkersOwnFootprint)
{
    CGameArea& area = MakeArea(Grid(40, 40, 1));
    CGameSprite* pWalker = AddCreature(area, {5, 5});
    for (uint32_t bReRoute : {0u, 1u}) {
        SCOPED_TRACE(bReRoute);
        CPathRequest* pRequest = Walk(area, pWalker, {{12, 12}});
        pRequest->m_bReRoute = bReRoute;
        std::unique_ptr<CPathRequest> pDone = Run(pRequest);
        EXPECT_EQ(pDone->m_nResult, 1);
        ASSERT_GT(pDone->m_path.size(), 2u);
        EXPECT_EQ(PathNodeToCell(pDone->m_path[1]) == CPoint(6, 6), bReRoute == 0);
    }
}

// ---- Goals approached ----

class GoalApproach : public PathStep {};

TEST_F(GoalApproach, WallGoalsMoveBackTowardTheWalkerOrAreDropped)
{
    Grid grid(40, 40, 1);
    grid.Fill(22, 0, 39, 39, 0);
    CGameArea& area = MakeArea(grid);
    CGameSprite* pWalker = AddCreature(area, {2, 10});
    std::unique_ptr<CPathRequest> pNear = Run(Walk(area, pWalker, {{23, 10}}));  // two cells in
    EXPECT_EQ(pNear->m_nState, CPathRequest::kDone);
    EXPECT_EQ(pNear->m_nResult, 1);
    EXPECT_EQ(LastCell(*pNear), CPoint(21, 10));
    std::unique_ptr<CPathRequest> pDeep = Run(Walk(area, pWalker, {{33, 10}}));  // twelve cells in
    EXPECT_EQ(pDeep->m_nState, CPathRequest::kNothingToSearch);
    EXPECT_TRUE(pDeep->m_path.empty());
    // With first-goal-only the later goal is dropped though it is open.
    CPathRequest* pFirst = Walk(area, pWalker, {{23, 10}, {5, 30}});
    pFirst->m_bFirstGoalOnly = 1;
    std::unique_ptr<CPathRequest> pDone = Run(pFirst);
    EXPECT_EQ(LastCell(*pDone), CPoint(21, 10));
}

TEST_F(GoalApproach, AdjustGoalCellWalksTheLineOneCellAStep)
{
    Grid grid(40, 40, 1);
    grid.Fill(18, 0, 39, 39, 0);
    CGameArea& area = MakeArea(grid);
    std::vector<uint8_t> copy(1600);
    area.GetSearchMap().SetCostTable(kStepCosts, copy.data(), 200, 3);
    struct Case {
        CPoint start, goal;
        int32_t nResult;
        CPoint moved;
    } const cases[] = {
        {{0, 4}, {5, 4}, 1, {5, 4}},     // open: it stays
        {{0, 4}, {0, 4}, 0, {0, 4}},     // the start itself
        {{0, 4}, {20, 14}, 1, {17, 13}}, // the minor axis moves every other step
        {{0, 4}, {26, 4}, 1, {17, 4}},   // ninth step: the tenth cell tested
        {{0, 4}, {27, 4}, 0, {27, 4}},   // ten cells of wall
        {{16, 4}, {19, 4}, 1, {17, 4}},
        {{20, 4}, {24, 4}, 0, {24, 4}},  // the line reaches the start first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goal.x << "," << c.goal.y);
        CPoint goal = c.goal;
        EXPECT_EQ(area.AdjustGoalCell(c.start.x, c.start.y, goal, 1, 10), c.nResult);
        EXPECT_EQ(goal, c.moved);
    }
    area.GetSearchMap().SetCostTable(nullptr, nullptr, 0, 0);
}

// ---- The request's copy ----

TEST(PathRequestCopy, CopyKeepsTheWalkAndStartsTheSearchAgain)
{
    CPathRequest a;
    a.m_nState = CPathRequest::kDone, a.m_nDelay = 9, a.m_bReRoute = 1, a.m_nKind = 2;
    a.m_nEnemyAlly = 40, a.m_bWalkerOnMap = 0, a.m_bSmoothing = 1, a.m_bFirstGoalOnly = 1, a.m_nWalkerId = 77;
    a.m_pSearchMap = reinterpret_cast<CAreaSearchMap*>(uintptr_t(0x1000));  // never followed
    a.m_costs[3] = 9;
    a.m_ptStartCell = CPoint(4, 4);
    a.m_groupIds = {1, 2}, a.m_targetIds = {3}, a.m_goals = {CPoint(5, 6)};
    a.m_nLimitNormal = 11, a.m_nLimitExtended = 12, a.m_nLimitNormalOther = 13, a.m_nLimitExtendedOther = 14;
    a.m_bYieldingPassable = 0, a.m_nResult = 1, a.m_path = {5};
    const CPathRequest b(a);
    EXPECT_EQ(b.m_nState, 0);
    EXPECT_EQ(b.m_nDelay, 0);
    EXPECT_EQ(b.m_bReRoute, 0u);
    EXPECT_EQ(b.m_nKind, 0);
    EXPECT_EQ(b.m_ptStartCell, CPoint(-1, -1));
    EXPECT_EQ(b.m_nResult, 0);
    EXPECT_TRUE(b.m_path.empty());
    EXPECT_EQ(b.m_nEnemyAlly, 40);
    EXPECT_EQ(b.m_bWalkerOnMap, 0u);
    EXPECT_EQ(b.m_pSearchMap, a.m_pSearchMap);
    EXPECT_EQ(std::memcmp(b.m_costs, a.m_costs, sizeof(a.m_costs)), 0);
    EXPECT_EQ(b.m_bSmoothing, 1u);
    EXPECT_EQ(b.m_bFirstGoalOnly, 1u);
    EXPECT_EQ(b.m_nWalkerId, 77);
    EXPECT_EQ(b.m_groupIds, a.m_groupIds);
    EXPECT_EQ(b.m_targetIds, a.m_targetIds);
    EXPECT_EQ(b.m_goals.size(), 1u);
    EXPECT_EQ(b.m_nLimitNormal, 11);
    EXPECT_EQ(b.m_nLimitExtended, 12);
    EXPECT_EQ(b.m_nLimitNormalOther, 13);
    EXPECT_EQ(b.m_nLimitExtendedOther, 14);
    EXPECT_EQ(b.m_bYieldingPassable, 0u);

    // An array that cannot be copied stays empty; the others are copied.
    SetPathAllocHook(PathStepAllocHook);
    for (g_nPathStepFailAt = 1; g_nPathStepFailAt <= 3; g_nPathStepFailAt++) {
        g_nPathStepAllocs = 0;
        const CPathRequest c(a);
        EXPECT_EQ(c.m_groupIds.empty(), g_nPathStepFailAt == 1);
        EXPECT_EQ(c.m_targetIds.empty(), g_nPathStepFailAt == 2);
        EXPECT_EQ(c.m_goals.empty(), g_nPathStepFailAt == 3);
    }
    SetPathAllocHook(nullptr);
    g_nPathStepFailAt = 0;
}

}  // namespace
