// A slider and a label of "GUITEST" under SDL's offscreen driver: the knob
// dragged by real SDL events through the application's pump, the screen's
// own slider class writing the position into the label, and the pixels
// read back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "control_files.h"
#include "ui/UIControlSlider.h"
#include "ui_fixture.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kSliderId = 13, kLabelId = 14;

// Slider 13 at (20, 40), 110 x 20: track 5 .. 105 with 10 positions, the
// knob's origin (0, 5). Label 14 at (20, 70), 100 x 20: "aaa", green,
// right-aligned. Both on panel 0 of GUITEST, at ids the factory leaves
// generic.
chu_writer::Control SliderRecord()
{
    chu_writer::Control c = chu_writer::Slider(kSliderId, 20, 40, 110, 20, "GTSLIDE", "GTKNOB", 10);
    chu_writer::Put16(c, 34, 1);  // grabbed frame
    chu_writer::Put16(c, 38, 5);  // knob y
    chu_writer::Put16(c, 48, 5);  // track left
    chu_writer::Put16(c, 50, 105);
    return c;
}

std::vector<chu_writer::Window> Windows()
{
    std::vector<chu_writer::Window> windows = uitest::TestWindows();
    windows[0].controls.push_back(SliderRecord());
    windows[0].controls.push_back(chu_writer::Label(kLabelId, 20, 70, 100, 20, 2, "GTFONT", uitest::kGreen, 1 | 16));
    return windows;
}

// The screen's class for its slider: every change is written into the
// label beside it, which is then redrawn.
class CScreenSlider : public CUIControlSlider {
public:
    CScreenSlider(CUIPanel* pPanel, const CUIControlRecord& record, std::vector<std::string>& log)
        : CUIControlSlider(pPanel, record), m_log(log) {}
    void OnPositionChange() override
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(m_pPanel->GetControl(kLabelId));
        ASSERT_NE(pLabel, nullptr);
        pLabel->SetText(CString(std::to_string(GetPosition()).c_str()));
        pLabel->InvalidateRect(nullptr);
    }
    void OnPositionSet() override { m_log.push_back("set " + std::to_string(GetPosition())); }

private:
    std::vector<std::string>& m_log;
};

void PushEvent(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event MouseButton(uint32_t nType, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = nType;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x, event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x, event.motion.y = y;
    return event;
}


}  // namespace

class SliderLabelOnScreen : public UITest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("GUITEST.chu", uitest::AsText(chu_writer::Write(Windows())));
        WriteOverride("GTKNOB.bam", uitest::Text(uitest::KnobCell()));
        WriteOverride("GTSLIDE.mos", uitest::AsText(uitest::SolidMosaic(110, 20, uitest::kSlideGrey * 0x010101u)));
        WriteOverride("GTFONT.fnt", uitest::Text(uitest::BoxFont()));
        WriteOverride("GTFONT.bmp", uitest::Text(uitest::BoxFontPage()));
        m_dir.WriteFile("install/dialog.tlk", uitest::Text(uitest::TalkTable()));
    }
    std::vector<uint32_t> Frame()
    {
        DrawClear();
        m_screen.Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
};

TEST_F(SliderLabelOnScreen, KnobDraggedByRealEventsWritesItsPositionIntoTheLabel)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CUIManager& manager = Load(256, 256);
    m_pApp->SelectEngine(&m_screen);
    // The window as large as the interface, for the scaling helpers and for
    // the pump's window-to-interface points alike.
    const uitest::CScopedWindow window;
    if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
        pVidMode->SetWindowSize(256, 256);
    CUIPanel* p0 = manager.GetPanel(0);
    ASSERT_NE(p0, nullptr);
    ASSERT_EQ(p0->GetPosition(), CPoint(0, 0));

    // The factory's generic classes of types 2 and 6; the screen puts its
    // own slider class in place of the generic one.
    ASSERT_NE(dynamic_cast<CUIControlSlider*>(p0->GetControl(kSliderId)), nullptr);
    ASSERT_NE(dynamic_cast<CUIControlLabel*>(p0->GetControl(kLabelId)), nullptr);
    const chu_writer::Bytes file = chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {SliderRecord()}}});
    ASSERT_TRUE(p0->RemoveControl(kSliderId));
    p0->AddControl(new CScreenSlider(p0, CUIControlRecord{file.data() + (file[48] | file[49] << 8),
                                                          CUIControlSlider::kRecordSize},
                                     m_log));

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    PushEvent(exposed);
    m_pApp->PumpEvents();
    std::vector<uint32_t> px = Frame();
    const CRect rSlider(20, 40, 130, 60), rLabel(20, 70, 120, 90);
    const uint32_t nKnob = uitest::kKnobGreys[0] * 0x010101u, nGrabbed = uitest::kKnobGreys[1] * 0x010101u;
    EXPECT_EQ(uitest::Extent(px, nKnob, rSlider), CRect(20, 45, 29, 54)) << "the knob of position 0";
    CRect rText = uitest::Extent(px, uitest::kGreen, rLabel);
    EXPECT_EQ(rText.Width(), 13) << "\"aaa\" in green";
    EXPECT_GE(rText.right, 116) << "against the right";
    EXPECT_NEAR((rText.top + rText.bottom) / 2, 80, 3) << "in the middle";

    // Press on the knob, drag by five steps and let go, all in one drain.
    PushEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 23, 48));
    PushEvent(MouseMotion(43, 48));
    m_pApp->PumpEvents();
    EXPECT_EQ(manager.GetCapture(), p0->GetControl(kSliderId));
    px = Frame();
    EXPECT_EQ(uitest::Extent(px, nGrabbed, rSlider), CRect(40, 45, 49, 54)) << "grabbed, at position 2";
    PushEvent(MouseMotion(73, 50));
    PushEvent(MouseButton(SDL_MOUSEBUTTONUP, 73, 50));
    m_pApp->PumpEvents();
    EXPECT_EQ(Take(), std::vector<std::string>{"set 5"});
    EXPECT_EQ(manager.GetCapture(), nullptr);

    px = Frame();
    EXPECT_EQ(uitest::Extent(px, nKnob, rSlider), CRect(70, 45, 79, 54)) << "the knob at 5 x 10";
    EXPECT_EQ(px[size_t(50) * 256 + 25] & 0xFFFFFF, uitest::kSlideGrey * 0x010101u) << "its old place redrawn";
    const CRect rFive = uitest::Extent(px, uitest::kGreen, rLabel);
    EXPECT_EQ(rFive.Width(), 3) << "\"5\", one box";
    EXPECT_EQ(rFive.right, rText.right) << "against the right as before";
    EXPECT_EQ(rFive.top, rText.top);
}
