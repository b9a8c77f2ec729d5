// "SUMMON" of a creature whose resource is cached, by a hostile caster
// standing in an open area with the world clock running, beside building
// the same creature from the same record held in memory and adding it to
// the same area at the same point. Both sides then take the creature out
// of the area and delete it, and drop the messages of the iteration, so
// that every iteration starts from the same area. The summon adds the
// resource lookup, the search for an open cell, the side, the arrival and
// unsummon effects and the trigger message. Target: the summon at most 1.5
// times the plain build, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_summon.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr const char* kSummonName = "OSWISP";
constexpr uint16_t kSummonOpcode = 67;
const CPoint kSummonPoint(408, 306);  // a cell centre: both sides place the creature there

std::vector<uint8_t> SummonRecord()
{
    cre_writer::Creature c;
    c.scriptName = kSummonName;
    c.animation = 0x1000;
    c.gender = 6;
    c.enemyAlly = 40;
    return cre_writer::Write(c);
}

void AddSummonResource()
{
    const std::vector<uint8_t> bytes = SummonRecord();
    std::ofstream(std::string("override/") + kSummonName + ".cre", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct CSummonStage {
    CSummonStage()
    {
        grid = std::make_unique<CGridArea>("OSGROVE", search_bitmap::Grid(50, 50, 1));
        const std::vector<uint8_t> caster = cre_writer::Write(cre_writer::Creature());
        auto* p = new CGameSprite(caster.data(), uint32_t(caster.size()), "caster");
        p->AddToArea(&grid->m_area, CPoint(100, 100), 0, CGameArea::kListFront);
        pCaster = grid->m_area.AdoptActor(p);
        CObjectSpecifier side = pCaster->GetAIType();
        side.SetEnemyAlly(255);
        pCaster->SetAITypeEx(side, true, true);
        grid->m_area.UpdateObjectLists();
        record = SummonRecord();
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().StartTime();
    }
    std::unique_ptr<CGridArea> grid;
    CGameSprite* pCaster = nullptr;
    std::vector<uint8_t> record;  // the peer's copy of the resource's bytes
};

CSummonStage* Stage(benchmark::State& state)
{
    if (!bench::StartApplication(AddSummonResource)) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    static CSummonStage* s_pStage = new CSummonStage;  // kept as the application is
    return s_pStage;
}

// The creature leaves the area and is deleted, and the iteration's
// messages go unrun: the same on both sides.
void ClearAway(CGameArea& area, CGameSprite* pSprite)
{
    if (pSprite != nullptr)
        pSprite->RemoveAndDelete();
    area.UpdateObjectLists();
    g_pOstrelMesoth->GetObjectMessageHandler().FlushQueue();
}

// The one creature of the area besides the caster, or null.
CGameSprite* SummonedIn(CSummonStage& stage)
{
    for (const auto& pActor : stage.grid->m_area.GetActors())
        if (pActor.get() != stage.pCaster)
            return pActor.get();
    return nullptr;
}

std::unique_ptr<CGameEffect> MakeSummon()
{
    CItemEffectRecord record;
    InitItemEffect(record, kSummonOpcode);
    std::strncpy(record.m_resRef, kSummonName, sizeof record.m_resRef);
    record.m_nDuration = 60;
    std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, kSummonPoint, -1));
    std::memcpy(p->GetRecord().m_resRef2, "SPMONSUM", 8);
    return p;
}

void BM_SummonEffect(benchmark::State& state)
{
    CSummonStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    CGameArea& area = pStage->grid->m_area;
    // Once first, so that the resource is cached for the rounds.
    MakeSummon()->ProcessEffect(*pStage->pCaster);
    ClearAway(area, SummonedIn(*pStage));
    int64_t nMissed = 0;
    for (auto _ : state) {
        std::unique_ptr<CGameEffect> pSummon = MakeSummon();
        pSummon->ProcessEffect(*pStage->pCaster);
        CGameSprite* pNew = SummonedIn(*pStage);
        nMissed += pNew == nullptr || pNew->GetPosition() != kSummonPoint ? 1 : 0;
        ClearAway(area, pNew);
    }
    if (nMissed != 0)
        state.SkipWithError("a summon made no creature, or not at the point");
}
BENCHMARK(BM_SummonEffect)->Unit(benchmark::kMicrosecond);

void BM_BuildAndAdd(benchmark::State& state)
{
    CSummonStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    CGameArea& area = pStage->grid->m_area;
    for (auto _ : state)
        ClearAway(area, bench::BuildAndPlace(area, pStage->record, kSummonName, kSummonPoint));
}
BENCHMARK(BM_BuildAndAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a summon beside building the creature and adding it to the area",
                                         "BM_SummonEffect", "BM_BuildAndAdd", 1.5)});
}
