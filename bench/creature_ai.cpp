// The creature's own AI step beside the scriptable object's plain one, over
// the same 400 idle creatures with the same scripts, the clock running: the
// creature's step does its upkeep, staggered checks, effect pass and action
// loop on top of what the plain step does. Each round runs 300 steps of
// every creature. Target: at most 1.5 times the plain step. Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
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

// Two blocks that never hold for an idle creature: a status test of its
// own data and one of the base's, each answering a plain action.
CScript* IdleScript()
{
    auto* pScript = new CScript;
    for (uint16_t nTrigger : {uint16_t(0x4039), uint16_t(0x406E)}) {
        CScriptCondition condition;
        condition.AddTrigger(CScriptTrigger(nTrigger, 5));
        CScriptAction action;
        action.SetActionId(40);
        CScriptResponse response;
        response.SetWeight(1);
        response.AddAction(action);
        CScriptResponseSet set;
        set.AddResponse(response);
        pScript->AddBlock(condition, set);
    }
    return pScript;
}

struct CIdlers {
    CIdlers() : grid("OSIDLE", search_bitmap::Grid(100, 100, 1))
    {
        cre_writer::Creature rec;
        for (int n = 0; n < kCreatures; n++) {
            rec.enemyAlly = n % 3 == 0 ? 255 : 128;
            std::vector<uint8_t> bytes = cre_writer::Write(rec);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "idler");
            for (int16_t nLevel : {0, 4, 6})
                pSprite->InstallScript(nLevel, IdleScript());
            const CPoint cell(2 + 5 * (n % 20), 2 + 5 * (n / 20));
            pSprite->AddToArea(&grid.m_area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameArea::kListFront);
            creatures.push_back(grid.m_area.AdoptActor(pSprite));
        }
        grid.m_area.UpdateObjectLists();
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().StartTime();
    }
    CGridArea grid;
    std::vector<CGameSprite*> creatures;
};

CIdlers& Idlers()
{
    static CIdlers* s_pIdlers = new CIdlers;  // kept as the application is
    return *s_pIdlers;
}

template <bool bCreature>
void RunSteps(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CIdlers& idlers = Idlers();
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
