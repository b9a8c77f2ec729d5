// One step of a creature leaving its area on foot (action 276) in view of
// an 800 x 600 view that it cannot walk out of straight: a ring of wall
// two cells inside the view's edges stands between it and every point it
// may choose, so the two points beyond the view and every point along the
// view's four edges (16 pixels apart along the top and bottom, 12 along
// the sides) are tried, each line walked up to the wall, before it heads
// for the view's corner. The path search itself is the search's own cost
// and is left out: the request is taken back between steps. Budget: a
// step at most 0.5 ms (1.5% of the 33 ms frame). Verdicts last.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "area/PathSearch.h"
#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"

namespace {

constexpr double kLeaveStepBudgetSeconds = 0.0005;
constexpr int32_t kLeaveGridSide = 160;
constexpr uint8_t kLeaveOpen = 1, kLeaveWall = 0;
// The view stands at (800, 600): cells 50..100 across, 50..100 down.
const CPoint kLeaveViewAt{800, 600};
const CPoint kLeaveStandAt{1200, 900};

struct CLeaveStage {
    CLeaveStage()
    {
        search_bitmap::Grid grid(kLeaveGridSide, kLeaveGridSide, kLeaveOpen);
        // The ring, out of reach of a footprint standing on the view's edge.
        for (int32_t n = 53; n <= 97; n++) {
            grid.Set(n, 53, kLeaveWall), grid.Set(n, 97, kLeaveWall);
            grid.Set(53, n, kLeaveWall), grid.Set(97, n, kLeaveWall);
        }
        pGrid = std::make_unique<CGridArea>("OSLEAVB", grid);
        CGameArea& area = pGrid->m_area;
        area.GetVisibility().ExploreAll();
        bViewActive = view_fixture::ActivateView(area, CRect(0, 0, 800, 600));
        area.GetAreaView().SetViewPosition(kLeaveViewAt.x, kLeaveViewAt.y, true);
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "leaver");
        p->AddToArea(&area, kLeaveStandAt, 0, CGameArea::kListFront);
        pLeaver = area.AdoptActor(p);
        area.UpdateObjectLists();
        leave = CScriptAction(276, CPoint(-1, -1), 0, 0);
    }
    std::unique_ptr<CGridArea> pGrid;
    CGameSprite* pLeaver = nullptr;
    CScriptAction leave;
    bool bViewActive = false;
};

void BM_LeaveStepWalledIn(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    static CLeaveStage* s_pStage = new CLeaveStage;  // kept as the application is
    if (!s_pStage->bViewActive) {
        state.SkipWithError("no view");
        return;
    }
    CGameSprite& leaver = *s_pStage->pLeaver;
    int64_t nCorner = 0, nSteps = 0;
    for (auto _ : state) {
        leaver.SetCurrentAction(s_pStage->leave);
        leaver.SetSeenByParty(8);
        benchmark::DoNotOptimize(leaver.LeaveArea(nullptr));
        state.PauseTiming();
        nSteps++;
        nCorner += leaver.GetCurrentAction().GetDest() == kLeaveViewAt ? 1 : 0;
        leaver.CancelPathSearch();
        PathSearchStep();  // deletes the request taken back
        state.ResumeTiming();
    }
    if (nCorner != nSteps)
        state.SkipWithError("a step found a way out: not every candidate was tried");
}
BENCHMARK(BM_LeaveStepWalledIn)->Iterations(2000);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(
        argc, argv, {Budget("leave step, no way out of the view", "BM_LeaveStepWalledIn", kLeaveStepBudgetSeconds)});
}
