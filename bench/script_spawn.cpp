// Bringing a creature in from off screen must not cost the frame: one
// search tick of action 238 on an 800 x 600 view whose every border point
// is seen, so that the whole border is tried and nothing is found.
// Target: at most 0.5 ms, 1.5% of the 33 ms frame.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/wed_writer.h"
#include "bench/bench_application.h"
#include "game/VisGame.h"
#include "script/GameAIObject.h"

namespace {

// The shown area's layout: 13 x 10 tiles, so that the view it binds
// covers the 800 x 600 view.
void WriteLayout()
{
    const std::vector<uint8_t> b = wed_writer::Write({wed_writer::Grid(13, 10, "OSTARS")});
    std::ofstream("override/ostars.wed", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The shown area: an 800 x 600 view over cells of 32 pixels, all seen,
// with a row and a column to spare past the bottom and right edges.
CGameArea* ShowSeenArea()
{
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    auto* pArea = new CGameArea(0);
    // 800 x 608 pixels: 26 x 20 cells.
    area_writer::Area a;
    a.header.Ref(0x08, "OSTARS").U16(0x10, 800).U16(0x12, 608);
    area_writer::Bytes bytes = area_writer::Write(a);
    CResRef resRef;
    resRef = "OSTARS";
    pArea->SetResRef(resRef);
    pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
    pArea->GetAreaView().Activate(CRect(0, 0, 800, 600));
    CAreaVisibility& seen = pArea->GetVisibility();
    for (int32_t n = 0; n < seen.GetWidth() * seen.GetHeight(); n++)
        seen.MarkCellSeen(n, 0x01);
    pGame->SetArea(0, pArea);  // the game owns it
    pGame->SetVisibleArea(0);
    return pArea;
}

void BM_OffScreenSearchTick(benchmark::State& state)
{
    if (!bench::StartApplication(WriteLayout)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    static CGameArea* s_pArea = ShowSeenArea();
    // The object table owns the container that acts.
    static CGameContainer* s_pActor = new CGameContainer(nullptr, CRect(0, 0, 10, 10));
    CScriptAction action(238, CObjectSpecifier(), 0, 3, 0);  // room measured: no probe
    action.SetString1("BENCHCRE");
    s_pActor->SetCurrentAction(action);
    std::srand(1);
    int64_t nNotFound = 0;
    for (auto _ : state) {
        const int16_t nResult = s_pActor->ExecuteAction();
        nNotFound += nResult == CGameAIObject::kActionInterruptible ? 1 : 0;
        benchmark::DoNotOptimize(nResult);
    }
    if (nNotFound != int64_t(state.iterations()))
        state.SkipWithError("a border point was taken: the view is not all seen");
    benchmark::DoNotOptimize(s_pArea);
}
BENCHMARK(BM_OffScreenSearchTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("off-screen search tick (0.5 ms)", "BM_OffScreenSearchTick", 0.0005)});
}
