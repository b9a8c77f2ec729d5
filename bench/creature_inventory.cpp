// The items part of a creature record with all 38 stored slots filled, read
// into a creature's equipment (UnmarshalItems: an item built per record, the
// worn ones put on, the weapon choice) and written back (MarshalItems),
// against the floor of that work: the same slot table and records read
// field by field into plain structures, one allocation per item, and
// written back field by field into a new array. The floor moves every byte
// the creature's side reads and writes and makes an object per item as it
// does, so it is the same work without the rules. Target: at most 3 times
// the floor, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_verdict.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"

namespace {

constexpr uint32_t kTableSize = CreatureRecord::kSlotTableSize;
constexpr uint32_t kItemSize = CreatureRecord::kItemSize;
constexpr int kEntries = CreatureRecord::kSlotEntries;

struct CInput {
    uint8_t table[kTableSize];
    std::vector<uint8_t> items;
};

// Every entry filled, record n in entry n, the weapon of slot 36 chosen.
const CInput& Input()
{
    static const CInput s_input = [] {
        CInput in;
        in.items.resize(size_t(kEntries) * kItemSize);
        for (int n = 0; n < kEntries; n++) {
            const std::string name = "OITEM" + std::to_string(n);
            uint8_t* p = in.items.data() + size_t(n) * kItemSize;
            memcpy(p, name.data(), name.size());
            WriteLE16(p + 0x0A, uint16_t(n + 1));
            WriteLE32(p + 0x10, 1);
            WriteLE16(in.table + 2 * n, uint16_t(n));
        }
        WriteLE16(in.table + 2 * kEntries, uint16_t(36 - 35));
        WriteLE16(in.table + 2 * kEntries + 2, 0);
        return in;
    }();
    return s_input;
}

void InventoryReadWrite(benchmark::State& state)
{
    const CInput& in = Input();
    CGameSprite sprite;
    for (auto _ : state) {
        sprite.UnmarshalItems(in.table, in.items.data(), kEntries, &sprite, false);
        uint8_t table[kTableSize];
        uint8_t* pItems = nullptr;
        uint32_t nCount = 0;
        sprite.MarshalItems(table, pItems, nCount, true, false);
        benchmark::DoNotOptimize(pItems);
        benchmark::DoNotOptimize(table);
        delete[] pItems;
        for (CItem*& pItem : sprite.GetEquipment().m_items) {
            delete pItem;
            pItem = nullptr;
        }
    }
}
BENCHMARK(InventoryReadWrite);

struct CPlainItem {
    uint8_t name[8];
    uint16_t expiry;
    uint16_t usage[3];
    uint32_t flags;
};

void InventoryPlainCopy(benchmark::State& state)
{
    const CInput& in = Input();
    for (auto _ : state) {
        uint16_t entries[kEntries + 2];
        std::unique_ptr<CPlainItem> slots[kEntries];
        for (int n = 0; n < kEntries + 2; n++)
            entries[n] = ReadLE16(in.table + 2 * n);
        for (int n = 0; n < kEntries; n++) {
            if (entries[n] >= kEntries)
                continue;
            const uint8_t* p = in.items.data() + size_t(entries[n]) * kItemSize;
            auto pItem = std::make_unique<CPlainItem>();
            memcpy(pItem->name, p, 8);
            pItem->expiry = ReadLE16(p + 0x08);
            for (int i = 0; i < 3; i++)
                pItem->usage[i] = ReadLE16(p + 0x0A + 2 * i);
            pItem->flags = ReadLE32(p + 0x10);
            slots[n] = std::move(pItem);
        }
        uint8_t table[kTableSize];
        auto* pItems = new uint8_t[size_t(kEntries) * kItemSize]();
        uint32_t nCount = 0;
        for (int n = 0; n < kEntries; n++) {
            const CPlainItem* pItem = slots[n].get();
            if (pItem == nullptr) {
                WriteLE16(table + 2 * n, 0xFFFF);
                continue;
            }
            uint8_t* p = pItems + size_t(nCount) * kItemSize;
            memcpy(p, pItem->name, 8);
            WriteLE16(p + 0x08, pItem->expiry);
            for (int i = 0; i < 3; i++)
                WriteLE16(p + 0x0A + 2 * i, pItem->usage[i]);
            WriteLE32(p + 0x10, pItem->flags);
            WriteLE16(table + 2 * n, uint16_t(nCount++));
        }
        WriteLE16(table + 2 * kEntries, entries[kEntries]);
        WriteLE16(table + 2 * kEntries + 2, entries[kEntries + 1]);
        benchmark::DoNotOptimize(pItems);
        benchmark::DoNotOptimize(table);
        delete[] pItems;
    }
}
BENCHMARK(InventoryPlainCopy);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("creature inventory read and write", "InventoryReadWrite", "InventoryPlainCopy", 3.0)});
}
