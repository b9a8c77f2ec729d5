// Making animations must cost little more than reading their sound tables:
// 200 animations, each made and given its own 30-row sound table, beside
// loading the same 200 tables with C2DArray's row-line loader and reading
// every cell of them directly. Both sides read the same files of the
// override folder, each table once per round. Target: ratio at most 1.5.
//
// No family names a sound table before its own drawing is built, so the
// animation side is the factory's steps for such a family: the base
// construction (defaults, the five lookup bitmaps bound) and LoadSoundTable.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "resource/2DArray.h"

namespace {

constexpr int kAnimations = 200;
constexpr int kRows = 30;
constexpr double kTarget = 1.5;

std::string TableName(int n)
{
    char szName[9];
    snprintf(szName, sizeof szName, "BSND%03d", n);
    return szName;
}

// 200 tables of 15 row pairs: three names, then their three frames.
void WriteSoundTables()
{
    for (int n = 0; n < kAnimations; n++) {
        std::ofstream file("override/" + TableName(n) + ".2da");
        file << "2DA V1.0\n*\nRESREF\n";
        for (int r = 0; r < kRows; r += 2) {
            file << r << " OSTA" << r << "A OSTA" << r << "B OSTA" << r << "C\n";
            file << r + 1 << " " << r << " " << r + 2 << " " << r + 4 << "\n";
        }
    }
}

// A family whose constructor names its table, as the families will.
class CBenchAnimation : public CCreatureAnimation {
public:
    explicit CBenchAnimation(const CResRef& table) { m_resRefSounds = table; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

void BM_AnimationsBesideTableReads(benchmark::State& state)
{
    if (!bench::StartApplication(WriteSoundTables)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<CResRef> names(kAnimations);
    for (int n = 0; n < kAnimations; n++)
        names[n] = TableName(n).c_str();
    double fMake = 0, fRead = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const CResRef& name : names) {
            auto pAnimation = std::make_unique<CBenchAnimation>(name);
            pAnimation->LoadSoundTable();
            benchmark::DoNotOptimize(pAnimation->GetSoundList(0).GetCount());
        }
        auto t1 = Clock::now();
        for (const CResRef& name : names) {
            C2DArray table;
            table.LoadRowLines(name);
            for (int r = 0; r < table.GetHeight(); r++)
                benchmark::DoNotOptimize(table.GetAt(CPoint(0, r)).GetLength());
        }
        auto t2 = Clock::now();
        fMake += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fRead += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    const double fRatio = fRead > 0 ? fMake / fRead : 0;
    state.counters["make_us"] = fMake / n;
    state.counters["read_us"] = fRead / n;
    state.counters["ratio"] = fRatio;
}
BENCHMARK(BM_AnimationsBesideTableReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("animations beside their table reads", "BM_AnimationsBesideTableReads@make_us",
                                         "BM_AnimationsBesideTableReads@read_us", kTarget)});
}
