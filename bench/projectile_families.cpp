// The cone fired at a target 5,000 pixels away: its triangle searched and
// its trail lattice (capped) placed. Target: at most 2 ms, 6% of the 33 ms
// frame.
//
// One tick of a lightning storm among 200 creatures beside the same two
// range searches called directly (the front list walked out from its node
// and the back list, within its reach, in its sight). Target: at most 1.5
// times the searches alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_crowd.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "projectile/ProjectileCone.h"
#include "projectile/ProjectileLightning.h"
#include "script/ObjectPattern.h"

namespace {

constexpr int kCreatures = 200;
constexpr int kStormTicks = 8;  // a new storm before the old one leaves the lattice

bool Ready(benchmark::State& state)
{
    if (bench::StartApplication(nullptr))
        return true;
    state.SkipWithError("no installation");
    return false;
}

struct CCrowd {
    CCrowd() : grid("OSFAMILY", search_bitmap::Grid(64, 64, 1))
    {
        AddCrowd(grid, kCreatures);
        pCaster = grid.m_area.GetActors()[0].get();
    }
    CGridArea grid;
    CGameSprite* pCaster = nullptr;
};

CCrowd& Crowd()
{
    static CCrowd* s_pCrowd = new CCrowd;
    return *s_pCrowd;
}

// Everything but the creatures leaves the area.
void ClearProjectiles(CCrowd& crowd)
{
    for (int32_t nId : CObjectTable::GetIdsInArea(&crowd.grid.m_area))
        if (CGameObject* p; CObjectTable::GetObject(nId, p) == 0 && p->GetObjectType() != CGameObject::kTypeSprite)
            p->RemoveAndDelete();
    crowd.grid.m_area.UpdateObjectLists();
}

void ConeFireFar(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CCrowd& crowd = Crowd();
    const CPoint from = crowd.pCaster->GetPosition();
    for (auto _ : state) {
        auto* pCone = new CProjectileCone(71);
        pCone->Fire(&crowd.grid.m_area, crowd.pCaster->GetId(), -1, from.x, from.y + 5000, 0, 0);
        state.PauseTiming();
        ClearProjectiles(crowd);
        state.ResumeTiming();
    }
}
BENCHMARK(ConeFireFar);

CProjectileLightningStorm* NewStorm(CCrowd& crowd)
{
    auto* pStorm = new CProjectileLightningStorm;
    // Between the lattice's rows, eastward.
    const int32_t nStart = crowd.grid.m_area.GetActors()[33]->GetId();
    pStorm->Fire(&crowd.grid.m_area, nStart, crowd.pCaster->GetId(), 1000, 80, 0, 0);
    crowd.grid.m_area.UpdateObjectLists();
    return pStorm;
}

void StormTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CCrowd& crowd = Crowd();
    ClearProjectiles(crowd);
    CTimerWorld& clock = Game()->GetWorldTimer();
    CProjectileLightningStorm* pStorm = NewStorm(crowd);
    int nTicks = 0;
    for (auto _ : state) {
        clock.SetGameTime(2 * uint32_t(nTicks));  // every tick strikes, after the first
        pStorm->AIUpdate();
        if (++nTicks == kStormTicks) {
            state.PauseTiming();
            ClearProjectiles(crowd);
            pStorm = NewStorm(crowd);
            nTicks = 0;
            state.ResumeTiming();
        }
    }
    ClearProjectiles(crowd);
}
BENCHMARK(StormTick);

void StormSearches(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CCrowd& crowd = Crowd();
    ClearProjectiles(crowd);
    CProjectileLightningStorm* pStorm = NewStorm(crowd);
    CGameArea& area = crowd.grid.m_area;
    const uint8_t* pTable = area.GetSightTerrainTable();
    const CObjectSpecifier& any = CObjectSpecifier::EmptySpecifier();
    std::vector<int32_t> ids;
    const int32_t nReach = pStorm->GetSpeed() - 1;
    for (auto _ : state) {
        ids.clear();
        area.GetAllInRangeFromNode(pStorm->GetListNode(), pStorm->GetPosition(), any, nReach, pTable, ids, true, 0);
        area.GetAllInRangeBack(pStorm->GetPosition(), any, nReach, pTable, ids, true, false, 0);
        benchmark::DoNotOptimize(ids.data());
    }
    ClearProjectiles(crowd);
}
BENCHMARK(StormSearches);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Budget("the cone fired at a target 5,000 pixels away", "ConeFireFar", 0.002),
         Pair("one tick of a storm among 200 creatures beside its two searches", "StormTick", "StormSearches", 1.5)});
}
