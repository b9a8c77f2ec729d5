// Strolling about (actions 85, 130 and 200) and walking in file behind a
// leader (actions 88 and 89 with the cut of the leader's path). The areas
// are real files over a search bitmap, shown through an active view; the
// generator is seeded, and the ranges of the points drawn are read off
// many runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathSearch.h"
#include "area/SelectionGroup.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kAreaWidth = 2560, kAreaHeight = 1920;  // 160 x 160 search cells
const CPoint kMiddle(1280, 960);

CScriptAction Order(uint16_t nId, int32_t nInt1 = 0)
{
    CScriptAction action(nId, CPoint(-1, -1), nInt1, -1);
    return action;
}

std::vector<int> QueueIds(const CGameSprite& s)
{
    std::vector<int> ids;
    for (int i = 0; i < s.GetQueueLength(); i++)
        ids.push_back(s.GetQueuedAction(i).GetActionId());
    return ids;
}

// The smallest and largest offsets seen on one axis.
struct Span {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    void Add(int32_t n) { lo = std::min(lo, n), hi = std::max(hi, n); }
};

class WalkFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        SeedRandom(133);
    }

    // The area over a grid of one terrain code, shown at a view of w x h.
    CGameArea& MakeArea(uint8_t nTerrain = 1, int32_t w = 800, int32_t h = 600)
    {
        // A name of its own each time, the bitmap of a name once read
        // stays; short enough that "<name>SR" is a resource name.
        const search_bitmap::Grid grid(kAreaWidth / 16, kAreaHeight / 12, nTerrain);
        const std::string name = "OSW" + std::to_string(m_nAreas++);
        CGameArea& area = search_bitmap::MakeSeenArea(*m_pGame, name.c_str(), grid, kAreaWidth, kAreaHeight);
        EXPECT_TRUE(view_fixture::ActivateView(area, CRect(0, 0, w, h)));
        m_pArea = &area;
        return area;
    }

    CGameSprite* Enter(const CPoint& pt, const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stroller");
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    // One run of the action from an empty queue; its result.
    static int16_t RunOnce(CGameSprite& s, uint16_t nId)
    {
        s.ClearActions(false);
        s.SetCurrentAction(Order(nId));
        return s.ExecuteAction();
    }

    // Action 200 n times: the spans of the walk points it queued, measured
    // from the base point.
    void WalkSpans(CGameSprite& s, const CPoint& base, Span& x, Span& y, int n = 300)
    {
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(RunOnce(s, 200), CGameAIObject::kActionDone);
            ASSERT_EQ(QueueIds(s), std::vector<int>({23, 200}));
            const CScriptAction& walk = s.GetQueuedAction(0);
            EXPECT_EQ(walk.GetInt1(), -2);
            EXPECT_EQ(walk.GetInt2(), -1);
            x.Add(walk.GetDest().x - base.x);
            y.Add(walk.GetDest().y - base.y);
        }
    }

    // The offsets span [lo, hi] and come within a 25th of it of both ends.
    static void ExpectSpan(const Span& s, int32_t lo, int32_t hi, const char* pszAxis)
    {
        const int32_t nNear = (hi - lo + 1) / 25;
        EXPECT_GE(s.lo, lo) << pszAxis;
        EXPECT_LE(s.hi, hi) << pszAxis;
        EXPECT_LE(s.lo, lo + nNear) << pszAxis;
        EXPECT_GE(s.hi, hi - nNear) << pszAxis;
    }

    CGameArea* m_pArea = nullptr;
    int m_nAreas = 0;
};

using CreatureRandomWalkTest = WalkFixture;
using FormationFollowTest = WalkFixture;

}  // namespace

// ---- Actions 85, 130 and 200: what they queue

// Off the screen (out of the view, or on an unexplored cell) 85 and 130
// only pause 1..40 seconds; on it 130 always turns and pauses 1..10, 85
// either does that or walks. Each run queues its own action behind.
TEST_F(CreatureRandomWalkTest, RandomWalkQueuesByScreenAndAction)
{
    struct Row {
        const char* pszName;
        uint16_t nId;
        CPoint pt;
        bool bUnexplored;
        bool bMayWalk, bMayTurn, bMayPauseLong;
    };
    const Row rows[] = {
        {"85 out of the view", 85, CPoint(1800, 1500), false, false, false, true},
        {"85 on an unexplored cell", 85, CPoint(400, 300), true, false, false, true},
        {"130 out of the view", 130, CPoint(1800, 1500), false, false, false, true},
        {"130 on the screen", 130, CPoint(400, 300), false, false, true, false},
        {"85 on the screen", 85, CPoint(400, 300), false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        MakeArea();
        CGameSprite* p = Enter(row.pt);
        CAreaVisibility& vis = m_pArea->GetVisibility();
        if (row.bUnexplored)
            vis.ClearCellExplored(vis.PointToCell(row.pt));
        EXPECT_EQ(p->IsVisibleOnScreen(false), !row.bMayPauseLong);
        int nWalks = 0, nTurns = 0, nPauses = 0;
        for (int i = 0; i < 60; i++) {
            ASSERT_EQ(RunOnce(*p, row.nId), CGameAIObject::kActionDone);
            const std::vector<int> ids = QueueIds(*p);
            ASSERT_FALSE(ids.empty());
            EXPECT_EQ(ids.back(), row.nId);
            EXPECT_EQ(p->GetQueuedAction(int(ids.size()) - 1).GetInt1(), 0);
            const CScriptAction& head = p->GetQueuedAction(0);
            if (ids == std::vector<int>({63, int(row.nId)})) {
                nPauses++;
                EXPECT_GE(head.GetInt1(), 1);
                EXPECT_LE(head.GetInt1(), 40);
            } else if (ids == std::vector<int>({63, 84, int(row.nId)})) {
                nTurns++;
                EXPECT_GE(head.GetInt1(), 1);
                EXPECT_LE(head.GetInt1(), 10);
                EXPECT_GE(p->GetQueuedAction(1).GetInt1(), 0);
                EXPECT_LE(p->GetQueuedAction(1).GetInt1(), 15);
            } else if (ids == std::vector<int>({23, int(row.nId)})) {
                nWalks++;
            } else {
                ADD_FAILURE() << "queue of " << ids.size();
            }
        }
        EXPECT_EQ(nWalks > 0, row.bMayWalk);
        EXPECT_EQ(nTurns > 0, row.bMayTurn);
        EXPECT_EQ(nPauses > 0, row.bMayPauseLong);
    }
}

// A pending interrupt leaves the queue alone and answers 1 (85 and 200);
// action 200 walks off the screen too, and ends at once without queuing
// while the game is over or the world screen holds the game.
TEST_F(CreatureRandomWalkTest, RandomWalkInterruptCountdownAndHold)
{
    MakeArea();
    CGameSprite* p = Enter(CPoint(1800, 1500));
    for (uint16_t nId : {85, 130, 200}) {
        p->ClearActions(false);
        p->SetCurrentAction(Order(nId));
        p->SetInterrupt(true);  // a response queued since the action began
        EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionInterruptible) << nId;
        EXPECT_TRUE(QueueIds(*p).empty()) << nId;
    }
    EXPECT_EQ(RunOnce(*p, 200), CGameAIObject::kActionDone);
    EXPECT_EQ(QueueIds(*p), std::vector<int>({23, 200}));

    m_pGame->SetGameOverCountdown(45);
    EXPECT_EQ(RunOnce(*p, 200), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueueIds(*p).empty());
    m_pGame->SetGameOverCountdown(0);

    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    ASSERT_NE(pWorld, nullptr);
    pWorld->SetActionHold(1);
    pWorld->SetActionHoldDelay(0);
    EXPECT_EQ(RunOnce(*p, 200), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueueIds(*p).empty());
    pWorld->SetActionHoldDelay(5);  // held, but the countdown still runs
    EXPECT_EQ(RunOnce(*p, 200), CGameAIObject::kActionDone);
    EXPECT_EQ(QueueIds(*p), std::vector<int>({23, 200}));
    pWorld->SetActionHold(0);
}

// ---- The walk point

// The range by viewport and restriction: a restriction narrower than half
// the view takes its place on that axis.
TEST_F(CreatureRandomWalkTest, RandomWalkRangeByViewportAndRadius)
{
    struct Row {
        int32_t w, h;
        uint16_t r;
        int32_t xLo, xHi, yLo, yHi;
    };
    const Row rows[] = {
        {800, 600, 100, -50, 49, -50, 49},     // 2r below both: W = H = 100
        {800, 600, 500, -400, 399, -300, 299}, // 2r above both: the view stays
        {800, 600, 350, -175, 174, -300, 299}, // below the width only
        {800, 600, 0, -400, 399, -300, 299},   // no restriction
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("view " + std::to_string(row.w) + " radius " + std::to_string(row.r));
        MakeArea(1, row.w, row.h);
        CGameSprite* p = Enter(kMiddle);
        p->SetMoveRestrictions(row.r, 0);
        p->SetDestination(kMiddle);
        Span x, y;
        WalkSpans(*p, kMiddle, x, y);
        ExpectSpan(x, row.xLo, row.xHi, "x");
        ExpectSpan(y, row.yLo, row.yHi, "y");
    }
}

// The base point: farther from home than the restriction (compared with
// the squared distance) the creature draws around its home, nearer around
// itself; with no restriction always around itself.
TEST_F(CreatureRandomWalkTest, RandomWalkHomePointRule)
{
    struct Row {
        const char* pszName;
        int32_t nHomeDx;
        uint16_t r;
        bool bAroundHome;
        int32_t nHalf;
    };
    const Row rows[] = {
        {"20 pixels away, radius 100", 20, 100, true, 50},
        {"5 pixels away, radius 100", 5, 100, false, 50},
        {"far away, no radius", 300, 0, false, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        MakeArea();
        CGameSprite* p = Enter(kMiddle);
        const CPoint home(kMiddle.x + row.nHomeDx, kMiddle.y);
        p->SetMoveRestrictions(row.r, 0);
        p->SetDestination(home);
        Span x, y;
        WalkSpans(*p, row.bAroundHome ? home : kMiddle, x, y);
        ExpectSpan(x, -row.nHalf, row.nHalf - 1, "x");
    }
}

// Points beyond the area's edge are clamped to its last column or row.
TEST_F(CreatureRandomWalkTest, RandomWalkClampsToTheAreaEdge)
{
    for (const CPoint& corner : {CPoint(20, 30), CPoint(kAreaWidth - 20, kAreaHeight - 30)}) {
        MakeArea();
        CGameSprite* p = Enter(corner);
        Span x, y;
        WalkSpans(*p, CPoint(0, 0), x, y, 100);
        EXPECT_GE(x.lo, 0);
        EXPECT_GE(y.lo, 0);
        EXPECT_LE(x.hi, kAreaWidth - 1);
        EXPECT_LE(y.hi, kAreaHeight - 1);
        if (corner.x < 100) {
            EXPECT_EQ(x.lo, 0);
            EXPECT_EQ(y.lo, 0);
        } else {
            EXPECT_EQ(x.hi, kAreaWidth - 1);
            EXPECT_EQ(y.hi, kAreaHeight - 1);
        }
    }
}

// Herding: the flags name the fields a companion must share; the nearest
// such creature in sight pulls the points towards it by at most half the
// range on each axis.
TEST_F(CreatureRandomWalkTest, RandomWalkHerdPull)
{
    constexpr uint32_t kRace = 0x4000000, kGender = 0x20000000, kClass = 0x8000000;
    struct Row {
        const char* pszName;
        uint32_t nFlags;
        int32_t nCompanionDx;
        uint8_t nCompanionGender;
        int32_t nPull;
    };
    const Row rows[] = {
        {"same race and gender, 300 east", kRace | kGender, 300, 2, 100},
        {"same race and gender, 40 west", kRace | kGender, -40, 2, -40},
        {"gender differs", kRace | kGender, 300, 1, 0},
        {"class asked, class differs", kRace | kClass, 300, 2, 0},
        {"no herding", 0, 300, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        MakeArea(1, 200, 600);
        cre_writer::Creature walker;
        walker.flags = row.nFlags, walker.race = 5, walker.gender = 2, walker.klass = 2;
        CGameSprite* p = Enter(kMiddle, walker);
        cre_writer::Creature companion;
        companion.race = 5, companion.gender = row.nCompanionGender, companion.klass = 3;
        Enter(CPoint(kMiddle.x + row.nCompanionDx, kMiddle.y), companion);
        Span x, y;
        WalkSpans(*p, kMiddle, x, y);
        ExpectSpan(x, -100 + row.nPull, 99 + row.nPull, "x");
        ExpectSpan(y, -300, 299, "y");
    }
}

// Blocked cells: every draw of a try is tested, and after 100 blocked
// draws the last point stands. Without a restriction, or without a home,
// the first try is taken: one try draws twice per point, which the
// generator's position after the run shows.
TEST_F(CreatureRandomWalkTest, RandomWalkBlockedCellsAndFirstTry)
{
    struct Row {
        const char* pszName;
        uint8_t nTerrain;
        uint16_t r;
        bool bHome;
        int nDraws;
    };
    const Row rows[] = {
        {"every cell blocked, no restriction", 0, 0, true, 200},
        {"every cell blocked, no home", 0, 100, false, 200},
        {"open, no restriction", 1, 0, true, 2},
        {"open, no home", 1, 100, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        MakeArea(row.nTerrain);
        CGameSprite* p = Enter(CPoint(300, 240));
        p->SetMoveRestrictions(row.r, 0);
        p->SetDestination(row.bHome ? CPoint(300, 240) : CPoint(-1, -1));
        SeedRandom(7);
        for (int i = 0; i < row.nDraws; i++)
            NextRandom();
        const int32_t nAfter = NextRandom();
        p->ClearActions(false);
        p->SetCurrentAction(Order(200));
        SeedRandom(7);
        EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
        EXPECT_EQ(NextRandom(), nAfter);
        ASSERT_EQ(QueueIds(*p), std::vector<int>({23, 200}));
        const CPoint& pt = p->GetQueuedAction(0).GetDest();
        EXPECT_TRUE(pt.x >= 0 && pt.x < kAreaWidth && pt.y >= 0 && pt.y < kAreaHeight);
    }
}

// ---- Walking in file

// The cut of a leader's path by place, from its end: k = 3 cells a place.
// Cells are given; the answer is the top-left pixel of the new end.
TEST_F(FormationFollowTest, FormationFollowShortenPathTable)
{
    struct Row {
        const char* pszName;
        std::vector<CPoint> cells;
        int32_t nPlace;
        CPoint expect;
        bool bFellShort;
        std::vector<CPoint> after;  // the nodes left, as cells
    };
    const Row rows[] = {
        {"place 2 on four nodes: the last dropped, 2 cells back along x",
         {{2, 10}, {5, 10}, {10, 10}, {10, 14}}, 2, {8 * 16, 10 * 12}, false, {{2, 10}, {5, 10}, {8, 10}}},
        {"three nodes, the last step shorter than k: beyond B",
         {{2, 10}, {10, 10}, {11, 10}}, 1, {7 * 16, 10 * 12}, true, {{2, 10}, {10, 10}, {11, 10}}},
        {"exactly k on four nodes: ends at B",
         {{2, 10}, {5, 10}, {8, 10}, {11, 10}}, 1, {8 * 16, 10 * 12}, false, {{2, 10}, {5, 10}, {8, 10}}},
        {"exactly k on three nodes: the end stays",
         {{2, 10}, {8, 10}, {11, 10}}, 1, {11 * 16, 10 * 12}, false, {{2, 10}, {8, 10}, {11, 10}}},
        {"a diagonal step: the moved end rounds down",
         {{0, 0}, {6, 8}}, 1, {4 * 16, 5 * 12}, false, {{0, 0}, {4, 5}}},
        {"a direct route to the walker's own cell: short at the cell",
         {{10, 10}, {10, 10}}, 1, {10 * 16, 10 * 12}, true, {{10, 10}, {10, 10}}},
        {"a step of no length at the end of a longer path is passed over",
         {{2, 10}, {5, 10}, {10, 10}, {10, 10}}, 1, {7 * 16, 10 * 12}, false, {{2, 10}, {5, 10}, {7, 10}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        std::vector<uint32_t> nodes;
        for (const CPoint& c : row.cells)
            nodes.push_back(uint32_t(PathNodeIndex(c.x, c.y)));
        bool bFellShort = !row.bFellShort;
        EXPECT_EQ(CGameSprite::ShortenFollowPath(nodes, row.nPlace, bFellShort), row.expect);
        EXPECT_EQ(bFellShort, row.bFellShort);
        std::vector<CPoint> after;
        for (uint32_t n : nodes)
            after.push_back(PathNodeToCell(n));
        EXPECT_EQ(after, row.after);
    }
}

// The leader marks its next walk for the group and walks; when the walk
// starts the group hands the path to the follower with action 89.
TEST_F(FormationFollowTest, FormationFollowLeaderHandsOverOnWalkStart)
{
    MakeArea();
    CGameSprite* pLeader = Enter(CPoint(200, 240));
    CGameSprite* pFollower = Enter(CPoint(150, 240));
    CSelectionGroup& group = m_pGame->GetSelectionGroup();
    group.AddMember(pLeader->GetId());
    group.AddMember(pFollower->GetId());

    CScriptAction lead(88, CPoint(500, 240), 0, 0);
    pLeader->SetCurrentAction(lead);
    EXPECT_EQ(pLeader->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_TRUE(pLeader->GetFormationHandOver());
    ASSERT_EQ(QueueIds(*pLeader), std::vector<int>({23}));
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetDest(), CPoint(500, 240));
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetInt1(), 0);
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetInt2(), -1);

    pLeader->SetWalkGoal(CPoint(500, 240));
    pLeader->SetPathTo(CPoint(500, 240), 0);
    ASSERT_NE(pLeader->GetPath(), nullptr) << "an open straight line is walked at once";
    EXPECT_FALSE(pLeader->GetFormationHandOver());
    ASSERT_EQ(pFollower->GetQueuedPaths().size(), 1u);
    const std::vector<int> ids = QueueIds(*pFollower);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 89), ids.end());
}

// One follower's action 89 from its first step: the cases where it gives
// the path up for a straight walk (action 90) to its end point, and the
// one where it is already there.
TEST_F(FormationFollowTest, FormationFollowFirstStepCases)
{
    // The leader stood at cell (10, 20); its path runs 12 cells east.
    const CPoint L(160, 240);
    const std::vector<CPoint> east = {{10, 20}, {16, 20}, {22, 20}};
    struct Row {
        const char* pszName;
        CPoint pt;
        std::vector<CPoint> cells;
        int32_t nPlace;
        int16_t nResult;
        bool bStraight;    // action 90 follows
        CPoint D;
    };
    const Row rows[] = {
        {"600 pixels from the start", CPoint(760, 240), east, 1, -1, true, {19 * 16, 20 * 12}},
        {"nearer its end than the start", CPoint(290, 240), east, 1, -1, true, {19 * 16, 20 * 12}},
        {"the path too short for place 2", CPoint(170, 240), {{10, 20}, {13, 20}, {14, 20}}, 2, -1, true,
         {7 * 16, 20 * 12}},
        {"on the way to the start", CPoint(100, 240), east, 1, 1, false, {19 * 16, 20 * 12}},
        {"already at its end", L, {{10, 20}, {13, 20}, {10, 20}}, 1, -1, false, {10 * 16, 20 * 12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        MakeArea();
        CGameSprite* p = Enter(row.pt);
        std::vector<uint32_t> nodes;
        for (const CPoint& c : row.cells)
            nodes.push_back(uint32_t(PathNodeIndex(c.x, c.y)));
        p->QueueFollowPath(nodes.data(), int32_t(nodes.size()));
        CScriptAction follow(89, CPoint(900, 240), row.nPlace, L.x);
        follow.SetInt3(L.y);
        p->SetCurrentAction(follow);
        p->StepCurrentAction(false);
        EXPECT_EQ(p->GetLastActionResult(), row.nResult);
        if (row.bStraight) {
            EXPECT_EQ(p->GetCurrentAction().GetActionId(), 90);
            EXPECT_EQ(p->GetCurrentAction().GetDest(), row.D);
            EXPECT_EQ(p->GetCurrentAction().GetInt1(), 0);
            EXPECT_EQ(p->GetCurrentAction().GetInt2(), -1);
            EXPECT_TRUE(p->GetQueuedPaths().empty()) << "the path is given up";
        } else if (row.nResult == CGameAIObject::kActionDone) {
            EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
            EXPECT_TRUE(p->GetQueuedPaths().empty());
            EXPECT_NE(p->GetPath(), nullptr) << "the path is taken over";
        } else {
            EXPECT_EQ(p->GetCurrentAction().GetActionId(), 89);
            EXPECT_EQ(p->GetCurrentAction().GetDest(), row.D);
            EXPECT_EQ(p->GetCurrentAction().GetFlags() & 0x10000000, 0);
            ASSERT_EQ(p->GetQueuedPaths().size(), 1u) << "the path waits";
        }
    }
    // No path queued at all.
    MakeArea();
    CGameSprite* p = Enter(CPoint(100, 240));
    CScriptAction follow(89, CPoint(900, 240), 1, L.x);
    follow.SetInt3(L.y);
    p->SetCurrentAction(follow);
    p->StepCurrentAction(false);
    EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionFailed);
}

// The later steps: reaching the start takes the (already cut) path over
// and walks it; arriving in the end cell ends the action; a path lost on
// the way is finished with a straight walk.
TEST_F(FormationFollowTest, FormationFollowTakesOverAndFinishes)
{
    const CPoint L(160, 240);
    const std::vector<uint32_t> nodes = {uint32_t(PathNodeIndex(10, 20)), uint32_t(PathNodeIndex(16, 20)),
                                         uint32_t(PathNodeIndex(22, 20))};
    for (bool bArrive : {true, false}) {
        SCOPED_TRACE(bArrive ? "arrives" : "loses the path");
        MakeArea();
        CGameSprite* p = Enter(CPoint(100, 240));
        p->QueueFollowPath(nodes.data(), 3);
        CScriptAction follow(89, CPoint(900, 240), 1, L.x);
        follow.SetInt3(L.y);
        p->SetCurrentAction(follow);
        p->StepCurrentAction(false);
        ASSERT_EQ(p->GetLastActionResult(), CGameAIObject::kActionInterruptible);
        const CPoint D = p->GetCurrentAction().GetDest();
        EXPECT_EQ(D, CPoint(19 * 16, 20 * 12));

        p->JumpToPoint(L.x, L.y, 0, 0, 0);
        p->StepCurrentAction(false);
        ASSERT_EQ(p->GetLastActionResult(), CGameAIObject::kActionInterruptible);
        EXPECT_NE(p->GetCurrentAction().GetFlags() & 0x10000000, 0);
        EXPECT_TRUE(p->GetQueuedPaths().empty());
        ASSERT_NE(p->GetPath(), nullptr);
        EXPECT_EQ(p->GetPathNodes(), std::vector<uint32_t>({nodes[0], nodes[1], uint32_t(PathNodeIndex(19, 20))}));

        if (bArrive)
            p->JumpToPoint(D.x + 4, D.y + 3, 0, 0, 0);
        else
            p->FreePath();  // the walk broke off on the way
        p->StepCurrentAction(false);
        EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionDone);
        if (bArrive) {
            EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
        } else {
            EXPECT_EQ(p->GetCurrentAction().GetActionId(), 90);
            EXPECT_EQ(p->GetCurrentAction().GetDest(), D);
        }
    }
}
