// The control base: the redraw protocol, the edges of its rectangle and the
// tooltip rules every control shares.
#include <gtest/gtest.h>

#include "ui/GameCursor.h"
#include "ui_fixture.h"

namespace {

struct RedrawCase {
    bool bActive, bInactiveRender;
    int16_t nAfterInvalidate;   // the counter after InvalidateRect
    bool bRenderUnforced;       // Render (false) right after
    bool bRenderForced;         // Render (true) with nothing pending
};

}  // namespace

// Shown controls (active, or drawn while inactive) count the redraw frames
// down; hidden ones neither take a redraw nor draw.
TEST_F(UITest, ControlBaseRedrawCounter)
{
    const RedrawCase cases[] = {
        {true, false, 2, true, true},
        {false, true, 2, true, true},
        {false, false, 0, false, false},
    };
    CUIPanel panel(&Manager(), 9, CPoint(0, 0), CSize(10, 10));
    for (const RedrawCase& c : cases) {
        CUIControlBase control(&panel, 1);
        control.SetActive(c.bActive);
        control.SetInactiveRender(c.bInactiveRender);
        control.InvalidateRect();
        EXPECT_EQ(control.GetRedrawCount(), c.nAfterInvalidate);
        EXPECT_EQ(control.NeedRender(), c.nAfterInvalidate > 0);
        EXPECT_EQ(control.Render(false), c.bRenderUnforced);
        if (c.bRenderUnforced) {
            EXPECT_EQ(control.GetRedrawCount(), 1);
            EXPECT_TRUE(control.Render(false));
            EXPECT_FALSE(control.NeedRender());
            EXPECT_FALSE(control.Render(false)) << "nothing pending";
        }
        EXPECT_EQ(control.Render(true), c.bRenderForced);
        EXPECT_EQ(control.GetRedrawCount(), 0);
    }
    g_nControlRedrawFrames = 5;
    CUIControlBase control(&panel, 2);
    control.InvalidateRect();
    EXPECT_EQ(control.GetRedrawCount(), 5);
}

// Both edges of a control are inside it; a strref of -1 clears the keys and
// the text; the hover flag reaches the panel.
TEST_F(UITest, ControlBaseRedrawEdgesAndToolTipFields)
{
    CUIPanel panel(&Manager(), 9, CPoint(0, 0), CSize(100, 100));
    CUIControlBase control(&panel, 1);
    control.SetPosition(10, 20);
    control.SetSize(CSize(5, 6));
    for (const CPoint& pt : {CPoint(10, 20), CPoint(15, 26), CPoint(15, 20)})
        EXPECT_TRUE(control.IsOver(pt)) << pt.x << "," << pt.y;
    for (const CPoint& pt : {CPoint(9, 20), CPoint(16, 26), CPoint(15, 27)})
        EXPECT_FALSE(control.IsOver(pt)) << pt.x << "," << pt.y;

    control.SetToolTip(3, 4, CString("more"));
    control.SetToolTipStrref(11359);
    EXPECT_EQ(control.GetToolTipKeyBinding(0), 3);
    control.SetToolTipStrref(-1);
    EXPECT_EQ(control.GetToolTipKeyBinding(0), CUIControlBase::kNoKeyBinding);
    EXPECT_EQ(control.GetToolTipKeyBinding(1), CUIControlBase::kNoKeyBinding);
    EXPECT_TRUE(control.GetToolTipText().IsEmpty());

    EXPECT_FALSE(panel.GetHasHoverToolTips());
    control.EnableToolTipOnHover();
    EXPECT_TRUE(control.GetHasHoverToolTip());
    EXPECT_TRUE(panel.GetHasHoverToolTips());
}

// A control inactive but drawn while inactive shows its tooltip when the
// pointer is over it; one not drawn never does; the cursor forgets a
// control that goes while it owns the tooltip.
TEST_F(UITest, ControlBaseRedrawToolTipWhileInactive)
{
    CUIPanel panel(&Manager(), 9, CPoint(0, 0), CSize(100, 100));
    Manager().ArmToolTip();
    CGameCursor* pCursor = m_pApp->GetCursor();
    struct Case {
        bool bInactiveRender, bOver, bShown;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        CUIControlBase control(&panel, 1);
        control.SetToolTipStrref(11359);
        control.SetActive(false);
        control.SetInactiveRender(c.bInactiveRender);
        pCursor->SetToolTipOwner(nullptr);
        control.ActivateToolTip(c.bOver);
        EXPECT_EQ(pCursor->GetToolTipOwner() == &control, c.bShown);
        EXPECT_EQ(control.IsToolTipShown(), c.bShown);
    }
    EXPECT_EQ(pCursor->GetToolTipOwner(), nullptr) << "the owner left the cursor when it was deleted";
    Manager().ClearToolTip();
}
