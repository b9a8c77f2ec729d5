// A demand of a loaded, parsed resource must cost no more than a flag test:
// 10 million demands of one object, beside a plain read of the same pointer.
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

// Target: a demand at most 1.5 times the plain read.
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

// Peer: reading the loaded resource's data pointer from the object, which is
// what a demand of a resource already loaded comes to, without the test.
void PlainPointerRead(benchmark::State& state)
{
    CRes res;
    char szData[] = "a resource held in memory";
    res.SetData(szData, sizeof szData, -1, true);
    CRes* volatile pRes = &res;
    for (auto _ : state) {
        for (int64_t i = 0; i < kDemands; ++i)
            UsePointer(pRes->GetData());
    }
    state.SetItemsProcessed(state.iterations() * kDemands);
}
BENCHMARK(PlainPointerRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("demand of a loaded resource", "DemandLoaded", "PlainPointerRead", 1.5)});
}
