// The wizard screen's list of spells a storing effect may take, rebuilt
// from 60 ready memorised spells (40 names, 20 of them twice) against a
// "CONTINGX" of 40 rows that names none of them, beside a plain loop of
// the same name tests: the entry lookup and the walk of the level's
// column. The list's own work over them is the look for a table of each
// spell's name. Target: at most 1.3 times the loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_verdict.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/2DArray.h"
#include "screens/spells/StoredSpellChoice.h"

namespace {

constexpr int kNames = 40, kTwice = 20, kRows = 40, kLevels = 9;

CResRef Named(const char* pszStem, int n)
{
    char sz[9];
    snprintf(sz, sizeof sz, "%s%03d", pszStem, n % 1000);
    CResRef name;
    name = sz;
    return name;
}

struct CStoredScene {
    std::string text;
    C2DArray exclusions;
    std::vector<CResRef> ready;

    CStoredScene()
    {
        OpenScratchIndex();
        text = "2DA V1.0\n****\n  ";
        for (int x = 0; x < kLevels; x++)
            text += " L" + std::to_string(x + 1);
        text += "\n";
        for (int y = 0; y < kRows; y++) {
            text += std::to_string(y);
            for (int x = 0; x < kLevels; x++)
                text += " " + std::string(Named("OSX", y * kLevels + x).GetResRefStr());
            text += "\n";
        }
        CResRef table;
        table = "CONTINGX";
        GetResObject(table, RES_TYPE_2DA, true)->SetData(reinterpret_cast<uint8_t*>(text.data()), uint32_t(text.size()), -1, true);
        exclusions.Load(table);
        for (int n = 0; n < kNames + kTwice; n++)
            ready.push_back(Named("OSB", n % kNames));
    }
};

CStoredScene& Scene()
{
    static CStoredScene s_scene;
    return s_scene;
}

void RebuildStoredSpells(benchmark::State& state)
{
    CStoredScene& scene = Scene();
    CStoredSpellChoiceList list;
    for (auto _ : state) {
        stored_spell_choice::Rebuild(list, scene.ready, 0, scene.exclusions);
        benchmark::DoNotOptimize(list.data());
    }
    if (list.size() != size_t(kNames))
        state.SkipWithError("the list lost spells");
}

void NameTestsLoop(benchmark::State& state)
{
    CStoredScene& scene = Scene();
    CStoredSpellChoiceList list;
    for (auto _ : state) {
        list.clear();
        for (const CResRef& spell : scene.ready) {
            bool bListed = false;
            for (CStoredSpellChoice& entry : list) {
                if (stored_spell_choice::SameSpell(entry.m_spell, spell)) {
                    entry.m_nCount++;
                    bListed = true;
                    break;
                }
            }
            if (bListed)
                continue;
            const CString strSpell = spell.GetResRefStr();
            bool bExcluded = false;
            for (int y = 0; y < scene.exclusions.GetHeight() && !bExcluded; y++) {
                const CString& strCell = scene.exclusions.CellAt(CPoint(0, y));
                if (strCell == "****")
                    break;
                bExcluded = strCell.CompareNoCase(strSpell) == 0;
            }
            if (!bExcluded)
                list.push_back({spell, spell, 1});
        }
        benchmark::DoNotOptimize(list.data());
    }
}

BENCHMARK(RebuildStoredSpells);
BENCHMARK(NameTestsLoop);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("stored-spell list rebuild", "RebuildStoredSpells", "NameTestsLoop", 1.3)});
}
