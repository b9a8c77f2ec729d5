// The side columns of the world screen through real SDL clicks: the tabs
// between the screens, the rest and help buttons, and the folding of both
// columns, checked on the drawn frame.
#include <gtest/gtest.h>

#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/ScreenStore.h"
#include "screens/message_lines.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "side_columns_fixture.h"
#include "ui/UIControlButtonSidePanel.h"

using buttontest::kFrame;
using side_columns::SideColumnsTest;

namespace {

// A tab n's centre on the screen.
CPoint Tab(uint32_t n) { return CPoint(14, int32_t(9 + 14 * n)); }

}  // namespace

using SideTabButtons = SideColumnsTest;

TEST_F(SideTabButtons, TheActiveScreensTabIsSelectedAndItsClickChangesNothing)
{
    Enter();
    m_pWorld->UpdateScreenButtons();
    auto* pWorldTab = Control<CUIControlButtonTab>(0, 0);
    ASSERT_NE(pWorldTab, nullptr);
    EXPECT_EQ(pWorldTab->GetScreen(), static_cast<CScreenBase*>(m_pWorld));
    EXPECT_EQ(pWorldTab->GetToolTipStrref(), 16313);
    EXPECT_EQ(pWorldTab->GetToolTipKeyBinding(0), 2);
    EXPECT_EQ(pWorldTab->GetToolTipKeyBinding(1), 0);
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, Tab(0).x, Tab(0).y), kFrame[2]) << "the world tab selected";
    EXPECT_EQ(At(px, Tab(3).x, Tab(3).y), kFrame[0]) << "the inventory tab not";

    Click(Tab(0).x, Tab(0).y);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_TRUE(pWorldTab->IsSelected()) << "the click does not unselect the tab";
    px = Frame();
    EXPECT_EQ(At(px, Tab(0).x, Tab(0).y), kFrame[2]);

    // Another tab's click hands over to its screen.
    Click(Tab(3).x, Tab(3).y);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetInventoryScreen()));
}

TEST_F(SideTabButtons, TheMultiplayerTabIsNeverSelectedAndWorksOnlyInASession)
{
    Enter();
    m_pWorld->UpdateScreenButtons();
    auto* pTab = Control<CUIControlButtonTab>(0, 8);
    ASSERT_NE(pTab, nullptr);
    EXPECT_EQ(pTab->GetScreen(), nullptr);
    std::vector<uint32_t> px = Frame();
    EXPECT_NE(At(px, Tab(8).x, Tab(8).y), kFrame[0]) << "not drawn outside a session";
    EXPECT_FALSE(pTab->IsActive());
    Click(Tab(8).x, Tab(8).y);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));

    OpenSession(0);
    m_pWorld->UpdateScreenButtons();
    px = Frame();
    EXPECT_EQ(At(px, Tab(8).x, Tab(8).y), kFrame[0]) << "shown, not selected";
    EXPECT_FALSE(pTab->IsSelected());
    EXPECT_TRUE(pTab->IsActive());
}

TEST_F(SideTabButtons, HelpOpensTheHelpScreenAndRestAsksTheActiveScreen)
{
    Enter();
    auto* pRest = Control<CUIControlButtonWorldP0C13>(0, 11);
    ASSERT_NE(pRest, nullptr);
    EXPECT_EQ(pRest->GetToolTipStrref(), 11942);
    // The party is together: the rest request goes to the game.
    const size_t nLines = message_lines::Shown(*m_pWorld).size();
    Click(14, 165);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).size(), nLines) << "no refusal shown";

    Click(14, 205);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetHelpScreen()));
    // On the help and store screens the rest request is the base's empty one.
    pRest->OnLButtonClick(CPoint());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetHelpScreen()));
}

using ColumnFold = SideColumnsTest;

TEST_F(ColumnFold, BothColumnsStartShownAndTheLeftFoldMovesTheViewByTheScaledWidth)
{
    EXPECT_TRUE(m_pWorld->IsLeftPanelShown());
    EXPECT_TRUE(m_pWorld->IsRightPanelShown());
    Enter(2048, 1536);
    View().SetZoom(1.15f);
    ASSERT_FLOAT_EQ(View().GetZoom(), 1.15f);
    View().SetViewPosition(400, 300, true);
    const CPoint ptBefore = ViewPosition();
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, 14, 145), kFrame[0]) << "the fold button drawn";
    EXPECT_NE(At(px, 10, 315), kFrame[0]) << "the unfold button not drawn while the column shows";

    Click(14, 145);
    EXPECT_FALSE(m_pWorld->IsLeftPanelShown());
    // 96 x 1.15 + 0.5, truncated.
    EXPECT_EQ(ViewPosition(), CPoint(ptBefore.x - 110, ptBefore.y));
    EXPECT_FALSE(Panel(0)->IsActive());
    EXPECT_TRUE(Panel(33)->IsActive());
    EXPECT_NE(Control<CUIControlButton>(0, 10), nullptr);
    EXPECT_TRUE(Control<CUIControlButton>(0, 10)->IsActive()) << "the column's controls keep their flags";

    // Unfolding from the tab's button brings the view back.
    px = Frame();
    EXPECT_EQ(At(px, 10, 315), kFrame[0]) << "the unfold button drawn";
    Click(10, 315);
    EXPECT_TRUE(m_pWorld->IsLeftPanelShown());
    EXPECT_EQ(ViewPosition(), ptBefore);
    EXPECT_TRUE(Panel(0)->IsActive());
    EXPECT_FALSE(Panel(33)->IsActive());
}

TEST_F(ColumnFold, TheRightFoldLeavesTheViewAndNothingFoldsWhileInputIsLocked)
{
    Enter(2048, 1536);
    View().SetViewPosition(400, 300, true);
    const CPoint ptBefore = ViewPosition();
    Click(928 + 60, 45);
    EXPECT_FALSE(m_pWorld->IsRightPanelShown());
    EXPECT_EQ(ViewPosition(), ptBefore);
    EXPECT_FALSE(Panel(1)->IsActive());
    EXPECT_TRUE(Panel(34)->IsActive());
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, 1004, 315), kFrame[0]) << "the unfold button drawn while folded";

    auto* pFold = Control<CUIControlButtonToggleWorldP0C13>(0, 10);
    ASSERT_NE(pFold, nullptr);
    m_pWorld->GetManager()->SetHidden(true);
    pFold->OnLButtonClick(CPoint());
    Control<CUIControlButtonToggleWorldP0C13>(34, 61)->OnLButtonClick(CPoint());
    m_pWorld->GetManager()->SetHidden(false);
    EXPECT_TRUE(m_pWorld->IsLeftPanelShown());
    EXPECT_FALSE(m_pWorld->IsRightPanelShown());
    EXPECT_EQ(ViewPosition(), ptBefore);
}
