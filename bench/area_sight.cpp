// A viewer's sight over an open 320 x 320-cell search map at radius 23: the
// ray-tree walk (RevealFrom) against a per-cell line walk over the same
// square, run in alternating rounds in this one process. The peer does the
// same work: for every search cell of the square it walks the straight line
// from the viewer, asks the map for each cell's sight cost and marks the
// reached cell's visibility cell as the walk does. The verdict is printed
// last: the walk's time over the peer's, target at most 0.3.

#include <benchmark/benchmark.h>

#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "video/ResMediaVideo.h"

namespace {

constexpr int32_t kCells = 320;
constexpr int32_t kRadius = 23;
constexpr uint8_t kSight[16] = {255, 1, 1, 1, 1, 1, 1, 1, 1, 1, 255, 1, 1, 255, 1, 1};
constexpr double kTarget = 0.3;

struct CSightArea : CGridArea {
    CSightArea() : CGridArea("OSTARB", search_bitmap::Grid(kCells, kCells, 1)) {}
};

// The peer: one straight line per cell of the square, cell by cell.
void LineWalk(CAreaVisibility& vis, const CAreaSearchMap& map, CPoint from)
{
    const int32_t d = 2 * kRadius;
    for (int32_t ty = from.y - d; ty <= from.y + d; ty++) {
        for (int32_t tx = from.x - d + 1; tx < from.x + d; tx++) {
            int32_t x = from.x, y = from.y;
            const int32_t dx = std::abs(tx - x), dy = -std::abs(ty - y);
            const int32_t sx = x < tx ? 1 : -1, sy = y < ty ? 1 : -1;
            int32_t nError = dx + dy;
            bool bOpen = true;
            while (bOpen && (x != tx || y != ty)) {
                const int32_t e2 = 2 * nError;
                if (e2 >= dy)
                    nError += dy, x += sx;
                if (e2 <= dx)
                    nError += dx, y += sy;
                uint16_t nTerrain = 0;
                bOpen = map.GetCost(CPoint{x, y}, kSight, nTerrain, 0) != CAreaSearchMap::kBlockedCost;
            }
            int32_t cx = 0, cy = 0;
            CAreaVisibility::SearchCellToCell(tx, ty, cx, cy);
            if (bOpen && cx >= 0 && cy >= 0 && cx < vis.GetWidth() && cy < vis.GetHeight())
                vis.MarkCellSeen(cy * vis.GetWidth() + cx, 0x01);
        }
    }
}

void BM_SightRevealAgainstLineWalk(benchmark::State& state)
{
    CSightArea sight;
    CAreaVisibility& vis = sight.m_area.GetVisibility();
    const CPoint pt{kCells * 16 / 2, kCells * 12 / 2};
    using Clock = std::chrono::steady_clock;
    double dReveal = 0, dWalk = 0;  // seconds over this run
    for (auto _ : state) {
        auto t0 = Clock::now();
        vis.RevealFrom(pt, 0x01, kSight, kRadius, 0);
        auto t1 = Clock::now();
        LineWalk(vis, sight.m_area.GetSearchMap(), CPoint{pt.x / 16, pt.y / 12});
        auto t2 = Clock::now();
        dReveal += std::chrono::duration<double>(t1 - t0).count();
        dWalk += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["reveal_us"] = dReveal * 1e6 / n;
    state.counters["walk_us"] = dWalk * 1e6 / n;
}

BENCHMARK(BM_SightRevealAgainstLineWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("sight reveal beside a line walk", "BM_SightRevealAgainstLineWalk@reveal_us",
                                         "BM_SightRevealAgainstLineWalk@walk_us", kTarget)});
}
