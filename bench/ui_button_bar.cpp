// The action bar filled for a leader with 100 memorised spells and three
// usable items (state 1: the quick slots, "Cast Spell", "Use Item" and
// "Special Abilities" with their tests), beside building the same three
// stop-at-first lists and copying the ten quick slots directly (target 1.5x).
//
// The world screen's panel file is written over the generated one so that
// panel 3 holds the bar's 12 button controls; the leader stands in an area
// of the game and is the only one selected.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"
#include "bench/button_bar_scene.h"

namespace {

constexpr int kSpells = 100;
using bar_scene::Scene;

void BM_ButtonBarUpdate(benchmark::State& state)
{
    auto* pScene = Scene<kSpells>();
    CGameButtonArray& bar = g_pOstrelMesoth->GetObjectGame()->GetButtonArray();
    if (pScene == nullptr || bar.GetState() != 1 || bar.GetButton(3).m_bDisabled != 0) {
        state.SkipWithError("no leader with spells on the bar");
        return;
    }
    for (auto _ : state)
        bar.UpdateButtons();
    benchmark::DoNotOptimize(bar.GetButton(8).m_nCharges);
}

void BM_ButtonBarListsDirect(benchmark::State& state)
{
    auto* pScene = Scene<kSpells>();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    CGameSprite& leader = *pScene->m_pLeader;
    CButtonData slots[10];
    size_t nEntries = 0;
    for (auto _ : state) {
        for (int32_t nKind : {2, 3, 4})
            nEntries += leader.GetSpellButtonList(nKind, true).size();
        for (int n = 0; n < 4; n++)
            leader.GetWeaponButton(n, slots[n]);
        for (int n = 0; n < 3; n++)
            slots[4 + n] = leader.GetQuickSpellButton(n);
        for (int n = 0; n < 3; n++)
            leader.GetQuickItemButton(n, slots[7 + n]);
        benchmark::DoNotOptimize(slots);
    }
    benchmark::DoNotOptimize(nEntries);
}

BENCHMARK(BM_ButtonBarUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonBarListsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("the action bar filled for a leader with 100 spells and 3 items, beside its lists and quick slots",
              "BM_ButtonBarUpdate", "BM_ButtonBarListsDirect", 1.5)});
}
