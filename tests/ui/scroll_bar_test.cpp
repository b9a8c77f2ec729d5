// The scroll bar of "GUITEST" (13 at (180, 20), 10 x 100, arrows 20 high,
// thumb 10) over its text area 12, driven through the screen's manager.
#include <gtest/gtest.h>

#include "button_fixture.h"

using uitest::CRecordingControl;

namespace {

// A bar that logs what it asks of its target.
class CLoggingBar : public CUIControlScrollBar {
public:
    CLoggingBar(CUIPanel* pPanel, const CUIControlRecord& record, std::vector<std::string>& log)
        : CUIControlScrollBar(pPanel, record), m_log(log) {}
    void OnScroll() override { m_log.push_back("scroll " + std::to_string(GetThumbOffset())); }
    void OnScrollUp(int32_t n) override { m_log.push_back("up " + std::to_string(n)); }
    void OnScrollDown(int32_t n) override { m_log.push_back("down " + std::to_string(n)); }
    void OnArrowReleased(uint8_t n) override { m_log.push_back("released " + std::to_string(n)); }
    void PageUp(int32_t n) override { m_log.push_back("page up " + std::to_string(n)); }
    void PageDown(int32_t n) override { m_log.push_back("page down " + std::to_string(n)); }
    std::vector<std::string>& m_log;
};

}  // namespace

class ScrollBarTest : public ButtonTest {
protected:
    CUIControlScrollBar* Bar() { return dynamic_cast<CUIControlScrollBar*>(Control(0, 13)); }
    CUIControlTextDisplay* Text() { return dynamic_cast<CUIControlTextDisplay*>(Control(0, 12)); }
    // A logging bar in place of the file's, with the same record.
    CLoggingBar* LoggingBar(const char* pszCell = "GTBAR", uint32_t nTarget = 12)
    {
        CUIPanel* pPanel = Manager().GetPanel(0);
        auto* pBar = new CLoggingBar(pPanel, Record(chu_writer::ScrollBar(20, 180, 20, 10, 100, pszCell, nTarget)), m_log);
        pPanel->RemoveControl(13);
        pPanel->AddControl(pBar);
        return pBar;
    }
};

TEST_F(ScrollBarTest, ScrollBarThumbGeometryAndPosition)
{
    CUIManager& manager = Load(200, 150);
    CUIControlScrollBar* pBar = Bar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetTroughLength(), 60);
    EXPECT_EQ(pBar->GetTravel(), 50);
    EXPECT_EQ(pBar->GetTargetId(), 12);
    EXPECT_EQ(pBar->GetTextArea(), Text());
    EXPECT_EQ(pBar->GetUpArrow()->GetRect(), CRect(180, 20, 190, 40));
    EXPECT_EQ(pBar->GetDownArrow()->GetRect(), CRect(180, 100, 190, 120));
    EXPECT_TRUE(pBar->GetHasHoverToolTip());
    EXPECT_TRUE(pBar->GetWantsMouseMove());
    EXPECT_TRUE(manager.GetPanel(0)->GetWantsMouseMove());

    // A thumb taller than its trough: travel 1.
    CUIControlScrollBar tall(manager.GetPanel(0), Record(chu_writer::ScrollBar(21, 0, 0, 10, 100, "GTTALL", 0xFFFF)));
    EXPECT_EQ(tall.GetTravel(), 1);
    EXPECT_EQ(tall.GetTargetId(), -1);
    EXPECT_EQ(tall.GetTextArea(), nullptr);
    CUIControlScrollBar none(manager.GetPanel(0), Record(chu_writer::ScrollBar(22, 0, 0, 10, 100, "GTBAR", 0xFFFFFFFF)));
    EXPECT_EQ(none.GetTargetId(), -1);

    // Nothing to scroll: not hit, so a press on it is not taken.
    pBar->UpdateScrollBar(0, 10, 10);
    EXPECT_FALSE(pBar->IsScrollable());
    EXPECT_FALSE(pBar->IsOver(CPoint(185, 60)));
    EXPECT_FALSE(manager.GetPanel(0)->OnLButtonDown(CPoint(185, 60)));
    pBar->UpdateScrollBar(5, 20, 10);
    EXPECT_TRUE(pBar->IsScrollable());
    EXPECT_EQ(pBar->GetThumbOffset(), 25);
    EXPECT_TRUE(pBar->IsOver(CPoint(190, 120))) << "edges inclusive";
    pBar->UpdateScrollBar(30, 20, 10);
    EXPECT_EQ(pBar->GetThumbOffset(), 50) << "clamped to the travel";
}

TEST_F(ScrollBarTest, ScrollBarThumbDragAndTroughPaging)
{
    CUIManager& manager = Load(200, 150);
    CLoggingBar* pBar = LoggingBar();
    pBar->UpdateScrollBar(5, 20, 10);  // thumb 25: (180, 65) to (190, 75)
    EXPECT_EQ(pBar->GetThumbRect(), CRect(180, 65, 190, 75));

    // Trough below and above the thumb: a page each way.
    for (int y : {90, 50}) {
        manager.OnLButtonDown(185, y);
        EXPECT_EQ(manager.GetCapture(), pBar);
        manager.OnLButtonUp(185, y);
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{"page down -1", "page up -1"}));
    EXPECT_EQ(manager.GetCapture(), nullptr);

    // Grab the thumb 3 below its top and drag: the thumb follows, within
    // its travel; updates from the target meanwhile are ignored.
    manager.OnLButtonDown(185, 68);
    EXPECT_TRUE(pBar->IsDragging());
    manager.OnMouseMove(185, 78);
    EXPECT_EQ(pBar->GetThumbOffset(), 35);
    pBar->UpdateScrollBar(0, 20, 10);
    EXPECT_EQ(pBar->GetThumbOffset(), 35) << "the user's drag wins";
    manager.OnMouseMove(185, 140);
    EXPECT_EQ(pBar->GetThumbOffset(), 50);
    manager.OnMouseMove(185, 0);
    EXPECT_EQ(pBar->GetThumbOffset(), 0);
    manager.OnLButtonUp(100, 0);
    EXPECT_FALSE(pBar->IsDragging());
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll 35", "scroll 50", "scroll 0"})) << "no page after a drag";
}

TEST_F(ScrollBarTest, ScrollBarTextDragOverTheExtendedArea)
{
    CUIManager& manager = Load(200, 150);
    CLoggingBar* pBar = LoggingBar();
    CUIPanel* pPanel = manager.GetPanel(0);
    pPanel->ExtendScrollBarArea(20, 12);
    Text()->SetActive(false);  // an active text area takes the presses on it itself
    EXPECT_EQ(pBar->GetExtendedArea(), CRect(60, 20, 180, 120));
    pBar->UpdateScrollBar(10, 20, 10);
    EXPECT_EQ(pBar->GetThumbOffset(), 50);
    EXPECT_EQ(pBar->GetDragRange(), 100) << "range 10 * height 100 / visible 10";

    // Dragging the text down by the drag range moves the thumb up over its
    // whole travel.
    manager.OnLButtonDown(100, 30);
    EXPECT_EQ(manager.GetCapture(), pBar);
    EXPECT_FALSE(pBar->IsDragging());
    manager.OnMouseMove(100, 80);
    EXPECT_EQ(pBar->GetThumbOffset(), 25);
    manager.OnMouseMove(100, 130);
    EXPECT_EQ(pBar->GetThumbOffset(), 0);
    manager.OnMouseMove(100, 140);
    EXPECT_EQ(pBar->GetThumbOffset(), 0) << "at least 0";
    manager.OnLButtonUp(100, 140);
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll 25", "scroll 0"}));

    // The pointer over the area makes the bar the screen's wheel target.
    m_screen.SetWheelTarget(nullptr);
    Pointer(100, 60);
    manager.OnMouseMove(100, 60);
    EXPECT_EQ(m_screen.GetWheelTarget(), pBar);

    // No visible line: no drag range, and an area drag moves nothing.
    pBar->UpdateScrollBar(0, 5, 0);
    EXPECT_EQ(pBar->GetDragRange(), 0);
    manager.OnLButtonDown(100, 30);
    manager.OnMouseMove(100, 130);
    manager.OnLButtonUp(100, 130);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(ScrollBarTest, ScrollArrowRepeatWhileThePointerStaysOnIt)
{
    CUIManager& manager = Load(200, 150);
    CLoggingBar* pBar = LoggingBar();
    pBar->UpdateScrollBar(0, 20, 10);
    // Down arrow at (180, 100) to (190, 120).
    Pointer(185, 110);
    manager.OnLButtonDown(185, 110);
    EXPECT_EQ(manager.GetCapture(), pBar->GetDownArrow());
    EXPECT_EQ(pBar->GetDownArrow()->GetCurrentFrame(), 3) << "the down arrow's pressed frame";
    for (int i = 0; i < 25; i++)
        manager.TimerUpdate();
    std::vector<std::string> log = Take();
    EXPECT_EQ(log, std::vector<std::string>(7, "down 1")) << "the press, then ticks 20 to 25";
    // Off the arrow (still held): no more steps.
    Pointer(100, 130);
    manager.OnMouseMove(100, 130);
    for (int i = 0; i < 10; i++)
        manager.TimerUpdate();
    EXPECT_EQ(Take(), std::vector<std::string>{});
    manager.OnLButtonUp(100, 130);
    EXPECT_EQ(Take(), (std::vector<std::string>{"released 2", "released 2"})) << "the release and the capture's end";

    // Nothing to scroll: the arrows are not hit.
    pBar->UpdateScrollBar(0, 5, 10);
    EXPECT_FALSE(pBar->GetUpArrow()->IsOver(CPoint(185, 30)));
}

TEST_F(ScrollBarTest, ScrollBarThumbScrollsTheTextArea)
{
    CUIManager& manager = Load(200, 150);
    CUIControlTextDisplay* pText = Text();
    pText->SetMaxLines(10);  // the area has no font: its lines are a pixel high
    for (int i = 0; i < 30; i++)
        pText->DisplayString(CString(), CString("line"), 0xFFFFFF, 0xFFFFFF, -1, false);
    pText->SetTopLineByIndex(0);
    CUIControlScrollBar* pBar = Bar();
    EXPECT_TRUE(pBar->IsScrollable());
    // Down arrow: one line, scrolled in by the next update.
    manager.OnLButtonDown(185, 110);
    manager.OnLButtonUp(185, 110);
    EXPECT_EQ(pText->GetScrollDownRequests(), 1);
    EXPECT_EQ(pText->GetTopLineIndex(), 0);
    manager.TimerUpdate();
    EXPECT_EQ(pText->GetTopLineIndex(), 1);
    EXPECT_EQ(pText->GetScrollDownRequests(), 0);
    // Trough below the thumb: visible lines - 1.
    manager.OnLButtonDown(185, 90);
    manager.OnLButtonUp(185, 90);
    EXPECT_EQ(pText->GetTopLineIndex(), 10);
    // The thumb dragged to the bottom shows the last page.
    pText->SetTopLineByIndex(0);
    EXPECT_EQ(pBar->GetThumbOffset(), 0);
    manager.OnLButtonDown(185, 42);
    manager.OnMouseMove(185, 142);
    manager.OnLButtonUp(185, 142);
    EXPECT_EQ(pText->GetTopLineIndex(), 20);
}

// A bar removed while its arrow is held and while the screen's wheel
// scrolls it leaves neither the capture nor the wheel pointing at it.
TEST_F(ScrollBarTest, ScrollBarThumbRemovedWhileHeld)
{
    CUIManager& manager = Load(200, 150);
    CUIControlScrollBar* pBar = Bar();
    pBar->UpdateScrollBar(0, 20, 10);
    manager.GetPanel(0)->ExtendScrollBarArea(13, 12);
    Pointer(100, 60);
    manager.OnMouseMove(100, 60);
    ASSERT_EQ(m_screen.GetWheelTarget(), pBar);
    manager.OnLButtonDown(185, 110);
    ASSERT_EQ(manager.GetCapture(), pBar->GetDownArrow());
    EXPECT_TRUE(manager.GetPanel(0)->RemoveControl(13));
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(m_screen.GetWheelTarget(), nullptr);
    m_screen.OnMouseWheel(true, 1, 3, 0);
    manager.OnLButtonUp(185, 110);
}
