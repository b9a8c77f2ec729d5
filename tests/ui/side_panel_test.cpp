// The side columns of the world screen through real SDL clicks: the tabs
// between the screens, the rest and help buttons, and the folding of both
// columns, checked on the drawn frame.
#include <gtest/gtest.h>

#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/store/ScreenStore.h"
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

    // In the session the click opens the multiplayer screen on the party
    // view of the running game; the tab still does not show selected.
    CScreenMultiPlayer* pMultiPlayer = m_pApp->GetMultiPlayerScreen();
    pMultiPlayer->Reset();
    // Away from the first click, so that this one is not its double click.
    Click(Tab(8).x + 6, Tab(8).y - 2);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pMultiPlayer));
    EXPECT_EQ(pMultiPlayer->GetMode(), 2);
    m_pWorld->UpdateScreenButtons();
    EXPECT_FALSE(pTab->IsSelected());
    EXPECT_EQ(At(Frame(), Tab(8).x, Tab(8).y), kFrame[0]);
}

TEST_F(SideTabButtons, HelpOpensTheHelpScreenAndRestAsksTheActiveScreen)
{
    Enter();
    ASSERT_NE(Control<CUIControlButtonWorldP0C13>(0, 11), nullptr);
    // The party is together: the rest request goes to the game.
    const size_t nLines = message_lines::Shown(*m_pWorld).size();
    m_pGame->SetRestUninterruptible(1);
    const uint32_t nTime = m_pGame->GetWorldTimer().GetGameTime();
    Click(14, 165);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).size(), nLines) << "no refusal shown";
    EXPECT_NE(m_pGame->GetWorldTimer().GetGameTime(), nTime) << "the party rested";
    m_pApp->SelectEngine(m_pWorld);

    Click(14, 205);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetHelpScreen()));
}

// The help and store screens keep the base's empty rest request: their rest
// button takes the press and its release changes nothing.
TEST_F(SideTabButtons, RestOnTheHelpAndStoreScreensDoesNothing)
{
    Enter();
    struct Case {
        CScreenBase* pScreen;
        const char* pszFile;
    };
    const Case cases[] = {{m_pApp->GetHelpScreen(), "GUIHELP"}, {m_pApp->GetStoreScreen(), "GUISTORE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFile);
        OpenSideScreen(c.pScreen, c.pszFile);
        auto* pRest = dynamic_cast<CUIControlButtonWorldP0C13*>(c.pScreen->GetManager()->GetPanel(0)->GetControl(9));
        ASSERT_NE(pRest, nullptr);
        EXPECT_EQ(pRest->GetToolTipStrref(), 11942);
        m_pGame->SetRestUninterruptible(1);
        const uint32_t nTime = m_pGame->GetWorldTimer().GetGameTime();
        const size_t nLines = message_lines::Shown(*m_pWorld).size();
        Pump({sdl_events::Motion(14, 145), Press(SDL_MOUSEBUTTONDOWN, 14, 145)});
        EXPECT_EQ(At(Frame(c.pScreen), 14, 145), kFrame[1]) << "pressed";
        Pump({Press(SDL_MOUSEBUTTONUP, 14, 145)});
        EXPECT_EQ(At(Frame(c.pScreen), 14, 145), kFrame[0]);
        EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(c.pScreen));
        EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), nTime);
        EXPECT_EQ(message_lines::Shown(*m_pWorld).size(), nLines);
        c.pScreen->SelectEngine(m_pWorld);
    }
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
    EXPECT_NE(At(px, 10, 755), kFrame[0]) << "the unfold button not drawn while the column shows";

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
    EXPECT_EQ(At(px, 10, 755), kFrame[0]) << "the unfold button drawn";
    Click(10, 755);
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
    EXPECT_EQ(At(px, 1004, 755), kFrame[0]) << "the unfold button drawn while folded";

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
