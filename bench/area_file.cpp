// Loading and storing an area, in two pairs that each set the project beside
// the same work done the cheapest plain way:
//
// - The area's own objects: 875 objects of every kind but actors (object
//   table, names, items, outlines) loaded and stored, against reading and
//   writing the same records field by field into plain structs. The peer
//   reads and writes every record the load reads and the save writes: each
//   object's record and the items, outline points and cells it points at
//   (once for each object that points at them, as each object builds its
//   own), the entrances, variables and notes. Target: 2 times.
// - The actors: an area of 125 actors with embedded creature records loaded
//   and stored, against building the same creatures from the same embedded
//   records with the entries' values, giving them their entries and writing
//   their entries and records back, directly (as the creature-entries
//   benchmark does), with no area around them. What an actor costs beyond
//   that is the area's own handling of it; the creature build itself is
//   judged by the creature-build benchmark. Target: 1.5 times.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <SDL.h>

#include <cstring>
#include <malloc.h>
#include <vector>

#include "area/GameArea.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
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

// "OSTAR1" with each kind of object repeated, the actors alone or every
// other kind; every copy keeps the fixture's ranges into the shared sections.
enum class EObjects { kActorsOnly, kAllButActors };
area_writer::Area Repeated(EObjects objects)
{
    area_writer::Area a = area_fixture::MakeArea();
    for (int n : kKinds) {
        Bytes record = a.records[n][0];
        const bool bKeep = (n == area_writer::kActors) == (objects == EObjects::kActorsOnly);
        a.records[n].assign(bKeep ? kPerKind : 0, record);
    }
    a.creatures.assign(objects == EObjects::kActorsOnly ? kPerKind : 0, a.creatures[0]);
    return a;
}

struct CAreaBench {
    Bytes m_objects = area_writer::Write(Repeated(EObjects::kAllButActors));
    area_writer::Area m_actorArea = Repeated(EObjects::kActorsOnly);
    Bytes m_actors = area_writer::Write(m_actorArea);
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

// One load and save of an area file.
void LoadAndSave(benchmark::State& state, const Bytes& bytes, int nObjects)
{
    CResRef resRef;
    resRef = "OSTAR1";
    for (auto _ : state) {
        CGameArea area(0);
        area.SetResRef(resRef);
        if (!area.LoadFromData(bytes.data(), uint32_t(bytes.size())) || !area.SaveToResource())
            state.SkipWithError("load or save failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * nObjects);
}

void BM_AreaObjectsLoadAndSave(benchmark::State& state)
{
    LoadAndSave(state, Bench().m_objects, 7 * kPerKind);
}
BENCHMARK(BM_AreaObjectsLoadAndSave)->Unit(benchmark::kMicrosecond);

void BM_AreaActorsLoadAndSave(benchmark::State& state)
{
    LoadAndSave(state, Bench().m_actors, kPerKind);
}
BENCHMARK(BM_AreaActorsLoadAndSave)->Unit(benchmark::kMicrosecond);

// The actors' creatures built from their embedded records with their
// entries' values and given their entries, as the load does, then their
// entries and records written, as the save does; no area, no object lists.
void BM_ActorsBuiltDirectly(benchmark::State& state)
{
    CAreaBench& bench = Bench();
    const area_writer::Area& a = bench.m_actorArea;
    std::vector<CAreaActorRecord> entries(kPerKind);
    for (int i = 0; i < kPerKind; i++)
        memcpy(entries[size_t(i)].m_bytes, a.records[area_writer::kActors][size_t(i)].data(), CAreaActorRecord::kSize);
    std::vector<CGameSprite*> built;
    built.reserve(kPerKind);
    std::vector<uint8_t> record;
    const CString strArea = "OSTAR1";
    for (auto _ : state) {
        for (int i = 0; i < kPerKind; i++) {
            const Bytes& creature = a.creatures[size_t(i)];
            const uint8_t* p = entries[size_t(i)].m_bytes;
            auto* pSprite = new CGameSprite(creature.data(), uint32_t(creature.size()), ReadLE16(p + 0x2C),
                                            ExpiryFromArea(ReadLE32(p + 0x38)), ReadLE16(p + 0x3C),
                                            ReadLE16(p + 0x3E), ScheduleFromArea(ReadLE32(p + 0x40)),
                                            int16_t(ReadLE16(p + 0x24)), int16_t(ReadLE16(p + 0x26)),
                                            ReadLE16(p + 0x34), strArea);
            pSprite->SetPosition(CPoint{int16_t(ReadLE16(p + 0x20)), int16_t(ReadLE16(p + 0x22))});
            pSprite->ApplyAreaActorEntry(entries[size_t(i)]);
            built.push_back(pSprite);
        }
        for (CGameSprite* pSprite : built) {
            std::unique_ptr<CAreaActorRecord> pEntry(pSprite->BuildAreaActorEntry(record));
            benchmark::DoNotOptimize(pEntry->m_bytes);
        }
        for (CGameSprite* pSprite : built) {
            CObjectTable::Delete(pSprite->GetId());
            delete pSprite;
        }
        built.clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPerKind);
}
BENCHMARK(BM_ActorsBuiltDirectly)->Unit(benchmark::kMicrosecond);

// A record read field by field into a plain struct.
struct CPlainRecord {
    char m_szNames[2][32];   // script name, a second name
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
    static const CFields kItem = Join({{{0, 8}}, Numbers(8, 0x10, 2), Numbers(0x10, 0x14, 4)});
    static const CFields kPointOrCell = Numbers(0, 4, 2);
    static const CFields kEntrance = Join({{{0, 32}}, Numbers(0x20, 0x26, 2)});
    static const CFields kVariable = Join({{{0, 32}}, Numbers(0x20, 0x24, 2), Numbers(0x24, 0x2C, 4), {{0x2C, 8}, {0x34, 32}}});
    static const CFields kNote = Join({Numbers(0, 4, 2), Numbers(4, 8, 4), Numbers(8, 0xA, 2)});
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
    case area_writer::kItems: return kItem;
    case area_writer::kPoints: case area_writer::kCells: return kPointOrCell;
    case area_writer::kEntrances: return kEntrance;
    case area_writer::kVariables: return kVariable;
    case area_writer::kNotes: return kNote;
    default: return kNone;
    }
}

void ReadFields(const uint8_t* p, const CFields& fields, CPlainRecord& r)
{
    int nText = 0, nName = 0, nNumber = 0;
    for (const CField& f : fields) {
        if (f.m_nWidth == 32)
            memcpy(r.m_szNames[nText++], p + f.m_nOffset, 32);
        else if (f.m_nWidth == 8)
            memcpy(r.m_names[nName++], p + f.m_nOffset, 8);
        else
            r.m_fields[nNumber++] = f.m_nWidth == 2 ? ReadLE16(p + f.m_nOffset) : ReadLE32(p + f.m_nOffset);
    }
}

void WriteFields(uint8_t* p, const CFields& fields, const CPlainRecord& r)
{
    int nText = 0, nName = 0, nNumber = 0;
    for (const CField& f : fields) {
        if (f.m_nWidth == 32)
            memcpy(p + f.m_nOffset, r.m_szNames[nText++], 32);
        else if (f.m_nWidth == 8)
            memcpy(p + f.m_nOffset, r.m_names[nName++], 8);
        else if (f.m_nWidth == 2)
            WriteLE16(p + f.m_nOffset, uint16_t(r.m_fields[nNumber++]));
        else
            WriteLE32(p + f.m_nOffset, r.m_fields[nNumber++]);
    }
}

// The records of the shared sections that an object's record points at: a
// container's items and outline, a door's two outlines and two cell lists, a
// region's outline, a tiled object's two cell lists.
struct CRange {
    uint8_t m_nAt;       // in the object's record: u32 first, u16 count
    uint8_t m_nSection;  // the section the range lies in
};
std::vector<CRange> RangesOf(int n)
{
    using namespace area_writer;
    switch (n) {
    case kContainers: return {{0x40, kItems}, {0x50, kPoints}};
    case kDoors: return {{0x2C, kPoints}, {0x34, kPoints}, {0x3C, kCells}, {0x44, kCells}};
    case kRegions: return {{0x2C, kPoints}};
    case kTiledObjects: return {{0x2C, kCells}, {0x34, kCells}};
    default: return {};
    }
}

// A section as the header gives it.
struct CSection {
    uint32_t m_nOffset = 0, m_nCount = 0, m_nSize = 0;
    const CFields* m_pFields = nullptr;
};

// Reads and writes back records [nFirst, nFirst + nCount) of a section; none
// past its end.
void CopyRecords(const Bytes& bytes, Bytes& out, const CSection& section, uint32_t nFirst, uint32_t nCount,
                 CPlainRecord& r)
{
    for (uint32_t i = nFirst; i < section.m_nCount && i - nFirst < nCount; i++) {
        const size_t nAt = section.m_nOffset + size_t(i) * section.m_nSize;
        ReadFields(bytes.data() + nAt, *section.m_pFields, r);
        WriteFields(out.data() + nAt, *section.m_pFields, r);
    }
}

// Reads the objects' records and the shared records each one points at into
// plain structs and writes them back into a new file; the entrances,
// variables and notes are read once, the explored bits copied whole.
void BM_PlainRecords(benchmark::State& state)
{
    const Bytes& bytes = Bench().m_objects;
    std::vector<CPlainRecord> records(7 * kPerKind);
    CPlainRecord shared;
    std::vector<CRange> ranges[area_writer::kSections];
    for (int n : kKinds)
        ranges[n] = RangesOf(n);
    auto pass = [&](Bytes& out) {
        CSection sections[area_writer::kSections];
        for (int n = 0; n < area_writer::kSections; n++)
            sections[n] = {ReadLE32(bytes.data() + 0x80 + 8 * n), ReadLE32(bytes.data() + 0x84 + 8 * n),
                           area_writer::kSize[n], &FieldsOf(n)};
        size_t nRecord = 0;
        for (int n : kKinds) {
            const CSection& section = sections[n];
            for (uint32_t i = 0; i < section.m_nCount && nRecord < records.size(); i++, nRecord++) {
                size_t nAt = section.m_nOffset + size_t(i) * section.m_nSize;
                ReadFields(bytes.data() + nAt, *section.m_pFields, records[nRecord]);
                WriteFields(out.data() + nAt, *section.m_pFields, records[nRecord]);
                for (const CRange& range : ranges[n])
                    CopyRecords(bytes, out, sections[range.m_nSection], ReadLE32(bytes.data() + nAt + range.m_nAt),
                                ReadLE16(bytes.data() + nAt + range.m_nAt + 4), shared);
            }
        }
        for (int n : {area_writer::kEntrances, area_writer::kVariables, area_writer::kNotes})
            CopyRecords(bytes, out, sections[n], 0, sections[n].m_nCount, shared);
    };
    // What is read is written back unchanged: the pass covers the file.
    Bytes first(bytes);
    pass(first);
    if (first != bytes)
        state.SkipWithError("the plain records changed the file");
    for (auto _ : state) {
        Bytes out(bytes);
        pass(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 7 * kPerKind);
}
BENCHMARK(BM_PlainRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("area objects load and save", "BM_AreaObjectsLoadAndSave", "BM_PlainRecords", 2.0),
         Pair("area actors load and save", "BM_AreaActorsLoadAndSave", "BM_ActorsBuiltDirectly", 1.5)});
}
