// The projectile factory over every number 0..400 (the built-in rows, the
// visual-projectile table, the projectile table's resources of each kind,
// and numbers found nowhere), each result deleted at once, beside building
// the same classes directly from the same loaded resource bytes: both sides
// allocate, configure and free one projectile per number. Target: at most 2
// times the direct builds.
//
// Arrival: a plain projectile carrying 10 effects fired at a creature (it
// delivers them as add-effect messages at once), beside posting the same 10
// messages directly; both sides copy the same 10 effects and empty the
// message queue after each round of work. Target: at most 1.3 times.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/Projectile.h"
#include "projectile/ProjectileResource.h"
#include "tests/projectile/pro_writer.h"

namespace {

constexpr uint16_t kNumbers = 401;
constexpr int kCarried = 10;

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Indexes 300..339 of "VEFProj"; 1..20, 26..38 and 340..399 of "Projectl",
// over three resources, one of each kind.
void AddProjectileFiles()
{
    std::filesystem::create_directories("override");
    std::string visual = "IDS V1.0\n", table = "IDS V1.0\n";
    const char* const kNames[3] = {"OSPLAIN", "OSMISS", "OSAREA"};
    for (int n = 300; n < 340; n++)
        visual += std::to_string(n) + " OSGLOW\n";
    int nKind = 0;
    for (int n = 1; n < 400; n++)
        if ((n <= 20 || (n >= 26 && n <= 38) || n >= 340))
            table += std::to_string(n) + " " + kNames[nKind++ % 3] + "\n";
    std::ofstream("override/VEFProj.ids") << visual;
    std::ofstream("override/Projectl.ids") << table;
    for (uint16_t k = 1; k <= 3; k++) {
        pro_writer::Projectile p;
        p.kind = k;
        p.flags = 0x2;
        p.travel = "OSWHIZ";
        p.arrival = "OSTHUD";
        WriteBytes(std::string("override/") + kNames[k - 1] + ".pro", pro_writer::Write(p));
    }
}

// What the factory builds for a number, found once: the header it is built
// from (null for none), its index and its visual name.
struct CDirect {
    const uint8_t* m_pHeader = nullptr;  // the resource's record, kept loaded
    uint16_t m_nIndex = 0;
    CString m_strVisual;
    CString m_strTravel;
    CString m_strArrival;
    int16_t m_nSpeed = 10;
    bool m_bAims = false;
};

std::vector<CDirect> DirectBuilds()
{
    std::vector<CDirect> builds;
    for (uint16_t n = 0; n < kNumbers; n++) {
        std::unique_ptr<CProjectile> p(CProjectile::DecodeProjectile(n, nullptr));
        CDirect d;
        d.m_nIndex = p->GetProjectileType();
        d.m_strVisual = p->GetVisualName();
        d.m_strTravel = p->GetTravelSound().GetResRefStr();
        d.m_strArrival = p->GetArrivalSound().GetResRefStr();
        d.m_nSpeed = p->GetSpeed();
        d.m_bAims = p->GetAimAtHeight();
        if (const CIdsEntry* pEntry = Game()->GetRules().GetProjectileTable().FindById(d.m_nIndex);
            pEntry != nullptr && Game()->GetRules().GetVisualProjectileTable().FindById(d.m_nIndex) == nullptr) {
            CResRef name;
            name = pEntry->m_strName;
            d.m_pHeader = CProjectileResource(name).GetData();
        }
        builds.push_back(d);
    }
    return builds;
}

// The application over the installation with the projectile files; false,
// the benchmark skipped, without one.
bool Ready(benchmark::State& state)
{
    if (bench::StartApplication(AddProjectileFiles))
        return true;
    state.SkipWithError("no installation");
    return false;
}

void FactoryDecodeAll(benchmark::State& state)
{
    if (!Ready(state))
        return;
    uint32_t nSum = 0;
    for (auto _ : state) {
        for (uint16_t n = 0; n < kNumbers; n++) {
            CProjectile* p = CProjectile::DecodeProjectile(n, nullptr);
            nSum += p->GetProjectileType() + uint32_t(p->GetSpeed());
            delete p;
        }
    }
    benchmark::DoNotOptimize(nSum);
}
BENCHMARK(FactoryDecodeAll);

void DirectBuildAll(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const std::vector<CDirect> builds = DirectBuilds();
    uint32_t nSum = 0;
    for (auto _ : state) {
        for (const CDirect& d : builds) {
            CProjectile* p = d.m_pHeader != nullptr ? new CProjectileNone(d.m_pHeader) : new CProjectileNone;
            if (d.m_pHeader == nullptr) {
                p->SetTravelSound(d.m_strTravel);
                p->SetArrivalSound(d.m_strArrival);
                p->SetSpeed(d.m_nSpeed);
                p->SetAimAtHeight(d.m_bAims);
            }
            if (!d.m_strVisual.IsEmpty())
                p->SetVisualName(d.m_strVisual);
            p->SetProjectileType(d.m_nIndex);
            nSum += p->GetProjectileType() + uint32_t(p->GetSpeed());
            delete p;
        }
    }
    benchmark::DoNotOptimize(nSum);
}
BENCHMARK(DirectBuildAll);

// A creature in an area to deliver to, and the effects both sides copy.
struct CTargetField {
    CTargetField() : grid("OSFIELD", search_bitmap::Grid(32, 32, 1))
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        pTarget = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "target");
        pTarget->AddToArea(&grid.m_area, CPoint(200, 200), 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(pTarget);
        grid.m_area.UpdateObjectLists();
        for (int i = 0; i < kCarried; i++) {
            CItemEffectRecord record;
            InitItemEffect(record, 17);
            record.m_nTargetType = 2;
            record.m_nParam1 = uint32_t(i);
            const CPoint pt(-1, -1);
            seeds.emplace_back(CGameEffect::DecodeEffect(record, pt, -1, pt, -1));
        }
    }
    CGridArea grid;
    CGameSprite* pTarget = nullptr;
    std::vector<std::unique_ptr<CGameEffect>> seeds;
};

CTargetField& Field()
{
    static CTargetField* s_pField = new CTargetField;
    return *s_pField;
}

void ArriveWithTenEffects(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CTargetField& field = Field();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const int32_t nTarget = field.pTarget->GetId();
    for (auto _ : state) {
        // The factory is measured above: here the projectile is the plain
        // one, made directly.
        CProjectile* p = new CProjectileNone;
        for (const auto& pSeed : field.seeds)
            p->AddEffect(pSeed->Copy());
        p->Fire(&field.grid.m_area, nTarget, nTarget, 200, 200, 0, 0);
        handler.FlushQueue();
    }
}
BENCHMARK(ArriveWithTenEffects);

void PostTenEffects(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CTargetField& field = Field();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const int32_t nTarget = field.pTarget->GetId();
    for (auto _ : state) {
        for (const auto& pSeed : field.seeds)
            handler.AddMessage(new CMessageAddEffect(pSeed->Copy(), nTarget, nTarget), false);
        handler.FlushQueue();
    }
}
BENCHMARK(PostTenEffects);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("projectile factory beside direct builds", "FactoryDecodeAll", "DirectBuildAll", 2.0),
         Pair("arrival with 10 effects beside posting them", "ArriveWithTenEffects", "PostTenEffects", 1.3)});
}
