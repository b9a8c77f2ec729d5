// The stored-spell and hit-file effects on a creature. One pass of a list
// holding a contingency (232), a sequencer (256), two effect files for hits
// (248, 249) and two immunity templates (267, 296), beside filling the same
// lists of the derived block directly with copies of what such a pass
// leaves there. Each round first clears those lists and the portrait
// icons on both sides; the difference is the effects' own work: the
// trigger and target of the contingency with its two table checks, the
// effect files demanded and decoded, the templates made through the
// factory. Target: at most 1.5x the direct fill, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_effect.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/effect_writer.h"

namespace {

constexpr const char* kMeleeFile = "OSHITA";
constexpr const char* kRangedFile = "OSHITB";

void WriteEffectFile(const char* pszName, uint32_t nOpcode)
{
    effect_writer::Record r;
    r.opcode = nOpcode, r.target = 1, r.param1 = 2, r.timing = 1;
    const std::vector<uint8_t> bytes = effect_writer::WriteFile(r);
    std::ofstream(std::string("override/") + pszName + ".eff", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AddFiles()
{
    WriteEffectFile(kMeleeFile, 12);
    WriteEffectFile(kRangedFile, 17);
}

CGameEffect* Worn(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const char* pszResRef,
                  const char* pszResRef2 = "")
{
    CGameEffect* p = bench::MakeWornEffect(nOpcode, nParam1, nParam2);
    CEffectRecord& r = p->GetRecord();
    strncpy(r.m_resRef, pszResRef, sizeof r.m_resRef);
    strncpy(r.m_resRef2, pszResRef2, sizeof r.m_resRef2);
    return p;
}

// The lists one pass of the effects fills, as it left them.
struct CFilled {
    CContingencyList contingencies;
    CContingencyList sequencers;
    CEffectCopyList melee;
    CEffectCopyList ranged;
    CEffectCopyList immunities;
    CResRefValueList protections;
};

void Clear(CGameSprite& sprite)
{
    CDerivedStats& d = sprite.GetDerivedStats();
    d.m_contingencies.clear();
    d.m_sequencers.clear();
    d.m_effects248.clear();
    d.m_effects249.clear();
    d.m_effectImmunities.clear();
    d.m_resRefs206.clear();
    sprite.ClearPortraitIcons();
}

struct CWorldBench {
    CWorldBench() : pSprite(bench::NewPlainCreature())
    {
        list.AddEffect(Worn(232, 0, 2, "OSWSPL1", "OSWSPL2"));
        list.AddEffect(Worn(256, 0, 0, "OSWSPL3", "OSWSPL4"));
        list.AddEffect(Worn(248, 0, 0, kMeleeFile));
        list.AddEffect(Worn(249, 0, 0, kRangedFile));
        list.AddEffect(Worn(267, 1234, 0, ""));
        list.AddEffect(Worn(296, 0, 0, "OSGLOW"));
        Clear(*pSprite);
        list.Process(*pSprite);
        const CDerivedStats& d = pSprite->GetDerivedStats();
        filled = {d.m_contingencies, d.m_sequencers, d.m_effects248,
                  d.m_effects249,    d.m_effectImmunities, d.m_resRefs206};
    }
    bool Complete() const
    {
        const CDerivedStats& d = pSprite->GetDerivedStats();
        return d.m_contingencies.size() == 1 && d.m_sequencers.size() == 1 && d.m_effects248.size() == 1 &&
               d.m_effects249.size() == 1 && d.m_effectImmunities.size() == 2;
    }
    CGameSprite* pSprite;
    CGameEffectList list;
    CFilled filled;
};

CWorldBench& WorldBench()
{
    static CWorldBench* s_pBench = new CWorldBench;  // kept as the application is
    return *s_pBench;
}

void StoredSpellPass(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CWorldBench& b = WorldBench();
    for (auto _ : state) {
        Clear(*b.pSprite);
        benchmark::DoNotOptimize(b.list.Process(*b.pSprite));
    }
    if (!b.Complete())
        state.SkipWithError("the pass did not fill every list");
}
BENCHMARK(StoredSpellPass);

void DirectFill(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CWorldBench& b = WorldBench();
    CGameSprite& sprite = *b.pSprite;
    for (auto _ : state) {
        Clear(sprite);
        CDerivedStats& d = sprite.GetDerivedStats();
        d.m_contingencies = b.filled.contingencies;
        d.m_sequencers = b.filled.sequencers;
        d.m_effects248 = b.filled.melee;
        d.m_effects249 = b.filled.ranged;
        d.m_effectImmunities = b.filled.immunities;
        d.m_resRefs206 = b.filled.protections;
        sprite.AddPortraitIcon(92);
        benchmark::ClobberMemory();
    }
    if (!b.Complete())
        state.SkipWithError("the fill missed a list");
}
BENCHMARK(DirectFill);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("stored spells, hit files and immunity templates beside filling their lists",
                          "StoredSpellPass", "DirectFill", 1.5)});
}
