// The effect pass of a creature carrying 100 effects, the rebuild forced
// each round, against the least work that rebuild implies done directly on
// the same creature: the derived block loaded from the record (its base
// statistics and memorisation records, as the rebuild loads it), the bonus
// block reset, the same 100 effects' apply called through their virtual
// slot, and the bonus block added in. Both sides run the same effects (armour
// class while worn, written into the bonus block). Target: the pass at most
// 1.5 times the direct work, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "bench/bench_worn_effects.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"

namespace {

constexpr int kEffects = 100;

CGameSprite* BenchCreature()
{
    static CGameSprite* s_pSprite = bench::CreatureWearingEffects(kEffects);
    return s_pSprite;
}

void EffectPassForced(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = BenchCreature();
    for (auto _ : state) {
        pSprite->SetEvaluateEffects(true);
        benchmark::DoNotOptimize(pSprite->ProcessEffectList());
    }
    if (pSprite->GetEquippedEffectList().size() != size_t(kEffects))
        state.SkipWithError("the effects did not stay");
}
BENCHMARK(EffectPassForced);

void EffectApplyDirect(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = BenchCreature();
    CDerivedStats& derived = pSprite->GetDerivedStats();
    CDerivedStats& bonus = pSprite->GetBonusStats();
    for (auto _ : state) {
        derived.LoadFromHeader(pSprite->GetBaseStats(), pSprite->GetMageMemorizationRecords(),
                               pSprite->GetPriestMemorizationRecords());
        bonus.Reset();
        for (const auto& pEffect : pSprite->GetEquippedEffectList())
            pEffect->ApplyEffect(*pSprite);
        derived += bonus;
        benchmark::DoNotOptimize(derived.m_armorClass);
    }
}
BENCHMARK(EffectApplyDirect);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("creature effect pass beside direct applies", "EffectPassForced", "EffectApplyDirect", 1.5)});
}
