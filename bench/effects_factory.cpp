// The effect factory over every opcode 0..323 (the table lookup, the
// widening of the 48-byte record, and delete) beside new and delete of a
// plain object of the same size that copies the same record into itself:
// both sides allocate, fill and free one object per opcode. Target: the
// factory at most 2 times the plain allocation, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/bench_verdict.h"
#include "effects/GameEffect.h"

namespace {

constexpr uint16_t kOpcodes = 324;

// The peer: an object as large as an effect, filled from the same record.
struct CPlainSameSize {
    explicit CPlainSameSize(const CItemEffectRecord& record) { memcpy(m_bytes, &record, sizeof record); }
    uint8_t m_bytes[sizeof(CGameEffect)];
};

CItemEffectRecord RecordOf(uint16_t nOpcode)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = 3;
    record.m_nDuration = 60;
    memcpy(record.m_resRef, "glaive", 6);
    return record;
}

void EffectsDecodeAll(benchmark::State& state)
{
    CItemEffectRecord records[kOpcodes];
    for (uint16_t n = 0; n < kOpcodes; n++)
        records[n] = RecordOf(n);
    const CPoint pt(-1, -1);
    uint32_t nSum = 0;
    for (auto _ : state) {
        for (const CItemEffectRecord& record : records) {
            CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pt, -1, pt, -1);
            nSum += pEffect != nullptr ? pEffect->GetRecord().m_nParam1 : 0;
            delete pEffect;
        }
    }
    benchmark::DoNotOptimize(nSum);
}
BENCHMARK(EffectsDecodeAll);

void PlainNewDeleteAll(benchmark::State& state)
{
    CItemEffectRecord records[kOpcodes];
    for (uint16_t n = 0; n < kOpcodes; n++)
        records[n] = RecordOf(n);
    uint32_t nSum = 0;
    for (auto _ : state) {
        for (const CItemEffectRecord& record : records) {
            auto* pPlain = new CPlainSameSize(record);
            nSum += pPlain->m_bytes[4];
            delete pPlain;
        }
    }
    benchmark::DoNotOptimize(nSum);
}
BENCHMARK(PlainNewDeleteAll);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("effect factory beside plain new and delete", "EffectsDecodeAll", "PlainNewDeleteAll", 2.0)});
}
