// Loading and storing an area of 1,000 objects against reading and writing
// the same objects' records field by field into plain structs: building the
// live objects (object table, names, items, outlines) and storing them again
// should stay within three times the cost of the bare record copy.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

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

// A record read field by field into a plain struct.
struct CPlainRecord {
    char m_szName[32];       // script name
    uint8_t m_names[10][8];  // resource names
    uint32_t m_fields[48];   // numbers
};

// The fields of each kind: width 32 the name, 8 a resource name, 2 or 4 a
// number; the layouts of area/AreaFile.h and creature/AreaActor.h.
struct CField {
    uint16_t m_nOffset;  // in the record
    uint8_t m_nWidth;    // bytes
};
using CFields = std::vector<CField>;

CFields Numbers(uint16_t nFrom, uint16_t nTo, uint8_t nWidth)
{
    CFields fields;
    for (uint16_t n = nFrom; n < nTo; n = uint16_t(n + nWidth))
        fields.push_back({n, nWidth});
    return fields;
}

CFields Join(std::initializer_list<CFields> parts)
{
    CFields all;
    for (const CFields& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const CFields& FieldsOf(int n)
{
    static const CFields kActor = Join({{{0, 32}}, Numbers(0x20, 0x48, 2), {{0x48, 8}, {0x50, 8}, {0x58, 8},
                                        {0x60, 8}, {0x68, 8}, {0x70, 8}, {0x78, 8}, {0x80, 8}}, Numbers(0x88, 0x90, 4)});
    static const CFields kContainer = Join({{{0, 32}}, Numbers(0x20, 0x48, 2), {{0x48, 8}},
                                            Numbers(0x50, 0x58, 2), {{0x58, 8}}, Numbers(0x60, 0x66, 2)});
    static const CFields kDoor = Join({{{0, 32}, {0x20, 8}}, Numbers(0x28, 0x5C, 2), {{0x5C, 8}, {0x64, 8}},
                                       Numbers(0x6C, 0x7C, 2), {{0x7C, 8}, {0x84, 8}, {0x8C, 32}},
                                       Numbers(0xAC, 0xB8, 2), {{0xB8, 8}}});
    static const CFields kRegion = Join({{{0, 32}}, Numbers(0x20, 0x3C, 2), {{0x3C, 8}, {0x44, 32}},
                                         Numbers(0x64, 0x70, 2), {{0x70, 8}, {0x78, 8}}, Numbers(0x80, 0x84, 2)});
    static const CFields kAmbient = Join({{{0, 32}}, Numbers(0x20, 0x2C, 2), {{0x2C, 8}, {0x34, 8}, {0x3C, 8},
                                          {0x44, 8}, {0x4C, 8}, {0x54, 8}, {0x5C, 8}, {0x64, 8}, {0x6C, 8}, {0x74, 8}},
                                          Numbers(0x7C, 0x8C, 4)});
    static const CFields kSpawn = Join({{{0, 32}}, Numbers(0x20, 0x24, 2), {{0x24, 8}, {0x2C, 8}, {0x34, 8},
                                        {0x3C, 8}, {0x44, 8}, {0x4C, 8}, {0x54, 8}, {0x5C, 8}, {0x64, 8}, {0x6C, 8}},
                                        Numbers(0x74, 0x90, 2)});
    static const CFields kAnimation = Join({{{0, 32}}, Numbers(0x20, 0x28, 2), {{0x28, 8}}, Numbers(0x30, 0x40, 2),
                                            {{0x40, 8}}});
    static const CFields kTiled = Join({{{0, 32}, {0x20, 8}}, Numbers(0x28, 0x3C, 2)});
    static const CFields kNone;
    switch (n) {
    case area_writer::kActors: return kActor;
    case area_writer::kContainers: return kContainer;
    case area_writer::kDoors: return kDoor;
    case area_writer::kRegions: return kRegion;
    case area_writer::kAmbients: return kAmbient;
    case area_writer::kSpawnPoints: return kSpawn;
    case area_writer::kAnimations: return kAnimation;
    case area_writer::kTiledObjects: return kTiled;
    default: return kNone;
    }
}

void ReadFields(const uint8_t* p, const CFields& fields, CPlainRecord& r)
{
    int nName = 0, nNumber = 0;
    for (const CField& f : fields) {
        if (f.m_nWidth == 32)
            memcpy(r.m_szName, p + f.m_nOffset, 32);
        else if (f.m_nWidth == 8)
            memcpy(r.m_names[nName++], p + f.m_nOffset, 8);
        else
            r.m_fields[nNumber++] = f.m_nWidth == 2 ? ReadLE16(p + f.m_nOffset) : ReadLE32(p + f.m_nOffset);
    }
}

void WriteFields(uint8_t* p, const CFields& fields, const CPlainRecord& r)
{
    int nName = 0, nNumber = 0;
    for (const CField& f : fields) {
        if (f.m_nWidth == 32)
            memcpy(p + f.m_nOffset, r.m_szName, 32);
        else if (f.m_nWidth == 8)
            memcpy(p + f.m_nOffset, r.m_names[nName++], 8);
        else if (f.m_nWidth == 2)
            WriteLE16(p + f.m_nOffset, uint16_t(r.m_fields[nNumber++]));
        else
            WriteLE32(p + f.m_nOffset, r.m_fields[nNumber++]);
    }
}

// Reads the objects' records into plain structs and writes them back into a
// new file; the other sections and the embedded records are copied whole.
void BM_PlainRecords(benchmark::State& state)
{
    const Bytes& bytes = Bench().m_bytes;
    std::vector<CPlainRecord> records(8 * kPerKind);
    for (auto _ : state) {
        Bytes out(bytes);
        size_t nRecord = 0;
        for (int n : kKinds) {
            uint32_t nOffset = ReadLE32(bytes.data() + 0x80 + 8 * n);
            const CFields& fields = FieldsOf(n);
            for (int i = 0; i < kPerKind; i++, nRecord++) {
                size_t nAt = nOffset + size_t(i) * area_writer::kSize[n];
                ReadFields(bytes.data() + nAt, fields, records[nRecord]);
                WriteFields(out.data() + nAt, fields, records[nRecord]);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 8 * kPerKind);
}
BENCHMARK(BM_PlainRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("area load and save", "BM_AreaLoadAndSave", "BM_PlainRecords", 3.0)});
}
