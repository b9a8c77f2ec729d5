// Resolving and demanding every resource of an installation of 100,000
// resources in 50 archives (64 to 2,047 bytes each), beside the same index
// lookups followed by a pread of the same bytes. Both sides read every byte
// they get. Peer: the two index queries the demand path runs for a name,
// then one pread per resource into a buffer, which is the least a reader
// must do to hold the same bytes. The sides take turns within each
// iteration; the counters "demand_s" and "pread_s" are their wall-clock
// seconds. Target: the demand path at most the peer's time.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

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

#include "bench_installation.h"
#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "resource/KeyFile.h"
#include "resource/Res.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"

namespace {

using bench::kArchives;
using bench::kResources;
using bench::ResourceName;

uint32_t ResourceSize(uint32_t i)
{
    return 64 + i * 7919u % 1984u;
}

void Quiet(const char*, ...) {}

double WallSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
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
    bench::CInstallation install(ResourceSize);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(install.GetFolder());
    setenv("XDG_DOCUMENTS_DIR", (install.GetFolder() + "/docs").c_str(), 1);
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, Quiet);
    InitResourceManager();
    std::vector<CResRef> names(kResources);
    for (uint32_t i = 0; i < kResources; ++i)
        names[i] = ResourceName(i).c_str();
    std::vector<int> descriptors;
    for (uint32_t a = 0; a < kArchives; ++a)
        descriptors.push_back(open(bench::ArchiveName(a).c_str(), O_RDONLY | O_CLOEXEC));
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
        double fStart = WallSeconds();
        uint64_t nDemanded = DemandEvery(names, demanded);
        fDemand += WallSeconds() - fStart;
        fStart = WallSeconds();
        uint64_t nRead = PreadEvery(names, descriptors, buffer);
        fPread += WallSeconds() - fStart;
        state.PauseTiming();
        for (CRes* pRes : demanded)
            pRes->Release();
        state.ResumeTiming();
        if (nDemanded != nExpected || nRead != nExpected)
            state.SkipWithError("the two paths read different bytes");
    }
    state.counters["demand_s"] = fDemand / double(state.iterations());
    state.counters["pread_s"] = fPread / double(state.iterations());
    for (int hFile : descriptors)
        close(hFile);
    FreeResObjects();
    ResetBifArchives();
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
    std::filesystem::current_path(previous);
}
BENCHMARK(DemandBesidePread)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("resolve and demand 100,000 resources",
                                                        "DemandBesidePread@demand_s", "DemandBesidePread@pread_s", 1.0)});
}
