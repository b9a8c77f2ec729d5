// The selected group's formations and orders: the formation table, the
// actions every member receives, the walk in file handed from the leader
// to the others, and the move in formation that a ground click gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "effects/GameEffect.h"
#include "orders_fixture.h"

namespace {

using search_bitmap::Grid;

constexpr int16_t kRank = 3;   // every place beside the leader, facing 0 degrees
constexpr int16_t kFile = 0;   // one behind the other: only the leader plans

CSelectionGroup GroupOfSize(int n)
{
    CSelectionGroup group;
    for (int i = 0; i < n; i++)
        group.AddMember(1000 + i);
    return group;
}

class GroupOrderTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        m_pArea = BlankArea(0, "OSTGRP");
        ASSERT_NE(m_pArea, nullptr);
        Show(m_pArea);
        m_pGame->GetGameMode().m_nFormation = kRank;
    }

    // n party members in a row near the top of the area, all selected.
    std::vector<CGameSprite*> Members(int n)
    {
        std::vector<CGameSprite*> members;
        for (int i = 0; i < n; i++)
            members.push_back(Creature(m_pArea, CPoint(100 + 40 * i, 240)));
        return members;
    }

    CGameArea* m_pArea = nullptr;
};

}  // namespace

// ---- The formation table ----

TEST(FormationTable, EveryMemberHasAPlaceAndRowsContinueTheLastRank)
{
    std::vector<CPoint> offsets;
    GroupOfSize(0).GetFormationOffsets(kRank, 0, 1, offsets);
    EXPECT_EQ(offsets.size(), 7u) << "never fewer than seven";
    const CSelectionGroup nine = GroupOfSize(9);
    for (int16_t nFormation = 0; nFormation < CSelectionGroup::kFormations; nFormation++) {
        nine.GetFormationOffsets(nFormation, 0, 1, offsets);
        ASSERT_EQ(offsets.size(), 9u);
        std::set<std::pair<int32_t, int32_t>> places;
        int32_t nTableDepth = INT32_MIN;
        for (size_t i = 0; i < offsets.size(); i++) {
            places.insert({offsets[i].x, offsets[i].y});
            if (i < size_t(CSelectionGroup::kFormationPlaces))
                nTableDepth = std::max(nTableDepth, offsets[i].y);
            else
                EXPECT_GT(offsets[i].y, nTableDepth) << "formation " << nFormation << " place " << i;
        }
        EXPECT_EQ(places.size(), offsets.size()) << "formation " << nFormation << ": two members share a place";
    }
    // The rank of six: the next rank stands 1.5 cells behind, the same way.
    nine.GetFormationOffsets(kRank, 0, 1, offsets);
    EXPECT_EQ(offsets[6], CPoint(0, 1500));
    EXPECT_EQ(offsets[7], CPoint(-1500, 1500));
    EXPECT_TRUE(CSelectionGroup::IsFileFormation(kFile));
    EXPECT_FALSE(CSelectionGroup::IsFileFormation(kRank));
}

TEST(FormationTable, OutsideTheTableAndAroundTheCircle)
{
    const CSelectionGroup group = GroupOfSize(6);
    std::vector<CPoint> offsets, other;
    for (int16_t nFormation : {int16_t(12), int16_t(-1)}) {
        group.GetFormationOffsets(nFormation, 90, 1, offsets);
        ASSERT_EQ(offsets.size(), 7u);
        for (const CPoint& pt : offsets)
            EXPECT_EQ(pt, CPoint(0, 0)) << "formation " << nFormation << ": every place is the leader's";
    }
    const struct {
        int32_t nDegrees, nSame;
    } turns[] = {{360, 0}, {-1, 359}, {720 + 90, 90}};
    for (const auto& turn : turns) {
        group.GetFormationOffsets(2, turn.nDegrees, 1, offsets);
        group.GetFormationOffsets(2, turn.nSame, 1, other);
        EXPECT_EQ(offsets, other) << turn.nDegrees << " degrees";
    }
    // A quarter turn clockwise puts the back of the wedge to the left.
    group.GetFormationOffsets(2, 90, 1, offsets);
    EXPECT_EQ(offsets[1], CPoint(-1500, -1500));
}

// ---- Orders for every member ----

TEST_F(GroupOrderTest, GroupOrderQueueActionClearsOrAppendsAndGivesTheFirstItsOwn)
{
    std::vector<CGameSprite*> m = Members(3);
    for (CGameSprite* p : m)
        p->AddAction(CScriptAction(63, CPoint(-1, -1), 1, 0));
    const CScriptAction first(202, CPoint(-1, -1), 0, -1);
    Group().QueueAction(CScriptAction(0, CPoint(-1, -1), 0, 0), true, &first);
    RunMessages();
    EXPECT_EQ(Queue(*m[0]), std::vector<int>({202}));
    EXPECT_EQ(Queue(*m[1]), std::vector<int>({0}));
    EXPECT_TRUE(m[2]->GetInterrupt());
    Group().QueueAction(CScriptAction(83, CPoint(-1, -1), 30, 0), false, nullptr);
    RunMessages();
    EXPECT_EQ(Queue(*m[0]), std::vector<int>({202, 83}));
    EXPECT_EQ(Queue(*m[2]), std::vector<int>({0, 83}));
}

TEST_F(GroupOrderTest, GroupOrderAttackByOneOrByTurns)
{
    CGameSprite* pFoe = Creature(m_pArea, CPoint(400, 300), false);
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        m_pGame->DeselectAll();
        std::vector<CGameSprite*> m = Members(n);
        Group().OrderAttack(pFoe->GetId());
        RunMessages();
        for (CGameSprite* p : m) {
            EXPECT_EQ(Queue(*p), n == 1 ? std::vector<int>({3}) : std::vector<int>({94, 3}));
            EXPECT_EQ(p->GetQueuedAction(p->GetQueueLength() - 1).GetTarget().GetInstance(), pFoe->GetId());
        }
    }
}

TEST_F(GroupOrderTest, GroupOrderTriggersEffectsPathsAndLeader)
{
    std::vector<CGameSprite*> m = Members(2);
    for (CGameSprite* p : m)
        p->SetPathNodes({1, 2, 3});
    Group().AddTriggerToAll(CScriptTrigger(33, 0x41));
    CGameEffect effect;
    Group().AddEffectToAll(effect);
    Group().FreePaths();
    for (CGameSprite* p : m)
        EXPECT_TRUE(p->GetPathNodes().empty());
    EXPECT_EQ(QueuedMessages(), 6) << "a trigger, an effect and a path message each";
    RunMessages();
    for (CGameSprite* p : m) {
        ASSERT_GE(p->GetPendingTriggerCount(), 1);
        EXPECT_EQ(p->GetPendingTriggers().back().GetId(), 33);
        EXPECT_EQ(p->GetPendingTriggers().back().GetInt1(), 0x41);
    }
    EXPECT_TRUE(Group().IsLeaderControllable());
    m[0]->SetStateFlags(CGameSprite::kStateDead);
    EXPECT_FALSE(Group().IsLeaderControllable());
}

TEST_F(GroupOrderTest, GroupOrderSortByPartyOrderKeepsOthersBehind)
{
    std::vector<CGameSprite*> m = Members(3);
    CGameSprite* pOther = Creature(m_pArea, CPoint(300, 300), false);
    CSelectionGroup group;
    for (int32_t nId : {pOther->GetId(), m[2]->GetId(), m[0]->GetId(), m[1]->GetId()})
        group.AddMember(nId);
    group.SortByPartyOrder();
    EXPECT_EQ(group.GetIdArray(), std::vector<int32_t>({m[0]->GetId(), m[1]->GetId(), m[2]->GetId(), pOther->GetId()}));
}

// ---- The walk in file ----

TEST_F(GroupOrderTest, FormationHandOverFromTheLeaderToEachInTurn)
{
    std::vector<CGameSprite*> m = Members(3);
    Group().AddMember(0x7FFF0000);  // no object: passed over
    const uint32_t nodes[] = {10, 11, 12, 52};
    for (int bQueued : {0, 1}) {
        SCOPED_TRACE(bQueued);
        for (CGameSprite* p : m) {
            p->ClearActions(false);
            p->ClearQueuedPaths();
            p->SetCurrentAction(CScriptAction::EmptyAction());
        }
        // A follower already walking (action 89) only takes the walk at
        // its tail when the order is queued.
        m[2]->SetCurrentAction(CScriptAction(89, CPoint(1, 1), 1, 0));
        m[2]->AddAction(CScriptAction(23, CPoint(5, 5), 0, -1));
        Group().HandOverFormationPath(nodes, 4, 300, 200, 120, 40, bQueued);
        for (size_t k = 1; k < 3; k++) {
            CGameSprite& f = *m[k];
            const bool bOnlyTail = bQueued == 1 && k == 2;
            const std::vector<int> expect = bOnlyTail        ? std::vector<int>({23, 89})
                                            : bQueued == 1   ? std::vector<int>({89, 83, 99})
                                            : k == 2         ? std::vector<int>({99, 83, 89, 23})
                                                             : std::vector<int>({99, 83, 89});
            EXPECT_EQ(Queue(f), expect) << "member " << k;
            const CScriptAction* pFollow = nullptr;
            for (int i = 0; i < f.GetQueueLength(); i++)
                if (f.GetQueuedAction(i).GetActionId() == 89)
                    pFollow = &f.GetQueuedAction(i);
            ASSERT_NE(pFollow, nullptr);
            EXPECT_EQ(pFollow->GetDest(), CPoint(300, 200));
            EXPECT_EQ(pFollow->GetInt1(), int32_t(k)) << "its place in the line";
            EXPECT_EQ(pFollow->GetInt2(), 120);
            EXPECT_EQ(pFollow->GetInt3(), 40);
            EXPECT_EQ(f.m_nOrderCountdown, 75);
            EXPECT_EQ(f.GetInterrupt(), !bOnlyTail);
            ASSERT_EQ(f.GetQueuedPaths().size(), 1u);
            EXPECT_EQ(f.GetQueuedPaths()[0], std::vector<uint32_t>(nodes, nodes + 4));
        }
        EXPECT_EQ(m[1]->m_idNotifyOnStart, m[2]->GetId()) << "the one behind is released by it";
        EXPECT_EQ(m[2]->m_idNotifyOnStart, -1);
        EXPECT_TRUE(m[0]->GetQueuedPaths().empty()) << "the leader walks its own path";
        EXPECT_EQ(QueuedMessages(), 2) << "the leader signals each follower";
        m_pApp->GetObjectMessageHandler().FlushQueue();
    }
}

// ---- The move in formation ----

namespace {

// The two actions a member was given by a fresh order: the walk's target
// and the facing.
struct CMoveOrder {
    CPoint target{-1, -1};  // point of action 23
    int32_t nFacing = -1;   // int 1 of action 84
};
CMoveOrder MoveOrderOf(const CGameSprite& sprite)
{
    CMoveOrder order;
    if (sprite.GetQueueLength() == 2 && sprite.GetQueuedAction(0).GetActionId() == 23 &&
        sprite.GetQueuedAction(1).GetActionId() == 84) {
        order.target = sprite.GetQueuedAction(0).GetDest();
        order.nFacing = sprite.GetQueuedAction(1).GetInt1();
    }
    return order;
}

}  // namespace

TEST_F(GroupOrderTest, GroundClickMovesSixInRankTurnedByTheFacing)
{
    // The point lies below the leader (facing 0, south) or to its right
    // (facing 12, east): the rank lines up across the way it walks.
    const struct {
        CPoint pt;
        int32_t nFacing;
        bool bRowIsLevel;
    } cases[] = {{CPoint(108, 400), 0, true}, {CPoint(500, 246), 12, false}};
    std::vector<CGameSprite*> m = Members(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFacing);
        m_pArea->OnGroundClick(c.pt);
        RunMessages();
        EXPECT_EQ(m_pGame->GetLastClickPoint(), c.pt);
        const CPoint leader = MoveOrderOf(*m[0]).target;
        EXPECT_EQ(leader, CentreOf(CellOf(c.pt)));
        std::set<std::pair<int32_t, int32_t>> cells;
        for (CGameSprite* p : m) {
            const CMoveOrder order = MoveOrderOf(*p);
            EXPECT_EQ(order.nFacing, c.nFacing);
            EXPECT_EQ(c.bRowIsLevel ? order.target.y : order.target.x, c.bRowIsLevel ? leader.y : leader.x);
            cells.insert({order.target.x, order.target.y});
        }
        EXPECT_EQ(cells.size(), 6u);
    }
}

TEST_F(GroupOrderTest, GroundClickBlockedPlaceTakesTheNearestOpenCell)
{
    Grid grid(40, 40, 3);
    const CPoint pt(208, 246);               // cell (13, 20)
    grid.Set(13 + 3, 20, 0);                 // place 3 of the rank facing south
    CGameArea* pArea = BlankArea(1, "OSTBLK", grid);
    Show(pArea);
    m_pGame->DeselectAll();
    std::vector<CGameSprite*> m;
    for (int i = 0; i < 6; i++)
        m.push_back(Creature(pArea, CPoint(208 - 40 * i, 40)));  // the leader straight above: facing 0
    pArea->OnGroundClick(pt);
    RunMessages();
    std::vector<CPoint> offsets;
    Group().GetFormationOffsets(kRank, CSelectionGroup::FacingToDegrees(0), 1, offsets);
    for (size_t k = 0; k < m.size(); k++) {
        const CPoint place(13 + offsets[k].x / 1000, 20 + offsets[k].y / 1000);
        const CPoint cell = CellOf(MoveOrderOf(*m[k]).target);
        const int32_t nFromBlocked = std::max(std::abs(place.x - 16), std::abs(place.y - 20));
        if (nFromBlocked == 0) {
            EXPECT_NE(cell, place) << "the blocked cell is never a target";
            EXPECT_LE(std::max(std::abs(cell.x - place.x), std::abs(cell.y - place.y)), 2);
        } else if (nFromBlocked > 2) {
            EXPECT_EQ(cell, place) << "member " << k;  // beyond any footprint's reach
        }
    }
}

TEST_F(GroupOrderTest, GroundClickQueuedUnresolvedEmptyAndInFile)
{
    std::vector<CGameSprite*> m = Members(3);
    // Shift: behind what each already does.
    m_pArea->OnGroundClick(CPoint(300, 300));
    Shift(true);
    m_pArea->OnGroundClick(CPoint(300, 400));
    Shift(false);
    RunMessages();
    for (CGameSprite* p : m)
        EXPECT_EQ(Queue(*p), std::vector<int>({23, 84, 23, 84}));

    // A member gone from the object table gives up its place: the next
    // takes place 1.
    CSelectionGroup& group = Group();
    group.RemoveAll();
    group.AddMember(m[0]->GetId());
    group.AddMember(0x7FFF0000);
    group.AddMember(m[2]->GetId());
    for (CGameSprite* p : m)
        p->ClearActions(false);
    m_pArea->OnGroundClick(CPoint(300, 300));
    RunMessages();
    std::vector<CPoint> offsets;
    group.GetFormationOffsets(kRank, CSelectionGroup::FacingToDegrees(MoveOrderOf(*m[2]).nFacing), 1, offsets);
    const CPoint cell = CellOf(CPoint(300, 300));
    EXPECT_EQ(CellOf(MoveOrderOf(*m[2]).target), CPoint(cell.x + offsets[1].x / 1000, cell.y + offsets[1].y / 1000));
    EXPECT_TRUE(Queue(*m[1]).empty());

    // Nobody selected: nothing is ordered, the point is still kept.
    group.RemoveAll();
    m_pArea->OnGroundClick(CPoint(50, 60));
    EXPECT_EQ(QueuedMessages(), 0);
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(50, 60));

    // In file only the leader is told; the others follow its path later.
    for (CGameSprite* p : m) {
        p->ClearActions(false);
        group.AddMember(p->GetId());
    }
    m_pGame->GetGameMode().m_nFormation = kFile;
    Shift(true);
    m_pArea->OnGroundClick(CPoint(200, 300));
    Shift(false);
    RunMessages();
    ASSERT_EQ(Queue(*m[0]), std::vector<int>({88}));
    EXPECT_EQ(m[0]->GetQueuedAction(0).GetDest(), CPoint(200, 300));
    EXPECT_EQ(m[0]->GetQueuedAction(0).GetInt1(), 1) << "queued";
    EXPECT_TRUE(Queue(*m[1]).empty());
}

TEST_F(GroupOrderTest, GroundClickPicksThePointOfAWaitingOrder)
{
    std::vector<CGameSprite*> m = Members(2);
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    m_pGame->SetState(1, 0);
    m_pGame->SetTargetCount(2);
    m_pArea->OnGroundClick(CPoint(300, 300));
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1) << "one of two targets picked";
    EXPECT_EQ(QueuedMessages(), 0) << "no move";
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    // Guard mode (3) moves as the normal state does; a targeted action
    // waiting for an object (2) ignores the ground.
    m_pGame->SetState(2, 0);
    m_pArea->OnGroundClick(CPoint(300, 300));
    EXPECT_EQ(QueuedMessages(), 0);
    m_pGame->SetState(3, 0);
    m_pArea->OnGroundClick(CPoint(300, 300));
    EXPECT_GT(QueuedMessages(), 0);
}
