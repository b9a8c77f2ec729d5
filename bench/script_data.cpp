// Game variables and compiled scripts: lookups and insertions in a table of
// 512 records at three loads beside a standard hash map with the same name
// normalisation; reading 50 KB and 200 KB of compiled text beside one pass
// that only finds the tags and converts the numbers.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

std::vector<std::string> Names(int nCount)
{
    std::vector<std::string> names;
    for (int i = 0; i < nCount; i++)
        names.push_back("quest mark " + std::to_string(i * 7919));
    return names;
}

std::string Normalised(const std::string& name)
{
    char szName[32];
    CVariableTable::NormaliseName(name.c_str(), name.size(), szName);
    return szName;
}

void BM_VariableFind(benchmark::State& state)
{
    std::vector<std::string> names = Names(int(state.range(0)) * 512 / 100);
    CVariableTable table;
    for (const std::string& name : names) {
        CGameVariable variable;
        variable.SetName(name.c_str());
        table.Add(variable);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(names[i].c_str()));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

// Peer of the finds and the adds: a standard hash map keyed by the same
// names, normalised the same way, at the same loads. Target: at most 1.5
// times the map. Peer of the read: the tag pass below. Target: the read at
// most five times the pass, which builds no records.
void BM_MapFind(benchmark::State& state)
{
    std::vector<std::string> names = Names(int(state.range(0)) * 512 / 100);
    std::unordered_map<std::string, CGameVariable> map;
    for (const std::string& name : names)
        map[Normalised(name)] = CGameVariable();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(Normalised(names[i])));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void BM_VariableAdd(benchmark::State& state)
{
    std::vector<std::string> names = Names(int(state.range(0)) * 512 / 100);
    CVariableTable table;
    for (const std::string& name : names) {
        CGameVariable variable;
        variable.SetName(name.c_str());
        table.Add(variable);
    }
    size_t i = 0;
    for (auto _ : state) {
        CGameVariable variable;
        variable.SetName(names[i].c_str());
        variable.m_nValue = int32_t(i);
        table.Add(variable);  // replaces: the load stays
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void BM_MapAdd(benchmark::State& state)
{
    std::vector<std::string> names = Names(int(state.range(0)) * 512 / 100);
    std::unordered_map<std::string, CGameVariable> map;
    for (const std::string& name : names)
        map[Normalised(name)] = CGameVariable();
    size_t i = 0;
    for (auto _ : state) {
        CGameVariable variable;
        variable.SetName(names[i].c_str());
        variable.m_nValue = int32_t(i);
        map[Normalised(names[i])] = variable;
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

std::string CompiledText(size_t nBytes)
{
    const std::string object = "OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n";
    const std::string block = "CR\nCO\nTR\n16385 0 1 0 0 \"\" \"\" " + object + "TR\nCO\nRS\nRE\n100AC\n30" + object +
                              object + object + "1 0 0 0 0 \"MARK\" \"GLOBAL\" AC\nRE\nRS\nCR\n";
    std::string text = "SC\n";
    while (text.size() < nBytes)
        text += block;
    return text + "SC\n";
}

void BM_ScriptRead(benchmark::State& state)
{
    std::string text = CompiledText(size_t(state.range(0)) * 1024);
    for (auto _ : state) {
        CScript script;
        script.ReadText(text);
        benchmark::DoNotOptimize(script.GetBlocks().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The floor: every tag found with memmem and every number converted once.
void BM_TagPass(benchmark::State& state)
{
    std::string text = CompiledText(size_t(state.range(0)) * 1024);
    for (auto _ : state) {
        long nSum = 0;
        const char* p = text.c_str();
        const char* pEnd = p + text.size();
        while (p < pEnd) {
            const char* pTag = static_cast<const char*>(memmem(p, size_t(pEnd - p), "\n", 1));
            if (pTag == nullptr)
                break;
            char* pNumberEnd = nullptr;
            nSum += strtol(pTag + 1, &pNumberEnd, 10);
            p = pTag + 1;
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_VariableFind)->Arg(25)->Arg(50)->Arg(90);
BENCHMARK(BM_MapFind)->Arg(25)->Arg(50)->Arg(90);
BENCHMARK(BM_VariableAdd)->Arg(25)->Arg(50)->Arg(90);
BENCHMARK(BM_MapAdd)->Arg(25)->Arg(50)->Arg(90);
BENCHMARK(BM_ScriptRead)->Arg(50)->Arg(200);
BENCHMARK(BM_TagPass)->Arg(50)->Arg(200);
int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("variable find 25%", "BM_VariableFind/25", "BM_MapFind/25", 1.5),
                                    Pair("variable find 50%", "BM_VariableFind/50", "BM_MapFind/50", 1.5),
                                    Pair("variable find 90%", "BM_VariableFind/90", "BM_MapFind/90", 1.5),
                                    Pair("variable add 25%", "BM_VariableAdd/25", "BM_MapAdd/25", 1.5),
                                    Pair("variable add 50%", "BM_VariableAdd/50", "BM_MapAdd/50", 1.5),
                                    Pair("variable add 90%", "BM_VariableAdd/90", "BM_MapAdd/90", 1.5),
                                    Pair("script read 50 KB", "BM_ScriptRead/50", "BM_TagPass/50", 5.0),
                                    Pair("script read 200 KB", "BM_ScriptRead/200", "BM_TagPass/200", 5.0)});
}
