// The creature's whole AI step as it runs for idle creatures: the upkeep of
// every step (the dead and helpless states, the hold, the periodic state,
// the conditional-list countdown, the forced states) and the scripts on
// each creature's slice of sixteen. 300 idle creatures, each with scripts
// of 20 blocks that never hold, over 16 ticks so that every creature's
// slice comes round once. Budget: 2 ms a tick (6% of the 33 ms frame), so
// 32 ms for the 16 ticks. Verdict last.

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

constexpr int kUpkeepCreatures = 300;
constexpr int kUpkeepTicks = 16;
constexpr int kUpkeepBlocks = 20;
constexpr double kUpkeepTickBudget = 0.002;

bench::CIdlers& UpkeepIdlers()
{
    // Kept as the application is.
    static bench::CIdlers* s_pIdlers = new bench::CIdlers("OSUPKP", kUpkeepCreatures, kUpkeepBlocks, true, "upkeeper");
    return *s_pIdlers;
}

void BM_CreatureAIUpkeep(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    bench::CIdlers& idlers = UpkeepIdlers();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    for (auto _ : state) {
        for (int t = 0; t < kUpkeepTicks; t++) {
            for (CGameSprite* p : idlers.creatures)
                p->ProcessAI();
            // What the steps posted is handled as a frame would.
            g_pOstrelMesoth->GetObjectMessageHandler().Update();
            pGame->GetWorldTimer().SetGameTime(pGame->GetWorldTimer().GetGameTime() + 1);
        }
    }
    for (CGameSprite* p : idlers.creatures)
        if (p->GetCurrentAction().GetActionId() != 0 || p->GetQueueLength() != 0) {
            state.SkipWithError("an idler found something to do: the steps measured more than idling");
            break;
        }
}

BENCHMARK(BM_CreatureAIUpkeep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("300 idle creatures, 20-block scripts: AI step upkeep over 16 ticks (2 ms a tick)",
                               "BM_CreatureAIUpkeep", kUpkeepTickBudget * kUpkeepTicks)});
}
