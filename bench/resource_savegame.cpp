// Saving a game's container against compressing the same bytes with
// compress2 at level 9 and replacing a file with them as durably: the
// container's own work (query, entry headers) should add next to nothing.
// Target: at most 1.1 times the floor.
#include <benchmark/benchmark.h>

#include "bench/bench_durable.h"
#include "bench/bench_verdict.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "resource/SaveGame.h"

namespace {

constexpr int kMembers = 16;
constexpr size_t kMemberSize = 64 * 1024;

void Quiet(const char*, ...) {}

// Bytes that pack to about half their size: a small alphabet in random
// order.
std::vector<uint8_t> MemberBytes(uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    std::vector<uint8_t> out(kMemberSize);
    for (uint8_t& b : out)
        b = uint8_t('a' + rng() % 16);
    return out;
}

struct CSaveSet {
    std::vector<std::vector<uint8_t>> m_members;
    std::string m_strFolder;

    CSaveSet()
    {
        char szTemplate[] = "/tmp/ostrel-bench-sav-XXXXXX";
        m_strFolder = mkdtemp(szTemplate);
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, Quiet);
        sql_exec(g_pDatabase, "CREATE TABLE resources( id unique, name string, type integer, nID integer, "
                              "override_id integer, zip_id integer, pRes TEMP integer );"
                              "CREATE TABLE types( ext string, type integer );"
                              "INSERT INTO types ROWS( 'are', 1010 );");
        for (int i = 0; i < kMembers; ++i) {
            m_members.push_back(MemberBytes(uint32_t(i)));
            char szName[16];
            snprintf(szName, sizeof szName, "AR%04d", i);
            CResRef resRef;
            resRef = szName;
            GetResObject(resRef, RES_TYPE_ARE, true)
                ->SetData(m_members.back().data(), uint32_t(kMemberSize), 0, true);
        }
    }
    ~CSaveSet()
    {
        FreeResObjects();
        sql_close(g_pDatabase);
        g_pDatabase = nullptr;
        std::filesystem::remove_all(m_strFolder);
    }
};

CSaveSet& SaveSet()
{
    static CSaveSet set;
    return set;
}

void BM_SaveGameWrite(benchmark::State& state)
{
    CSaveSet& set = SaveSet();
    const std::string path = set.m_strFolder + "/OSTREL.SAV";
    for (auto _ : state) {
        if (!SaveGameWrite(0, path.c_str()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMembers * int64_t(kMemberSize));
}
BENCHMARK(BM_SaveGameWrite)->Unit(benchmark::kMillisecond);

// Peer: every member compressed with compress2 at level 9 into one buffer,
// which is then written beside the container, flushed and renamed over it,
// as SaveGameWrite replaces its file: the same compression and the same
// file flush and rename, without the query and the entry headers.
void BM_Compress2Level9(benchmark::State& state)
{
    CSaveSet& set = SaveSet();
    const std::string path = set.m_strFolder + "/FLOOR.SAV";
    std::vector<uint8_t> container;
    for (auto _ : state) {
        container.clear();
        for (const std::vector<uint8_t>& member : set.m_members) {
            size_t nAt = container.size();
            uLongf nPacked = compressBound(uLong(member.size()));
            container.resize(nAt + nPacked);
            compress2(container.data() + nAt, &nPacked, member.data(), uLong(member.size()), 9);
            container.resize(nAt + nPacked);
        }
        if (!bench_durable::WriteFlushRename(path, container))
            state.SkipWithError("floor write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMembers * int64_t(kMemberSize));
}
BENCHMARK(BM_Compress2Level9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("save container", "BM_SaveGameWrite", "BM_Compress2Level9", 1.1)});
}
