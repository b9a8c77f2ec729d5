// Building a dialog of 2000 states, each with a one-line starting condition
// and one reply with a condition and an action: what loading a large dialog
// costs when a conversation starts (one frame is 33 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <string>

#include "fuzz/script_scratch_tables.h"
#include "game/ObjectTable.h"
#include "script/GameAIObject.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"

namespace {

constexpr int kStates = 2000;

class CTables {
public:
    CTables()
    {
        OpenScriptTablesIndex();
        m_pObject = new CGameAIObject;  // the object table owns it
        int32_t nId;
        CObjectTable::Add(nId, m_pObject);
    }
    ~CTables() { CloseScratchIndex(); }

    CGameAIObject* m_pObject = nullptr;
};

std::vector<uint8_t> LargeDialog()
{
    dlg_writer::Dialog d;
    for (int n = 0; n < kStates; n++) {
        d.states.push_back({uint32_t(1000 + n), uint32_t(n), 1, uint32_t(n)});
        d.stateTriggers.push_back("MarkIs(\"Visit" + std::to_string(n) + "\",\"GLOBAL\"," + std::to_string(n % 7) +
                                  ")");
        d.transitions.push_back({0x7, uint32_t(5000 + n), dlg_writer::kNone, uint32_t(n), uint32_t(n), "",
                                 uint32_t((n + 1) % kStates)});
        d.replyTriggers.push_back("See([PARTY])");
        d.actions.push_back("SetScopedMark(\"Visit" + std::to_string(n) + "\",\"GLOBAL\",1)");
    }
    return dlg_writer::Write(d);
}

void BuildLargeDialog(benchmark::State& state)
{
    CTables tables;
    const std::vector<uint8_t> bytes = LargeDialog();
    CResRef name;
    name = "LARGE";
    const uint32_t nId = uint32_t(tables.m_pObject->GetId());
    for (auto _ : state) {
        CGameDialog dialog;
        dialog.Build(bytes.data(), uint32_t(bytes.size()), nId, nId, name);
        if (dialog.GetStates().size() != size_t(kStates))
            state.SkipWithError("the dialog was not built");
        benchmark::DoNotOptimize(dialog.GetOrderedStates().data());
    }
    state.SetItemsProcessed(state.iterations() * kStates);
}
BENCHMARK(BuildLargeDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("large dialog build (33 ms frame)", "BuildLargeDialog", 0.033)});
}
