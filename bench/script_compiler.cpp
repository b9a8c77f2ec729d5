// The script compiler: 1000 action lines of mixed kinds compiled beside
// reading the same records from compiled text, and one 20-line dialog reply
// compiled by a fresh compiler, its table loads included.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <string>

#include "fuzz/script_scratch_tables.h"
#include "script/Script.h"
#include "script/ScriptCompiler.h"
#include "script/script_text_writer.h"

namespace {

const char* const kLines[] = {
    "StrideTo([10.-5])",
    "StrideFacing([5.6],3)",
    "HandOver(Myself,2,[PARTY.PERSON.TALLFOLK])",
    "Confront(NearestFoe(Myself))",
    "KeepGoing()",
    "Pause(15)",
    "LeadTo(\"Ann\",[1.-2])",
    "Introduce(Myself,LastSpeaker)",
    "Shadow([0.BEAST],BEAST)",
    "Command(\"Bob\",Confront(PartyLeader(Myself)))",
    "SetMark(\"Gate\",7)",
    "SetScopedMark(\"Name\",\"GLOBAL\",1)",
    "TagObject(\"Tag\",Myself)",
    "SummonFacing(\"Wolf\",[3.4],2)",
    "GiveMarked(\"Gem\",Myself,2,3,4)",
    "Journey(\"AR1\",\"Gate\",[7.8],2)",
    "TwoTags(\"a\",\"b\",Myself)",
    "ThreeTags(\"Name\",\"AREA1\",\"xyz\",Myself)",
    "ThreeTexts(\"Name\",\"AREA1\",\"xyz\")",
    "MarkTriple(\"N\",1,2,3)",
};
constexpr int kLineKinds = int(sizeof kLines / sizeof kLines[0]);

std::string Source(int nLines)
{
    std::string text;
    for (int i = 0; i < nLines; i++)
        text += std::string(kLines[i % kLineKinds]) + "\r\n";
    return text;
}

class CTables {
public:
    CTables() { OpenScriptTablesIndex(); }
    ~CTables() { CloseScratchIndex(); }
};

void CompileActions(benchmark::State& state)
{
    CTables tables;
    const CString strSource(Source(1000).c_str());
    CScriptCompiler compiler;
    for (auto _ : state) {
        compiler.ParseActions(strSource);
        benchmark::DoNotOptimize(compiler.GetPendingResponse());
    }
    if (!compiler.GetErrorText().IsEmpty())
        state.SkipWithError("the lines did not compile cleanly");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CompileActions)->Unit(benchmark::kMicrosecond);

// Peer: reading the compiled form of the same 1000 actions, the records the
// compiler builds; compiling also parses the source and looks its names up
// in the tables. Target: compiling at most ten times the reading.
void ReadCompiledActions(benchmark::State& state)
{
    CTables tables;
    CScriptCompiler compiler;
    compiler.ParseActions(CString(Source(1000).c_str()));
    const std::string text = "SC\nCR\nCO\nCO\nRS\n" + script_text_writer::Response(*compiler.GetPendingResponse()) +
                             "RS\nCR\nSC\n";
    for (auto _ : state) {
        CScript script;
        script.ReadText(text);
        benchmark::DoNotOptimize(script.GetBlocks().data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ReadCompiledActions)->Unit(benchmark::kMicrosecond);

void CompileReplyFresh(benchmark::State& state)
{
    CTables tables;
    const CString strReply(Source(20).c_str());
    for (auto _ : state) {
        CScriptCompiler compiler;
        compiler.ParseActions(strReply);
        benchmark::DoNotOptimize(compiler.GetPendingResponse());
    }
}
BENCHMARK(CompileReplyFresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("compile beside read of 1000 actions", "CompileActions", "ReadCompiledActions", 10.0)});
}
