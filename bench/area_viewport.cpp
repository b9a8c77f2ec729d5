// The area view's own work in one frame, beside the drawing: one step of a
// smooth scroll, 200 world points placed on the screen (the objects and
// markers a crowded frame shows) and the pointer's point taken into the
// world while the world screen has 30 panels, none under the pointer, so
// that every panel is asked. Target: at most 0.1 ms, 0.3% of the 33 ms
// frame.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <vector>

#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench/bench_application.h"
#include "resource/GameResources.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr int32_t kPanels = 30;
constexpr int32_t kPoints = 200;

// A 60 x 40 tile layout (3840 x 2560 pixels), its bytes copied into the
// resource object.
CResWED* Layout()
{
    const std::vector<uint8_t> layout = wed_writer::Write({wed_writer::Grid(60, 40, "OSTVB1")});
    CResRef resRef;
    resRef = "OSTVB1";
    CRes* pRes = GetResObject(resRef, RES_TYPE_WED, true);
    if (pRes == nullptr)
        return nullptr;
    pRes->SetData(const_cast<uint8_t*>(layout.data()), uint32_t(layout.size()), -1, true);
    return dynamic_cast<CResWED*>(pRes);
}

// Panels in a column along the left edge, away from the pointer.
void AddPanels()
{
    CUIManager* pManager = g_pOstrelMesoth->GetWorldScreen()->GetManager();
    for (int32_t i = 0; i < kPanels; ++i) {
        auto* pPanel = new CUIPanel(pManager, uint32_t(200 + i), CPoint(0, 20 * i), CSize(40, 20));
        pPanel->SetPosition(CPoint(0, 20 * i));
        pManager->AddPanel(pPanel);
    }
    g_pOstrelMesoth->SetLastMousePosition(CPoint(600, 400));
}

void BM_AreaViewportFrame(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    static CVistaron* s_pView = nullptr;
    if (s_pView == nullptr) {
        CResWED* pLayout = Layout();
        auto* pView = new CVistaron;
        if (pLayout == nullptr || !pView->InitTileSets(pLayout, 0, 1) || !pView->Activate(CRect(0, 0, 1024, 768))) {
            state.SkipWithError("the area view was not set up");
            return;
        }
        AddPanels();
        s_pView = pView;  // kept, as the application is
    }
    CVistaron& view = *s_pView;
    std::vector<CPoint> points;
    for (int32_t i = 0; i < kPoints; ++i)
        points.emplace_back(37 * i % 1800, 23 * i % 1200);
    int64_t nSum = 0;
    for (auto _ : state) {
        view.SetViewPosition(400, 300, true);
        view.ScrollToward(3000, 2000, 5);
        for (const CPoint& pt : points)
            nSum += view.WorldToScreen(pt).x;
        nSum += view.ScreenToWorld(CPoint(600, 400)).y;
    }
    benchmark::DoNotOptimize(nSum);
}

BENCHMARK(BM_AreaViewportFrame);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("area viewport frame (0.1 ms)", "BM_AreaViewportFrame", 0.0001)});
}
