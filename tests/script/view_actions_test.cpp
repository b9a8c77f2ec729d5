// View, pointer and sound actions: the scroll steps and their limits, a
// point the clamped view never reaches, the click sequences through the
// world screen's engine slots, and the pan message with its run.
#include "game_action_fixture.h"

#include "area/view_fixture.h"
#include "screens/world/ScreenWorld.h"

namespace {

class ViewActionTest : public GameActionTest {
protected:
    void SetUp() override
    {
        GameActionTest::SetUp();
        CVistaron& view = m_pArea->GetAreaView();
        ASSERT_TRUE(view_fixture::ActivateView(view, CSize(2000, 2000), CRect(0, 0, 400, 300)));
        view.SetViewPosition(0, 0, true);
        World().ClearPointerEvents();
    }
    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }
    CPoint ViewPosition()
    {
        CPoint pt;
        m_pArea->GetAreaView().GetViewPosition(pt.x, pt.y);
        return pt;
    }
    std::vector<int> Slots()
    {
        std::vector<int> slots;
        for (const auto& event : World().GetPointerEvents())
            slots.push_back(event.nSlot);
        return slots;
    }
};

}  // namespace

TEST_F(ViewActionTest, ScrollStepsBySpeedOne)
{
    struct Case {
        CPoint target;
        CPoint firstStep;
    };
    const Case cases[] = {
        {CPoint(50, 5), CPoint(4, 0)},   // 5 below: sideways
        {CPoint(50, 7), CPoint(3, 2)},   // 7 below: diagonal
        {CPoint(2, 40), CPoint(0, 3)},   // across within reach: down
    };
    for (const Case& c : cases) {
        m_pArea->GetAreaView().SetViewPosition(0, 0, true);
        EXPECT_EQ(Run(Door(), CScriptAction(59, c.target, 1, 0)), 1);
        EXPECT_EQ(ViewPosition(), c.firstStep) << c.target.x << "," << c.target.y;
    }
    // Within 4 across and 3 down it has arrived and does not move.
    m_pArea->GetAreaView().SetViewPosition(0, 0, true);
    EXPECT_EQ(Run(Door(), CScriptAction(59, CPoint(4, 3), 1, 0)), -1);
    EXPECT_EQ(ViewPosition(), CPoint(0, 0));
    // Speed 0 jumps at once.
    EXPECT_EQ(Run(Door(), CScriptAction(59, CPoint(300, 200), 0, 0)), -1);
    EXPECT_EQ(ViewPosition(), CPoint(300, 200));
}

TEST_F(ViewActionTest, AnUnreachablePointKeepsTheScrollRunning)
{
    // The view is clamped at 1600 across: 1900 is never within reach.
    Door().SetCurrentAction(CScriptAction(51, CPoint(1900, 0), 50, 0));
    for (int n = 0; n < 100; n++)
        EXPECT_EQ(Again(Door()), 1);
    EXPECT_TRUE(World().GetPointerEvents().empty());
}

TEST_F(ViewActionTest, ClicksFollowTheirSlotOrder)
{
    struct Case {
        uint16_t nId;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {51, {28, 29}},
        {53, {36, 37}},
        {55, {28, 29, 27, 29}},
        {57, {36, 37, 35, 37}},
    };
    for (const Case& c : cases) {
        World().ClearPointerEvents();
        m_pArea->GetAreaView().SetViewPosition(100, 100, true);
        EXPECT_EQ(Run(Door(), CScriptAction(c.nId, CPoint(102, 101), 1, 0)), -1);
        EXPECT_EQ(Slots(), c.slots) << c.nId;
        EXPECT_EQ(World().GetPointerEvents()[0].pt, CPoint(2, 1));
    }
}

TEST_F(ViewActionTest, ObjectClicksOutsideTheView)
{
    // The creature stands at (400, 300), outside a view at (1000, 1000).
    CGameSprite& creature = Creature();
    m_pArea->GetAreaView().SetViewPosition(1000, 1000, true);
    const CObjectSpecifier target = creature.GetAIType();
    EXPECT_EQ(Run(Door(), CScriptAction(52, target, 1, 0, 0)), -1);
    ASSERT_EQ(Slots(), (std::vector<int>{28, 29}));
    EXPECT_EQ(World().GetPointerEvents()[0].pt, CPoint(-1, -1));
    EXPECT_EQ(m_pArea->GetObjectUnderCursor(), creature.GetId());

    World().ClearPointerEvents();
    EXPECT_EQ(Run(Door(), CScriptAction(54, target, 1, 0, 0)), 1);  // scrolls first
    EXPECT_TRUE(World().GetPointerEvents().empty());

    // A missing target fails and posts nothing.
    EXPECT_EQ(Run(Door(), CScriptAction(50, CObjectSpecifier::NoObjectSpecifier(), 1, 0, 0)), -2);
    EXPECT_TRUE(Queued<CMessageMoveView>().empty());
}

TEST_F(ViewActionTest, PanTravelsAsAMessageThatScrollsTheWorldScreen)
{
    m_pArea->GetAreaView().SetViewPosition(100, 100, true);
    EXPECT_EQ(Run(Door(), CScriptAction(49, CPoint(800, 900), 3, 0)), -1);
    ASSERT_EQ(Queued<CMessageMoveView>().size(), 1u);
    RunMessages();
    // The view centres on the start and glides until the end is its centre,
    // at the script's speed for 24 frames a second.
    const CVistaron& view = m_pArea->GetAreaView();
    EXPECT_EQ(ViewPosition(), CPoint(100, 100));
    EXPECT_EQ(view.GetScrollDestination(), CPoint(800 - 200, 900 - 150));
    EXPECT_EQ(view.GetScrollSpeed(), int16_t(3 * g_nFrameRateCap / 24));
}
