// Setting a game variable by script must cost little more than storing it:
// one iteration runs action 30 on 10 000 "GLOBAL" variables of a container,
// with the set-variable messages posted and run, beside one iteration of
// CVariableTable::Add of the same values into a table of the same size.
// Target: the action at most 4 times the plain store.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "bench/bench_application.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "script/GameAIObject.h"
#include "script/VariableTable.h"

namespace {

constexpr int kVariables = 10000;

const std::vector<std::string>& Names()
{
    static std::vector<std::string> s_names = [] {
        std::vector<std::string> names;
        for (int n = 0; n < kVariables; n++)
            names.push_back("BENCH_VARIABLE_" + std::to_string(n));
        return names;
    }();
    return s_names;
}

void BM_SetVariableAction(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    // The object table owns the container.
    static CGameContainer* s_pContainer = new CGameContainer(nullptr, CRect(0, 0, 10, 10));
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    std::vector<CScriptAction> actions;
    for (int n = 0; n < kVariables; n++) {
        CScriptAction action(30, CObjectSpecifier(), n, 0, 0);
        action.SetString1(("GLOBAL" + Names()[size_t(n)]).c_str());
        actions.push_back(action);
    }
    for (auto _ : state) {
        for (const CScriptAction& action : actions) {
            s_pContainer->SetCurrentAction(action);
            benchmark::DoNotOptimize(s_pContainer->ExecuteAction());
        }
        handler.Update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVariables);
}
BENCHMARK(BM_SetVariableAction)->Unit(benchmark::kMillisecond);

// Peer: storing the same values with CVariableTable::Add into a table of
// the same size, the store the action ends in.
void BM_VariableTableAdd(benchmark::State& state)
{
    CVariableTable table(CVariableTable::kCapacity);
    for (auto _ : state) {
        for (int n = 0; n < kVariables; n++) {
            CGameVariable variable;
            variable.SetName(Names()[size_t(n)].c_str());
            variable.m_nValue = n;
            table.Add(variable);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVariables);
}
BENCHMARK(BM_VariableTableAdd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("set variable action", "BM_SetVariableAction", "BM_VariableTableAdd", 4.0)});
}
