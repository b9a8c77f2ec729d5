// An idle screen of 10 panels of 30 controls each (a third of them with
// the hover flag): one tick of the manager and one render, with 100 pointer
// moves, against 1 ms (3% of a 33 ms frame); and a click that reaches the
// bottom panel through all of them, no control taking it, against a plain
// loop of the same rectangle tests over an array (target 3x).
//
// The peer does the same tests the manager's walk does: for each panel from
// the top, the panel's rectangle, then the 30 controls' types and
// rectangles of the first pass (a panel without scroll bars has no second).

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <vector>

#include "app/ScreenBase.h"
#include "bench/bench_application.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr int32_t kPanels = 10;
constexpr int32_t kControls = 30;
constexpr int32_t kMoves = 100;

class CBenchScreen : public CScreenBase {};

// Panels stacked over one another at (100, 100), 600 x 400, each with a
// grid of 30 controls of 40 x 30; the click lands between the controls.
CUIManager& Screen()
{
    static CBenchScreen* s_pScreen = [] {
        auto* pScreen = new CBenchScreen;  // kept, as the application is
        CUIManager& manager = *pScreen->GetManager();
        for (int32_t p = 0; p < kPanels; ++p) {
            auto* pPanel = new CUIPanel(&manager, uint32_t(p), CPoint(100, 100), CSize(600, 400));
            for (int32_t c = 0; c < kControls; ++c) {
                auto* pControl = new CUIControlBase(pPanel, uint32_t(c));
                pControl->SetPosition(10 + 50 * (c % 10), 10 + 40 * (c / 10));
                pControl->SetSize(CSize(40, 30));
                if (c % 3 == 0)
                    pControl->EnableToolTipOnHover();
                pPanel->AddControl(pControl);
            }
            manager.AddPanel(pPanel);
        }
        return pScreen;
    }();
    return *s_pScreen->GetManager();
}

void BM_UIIdleFrame(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CUIManager& manager = Screen();
    for (auto _ : state) {
        for (int32_t i = 0; i < kMoves; ++i) {
            const CPoint pt(120 + 5 * i, 300);
            g_pOstrelMesoth->SetLastMousePosition(pt);
            manager.OnMouseMove(pt.x, pt.y);
        }
        manager.TimerUpdate();
        manager.Render();
    }
}

// (655, 455), (555, 355) in the panels' coordinates: inside every panel,
// right of and below the grid of controls.
const CPoint kClick(655, 455);

void BM_UIClickThroughPanels(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CUIManager& manager = Screen();
    for (auto _ : state)
        manager.OnLButtonDown(kClick.x, kClick.y);
}

struct CPlainControl {
    CRect r;       // inclusive edges, as controls test
    uint8_t nType; // 0; scroll bars would be 7
};

void BM_UIClickPlainLoop(benchmark::State& state)
{
    std::vector<CRect> panels(kPanels, CRect(100, 100, 700, 500));
    std::vector<CPlainControl> controls;
    for (int32_t p = 0; p < kPanels; ++p)
        for (int32_t c = 0; c < kControls; ++c) {
            const int32_t x = 10 + 50 * (c % 10), y = 10 + 40 * (c / 10);
            controls.push_back({CRect(x, y, x + 40, y + 30), 0});
        }
    int64_t nHits = 0;
    for (auto _ : state) {
        for (int32_t p = kPanels - 1; p >= 0; --p) {
            benchmark::DoNotOptimize(panels.data());
            if (!panels[size_t(p)].PtInRect(kClick))
                continue;
            const CPoint pt(kClick.x - panels[size_t(p)].left, kClick.y - panels[size_t(p)].top);
            for (int32_t c = kControls - 1; c >= 0; --c) {
                const CPlainControl& control = controls[size_t(p * kControls + c)];
                if (control.nType != 7 && pt.x >= control.r.left && pt.x <= control.r.right &&
                    pt.y >= control.r.top && pt.y <= control.r.bottom)
                    ++nHits;
            }
        }
        benchmark::DoNotOptimize(nHits);
    }
}

BENCHMARK(BM_UIIdleFrame);
BENCHMARK(BM_UIClickThroughPanels);
BENCHMARK(BM_UIClickPlainLoop);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Budget("ui idle frame, 10 x 30 controls, 100 moves (1 ms)", "BM_UIIdleFrame", 0.001),
                                    Pair("ui click through 10 panels", "BM_UIClickThroughPanels",
                                         "BM_UIClickPlainLoop", 3.0)});
}
