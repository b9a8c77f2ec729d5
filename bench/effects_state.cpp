// The overlays, bonuses and periodic makers on a creature. One effect pass
// and one periodic pass of a list holding the six overlays (153-158), the
// six non-cumulative bonuses (129-133, 137), hold (109), weapon immunity
// (120), movement rate (126) and five periodic makers (25, 78, 98, 272,
// 235), beside the same passes over as many plain statistic setters. Each
// round first clears what a pass appends and what the derived block's
// reset would clear (state, colours, immunities, periodic entries), and
// then runs the messages the pass posted: the same steps on both sides.
// Target: at most 3x the peer, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"

namespace {

struct CBenchStateEffect {
    uint16_t nOpcode;
    uint32_t p1, p2;
};

// Parameters that take each body's main path; the periodic makers' modes
// end their entries within a second without damage or healing, so that the
// creature stays as it is from round to round.
constexpr CBenchStateEffect kStateEffects[] = {
    {153, 0, 0}, {154, 0, 0}, {155, 0, 0},  {156, 0, 0}, {157, 0, 0},  {158, 0, 0}, {129, 1, 0},
    {130, 1, 0}, {131, 1, 0}, {132, 1, 0},  {133, 1, 0}, {137, 1, 0},  {109, 0, 0}, {120, 2, 0},
    {126, 1, 0}, {25, 0, 0},  {78, 0, 0},   {98, 0, 0},  {272, 0, 1},  {235, 2, 1},
};
constexpr CBenchStateEffect kSetterEffects[] = {
    {165, 0, 0}, {166, 5, 0},  {167, 3, 0},   {173, 4, 0}, {184, 0, 5}, {188, 0, 6}, {189, 1, 0},
    {190, 7, 0}, {191, 2, 0},  {193, 0, 8},   {194, 0, 9}, {208, 10, 0}, {245, 0, 1}, {250, 1, 0},
    {262, 1, 0}, {268, 0, 0},  {285, 1, 0},   {288, 1, 0}, {290, 12, 0}, {294, 16, 0},
};
static_assert(std::size(kStateEffects) == std::size(kSetterEffects));

struct CStateBench {
    template <size_t N>
    static void Fill(CGameEffectList& list, const CBenchStateEffect (&effects)[N])
    {
        for (const CBenchStateEffect& e : effects)
            list.AddEffect(bench::MakeWornEffect(e.nOpcode, e.p1, e.p2));
    }
    CStateBench() : pSprite(bench::NewPlainCreature())
    {
        Fill(state, kStateEffects);
        Fill(setters, kSetterEffects);
    }
    CGameSprite* pSprite;
    CGameEffectList state;
    CGameEffectList setters;
};

CStateBench& StateBench()
{
    static CStateBench* s_pBench = new CStateBench;  // kept as the application is
    return *s_pBench;
}

// One round: what a pass appends cleared, the effect pass, the periodic
// pass, the messages run.
void Round(CGameSprite& sprite, CGameEffectList& list)
{
    CDerivedStats& derived = sprite.GetDerivedStats();
    derived.m_generalState = 0;
    derived.m_colorEffects.clear();
    derived.m_colorRanges.clear();
    derived.m_weaponImmunities.clear();
    derived.m_periodicEffects.RemoveAll();
    benchmark::DoNotOptimize(list.Process(sprite));
    derived.m_periodicEffects.ProcessPaced(sprite, 1);
    g_pOstrelMesoth->GetObjectMessageHandler().Update();
}

void StateEffectPass(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CStateBench& b = StateBench();
    size_t nPeriodic = 0;
    for (auto _ : state) {
        Round(*b.pSprite, b.state);
        nPeriodic += b.pSprite->GetDerivedStats().m_periodicEffects.size();
    }
    benchmark::DoNotOptimize(nPeriodic);
    if (b.state.size() != std::size(kStateEffects) || b.pSprite->GetDerivedStats().GetStat(63) != 1)
        state.SkipWithError("the effects did not stay or did not write");
}
BENCHMARK(StateEffectPass);

void SetterEffectPass(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CStateBench& b = StateBench();
    for (auto _ : state)
        Round(*b.pSprite, b.setters);
    if (b.setters.size() != std::size(kSetterEffects))
        state.SkipWithError("the setters did not stay");
}
BENCHMARK(SetterEffectPass);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("overlays, bonuses and periodic makers beside setters", "StateEffectPass",
                          "SetterEffectPass", 3.0)});
}
