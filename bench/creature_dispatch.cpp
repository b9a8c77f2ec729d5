// The creature's own dispatcher against the scriptable object's interpreter
// on the same creature: one iteration is 100,000 steps over the action ids
// 0..357 in turn, each installed the same way and then dispatched. The
// creature carries out its own ids with their targets resolved; the base
// interpreter fails them at once, and both run every other id alike. The
// messages posted are dropped after each iteration.
// Target: the creature's dispatch at most 2 times the base's.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kSteps = 100000;
constexpr int kIds = 358;

struct CDispatchStage {
    CDispatchStage() : grid("OSDISP", search_bitmap::Grid(40, 40, 1))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "dispatcher");
        pSprite->AddToArea(&grid.m_area, CPoint(200, 200), 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(pSprite);
        grid.m_area.UpdateObjectLists();
        for (int nId = 0; nId < kIds; nId++) {
            CScriptAction action;
            action.SetActionId(uint16_t(nId));
            action.SetDest(-1, -1);
            action.SetTarget(CObjectSpecifier::NoObjectSpecifier());
            actions.push_back(action);
        }
    }
    CGridArea grid;
    CGameSprite* pSprite = nullptr;
    std::vector<CScriptAction> actions;
};

CDispatchStage& Stage()
{
    static CDispatchStage* s_pStage = new CDispatchStage;  // kept as the application is
    return *s_pStage;
}

template <bool bCreature>
void RunSteps(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CDispatchStage& stage = Stage();
    CGameSprite& sprite = *stage.pSprite;
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    for (auto _ : state) {
        for (int n = 0; n < kSteps; n++) {
            sprite.ClearActions(false);
            sprite.CGameAIObject::SetCurrentAction(stage.actions[size_t(n % kIds)]);
            if constexpr (bCreature)
                benchmark::DoNotOptimize(sprite.ExecuteAction());
            else
                benchmark::DoNotOptimize(sprite.CGameAIObject::ExecuteAction());
        }
        handler.FlushQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}

void BM_CreatureDispatch(benchmark::State& state) { RunSteps<true>(state); }
BENCHMARK(BM_CreatureDispatch)->Unit(benchmark::kMillisecond);

void BM_BaseDispatch(benchmark::State& state) { RunSteps<false>(state); }
BENCHMARK(BM_BaseDispatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature dispatch", "BM_CreatureDispatch", "BM_BaseDispatch", 2.0)});
}
