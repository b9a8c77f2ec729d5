// A creature learning 150 wizard spells one by one into one level, each
// placed by its displayed name (the spell resource, its generic name from
// an 80,000-string talk table with 1,000 overrides), against the least that
// work can cost: the 150 names fetched and sorted once with std::sort. The
// book is emptied between iterations, outside the timing. Targets: at most
// 10 times the fetch and sort, and at most 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "resource/tlk_writer.h"

namespace {

constexpr int kSpells = 150;
constexpr uint32_t kStrings = 80000;
constexpr uint32_t kOverrides = 1000;

std::string SpellName(int i) { return "OSBK" + std::to_string(i); }

// Names spread over the table; the order they are learned in is not theirs.
uint32_t SpellStrref(int i) { return uint32_t(1000 + (i * 7919) % 78000); }

void AddFiles()
{
    std::vector<tlk_writer::Entry> strings;
    strings.reserve(kStrings);
    for (uint32_t i = 0; i < kStrings; i++)
        strings.emplace_back(1, "Incantation " + std::to_string((i * 2654435761u) % 1000003));
    tlk_writer::Bytes talk = tlk_writer::MakeTalkFile(strings);
    std::ofstream("dialog.tlk", std::ios::binary).write(reinterpret_cast<const char*>(talk.data()),
                                                       std::streamsize(talk.size()));
    for (int i = 0; i < kSpells; i++) {
        spl_writer::Spell spell;
        spell.genericName = SpellStrref(i), spell.type = 1, spell.level = 1;
        spell.abilities.push_back(spl_writer::Ability());
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        std::ofstream("override/" + SpellName(i) + ".spl", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

struct CBookStage {
    CBookStage()
    {
        // Every 78th string overridden: some of the spells' names among them.
        CTlkTable& talk = g_pOstrelMesoth->GetTlkTable();
        for (uint32_t i = 0; i < kOverrides; i++)
            talk.SetOverrideString(1000 + i * 78, ("Overridden " + std::to_string(i)).c_str());
        cre_writer::Creature mage;
        mage.klass = 1;
        std::vector<uint8_t> bytes = cre_writer::Write(mage);
        pMage = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "learner");
        for (int i = 0; i < kSpells; i++) {
            CResRef name;
            name = SpellName(i).c_str();
            spells.push_back(name);
        }
    }
    CGameSprite* pMage = nullptr;  // kept as the application is
    std::vector<CResRef> spells;
};

CBookStage& Stage()
{
    static CBookStage* s_pStage = new CBookStage;
    return *s_pStage;
}

void BM_LearnSpells(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CBookStage& stage = Stage();
    for (auto _ : state) {
        for (const CResRef& spell : stage.spells)
            stage.pMage->AddKnownSpellMage(spell, 0);
        state.PauseTiming();
        if (stage.pMage->GetKnownSpellMage(0, kSpells - 1) == nullptr)
            state.SkipWithError("a spell was not learned");
        stage.pMage->ClearSpellBookMage();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpells);
}
BENCHMARK(BM_LearnSpells)->Unit(benchmark::kMillisecond);

// Peer: the names alone, fetched and sorted once.
void BM_FetchAndSortNames(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    Stage();
    std::vector<CString> names;
    for (auto _ : state) {
        names.clear();
        for (int i = 0; i < kSpells; i++) {
            CString strName;
            g_pOstrelMesoth->FetchString(strName, SpellStrref(i));
            names.push_back(strName);
        }
        std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
            return strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) < 0;
        });
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpells);
}
BENCHMARK(BM_FetchAndSortNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature spell book", "BM_LearnSpells", "BM_FetchAndSortNames", 10.0),
                                    Budget("creature spell book, 150 spells", "BM_LearnSpells", 0.010)});
}
