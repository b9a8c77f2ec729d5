// The script pass of a busy area must leave the frame to the rest of the
// game: 1000 doors and containers, each with a script of 30 blocks of
// variable and timer tests (29 fail, one holds), run their AI steps with
// the clock running. One iteration is one tick of all 1000 objects.
// Target: mean at most 2 ms per tick, 6% of the 33 ms frame.
//
// The instant-action test runs for every action the AI steps chain: one
// membership question of the "Instant" table. Target: at most 5 ns.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "bench/bench_application.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "script/GameAIObject.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kBlocks = 30;

CScriptTrigger Trigger(uint16_t nId, int32_t nInt1, const std::string& strString1, const char* pszString2)
{
    CScriptTrigger trigger(nId, CObjectSpecifier::EmptySpecifier(), nInt1);
    trigger.SetString1(strString1.c_str());
    trigger.SetString2(pszString2);
    return trigger;
}

// Blocks 1..29: a missing variable above -1 (holds: it counts 0), then a
// missing timer still running (fails). Block 30: a set flag, with one
// action to do.
CScript* MakeScript()
{
    auto* pScript = new CScript;
    for (int n = 1; n <= kBlocks; n++) {
        CScriptCondition condition;
        CScriptResponseSet responses;
        CScriptResponse response;
        response.SetWeight(1);
        CScriptAction action;
        action.SetActionId(n < kBlocks ? 7 : 0);
        response.AddAction(action);
        responses.AddResponse(response);
        if (n < kBlocks) {
            condition.AddTrigger(Trigger(0x4034, -1, "GLOBALBENCH_VALUE_" + std::to_string(n), ""));
            condition.AddTrigger(Trigger(0x4041, 0, "BENCH_TIMER_" + std::to_string(n), "GLOBAL"));
        } else {
            condition.AddTrigger(Trigger(0x400F, 1, "GLOBALBENCH_ON", ""));
        }
        pScript->AddBlock(condition, responses);
    }
    return pScript;
}

struct CBusyArea {
    CBusyArea()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        CGameVariable on;
        on.SetName("BENCH_ON");
        on.m_nValue = 1;
        pGame->GetGlobalVariables().Add(on);
        pGame->GetWorldTimer().StartTime();
        static const uint8_t s_doorRecord[CGameDoor::kRecordSize] = {};
        static const uint8_t s_none[4] = {};
        for (int i = 0; i < kObjects; i++) {
            CGameAIObject* pObject;
            if (i % 2 == 0)
                pObject = new CGameDoor(nullptr, s_doorRecord, s_none, s_none);
            else
                pObject = new CGameContainer(nullptr, CRect(i, i, i + 10, i + 10));
            pObject->SetScript(0, MakeScript());
            m_objects.push_back(pObject);  // the object table owns it
        }
    }

    std::vector<CGameAIObject*> m_objects;
};

void BM_ScriptPassTick(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    static CBusyArea s_area;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    auto passes = [] {
        uint64_t n = 0;
        for (const CGameAIObject* pObject : s_area.m_objects)
            n += pObject->GetScriptPasses();
        return n;
    };
    const uint64_t nPassesBefore = passes();
    for (auto _ : state) {
        CTimerWorld& clock = pGame->GetWorldTimer();
        clock.SetGameTime(clock.GetGameTime() + 1);
        for (CGameAIObject* pObject : s_area.m_objects)
            pObject->ProcessAI();
        handler.Update();
    }
    state.counters["objects"] = kObjects;
    // Script passes per tick: one object in 16 when none is forced.
    state.counters["passes"] = double(passes() - nPassesBefore) / double(state.iterations());
}
BENCHMARK(BM_ScriptPassTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_InstantMembership(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const CGameRules& rules = g_pOstrelMesoth->GetObjectGame()->GetRules();
    int16_t nId = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules.IsInstantAction(nId));
        // A wrap by comparison: a division here would cost more than the test.
        nId = nId == 365 ? 0 : int16_t(nId + 1);
    }
}
BENCHMARK(BM_InstantMembership);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("script pass tick (2 ms)", "BM_ScriptPassTick", 0.002),
                                    Budget("instant membership (5 ns)", "BM_InstantMembership", 5e-09)});
}
