// The ability roll of character generation for a race and class whose
// strength passes about one roll in twenty (a gnome fighter of the
// generated installation), beside a plain loop of the same 3d6 rolls
// tested against bounds held in arrays: at most 1.5 times its time.
//
// The generated installation's "GUICG", "CHARBASE" and ability tables.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "creature/GameSprite.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIManager.h"

namespace {

CScreenCharGen* Scene()
{
    static CScreenCharGen* s_pCharGen = []() -> CScreenCharGen* {
        if (!bench::StartApplication())
            return nullptr;
        CScreenCharGen* pCharGen = g_pOstrelMesoth->GetCharGenScreen();
        if (!pCharGen->GetManager()->IsLoaded())
            pCharGen->EngineInitialized();
        if (!pCharGen->StartCharGen(0, 3) || pCharGen->Creature() == nullptr)
            return nullptr;
        CObjectSpecifier type = pCharGen->Creature()->GetAIType();
        type.SetClass(2);
        type.SetRace(6);
        pCharGen->Creature()->SetAITypeEx(type, true, true);
        return pCharGen;
    }();
    return s_pCharGen;
}

void BM_ChargenRollAbilities(benchmark::State& state)
{
    CScreenCharGen* pCharGen = Scene();
    if (pCharGen == nullptr) {
        state.SkipWithError("no application or CHARBASE");
        return;
    }
    srand(189);
    for (auto _ : state) {
        pCharGen->RollAbilities(*pCharGen->Creature());
        benchmark::DoNotOptimize(pCharGen->Creature()->GetBaseStats().m_STR);
    }
    if (pCharGen->GetUnboundedRolls() != 0)
        state.SkipWithError("a roll hit its bound");
}

// The same rolls with the gnome fighter's bounds in arrays: strength 16-18,
// the rest 3-18, a sum of 75.
void BM_PlainRollLoop(benchmark::State& state)
{
    const int32_t mins[6] = {16, 3, 3, 3, 3, 3}, maxes[6] = {18, 18, 18, 18, 18, 18};
    srand(189);
    for (auto _ : state) {
        int32_t scores[6] = {};
        int32_t nSum = 0;
        do {
            nSum = 0;
            for (int n = 0; n < 6; n++) {
                int32_t nRoll = 0;
                do {
                    nRoll = CScreenCharGen::RollDice(6, 3, false);
                } while (nRoll < mins[n] || nRoll > maxes[n]);
                scores[n] = nRoll;
                nSum += nRoll;
            }
        } while (nSum < 75);
        const int32_t nBonus = CScreenCharGen::RollDice(100, 1, false);
        benchmark::DoNotOptimize(scores);
        benchmark::DoNotOptimize(nBonus);
    }
}

BENCHMARK(BM_ChargenRollAbilities)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRollLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Pair("ability roll of a gnome fighter beside a plain loop of the same rolls",
                             "BM_ChargenRollAbilities", "BM_PlainRollLoop", 1.5)});
}
