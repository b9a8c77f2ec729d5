// The buttons and the scroll bar of "GUITEST" under SDL's offscreen driver:
// real SDL presses, drags and wheel steps through the application's event
// pump, and the pixels read back.
#include <gtest/gtest.h>

#include "button_fixture.h"
#include "sdl_events.h"
#include "video/VidMode.h"

using buttontest::CCountingButton;
using buttontest::kFrame;

namespace ev = sdl_events;

using ButtonsDrawn = ButtonTest;

TEST_F(ButtonsDrawn, ButtonsDrawnOnScreenPressedDisabledAndTheThumb)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CUIManager& manager = Load(256, 256);
    m_pApp->SelectEngine(&m_screen);
    ASSERT_EQ(m_pApp->GetActiveEngine(), &m_screen);
    if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
        pVidMode->SetWindowSize(256, 256);
    CUIPanel* pPanel = manager.GetPanel(0);
    ASSERT_EQ(pPanel->GetPosition(), CPoint(0, 0));
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(12));
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(13));
    auto* pDisabled = dynamic_cast<CUIControlButton*>(pPanel->GetControl(11));
    ASSERT_TRUE(pText != nullptr && pBar != nullptr && pDisabled != nullptr);
    pText->SetMaxLines(10);  // the area has no font: its lines are a pixel high
    for (int i = 0; i < 30; i++)
        pText->DisplayString(CString(), CString("line"), 0xFFFFFF, 0xFFFFFF, -1, false);
    pText->SetTopLineByIndex(0);
    pPanel->ExtendScrollBarArea(13, 12);
    pDisabled->SetEnabled(false);
    // The screen moved its portrait panel 1 over the bar: out of the way.
    manager.GetPanel(1)->SetActive(false);

    // A bar whose thumb (70) is taller than its trough (60): no thumb.
    auto* pTall = new CUIControlScrollBar(pPanel, Record(chu_writer::ScrollBar(14, 165, 20, 10, 100, "GTTALL", 0xFFFF)));
    pPanel->AddControl(pTall);
    ASSERT_EQ(pTall->GetTravel(), 1);

    Pump({ev::Exposed()});
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, 5, 5), uitest::kRed) << "the panel's mosaic";
    EXPECT_EQ(At(px, 15, 15), kFrame[0]) << "button 10 unpressed";
    EXPECT_EQ(At(px, 45, 15), kFrame[3]) << "button 11 disabled";
    EXPECT_EQ(At(px, 185, 30), kFrame[0]) << "the up arrow";
    EXPECT_EQ(At(px, 185, 45), kFrame[5]) << "the thumb at the trough's top";
    EXPECT_EQ(At(px, 185, 80), kFrame[4]) << "the trough";
    EXPECT_EQ(At(px, 185, 110), kFrame[2]) << "the down arrow";
    EXPECT_EQ(At(px, 170, 45), kFrame[4]) << "the tall thumb is not drawn, the trough is";
    Frame();

    // A real press shows the pressed frame; the release clicks.
    CCountingButton* pButton = CountingButton(10, 10, 10);
    const int& nClicks = pButton->m_nClicks;
    Pump({ev::Button(SDL_MOUSEBUTTONDOWN, 15, 15)});
    EXPECT_EQ(At(Frame(), 15, 15), kFrame[1]) << "pressed";
    Pump({ev::Button(SDL_MOUSEBUTTONUP, 15, 15)});
    EXPECT_EQ(At(Frame(), 15, 15), kFrame[0]);
    EXPECT_EQ(nClicks, 1);
    // The disabled button takes no press.
    Pump({ev::Button(SDL_MOUSEBUTTONDOWN, 45, 15), ev::Button(SDL_MOUSEBUTTONUP, 45, 15)});
    EXPECT_EQ(manager.GetCapture(), nullptr);
    Frame();
    Frame();

    // The thumb dragged to the bottom of its travel: drawn there, the text
    // at its last page.
    Pump({ev::Button(SDL_MOUSEBUTTONDOWN, 185, 45), ev::Motion(185, 140), ev::Button(SDL_MOUSEBUTTONUP, 185, 140)});
    EXPECT_EQ(pBar->GetThumbOffset(), 50);
    px = Frame();
    EXPECT_EQ(At(px, 185, 95), kFrame[5]) << "the thumb's new place";
    EXPECT_EQ(At(px, 185, 45), kFrame[4]) << "trough where the thumb was";
    EXPECT_EQ(pText->GetTopLineIndex(), 20);

    // Over the text, the wheel scrolls it: a line, on the next update.
    Pump({ev::Motion(100, 60)});
    EXPECT_EQ(m_screen.GetWheelTarget(), pBar);
    Pump({ev::Wheel(1)});
    EXPECT_EQ(pText->GetScrollUpRequests(), 1);
    manager.TimerUpdate();
    EXPECT_LT(pText->GetTopLineIndex(), 20);
}
