// Effects that make creatures, beside the plain work they stand on:
// - a random summon (opcode 127) whose pool brings six creatures of one
//   summon-table row, by a neutral summoner in an open area, beside
//   building the same six creatures from the same record held in memory
//   and adding each to the area at the point;
// - a decoy copy (opcode 236, kind 1) of a creature beside cloning the
//   creature and adding the clone to the area beside it.
// Every side takes its creatures out of the area, deletes them and drops
// the messages of the iteration, so that every iteration starts from the
// same area. Targets: each effect at most 1.5 times its plain side, both
// measured in this run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_summon.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr const char* kSummonName = "OSHOUND";
constexpr uint32_t kSummonWorth = 40;
constexpr int kSummons = 6;
const CPoint kSummonPoint(408, 306);
const CPoint kModelPoint(200, 200);

std::vector<uint8_t> SummonRecord()
{
    cre_writer::Creature c;
    c.scriptName = kSummonName;
    c.animation = 0x1000;
    c.gender = 6;
    c.enemyAlly = 40;
    c.xp = kSummonWorth;
    return cre_writer::Write(c);
}

void WriteOverride(const std::string& name, const void* pData, size_t nSize)
{
    std::ofstream("override/" + name, std::ios::binary)
        .write(static_cast<const char*>(pData), std::streamsize(nSize));
}

void AddResources()
{
    const std::vector<uint8_t> bytes = SummonRecord();
    WriteOverride(std::string(kSummonName) + ".cre", bytes.data(), bytes.size());
    const std::string table = std::string("2DA V1.0\n*\n   RESREF\nA ") + kSummonName + "\n";
    WriteOverride("MONSUM01.2da", table.data(), table.size());
}

struct CCreatureStage {
    CCreatureStage()
    {
        grid = std::make_unique<CGridArea>("OSKENNEL", search_bitmap::Grid(50, 50, 1));
        cre_writer::Creature c;
        c.enemyAlly = 128;   // neutral: the summons keep their own side
        c.hitPoints = 20;
        c.maxHitPoints = 20;
        const std::vector<uint8_t> model = cre_writer::Write(c);
        auto* p = new CGameSprite(model.data(), uint32_t(model.size()), "model");
        p->AddToArea(&grid->m_area, kModelPoint, 0, CGameArea::kListFront);
        pModel = grid->m_area.AdoptActor(p);
        grid->m_area.UpdateObjectLists();
        record = SummonRecord();
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().StartTime();
    }
    std::unique_ptr<CGridArea> grid;
    CGameSprite* pModel = nullptr;
    std::vector<uint8_t> record;  // the plain side's copy of the resource's bytes
};

CCreatureStage* Stage(benchmark::State& state)
{
    if (!bench::StartApplication(AddResources)) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    static CCreatureStage* s_pStage = new CCreatureStage;  // kept as the application is
    return s_pStage;
}

// Every creature of the area but the model leaves and is deleted, the
// model's own effects go, and the iteration's messages go unrun: the same
// on both sides. Answers how many left.
int ClearAway(CCreatureStage& stage)
{
    std::vector<CGameSprite*> made;
    for (const auto& pActor : stage.grid->m_area.GetActors())
        if (pActor.get() != stage.pModel)
            made.push_back(pActor.get());
    for (CGameSprite* p : made)
        p->RemoveAndDelete();
    stage.pModel->GetTimedEffectList().RemoveAll();
    stage.grid->m_area.UpdateObjectLists();
    g_pOstrelMesoth->GetObjectMessageHandler().FlushQueue();
    return int(made.size());
}

std::unique_ptr<CGameEffect> MakeEffect(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nDuration = 60;
    std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, kSummonPoint, -1));
    p->GetRecord().m_nDuration = WorldTime() + 60 * 15;  // the end time
    std::memcpy(p->GetRecord().m_resRef2, "SPMONSUM", 8);
    return p;
}

void BM_RandomSummonOfSix(benchmark::State& state)
{
    CCreatureStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    // Once first, so that the resources are cached for the rounds.
    MakeEffect(127, kSummons * kSummonWorth, 0)->ApplyEffect(*pStage->pModel);
    ClearAway(*pStage);
    int64_t nMissed = 0;
    for (auto _ : state) {
        MakeEffect(127, kSummons * kSummonWorth, 0)->ApplyEffect(*pStage->pModel);
        nMissed += ClearAway(*pStage) != kSummons ? 1 : 0;
    }
    if (nMissed != 0)
        state.SkipWithError("a summon made other than six creatures");
}
BENCHMARK(BM_RandomSummonOfSix)->Unit(benchmark::kMicrosecond);

void BM_BuildAndPlaceSix(benchmark::State& state)
{
    CCreatureStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    CGameArea& area = pStage->grid->m_area;
    for (auto _ : state) {
        for (int n = 0; n < kSummons; n++)
            bench::BuildAndPlace(area, pStage->record, kSummonName, kSummonPoint);
        ClearAway(*pStage);
    }
}
BENCHMARK(BM_BuildAndPlaceSix)->Unit(benchmark::kMicrosecond);

void BM_DecoyCopy(benchmark::State& state)
{
    CCreatureStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    MakeEffect(236, 0, 1)->ApplyEffect(*pStage->pModel);
    ClearAway(*pStage);
    int64_t nMissed = 0;
    for (auto _ : state) {
        MakeEffect(236, 0, 1)->ApplyEffect(*pStage->pModel);
        nMissed += ClearAway(*pStage) != 1 ? 1 : 0;
    }
    if (nMissed != 0)
        state.SkipWithError("a decoy effect made no copy");
}
BENCHMARK(BM_DecoyCopy)->Unit(benchmark::kMicrosecond);

void BM_CloneAndAdd(benchmark::State& state)
{
    CCreatureStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    CGameArea& area = pStage->grid->m_area;
    for (auto _ : state) {
        CGameSprite* pNew = area.AdoptActor(pStage->pModel->Clone(true, false));
        if (pNew != nullptr)
            pNew->AddToArea(&area, kSummonPoint, 0, CGameArea::kListFront);
        ClearAway(*pStage);
    }
}
BENCHMARK(BM_CloneAndAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("a random summon of six beside building and placing six", "BM_RandomSummonOfSix",
              "BM_BuildAndPlaceSix", 1.5),
         Pair("a decoy copy beside cloning the creature and adding the clone", "BM_DecoyCopy", "BM_CloneAndAdd",
              1.5)});
}
