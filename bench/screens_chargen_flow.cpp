// Character generation's popups, each pushed over the main panel (its
// set-up and refresh run, the panel is shown and the main panel disabled)
// and popped again (the main panel enabled and its summary refreshed),
// against a budget of 1 ms a panel (3% of a 33 ms frame).
//
// The generated installation's "GUICG" and "CHARBASE", its rule tables
// and talk table, on a GL context of SDL's offscreen driver at 1024 x 768.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIManager.h"

namespace {

CScreenCharGen* Scene()
{
    static CScreenCharGen* s_pCharGen = []() -> CScreenCharGen* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        app.GetTlkTable().LoadOverrides();
        CScreenCharGen* pCharGen = app.GetCharGenScreen();
        if (!pCharGen->GetManager()->IsLoaded())
            pCharGen->EngineInitialized();
        if (!pCharGen->GetManager()->IsLoaded() || !pCharGen->StartCharGen(0, 3))
            return nullptr;
        return pCharGen;
    }();
    return s_pCharGen;
}

void BM_ChargenPanel(benchmark::State& state)
{
    CScreenCharGen* pCharGen = Scene();
    if (pCharGen == nullptr) {
        state.SkipWithError("no application, GUICG or CHARBASE");
        return;
    }
    const uint32_t nPanel = uint32_t(state.range(0));
    for (auto _ : state) {
        pCharGen->PushPopup(nPanel, pCharGen->GetCreatureId());
        pCharGen->PopPopup(pCharGen->GetCreatureId());
    }
    if (pCharGen->GetPopupCount() != 0)
        state.SkipWithError("a popup stayed open");
}

BENCHMARK(BM_ChargenPanel)->DenseRange(1, 25)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<bench_verdict::SPair> budgets;
    for (int n = 1; n <= 25; n++)
        budgets.push_back(bench_verdict::Budget("character generation popup " + std::to_string(n) +
                                                    " pushed and popped, seconds",
                                                "BM_ChargenPanel/" + std::to_string(n), 0.001));
    return bench_verdict::RunPairs(argc, argv, budgets);
}
