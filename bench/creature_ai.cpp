// The creature's own AI step beside the scriptable object's plain one, over
// the same 400 idle creatures with the same scripts, the clock running: the
// creature's step does its upkeep, staggered checks, effect pass and action
// loop on top of what the plain step does. Each round runs 300 steps of
// every creature. Target: at most 1.5 times the plain step. Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_idlers.h"
#include "bench/bench_verdict.h"

#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "script/Script.h"

namespace {

constexpr int kCreatures = 400;
constexpr int kSteps = 300;

bench::CIdlers& Idlers()
{
    // Kept as the application is.
    static bench::CIdlers* s_pIdlers = new bench::CIdlers("OSIDLE", kCreatures, 2, false, "idler");
    return *s_pIdlers;
}

template <bool bCreature>
void RunSteps(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    bench::CIdlers& idlers = Idlers();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    const uint32_t nPassesBefore = idlers.creatures.front()->GetScriptPasses();
    for (auto _ : state) {
        for (int t = 0; t < kSteps; t++) {
            for (CGameSprite* p : idlers.creatures) {
                if (bCreature)
                    p->ProcessAI();
                else
                    p->CGameAIObject::ProcessAI();
            }
            // What the steps posted is handled as a frame would.
            g_pOstrelMesoth->GetObjectMessageHandler().Update();
            pGame->GetWorldTimer().SetGameTime(pGame->GetWorldTimer().GetGameTime() + 1);
        }
    }
    if (!bCreature && idlers.creatures.front()->GetScriptPasses() == nPassesBefore)
        state.SkipWithError("the scripts never ran");
    for (CGameSprite* p : idlers.creatures)
        if (p->GetCurrentAction().GetActionId() != 0 || p->GetQueueLength() != 0) {
            state.SkipWithError("an idler found something to do: the steps measured more than idling");
            break;
        }
}

void BM_CreatureAI(benchmark::State& state) { RunSteps<true>(state); }
void BM_BaseAI(benchmark::State& state) { RunSteps<false>(state); }

BENCHMARK(BM_CreatureAI)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BaseAI)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Pair("400 idle creatures with scripts: creature AI step / plain AI step", "BM_CreatureAI",
                             "BM_BaseAI", 1.5)});
}
