// One tick of 100 armed traps among 200 creatures, none of them near a
// trap, beside the same trigger searches called directly: for each trap the
// front list walked out from its node and the back list, within its trigger
// radius and in its sight. Target: at most 1.5 times the searches alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_crowd.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "projectile/ProjectileArea.h"
#include "script/ObjectPattern.h"
#include "tests/projectile/pro_writer.h"

namespace {

constexpr int kTraps = 100;
constexpr int kCreatures = 200;
constexpr uint16_t kTriggerRadius = 24;

bool Ready(benchmark::State& state)
{
    if (bench::StartApplication(nullptr))
        return true;
    state.SkipWithError("no installation");
    return false;
}

// Creatures on a lattice of 64-pixel steps, traps halfway between them.
struct CField {
    CField() : grid("OSTRAPS", search_bitmap::Grid(64, 64, 1))
    {
        AddCrowd(grid, kCreatures);
        pro_writer::Projectile p;
        p.kind = 3;
        p.speed = 1000;
        p.areaFlags = CProjectileArea::kAreaTrap;
        p.triggerRadius = kTriggerRadius;
        p.explosionRadius = 100;
        p.carrier = 1;
        p.pulses = 3;
        p.explosionKind = CProjectileArea::kNoExplosion;
        const std::vector<uint8_t> record = pro_writer::Write(p);
        CResRef name;
        name = "OSTRAP";
        const int32_t nSource = grid.m_area.GetActors()[0]->GetId();
        for (int n = 0; n < kTraps; n++) {
            auto* pTrap = new CProjectileArea(record.data() + 8, nullptr, name);
            pTrap->Fire(&grid.m_area, nSource, -1, 64 + 64 * (n % 10), 56 + 48 * (n / 10), 0, 0);
            traps.push_back(pTrap);
        }
        grid.m_area.UpdateObjectLists();
        for (CProjectileArea* pTrap : traps)
            pTrap->AIUpdate();  // arrives and arms
    }
    CGridArea grid;
    std::vector<CProjectileArea*> traps;
};

CField& Field()
{
    static CField* s_pField = new CField;
    return *s_pField;
}

void TrapsTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CField& field = Field();
    for (CProjectileArea* p : field.traps)
        if (!p->IsArmed()) {
            state.SkipWithError("a trap did not arm");
            return;
        }
    for (auto _ : state)
        for (CProjectileArea* p : field.traps)
            p->AIUpdate();
    for (CProjectileArea* p : field.traps)
        if (p->GetPulsesLeft() != 3)
            state.SkipWithError("a trap was triggered");
}
BENCHMARK(TrapsTick);

void TrapSearches(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CField& field = Field();
    CGameArea& area = field.grid.m_area;
    const uint8_t* pTable = area.GetSightTerrainTable();
    const CObjectSpecifier& any = CObjectSpecifier::EmptySpecifier();
    std::vector<int32_t> ids;
    for (auto _ : state) {
        for (CProjectileArea* p : field.traps) {
            ids.clear();
            area.GetAllInRangeFromNode(p->GetListNode(), p->GetPosition(), any, kTriggerRadius, pTable, ids, true, 0);
            area.GetAllInRangeBack(p->GetPosition(), any, kTriggerRadius, pTable, ids, true, false, 0);
            benchmark::DoNotOptimize(ids.data());
        }
    }
}
BENCHMARK(TrapSearches);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("100 armed traps among 200 creatures beside their trigger searches",
                                         "TrapsTick", "TrapSearches", 1.5)});
}
