// One run of a creature's random walk (action 85) on the screen in an area
// whose every cell is blocked, so that each draw of a walk point is tried
// on the search map and refused, against the same run done the cheapest
// plain way: the same seeded draws in the same order (the turn, the choice
// between a turn and a walk, the wait, and for a walk the 100 draws of the
// one try an unrestricted creature makes, each point clamped to the area and its cell's cost looked up with
// the creature's table and personal space on the same map), its pieces put
// into a plain vector emptied before the next run. The walk's range and
// base come from the same view and position, read once. So both sides do
// the same lookups; what the project adds is its action dispatch, its queue
// and its reads of the creature's state. Targets: a run at most 1.5 times
// the plain run, and under 1 ms, both measured in this run.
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

#include <algorithm>

namespace {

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

// A queued piece of the plain run: an action id and its number.
struct SPiece {
    uint16_t nId;
    int32_t nValue;
};

void BM_PlainRandomWalk(benchmark::State& state)
{
    CMoveStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    const CGameSprite& walker = *pStage->pWalker;
    CGameArea& area = pStage->grid->m_area;
    const CAreaSearchMap& map = area.GetSearchMap();
    const uint8_t* pTable = walker.GetTerrainTable();
    const uint8_t nSpace = walker.GetPersonalSpace();
    const CRect& rView = area.GetAreaView().GetZoomedRect();
    const int32_t w = std::max(rView.Width(), 0), h = std::max(rView.Height(), 0);
    const CPoint base = walker.GetPosition();
    const int32_t nMaxX = std::max(int32_t(area.GetWidth()) - 1, 0);
    const int32_t nMaxY = std::max(int32_t(area.GetHeight()) - 1, 0);
    if (walker.GetMoveRestriction() != 0) {
        state.SkipWithError("the walker's stroll is restricted");
        return;
    }
    std::vector<SPiece> queue;
    queue.reserve(4);
    SeedRandom(85);
    for (auto _ : state) {
        queue.clear();
        const int32_t nTurn = RandomRange(16);
        queue.push_back({85, 0});
        if (RandomRange(2) == 1) {
            queue.push_back({84, nTurn});
            queue.push_back({63, RandomRange(10) + 1});
        } else {
            // No restriction: the first try's point is taken, open or not.
            CPoint pt = base;
            for (int nDraw = 0; nDraw < 100; nDraw++) {
                const int32_t rx = RandomRange(w) - w / 2, ry = RandomRange(h) - h / 2;
                pt = CPoint(std::clamp(base.x + rx, 0, nMaxX), std::clamp(base.y + ry, 0, nMaxY));
                uint16_t nTerrain = 0;
                if (map.GetCostWithPersonalSpace(CAreaSearchMap::PixelToSearchCell(pt), pTable, nSpace, nTerrain, 1) !=
                    CAreaSearchMap::kBlockedCost)
                    break;
            }
            queue.push_back({23, pt.x * 65536 + pt.y});
        }
        benchmark::DoNotOptimize(queue.data());
    }
}
BENCHMARK(BM_PlainRandomWalk);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("random walk, every cell blocked", "BM_RandomWalkBlocked", "BM_PlainRandomWalk", 1.5),
                                    Budget("random walk, every cell blocked", "BM_RandomWalkBlocked", 0.001)});
}
