// One frame of an opening tooltip of three lines: the scroll's step, its
// placement and its drawing (paper, right end, left end, text), against
// drawing the same three cells and the same text with direct calls at the
// open scroll's places (target 1.3x).
//
// The generated installation's scroll "TOOLSCRL" (paper 100 x 20, ends 10
// and 12 wide) and font "TOOLTIP" (4 x 6 boxes). Both sides draw through
// the draw layer on a GL context of SDL's offscreen driver, flushed and
// finished after each frame. The scroll restarts its opening when it is
// open, a frame in every few.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <string>

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "resource/ResRef.h"
#include "ui/GameToolTip.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMode.h"

namespace {

const char kText[] = "aaaa aa\naaa aaaa\naa";
constexpr int32_t kAnchorX = 500, kAnchorY = 400;
const CRect kScreen(0, 0, 1024, 768);

bool Start()
{
    static const bool s_bStarted = [] {
        if (!bench::StartApplication() || !bench::OpenContext(1024, 768))
            return false;
        bench::StartDrawLayer(1024, 768);
        g_gl.Enable(GL_TEXTURE_2D);  // as the program's start-up leaves it
        static CVidMode s_vidMode;
        g_pVidMode = &s_vidMode;
        return true;
    }();
    return s_bStarted;
}

CResRef Name(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

// The scroll with its text, as the cursor makes it; kept for the process.
CGameToolTip& ToolTip()
{
    static CGameToolTip* s_pTip = [] {
        auto* pTip = new CGameToolTip;
        pTip->m_cResCell.SetResRef(Name("TOOLSCRL"));
        pTip->Initialize();
        pTip->SetTextLines(-1, kText);
        return pTip;
    }();
    return *s_pTip;
}

void EndFrame()
{
    DrawFlush();
    g_gl.Finish();
}

void BM_UIToolTipFrame(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application and its drawing");
        return;
    }
    CGameToolTip& tip = ToolTip();
    if (tip.GetPaperWidth() == 0) {
        state.SkipWithError("the installation has no scroll");
        return;
    }
    for (auto _ : state) {
        if (tip.GetState() != CGameToolTip::kOpening)
            tip.StartOpening();
        tip.FrameAdvance();
        CRect rFrame;
        tip.GetFrameRect(kAnchorX, kAnchorY, kScreen, rFrame, false);
        tip.Render(kAnchorX, kAnchorY, rFrame, nullptr, 0, 0, -1);
        EndFrame();
    }
}

// The open scroll's parts drawn straight from a cell and the font.
void BM_UIToolTipDirect(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application and its drawing");
        return;
    }
    CGameToolTip& tip = ToolTip();
    CVidCell cell(Name("TOOLSCRL"), true);
    CVidFont font;
    font.SetResRef(Name("TOOLTIP"));
    font.SetColor(0x000A32);
    int32_t nLeftHalf, nRightHalf;
    tip.GetHalfWidths(nLeftHalf, nRightHalf);
    const int32_t nDrawn = tip.GetTextWidth() + nLeftHalf + nRightHalf;
    const int32_t nLeft = kAnchorX - nDrawn / 2 - nLeftHalf, nTop = kAnchorY - 10;
    const CRect rPlaced(nLeft, nTop, nLeft + nDrawn + nLeftHalf + nRightHalf, nTop + 20);
    const CRect rPaper(nLeft + nLeftHalf, nTop, nLeft + nLeftHalf + nDrawn, nTop + 20);
    const std::string text(kText);
    for (auto _ : state) {
        cell.SequenceSet(0), cell.FrameSet(0);
        cell.Render(nLeft + nLeftHalf, nTop + 10, rPaper, nullptr, 0, 0, -1);
        cell.SequenceSet(2), cell.FrameSet(0);
        cell.Render(nLeft + nDrawn + nLeftHalf - nRightHalf, nTop, rPlaced, nullptr, 0, 0, -1);
        cell.SequenceSet(1), cell.FrameSet(0);
        cell.Render(nLeft, nTop, rPlaced, nullptr, 0, 0, -1);
        const int32_t nHeight = font.GetStringHeight(text.c_str(), tip.GetTextWidth());
        font.TextOutRect(text.c_str(), nLeft + 2 * nLeftHalf, nTop + (20 - nHeight) / 2, tip.GetTextWidth(), nHeight,
                         rPlaced, 2, 0, false);
        EndFrame();
    }
}

BENCHMARK(BM_UIToolTipFrame);
BENCHMARK(BM_UIToolTipDirect);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("ui tooltip of three lines opening, one frame", "BM_UIToolTipFrame",
                                         "BM_UIToolTipDirect", 1.3)});
}
