// A creature's whole statistics rebuild, the finishing step with its rule
// tables included, against the least any rebuild costs: keeping a copy of
// the statistics block and one virtual call per effect. The creature is a
// fifth-level fighter built from a record, outside the party, with 40
// effects worn (armour class, written into the bonus block on every
// rebuild). Targets: the rebuild at most 10 times that floor, and 100 such
// rebuilds (a crowded area's creatures in one frame) within 5 ms, 15% of a
// 33 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "bench/bench_worn_effects.h"

namespace {

constexpr int kRebuildEffects = 40;
constexpr int kCreaturesPerFrame = 100;
constexpr double kFrameShare = 0.005;  // seconds

const std::vector<CGameSprite*>& Crowd()
{
    static std::vector<CGameSprite*> s_crowd;
    if (s_crowd.empty())
        for (int i = 0; i < kCreaturesPerFrame; i++)
            s_crowd.push_back(bench::CreatureWearingEffects(kRebuildEffects));
    return s_crowd;
}

void RebuildForced(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = Crowd().front();
    for (auto _ : state) {
        pSprite->SetEvaluateEffects(true);
        benchmark::DoNotOptimize(pSprite->ProcessEffectList());
    }
    if (pSprite->GetEquippedEffectList().size() != size_t(kRebuildEffects) || !pSprite->IsAlive())
        state.SkipWithError("the creature did not stay as built");
}
BENCHMARK(RebuildForced);

// The floor: one effect that does nothing, called through its virtual slot
// as the effect list calls its effects.
class CNoOpStep {
public:
    virtual ~CNoOpStep() = default;
    virtual int32_t Apply(CDerivedStats& stats) const;
};

int32_t CNoOpStep::Apply(CDerivedStats& /*stats*/) const
{
    return 1;
}

void CopyAndCallFloor(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = Crowd().front();
    std::vector<std::unique_ptr<CNoOpStep>> steps;
    for (int i = 0; i < kRebuildEffects; i++)
        steps.push_back(std::make_unique<CNoOpStep>());
    CDerivedStats copy;
    for (auto _ : state) {
        copy = pSprite->GetDerivedStats();
        int32_t nSum = 0;
        for (const auto& pStep : steps) {
            CNoOpStep* p = pStep.get();
            benchmark::DoNotOptimize(p);
            nSum += p->Apply(copy);
        }
        benchmark::DoNotOptimize(nSum);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyAndCallFloor);

void RebuildHundredCreatures(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<CGameSprite*>& crowd = Crowd();
    for (auto _ : state) {
        for (CGameSprite* pSprite : crowd) {
            pSprite->SetEvaluateEffects(true);
            benchmark::DoNotOptimize(pSprite->ProcessEffectList());
        }
    }
}
BENCHMARK(RebuildHundredCreatures);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("creature rebuild with its finishing step beside a block copy and 40 calls", "RebuildForced",
              "CopyAndCallFloor", 10.0),
         Budget("100 creature rebuilds, 15% of a frame", "RebuildHundredCreatures", kFrameShare)});
}
