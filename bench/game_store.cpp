// A store of 1,000 items read from its resource and written back
// (CStore::Load plus Save) against the floor of that work: the same records
// copied into freshly allocated structures and back into a new buffer.
// Target: at most twice the floor (the store finds its resource through the
// index, checks every table and keeps an entry per item).
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ByteOrder.h"
#include "fuzz/resource_scratch_index.h"
#include "game/Store.h"
#include "resource/GameResources.h"

namespace {

constexpr uint32_t kItems = 1000;

std::vector<uint8_t> StoreImage()
{
    std::vector<uint8_t> bytes(CStore::kHeaderSize + 28 * kItems + 4 * 8 + 20 * 4 + 12 * 4, 0);
    std::memcpy(bytes.data(), "STORV1.0", 8);
    uint32_t nPos = CStore::kHeaderSize;
    WriteLE32(&bytes[0x34], nPos);
    WriteLE32(&bytes[0x38], kItems);
    for (uint32_t i = 0; i < kItems; i++, nPos += 28) {
        std::memcpy(&bytes[nPos], "ITEM", 4);
        WriteLE32(&bytes[nPos + 0x14], i);
    }
    const uint32_t tables[3][3] = {{0x2C, 8, 4}, {0x4C, 4, 20}, {0x70, 4, 12}};
    for (const auto& t : tables) {
        WriteLE32(&bytes[t[0]], nPos);
        WriteLE32(&bytes[t[0] + 4], t[1]);
        nPos += t[1] * t[2];
    }
    return bytes;
}

CResRef Name()
{
    CResRef resRef;
    resRef = "BENCHSTO";
    return resRef;
}

struct CIndex {
    CIndex()
    {
        OpenScratchIndex();
        g_pfnResourceFactory = CreateGameResObject;
    }
    ~CIndex() { CloseScratchIndex(); }
};

void StoreLoadSave(benchmark::State& state)
{
    CIndex index;
    std::vector<uint8_t> image = StoreImage();
    GetResObject(Name(), RES_TYPE_STO, true)->SetData(image.data(), uint32_t(image.size()), 0, true);
    for (auto _ : state) {
        CStore store(Name());
        store.Save();
        benchmark::DoNotOptimize(store.GetItemCount());
    }
}
BENCHMARK(StoreLoadSave);

// Peer: the same records read into structures of their own and written
// back into a new buffer, the cheapest way that work can be done: one
// allocation and one copy per table (the store allocates an entry per
// item and keeps them in its list), no resource, no checks.
void RecordsCopy(benchmark::State& state)
{
    std::vector<uint8_t> image = StoreImage();
    for (auto _ : state) {
        const uint8_t* p = image.data();
        uint32_t nItems = ReadLE32(p + 0x38);
        auto* pItems = new CStoreFileItem[nItems];
        std::memcpy(pItems, p + ReadLE32(p + 0x34), size_t(nItems) * 28);
        auto* pTypes = new uint32_t[8];
        std::memcpy(pTypes, p + ReadLE32(p + 0x2C), 32);
        auto* pDrinks = new CStoreFileDrink[4];
        std::memcpy(pDrinks, p + ReadLE32(p + 0x4C), 80);
        auto* pCures = new CStoreFileCure[4];
        std::memcpy(pCures, p + ReadLE32(p + 0x70), 48);

        auto* pOut = static_cast<uint8_t*>(std::malloc(image.size()));
        std::memcpy(pOut, p, CStore::kHeaderSize);
        uint8_t* pAt = pOut + CStore::kHeaderSize;
        std::memcpy(pAt, pItems, size_t(nItems) * 28);
        pAt += size_t(nItems) * 28;
        std::memcpy(pAt, pTypes, 32);
        std::memcpy(pAt + 32, pDrinks, 80);
        std::memcpy(pAt + 112, pCures, 48);
        benchmark::DoNotOptimize(pOut);
        std::free(pOut);
        delete[] pItems;
        delete[] pTypes;
        delete[] pDrinks;
        delete[] pCures;
    }
}
BENCHMARK(RecordsCopy);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("store load and save", "StoreLoadSave", "RecordsCopy", 2.0)});
}
