// One run of a creature's random walk (action 85) on the screen in an area
// whose every cell is blocked, so that each draw of a walk point is tried
// on the search map and refused, against 2,000 plain cost lookups with
// the creature's table and personal space on the same map: the most that
// 20 tries of 100 draws can ask. The runs alternate between a turn and a
// walk as the seeded generator picks; the queue each run fills is emptied
// before the next. Targets: a run at most 1.2 times the 2,000 lookups,
// and under 1 ms, both measured in this run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/Numeric.h"

namespace {

constexpr int kLookups = 2000;
constexpr uint8_t kTerrainBlocked = 0;

struct CMoveStage {
    CMoveStage()
    {
        grid = std::make_unique<CGridArea>("OSMOVES", search_bitmap::Grid(160, 160, kTerrainBlocked));
        CGameArea& area = grid->m_area;
        area.GetVisibility().ExploreAll();
        bViewActive = view_fixture::ActivateView(area, CRect(0, 0, 800, 600));
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stroller");
        p->AddToArea(&area, CPoint(400, 300), 0, CGameArea::kListFront);
        pWalker = area.AdoptActor(p);
        area.UpdateObjectLists();
        walk.SetActionId(85);
        walk.SetDest(-1, -1);
    }
    std::unique_ptr<CGridArea> grid;
    CGameSprite* pWalker = nullptr;
    CScriptAction walk;
    bool bViewActive = false;
};

CMoveStage* Stage(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return nullptr;
    }
    static CMoveStage* s_pStage = new CMoveStage;  // kept as the application is
    if (!s_pStage->bViewActive || !s_pStage->pWalker->IsVisibleOnScreen(false)) {
        state.SkipWithError("the walker is not on the screen");
        return nullptr;
    }
    return s_pStage;
}

void BM_RandomWalkBlocked(benchmark::State& state)
{
    CMoveStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    CGameSprite& walker = *pStage->pWalker;
    SeedRandom(85);
    for (auto _ : state) {
        walker.ClearActions(false);
        walker.SetCurrentAction(pStage->walk);
        benchmark::DoNotOptimize(walker.ExecuteAction());
    }
}
BENCHMARK(BM_RandomWalkBlocked);

void BM_CostLookups(benchmark::State& state)
{
    CMoveStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    const CGameSprite& walker = *pStage->pWalker;
    const CAreaSearchMap& map = pStage->grid->m_area.GetSearchMap();
    const uint8_t* pTable = walker.GetTerrainTable();
    const uint8_t nSpace = walker.GetPersonalSpace();
    SeedRandom(85);
    for (auto _ : state) {
        uint32_t nSum = 0;
        for (int n = 0; n < kLookups; n++) {
            uint16_t nTerrain = 0;
            const CPoint cell(RandomRange(160), RandomRange(160));
            nSum += map.GetCostWithPersonalSpace(cell, pTable, nSpace, nTerrain, 1);
        }
        benchmark::DoNotOptimize(nSum);
    }
}
BENCHMARK(BM_CostLookups);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("random walk, every cell blocked", "BM_RandomWalkBlocked", "BM_CostLookups", 1.2),
                                    Budget("random walk, every cell blocked", "BM_RandomWalkBlocked", 0.001)});
}
