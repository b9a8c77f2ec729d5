// A volley of 11 missiles (index 77, sub-projectiles of index 36) fired at
// a creature 800 pixels away and flown to its end, beside 11 missiles of
// the same resource built and fired directly with the volley's curves,
// each with copies of the same three effects, and flown the same way. Both sides tick their missiles
// until none is left and empty the message queue. Target: at most 1.5
// times the direct flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/ProjectileMulti.h"
#include "projectile/ProjectileResource.h"
#include "tests/projectile/pro_writer.h"

namespace {

constexpr uint16_t kVolleyNumber = 78;  // index 77: 11 missiles
constexpr int kMissiles = 11;
constexpr int kCarried = 3;

pro_writer::Projectile Missile()
{
    pro_writer::Projectile p;
    p.kind = 2;
    p.speed = 20;
    p.travel = "OSWHIZ";
    p.missile = "OSDART";
    return p;
}

// Index 36 names the missile "OSMISL".
void AddMissileFiles()
{
    std::filesystem::create_directories("override");
    std::ofstream("override/Projectl.ids") << "IDS V1.0\n36 OSMISL\n";
    const std::vector<uint8_t> bytes = pro_writer::Write(Missile());
    std::ofstream("override/OSMISL.pro", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool Ready(benchmark::State& state)
{
    if (bench::StartApplication(AddMissileFiles))
        return true;
    state.SkipWithError("no installation");
    return false;
}

struct CVolleyField {
    CVolleyField() : grid("OSVOLLEY", search_bitmap::Grid(64, 64, 1))
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        for (CGameSprite** pp : {&pSource, &pTarget}) {
            *pp = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "volley");
            grid.m_area.AdoptActor(*pp);
        }
        pSource->AddToArea(&grid.m_area, CPoint(100, 100), 0, CGameArea::kListFront);
        pTarget->AddToArea(&grid.m_area, CPoint(900, 300), 0, CGameArea::kListFront);
        grid.m_area.UpdateObjectLists();
        for (int i = 0; i < kCarried; i++)
            seeds.emplace_back(bench::MakeCarriedEffect(uint32_t(i)));
        CResRef name;
        name = "OSMISL";
        pRecord = CProjectileResource(name).GetData();
    }
    CGridArea grid;
    CGameSprite* pSource = nullptr;
    CGameSprite* pTarget = nullptr;
    std::vector<std::unique_ptr<CGameEffect>> seeds;
    const uint8_t* pRecord = nullptr;  // the missile's record, kept loaded
};

CVolleyField& Field()
{
    static CVolleyField* s_pField = new CVolleyField;
    return *s_pField;
}

// Ticks the missiles until every one has arrived; the ticks taken.
int FlyOut(const std::vector<int32_t>& ids)
{
    int nTicks = 0;
    for (bool bAny = true; bAny && nTicks < 1000; nTicks++) {
        bAny = false;
        for (const int32_t nId : ids) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) == 0) {
                p->AIUpdate();
                bAny = true;
            }
        }
    }
    return nTicks;
}

void VolleyFlight(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CVolleyField& field = Field();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    int nTicks = 0;
    for (auto _ : state) {
        auto* pVolley = static_cast<CProjectileMulti*>(CProjectile::DecodeProjectile(kVolleyNumber, nullptr));
        for (const auto& pSeed : field.seeds)
            pVolley->AddEffect(pSeed->Copy());
        const std::vector<CProjectile*> subs = pVolley->GetSubProjectiles();
        pVolley->Fire(&field.grid.m_area, field.pSource->GetId(), field.pTarget->GetId(), 0, 0, 0, 0);
        std::vector<int32_t> ids;
        for (CProjectile* p : subs)
            ids.push_back(p->GetId());
        nTicks += FlyOut(ids);
        handler.FlushQueue();
    }
    state.counters["ticks"] = double(nTicks) / double(state.iterations());
}
BENCHMARK(VolleyFlight);

void DirectFlight(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CVolleyField& field = Field();
    if (field.pRecord == nullptr) {
        state.SkipWithError("no missile resource");
        return;
    }
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    // The volley's curves, worked out once: pairs swing out k times the
    // step to either side and fade by k x L / 40; the eleventh flies
    // straight.
    const CPoint from = field.pSource->GetPosition(), to = field.pTarget->GetPosition();
    const int64_t dx = to.x - from.x, dy = int64_t(to.y) * 4 / 3 - int64_t(from.y) * 4 / 3;
    const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
    const int64_t vx = dx * 1024 * 20 / d, vy = dy * 1024 * 20 / d;
    const int64_t nLength = int64_t(std::sqrt(double(vx * vx + vy * vy)));
    std::vector<std::pair<CPoint, uint16_t>> curves;
    for (int64_t k = 1; int(curves.size()) + 1 < kMissiles; k++) {
        curves.push_back({CPoint(int32_t(k * vy), int32_t(-k * vx)), uint16_t(k * nLength / 40)});
        curves.push_back({CPoint(int32_t(-k * vy), int32_t(k * vx)), uint16_t(k * nLength / 40)});
    }
    curves.push_back({CPoint(0, 0), 20});
    int nTicks = 0;
    for (auto _ : state) {
        std::vector<int32_t> ids;
        for (int n = 0; n < kMissiles; n++) {
            auto* p = new CProjectileBAM(field.pRecord);
            p->SetProjectileType(CProjectileMagicMissile::kMissileIndex);
            p->SetCurve(curves[size_t(n)].first, curves[size_t(n)].second);
            if (n > 0)
                p->SetTravelSound("");  // only the first sounds, as in the volley
            for (const auto& pSeed : field.seeds)
                p->AddEffect(pSeed->Copy());
            p->Fire(&field.grid.m_area, field.pSource->GetId(), field.pTarget->GetId(), 0, 0, 0, 0);
            ids.push_back(p->GetId());
        }
        nTicks += FlyOut(ids);
        handler.FlushQueue();
    }
    state.counters["ticks"] = double(nTicks) / double(state.iterations());
}
BENCHMARK(DirectFlight);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("a volley of 11 missiles flown out beside 11 fired directly", "VolleyFlight", "DirectFlight", 1.5)});
}
