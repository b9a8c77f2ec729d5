// Building the rule tables must cost little more than loading the same
// tables one by one: the constructor over the rule-table fixture set beside
// a loop loading the same names as the rules read them (C2DArray::Load for
// the tables and the kit tables, CIdsTable::Load for the symbol tables).
// The loop keeps every table it loads until its pass ends and frees them
// together, as the rules hold theirs until they are destroyed: a table
// dropped as soon as it was loaded left its memory, still in the cache, to
// the next, and the loop then did less work than the rules' side.
// Target: ratio at most 1.1.
//
// A creature's saving throw and THAC0 must cost little more than the table
// lookups they make: both queries for a fighter/mage/thief dwarf beside the
// same eight C2DArray::GetAt lookups with their keys made beforehand.
// Target: ratio at most 1.5.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "app/install/install_writer.h"
#include "bench/bench_application.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "script/IdsTable.h"

namespace {

// The application started once; the rule tables are the game's.
bool StartApplication()
{
    return bench::StartApplication();
}

// The names the rules load, each with whether it is a symbol table: those
// the rules read as symbol tables, and the loop must do the same work.
struct CTableName {
    CResRef resRef;
    bool bIds;
};

std::vector<CTableName> TableNames(const CGameRules& rules)
{
    std::vector<CTableName> names;
    auto add = [&](const char* psz, bool bIds) {
        CResRef resRef;
        resRef = psz;
        names.push_back({resRef, bIds});
    };
#define OSTREL_NAME(name, res) add(res, false);
#define OSTREL_IDS_NAME(name, res) add(res, true);
    OSTREL_RULE_TABLES(OSTREL_NAME, OSTREL_IDS_NAME, OSTREL_NAME)
#undef OSTREL_NAME
#undef OSTREL_IDS_NAME
    for (int i = 0; i < rules.GetKitTableCount(); i++)
        add(rules.GetKitListTable().GetAt(CPoint(4, i + 1)), false);
    return names;
}

void BM_RuleTablesBesideLoads(benchmark::State& state)
{
    if (!StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<CTableName> names = TableNames(g_pOstrelMesoth->GetObjectGame()->GetRules());
    size_t nIds = 0;
    for (const CTableName& name : names)
        nIds += name.bIds ? 1 : 0;
    const size_t nTables = names.size() - nIds;
    double fRules = 0, fLoads = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto pRules = std::make_unique<CGameRules>();
        benchmark::DoNotOptimize(pRules.get());
        pRules.reset();
        auto t1 = Clock::now();
        {
            // Freed together at the end of the block, as the rules free theirs.
            auto pTables = std::make_unique<C2DArray[]>(nTables);
            auto pIds = std::make_unique<CIdsTable[]>(nIds);
            C2DArray* pTable = pTables.get();
            CIdsTable* pIdsTable = pIds.get();
            for (const CTableName& name : names) {
                if (name.bIds) {
                    pIdsTable->Load(name.resRef, false);
                    benchmark::DoNotOptimize(pIdsTable++->GetCount());
                } else {
                    pTable->Load(name.resRef);
                    benchmark::DoNotOptimize(pTable++->GetHeight());
                }
            }
        }
        auto t2 = Clock::now();
        fRules += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fLoads += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["rules_us"] = fRules / n;
    state.counters["loads_us"] = fLoads / n;
    state.counters["ratio"] = fLoads > 0 ? fRules / fLoads : 0;
}
BENCHMARK(BM_RuleTablesBesideLoads)->Unit(benchmark::kMillisecond);

void BM_CharacterRulesBesideLookups(benchmark::State& state)
{
    if (!StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const CGameRules& rules = g_pOstrelMesoth->GetObjectGame()->GetRules();
    cre_writer::Creature c;
    c.klass = 10, c.race = 4, c.kit = 0x4000;
    c.levels[0] = 5, c.levels[1] = 3, c.levels[2] = 4;
    std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");  // the object table owns it
    const CObjectSpecifier type = pSprite->GetAIType();
    const CDerivedStats& stats = pSprite->GetActiveStats();
    const CString strSave = "SPELL";

    // The cells both queries read: three saves, the racial save, three
    // THAC0 cells and the class bonus.
    struct CLookup {
        const C2DArray* pTable;
        CString strColumn, strRow;
    };
    const CLookup lookups[] = {
        {rules.FindTable("SaveWar"), "5", strSave},  {rules.FindTable("SaveWiz"), "3", strSave},
        {rules.FindTable("SaveRog"), "4", strSave},  {rules.FindTable("SaveCnDH"), "16", strSave},
        {rules.FindTable("THAC0"), "5", "FIGHTER"},  {rules.FindTable("THAC0"), "3", "MAGE"},
        {rules.FindTable("THAC0"), "4", "THIEF"},    {rules.FindTable("clasTHAC"), "FIGHTER_MAGE_THIEF", "BONUS"},
    };
    constexpr int kRounds = 1000;
    double fRules = 0, fLookups = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; i++) {
            benchmark::DoNotOptimize(rules.GetSavingThrow(type, stats, 16, strSave));
            benchmark::DoNotOptimize(rules.GetCreatureThac0(type, stats));
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; i++) {
            for (const CLookup& lookup : lookups) {
                CString strCell = lookup.pTable->GetAt(lookup.strColumn, lookup.strRow);
                benchmark::DoNotOptimize(strCell.GetLength());
            }
        }
        auto t2 = Clock::now();
        fRules += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fLookups += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double n = double(state.iterations()) * kRounds;
    state.counters["rules_us"] = fRules / n;
    state.counters["lookups_us"] = fLookups / n;
    state.counters["ratio"] = fLookups > 0 ? fRules / fLookups : 0;
}
BENCHMARK(BM_CharacterRulesBesideLookups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("rule tables", "BM_RuleTablesBesideLoads@rules_us", "BM_RuleTablesBesideLoads@loads_us", 1.1),
                                    Pair("saving throw and THAC0", "BM_CharacterRulesBesideLookups@rules_us", "BM_CharacterRulesBesideLookups@lookups_us", 1.5)});
}
