// One frame of a panel with 100 buttons with texts and 10 scroll bars,
// drawn through the panel, against drawing the same frames and texts
// directly with CVidCell::Render and CVidFont::TextOutRect (target 1.5x).
//
// The panel file "GUITEST" (whose ids from 10 the factory leaves generic)
// holds one window 1000 x 700 without a background: buttons 10 .. 109 of
// 80 x 20 in a 10 x 10 grid, bars 110 .. 119 of 10 x 100 along the bottom.
// The cells are solid frames; the font is the one-glyph box font; the texts
// are "aaaa", kept in their case. Both sides draw through the draw layer
// on a GL context of SDL's offscreen driver, flushed and finished after
// each frame.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace {

constexpr int32_t kButtons = 100;
constexpr int32_t kBars = 10;
constexpr int32_t kTroughTiles = 6;  // trough 60 in tiles of 10
const char kText[] = "aaaa";

class CBenchScreen : public CScreenBase {};

Bytes SolidCell(const std::vector<std::pair<uint16_t, uint16_t>>& sizes)
{
    BamV1 bam;
    for (size_t n = 0; n < sizes.size(); ++n) {
        BamFrame f;
        f.nWidth = sizes[n].first, f.nHeight = sizes[n].second;
        f.data = Bytes(size_t(f.nWidth) * f.nHeight, uint8_t(n + 1));
        bam.frames.push_back(f);
        bam.lookup.push_back(uint16_t(n));
        bam.palette[n + 1] = 0xFF204060u + uint32_t(n) * 0x101010u;
    }
    bam.sequences.push_back(BamSequence{int16_t(sizes.size()), 0});
    return WriteBamV1(bam);
}

void Write(const char* pszName, const Bytes& bytes)
{
    std::ofstream(std::string("override/") + pszName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AddFiles()
{
    using namespace chu_writer;
    Window w{0, 0, 0, 1000, 700, "", 0, {}};
    for (int32_t n = 0; n < kButtons; ++n) {
        Control c = Button(uint32_t(10 + n), uint16_t(10 + 90 * (n % 10)), uint16_t(10 + 30 * (n / 10)), 80, 20,
                           "BNBUTTON", 0, 1);
        c.tail[23 - 14] = CUIControlButton::kTextKeepCase;  // the box font has only 'a'
        w.controls.push_back(c);
    }
    for (int32_t n = 0; n < kBars; ++n)
        w.controls.push_back(ScrollBar(uint32_t(110 + n), uint16_t(10 + 90 * n), 320, 10, 100, "BNBAR", 0xFFFF));
    Write("GUITEST.chu", chu_writer::Write({w}));
    Write("BNBUTTON.bam", SolidCell({{80, 20}, {80, 20}}));
    Write("BNBAR.bam", SolidCell({{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 10}, {10, 10}}));
    Write("STONESML.fnt", WriteFnt(BoxGlyphFnt()));
    Write("STONESML.bmp", WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF))));
}

CUIPanel* Panel()
{
    static CBenchScreen* s_pScreen = [] {
        auto* pScreen = new CBenchScreen;  // kept, as the application is
        CResRef name;
        name = "GUITEST";
        pScreen->GetManager()->LoadScreen(pScreen, name);
        return pScreen;
    }();
    CUIPanel* pPanel = s_pScreen->GetManager()->GetPanel(0);
    static const bool s_bFilled = [pPanel] {
        for (int32_t n = 0; n < kButtons; ++n)
            if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(uint32_t(10 + n))))
                pButton->SetText(CString(kText));
        for (int32_t n = 0; n < kBars; ++n)
            if (auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(uint32_t(110 + n))))
                pBar->UpdateScrollBar(5, 20, 10);
        return true;
    }();
    (void)s_bFilled;
    return pPanel;
}

// The application, a GL context and the draw layer of 1024 x 768, once.
bool Start()
{
    static const bool s_bStarted = [] {
        if (!bench::StartApplication(AddFiles) || !bench::StartInterfaceDrawing())
            return false;
        g_nControlRedrawFrames = 2;  // the program's count
        return true;
    }();
    return s_bStarted;
}

void BM_UIButtonsThroughPanel(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application and its drawing");
        return;
    }
    CUIPanel* pPanel = Panel();
    if (pPanel == nullptr || pPanel->GetControl(10) == nullptr) {
        state.SkipWithError("the panel file did not load");
        return;
    }
    for (auto _ : state) {
        pPanel->InvalidateRect(nullptr);
        pPanel->Render();
        bench::FinishFrame();
    }
}

void BM_UIButtonsDirect(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application and its drawing");
        return;
    }
    CResRef button, bar, font;
    button = "BNBUTTON", bar = "BNBAR", font = "STONESML";
    CVidCell buttonCell(button, true), barCell(bar, true);
    CVidFont text;
    text.SetResRef(font);
    for (auto _ : state) {
        for (int32_t n = 0; n < kButtons; ++n) {
            const int32_t x = 10 + 90 * (n % 10), y = 10 + 30 * (n / 10);
            const CRect r(x, y, x + 80, y + 20);
            buttonCell.FrameSet(0);
            buttonCell.Render(x, y, r, nullptr, 0, 1, -1);
            text.SetColor(0xFFFFFF);
            text.TextOutRect(kText, x, y, 80, 20, r, 2, 2, false);
        }
        for (int32_t n = 0; n < kBars; ++n) {
            const int32_t x = 10 + 90 * n, y = 320;
            barCell.FrameSet(0);
            barCell.Render(x, y, CRect(x, y, x + 10, y + 20), nullptr, 0, 1, -1);
            for (int32_t t = 0; t < kTroughTiles; ++t) {
                barCell.FrameSet(4);
                barCell.Render(x, y + 20 + 10 * t, CRect(x, y + 20 + 10 * t, x + 10, y + 30 + 10 * t), nullptr, 0, 1,
                               -1);
            }
            barCell.FrameSet(2);
            barCell.Render(x, y + 80, CRect(x, y + 80, x + 10, y + 100), nullptr, 0, 1, -1);
            barCell.FrameSet(5);
            barCell.Render(x, y + 45, CRect(x, y + 45, x + 10, y + 55), nullptr, 0, 1, -1);
        }
        bench::FinishFrame();
    }
}

BENCHMARK(BM_UIButtonsThroughPanel);
BENCHMARK(BM_UIButtonsDirect);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("ui 100 buttons with texts and 10 scroll bars, one frame",
                                         "BM_UIButtonsThroughPanel", "BM_UIButtonsDirect", 1.5)});
}
