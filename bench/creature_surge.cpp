// A wild surge of one roll, against the plain cast it ends in. The spell's
// first ability carries a surge-proof effect, so every roll is 100: the
// surge removes its level-flag effect, rolls, looks the roll up, shows its
// feedback line, plays a random visual through an opcode-215 effect on the
// caster, casts the spell at the target with a modifier record and starts
// the closing visual. The plain cast is the scriptable object's CastSpell
// of the same spell at the same target. One iteration is 10 of either, so
// that the surge's 5-tick visuals, which in play are gone a few ticks
// later, pile up no deeper on the caster than a burst of surges leaves
// them; the area is made anew between iterations, outside the timing. Target:
// the surge at most 2 times the plain cast, both measured in this run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_application.h"
#include "bench/bench_caster.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kSurgeCasts = 10;
constexpr int kSurgeEffects = 10;
constexpr const char* kSurgeSpell = "OSWARP";

// The first effect makes the spell surge-proof, so that every roll is 100.
void AddSurgeSpell()
{
    bench::WriteProjectileSpell(kSurgeSpell, kSurgeEffects, true);
}

struct CSurgeStage : bench::CCasterStage {
    CSurgeStage() : CCasterStage("OSWARP"), link(Name(kSurgeSpell)) {}
    static CResRef Name(const char* psz)
    {
        CResRef r;
        r = psz;
        return r;
    }
    CSpellLink link;
};

CSurgeStage& SurgeStage()
{
    static CSurgeStage* s_pStage = new CSurgeStage;  // kept as the application is
    return *s_pStage;
}

template <bool bSurge>
void RunSurges(benchmark::State& state)
{
    if (!bench::StartApplication(AddSurgeSpell)) {
        state.SkipWithError("no installation");
        return;
    }
    CSurgeStage& stage = SurgeStage();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const CResRef spell = CSurgeStage::Name(kSurgeSpell);
    for (auto _ : state) {
        CGameSprite& caster = *stage.pCaster;
        for (int n = 0; n < kSurgeCasts; n++) {
            if constexpr (bSurge) {
                caster.RollCastingSurge(stage.link, stage.pTarget, stage.pTarget->GetPosition(), 0);
                if (caster.GetLastSurgeRoll() != 100)
                    state.SkipWithError("the surge did not roll 100");
            } else {
                if (caster.CastSpell(spell, stage.pTarget, false, -1, nullptr, true, false) != -1)
                    state.SkipWithError("the cast did not go out");
            }
        }
        state.PauseTiming();
        handler.FlushQueue();
        stage.NewArea();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSurgeCasts);
}

void BM_Surge(benchmark::State& state) { RunSurges<true>(state); }
BENCHMARK(BM_Surge)->Unit(benchmark::kMillisecond);

void BM_PlainCast(benchmark::State& state) { RunSurges<false>(state); }
BENCHMARK(BM_PlainCast)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("creature surge", "BM_Surge", "BM_PlainCast", 2.0)});
}
