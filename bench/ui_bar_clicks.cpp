// Two clicks on the action bar of a leader with 25 memorised spells: the
// left click on "Cast Spell" that opens the cast list, and the click on its
// next-page button, each with the fill of the buttons it runs; against a
// budget of 1 ms a click (3% of a 33 ms frame). The bar goes back to the
// leader's own state between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"
#include "bench/button_bar_scene.h"

namespace {

constexpr int kSpells = 25;
constexpr int32_t kCastSpellButton = 6;  // of the first class's layout
constexpr int32_t kNextPageButton = 11;

void BM_BarClicks(benchmark::State& state)
{
    auto* pScene = bar_scene::Scene<kSpells>();
    CGameButtonArray& bar = g_pOstrelMesoth->GetObjectGame()->GetButtonArray();
    if (pScene == nullptr || bar.GetState() != 1 ||
        bar.GetButtonType(kCastSpellButton) != CGameButtonArray::kTypeCastSpell) {
        state.SkipWithError("no leader with spells on the bar");
        return;
    }
    for (auto _ : state) {
        bar.OnButtonClick(kCastSpellButton);
        bar.OnButtonClick(kNextPageButton);
        state.PauseTiming();
        if (bar.GetState() != 103 || bar.m_nListTop != 10)
            state.SkipWithError("the clicks did not page the cast list");
        bar.RestoreState();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BarClicks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget(
            "a click opening 25 spells and a next-page click, each with its button fill (2 clicks, 1 ms each)",
            "BM_BarClicks", 2e-3)});
}
