// The creature's own dispatcher against the same bodies called directly on
// the same creature: one iteration is 100,000 steps over the action ids
// 0..357 in turn, each installed the same way. The project dispatches each
// step (the table's row, the target its row names resolved, the body or the
// scriptable object's interpreter, the result kept); the peer does the same
// work the cheapest plain way: each id's body taken once into a plain array
// before the timing, the target known to be none (every action names no
// object, so a body that needs a creature fails at once, as the dispatcher
// answers), the body or the interpreter called straight, the result kept.
// Id 178, which only makes the next queued action current, goes through the
// dispatcher on both sides. The messages posted are dropped after each
// iteration. What the pair weighs is the dispatcher's own cost around the
// bodies. Target: the creature's dispatch at most 1.3 times the direct calls.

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
constexpr int kActionNext = 178;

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

enum class EDispatch { kCreature, kDirect };

template <EDispatch eDispatch>
void RunSteps(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CDispatchStage& stage = Stage();
    CGameSprite& sprite = *stage.pSprite;
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const CGameSprite::CActionRow* rows[kIds];
    for (int nId = 0; nId < kIds; nId++)
        rows[nId] = CGameSprite::GetActionRow(int16_t(nId));
    for (auto _ : state) {
        for (int n = 0; n < kSteps; n++) {
            const int nId = n % kIds;
            sprite.ClearActions(false);
            sprite.CGameAIObject::SetCurrentAction(stage.actions[size_t(nId)]);
            if (eDispatch == EDispatch::kCreature || nId == kActionNext) {
                benchmark::DoNotOptimize(sprite.ExecuteAction());
                continue;
            }
            const CGameSprite::CActionRow* pRow = rows[nId];
            int16_t nResult;
            if (pRow == nullptr)
                nResult = sprite.CGameAIObject::ExecuteAction();
            else if (pRow->m_bNeedsCreature != 0)
                nResult = CGameAIObject::kActionFailed;
            else
                nResult = pRow->m_pfnRun(sprite, nullptr);
            sprite.SetActionResult(nResult);
            benchmark::DoNotOptimize(nResult);
        }
        handler.FlushQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}

void BM_CreatureDispatch(benchmark::State& state) { RunSteps<EDispatch::kCreature>(state); }
BENCHMARK(BM_CreatureDispatch)->Unit(benchmark::kMillisecond);

void BM_BodiesCalledDirectly(benchmark::State& state) { RunSteps<EDispatch::kDirect>(state); }
BENCHMARK(BM_BodiesCalledDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature dispatch beside its bodies called directly", "BM_CreatureDispatch",
                                         "BM_BodiesCalledDirectly", 1.3)});
}
