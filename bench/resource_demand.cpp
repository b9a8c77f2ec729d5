// A demand of a loaded, parsed resource must cost no more than a flag test:
// 10 million demands of one object, beside its null and flag tests written
// by hand.
#include "resource/Res.h"

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>

namespace {

constexpr int64_t kDemands = 10000000;

// Uses a pointer held in a register. Both sides hand their result to it:
// DoNotOptimize may take a member read as a memory operand instead, and the
// compiler then drops the read itself, so the peer would not even touch the
// object whose pointer it stands for.
inline void UsePointer(const void* p)
{
    asm volatile("" : : "r"(p) : "memory");
}

// Target: a demand at most 1.5 times the tests written by hand.
void DemandLoaded(benchmark::State& state)
{
    CRes res;
    char szData[] = "a resource held in memory";
    res.SetData(szData, sizeof szData, -1, true);
    if (res.Demand() == nullptr) {
        state.SkipWithError("the resource did not load");
        return;
    }
    CRes* volatile pRes = &res;  // keeps the calls from being folded away
    for (auto _ : state) {
        for (int64_t i = 0; i < kDemands; ++i)
            UsePointer(CRes::Demand(pRes));
    }
    state.SetItemsProcessed(state.iterations() * kDemands);
}
BENCHMARK(DemandLoaded)->Unit(benchmark::kMillisecond);

// The loading the peer falls back on; never taken here, kept out of line as
// the demand keeps its own.
[[gnu::noinline]] void* LoadForFlagTest(CRes* pRes)
{
    return pRes->Demand();
}

// Peer: the steps a demand of loaded data must take, written by hand the
// cheapest way: a null object gives null, else the loaded data's pointer is
// read, tested and returned, with loading as the fallback when it is null.
// The demand does this same work; a plain read without the two tests would
// leave out work the demand may not skip.
void FlagTestRead(benchmark::State& state)
{
    CRes res;
    char szData[] = "a resource held in memory";
    res.SetData(szData, sizeof szData, -1, true);
    CRes* volatile pRes = &res;
    for (auto _ : state) {
        for (int64_t i = 0; i < kDemands; ++i) {
            CRes* pHeld = pRes;
            void* pResult = nullptr;
            if (pHeld != nullptr) {
                uint8_t* pData = pHeld->GetData();
                pResult = pData != nullptr ? pData : LoadForFlagTest(pHeld);
            }
            UsePointer(pResult);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDemands);
}
BENCHMARK(FlagTestRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("demand of a loaded resource", "DemandLoaded", "FlagTestRead", 1.5)});
}
