// Fetching 100,000 strings from a talk table: with the override store loaded
// (one SQL probe of OverrideStrings per fetch, a few hundred rows present)
// against a plain read of the same entries with no store. The difference is
// the price of the probe.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"
#include "tests/resource/tlk_writer.h"

namespace {

constexpr uint32_t kStrings = 100000;

// The talk file in a temporary folder, and a database with the override
// tables; both live for the whole run.
struct CTalkSetup {
    std::string m_strFolder;
    std::string m_strPath;

    CTalkSetup()
    {
        char szTemplate[] = "/tmp/ostrel-bench-tlk-XXXXXX";
        m_strFolder = mkdtemp(szTemplate);
        m_strPath = m_strFolder + "/dialog.tlk";
        std::vector<tlk_writer::Entry> entries;
        for (uint32_t i = 0; i < kStrings; ++i)
            entries.emplace_back(i % 10 == 0 ? 7 : 1, "Line " + std::to_string(i) + " for <CHARNAME>");
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(entries);
        std::ofstream(m_strPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        g_pDatabase = sql_open(nullptr, 0);
        sql_exec(g_pDatabase, "CREATE TABLE OverrideStrings( id integer, text string ); "
                              "CREATE TABLE UserEntries( id unique, text string );");
    }
    ~CTalkSetup()
    {
        sql_close(g_pDatabase);
        g_pDatabase = nullptr;
        remove(m_strPath.c_str());
        rmdir(m_strFolder.c_str());
    }
};

CTalkSetup& Setup()
{
    static CTalkSetup setup;
    return setup;
}

void FetchAll(benchmark::State& state, bool bOverrides)
{
    CTlkTable table;
    if (!table.Open(0, Setup().m_strPath.c_str())) {
        state.SkipWithError("talk file not opened");
        return;
    }
    table.m_tokens.SetAt("CHARNAME", "Aria");
    table.m_override.m_bLoaded = bOverrides;
    for (uint32_t i = 1; i < kStrings; i += 331)
        table.SetOverrideString(i, "overridden");
    CTlkString result;
    for (auto _ : state) {
        for (uint32_t i = 1; i <= kStrings; ++i)
            table.Fetch(i, result);
        benchmark::DoNotOptimize(result.m_szText.GetLength());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kStrings);
}

void BM_FetchWithOverrideProbe(benchmark::State& state)
{
    FetchAll(state, true);
}

// Peer: the same fetches with no override store loaded, so the only
// difference is the probe; target: the probe at most doubles a fetch.
void BM_FetchPlainRead(benchmark::State& state)
{
    FetchAll(state, false);
}

BENCHMARK(BM_FetchPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchWithOverrideProbe)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("talk fetch with override probe", "BM_FetchWithOverrideProbe", "BM_FetchPlainRead", 2.0)});
}
