// The projectile factory over every number 0..400 (the built-in rows, the
// visual-projectile table, the projectile table's resources of each kind,
// and numbers found nowhere), each result deleted at once, beside building
// the same classes directly from the same loaded resource bytes and, for
// the built-in missiles, visuals, volleys, chains and falls, their rows'
// names: both sides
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
#include "bench/bench_effect.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/Projectile.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/ProjectileMulti.h"
#include "projectile/ProjectileFall.h"
#include "projectile/ProjectileSpellVisuals.h"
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

CResRef Ref(const std::string& s)
{
    CResRef resRef;
    resRef = s.c_str();
    return resRef;
}

// The built-in visual, volley, chain and fall classes, made directly with
// the names and settings their rows give; null for the other indexes.
CProjectile* BuildFamilyDirectly(uint16_t i)
{
    static const char* const kSchools[8] = {"CGNecrom", "CGAltera", "CGEnchan", "CGAbjura",
                                            "CGIllusi", "CGConjur", "CGInvoca", "CGDivina"};
    static const char* const kElements[3] = {"SHAir", "SHEarth", "SHWater"};
    static const char* const kAreaPalettes[8] = {"", "SHAREA1", "", "SHAREA3", "SHAREA4", "SHAREA5", "SHAREA6",
                                                 "SHAREA2"};
    const CResRef none;
    auto strike = [&](const char* pszCell, const char* pszSound, uint32_t nMode, uint16_t nLife) {
        return new CProjectileSkyStrike(Ref(pszCell), Ref(pszSound), 255, nMode, 0, nLife);
    };
    switch (i) {
    case 22: return strike("SKYBOLT", "", 1, 30);
    case 65: case 146: case 194: return strike("HLYMITE", "", 1, 30);
    case 66: case 145: return strike("FlmStrk", "", 0, 30);
    case 241: return strike("SPHOLYMT", "EFF_P78", 1, 30);
    case 254: return strike("SPgenHLa", "", 1, 29);
    case 44: return new CProjectileSmokeJet(Ref("Spsmkjet"), none, none, 8, 0);
    case 109: return new CProjectileDimensionDoor("SPDimDr", none, 0, 0);
    case 147: return new CProjectileSpellHit(Ref("SHAir"), none, Ref("SHAir7"), 8, 0);
    case 207: return new CProjectileSpellHit(Ref("SPFDEATH"), Ref("EFF_P17"), none, 8, 0);
    case 78: return new CProjectileFireBolt;
    case 142: case 143: case 144: {
        auto* pBurst = new CProjectileExploding(i == 142 ? 67 : i == 143 ? 65 : 69);
        pBurst->SetColorRange(0, i == 142 ? 67 : i == 143 ? 65 : 69);
        return pBurst;
    }
    case 188: return new CProjectileSpecial(Ref("ACOWG1"), 1, false, 10);
    case 265: return new CProjectileSpecial(Ref("SPCOMTRV"), 1, true, -40);
    default: break;
    }
    if (i >= 67 && i <= 77)
        return new CProjectileMagicMissile(int16_t(i - 66), true);
    if (i >= 80 && i <= 90)
        return new CProjectileMagicMissileMulti(int16_t(i - 79), true);
    if (i >= 110 && i <= 117)
        return new CProjectileSchoolCast(Ref(kSchools[i - 110]), none, none, 8, 50, 0, 0);
    if (i >= 118 && i <= 141) {
        const int nLevel = (i - 118) / 3;
        const std::string cell = kElements[(i - 118) % 3];
        return new CProjectileSpellHit(Ref(cell), none, nLevel > 0 ? Ref(cell + std::to_string(nLevel)) : none, 8, 0);
    }
    if (i >= 195 && i <= 202)
        return new CProjectileSpellHit(Ref("SHAREA"), none, Ref(kAreaPalettes[i - 195]), 8, 0);
    return nullptr;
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
            CProjectile* p = d.m_pHeader == nullptr ? BuildFamilyDirectly(d.m_nIndex)
                             : ReadLE16(d.m_pHeader + pro_layout::kKind) == pro_layout::kKindBam
                                 ? static_cast<CProjectile*>(new CProjectileBAM(d.m_pHeader))
                                 : new CProjectileNone(d.m_pHeader);
            if (p == nullptr)
                p = new CProjectileNone;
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
        for (int i = 0; i < kCarried; i++)
            seeds.emplace_back(bench::MakeCarriedEffect(uint32_t(i)));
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
