// Whether each creature of a crowded area is due this tick, and for how
// much of its update, while the area's battle music plays: 2,000 creatures
// (six party members, neutrals and enemies, some seen by the party) asked
// on 16 consecutive ticks with their staggered turns. Each round runs the
// 16 ticks 100 times and takes the mean tick. Budget: at most 0.3 ms a tick
// (1% of the 33 ms frame). Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"

namespace {

constexpr int kCreatures = 2000;
constexpr int kPartyMembers = 6;
constexpr uint32_t kTicks = 16;
constexpr int kRepeats = 100;
constexpr double kMeanBudgetMs = 0.3;

struct CCrowd {
    CCrowd() : grid("OSGATE", search_bitmap::Grid(200, 200, 1))
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        cre_writer::Creature rec;
        for (int n = 0; n < kCreatures; n++) {
            rec.enemyAlly = n < kPartyMembers ? 2 : n % 3 == 0 ? 255 : 128;
            std::vector<uint8_t> bytes = cre_writer::Write(rec);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "gate");
            pSprite->SetUpdateMask(n % 2 == 0 ? 3 : 1);
            if (n < kPartyMembers)
                pGame->AddCharacterToParty(pSprite->GetId(), -1);
            const CPoint cell(2 + 4 * (n % 48), 2 + 4 * (n / 48));
            pSprite->AddToArea(&grid.m_area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameArea::kListFront);
            pSprite->SetSeenByParty(n % 5 == 0 ? 8 : 0);
            creatures.push_back(grid.m_area.AdoptActor(pSprite));
        }
        grid.m_area.UpdateObjectLists();
        grid.m_area.SetSongTimer(150);
        grid.m_area.SetVisibilityStamp(1);
    }
    CGridArea grid;
    std::vector<CGameSprite*> creatures;
};

CCrowd& Crowd()
{
    static CCrowd* s_pCrowd = new CCrowd;  // kept as the application is
    return *s_pCrowd;
}

void BM_CreatureGating(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CCrowd& crowd = Crowd();
    using Clock = std::chrono::steady_clock;
    double dSum = 0;
    int nTicks = 0;
    int64_t nDue = 0, nFull = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRepeats; r++) {
            for (uint32_t t = 0; t < kTicks; t++) {
                const auto t0 = Clock::now();
                for (CGameSprite* p : crowd.creatures) {
                    if (p->ShouldUpdate(true, t)) {
                        nDue++;
                        nFull += p->GetCreatureUpdateState() == 0 ? 1 : 0;
                    }
                }
                dSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                nTicks++;
            }
        }
    }
    if (nDue == 0 || nFull == nDue)
        state.SkipWithError("no creature was gated: the tick measured nothing");
    benchmark::DoNotOptimize(nFull);
    state.counters["mean_ms"] = nTicks > 0 ? dSum / nTicks : 0;
}

BENCHMARK(BM_CreatureGating)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("2,000 creatures gated in battle: mean tick (ms)", "BM_CreatureGating@mean_ms",
                               kMeanBudgetMs)});
}
