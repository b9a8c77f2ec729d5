// "CUREPOISON" on a creature whose two effect lists hold 200 effects, four
// of them poisons and one the poison's portrait icon, beside one
// std::remove_if pass over lists of the same effects that takes the same
// ones out. Each iteration of both sides first puts the poisons and the
// icon back, made through the factory alike, so that there is something to
// cure; the difference is the cure's own work: a walk of each list per
// opcode it removes, OnRemove of each removed effect, the periodic lists
// and the state words. Target: the cure at most 3 times the plain pass,
// both measured in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>

#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

namespace {

constexpr int kEffectsPerList = 100;
constexpr uint16_t kCurePoisonOpcode = 11;
constexpr uint16_t kPoisonOpcode = 25;
constexpr uint16_t kIconOpcode = 142;
constexpr uint32_t kPoisonIcon = 6;
// What else the lists hold: statistic modifiers and other icons.
constexpr uint16_t kOtherOpcodes[] = {6, 10, 15, 19, 21, 22, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 44, 49, 54, 142};

CGameEffect* MakeEffect(uint16_t nOpcode, uint32_t nParam2)
{
    return bench::MakeWornEffect(nOpcode, 1, nParam2);
}

// The effects that the cure takes back each time, in list order: two
// poisons in each list, and the icon in the second.
template <class Add>
void AddCured(Add add)
{
    add(0, MakeEffect(kPoisonOpcode, 0));
    add(0, MakeEffect(kPoisonOpcode, 0));
    add(1, MakeEffect(kPoisonOpcode, 0));
    add(1, MakeEffect(kPoisonOpcode, 0));
    add(1, MakeEffect(kIconOpcode, kPoisonIcon));
}

// The rest, the same for both sides: each list filled to 100 with the
// cured ones.
template <class Add>
void AddOthers(Add add)
{
    for (int nList = 0; nList < 2; nList++) {
        const int nOthers = kEffectsPerList - (nList == 0 ? 2 : 3);
        for (int i = 0; i < nOthers; i++) {
            const uint16_t nOpcode = kOtherOpcodes[i % std::size(kOtherOpcodes)];
            add(nList, MakeEffect(nOpcode, nOpcode == kIconOpcode ? uint32_t(i % 5) : uint32_t(i % 3)));
        }
    }
}

CGameSprite* BenchCreature()
{
    static CGameSprite* s_pSprite = nullptr;
    if (s_pSprite == nullptr) {
        s_pSprite = bench::NewPlainCreature();
        CGameEffectList* lists[2] = {&s_pSprite->GetEquippedEffectList(), &s_pSprite->GetTimedEffectList()};
        AddOthers([&](int nList, CGameEffect* p) { lists[nList]->AddEffect(p); });
    }
    return s_pSprite;
}

void CurePoison(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = BenchCreature();
    CGameEffectList* lists[2] = {&pSprite->GetEquippedEffectList(), &pSprite->GetTimedEffectList()};
    std::unique_ptr<CGameEffect> pCure(MakeEffect(kCurePoisonOpcode, 0));
    for (auto _ : state) {
        AddCured([&](int nList, CGameEffect* p) { lists[nList]->AddEffect(p); });
        pSprite->GetBaseStats().m_generalState |= 0x4000;
        benchmark::DoNotOptimize(pCure->ApplyEffect(*pSprite));
    }
    if (lists[0]->size() + lists[1]->size() != size_t(2 * kEffectsPerList - 5) ||
        lists[0]->HasEffect(kPoisonOpcode) || lists[1]->HasEffect(kIconOpcode, kPoisonIcon))
        state.SkipWithError("the cure left the wrong effects");
}
BENCHMARK(CurePoison);

void RemoveIfPass(benchmark::State& state)
{
    using CList = std::list<std::unique_ptr<CGameEffect>>;
    static CList s_lists[2];
    if (s_lists[0].empty())
        AddOthers([&](int nList, CGameEffect* p) { s_lists[nList].emplace_back(p); });
    const auto cured = [](const std::unique_ptr<CGameEffect>& p) {
        return p->GetOpcode() == kPoisonOpcode || (p->GetOpcode() == kIconOpcode && p->GetParam2() == kPoisonIcon);
    };
    for (auto _ : state) {
        AddCured([&](int nList, CGameEffect* p) { s_lists[nList].emplace_back(p); });
        for (CList& list : s_lists)
            list.erase(std::remove_if(list.begin(), list.end(), cured), list.end());
        benchmark::ClobberMemory();
    }
    if (s_lists[0].size() + s_lists[1].size() != size_t(2 * kEffectsPerList - 5))
        state.SkipWithError("the pass left the wrong effects");
}
BENCHMARK(RemoveIfPass);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a poison cure over 200 effects beside one remove_if pass", "CurePoison",
                                         "RemoveIfPass", 3.0)});
}
