// Resolving and demanding every resource of an installation of 100,000
// resources in 50 archives (64 to 2,047 bytes each), beside the same index
// lookups followed by a pread of the same bytes. Both sides read every byte
// they get. The counter "ratio" is the demand path's processor time over the
// pread path's, measured in the same run; it must stay at or below 1.0.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "resource/KeyFile.h"
#include "resource/Res.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr uint32_t kArchives = 50;
constexpr uint32_t kPerArchive = 2000;
constexpr uint32_t kResources = kArchives * kPerArchive;

uint32_t ResourceSize(uint32_t i)
{
    return 64 + i * 7919u % 1984u;
}

void Put(std::string& out, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(char(v >> (8 * i)));
}

std::string ResourceName(uint32_t i)
{
    char sz[16];
    snprintf(sz, sizeof sz, "M%07u", i);
    return sz;
}

// The generated installation: key file and archives in a temporary folder.
struct CInstallation {
    std::string m_strFolder;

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
            snprintf(sz, sizeof sz, "data/m%02u.bif", a);
            Put(key, 0, 4);
            Put(key, nNames + uint32_t(names.size()), 4);
            Put(key, uint32_t(strlen(sz)) + 1, 2);
            Put(key, 0, 2);
            names += sz;
            names.push_back('\0');
            WriteArchive(m_strFolder + "/" + sz, a);
        }
        for (uint32_t i = 0; i < kResources; ++i) {
            key += ResourceName(i);
            Put(key, RES_TYPE_ITM, 2);
            Put(key, (i / kPerArchive) << 20 | (i % kPerArchive), 4);
        }
        key += names;
        std::ofstream(m_strFolder + "/mesoth.key", std::ios::binary) << key;
    }
    ~CInstallation() { std::filesystem::remove_all(m_strFolder); }

    // Entry i holds its global number in its first 4 bytes.
    static void WriteArchive(const std::string& path, uint32_t a)
    {
        std::string bif = "BIFFV1  ";
        Put(bif, kPerArchive, 4);
        Put(bif, 0, 4);
        Put(bif, 20, 4);
        uint32_t nData = 20 + 16 * kPerArchive;
        for (uint32_t i = 0; i < kPerArchive; ++i) {
            uint32_t nSize = ResourceSize(a * kPerArchive + i);
            Put(bif, i, 4);
            Put(bif, nData, 4);
            Put(bif, nSize, 4);
            Put(bif, RES_TYPE_ITM, 2);
            Put(bif, 0, 2);
            nData += nSize;
        }
        for (uint32_t i = 0; i < kPerArchive; ++i) {
            uint32_t nIndex = a * kPerArchive + i;
            Put(bif, nIndex, 4);
            bif.append(ResourceSize(nIndex) - 4, char('a' + i % 26));
        }
        std::ofstream(path, std::ios::binary) << bif;
    }
};

void Quiet(const char*, ...) {}

// Processor time of this thread, user and system (page faults and reads
// included): other programs on a busy machine slow neither side.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

uint64_t Checksum(const uint8_t* pData, uint32_t nSize)
{
    uint64_t nSum = 0;
    for (uint32_t i = 0; i < nSize; ++i)
        nSum += pData[i];
    return nSum;
}

// The demand path: the resource object of each name, demanded.
uint64_t DemandEvery(const std::vector<CResRef>& names, std::vector<CRes*>& demanded)
{
    uint64_t nSum = 0;
    for (const CResRef& name : names) {
        CRes* pRes = GetResObject(name, RES_TYPE_ITM, false);
        auto* pData = static_cast<const uint8_t*>(CRes::Demand(pRes));
        if (pData == nullptr) {
            fprintf(stderr, "resource_mapping: %s did not load\n", name.GetResRefStr().GetBuffer(0));
            exit(1);
        }
        nSum += Checksum(pData, pRes->GetSize());
        demanded.push_back(pRes);
    }
    return nSum;
}

// The same lookups the demand path runs, then a pread of the entry's bytes.
uint64_t PreadEvery(const std::vector<CResRef>& names, const std::vector<int>& descriptors,
                    std::vector<uint8_t>& buffer)
{
    uint64_t nSum = 0;
    for (const CResRef& name : names) {
        CString strName = name.GetResRefStr();
        int32_t nLocator = -1;
        int32_t nId = -1;
        sql_query(g_pDatabase, "SELECT pRes, nID, id FROM resources SEARCH name $1 WHERE type==?2;",
                  static_cast<const char*>(strName), RES_TYPE_ITM);
        while (sql_query(g_pDatabase, nullptr)) {
            nLocator = sql_columnasint(g_pDatabase, 1);
            nId = sql_columnasint(g_pDatabase, 2);
        }
        sql_query(g_pDatabase, "SELECT override_id, zip_id FROM resources SEARCH id ?1;", nId);
        while (sql_query(g_pDatabase, nullptr))
            benchmark::DoNotOptimize(sql_columnasint(g_pDatabase, 1));
        const CBifArchive& archive = g_bifArchives[LocatorArchive(uint32_t(nLocator))];
        const uint8_t* pEntry = archive.m_pFileEntries + uint64_t(LocatorFile(uint32_t(nLocator))) * BIF_FILE_ENTRY_SIZE;
        uint32_t nOffset = ReadLE32(pEntry + 4);
        uint32_t nSize = ReadLE32(pEntry + 8);
        int hFile = descriptors[LocatorArchive(uint32_t(nLocator))];
        if (pread(hFile, buffer.data(), nSize, off_t(nOffset)) != ssize_t(nSize)) {
            fprintf(stderr, "resource_mapping: pread failed\n");
            exit(1);
        }
        nSum += Checksum(buffer.data(), nSize);
    }
    return nSum;
}

void DemandBesidePread(benchmark::State& state)
{
    CInstallation install;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(install.m_strFolder);
    setenv("XDG_DOCUMENTS_DIR", (install.m_strFolder + "/docs").c_str(), 1);
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, Quiet);
    InitResourceManager();
    std::vector<CResRef> names(kResources);
    for (uint32_t i = 0; i < kResources; ++i)
        names[i] = ResourceName(i).c_str();
    std::vector<int> descriptors;
    for (uint32_t a = 0; a < kArchives; ++a) {
        char sz[32];
        snprintf(sz, sizeof sz, "data/m%02u.bif", a);
        descriptors.push_back(open(sz, O_RDONLY | O_CLOEXEC));
    }
    std::vector<uint8_t> buffer(4096);
    std::vector<CRes*> demanded;
    demanded.reserve(kResources);
    // Objects made and pages cached once, before either side is timed.
    uint64_t nExpected = DemandEvery(names, demanded);
    for (CRes* pRes : demanded)
        pRes->Release();
    double fDemand = 0;
    double fPread = 0;
    for (auto _ : state) {
        demanded.clear();
        double fStart = ThreadSeconds();
        uint64_t nDemanded = DemandEvery(names, demanded);
        fDemand += ThreadSeconds() - fStart;
        fStart = ThreadSeconds();
        uint64_t nRead = PreadEvery(names, descriptors, buffer);
        fPread += ThreadSeconds() - fStart;
        state.PauseTiming();
        for (CRes* pRes : demanded)
            pRes->Release();
        state.ResumeTiming();
        if (nDemanded != nExpected || nRead != nExpected)
            state.SkipWithError("the two paths read different bytes");
    }
    state.counters["ratio"] = fDemand / fPread;
    printf("demand %.1f ms  lookup+pread %.1f ms  ratio %.2fx\n", 1e3 * fDemand / double(state.iterations()),
           1e3 * fPread / double(state.iterations()), fDemand / fPread);
    for (int hFile : descriptors)
        close(hFile);
    FreeResObjects();
    ResetBifArchives();
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
    std::filesystem::current_path(previous);
}
BENCHMARK(DemandBesidePread)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
