// An area's creatures stored and read back: 1,000 creatures each write
// their area actor entry with their record, and a creature is built from
// each record with the entry's values and given the entry, against the
// floor of that work: the same 1,000 records written by Marshal and the
// same creatures built by the constructor alone. Target: at most 1.5 times
// the floor, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"

namespace {

constexpr int kCreatures = 1000;

// The creatures whose entries are written, built once for the program.
std::vector<CGameSprite*>& Stored()
{
    static std::vector<CGameSprite*> s_sprites;
    if (!s_sprites.empty())
        return s_sprites;
    cre_writer::Creature c;
    c.scriptName = "OSWARDEN";
    c.hitPoints = 20, c.maxHitPoints = 20;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    for (int i = 0; i < kCreatures; i++) {
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
        pSprite->SetPosition(CPoint(i % 600, i % 400));
        pSprite->SetSchedule(0xFFFFFF);
        pSprite->SetTimesTalkedTo(uint32_t(i));
        s_sprites.push_back(pSprite);
    }
    return s_sprites;
}

// The stored creatures once the application runs; null (and the state
// told) when it cannot start.
std::vector<CGameSprite*>* Start(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    return &Stored();
}

void Free(std::vector<CGameSprite*>& built)
{
    for (CGameSprite* pSprite : built) {
        CObjectTable::Delete(pSprite->GetId());
        delete pSprite;
    }
    built.clear();
}

void ActorEntriesWriteAndBuild(benchmark::State& state)
{
    std::vector<CGameSprite*>* pStored = Start(state);
    if (pStored == nullptr)
        return;
    std::vector<CGameSprite*> built;
    std::vector<uint8_t> record;
    for (auto _ : state) {
        for (CGameSprite* pSprite : *pStored) {
            std::unique_ptr<CAreaActorRecord> pEntry(pSprite->BuildAreaActorEntry(record));
            const uint8_t* p = pEntry->m_bytes;
            auto* pBuilt = new CGameSprite(record.data(), uint32_t(record.size()), ReadLE16(p + 0x2C),
                                           ExpiryFromArea(ReadLE32(p + 0x38)), ReadLE16(p + 0x3C),
                                           ReadLE16(p + 0x3E), ScheduleFromArea(ReadLE32(p + 0x40)),
                                           int16_t(ReadLE16(p + 0x24)), int16_t(ReadLE16(p + 0x26)),
                                           ReadLE16(p + 0x34), "bench");
            pBuilt->ApplyAreaActorEntry(*pEntry);
            built.push_back(pBuilt);
        }
        Free(built);
    }
}
BENCHMARK(ActorEntriesWriteAndBuild)->Unit(benchmark::kMillisecond);

void MarshalAndConstruct(benchmark::State& state)
{
    std::vector<CGameSprite*>* pStored = Start(state);
    if (pStored == nullptr)
        return;
    std::vector<CGameSprite*> built;
    std::vector<uint8_t> record;
    for (auto _ : state) {
        for (CGameSprite* pSprite : *pStored) {
            const uint16_t nFacing = pSprite->MarshalInto(record, true);
            built.push_back(new CGameSprite(record.data(), uint32_t(record.size()), "bench", nFacing));
        }
        Free(built);
    }
}
BENCHMARK(MarshalAndConstruct)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("area actor entries written and built", "ActorEntriesWriteAndBuild", "MarshalAndConstruct", 1.5)});
}
