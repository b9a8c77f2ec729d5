// 200 creatures in a corridor eight cells wide: 100 walk its length east, a
// cell an update, through 100 standing ones, which they push aside (a walk
// that cannot push plans again through the search). One tick is what a
// frame does for them: the path search, the messages (the paths of planned
// walks arrive there) and every creature's walking step. Each round walks
// the corridor anew for 250 ticks and takes the mean and the worst tick.
// Budgets: mean at most 3 ms and worst at most 10 ms (9% and 30% of the
// 33 ms frame). Verdicts last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathSearch.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kWalkers = 100;
constexpr int kStanding = 100;
constexpr int kTicks = 250;
constexpr int32_t kRows = 8;        // the corridor's rows 8..15
constexpr int32_t kFirstRow = 8;
constexpr int32_t kLength = 300;    // cells the walkers go
constexpr double kMeanBudgetMs = 3.0;
constexpr double kWorstBudgetMs = 10.0;

// A walker of the corridor: speed 16 (a cell an update), one cell of
// footprint, no sounds.
class CCorridorWalker : public CCreatureAnimation {
public:
    CCorridorWalker() { m_animationID = 0x6000; }
    uint8_t GetMoveScale() override { return 16; }
    uint8_t GetPersonalSpace() override { return 1; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

search_bitmap::Grid CorridorGrid()
{
    search_bitmap::Grid grid(320, 24, 0);
    grid.Fill(0, kFirstRow, 319, kFirstRow + kRows - 1, 1);
    return grid;
}

struct CCorridor {
    CCorridor() : grid("OSCORR", CorridorGrid())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int n = 0; n < kWalkers + kStanding; n++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "corridor");
            pSprite->GetAnimation().Adopt(new CCorridorWalker);
            pSprite->AddToArea(&grid.m_area, CPoint(8, 8), 0, CGameArea::kListFront);
            creatures.push_back(grid.m_area.AdoptActor(pSprite));
        }
        grid.m_area.UpdateObjectLists();
    }
    // Everyone back in place, footprints set; the walkers hold their paths.
    void Reset()
    {
        PathSearchStep();
        for (CGameSprite* p : creatures) {
            p->CancelPathSearch();
            p->FreePath();
            p->SetStandingStill(false);
        }
        for (int n = 0; n < kWalkers + kStanding; n++) {
            CGameSprite* p = creatures[size_t(n)];
            const bool bWalker = n < kWalkers;
            const int32_t i = bWalker ? n : n - kWalkers;
            const CPoint cell(bWalker ? 2 + 3 * (i / kRows) : 60 + 3 * (i / kRows), kFirstRow + i % kRows);
            p->GetActiveStats().m_stat75 = 1;  // exactly on its cell
            p->JumpToPoint(cell.x * 16 + 8, cell.y * 12 + 6, 0, 1, 1);
            p->GetActiveStats().m_stat75 = 0;
            p->SetStandingStill(!bWalker);
            if (bWalker) {
                auto* pNodes = new uint32_t[size_t(kLength)];
                for (int32_t x = 0; x < kLength; x++)
                    pNodes[x] = uint32_t(PathNodeIndex(std::min(cell.x + x, 319), cell.y));
                p->SetWalkGoal(CPoint(std::min(cell.x + kLength - 1, 319) * 16 + 8, cell.y * 12 + 6));
                p->SetPath(pNodes, uint32_t(kLength));
            }
        }
        g_pOstrelMesoth->GetObjectMessageHandler().Update();
    }
    CGridArea grid;
    std::vector<CGameSprite*> creatures;
};

CCorridor& Corridor()
{
    static CCorridor* s_pCorridor = new CCorridor;  // kept as the application is
    return *s_pCorridor;
}

void BM_CorridorTicks(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CCorridor& c = Corridor();
    using Clock = std::chrono::steady_clock;
    double dSum = 0, dWorst = 0;
    int nTicks = 0, nPushed = 0;
    for (auto _ : state) {
        c.Reset();
        for (int t = 0; t < kTicks; t++) {
            const auto t0 = Clock::now();
            PathSearchStep();
            g_pOstrelMesoth->GetObjectMessageHandler().Update();
            for (CGameSprite* p : c.creatures)
                p->Walk();
            const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            dSum += d;
            dWorst = std::max(dWorst, d);
            nTicks++;
        }
        nPushed = 0;
        for (int n = kWalkers; n < kWalkers + kStanding; n++)
            nPushed += c.creatures[size_t(n)]->GetBumpWait() != 0 ? 1 : 0;
    }
    if (nPushed == 0)
        state.SkipWithError("nobody was pushed: the corridor measures no pushing");
    state.counters["mean_ms"] = nTicks > 0 ? dSum / nTicks : 0;
    state.counters["worst_ms"] = dWorst;
    state.counters["pushed"] = nPushed;
}

BENCHMARK(BM_CorridorTicks)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("200 creatures walking a corridor: mean tick (ms)", "BM_CorridorTicks@mean_ms",
                               kMeanBudgetMs),
         bench_verdict::Budget("200 creatures walking a corridor: worst tick (ms)", "BM_CorridorTicks@worst_ms",
                               kWorstBudgetMs)});
}
