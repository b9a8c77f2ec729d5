// Six party portraits with two numbers each (123 at the right, 45 at the
// left), drawn by DrawPortrait into 60 x 90 rectangles on a real GL context
// (SDL's offscreen driver), beside a peer that draws the same frames and
// digits straight with CVidCell::Render: the same destination and clip
// rectangles, the same scaled digit sizes and flags, computed once before
// the rounds from cells it keeps linked. The pair measures what the call
// adds: making and linking the cells per call, the fit, the centring and
// the digit walks. Both sides end each round with the same flush. Target:
// ratio at most 1.5.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_layers.h"
#include "bench/bench_verdict.h"
#include "resource/ResRef.h"
#include "ui/PortraitDrawing.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

constexpr int kPortraits = 6;
constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr uint16_t kFirst = 123, kSecond = 45;

std::string PortraitName(int i) { return "OSTPOR" + std::to_string(i + 1); }

void WritePortraits()
{
    for (int i = 0; i < kPortraits; ++i)
        bench::WriteLayerBam(PortraitName(i), 1, 2, 169, 266, uint8_t(4 + 2 * i));
    bench::WriteLayerBam("NUMBER", 1, 10, 12, 16, 40);
}

CRect Bounds(int i)
{
    return CRect(700 + (i % 2) * 70, 10 + (i / 2) * 100, 760 + (i % 2) * 70, 100 + (i / 2) * 100);
}

bool Ready(benchmark::State& state)
{
    if (!bench::StartApplication(WritePortraits) || !bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no application or GL context");
        return false;
    }
    static const bool s_bLayer = [] {
        bench::StartDrawLayer(kViewWidth, kViewHeight);
        return true;
    }();
    return s_bLayer;
}

void BM_DrawPortraits(benchmark::State& state)
{
    if (!Ready(state))
        return;
    std::vector<CResRef> names(kPortraits);
    for (int i = 0; i < kPortraits; ++i)
        names[size_t(i)] = PortraitName(i).c_str();
    for (auto _ : state) {
        DrawClear();
        for (int i = 0; i < kPortraits; ++i) {
            const CRect r = Bounds(i);
            DrawPortrait(CPoint(r.left, r.top), CSize(r.Width(), r.Height()), r, names[size_t(i)], 0, kFirst, false,
                         kSecond, false);
        }
        DrawFlush();
        g_gl.Finish();
    }
}

// One frame drawn stretched onto its rectangle, as DrawPortrait draws.
struct SDraw {
    CVidCell* pCell;
    uint16_t nFrame;
    CRect rDest;
    CPoint ptCenter;
};

struct SPeer {
    SPeer()
    {
        CResRef name;
        name = "NUMBER";
        digits = std::make_unique<CVidCell>(name);
        bReady = digits->GetCellData() != nullptr;
        for (int i = 0; i < kPortraits; ++i) {
            name = PortraitName(i).c_str();
            portraits.push_back(std::make_unique<CVidCell>(name));
            bReady = bReady && portraits.back()->GetCellData() != nullptr;
            Plan(i);
        }
    }
    CSize DigitSize(uint16_t d)
    {
        CSize s;
        digits->GetFrameSize(0, int16_t(d), s);
        return CSize(std::min(s.cx, CVidMode::ScaleXToUI(s.cx)), std::min(s.cy, CVidMode::ScaleYToUI(s.cy)));
    }
    void Add(CVidCell* pCell, uint16_t nFrame, const CRect& r)
    {
        CPoint pt;
        pCell->GetFrameCenterPoint(0, int16_t(nFrame), pt);
        draws.push_back({pCell, nFrame, r, pt});
    }
    void Plan(int i)
    {
        const CRect b = Bounds(i);
        CSize f;
        portraits.back()->GetFrameSize(0, 1, f);
        const int32_t aw = b.Width() - 4, ah = b.Height() - 4;
        int32_t fw = f.cx, fh = f.cy;
        if (fw > aw)
            fh = aw * fh / fw, fw = aw;
        if (fh > ah)
            fw = ah * fw / fh, fh = ah;
        const int32_t x = b.left + ((aw - fw + 4) >> 1), y = b.top + ((ah - fh + 4) >> 1);
        Add(portraits.back().get(), 1, CRect(x, y, x + fw, y + fh));
        int32_t x0 = b.right - 4;
        for (uint16_t n = kFirst; n != 0; n = uint16_t(n / 10)) {
            const CSize s = DigitSize(uint16_t(n % 10));
            x0 -= s.cx;
            Add(digits.get(), uint16_t(n % 10), CRect(x0, b.bottom - 4 - s.cy, x0 + s.cx, b.bottom - 4));
        }
        int32_t x1 = b.left + 4;
        for (const char c : std::to_string(kSecond)) {
            const CSize s = DigitSize(uint16_t(c - '0'));
            Add(digits.get(), uint16_t(c - '0'), CRect(x1, b.bottom - 4 - s.cy, x1 + s.cx, b.bottom - 4));
            x1 += s.cx;
        }
    }
    std::unique_ptr<CVidCell> digits;
    std::vector<std::unique_ptr<CVidCell>> portraits;
    std::vector<SDraw> draws;
    bool bReady = false;  // every cell found in the installation
};

void BM_DrawPortraitFramesDirectly(benchmark::State& state)
{
    if (!Ready(state))
        return;
    static SPeer* s_pPeer = new SPeer;
    if (!s_pPeer->bReady) {
        state.SkipWithError("the portraits or the digit cell are missing");
        return;
    }
    for (auto _ : state) {
        DrawClear();
        for (const SDraw& d : s_pPeer->draws) {
            d.pCell->SequenceSet(0);
            d.pCell->FrameSet(d.nFrame);
            d.pCell->Render(d.rDest.left + d.ptCenter.x, d.rDest.top + d.ptCenter.y, d.rDest, nullptr, 0,
                            VID_DRAW_STRETCH, -1);
        }
        DrawFlush();
        g_gl.Finish();
    }
}

BENCHMARK(BM_DrawPortraits);
BENCHMARK(BM_DrawPortraitFramesDirectly);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("six portraits with two numbers", "BM_DrawPortraits", "BM_DrawPortraitFramesDirectly", 1.5)});
}
