// The statistic effects on a creature. One pass of an effect list holding
// the twelve setters and 40 of the later statistic effects (each writing
// its statistic, one 271 three), beside a plain loop writing the values
// they leave into the creature's derived block from a table of 54
// statistic ids and values (a statistic of its own stands for the resource
// name of 251 and the level pair of 259). And the removal of the strongest
// group of a school from a list of 40 effects (two passes; the one effect
// of the group is made again from its record after each removal), beside
// the same two passes over a vector of the same 40 records that erases the
// group and appends a copy of its record. Targets: at most 2x the peer for
// each, both measured in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

namespace {

struct CBenchStatEffect {
    uint16_t nOpcode;
    uint32_t p1, p2;
};

// The setters, then 40 of the later members, with parameters that take
// each one's main path.
constexpr CBenchStatEffect kStatEffects[] = {
    {165, 0, 0},  {166, 5, 0},   {167, 3, 0},  {173, 4, 0},  {184, 0, 5},   {188, 0, 6},   {189, 1, 0},
    {190, 7, 0},  {191, 2, 0},   {193, 0, 8},  {194, 0, 9},  {208, 10, 0},  {233, 3, 89},  {245, 0, 1},
    {250, 1, 0},  {251, 0, 0},   {259, 3, 2},  {262, 1, 0},  {263, 1, 0},   {268, 0, 0},   {271, 0, 1},
    {275, 50, 2}, {276, 3, 1},   {277, 2, 0},  {278, 1, 0},  {282, 11, 3},  {284, 40, 2},  {285, 1, 0},
    {286, 2, 1},  {287, 0, 0},   {288, 1, 0},  {289, 60, 2}, {290, 12, 0},  {291, 0, 13},  {292, 0, 14},
    {293, 0, 15}, {294, 16, 0},  {295, 0, 17}, {297, 0, 18}, {299, 0, 0},   {300, 0, 19},  {301, 20, 0},
    {302, 0, 21}, {303, 0, 22},  {305, 1, 0},  {306, 30, 2}, {308, 0, 23},  {310, 0, 0},   {312, 0, 24},
    {315, 0, 25}, {323, 1, 0},   {247, 0, 0},
};

// The statistic and value that each effect above leaves (271 three).
struct CBenchWrite {
    int16_t nStat;
    int32_t nValue;
};
constexpr CBenchWrite kStatWrites[] = {
    {70, 1},   {18, 5},   {72, 3},   {74, 4},   {75, 5},   {76, 6},   {77, 1},   {78, 7},   {79, 2},
    {81, 8},   {82, 9},   {83, 10},  {89, 3},   {142, 1},  {145, 1},  {138, 0},  {139, 3},  {147, 1},
    {56, 1},   {148, 1},  {150, 1},  {70, 1},   {188, 1},  {135, 20}, {136, 3},  {182, 2},  {151, 1},
    {159, 11}, {166, 4},  {167, 1},  {168, 2},  {169, 1},  {170, 1},  {171, 6},  {172, 12}, {174, 13},
    {175, 14}, {183, 15}, {184, 16}, {186, 17}, {187, 18}, {189, 0},  {190, 19}, {146, 20}, {191, 21},
    {192, 22}, {85, 1},   {84, 3},   {195, 23}, {197, 0},  {198, 24}, {201, 25}, {55, 1},   {144, 0},
};
static_assert(std::size(kStatWrites) == std::size(kStatEffects) + 2);

struct CStatBench {
    CStatBench() : pSprite(bench::NewPlainCreature())
    {
        for (const CBenchStatEffect& e : kStatEffects)
            list.AddEffect(bench::MakeWornEffect(e.nOpcode, e.p1, e.p2));
    }
    CGameSprite* pSprite;
    CGameEffectList list;
};

CStatBench& StatBench()
{
    static CStatBench* s_pBench = new CStatBench;  // kept as the application is
    return *s_pBench;
}

void StatEffectPass(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CStatBench& b = StatBench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.list.Process(*b.pSprite));
    if (b.list.size() != std::size(kStatEffects) || b.pSprite->GetDerivedStats().m_stat75 != 5)
        state.SkipWithError("the effects did not stay or did not write");
}
BENCHMARK(StatEffectPass);

void StatTableWrites(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CDerivedStats& derived = StatBench().pSprite->GetDerivedStats();
    for (auto _ : state) {
        for (const CBenchWrite& w : kStatWrites)
            derived.SetStat(w.nStat, w.nValue);
        benchmark::DoNotOptimize(derived.m_stat75);
    }
}
BENCHMARK(StatTableWrites);

// ---- the strongest group of a school

constexpr int kGroupEffects = 40;
constexpr uint32_t kBenchSchool = 3;
constexpr uint32_t kBenchHighest = 9;

// 40 records of school 3 from five sources, powers 1..8; the last one, of
// power 9 and its own source, is the strongest group.
std::vector<CEffectRecord> GroupRecords()
{
    static const char* const kSources[] = {"OSWAND", "OSROD", "OSSTAFF", "OSRING", "OSGEM"};
    std::vector<CEffectRecord> records(kGroupEffects);
    for (int i = 0; i < kGroupEffects; i++) {
        CEffectRecord& r = records[size_t(i)];
        r.m_nOpcode = 0;
        r.m_nTimingMode = 2;
        r.m_nSchool = kBenchSchool;
        r.m_nPower = uint32_t(1 + i % 8);
        r.m_nParentResType = 1;
        memcpy(r.m_parentResRef, kSources[i % 5], strlen(kSources[i % 5]));
    }
    CEffectRecord& strongest = records.back();
    strongest.m_nPower = kBenchHighest;
    memset(strongest.m_parentResRef, 0, sizeof strongest.m_parentResRef);
    memcpy(strongest.m_parentResRef, "OSCROWN", 7);
    return records;
}

void StrongestGroupList(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = StatBench().pSprite;
    const std::vector<CEffectRecord> records = GroupRecords();
    CGameEffectList list;
    for (const CEffectRecord& r : records)
        list.AddEffect(CGameEffect::DecodeEffectFromBody(r));
    bool bRemoved = false;
    int64_t nRemoved = 0;
    for (auto _ : state) {
        list.RemoveStrongestBySchool(*pSprite, kBenchSchool, nullptr, kBenchHighest, bRemoved);
        nRemoved += bRemoved ? 1 : 0;
        list.AddEffect(CGameEffect::DecodeEffectFromBody(records.back()));
    }
    if (nRemoved != int64_t(state.iterations()) || list.size() != size_t(kGroupEffects))
        state.SkipWithError("the group was not removed each time");
}
BENCHMARK(StrongestGroupList);

void StrongestGroupVector(benchmark::State& state)
{
    std::vector<CEffectRecord> records = GroupRecords();
    const CEffectRecord strongest = records.back();
    int64_t nRemoved = 0;
    for (auto _ : state) {
        const CEffectRecord* pBest = nullptr;
        for (const CEffectRecord& r : records)
            if (r.m_nSchool == kBenchSchool && r.m_nPower <= kBenchHighest &&
                r.m_nPower > (pBest != nullptr ? pBest->m_nPower : 0))
                pBest = &r;
        if (pBest == nullptr)
            continue;
        const uint32_t nKind = pBest->m_nParentResType;
        char source[8];
        memcpy(source, pBest->m_parentResRef, sizeof source);
        const auto itEnd = std::remove_if(records.begin(), records.end(), [&](const CEffectRecord& r) {
            return r.m_nSchool == kBenchSchool && r.m_nPower <= kBenchHighest && r.m_nParentResType == nKind &&
                   memcmp(r.m_parentResRef, source, sizeof source) == 0;
        });
        nRemoved += records.end() - itEnd;
        records.erase(itEnd, records.end());
        records.push_back(strongest);
    }
    if (nRemoved != int64_t(state.iterations()))
        state.SkipWithError("the group was not removed each time");
}
BENCHMARK(StrongestGroupVector);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("statistic effects' pass beside table writes", "StatEffectPass",
                                         "StatTableWrites", 2.0),
                                    Pair("strongest school group from a list beside a vector",
                                         "StrongestGroupList", "StrongestGroupVector", 2.0)});
}
