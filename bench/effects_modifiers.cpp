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
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

namespace {

constexpr int kEffects = 40;
constexpr uint16_t kWhileWorn = 2;  // no end: applied on every pass
constexpr uint16_t kNothing = 110;  // the opcode whose apply does nothing

// The statistic modifiers, in the order they are added.
constexpr uint16_t kModifierOpcodes[] = {6,  10, 15, 19, 21, 22, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 44, 49, 54,
                                         59, 73, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 97, 104, 106, 108};

CGameSprite* BenchCreature()
{
    static CGameSprite* s_pSprite = nullptr;
    if (s_pSprite == nullptr) {
        cre_writer::Creature c;
        const std::vector<uint8_t> record = cre_writer::Write(c);
        s_pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
        s_pSprite->ProcessEffectList();
    }
    return s_pSprite;
}

CGameEffect* MakeEffect(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nTiming = kWhileWorn;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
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
        for (int i = 0; i < kEffects; i++)
            s_list.AddEffect(MakeEffect(kModifierOpcodes[i % std::size(kModifierOpcodes)], 2, uint32_t(i % 3)));
    ProcessList(state, s_list);
}
BENCHMARK(ModifierListPass);

void NothingListPass(benchmark::State& state)
{
    static CGameEffectList s_list;
    if (s_list.empty())
        for (int i = 0; i < kEffects; i++)
            s_list.AddEffect(MakeEffect(kNothing, 2, uint32_t(i % 3)));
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
