// One pass of a creature's effect list holding 40 temporary statistic
// modifiers (every member's add, set and percentage in turn, applied into
// the bonus and derived blocks) beside one pass of the same list shape
// holding 40 effects that apply nothing. Both sides run the list's own
// walk, the timing rules of each effect and its virtual apply on the same
// creature; the difference is the modifiers' table lookup and writes.
// Target: the modifiers at most 1.5 times the empty effects, both measured
// in this run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

namespace {

constexpr int kEffects = 40;
constexpr uint16_t kNothing = 110;  // the opcode whose apply does nothing

// The statistic modifiers, in the order they are added.
constexpr uint16_t kModifierOpcodes[] = {6,  10, 15, 19, 21, 22, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 44, 49, 54,
                                         59, 73, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 97, 104, 106, 108};

CGameSprite* BenchCreature()
{
    static CGameSprite* s_pSprite = bench::NewPlainCreature();
    return s_pSprite;
}

// Runs the list's pass on the bench creature in every iteration.
void ProcessList(benchmark::State& state, CGameEffectList& list)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = BenchCreature();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Process(*pSprite));
    if (list.size() != size_t(kEffects))
        state.SkipWithError("the effects did not stay");
}

void ModifierListPass(benchmark::State& state)
{
    static CGameEffectList s_list;
    if (s_list.empty())
        for (int i = 0; i < kEffects; i++) {
            const uint16_t nOpcode = kModifierOpcodes[i % std::size(kModifierOpcodes)];
            s_list.AddEffect(bench::MakeWornEffect(nOpcode, 2, uint32_t(i % 3)));
        }
    ProcessList(state, s_list);
}
BENCHMARK(ModifierListPass);

void NothingListPass(benchmark::State& state)
{
    static CGameEffectList s_list;
    if (s_list.empty())
        for (int i = 0; i < kEffects; i++)
            s_list.AddEffect(bench::MakeWornEffect(kNothing, 2, uint32_t(i % 3)));
    ProcessList(state, s_list);
}
BENCHMARK(NothingListPass);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("statistic modifiers beside empty effects in one list pass",
                                         "ModifierListPass", "NothingListPass", 1.5)});
}
