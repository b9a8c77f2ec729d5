// The pointer over the area on screen: what lies under it, the clicks on
// the area's objects and on the ground, the drag that selects and the
// right click that drops a waiting order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "orders_fixture.h"

namespace {

// Area "OSTAR1" with its chest, hidden gate and travel region laid out as
// boxes that a click can reach; the leader stands at (100, 40).
class AreaPointerTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        m_pArea = AreaInSlot(0, area_fixture::MakeArea(), "OSTAR1");
        ASSERT_NE(m_pArea, nullptr);
        Show(m_pArea);
        m_pChest = m_pArea->GetContainers()[0].get();
        m_pChest->m_rBounds = CRect(300, 300, 340, 330);
        m_pChest->m_outline.clear();
        m_pGate = m_pArea->GetDoors()[0].get();
        m_pGate->m_dwFlags = CGameDoor::kFlagHidden;  // closed, not found
        m_pGate->m_rClosedBounds = CRect(400, 100, 440, 160);
        m_pGate->m_closedOutline.clear();
        m_pRegion = m_pArea->GetRegions()[0].get();
        m_pRegion->m_rBounds = CRect(500, 400, 560, 460);
        m_pRegion->m_outline.clear();
        m_pLeader = Creature(m_pArea, CPoint(100, 40));
        m_pGame->SetLastClickPoint(CPoint(-5, -5));
    }

    // A press and a release of the left button.
    void Click(const CPoint& ptDown, const CPoint& ptUp)
    {
        m_pArea->OnLButtonDown(ptDown);
        m_pArea->OnLButtonUp(ptUp);
        RunMessages();
    }

    CGameArea* m_pArea = nullptr;
    CGameContainer* m_pChest = nullptr;
    CGameDoor* m_pGate = nullptr;
    CGameTrigger* m_pRegion = nullptr;
    CGameSprite* m_pLeader = nullptr;
};

}  // namespace

TEST_F(AreaPointerTest, AreaPointerFindsPointableObjectsAndCountsTheHover)
{
    const struct {
        const char* what;
        CPoint pt;
        std::function<void()> change;
        bool bChest, bGate, bRegion;  // under the pointer
    } cases[] = {
        {"the chest", CPoint(310, 310), nullptr, true, false, false},
        {"a disabled chest", CPoint(310, 310),
         [this] { m_pChest->SetFlags(CGameContainer::kFlagDisabled); }, false, false, false},
        {"a hidden gate not found", CPoint(410, 120), nullptr, false, false, false},
        {"a hidden gate found", CPoint(410, 120),
         [this] { m_pGate->m_dwFlags |= CGameDoor::kFlagHiddenFound; }, false, true, false},
        {"a travel region", CPoint(510, 410), nullptr, false, false, true},
        {"a trap region", CPoint(510, 410),
         [this] { m_pRegion->m_nKind = CGameTrigger::kKindTrap; }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            c.change();
        m_pArea->OnMouseMove(CPoint(0, 0));
        m_pArea->OnMouseMove(c.pt);
        EXPECT_EQ(m_pArea->GetPointerPos(), c.pt);
        const int32_t nUnder = m_pArea->GetObjectUnderCursor();
        EXPECT_EQ(nUnder == m_pChest->GetId(), c.bChest);
        EXPECT_EQ(nUnder == m_pGate->GetId(), c.bGate);
        EXPECT_EQ(nUnder == m_pRegion->GetId(), c.bRegion);
    }
    // The hover counts the ticks on one object, and restarts on another.
    m_pGame->GetWorldTimer().StartTime();
    m_pArea->OnMouseMove(CPoint(310, 310));
    m_pChest->SetFlags(0);
    m_pArea->OnMouseMove(CPoint(311, 310));
    ASSERT_EQ(m_pArea->GetObjectUnderCursor(), m_pChest->GetId());
    m_pArea->AIUpdate();
    m_pArea->AIUpdate();
    EXPECT_EQ(m_pArea->GetHoverCount(), 2);
    m_pArea->OnMouseMove(CPoint(312, 311));
    EXPECT_EQ(m_pArea->GetHoverCount(), 2) << "the same object";
    m_pArea->OnMouseMove(CPoint(410, 120));
    EXPECT_EQ(m_pArea->GetHoverCount(), 0);
    // Leaving the screen forgets it all.
    m_pArea->OnLButtonDown(CPoint(410, 120));
    m_pArea->OnDeactivate();
    EXPECT_EQ(m_pArea->GetObjectUnderCursor(), -1);
    EXPECT_EQ(m_pArea->GetPressedObject(), -1);
    EXPECT_EQ(m_pArea->GetPointerPos(), CPoint(-1, -1));
}

TEST_F(AreaPointerTest, AreaPointerDragOfEightClicksOfNineDoesNot)
{
    Click(CPoint(200, 200), CPoint(208, 200));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(208, 200)) << "a ground click where it was let go";
    EXPECT_EQ(Queue(*m_pLeader), std::vector<int>({23, 84}));
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    Click(CPoint(200, 200), CPoint(200, 209));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    // Nor on an unexplored point.
    CAreaVisibility& visibility = m_pArea->GetVisibility();
    visibility.ClearCellExplored(visibility.PointToCell(CPoint(200, 200)));
    Click(CPoint(200, 200), CPoint(201, 200));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    // A release without its press does nothing.
    m_pArea->OnLButtonUp(CPoint(250, 250));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
}

TEST_F(AreaPointerTest, AreaPointerObjectClicksOrderTheLeader)
{
    // The chest: walk to it, open it.
    Click(CPoint(310, 310), CPoint(312, 312));
    ASSERT_EQ(Queue(*m_pLeader), std::vector<int>({22, 112}));
    EXPECT_EQ(m_pLeader->GetQueuedAction(1).GetTarget().GetInstance(), m_pChest->GetId());
    // Pressed on the chest, let go off it: nothing.
    m_pLeader->ClearActions(false);
    Click(CPoint(338, 310), CPoint(342, 310));
    EXPECT_TRUE(Queue(*m_pLeader).empty());
    // The found gate: to its nearer use point, then use it.
    m_pGate->m_dwFlags |= CGameDoor::kFlagHiddenFound;
    Click(CPoint(410, 120), CPoint(410, 120));
    ASSERT_EQ(Queue(*m_pLeader), std::vector<int>({23, 142}));
    EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetDest(), m_pGate->GetNearestApproachPoint(m_pLeader->GetPosition()));
    EXPECT_EQ(m_pLeader->GetQueuedAction(1).GetInt1(), m_pGate->GetId());
    // The travel region: there, then through.
    m_pLeader->ClearActions(false);
    Click(CPoint(510, 410), CPoint(510, 410));
    ASSERT_EQ(Queue(*m_pLeader), std::vector<int>({23, 93}));
    EXPECT_EQ(m_pLeader->GetQueuedAction(1).GetInt1(), m_pRegion->GetId());
    // A waiting order for an object picks the chest instead.
    m_pLeader->ClearActions(false);
    m_pGame->SetState(2, 0);
    m_pGame->SetTargetCount(2);
    Click(CPoint(310, 310), CPoint(310, 310));
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1);
    EXPECT_TRUE(Queue(*m_pLeader).empty());
}

TEST_F(AreaPointerTest, AreaPointerRightClickDropsAWaitingOrder)
{
    m_pGame->SetState(1, 7);
    m_pGame->GetButtonArray().SetSelectedButton(3);
    m_pArea->OnRButtonDown(CPoint(200, 200));
    m_pArea->OnRButtonUp(CPoint(200, 200));
    EXPECT_EQ(m_pGame->GetInputState(), 0);
    EXPECT_EQ(m_pGame->GetButtonArray().GetSelectedButton(), CGameButtonArray::kNoButton);
    // The ground click that follows orders a move again, not a pick.
    Click(CPoint(200, 200), CPoint(200, 200));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(200, 200));
}

TEST_F(AreaPointerTest, AreaPointerGroundDragSelectsThePartyInTheBox)
{
    CGameSprite* pSecond = Creature(m_pArea, CPoint(150, 60));
    CGameSprite* pOutside = Creature(m_pArea, CPoint(400, 400));
    CGameSprite* pStranger = Creature(m_pArea, CPoint(120, 50), false);
    Click(CPoint(90, 30), CPoint(160, 70));
    EXPECT_TRUE(m_pLeader->IsSelected());
    EXPECT_TRUE(pSecond->IsSelected());
    EXPECT_FALSE(pOutside->IsSelected());
    EXPECT_FALSE(pStranger->IsSelected());
    EXPECT_EQ(Group().GetIdArray(), std::vector<int32_t>({m_pLeader->GetId(), pSecond->GetId()}));
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5)) << "a drag is no click";
    // A box with no member in it keeps the selection.
    Click(CPoint(600, 20), CPoint(630, 40));
    EXPECT_EQ(Group().GetCount(), 2);
}

TEST_F(AreaPointerTest, AreaPointerWorldScreenForwardsItsButtons)
{
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    pWorld->OnMouseMove(310, 310);
    EXPECT_EQ(m_pArea->GetObjectUnderCursor(), m_pChest->GetId());
    pWorld->OnLButtonDown(200, 200);
    pWorld->OnLButtonUp(202, 200);
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(202, 200));
    EXPECT_EQ(pWorld->GetPointerEvents().size(), 2u);
}

// Every press and release is kept only until the next tick, and a double
// click (in place of the second press) reaches the area as a press, so the
// release after it is a click.
TEST_F(AreaPointerTest, PointerEventsBoundedByTheTickAndDoubleClicksReachTheArea)
{
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    pWorld->OnLButtonDown(200, 200);
    pWorld->OnLButtonUp(200, 200);
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(200, 200));
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    pWorld->OnLButtonDblClk(210, 200);
    pWorld->OnLButtonUp(210, 200);
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(210, 200));
    EXPECT_EQ(pWorld->GetPointerEvents().size(), 4u);

    pWorld->TimerSynchronousUpdate();
    size_t nMost = 0;
    for (int n = 0; n < 10000; n++) {
        pWorld->OnLButtonDown(200 + n % 7, 200);
        pWorld->OnLButtonUp(200 + n % 7, 200);
        nMost = std::max(nMost, pWorld->GetPointerEvents().size());
        if (n % 10 == 9)
            pWorld->TimerSynchronousUpdate();
    }
    EXPECT_EQ(nMost, 20u);
    pWorld->TimerSynchronousUpdate();
    EXPECT_TRUE(pWorld->GetPointerEvents().empty());
}
