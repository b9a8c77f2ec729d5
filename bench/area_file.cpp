// Loading and storing an area of 1,000 objects against reading and writing
// the same objects' records field by field into plain structs: building the
// live objects (object table, names, items, outlines, the actors' creatures)
// and storing them again should stay within three times the cost of the bare
// record copy. The peer reads and writes every record the load reads and the
// save writes: each object's record, the items, outline points and cells it
// points at (once for each object that points at them, as each object builds
// its own), and the 125 embedded creature records (their fixed part and each
// section's records into plain structs, the base statistics whole as the
// creature keeps them), so that both sides touch the same bytes.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <SDL.h>

#include <array>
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

// An embedded creature record in plain structs: the base statistics whole,
// the rest of the fixed part field by field, each section's records.
struct CPlainSpell {
    uint8_t m_name[8];
    uint16_t m_nLevel, m_nKind;
};
struct CPlainMemorization {
    uint16_t m_words[4];
    uint32_t m_nIndex, m_nCount;
};
struct CPlainItem {
    uint8_t m_name[8];
    uint16_t m_nExpiry, m_usage[3];
    uint32_t m_nFlags;
};
struct CPlainCreature {
    uint8_t m_base[616];
    uint8_t m_specifier[12];
    uint32_t m_nId;
    char m_szScriptName[32];
    uint32_t m_sections[11];  // offsets and counts, 0x2A0..0x2C8
    uint8_t m_dialog[8];
    uint16_t m_slots[40];
    bool m_bSlots;  // the slot table fits the record
    std::vector<CPlainSpell> m_known, m_memorized;
    std::vector<CPlainMemorization> m_infos;
    std::vector<CPlainItem> m_items;
    std::vector<std::array<uint8_t, 264>> m_effects;
};

// The records of one section: its offset and count at nTable in the fixed
// part; none when they do not fit the record.
template <typename Each>
void ForEachRecord(const uint8_t* p, uint32_t nSize, uint32_t nTable, uint32_t nRecordSize, Each each)
{
    const uint32_t nAt = ReadLE32(p + nTable), nCount = ReadLE32(p + nTable + 4);
    if (nAt > nSize || nCount > (nSize - nAt) / nRecordSize)
        return;
    for (uint32_t i = 0; i < nCount; i++)
        each(nAt + i * nRecordSize);
}

void ReadCreature(const uint8_t* p, uint32_t nSize, CPlainCreature& c)
{
    memcpy(c.m_base, p + 8, sizeof c.m_base);
    memcpy(c.m_specifier, p + 0x270, sizeof c.m_specifier);
    c.m_nId = ReadLE32(p + 0x27C);
    memcpy(c.m_szScriptName, p + 0x280, 32);
    for (int i = 0; i < 11; i++)
        c.m_sections[i] = ReadLE32(p + 0x2A0 + 4 * i);
    memcpy(c.m_dialog, p + 0x2CC, 8);
    c.m_known.clear(), c.m_memorized.clear(), c.m_infos.clear(), c.m_items.clear(), c.m_effects.clear();
    auto readSpell = [p](std::vector<CPlainSpell>& to) {
        return [p, &to](uint32_t n) {
            CPlainSpell& s = to.emplace_back();
            memcpy(s.m_name, p + n, 8);
            s.m_nLevel = ReadLE16(p + n + 8), s.m_nKind = ReadLE16(p + n + 10);
        };
    };
    ForEachRecord(p, nSize, 0x2A0, 12, readSpell(c.m_known));
    ForEachRecord(p, nSize, 0x2A8, 16, [&](uint32_t n) {
        CPlainMemorization& m = c.m_infos.emplace_back();
        for (int i = 0; i < 4; i++)
            m.m_words[i] = ReadLE16(p + n + 2 * i);
        m.m_nIndex = ReadLE32(p + n + 8), m.m_nCount = ReadLE32(p + n + 12);
    });
    ForEachRecord(p, nSize, 0x2B0, 12, readSpell(c.m_memorized));
    const uint32_t nSlots = ReadLE32(p + 0x2B8);
    c.m_bSlots = nSlots <= nSize && nSize - nSlots >= sizeof c.m_slots;
    if (c.m_bSlots)
        for (int i = 0; i < 40; i++)
            c.m_slots[i] = ReadLE16(p + nSlots + 2 * i);
    ForEachRecord(p, nSize, 0x2BC, 20, [&](uint32_t n) {
        CPlainItem& item = c.m_items.emplace_back();
        memcpy(item.m_name, p + n, 8);
        item.m_nExpiry = ReadLE16(p + n + 8);
        for (int i = 0; i < 3; i++)
            item.m_usage[i] = ReadLE16(p + n + 10 + 2 * i);
        item.m_nFlags = ReadLE32(p + n + 16);
    });
    const uint32_t nEffectSize = p[0x33] == 0 ? 48 : 264;
    ForEachRecord(p, nSize, 0x2C4, nEffectSize, [&](uint32_t n) { memcpy(c.m_effects.emplace_back().data(), p + n, nEffectSize); });
}

void WriteCreature(uint8_t* p, const CPlainCreature& c)
{
    memcpy(p + 8, c.m_base, sizeof c.m_base);
    memcpy(p + 0x270, c.m_specifier, sizeof c.m_specifier);
    WriteLE32(p + 0x27C, c.m_nId);
    memcpy(p + 0x280, c.m_szScriptName, 32);
    for (int i = 0; i < 11; i++)
        WriteLE32(p + 0x2A0 + 4 * i, c.m_sections[i]);
    memcpy(p + 0x2CC, c.m_dialog, 8);
    auto writeSpells = [p](uint32_t nAt, const std::vector<CPlainSpell>& spells) {
        for (const CPlainSpell& s : spells) {
            memcpy(p + nAt, s.m_name, 8);
            WriteLE16(p + nAt + 8, s.m_nLevel), WriteLE16(p + nAt + 10, s.m_nKind);
            nAt += 12;
        }
    };
    writeSpells(c.m_sections[0], c.m_known);
    uint32_t nAt = c.m_sections[2];
    for (const CPlainMemorization& m : c.m_infos) {
        for (int i = 0; i < 4; i++)
            WriteLE16(p + nAt + 2 * i, m.m_words[i]);
        WriteLE32(p + nAt + 8, m.m_nIndex), WriteLE32(p + nAt + 12, m.m_nCount);
        nAt += 16;
    }
    writeSpells(c.m_sections[4], c.m_memorized);
    for (int i = 0; c.m_bSlots && i < 40; i++)
        WriteLE16(p + c.m_sections[6] + 2 * i, c.m_slots[i]);
    nAt = c.m_sections[7];
    for (const CPlainItem& item : c.m_items) {
        memcpy(p + nAt, item.m_name, 8);
        WriteLE16(p + nAt + 8, item.m_nExpiry);
        for (int i = 0; i < 3; i++)
            WriteLE16(p + nAt + 10 + 2 * i, item.m_usage[i]);
        WriteLE32(p + nAt + 16, item.m_nFlags);
        nAt += 20;
    }
    const uint32_t nEffectSize = c.m_base[0x33 - 8] == 0 ? 48 : 264;
    nAt = c.m_sections[9];
    for (const auto& effect : c.m_effects) {
        memcpy(p + nAt, effect.data(), nEffectSize);
        nAt += nEffectSize;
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

// Reads the objects' records, the shared records each one points at and the
// actors' embedded creature records into plain structs and writes them back
// into a new file; the entrances, variables and notes are read once, the
// explored bits copied whole.
void BM_PlainRecords(benchmark::State& state)
{
    const Bytes& bytes = Bench().m_bytes;
    std::vector<CPlainRecord> records(8 * kPerKind);
    std::vector<CPlainCreature> creatures(kPerKind);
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
            for (int i = 0; i < kPerKind; i++, nRecord++) {
                size_t nAt = section.m_nOffset + size_t(i) * section.m_nSize;
                ReadFields(bytes.data() + nAt, *section.m_pFields, records[nRecord]);
                WriteFields(out.data() + nAt, *section.m_pFields, records[nRecord]);
                for (const CRange& range : ranges[n])
                    CopyRecords(bytes, out, sections[range.m_nSection], ReadLE32(bytes.data() + nAt + range.m_nAt),
                                ReadLE16(bytes.data() + nAt + range.m_nAt + 4), shared);
                if (n != area_writer::kActors)
                    continue;
                // The actor's embedded creature record.
                const uint32_t nCreatureAt = ReadLE32(bytes.data() + nAt + 0x88);
                const uint32_t nCreatureSize = ReadLE32(bytes.data() + nAt + 0x8C);
                if (nCreatureSize < 0x2D4 || nCreatureAt > bytes.size() || bytes.size() - nCreatureAt < nCreatureSize)
                    continue;
                ReadCreature(bytes.data() + nCreatureAt, nCreatureSize, creatures[size_t(i)]);
                WriteCreature(out.data() + nCreatureAt, creatures[size_t(i)]);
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
    state.SetItemsProcessed(int64_t(state.iterations()) * 8 * kPerKind);
}
BENCHMARK(BM_PlainRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("area load and save", "BM_AreaLoadAndSave", "BM_PlainRecords", 3.0)});
}
