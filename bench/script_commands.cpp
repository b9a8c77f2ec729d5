// A script that stops a whole area must not cost a frame: action 123 in an
// area of 1000 scriptable objects posts two messages to each of the others
// (empty the queue, then the empty action at its head), and the handler
// runs all 2000. One iteration is the action and the handler's update.
// Target: mean at most 1 ms, 3% of the 33 ms frame.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <vector>

#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "script/GameAIObject.h"

namespace {

constexpr int kObjects = 1000;
constexpr int16_t kClearAreaActions = 123;

struct CCrowdedArea {
    CCrowdedArea() : m_pArea(new CGameArea(0))
    {
        for (int i = 0; i < kObjects; i++) {
            auto* pObject = new CGameAIObject();
            int32_t nId;
            CObjectTable::Add(nId, pObject);  // the object table owns it
            pObject->AddToArea(m_pArea, CPoint(i % 64 * 10, i / 64 * 10), 0, CGameArea::kListFront);
            pObject->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
            m_objects.push_back(pObject);
        }
        m_pActor = m_objects.front();
    }

    CGameArea* m_pArea;                   // never destroyed, as the objects stand in it
    std::vector<CGameAIObject*> m_objects;
    CGameAIObject* m_pActor = nullptr;    // one of them
};

void BM_ClearAreaActions(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    static CCrowdedArea s_area;
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const CScriptAction action(kClearAreaActions, CObjectSpecifier(), 0, 0, 0);
    int nPosted = 0;
    for (auto _ : state) {
        s_area.m_pActor->SetCurrentAction(action);
        benchmark::DoNotOptimize(s_area.m_pActor->ExecuteAction());
        nPosted = handler.GetQueuedCount();
        handler.Update();
    }
    state.counters["objects"] = kObjects;
    state.counters["messages"] = nPosted;
    // Every other object holds just the empty action afterwards.
    state.counters["queue"] = s_area.m_objects.back()->GetQueueLength();
}
BENCHMARK(BM_ClearAreaActions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("clear area actions (1 ms)", "BM_ClearAreaActions", 0.001)});
}
