// A creature ordered to 1,000 points over open, explored and seen ground:
// every order is a straight two-node walk, so the cost of an order beside
// the line test it rests on tells what the submission adds. The peer makes
// the same 1,000 line tests (same points, walking table, footprint and
// flag) in the same iteration, alternating per batch. Verdicts last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"

namespace {

constexpr int kOrders = 1000;
constexpr double kTarget = 2.0;

// An animation that walks straight: only the answers the submission reads.
class CStraightWalker : public CCreatureAnimation {
public:
    CStraightWalker() { m_animationID = 0x6000; }
    uint32_t GetPathSmooth() override { return 1; }
    uint8_t GetPersonalSpace() override { return 3; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

struct COpenGround {
    COpenGround() : grid("OSPATHC", search_bitmap::Grid(80, 80, 1))
    {
        CAreaVisibility& vis = grid.m_area.GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            vis.MarkCellSeen(i, 1);
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "walker");
        pSprite->GetAnimation().Adopt(new CStraightWalker);
        pSprite->AddToArea(&grid.m_area, from, 0, CGameArea::kListFront);
        pWalker = grid.m_area.AdoptActor(pSprite);
        grid.m_area.UpdateObjectLists();
        pWalker->AddToSearchMap(CPoint(from.x / 16, from.y / 12));
        // Points 60 to 359 pixels round the walker in 16 directions (y squashed
        // as the view is): never its own place.
        static constexpr int32_t kRing[16][2] = {{16, 0},  {15, 6},   {11, 11},  {6, 15},  {0, 16},   {-6, 15},
                                                 {-11, 11}, {-15, 6}, {-16, 0}, {-15, -6}, {-11, -11}, {-6, -15},
                                                 {0, -16}, {6, -15},  {11, -11}, {15, -6}};
        for (int n = 0; n < kOrders; n++) {
            const int32_t r = 60 + (n * 37) % 300;
            const int32_t dx = kRing[n % 16][0] * r / 16, dy = kRing[n % 16][1] * r / 16;
            goals.emplace_back(from.x + dx, from.y + dy * 3 / 4);
        }
    }
    CGridArea grid;
    const CPoint from{640, 480};
    CGameSprite* pWalker = nullptr;
    std::vector<CPoint> goals;
};

COpenGround& Ground()
{
    static COpenGround* s_pGround = new COpenGround;  // kept as the application is
    return *s_pGround;
}

void BM_OrdersBesideLineTests(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    COpenGround& g = Ground();
    CGameArea& area = g.grid.m_area;
    using Clock = std::chrono::steady_clock;
    double dProject = 0, dPeer = 0;
    int nDirect = 0, nSeen = 0;
    for (auto _ : state) {
        nDirect = nSeen = 0;
        auto t0 = Clock::now();
        for (const CPoint& goal : g.goals) {
            g.pWalker->SetPathTo(goal, 0);
            nDirect += g.pWalker->GetPath() != nullptr ? 1 : 0;
        }
        // The orders test their lines with the walker's own cells lifted, as
        // the search map holds them while it stands; so do these.
        g.pWalker->RemoveFromSearchMap(CPoint(g.from.x / 16, g.from.y / 12), g.pWalker->GetAIType().GetEnemyAlly(),
                                       g.pWalker->GetPersonalSpace());
        auto t1 = Clock::now();
        for (const CPoint& goal : g.goals)
            nSeen += area.HasLineOfSightForSize(g.from, goal, g.pWalker->GetTerrainTable(), 3, 1) ? 1 : 0;
        auto t2 = Clock::now();
        g.pWalker->AddToSearchMap(CPoint(g.from.x / 16, g.from.y / 12));
        dProject += std::chrono::duration<double>(t1 - t0).count();
        dPeer += std::chrono::duration<double>(t2 - t1).count();
    }
    if (nDirect != kOrders || nSeen != kOrders)
        state.SkipWithError(("not every order was a straight walk: " + std::to_string(nDirect) + " walks, " + std::to_string(nSeen) + " open lines").c_str());
    const double n = double(state.iterations());
    state.counters["orders_us"] = dProject * 1e6 / n;
    state.counters["lines_us"] = dPeer * 1e6 / n;
}

BENCHMARK(BM_OrdersBesideLineTests)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("1000 straight orders beside their line tests",
                                                        "BM_OrdersBesideLineTests@orders_us",
                                                        "BM_OrdersBesideLineTests@lines_us", kTarget)});
}
