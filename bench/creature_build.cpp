// Building and destroying 100 creatures from a record with every section
// (spells, memorisation, items, effects, scripts), their item, spell and
// script resources cached after the first build, against the reload of the
// same record into one scratch creature 100 times. The peer reads the same
// record's base statistics, specifier, scripts, name and hit points; the
// build adds the registration, the spell books, items, effects and the
// animation. Target: the build at most 4 times the reload, both measured in
// this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_creature.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "game/ObjectTable.h"

namespace {

constexpr int kCreatures = 100;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The resources the record names, as override files of the installation.
void AddResources()
{
    const std::string oneBlock = "SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRS\nCR\nSC\n";
    for (const char* pszName : {"OSBENCH1", "OSBENCH2"})
        WriteFile(std::string("override/") + pszName + ".bcs", oneBlock);
    for (int i = 0; i < 30; i++) {
        std::vector<uint8_t> item = itm_writer::Write(itm_writer::Item());
        WriteFile("override/OITEM" + std::to_string(i) + ".itm", std::string(item.begin(), item.end()));
    }
}

std::vector<uint8_t> BenchRecord()
{
    cre_writer::Creature c = bench::CreatureWithEverySection();
    c.hitPoints = 20, c.maxHitPoints = 20;
    c.abilities[5] = 17;
    c.scriptOverride = "OSBENCH1";
    c.scriptGeneral = "OSBENCH2";
    c.scriptDefault = "OSBENCH1";
    return cre_writer::Write(c);
}

void CreatureBuildAndDestroy(benchmark::State& state)
{
    if (!bench::StartApplication(AddResources)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<uint8_t> record = BenchRecord();
    // One build first, so that every resource is cached for the rounds.
    std::vector<CGameSprite*> sprites;
    auto* pFirst = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    CObjectTable::Delete(pFirst->GetId());
    delete pFirst;
    for (auto _ : state) {
        for (int i = 0; i < kCreatures; i++)
            sprites.push_back(new CGameSprite(record.data(), uint32_t(record.size()), "bench"));
        for (CGameSprite* pSprite : sprites) {
            CObjectTable::Delete(pSprite->GetId());
            delete pSprite;
        }
        sprites.clear();
    }
}
BENCHMARK(CreatureBuildAndDestroy);

void CreatureReloadScratch(benchmark::State& state)
{
    if (!bench::StartApplication(AddResources)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<uint8_t> record = BenchRecord();
    CGameSprite scratch;
    scratch.ReloadFromRecord(record.data(), uint32_t(record.size()));
    for (auto _ : state) {
        for (int i = 0; i < kCreatures; i++)
            benchmark::DoNotOptimize(scratch.ReloadFromRecord(record.data(), uint32_t(record.size())));
    }
}
BENCHMARK(CreatureReloadScratch);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("creature build beside reload", "CreatureBuildAndDestroy", "CreatureReloadScratch", 4.0)});
}
