// A creature's whole cast of a spell as its own action (191: the timer
// claimed, the spell set up and recorded, the ability chosen, the glow
// started, the release checks, the casting line, the projectile with the
// ability's 10 effects fired and the cast announced), against the
// scriptable object's CastSpell of the same spell at the same target (the
// ability, the same 10 effects handed out, the projectile fired, the
// casting line, glow and sound, the triggers). The spell's casting time is
// 0, so each cast is one step from claim to release. One iteration is 100
// casts; the area with the projectiles they fired is made anew between
// iterations, outside the timing. Target: the action at most 2 times
// CastSpell, both measured in this run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_application.h"
#include "bench/bench_caster.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kCasts = 100;
constexpr int kEffects = 10;
constexpr const char* kSpell = "OSBOLT";

void AddSpell()
{
    bench::WriteProjectileSpell(kSpell, kEffects, false);
}

struct CCastStage : bench::CCasterStage {
    CCastStage() : CCasterStage("OSCAST")
    {
        action.SetActionId(191);
        action.SetString1(kSpell);
        spell = kSpell;
        AimAction();
    }
    // The projectiles fired so far go with the old area, which owns its
    // creatures (a creature taken out of an area outside the party is gone).
    void NewArea()
    {
        CCasterStage::NewArea();
        AimAction();
    }
    void AimAction()
    {
        CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
        target.SetInstance(pTarget->GetId());
        action.SetTarget(target);
    }
    CScriptAction action;
    CResRef spell;
};

CCastStage& Stage()
{
    static CCastStage* s_pStage = new CCastStage;  // kept as the application is
    return *s_pStage;
}

template <bool bAction>
void RunCasts(benchmark::State& state)
{
    if (!bench::StartApplication(AddSpell)) {
        state.SkipWithError("no installation");
        return;
    }
    CCastStage& stage = Stage();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    for (auto _ : state) {
        CGameSprite& caster = *stage.pCaster;
        for (int n = 0; n < kCasts; n++) {
            if constexpr (bAction) {
                caster.SetCastingTimer(-1);
                caster.SetCurrentAction(stage.action);
                if (caster.ExecuteAction() != -1)
                    state.SkipWithError("the cast did not go out");
            } else {
                if (caster.CastSpell(stage.spell, stage.pTarget, false, -1, nullptr, true, false) != -1)
                    state.SkipWithError("the cast did not go out");
            }
        }
        state.PauseTiming();
        handler.FlushQueue();
        stage.NewArea();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCasts);
}

void BM_CastAction(benchmark::State& state) { RunCasts<true>(state); }
BENCHMARK(BM_CastAction)->Unit(benchmark::kMillisecond);

void BM_CastSpell(benchmark::State& state) { RunCasts<false>(state); }
BENCHMARK(BM_CastSpell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("creature cast", "BM_CastAction", "BM_CastSpell", 2.0)});
}
