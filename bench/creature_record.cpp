// A creature record with 20 known and 30 memorised spells, 30 items and 40
// effects read into a creature and written back (Unmarshal plus Marshal)
// against the floor of that work: the record copied into fresh structures
// section by section and back into a new buffer. Target: at most 3 times
// the floor, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_creature.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/ByteOrder.h"

namespace {

std::vector<uint8_t> BenchRecord()
{
    return cre_writer::Write(bench::CreatureWithEverySection());
}

void CreatureUnmarshalMarshal(benchmark::State& state)
{
    const std::vector<uint8_t> record = BenchRecord();
    for (auto _ : state) {
        CGameSprite sprite;
        sprite.Unmarshal(record.data(), uint32_t(record.size()), 0, "bench");
        uint8_t* pOut = nullptr;
        uint32_t nSize = 0;
        uint16_t nFacing = 0;
        sprite.Marshal(pOut, nSize, nFacing, true);
        benchmark::DoNotOptimize(pOut);
        delete[] pOut;
    }
}
BENCHMARK(CreatureUnmarshalMarshal);

// The same sections into new records (one allocation per spell, item and
// effect, as the creature keeps them) and back into a new buffer.
void CreatureRecordCopy(benchmark::State& state)
{
    const std::vector<uint8_t> record = BenchRecord();
    struct CSection {
        uint32_t nField, nSize;
    };
    const CSection sections[] = {{0x2A0, 12}, {0x2A8, 16}, {0x2B0, 12}, {0x2BC, 20}, {0x2C4, 264}};
    for (auto _ : state) {
        const uint8_t* p = record.data();
        std::vector<std::vector<uint8_t>> copies;
        for (const CSection& s : sections) {
            const uint8_t* pAt = p + ReadLE32(p + s.nField);
            for (uint32_t i = 0; i < ReadLE32(p + s.nField + 4); i++, pAt += s.nSize)
                copies.emplace_back(pAt, pAt + s.nSize);
        }
        std::vector<uint8_t> slotTable(p + ReadLE32(p + 0x2B8), p + ReadLE32(p + 0x2B8) + 80);
        auto* pOut = new uint8_t[record.size()]();
        std::memcpy(pOut, p, 0x2D4);
        uint8_t* pWrite = pOut + 0x2D4;
        for (const std::vector<uint8_t>& copy : copies) {
            std::memcpy(pWrite, copy.data(), copy.size());
            pWrite += copy.size();
        }
        std::memcpy(pWrite, slotTable.data(), slotTable.size());
        benchmark::DoNotOptimize(pOut);
        delete[] pOut;
    }
}
BENCHMARK(CreatureRecordCopy);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature record read and write", "CreatureUnmarshalMarshal", "CreatureRecordCopy", 3.0)});
}
