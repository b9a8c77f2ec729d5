// The world screen's portraits and party buttons through real SDL presses,
// drags and releases on the right-hand column.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/GameCursor.h"
#include "ui/pointer_cells.h"
#include "side_columns_fixture.h"
#include "ui/UIControlButtonPortraits.h"

using buttontest::kFrame;
using side_columns::SideColumnsTest;

namespace ev = sdl_events;

namespace {

// Portrait n's centre on the screen.
CPoint Portrait(int32_t n) { return CPoint(928 + 24, 4 + 34 * n + 15); }

}  // namespace

class WorldPortraitDrag : public SideColumnsTest {
protected:
    // With the pointer's animations and the tooltip's scroll and font.
    std::string PanelFile() override
    {
        WriteOverride("CURSORS.bam", uitest::AsText(pointer_cells::CursorCells()));
        WriteOverride("TOOLSCRL.bam", uitest::AsText(pointer_cells::ScrollCells()));
        WriteOverride("TOOLTIP.fnt", uitest::AsText(pointer_cells::ToolTipFont()));
        WriteOverride("TOOLTIP.bmp", uitest::AsText(pointer_cells::ToolTipFontPage()));
        return SideColumnsTest::PanelFile();
    }
    void TearDown() override
    {
        g_vidModeApp.pfnPointerDrawn = nullptr;
        g_pVidMode = m_pSavedVidMode;
        SideColumnsTest::TearDown();
    }
    // The party of nMembers standing apart, its ids in portrait order.
    std::vector<int32_t> Party(int nMembers)
    {
        Enter();
        m_members = {m_pMember};
        for (int n = 1; n < nMembers; n++)
            m_members.push_back(Creature(m_pArea, CPoint(200 + 40 * n, 200)));
        m_pWorld->UpdatePortraits(1);
        return Order();
    }
    std::vector<int32_t> Order()
    {
        std::vector<int32_t> ids;
        for (int n = 0; n < m_pGame->GetNumCharacters(); n++)
            ids.push_back(m_pGame->GetPartyMemberId(n));
        return ids;
    }
    void Drag(CPoint ptFrom, CPoint ptTo)
    {
        Pump({ev::Motion(ptFrom.x, ptFrom.y), Press(SDL_MOUSEBUTTONDOWN, ptFrom.x, ptFrom.y), ev::Motion(ptTo.x, ptTo.y)});
        Pump({Press(SDL_MOUSEBUTTONUP, ptTo.x, ptTo.y)});
    }

    std::vector<CGameSprite*> m_members;
    static inline CRect s_rDrawn;  // the last software pointer's rectangle
    CVidMode* m_pSavedVidMode = g_pVidMode;
};

TEST_F(WorldPortraitDrag, PortraitZeroDroppedOnThreeSwapsTheirPlaces)
{
    const std::vector<int32_t> ids = Party(4);
    CResRef pictureA, pictureB;
    pictureA = "OSTPORA", pictureB = "OSTPORB";
    m_members[0]->SetPortraitSmall(pictureA);
    m_members[3]->SetPortraitSmall(pictureB);
    auto* pFirst = Control<CUIControlButtonWorldPortrait>(1, 0);
    ASSERT_NE(pFirst, nullptr);
    // A drag under way keeps the pick of a target the party was making.
    m_pGame->SetInputState(1);
    m_pGame->SetStateCursor(20);
    m_pGame->SetTargetCount(2);
    Pump({ev::Motion(Portrait(0).x, Portrait(0).y), Press(SDL_MOUSEBUTTONDOWN, Portrait(0).x, Portrait(0).y)});
    std::vector<uint32_t> px = Frame();
    // The button's frame shows at its edge, the member's portrait inside.
    EXPECT_EQ(At(px, 933, 5), kFrame[1]) << "pressed";
    EXPECT_EQ(At(px, Portrait(0).x, Portrait(0).y), side_columns::kPictureA) << "the portrait over the button";
    EXPECT_EQ(At(px, Portrait(3).x, Portrait(3).y), side_columns::kPictureB);
    Pump({ev::Motion(Portrait(3).x, Portrait(3).y)});
    EXPECT_TRUE(pFirst->IsDragging());
    EXPECT_EQ(m_pGame->GetPointerState(), CUIControlButtonWorldPortrait::kCursorDrag);
    EXPECT_EQ(At(Frame(), 933, 5), kFrame[0]) << "no longer pressed once left";
    Pump({Press(SDL_MOUSEBUTTONUP, Portrait(3).x, Portrait(3).y)});
    EXPECT_FALSE(pFirst->IsDragging());
    EXPECT_EQ(m_pGame->GetPointerState(), CUIControlButtonWorldPortrait::kCursorScreen);
    EXPECT_EQ(Order(), (std::vector<int32_t>{ids[3], ids[1], ids[2], ids[0]}));
    px = Frame();
    EXPECT_EQ(At(px, Portrait(0).x, Portrait(0).y), side_columns::kPictureB) << "the drawn portraits swapped";
    EXPECT_EQ(At(px, Portrait(3).x, Portrait(3).y), side_columns::kPictureA);
    EXPECT_EQ(m_pGame->GetStateCursor(), 20);
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 2);
}

TEST_F(WorldPortraitDrag, DropsOnItselfOutsideThePanelAndBeyondTheParty)
{
    const std::vector<int32_t> ids = Party(5);
    m_pGame->DeselectAll();
    // Out and back: the normal cursor again, and the release clicks.
    Pump({ev::Motion(Portrait(1).x, Portrait(1).y), Press(SDL_MOUSEBUTTONDOWN, Portrait(1).x, Portrait(1).y),
          ev::Motion(Portrait(1).x, 290)});
    EXPECT_EQ(m_pGame->GetPointerState(), CUIControlButtonWorldPortrait::kCursorDrag);
    Pump({ev::Motion(Portrait(1).x, Portrait(1).y)});
    EXPECT_EQ(m_pGame->GetPointerState(), CUIControlButtonWorldPortrait::kCursorScreen);
    EXPECT_FALSE(Control<CUIControlButtonWorldPortrait>(1, 1)->IsDragging());
    Pump({Press(SDL_MOUSEBUTTONUP, Portrait(1).x, Portrait(1).y)});
    EXPECT_EQ(Order(), ids);
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray(), (std::vector<int32_t>{ids[1]})) << "clicked: selected";

    Drag(Portrait(0), CPoint(500, 300));
    EXPECT_EQ(Order(), ids) << "dropped outside the panel";
    // Control 5 exists but lies beyond the five members.
    ASSERT_NE(Control<CUIControlButtonWorldPortrait>(1, 5), nullptr);
    Drag(Portrait(0), Portrait(5));
    EXPECT_EQ(Order(), ids) << "dropped on portrait 5";
}

TEST_F(WorldPortraitDrag, ARightClickOpensTheInventoryOnThatMember)
{
    Party(2);
    Pump({ev::Motion(Portrait(1).x, Portrait(1).y), Press(SDL_MOUSEBUTTONDOWN, Portrait(1).x, Portrait(1).y, SDL_BUTTON_RIGHT),
          Press(SDL_MOUSEBUTTONUP, Portrait(1).x, Portrait(1).y, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetInventoryScreen()));
    EXPECT_EQ(m_pApp->GetInventoryScreen()->GetPortraitSelection(), 1);
}

using PartyColumnButtons = SideColumnsTest;

TEST_F(PartyColumnButtons, PartyAIStartsInItsOnLookAndEachClickMovesTheFramesByTwo)
{
    Enter();
    m_pGame->SetPartyAI(false);
    // Built whatever the flag: the record's frames 0 and 1, shown as 2 and 3.
    auto* pAI = new CUIControlButtonWorldP1C6(Panel(1), Record(chu_writer::Button(20, 50, 60, 20, 10, "OSTSIDE", 0, 1)));
    Panel(1)->AddControl(pAI);
    EXPECT_EQ(pAI->GetFrameUnpressed(), 2);
    EXPECT_EQ(pAI->GetFramePressed(), 3);
    EXPECT_EQ(pAI->GetToolTipStrref(), CUIControlButtonWorldP1C6::kAIOn);
    EXPECT_EQ(pAI->GetToolTipKeyBinding(0), 29);
    EXPECT_EQ(At(Frame(), 928 + 60, 65), kFrame[2]);

    // Two clicks apart, so that the second is not a double click.
    Click(928 + 54, 62);
    EXPECT_TRUE(m_pGame->GetPartyAI());
    EXPECT_EQ(pAI->GetToolTipStrref(), CUIControlButtonWorldP1C6::kAIOn);
    EXPECT_EQ(pAI->GetFrameUnpressed(), 4) << "towards the on look of the new value";
    Click(928 + 67, 68);
    EXPECT_FALSE(m_pGame->GetPartyAI());
    EXPECT_EQ(pAI->GetToolTipStrref(), CUIControlButtonWorldP1C6::kAIOff);
    EXPECT_EQ(pAI->GetFrameUnpressed(), 2);
    EXPECT_EQ(pAI->GetFramePressed(), 3);
    EXPECT_EQ(At(Frame(), 928 + 60, 65), kFrame[2]);
}

TEST_F(PartyColumnButtons, SelectAllSelectsThePartyInTheArea)
{
    Enter();
    Creature(m_pArea, CPoint(260, 200));
    m_pGame->DeselectAll();
    Click(928 + 60, 25);
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetIdArray().size(), 2u);
}

TEST_F(PartyColumnButtons, TheTouchButtonsNeedFakeTouchUI)
{
    Enter();
    EXPECT_EQ(Panel(1)->GetControl(9), nullptr) << "not made without the option";
    EXPECT_EQ(Panel(1)->GetControl(10), nullptr);
    auto* pHold = new CUIControlButtonWorldP1C9(Panel(1), Record(chu_writer::Button(9, 50, 80, 20, 10, "OSTSIDE", 0, 1)));
    auto* pDrag = new CUIControlButtonToggleWorldP1C10(Panel(1), Record(chu_writer::Button(10, 50, 100, 20, 10, "OSTSIDE", 0, 1)));
    Panel(1)->AddControl(pHold);
    Panel(1)->AddControl(pDrag);
    pHold->SetActive(true);
    pDrag->SetActive(true);
    pDrag->SetInactiveRender(true);
    EXPECT_FALSE(pHold->IsActive());
    EXPECT_FALSE(pDrag->IsActive());
    EXPECT_FALSE(pDrag->IsInactiveRender());

    WriteOption("Program Options", "Fake Touch UI", "1", true);
    pHold->SetActive(true);
    pDrag->SetActive(true);
    ASSERT_TRUE(pHold->IsActive());
    ASSERT_TRUE(pDrag->IsActive());
    // Held: the outlines do not run out; released: three more ticks.
    Pump({ev::Motion(928 + 60, 85), Press(SDL_MOUSEBUTTONDOWN, 928 + 60, 85)});
    EXPECT_EQ(m_pWorld->GetHighlightTicks(), CUIControlButtonWorldP1C9::kHeldCountdown);
    Pump({Press(SDL_MOUSEBUTTONUP, 928 + 60, 85)});
    EXPECT_EQ(m_pWorld->GetHighlightTicks(), CUIControlButtonWorldP1C9::kReleasedCountdown);

    EXPECT_FALSE(m_pArea->GetDragSelects());
    Click(928 + 60, 105);
    EXPECT_TRUE(m_pArea->GetDragSelects());
    EXPECT_TRUE(pDrag->IsSelected());
    EXPECT_EQ(At(Frame(), 928 + 60, 105), kFrame[2]);
    WriteOption("Program Options", "Fake Touch UI", "0", true);
}

// The side screens' portraits: the member's picture over the button, and a
// click selects the member on that screen.
TEST_F(WorldPortraitDrag, TheHelpScreensPortraitsDrawTheirMembersAndAClickSelects)
{
    Party(2);
    CResRef pictureA, pictureB;
    pictureA = "OSTPORA", pictureB = "OSTPORB";
    m_members[0]->SetPortraitSmall(pictureA);
    m_members[1]->SetPortraitSmall(pictureB);
    CScreenHelp* pHelp = m_pApp->GetHelpScreen();
    OpenSideScreen(pHelp, "GUIHELP");
    ASSERT_NE(dynamic_cast<CUIControlButtonPortrait*>(pHelp->GetManager()->GetPanel(1)->GetControl(1)), nullptr);
    std::vector<uint32_t> px = Frame(pHelp);
    EXPECT_EQ(At(px, 933, 5), kFrame[0]) << "the button at the edge";
    EXPECT_EQ(At(px, Portrait(0).x, Portrait(0).y), side_columns::kPictureA);
    EXPECT_EQ(At(px, Portrait(1).x, Portrait(1).y), side_columns::kPictureB);
    EXPECT_NE(At(px, 933, 4 + 34 * 2 + 1), kFrame[0]) << "no member, no portrait button";

    Click(Portrait(1).x, Portrait(1).y);
    EXPECT_EQ(pHelp->GetPortraitSelection(), 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pHelp));
    pHelp->SelectEngine(m_pWorld);
}

// Hovering a portrait: its member fills the pointer's tooltip, which the
// frame's end draws beside the pointer.
TEST_F(WorldPortraitDrag, HoveringAPortraitShowsItsMembersTooltipDrawnAtTheFramesEnd)
{
    Enter();
    CGameSprite* pSecond = Creature(m_pArea, CPoint(240, 200));
    m_pWorld->UpdatePortraits(1);
    // The program's video mode, as a mode change leaves it, with the
    // software pointer.
    CVidMode* pVidMode = *m_pApp->GetVideoModeMember();
    ASSERT_NE(pVidMode, nullptr);
    g_pVidMode = pVidMode;
    pVidMode->m_bHardwareMouseCursor = 0;
    CGameCursor& cursor = *m_pApp->GetCursor();
    cursor.LoadCursorVidCells();
    cursor.SetVisible(true);
    g_vidModeApp.pfnPointerDrawn = [](const CRect& r) { s_rDrawn = r; };
    m_pGame->GetOptions().m_toolTips = 2;
    const uint8_t nPlain = m_pGame->GetPointerState();
    // No member at portrait 4: nothing to show.
    Control<CUIControlButtonWorldPortrait>(1, 4)->DisplayToolTip();
    EXPECT_EQ(m_pGame->GetPointerState(), nPlain);

    const int32_t nFirst = m_pMember->GetTooltipUpdateCount(), nSecond = pSecond->GetTooltipUpdateCount();
    Pump({ev::Motion(Portrait(1).x, Portrait(1).y)});
    for (int i = 0; i < 10 && pSecond->GetTooltipUpdateCount() == nSecond; i++)
        m_pWorld->GetManager()->TimerUpdate();
    EXPECT_GT(pSecond->GetTooltipUpdateCount(), nSecond) << "portrait 1's member";
    EXPECT_EQ(m_pMember->GetTooltipUpdateCount(), nFirst);
    EXPECT_EQ(m_pGame->GetPointerState(), CGameCursor::kCursorToolTip);
    EXPECT_FALSE(cursor.GetToolTip().GetText().IsEmpty());

    m_pWorld->ApplyCursorState(0);
    ASSERT_EQ(cursor.GetCursorNumber(), int32_t(CGameCursor::kCursorToolTip));
    // The world tick steps the pointer; the frame's flip draws it.
    cursor.UpdatePointer();
    s_rDrawn = CRect(0, 0, 0, 0);
    const std::vector<uint32_t> px = Frame();
    ASSERT_FALSE(s_rDrawn.IsRectEmpty()) << "the scroll drawn";
    EXPECT_LE(s_rDrawn.left, Portrait(1).x);
    EXPECT_GE(s_rDrawn.right, Portrait(1).x);
    EXPECT_EQ(At(px, s_rDrawn.left, s_rDrawn.top + 5), pointer_cells::GreyWord(pointer_cells::kLeftGrey));
}
