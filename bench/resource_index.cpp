// Indexing a key file of 100,000 resources in 50 archives, beside inserting
// the same rows into an indexed in-memory SQLite table; then resolving every
// name to its bytes. Indexing must not be slower than SQLite's insert, and
// resolving must open each archive once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "resource/KeyFile.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr uint32_t kArchives = 50;
constexpr uint32_t kPerArchive = 2000;
constexpr uint32_t kResources = kArchives * kPerArchive;

void Put(std::string& out, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(char(v >> (8 * i)));
}

std::string ResourceName(uint32_t i)
{
    char sz[16];
    snprintf(sz, sizeof sz, "R%07u", i);
    return sz;
}

// The generated installation: key file and archives in a temporary folder.
struct CInstallation {
    std::string m_strFolder;
    std::string m_strKey;

    CInstallation()
    {
        char szTemplate[] = "/tmp/ostrel-bench-XXXXXX";
        m_strFolder = mkdtemp(szTemplate);
        std::filesystem::create_directories(m_strFolder + "/data");
        std::string key = "KEY V1  ";
        uint32_t nArchiveOffset = 24, nResourceOffset = nArchiveOffset + 12 * kArchives;
        uint32_t nNames = nResourceOffset + 14 * kResources;
        Put(key, kArchives, 4);
        Put(key, kResources, 4);
        Put(key, nArchiveOffset, 4);
        Put(key, nResourceOffset, 4);
        std::string names;
        for (uint32_t a = 0; a < kArchives; ++a) {
            char sz[32];
            snprintf(sz, sizeof sz, "data/a%02u.bif", a);
            Put(key, 0, 4);
            Put(key, nNames + uint32_t(names.size()), 4);
            Put(key, uint32_t(strlen(sz)) + 1, 2);
            Put(key, 0, 2);
            names += sz;
            names.push_back('\0');
            WriteArchive(m_strFolder + "/" + sz, a);
        }
        for (uint32_t i = 0; i < kResources; ++i) {
            std::string name = ResourceName(i);
            key += name;
            Put(key, RES_TYPE_ITM, 2);
            Put(key, (i / kPerArchive) << 20 | (i % kPerArchive), 4);
        }
        key += names;
        m_strKey = m_strFolder + "/mesoth.key";
        std::ofstream(m_strKey, std::ios::binary) << key;
    }
    ~CInstallation() { std::filesystem::remove_all(m_strFolder); }

    static void WriteArchive(const std::string& path, uint32_t a)
    {
        std::string bif = "BIFFV1  ";
        Put(bif, kPerArchive, 4);
        Put(bif, 0, 4);
        Put(bif, 20, 4);
        uint32_t nData = 20 + 16 * kPerArchive;
        for (uint32_t i = 0; i < kPerArchive; ++i) {
            Put(bif, i, 4);
            Put(bif, nData + 4 * i, 4);
            Put(bif, 4, 4);
            Put(bif, RES_TYPE_ITM, 2);
            Put(bif, 0, 2);
        }
        for (uint32_t i = 0; i < kPerArchive; ++i)
            Put(bif, a * kPerArchive + i, 4);
        std::ofstream(path, std::ios::binary) << bif;
    }
};

CInstallation& Installation()
{
    static CInstallation installation;
    return installation;
}

void Quiet(const char*, ...) {}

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
    const CInstallation& install = Installation();
    for (auto _ : state) {
        state.PauseTiming();
        OpenIndex();
        state.ResumeTiming();
        LoadKeyFile(install.m_strKey.c_str());
        state.PauseTiming();
        CloseIndex();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResources);
}
BENCHMARK(BM_IndexKeyFile)->Unit(benchmark::kMillisecond);

void BM_SqliteInsertSameRows(benchmark::State& state)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kResources; ++i)
        names.push_back(ResourceName(i));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE resources( id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, type INT, "
                         "nID INT, override_id INT, zip_id INT );"
                         "CREATE INDEX resources_name ON resources(name);",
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
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kResources);
}
BENCHMARK(BM_SqliteInsertSameRows)->Unit(benchmark::kMillisecond);

void BM_ResolveEveryName(benchmark::State& state)
{
    const CInstallation& install = Installation();
    // The whole start-up, from the installation folder: the archives are
    // found through "install:/".
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(install.m_strFolder);
    setenv("XDG_DOCUMENTS_DIR", (install.m_strFolder + "/docs").c_str(), 1);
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

BENCHMARK_MAIN();
