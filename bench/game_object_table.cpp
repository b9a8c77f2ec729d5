// The object table against the plainest structures that do the same work:
// looking up live ids against an array test of the serial, and an addition
// with its deletion against a vector free list.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <random>
#include <vector>

#include "game/ObjectTable.h"
#include "script/GameObject.h"

namespace {

constexpr int kLive = 30000;
constexpr int kLookups = 1000000;

std::vector<CGameObject*>& Objects()
{
    static std::vector<CGameObject*> objects;
    if (objects.empty()) {
        for (int i = 0; i < kLive; i++)
            objects.push_back(new CGameObject);
    }
    return objects;
}

// Registers the objects under fresh ids; the table owns nothing it destroys
// here because the ids are freed before the next emptying.
std::vector<int32_t> RegisterAll()
{
    CObjectTable::Clean();
    std::vector<int32_t> ids;
    for (CGameObject* pObject : Objects()) {
        int32_t nId;
        CObjectTable::Add(nId, pObject);
        ids.push_back(nId);
    }
    return ids;
}

void UnregisterAll(const std::vector<int32_t>& ids)
{
    for (int32_t nId : ids)
        CObjectTable::Delete(nId);
}

std::vector<int32_t> RandomPicks(const std::vector<int32_t>& ids)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
    std::vector<int32_t> picks(kLookups);
    for (int32_t& nId : picks)
        nId = ids[pick(random)];
    return picks;
}

// Targets: a lookup at most 1.5 times the bare array, an addition with its
// deletion at most 1.5 times the vector free list (the table also keeps its
// highest slot and the serials' wrap, and gives the object its id).
void BM_ObjectTableGetObject(benchmark::State& state)
{
    std::vector<int32_t> ids = RegisterAll();
    std::vector<int32_t> picks = RandomPicks(ids);
    for (auto _ : state) {
        uintptr_t nSum = 0;
        for (int32_t nId : picks) {
            CGameObject* pObject;
            CObjectTable::GetObject(nId, pObject);
            nSum += reinterpret_cast<uintptr_t>(pObject);
        }
        benchmark::DoNotOptimize(nSum);
    }
    UnregisterAll(ids);
}
BENCHMARK(BM_ObjectTableGetObject)->Unit(benchmark::kMillisecond);

// The bare form: one array of {serial, object}, a serial test and nothing else.
void BM_BareArrayLookup(benchmark::State& state)
{
    struct CSlot {
        int16_t nSerial;
        CGameObject* pObject;
    };
    std::vector<int32_t> ids = RegisterAll();
    std::vector<CSlot> slots(kLive);
    for (int i = 0; i < kLive; i++)
        slots[size_t(i)] = {int16_t(ids[size_t(i)] & 0xFFFF), Objects()[size_t(i)]};
    std::vector<int32_t> picks = RandomPicks(ids);
    for (auto _ : state) {
        uintptr_t nSum = 0;
        for (int32_t nId : picks) {
            const CSlot& slot = slots[size_t(nId >> 16)];
            CGameObject* pObject = slot.nSerial == int16_t(nId & 0xFFFF) ? slot.pObject : nullptr;
            nSum += reinterpret_cast<uintptr_t>(pObject);
        }
        benchmark::DoNotOptimize(nSum);
    }
    UnregisterAll(ids);
}
BENCHMARK(BM_BareArrayLookup)->Unit(benchmark::kMillisecond);

void BM_ObjectTableAddDelete(benchmark::State& state)
{
    std::vector<int32_t> ids = RegisterAll();
    CGameObject* pObject = Objects()[0];
    for (auto _ : state) {
        int32_t nId;
        CObjectTable::Add(nId, pObject);
        CObjectTable::Delete(nId);
        benchmark::DoNotOptimize(nId);
    }
    UnregisterAll(ids);
}
BENCHMARK(BM_ObjectTableAddDelete);

// The bare form: a vector free list that hands out slot and serial and
// checks the serial when the slot is given back.
void BM_VectorFreeListAddDelete(benchmark::State& state)
{
    std::vector<CGameObject*> slots(kLive + 1, nullptr);
    std::vector<int16_t> serials(kLive + 1, -1);
    std::vector<int32_t> freeList = {kLive};
    uint16_t nNextSerial = 0;
    // The free list and the serial counter are state that outlives each
    // call, as the table's is. Left private to this loop, the compiler keeps
    // both in registers from first round to last (the serial even follows
    // the loop count), a shortcut no table that other code shares can take.
    benchmark::DoNotOptimize(&freeList);
    benchmark::DoNotOptimize(&nNextSerial);
    CGameObject* pObject = Objects()[0];
    for (auto _ : state) {
        int32_t nSlot = freeList.back();
        freeList.pop_back();
        serials[size_t(nSlot)] = int16_t(nNextSerial++ & 0x7FFF);
        slots[size_t(nSlot)] = pObject;
        int32_t nId = (nSlot << 16) | serials[size_t(nSlot)];
        benchmark::DoNotOptimize(nId);
        if (serials[size_t(nId >> 16)] == int16_t(nId & 0xFFFF)) {
            serials[size_t(nSlot)] = -1;
            slots[size_t(nSlot)] = nullptr;
            freeList.push_back(nSlot);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VectorFreeListAddDelete);

}  // namespace
int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("object table lookup", "BM_ObjectTableGetObject", "BM_BareArrayLookup", 1.5),
                                    Pair("object table add+delete", "BM_ObjectTableAddDelete", "BM_VectorFreeListAddDelete", 1.5)});
}
