// A fighter/mage/cleric rising from level 1 to 20 one level at a time,
// each rise granting its class-ability tables' new column (ten "GA_" rows
// a column, a distinct innate ability in each cell), against the same
// learning calls made directly in the same order. The innate book is
// emptied between iterations, outside the timing. Target: at most 1.5
// times the direct calls.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"

namespace {

constexpr int kLevels = 20;
constexpr int kRows = 10;
// The three parts in the order their grants come: priest, warrior,
// wizard, with their tables.
const char* const kPartTables[3] = {"CLABPR01", "CLABFI01", "CLABMA01"};
const char kPartLetters[3] = {'P', 'F', 'M'};

std::string CellName(int nPart, int nColumn, int nRow)
{
    return std::string("LU") + kPartLetters[nPart] + std::to_string(nColumn * kRows + nRow);
}

void WriteFile(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary).write(strText.data(), std::streamsize(strText.size()));
}

void AddFiles()
{
    spl_writer::Spell spell;
    spell.type = 4;
    spell.abilities.push_back(spl_writer::Ability());
    const spl_writer::Bytes bytes = spl_writer::Write(spell);
    for (int nPart = 0; nPart < 3; nPart++) {
        std::string strText = "2DA V1.0\n****\n";
        for (int c = 1; c <= kLevels; c++)
            strText += " " + std::to_string(c);
        strText += "\n";
        for (int r = 0; r < kRows; r++) {
            strText += "ROW" + std::to_string(r);
            for (int c = 0; c < kLevels; c++) {
                strText += " GA_" + CellName(nPart, c, r);
                WriteFile("override/" + CellName(nPart, c, r) + ".spl", std::string(bytes.begin(), bytes.end()));
            }
            strText += "\n";
        }
        WriteFile(std::string("override/") + kPartTables[nPart] + ".2da", strText);
    }
}

struct CLevelStage {
    CLevelStage()
    {
        cre_writer::Creature c;
        c.klass = 17;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        pCreature = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "riser");
        for (int nLevel = 1; nLevel < kLevels; nLevel++)
            for (int nPart = 0; nPart < 3; nPart++)
                for (int r = 0; r < kRows; r++) {
                    CResRef name;
                    name = CellName(nPart, nLevel, r).c_str();
                    grants.push_back(name);
                }
    }
    void SetLevels(uint16_t n)
    {
        CDerivedStats& stats = pCreature->GetActiveStats();
        stats.m_level1 = stats.m_level2 = stats.m_level3 = n;
    }
    CGameSprite* pCreature = nullptr;  // kept as the application is
    std::vector<CResRef> grants;       // the cells of levels 2..20 in granting order
};

CLevelStage& Stage()
{
    static CLevelStage* s_pStage = new CLevelStage;
    return *s_pStage;
}

void BM_AddClassAbilities(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CLevelStage& stage = Stage();
    for (auto _ : state) {
        for (uint16_t nLevel = 1; nLevel < kLevels; nLevel++) {
            stage.SetLevels(nLevel);
            const CDerivedStats older = stage.pCreature->GetActiveStats();
            stage.SetLevels(uint16_t(nLevel + 1));
            stage.pCreature->AddClassAbilities(older, 0);
        }
        state.PauseTiming();
        if (stage.pCreature->GetMemorizedSpellInnate(0, int(stage.grants.size()) - 1) == nullptr)
            state.SkipWithError("a grant is missing");
        stage.pCreature->ClearSpellBookInnate();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stage.grants.size()));
}
BENCHMARK(BM_AddClassAbilities)->Unit(benchmark::kMillisecond);

// Peer: the same spells learned by name, in the same order.
void BM_AddSpellDirectly(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CLevelStage& stage = Stage();
    for (auto _ : state) {
        for (const CResRef& name : stage.grants)
            stage.pCreature->AddSpell(name, false);
        state.PauseTiming();
        stage.pCreature->ClearSpellBookInnate();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stage.grants.size()));
}
BENCHMARK(BM_AddSpellDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature level up", "BM_AddClassAbilities", "BM_AddSpellDirectly", 1.5)});
}
