// Sliders built from panel-file records: the track's clicks, the knob's
// grab and drag through the manager, the disabled frame and the records
// whose track cannot hold their positions.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "control_files.h"
#include "ui/UIControlSlider.h"
#include "ui_fixture.h"

namespace {

// Track (left, top, right, bottom), knob origin and count of a record.
struct SliderShape {
    CRect rTrack;
    CPoint ptKnob;
    uint16_t nCount;
};

chu_writer::Control SliderRecord(uint32_t nId, uint16_t x, uint16_t y, const SliderShape& s)
{
    chu_writer::Control c = chu_writer::Slider(nId, x, y, 120, 40, "GTSLIDE", "GTKNOB", s.nCount);
    chu_writer::Put16(c, 32, 0);  // frames normal 0, grabbed 1
    chu_writer::Put16(c, 34, 1);
    chu_writer::Put16(c, 36, uint16_t(s.ptKnob.x));
    chu_writer::Put16(c, 38, uint16_t(s.ptKnob.y));
    chu_writer::Put16(c, 44, uint16_t(s.rTrack.top));
    chu_writer::Put16(c, 46, uint16_t(s.rTrack.bottom));
    chu_writer::Put16(c, 48, uint16_t(s.rTrack.left));
    chu_writer::Put16(c, 50, uint16_t(s.rTrack.right));
    return c;
}

// A slider that notes its reports.
class CNotingSlider : public CUIControlSlider {
public:
    CNotingSlider(CUIPanel* pPanel, const CUIControlRecord& record, std::vector<std::string>& log)
        : CUIControlSlider(pPanel, record), m_log(log) {}
    void OnPositionChange() override { m_log.push_back("change " + std::to_string(GetPosition())); }
    void OnPositionSet() override { m_log.push_back("set " + std::to_string(GetPosition())); }

private:
    std::vector<std::string>& m_log;
};

std::vector<std::string>* g_pSdlLog = nullptr;

void NoteLog(void*, int, SDL_LogPriority, const char* pszMessage)
{
    if (g_pSdlLog != nullptr)
        g_pSdlLog->push_back(pszMessage);
}

}  // namespace

class SliderTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("GTKNOB.bam", uitest::Text(uitest::KnobCell()));
        WriteOverride("GTSLIDE.mos", uitest::AsText(uitest::SolidMosaic(110, 20, uitest::kSlideGrey * 0x010101u)));
    }
    // A slider of the shape at (10, 10) on a panel of its own at (0, 0) of
    // the loaded GUITEST, on top of its panels.
    CNotingSlider* Make(const SliderShape& shape)
    {
        if (!Manager().IsLoaded())
            Load(256, 256);
        if (m_pPanel == nullptr) {
            m_pPanel = new CUIPanel(&Manager(), 9, CPoint(0, 0), CSize(256, 100));
            Manager().AddPanel(m_pPanel);
        }
        m_pPanel->RemoveControl(1);
        const chu_writer::Bytes file = chu_writer::Write({{9, 0, 0, 9, 9, "", 0, {SliderRecord(1, 10, 10, shape)}}});
        m_file = file;
        const uint32_t nAt = m_file[48] | m_file[49] << 8;
        auto* pSlider = new CNotingSlider(m_pPanel, CUIControlRecord{m_file.data() + nAt, 52}, m_log);
        m_pPanel->AddControl(pSlider);
        return pSlider;
    }
    CUIPanel* m_pPanel = nullptr;
    chu_writer::Bytes m_file;
};

// The knob lies below the track, so that no click grabs it. The step is the
// track's width over the count, truncating: 100 / 11 gives 9.
TEST_F(SliderTest, SliderTrackClickSelectsTheNearestPosition)
{
    struct Case {
        int32_t nRight;      // of a track from 0
        uint16_t nCount;
        int32_t nStep;
        int32_t x;           // in the control
        int32_t nExpected;
    };
    const Case cases[] = {
        {110, 11, 10, 54, 5}, {100, 11, 9, 54, 6}, {100, 11, 9, 100, 10}, {100, 10, 10, 97, 9},
        {100, 10, 10, 0, 0},  {100, 10, 10, 14, 1}, {100, 10, 10, 15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nRight) + " / " + std::to_string(c.nCount) + " x " + std::to_string(c.x));
        CNotingSlider* pSlider = Make({CRect(0, 0, c.nRight, 20), CPoint(0, 30), c.nCount});
        EXPECT_EQ(pSlider->GetStep(), c.nStep);
        EXPECT_TRUE(pSlider->OnLButtonDown(CPoint(10 + c.x, 10 + 10)));
        EXPECT_EQ(pSlider->GetPosition(), c.nExpected);
        const std::vector<std::string> expected =
            c.nExpected == 0 ? std::vector<std::string>{}
                             : std::vector<std::string>{"change " + std::to_string(c.nExpected),
                                                        "set " + std::to_string(c.nExpected)};
        EXPECT_EQ(Take(), expected) << "a jump is final at once; the same position reports nothing";
        EXPECT_EQ(Manager().GetCapture(), nullptr) << "only the knob captures";
    }

    // Outside the track (its edges are in) the press is swallowed unchanged.
    CNotingSlider* pSlider = Make({CRect(0, 0, 100, 20), CPoint(0, 30), 11});
    for (const CPoint q : {CPoint(101, 10), CPoint(50, 21), CPoint(-1, 10)}) {
        EXPECT_TRUE(pSlider->OnLButtonDown(CPoint(10 + q.x, 10 + q.y)));
        EXPECT_EQ(pSlider->GetPosition(), 0);
    }
    EXPECT_TRUE(pSlider->OnLButtonDown(CPoint(10 + 100, 10 + 20))) << "the bottom-right corner is on the track";
    EXPECT_EQ(pSlider->GetPosition(), 10);
    EXPECT_EQ(pSlider->GetPositionCount(), 11);

    // The screen sets the position within 0 .. count - 1.
    pSlider->SetPosition(40);
    EXPECT_EQ(pSlider->GetPosition(), 10);
    pSlider->SetPosition(-3);
    EXPECT_EQ(pSlider->GetPosition(), 0);
}

// Track 5 .. 105, count 10, a 10-pixel knob at origin 0: its centre sits on
// the place of its position. Through the manager, which holds the capture.
TEST_F(SliderTest, SliderKnobDragClampsAndReportsTheFinalValueOnRelease)
{
    CNotingSlider* pSlider = Make({CRect(5, 0, 105, 20), CPoint(0, 0), 10});
    CUIManager& manager = Manager();
    const auto At = [](int32_t qx) { return 10 + qx; };  // control to interface x

    // Within one step: nothing reported, at the release neither.
    manager.OnLButtonDown(At(3), 13);
    EXPECT_EQ(manager.GetCapture(), pSlider);
    EXPECT_EQ(manager.GetCaptureKind(), CUIManager::kCaptureLeft);
    EXPECT_TRUE(pSlider->IsGrabbed());
    EXPECT_EQ(pSlider->GetKnobFrame(), 1);
    manager.OnMouseMove(At(7), 13);
    manager.OnMouseMove(At(-2), 13);
    manager.OnLButtonUp(At(-2), 13);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_FALSE(pSlider->IsGrabbed());

    // Past the right end, then past the left end; the release reports once.
    manager.OnLButtonDown(At(12), 13);  // up to 5 pixels past the knob still grab it
    manager.OnMouseMove(At(300), 200);
    EXPECT_EQ(pSlider->GetPosition(), 9);
    manager.OnMouseMove(At(101), 13);   // the knob's centre at 94: 9 still
    manager.OnMouseMove(At(-100), 13);
    manager.OnLButtonUp(At(-100), 13);
    EXPECT_EQ(Take(), (std::vector<std::string>{"change 9", "change 0", "set 0"}));

    // From position 4 the knob lies at 40 .. 50; a drag by one step.
    pSlider->SetPosition(4);
    manager.OnLButtonDown(At(45), 15);
    manager.OnMouseMove(At(55), 15);
    manager.OnLButtonUp(At(55), 15);
    EXPECT_EQ(Take(), (std::vector<std::string>{"change 5", "set 5"}));
    EXPECT_EQ(pSlider->GetKnobPosition(), CPoint(50, 0));
}

TEST_F(SliderTest, SliderKnobDisabledShowsFrameTwoAndIgnoresThePointer)
{
    CNotingSlider* pSlider = Make({CRect(5, 0, 105, 20), CPoint(0, 0), 10});
    pSlider->SetEnabled(false);
    EXPECT_EQ(pSlider->GetKnobFrame(), CUIControlSlider::kKnobFrameDisabled);
    EXPECT_FALSE(pSlider->OnLButtonDown(CPoint(13, 13))) << "on the knob";
    EXPECT_FALSE(pSlider->OnLButtonDown(CPoint(10 + 60, 13))) << "on the track";
    Manager().OnLButtonDown(13, 13);
    EXPECT_EQ(Manager().GetCapture(), nullptr);
    EXPECT_EQ(pSlider->GetPosition(), 0);
    EXPECT_EQ(Take(), std::vector<std::string>{});

    // Drawn: the background, and the knob's disabled frame at its place.
    DrawClear();
    pSlider->SetClipRect(CRect(0, 0, 256, 256));
    ASSERT_TRUE(pSlider->Render(true));
    DrawFlush();
    const std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 64);
    const auto At = [&](int32_t x, int32_t y) { return px[size_t(y) * 256 + x] & 0xFFFFFF; };
    EXPECT_EQ(At(15, 15), uitest::kKnobGreys[2] * 0x010101u);
    EXPECT_EQ(At(19, 19), uitest::kKnobGreys[2] * 0x010101u);
    EXPECT_EQ(At(60, 15), uitest::kSlideGrey * 0x010101u) << "the background";
    pSlider->SetEnabled(true);
    EXPECT_EQ(pSlider->GetKnobFrame(), 0);
    EXPECT_TRUE(pSlider->OnLButtonDown(CPoint(13, 13)));
}

// Count 0 and a track of 5 pixels for 10 positions: no step between the
// positions, so the slider stays at 0, and the log names the panel file.
TEST_F(SliderTest, SliderTrackThatCannotHoldItsPositionsStaysAtZero)
{
    std::vector<std::string> lines;
    g_pSdlLog = &lines;
    SDL_LogOutputFunction pfnOld = nullptr;
    void* pOldData = nullptr;
    SDL_LogGetOutputFunction(&pfnOld, &pOldData);
    SDL_LogSetOutputFunction(NoteLog, nullptr);
    for (const SliderShape& shape : {SliderShape{CRect(0, 0, 100, 20), CPoint(0, 0), 0},
                                     SliderShape{CRect(0, 0, 5, 20), CPoint(0, 0), 10},
                                     SliderShape{CRect(0, 0, 100, 20), CPoint(0, 0), 0x8000}}) {
        lines.clear();
        CNotingSlider* pSlider = Make(shape);
        const auto nLines = std::count_if(lines.begin(), lines.end(), [](const std::string& s) {
            return s.find("slider 1 ") != std::string::npos && s.find("GUITEST") != std::string::npos;
        });
        EXPECT_EQ(nLines, 1) << shape.nCount;
        EXPECT_EQ(pSlider->GetStep(), 0);
        EXPECT_FALSE(pSlider->OnLButtonDown(CPoint(13, 13)));
        EXPECT_FALSE(pSlider->OnLButtonDown(CPoint(14, 20)));
        pSlider->OnMouseMove(CPoint(200, 20));
        pSlider->SetPosition(3);
        EXPECT_EQ(pSlider->GetPosition(), 0);
        EXPECT_EQ(Manager().GetCapture(), nullptr);
        pSlider->SetClipRect(CRect(0, 0, 256, 256));
        EXPECT_TRUE(pSlider->Render(true)) << "still drawn";
    }
    SDL_LogSetOutputFunction(pfnOld, pOldData);
    g_pSdlLog = nullptr;
    EXPECT_EQ(Take(), std::vector<std::string>{});
}
