// A creature's whole statistics rebuild, the finishing step with its rule
// tables included, against the least any rebuild costs: keeping a copy of
// the statistics block and one virtual call per effect. The creature is a
// fifth-level fighter built from a record, outside the party, with 40
// effects worn (armour class, written into the bonus block on every
// rebuild). Targets: the rebuild at most 10 times that floor, and 100 such
// rebuilds (a crowded area's creatures in one frame) within 5 ms, 15% of a
// 33 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"

namespace {

constexpr int kRebuildEffects = 40;
constexpr int kCreaturesPerFrame = 100;
constexpr double kFrameShare = 0.005;  // seconds

CGameSprite* RebuildCreature()
{
    cre_writer::Creature c;
    c.klass = 2;
    c.levels[0] = 5;
    c.hitPoints = 40, c.maxHitPoints = 40;
    // Strength 18/50, intelligence, wisdom, dexterity 16, constitution 16,
    // charisma: every ability table has a row to read.
    const uint8_t abilities[7] = {18, 50, 12, 11, 16, 16, 10};
    std::copy(std::begin(abilities), std::end(abilities), c.abilities);
    c.xp = 20000;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    for (int i = 0; i < kRebuildEffects; i++) {
        CItemEffectRecord effect;
        InitItemEffect(effect, 0);
        effect.m_nParam1 = 1;
        effect.m_nTiming = 2;  // while worn: applied on every rebuild
        pSprite->GetEquippedEffectList().AddEffect(
            CGameEffect::DecodeEffect(effect, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    }
    pSprite->ProcessEffectList();  // the first evaluation, out of the rounds
    return pSprite;
}

const std::vector<CGameSprite*>& Crowd()
{
    static std::vector<CGameSprite*> s_crowd;
    if (s_crowd.empty())
        for (int i = 0; i < kCreaturesPerFrame; i++)
            s_crowd.push_back(RebuildCreature());
    return s_crowd;
}

void RebuildForced(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = Crowd().front();
    for (auto _ : state) {
        pSprite->SetEvaluateEffects(true);
        benchmark::DoNotOptimize(pSprite->ProcessEffectList());
    }
    if (pSprite->GetEquippedEffectList().size() != size_t(kRebuildEffects) || !pSprite->IsAlive())
        state.SkipWithError("the creature did not stay as built");
}
BENCHMARK(RebuildForced);

// The floor: one effect that does nothing, called through its virtual slot
// as the effect list calls its effects.
class CNoOpStep {
public:
    virtual ~CNoOpStep() = default;
    virtual int32_t Apply(CDerivedStats& stats) const;
};

int32_t CNoOpStep::Apply(CDerivedStats& /*stats*/) const
{
    return 1;
}

void CopyAndCallFloor(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* pSprite = Crowd().front();
    std::vector<std::unique_ptr<CNoOpStep>> steps;
    for (int i = 0; i < kRebuildEffects; i++)
        steps.push_back(std::make_unique<CNoOpStep>());
    CDerivedStats copy;
    for (auto _ : state) {
        copy = pSprite->GetDerivedStats();
        int32_t nSum = 0;
        for (const auto& pStep : steps) {
            CNoOpStep* p = pStep.get();
            benchmark::DoNotOptimize(p);
            nSum += p->Apply(copy);
        }
        benchmark::DoNotOptimize(nSum);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyAndCallFloor);

void RebuildHundredCreatures(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<CGameSprite*>& crowd = Crowd();
    for (auto _ : state) {
        for (CGameSprite* pSprite : crowd) {
            pSprite->SetEvaluateEffects(true);
            benchmark::DoNotOptimize(pSprite->ProcessEffectList());
        }
    }
}
BENCHMARK(RebuildHundredCreatures);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("creature rebuild with its finishing step beside a block copy and 40 calls", "RebuildForced",
              "CopyAndCallFloor", 10.0),
         Budget("100 creature rebuilds, 15% of a frame", "RebuildHundredCreatures", kFrameShare)});
}
