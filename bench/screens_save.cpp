// A save from the save screen's name panel (the name checked, the panel
// closed and the rows refilled, the game written over the chosen save, the
// main game screen selected with its message and the catalogue released)
// beside the game object's own save of the same game called directly, each
// over a save folder of its own. The screen's part should add next to
// nothing to the writing: at most 1.05 times.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>

#include "fuzz/fuzz_game.h"
#include "screens/save/ScreenSave.h"

namespace {

constexpr double kTarget = 1.05;

void BM_SaveFromNamePanelBesideSaveGame(benchmark::State& state)
{
    COstrelMesoth& app = fuzz_game::App();
    fuzz_game::ResetGame(-1);
    CVisGame& game = *app.GetObjectGame();
    CScreenSave* pSave = app.GetSaveScreen();
    pSave->EngineInitialized();
    // Both folders hold a save before the first round: each round writes
    // over one.
    for (const char* pszFolder : {"000000012-Panel", "000000013-Direct"}) {
        game.SetSaveName(pszFolder);
        if (!game.SaveGame(true, false, true))
            state.SkipWithError("the first save failed");
    }
    using Clock = std::chrono::steady_clock;
    double dPanel = 0, dDirect = 0;  // seconds over this run
    int nRound = 0;
    for (auto _ : state) {
        pSave->RescanSaveSlots(CScreenSave::kModeSave);
        pSave->OnSaveButtonClick(0);
        if (pSave->GetPopupCount() != 1 || pSave->GetSlot(0) == nullptr ||
            pSave->GetSlot(0)->m_sFolderName != CString("000000012-Panel")) {
            state.SkipWithError("the name panel did not open on the save");
            break;
        }
        // The two saves take turns at going first.
        bool bDirect = false;
        auto direct = [&] {
            const auto t = Clock::now();
            game.SetSaveName("000000013-Direct");
            bDirect = game.SaveGame(true, false, true);
            dDirect += std::chrono::duration<double>(Clock::now() - t).count();
        };
        if (nRound % 2 == 1)
            direct();
        const auto t0 = Clock::now();
        pSave->CheckSaveName();
        dPanel += std::chrono::duration<double>(Clock::now() - t0).count();
        if (nRound++ % 2 == 0)
            direct();
        if (!bDirect || pSave->GetSlotCount() != 0) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["panel_us"] = dPanel * 1e6 / n;
    state.counters["direct_us"] = dDirect * 1e6 / n;
}
BENCHMARK(BM_SaveFromNamePanelBesideSaveGame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("save from the name panel beside the game's own save",
                                         "BM_SaveFromNamePanelBesideSaveGame@panel_us",
                                         "BM_SaveFromNamePanelBesideSaveGame@direct_us", kTarget)});
}
