// 100 creatures walking toward 100 creatures that keep moving: one AI step
// of each walker's approach (action 22), the step that decides whether it
// needs a new path and hands the request to the search. The targets step a
// cell to and fro between the rounds' steps, so every walker's goal changes
// on every step; the searches themselves are the path search's own cost and
// are left out: the requests are taken back between steps. Budget: a step
// of all 100 at most 0.3 ms (1% of the 33 ms frame). Verdicts last.

#include <benchmark/benchmark.h>

#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/PathSearch.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "script/Script.h"

namespace {

constexpr int kWalkers = 100;
constexpr int32_t kGridSide = 160;
constexpr double kStepBudgetSeconds = 0.0003;

// Footprint 3, searched paths, no sounds.
class CApproachWalker : public CCreatureAnimation {
public:
    CApproachWalker() { m_animationID = 0x6000; }
    uint8_t GetPersonalSpace() override { return 3; }
    uint32_t GetPathSmooth() override { return 0; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

CPoint CellCentre(int32_t x, int32_t y)
{
    return CPoint(x * 16 + 8, y * 12 + 6);
}

struct CApproachField {
    CApproachField() : grid("OSAPRB", search_bitmap::Grid(kGridSide, kGridSide, 1))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int n = 0; n < 2 * kWalkers; n++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "approach");
            pSprite->GetAnimation().Adopt(new CApproachWalker);
            const int i = n % kWalkers;
            const bool bWalker = n < kWalkers;
            // Walkers on a grid 15 cells apart, each target 8 cells off.
            const CPoint cell(4 + 15 * (i % 10) + (bWalker ? 0 : 8), 4 + 15 * (i / 10) + (bWalker ? 0 : 5));
            pSprite->AddToArea(&grid.m_area, CellCentre(cell.x, cell.y), 0, CGameArea::kListFront);
            CGameSprite* p = grid.m_area.AdoptActor(pSprite);
            p->AddToSearchMap(cell);
            (bWalker ? walkers : targets).push_back(p);
            homes.push_back(cell);
        }
        grid.m_area.UpdateObjectLists();
        for (CGameSprite* p : walkers)
            p->GetCurrentAction() = CScriptAction(22, CPoint(-1, -1), 0, 0);
    }
    CGridArea grid;
    std::vector<CGameSprite*> walkers, targets;
    std::vector<CPoint> homes;  // walkers' cells, then the targets'
};

CApproachField& Field()
{
    static CApproachField* s_pField = new CApproachField;  // kept as the application is
    return *s_pField;
}

void BM_ApproachStep(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CApproachField& f = Field();
    int32_t nStep = 0;
    int64_t nRequests = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < f.walkers.size(); i++)
            benchmark::DoNotOptimize(f.walkers[i]->MoveToObject(f.targets[i]));
        state.PauseTiming();
        nStep++;
        for (size_t i = 0; i < f.walkers.size(); i++) {
            nRequests += f.walkers[i]->GetPathRequest() != nullptr ? 1 : 0;
            f.walkers[i]->CancelPathSearch();
            const CPoint home = f.homes[f.walkers.size() + i];
            f.targets[i]->SetPosition(CellCentre(home.x + (nStep & 1), home.y));
        }
        PathSearchStep();  // deletes the requests taken back
        state.ResumeTiming();
    }
    if (nRequests == 0)
        state.SkipWithError("no walker asked for a path: the step measures no approach");
    state.counters["requests_per_step"] = nStep > 0 ? double(nRequests) / nStep : 0;
}
BENCHMARK(BM_ApproachStep)->Iterations(2000);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv,
                                   {Budget("approach step, 100 walkers", "BM_ApproachStep", kStepBudgetSeconds)});
}
