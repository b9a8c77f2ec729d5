// One tick of 500 animated missiles in flight toward a far point, beside a
// plain loop doing the same fixed-point steps (arrival test, tick count,
// the 16-way direction, one square root and two divisions a step, the
// position back from the fixed point) on 500 structs. Target: at most 2 times the plain loop.
//
// One tick of a kind-6 explosion of radius 480 at density 400 (a 17 x 17
// coverage grid) early in its expansion. Target: at most 1 ms, 3% of the
// 33 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "projectile/GameExplosion.h"
#include "projectile/ProjectileBAM.h"
#include "tests/projectile/pro_writer.h"

namespace {

constexpr int kMissiles = 500;
constexpr int kTicksPerFlight = 5000;  // refired well before they arrive

bool Ready(benchmark::State& state)
{
    if (bench::StartApplication(nullptr))
        return true;
    state.SkipWithError("no installation");
    return false;
}

struct CField {
    CField() : grid("OSFLIGHT", search_bitmap::Grid(64, 64, 1))
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        pSource = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "source");
        pSource->AddToArea(&grid.m_area, CPoint(100, 100), 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(pSource);
        grid.m_area.UpdateObjectLists();
        pro_writer::Projectile p;
        p.kind = 2;
        p.speed = 1;
        p.missile = "OSDART";
        record = pro_writer::Write(p);
    }
    CGridArea grid;
    CGameSprite* pSource = nullptr;
    std::vector<uint8_t> record;
};

CField& Field()
{
    static CField* s_pField = new CField;
    return *s_pField;
}

std::vector<CProjectileBAM*> FireAll(CField& field)
{
    std::vector<CProjectileBAM*> missiles;
    for (int n = 0; n < kMissiles; n++) {
        auto* p = new CProjectileBAM(field.record.data() + 8);
        p->Fire(&field.grid.m_area, field.pSource->GetId(), -1, 30000 + n, 20000 + n, 0, 0);
        missiles.push_back(p);
    }
    return missiles;
}

void BamMissilesTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CField& field = Field();
    std::vector<CProjectileBAM*> missiles = FireAll(field);
    int nTicks = 0;
    for (auto _ : state) {
        for (CProjectileBAM* p : missiles)
            p->AIUpdate();
        if (++nTicks == kTicksPerFlight) {
            state.PauseTiming();
            for (CProjectileBAM* p : missiles)
                p->RemoveAndDelete();
            missiles = FireAll(field);
            nTicks = 0;
            state.ResumeTiming();
        }
    }
    for (CProjectileBAM* p : missiles)
        p->RemoveAndDelete();
}
BENCHMARK(BamMissilesTick);

// The same motion on plain structs.
struct CPlainMissile {
    int32_t fx, fy, dx, dy, x, y, tx, ty;
    int16_t nTicks, nSpeed;
    uint16_t nDirection;
};

void PlainStepsTick(benchmark::State& state)
{
    std::vector<CPlainMissile> missiles(kMissiles);
    auto reset = [&] {
        for (int n = 0; n < kMissiles; n++)
            missiles[size_t(n)] = CPlainMissile{100 << 10, (100 << 10) * 4 / 3, 0, 0, 100, 100, 30000 + n, 20000 + n,
                                                32767, 1, 0};
    };
    reset();
    int nTicks = 0;
    for (auto _ : state) {
        for (CPlainMissile& m : missiles) {
            const int64_t ax = int64_t(m.tx) - m.x, ay = int64_t(m.ty) - m.y;
            if (ax * ax + ay * ay <= int64_t(m.nSpeed + 1) * (m.nSpeed + 1))
                continue;
            if (m.nTicks-- == 0)
                continue;
            m.nDirection = CGameSprite::GetDirection(CPoint(m.x, int32_t(int64_t(m.y) * 4 / 3)),
                                                     CPoint(m.tx, int32_t(int64_t(m.ty) * 4 / 3)));
            const int64_t dx = m.tx - m.x, dy = int64_t(m.ty) * 4 / 3 - int64_t(m.y) * 4 / 3;
            const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            m.dx = d != 0 ? int32_t((dx << 10) * m.nSpeed / d) : 1;
            m.dy = d != 0 ? int32_t((dy << 10) * m.nSpeed / d) : 1;
            m.fx += m.dx;
            m.fy += m.dy;
            m.x = m.fx >> 10;
            m.y = int32_t((int64_t(m.fy) * 3 / 4) >> 10);
        }
        benchmark::DoNotOptimize(missiles.data());
        if (++nTicks == kTicksPerFlight) {
            reset();
            nTicks = 0;
        }
    }
}
BENCHMARK(PlainStepsTick);

void ExplosionTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CField& field = Field();
    Game()->GetOptions().m_nAreaEffectsDensity = 400;
    static constexpr uint8_t kColors[7] = {};
    CGameArea& area = field.grid.m_area;
    for (auto _ : state) {
        state.PauseTiming();
        CGameExplosion* p = CGameExplosion::Create(6, kColors, &area, CPoint(512, 384), 480, 20, 1, 10, false, 0,
                                                   CPoint(0, 0));
        if (p == nullptr) {
            state.SkipWithError("no explosion");
            return;
        }
        p->AIUpdate();  // the first tick makes the same puffs every round: measure the second
        state.ResumeTiming();
        p->AIUpdate();
        state.PauseTiming();
        p->RemoveAndDelete();
        for (int32_t nId : CObjectTable::GetIdsInArea(&area))
            if (CGameObject* pObject; CObjectTable::GetObject(nId, pObject) == 0 && pObject != field.pSource)
                pObject->RemoveAndDelete();
        state.ResumeTiming();
    }
}
BENCHMARK(ExplosionTick);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("500 missiles in flight beside plain fixed-point steps", "BamMissilesTick", "PlainStepsTick", 2.0),
         Budget("one tick of a kind-6 explosion, radius 480, density 400", "ExplosionTick", 0.001)});
}
