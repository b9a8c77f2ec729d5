// Loading and storing an area of 1,000 objects against reading and writing
// the same records field by field into plain structs: building the live
// objects (object table, names, items, outlines) and storing them again
// should stay within three times the cost of the bare record copy.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <malloc.h>
#include <vector>

#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"

namespace {

using area_writer::Bytes;

constexpr int kPerKind = 125;  // eight kinds of object: 1,000 objects
const int kKinds[] = {area_writer::kActors, area_writer::kContainers, area_writer::kDoors,
                      area_writer::kRegions, area_writer::kAmbients, area_writer::kSpawnPoints,
                      area_writer::kAnimations, area_writer::kTiledObjects};

void QuietSql(const char*, ...) {}
void QuietLog(void*, int, SDL_LogPriority, const char*) {}

// "OSTAR1" with each kind of object repeated; every copy keeps the
// fixture's ranges into the shared sections.
Bytes ThousandObjects()
{
    area_writer::Area a = area_fixture::MakeArea();
    for (int n : kKinds) {
        Bytes record = a.records[n][0];
        a.records[n].assign(kPerKind, record);
    }
    a.creatures.assign(kPerKind, a.creatures[0]);
    return area_writer::Write(a);
}

struct CAreaBench {
    Bytes m_bytes = ThousandObjects();
    CAreaBench()
    {
        // Freed memory stays with the allocator: what a fresh page costs the
        // kernel differs from machine to machine and is no part of either
        // measurement.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        SDL_LogSetOutputFunction(QuietLog, nullptr);
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, QuietSql);
        sql_exec(g_pDatabase, "CREATE TABLE resources( id unique, name string, type integer, nID integer, "
                              "override_id integer, zip_id integer, pRes TEMP integer );"
                              "CREATE TABLE types( ext string, type integer );"
                              "INSERT INTO types ROWS( 'are', 1010 );");
    }
};

CAreaBench& Bench()
{
    static CAreaBench bench;
    return bench;
}

void BM_AreaLoadAndSave(benchmark::State& state)
{
    CAreaBench& bench = Bench();
    CResRef resRef;
    resRef = "OSTAR1";
    for (auto _ : state) {
        CGameArea area(0);
        area.SetResRef(resRef);
        if (!area.LoadFromData(bench.m_bytes.data(), uint32_t(bench.m_bytes.size())) || !area.SaveToResource())
            state.SkipWithError("load or save failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 8 * kPerKind);
}
BENCHMARK(BM_AreaLoadAndSave)->Unit(benchmark::kMicrosecond);

// A record read field by field: every field of the layout as a number.
struct CPlainRecord {
    uint32_t m_fields[72];  // u16 and u32 fields in layout order
    char m_names[4][32];    // its names
};

// Every record of the listed sections read into plain structs and written
// back into a file of the same size.
void BM_PlainRecords(benchmark::State& state)
{
    const Bytes& bytes = Bench().m_bytes;
    std::vector<CPlainRecord> records(8 * kPerKind);
    Bytes out(bytes.size());
    for (auto _ : state) {
        size_t nRecord = 0;
        for (int n : kKinds) {
            uint32_t nOffset = ReadLE32(bytes.data() + 0x80 + 8 * n);
            uint32_t nSize = area_writer::kSize[n];
            for (int i = 0; i < kPerKind; i++, nRecord++) {
                const uint8_t* p = bytes.data() + nOffset + size_t(i) * nSize;
                CPlainRecord& r = records[nRecord];
                memcpy(r.m_names[0], p, 32);
                for (uint32_t f = 0; f < 72 && 0x20 + 2 * f + 2 <= nSize; f++)
                    r.m_fields[f] = ReadLE16(p + 0x20 + 2 * f);
                uint8_t* q = out.data() + nOffset + size_t(i) * nSize;
                memcpy(q, r.m_names[0], 32);
                for (uint32_t f = 0; f < 72 && 0x20 + 2 * f + 2 <= nSize; f++)
                    WriteLE16(q + 0x20 + 2 * f, uint16_t(r.m_fields[f]));
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 8 * kPerKind);
}
BENCHMARK(BM_PlainRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
