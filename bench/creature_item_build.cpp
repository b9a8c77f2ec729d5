// Building and destroying 1,000 items from names, their resources cached,
// one name in ten a random-treasure name rolled through its table, against
// 1,000 demands of the same resources with a copy of each header: the
// least any item made from a name must do (find its resource by name and
// read its header), so the same work without the item's rules. The build
// adds the treasure roll, the binding, the stack and lore rules and the
// look at the equipping effects. Target: the build at most 3 times the
// demands, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "resource/GameResources.h"

namespace {

constexpr int kItems = 1000;
constexpr int kKinds = 50;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string KindName(int i)
{
    return "OIBN" + std::to_string(i);
}

// Items with two abilities and two equipping effects, one a restriction;
// a treasure table whose every cell names one of them.
void AddResources()
{
    for (int i = 0; i < kKinds; i++) {
        itm_writer::Item item;
        item.category = 20, item.lore = uint16_t(i % 2), item.stackSize = uint16_t(1 + i % 3);
        item.abilities.resize(2);
        ability_effect_writer::Effect worn, restriction;
        worn.opcode = 0, worn.timing = 2;
        restriction.opcode = CItem::kUsabilityOpcode, restriction.special = 1;
        item.equipEffects = {worn, restriction};
        std::vector<uint8_t> bytes = itm_writer::Write(item);
        WriteFile("override/" + KindName(i) + ".itm", std::string(bytes.begin(), bytes.end()));
    }
    std::string table = "2DA V1.0\nOIBN0\n";
    for (int c = 0; c < 19; c++)
        table += " C" + std::to_string(c);
    table += "\n";
    for (int r = 0; r < 5; r++) {
        table += std::to_string(r + 1);
        for (int c = 0; c < 19; c++)
            table += " " + KindName((r * 19 + c) % kKinds);
        table += "\n";
    }
    WriteFile("override/RNDTREAS.2da", table);
}

std::vector<CResRef> Names()
{
    std::vector<CResRef> names(kItems);
    for (int i = 0; i < kItems; i++)
        names[size_t(i)] = i % 10 == 0 ? ("RNDTRE0" + std::to_string(1 + i % 5)).c_str() : KindName(i % kKinds).c_str();
    return names;
}

void ItemBuildFromNames(benchmark::State& state)
{
    if (!bench::StartApplication(AddResources)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<CResRef> names = Names();
    std::vector<CItem*> items;
    items.reserve(kItems);
    for (const CResRef& name : names)
        delete new CItem(name, 1, 0, 0, 0, 0);  // every resource cached before the rounds
    for (auto _ : state) {
        for (const CResRef& name : names)
            items.push_back(new CItem(name, 1, 0, 0, 0, 0));
        for (CItem* pItem : items)
            delete pItem;
        items.clear();
    }
}
BENCHMARK(ItemBuildFromNames);

void ItemResourceDemands(benchmark::State& state)
{
    if (!bench::StartApplication(AddResources)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<CResRef> names = Names();
    uint8_t header[0x72];
    for (auto _ : state) {
        for (const CResRef& name : names) {
            CResHelper<RES_TYPE_ITM> res;
            res.SetResRef(name);
            if (const void* pData = res.Demand())
                memcpy(header, pData, sizeof header);
            benchmark::DoNotOptimize(header);
        }
    }
}
BENCHMARK(ItemResourceDemands);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("item build beside resource demands", "ItemBuildFromNames", "ItemResourceDemands", 3.0)});
}
