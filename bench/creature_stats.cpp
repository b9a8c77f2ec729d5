// The per-tick rebuild of a creature's statistics: the derived block loaded
// from the record's header, the bonus block reset and added in with the
// clamps. Its peer does the least work that rebuild implies, on the same
// 692-byte scalar image: three plain copies of the image (the load, the
// reset, the bonus) and a clamp written out by hand for every field that
// has a range.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "bench_verdict.h"
#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"

namespace {

CCreatureFileHeader BenchHeader()
{
    CCreatureFileHeader h{};
    h.m_maxHitPointsBase = 48;
    h.m_armorClass = 4;
    h.m_thac0 = 14;
    h.m_numberOfAttacks = 1;
    h.m_saveVsDeath = 11;
    h.m_resistFire = 20;
    h.m_lore = 30;
    h.m_level1 = 6;
    h.m_STR = 17, h.m_DEX = 16, h.m_CON = 15, h.m_INT = 10, h.m_WIS = 12, h.m_CHR = 9;
    h.m_reputation = 100;
    h.m_xp = 25000;
    return h;
}

void StatsRebuild(benchmark::State& state)
{
    const CCreatureFileHeader header = BenchHeader();
    auto pDerived = std::make_unique<CDerivedStats>();
    auto pBonus = std::make_unique<CDerivedStats>();
    for (auto _ : state) {
        pDerived->LoadFromHeader(header, nullptr, nullptr);
        pBonus->Reset();
        pBonus->m_armorClass = -2;  // an effect's delta
        *pDerived += *pBonus;
        benchmark::DoNotOptimize(pDerived->m_armorClass);
    }
}
BENCHMARK(StatsRebuild);

template <typename T> void ClampTo(T& field, int32_t nLow, int32_t nHigh)
{
    field = T(std::clamp<int32_t>(int32_t(field), nLow, nHigh));
}

// The same image copied three times, then every ranged field clamped.
void StatsImageCopies(benchmark::State& state)
{
    CDerivedStats source;
    source.LoadFromHeader(BenchHeader(), nullptr, nullptr);
    const CDerivedStatsScalars image = source, zero{};
    CDerivedStatsScalars loaded, bonus, derived;
    // Escaped, so that the memory clobber at the end of each round makes the
    // compiler copy and clamp again instead of keeping the first round's result.
    for (const void* p : {static_cast<const void*>(&image), static_cast<const void*>(&zero),
                          static_cast<const void*>(&loaded), static_cast<const void*>(&bonus),
                          static_cast<const void*>(&derived)})
        benchmark::DoNotOptimize(p);
    for (auto _ : state) {
        std::memcpy(&loaded, &image, sizeof loaded);  // the load
        std::memcpy(&bonus, &zero, sizeof bonus);     // the reset
        bonus.m_armorClass = -2;
        std::memcpy(&derived, &loaded, sizeof derived);  // the sum
        derived.m_armorClass = int16_t(derived.m_armorClass + bonus.m_armorClass);
        CDerivedStatsScalars& s = derived;
        ClampTo(s.m_maxHitPoints, 1, 65535);
        for (int16_t* p : {&s.m_armorClass, &s.m_acCrushingMod, &s.m_acMissileMod, &s.m_acPiercingMod,
                           &s.m_acSlashingMod, &s.m_saveVsDeath, &s.m_saveVsWands, &s.m_saveVsPoly, &s.m_saveVsBreath,
                           &s.m_saveVsSpell, &s.m_luck})
            ClampTo(*p, -20, 20);
        ClampTo(s.m_thac0, -255, 255);
        ClampTo(s.m_numberOfAttacks, 0, 10);
        for (int16_t* p : {&s.m_resistFire, &s.m_resistCold, &s.m_resistElectricity, &s.m_resistAcid, &s.m_resistMagic,
                           &s.m_resistMagicFire, &s.m_resistMagicCold, &s.m_resistSlashing, &s.m_resistCrushing,
                           &s.m_resistPiercing, &s.m_resistMissile, &s.m_damageBonus, &s.m_stat73, &s.m_stat74,
                           &s.m_stat151})
            ClampTo(*p, -128, 127);
        for (int16_t* p : {&s.m_lore, &s.m_lockPicking, &s.m_stealth, &s.m_traps, &s.m_pickPocket, &s.m_tracking,
                           &s.m_durationMod0, &s.m_durationMod1})
            ClampTo(*p, 0, 255);
        for (int16_t* p : {&s.m_fatigue, &s.m_intoxication, &s.m_STRExtra, &s.m_castingFailure0, &s.m_castingFailure1})
            ClampTo(*p, 0, 100);
        for (int16_t* p : {&s.m_STR, &s.m_INT, &s.m_WIS, &s.m_DEX, &s.m_CON, &s.m_CHR})
            ClampTo(*p, 0, 25);
        for (int16_t* p : {&s.m_turnUndeadLevel, &s.m_backstabMultiplier, &s.m_stat57})
            ClampTo(*p, 0, 32767);
        for (uint16_t* p : {&s.m_level1, &s.m_level2, &s.m_level3})
            *p = std::min<uint16_t>(*p, 50);
        s.m_moraleBreak = std::min<uint32_t>(s.m_moraleBreak, 20);
        s.m_reputation = int16_t(std::clamp<uint32_t>(uint32_t(int32_t(s.m_reputation)), 10, 200));
        s.m_translucency = int16_t(std::min<uint32_t>(uint32_t(int32_t(s.m_translucency)), 255));
        ClampTo(s.m_stat72, -255, 255);
        for (uint32_t* p : {&s.m_hideInShadows, &s.m_detectIllusion, &s.m_setTraps})
            *p = uint32_t(std::clamp<int32_t>(int32_t(*p), 0, 255));
        for (uint32_t* p : {&s.m_stat84, &s.m_stat85})
            *p = uint32_t(std::clamp<int32_t>(int32_t(*p), -255, 255));
        s.m_stat145 = uint32_t(std::clamp<int32_t>(int32_t(s.m_stat145), -20, 20));
        s.m_stat147 = uint32_t(std::clamp<int32_t>(int32_t(s.m_stat147), 1, 24));
        benchmark::DoNotOptimize(derived.m_armorClass);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StatsImageCopies);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature statistics rebuild", "StatsRebuild", "StatsImageCopies", 2.0)});
}
