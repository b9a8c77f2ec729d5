// Indexing a key file of 100,000 resources in 50 archives and finding one
// name, beside inserting the same rows into an in-memory SQLite table and
// finding the same name through an index on it; then resolving every
// name to its bytes. Indexing must not be slower than SQLite's insert, and
// resolving must open each archive once.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "libsql/sql.h"
#include "resource/KeyFile.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "resource/ResourceSql.h"

namespace {

using bench::kArchives;
using bench::kPerArchive;
using bench::kResources;
using bench::ResourceName;

uint32_t FourBytes(uint32_t)
{
    return 4;
}

bench::CInstallation& Installation()
{
    static bench::CInstallation installation(FourBytes);
    return installation;
}

void Quiet(const char*, ...) {}

const std::string s_strFirstSought = ResourceName(kResources / 2);
const char* const kFirstSought = s_strFirstSought.c_str();  // the name both sides look up once

void OpenIndex()
{
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, Quiet);
    sql_exec(g_pDatabase, "CREATE TABLE resources( id unique, name string, type integer, nID integer, "
                          "override_id integer, zip_id integer, pRes TEMP integer );");
}

void CloseIndex()
{
    ResetBifArchives();
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
}

void BM_IndexKeyFile(benchmark::State& state)
{
    const bench::CInstallation& install = Installation();
    for (auto _ : state) {
        state.PauseTiming();
        OpenIndex();
        state.ResumeTiming();
        LoadKeyFile(install.GetKeyPath().c_str());
        // The first search by name builds the name index.
        benchmark::DoNotOptimize(ResQuery("SELECT id FROM resources SEARCH name $1;", kFirstSought));
        state.PauseTiming();
        CloseIndex();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResources);
}
BENCHMARK(BM_IndexKeyFile)->Unit(benchmark::kMillisecond);

// Peer: the same rows inserted into a table whose key is SQLite's rowid (as
// the engine's "id unique"), and the name index built where the engine
// builds its own, at the first search by name: the same rows, the same
// index and the same search on both sides.
void BM_SqliteInsertSameRows(benchmark::State& state)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kResources; ++i)
        names.push_back(ResourceName(i));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE resources( id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, type INT, "
                         "nID INT, override_id INT, zip_id INT );",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( ?1, ?2, ?3, -1, -1 );",
                           -1, &stmt, nullptr);
        for (uint32_t i = 0; i < kResources; ++i) {
            sqlite3_bind_text(stmt, 1, names[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 2, RES_TYPE_ITM);
            sqlite3_bind_int(stmt, 3, int((i / kPerArchive) << 20 | (i % kPerArchive)));
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "CREATE INDEX resources_name ON resources(name);", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT id FROM resources WHERE name = ?1;", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, kFirstSought, -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResources);
}
BENCHMARK(BM_SqliteInsertSameRows)->Unit(benchmark::kMillisecond);

void BM_ResolveEveryName(benchmark::State& state)
{
    const bench::CInstallation& install = Installation();
    // The whole start-up, from the installation folder: the archives are
    // found through "install:/".
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(install.GetFolder());
    setenv("XDG_DOCUMENTS_DIR", (install.GetFolder() + "/docs").c_str(), 1);
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, Quiet);
    InitResourceManager();
    std::vector<CResRef> names(kResources);
    for (uint32_t i = 0; i < kResources; ++i)
        names[i] = ResourceName(i).c_str();
    std::set<int> descriptors;
    uint32_t nFailed = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kResources; ++i) {
            int32_t nLocator = GetResLocator(names[i], RES_TYPE_ITM);
            uint64_t nOffset;
            uint32_t nSize, nCount;
            CFileView view;
            uint8_t* pData = MapBifResource(uint32_t(nLocator), nOffset, nSize, nCount, view);
            if (pData == nullptr || pData[0] != uint8_t(i) || pData[1] != uint8_t(i >> 8))
                ++nFailed;
            UnmapFileView(view);
        }
        for (const CBifArchive& archive : g_bifArchives)
            descriptors.insert(archive.m_located.m_hFile);
    }
    std::filesystem::current_path(previous);
    // Each archive keeps the one descriptor it was opened with.
    if (nFailed != 0 || descriptors.size() != kArchives)
        state.SkipWithError("a name did not resolve, or an archive was opened more than once");
    state.counters["archives_opened"] = double(descriptors.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kResources);
    CloseIndex();
}
BENCHMARK(BM_ResolveEveryName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("key file index", "BM_IndexKeyFile", "BM_SqliteInsertSameRows", 1.0)});
}
