#pragma once

// The real application over a temporary installation that holds the panel
// file "GUITEST" and its background mosaics, with a real GL context on SDL's
// offscreen driver and a screen of the tests' own that loads the file.
//
// "GUITEST" (the ids are those the screens' factory leaves generic: panel 0
// from 10, panel 1 from 6):
//   window 0: panel 0 at (0, 0), 200 x 150, mosaic GTBACK0 (red);
//             label 10 at (10, 10) 40 x 20 (hover flag), scroll bar 11 at
//             (180, 20) 10 x 100 scrolling text area 12 at (60, 20) 100 x 100,
//             control 3 (a screen row whose class is not built: a label)
//   window 1: panel 1 at (100, 50), 100 x 100, mosaic GTBACK1 (green);
//             label 6 at (0, 0) 30 x 30, control 2 (a screen row, the same)
//   window 2: flags 2, not a panel; label 20
//   window 3: panel 4 at (20, 100), 50 x 40, no mosaic, flags 8 (right edge)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ScreenBase.h"
#include "chu_writer.h"
#include "sdl_events.h"
#include "game/game_fixture.h"
#include "screens/boot/ScreenBoot.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"
#include "video/mos_writer.h"

namespace uitest {

constexpr uint32_t kRed = 0x0000FF;    // palette words as the mosaic stores them
constexpr uint32_t kGreen = 0x00FF00;

// A mosaic of one colour in 64-pixel blocks.
inline Bytes SolidMosaic(uint16_t nWidth, uint16_t nHeight, uint32_t nPaletteColor)
{
    const uint16_t nColumns = uint16_t((nWidth + 63) / 64), nRows = uint16_t((nHeight + 63) / 64);
    std::vector<MosBlock> blocks;
    for (uint16_t r = 0; r < nRows; ++r)
        for (uint16_t c = 0; c < nColumns; ++c) {
            const size_t w = std::min(64, nWidth - c * 64), h = std::min(64, nHeight - r * 64);
            blocks.push_back(MosBlock{{0, nPaletteColor}, Bytes(w * h, 1)});
        }
    return WriteMosV1(nWidth, nHeight, 64, nColumns, nRows, blocks);
}

inline std::vector<chu_writer::Window> TestWindows()
{
    using namespace chu_writer;
    Window w0{0, 0, 0, 200, 150, "GTBACK0", 0, {}};
    w0.controls = {Label(10, 10, 10, 40, 20, 11359, "NOFONT", 0, 0, 0x100), ScrollBar(11, 180, 20, 10, 100, "NOCELL", 12),
                   TextArea(12, 60, 20, 100, 100, "NOFONT"), Label(3, 0, 0, 5, 5, 0, "NOFONT")};
    Window w1{1, 100, 50, 100, 100, "GTBACK1", 0, {}};
    w1.controls = {Label(6, 0, 0, 30, 30, 0, "NOFONT"), Label(2, 40, 40, 5, 5, 0, "NOFONT")};
    Window w2{2, 0, 0, 50, 50, "", 2, {Label(20, 0, 0, 10, 10, 0, "NOFONT")}};
    Window w3{4, 20, 100, 50, 40, "", 8, {}};
    return {w0, w1, w2, w3};
}

inline std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A control that records what reaches it and takes presses when told.
class CRecordingControl : public CUIControlBase {
public:
    CRecordingControl(CUIPanel* pPanel, uint32_t nId, const CRect& r, std::vector<std::string>& log, uint8_t nType = 0)
        : CUIControlBase(pPanel, nId), m_log(log)
    {
        m_nType = nType;
        SetPosition(CPoint(r.left, r.top));
        SetSize(CSize(r.Width(), r.Height()));
    }
    bool OnLButtonDown(const CPoint& pt) override { return Note("down", pt) && m_bTakes; }
    void OnLButtonUp(const CPoint& pt) override { Note("up", pt); }
    bool OnLButtonDblClk(const CPoint& pt) override { return Note("dblclk", pt) && m_bTakes; }
    bool OnRButtonDown(const CPoint& pt) override { return Note("rdown", pt) && m_bTakes; }
    void OnRButtonUp(const CPoint& pt) override { Note("rup", pt); }
    void OnMouseMove(const CPoint& pt) override { Note("move", pt); }
    void OnKeyDown(int32_t nKey) override { m_log.push_back(Name() + " key " + std::to_string(nKey)); }
    void OnLoseCapture() override { m_log.push_back(Name() + " lose"); }
    void OnGetCapture() override { m_log.push_back(Name() + " get"); }
    void DisplayToolTip() override
    {
        m_log.push_back(Name() + " tooltip");
        CUIControlBase::DisplayToolTip();
    }
    bool Render(bool bForce) override
    {
        if (!CUIControlBase::Render(bForce))
            return false;
        m_log.push_back(Name() + " render");
        return true;
    }

    bool m_bTakes = true;

private:
    std::string Name() const { return "c" + std::to_string(GetId()); }
    bool Note(const char* pszWhat, const CPoint& pt)
    {
        m_log.push_back(Name() + " " + pszWhat + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return true;
    }
    std::vector<std::string>& m_log;
};

// A screen of the tests: it loads its panel file when asked.
class CTestScreen : public CScreenBase {
public:
    int32_t GetEngineState() override { return m_nState; }
    int32_t m_nState = 0;
};

}  // namespace uitest

class UITest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(glctx::Open());
        glctx::StartDrawLayer();
        WriteOverride("GUITEST.chu", uitest::AsText(chu_writer::Write(uitest::TestWindows())));
        WriteOverride("GTBACK0.mos", uitest::AsText(uitest::SolidMosaic(200, 150, uitest::kRed)));
        WriteOverride("GTBACK1.mos", uitest::AsText(uitest::SolidMosaic(100, 100, uitest::kGreen)));
        WriteExtraFiles();
        Start();
        g_nControlRedrawFrames = 2;
        m_nOldRedraw = 2;
        m_pGame->GetOptions().m_toolTips = 10;
        MenuClearDrawCalls();
    }
    void TearDown() override
    {
        m_screen.GetManager()->SetMovie(nullptr);
        m_screen.GetManager()->UnloadPanels();
        if (m_pApp != nullptr && m_pApp->GetActiveEngine() == &m_screen)
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
        g_draw.nUIWidth = 1024, g_draw.nUIHeight = 768;
        g_nControlRedrawFrames = 0;
        if (m_pApp != nullptr)
            m_pApp->SetLastMousePosition(CPoint(0, 0));
        DrawShutdown();
        VisGameTest::TearDown();
    }
    virtual void WriteExtraFiles() {}

    // Loads GUITEST on the tests' screen at the given interface size.
    CUIManager& Load(int32_t nWidth = 1024, int32_t nHeight = 768)
    {
        g_draw.nUIWidth = nWidth, g_draw.nUIHeight = nHeight;
        CResRef name;
        name = "GUITEST";
        m_screen.GetManager()->LoadScreen(&m_screen, name);
        return *m_screen.GetManager();
    }
    CUIManager& Manager() { return *m_screen.GetManager(); }
    // One frame of the screen as the frame loop's render step draws it,
    // read back.
    std::vector<uint32_t> Frame()
    {
        DrawClear();
        m_screen.Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        return px[size_t(y) * 256 + x] & 0xFFFFFF;
    }
    // Real SDL events through the application's pump.
    void Pump(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            sdl_events::Push(event);
        m_pApp->PumpEvents();
    }
    void Pointer(int32_t x, int32_t y) { m_pApp->SetLastMousePosition(CPoint(x, y)); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(m_log);
        return out;
    }

    uitest::CTestScreen m_screen;
    std::vector<std::string> m_log;
    int m_nOldRedraw = 0;
};
