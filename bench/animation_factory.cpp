// Making animations through the factory against making the same families
// directly: 200 animations a round, ids taken in turn from eight families
// (effects, dragons, the 0x2000 monsters, characters, 0x7000 monsters with
// split files, small humanoids, 0xC000 and the flyers), each made by
// CCreatureAnimation::Create from its id and then freed. The peer does the
// same work the cheapest plain way: for each id it calls the constructor of
// the class the id names, picked before the timing, and loads the sound
// table as the factory does; so both sides build the same families with
// the same files, cells and sound tables, and the pair weighs what the
// factory adds around them (choosing the class by the id, the id kept).
// Before timing, each id is made both ways and must give the same class.
// Target: at most 1.2x.

#include <benchmark/benchmark.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimation1200.h"
#include "animation/CreatureAnimation2000.h"
#include "animation/CreatureAnimation7000.h"
#include "animation/CreatureAnimation8000.h"
#include "animation/CreatureAnimationC000.h"
#include "animation/CreatureAnimationCharacter.h"
#include "animation/CreatureAnimationEffect.h"
#include "animation/CreatureAnimationFlying.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"

namespace {

constexpr int kAnimations = 200;
constexpr double kTarget = 1.2;
const uint8_t kColors[7] = {};

using PfnMake = CCreatureAnimation* (*)(uint16_t nId);

template <typename T>
CCreatureAnimation* Make(uint16_t nId)
{
    return new T(nId, kColors, 0);
}

// An id of each family with the class the factory makes of it.
struct SFamily {
    uint16_t nId;
    PfnMake pfnMake;
};
const SFamily kFamilies[] = {
    {0x0520, Make<CCreatureAnimationEffect>},    {0x1200, Make<CCreatureAnimation1200>},
    {0x2000, Make<CCreatureAnimation2000>},      {0x6000, Make<CCreatureAnimationCharacter>},
    {0x7F3B, Make<CCreatureAnimation7000>},      {0x8000, Make<CCreatureAnimation8000>},
    {0xC000, Make<CCreatureAnimationC000>},      {0xD000, Make<CCreatureAnimationFlying>},
};
constexpr int kFamilyCount = int(sizeof kFamilies / sizeof kFamilies[0]);

// Every id gives the same class both ways; false when one does not.
bool SameClasses()
{
    for (const SFamily& family : kFamilies) {
        std::unique_ptr<CCreatureAnimation> pMade(CCreatureAnimation::Create(family.nId, kColors, 0));
        std::unique_ptr<CCreatureAnimation> pDirect(family.pfnMake(family.nId));
        if (pMade == nullptr || pDirect == nullptr || typeid(*pMade) != typeid(*pDirect))
            return false;
    }
    return true;
}

enum class EMake { kFactory, kDirect };

template <EMake eMake>
void MakeAnimations(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    static const bool s_bSame = SameClasses();
    if (!s_bSame) {
        state.SkipWithError("the factory makes another class of an id");
        return;
    }
    for (auto _ : state) {
        for (int n = 0; n < kAnimations; n++) {
            const SFamily& family = kFamilies[n % kFamilyCount];
            std::unique_ptr<CCreatureAnimation> pAnimation;
            if constexpr (eMake == EMake::kFactory) {
                pAnimation.reset(CCreatureAnimation::Create(family.nId, kColors, 0));
            } else {
                pAnimation.reset(family.pfnMake(family.nId));
                pAnimation->LoadSoundTable();
            }
            benchmark::DoNotOptimize(pAnimation.get());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAnimations);
}

void BM_AnimationsFromFactory(benchmark::State& state) { MakeAnimations<EMake::kFactory>(state); }
BENCHMARK(BM_AnimationsFromFactory)->Unit(benchmark::kMicrosecond);

void BM_FamiliesMadeDirectly(benchmark::State& state) { MakeAnimations<EMake::kDirect>(state); }
BENCHMARK(BM_FamiliesMadeDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("animations from the factory beside their families made directly",
                                         "BM_AnimationsFromFactory", "BM_FamiliesMadeDirectly", kTarget)});
}
