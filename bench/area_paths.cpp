// The path search through a 320 x 320-cell maze within 8000 nodes, beside a
// textbook A* run in alternating rounds in this one process. The peer does
// the same work: the same start, goal, neighbour order, cell costs (the
// map's IsReachable on the same search copy), heuristic and node count
// limit, an array heap with stale entries skipped, a g table whose set entries
// are cleared per search as the node map's are, and the path built through parent links. Also
// the path step of a frame with 20 queued walks, against 30% of a 33 ms
// frame, kept as a figure. Verdicts are printed last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "video/ResMediaVideo.h"

namespace {

constexpr int32_t kCells = 320;
constexpr int32_t kNodeLimit = 8000;
constexpr uint8_t kCosts[16] = {255, 1, 2, 3, 4, 5, 6, 7, 255, 9, 10, 11, 12, 13, 14, 15};
constexpr double kMazeTarget = 1.3;
constexpr double kStepBudget = 0.3 * 0.033;  // seconds of a frame
// Clear of the cells the path step's walkers stand on, which stay in the
// area between rounds.
const CPoint kStart(4, 10);
const CPoint kGoal(300, 150);

// Walls every 24 rows, their gaps at alternating ends, and a few pillars
// between them: a search has to turn back and forth.
search_bitmap::Grid Maze()
{
    search_bitmap::Grid grid(kCells, kCells, 1);
    for (int32_t y = 24, n = 0; y < kCells; y += 24, n++) {
        grid.Fill(0, y, kCells - 1, y, 0);
        grid.Fill(n % 2 == 0 ? kCells - 12 : 0, y, n % 2 == 0 ? kCells - 1 : 11, y, 1);
    }
    for (int32_t x = 30; x < kCells; x += 40)
        for (int32_t y = 6; y + 8 < kCells; y += 24)
            grid.Fill(x, y, x + 2, y + 8, 0);
    return grid;
}

struct CMazeArea : CGridArea {
    CMazeArea() : CGridArea("OSPATHB", Maze()) {}
};

CMazeArea& MazeArea()
{
    static CMazeArea* s_pArea = new CMazeArea;  // kept as the application is
    return *s_pArea;
}

// ---- The peer: a textbook A* ----

struct CHeapEntry {
    int32_t nF, nG, nIndex;
    bool operator<(const CHeapEntry& o) const { return nF != o.nF ? nF > o.nF : nG < o.nG; }
};

size_t TextbookAStar(const CAreaSearchMap& map, CPoint start, CPoint goal, std::vector<int32_t>& g,
                     std::vector<int32_t>& parent, std::vector<CHeapEntry>& heap, std::vector<int32_t>& touched)
{
    // Only the entries the last search set go back to -1, as the search
    // clears only the node map entries it wrote.
    for (int32_t nIndex : touched)
        g[size_t(nIndex)] = -1;
    touched.clear();
    heap.clear();
    const int32_t goalIndex = PathNodeIndex(goal.x, goal.y);
    const int32_t startIndex = PathNodeIndex(start.x, start.y);
    g[size_t(startIndex)] = 0;
    touched.push_back(startIndex);
    parent[size_t(startIndex)] = -1;
    int32_t nUsed = 0, nBest = startIndex, nBestH = CPathSearch::GetHeuristic(startIndex, &goalIndex, 1);
    heap.push_back({nBestH, 0, startIndex});
    int32_t nEnd = -1;
    while (!heap.empty() && nUsed < kNodeLimit) {
        std::pop_heap(heap.begin(), heap.end());
        const CHeapEntry e = heap.back();
        heap.pop_back();
        if (e.nG != g[size_t(e.nIndex)])
            continue;  // a stale entry
        if (e.nIndex == goalIndex) {
            nEnd = e.nIndex;
            break;
        }
        const CPoint cell = PathNodeToCell(uint32_t(e.nIndex));
        for (int32_t dy = -1; dy <= 1; dy++) {
            for (int32_t dx = -1; dx <= 1; dx++) {
                const CPoint next(cell.x + dx, cell.y + dy);
                if ((dx == 0 && dy == 0) || next.x < 0 || next.y < 0 || next.x >= kCells || next.y >= kCells)
                    continue;
                const uint8_t c = map.IsReachable(next, 1);
                if (c == CAreaSearchMap::kBlockedCost)
                    continue;
                const int32_t nG = e.nG + (dx != 0 && dy != 0 ? 7 : 5) * c;
                const int32_t nIndex = PathNodeIndex(next.x, next.y);
                if (g[size_t(nIndex)] != -1 && nG >= g[size_t(nIndex)])
                    continue;
                if (++nUsed >= kNodeLimit)
                    continue;
                if (g[size_t(nIndex)] == -1)
                    touched.push_back(nIndex);
                g[size_t(nIndex)] = nG;
                parent[size_t(nIndex)] = e.nIndex;
                heap.push_back({nG + CPathSearch::GetHeuristic(nIndex, &goalIndex, 1), nG, nIndex});
                std::push_heap(heap.begin(), heap.end());
            }
        }
        const int32_t h = e.nF - e.nG;
        if (h < nBestH)
            nBestH = h, nBest = e.nIndex;
    }
    std::vector<uint32_t> path;
    for (int32_t n = nEnd != -1 ? nEnd : nBest; n != -1; n = parent[size_t(n)])
        path.push_back(uint32_t(n));
    std::reverse(path.begin(), path.end());
    return path.size();
}

void BM_MazeSearchBesideTextbookAStar(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    pGame->SetSearchBudget(0);
    CAreaSearchMap& map = MazeArea().m_area.GetSearchMap();
    std::vector<uint8_t> copy(size_t(kCells) * kCells);
    map.SetCostTable(kCosts, copy.data(), 200, 3);
    CPathSearch& search = *pGame->GetPathSearch();
    search.SetSmoothing(0);
    std::vector<int32_t> g(size_t(CPathSearch::kNodeCount), -1), parent(size_t(CPathSearch::kNodeCount));
    std::vector<CHeapEntry> heap;
    std::vector<int32_t> touched;
    using Clock = std::chrono::steady_clock;
    double dProject = 0, dPeer = 0;
    size_t nProjectLength = 0, nPeerLength = 0;
    for (auto _ : state) {
        const uint8_t nStatus = 1;
        auto t0 = Clock::now();
        search.FindPath(kStart, &kGoal, 1, kNodeLimit, kNodeLimit, map, &nStatus, 1);
        uint32_t nCount = 0;
        nProjectLength = search.CompactPath(nCount).size();
        auto t1 = Clock::now();
        nPeerLength = TextbookAStar(map, kStart, kGoal, g, parent, heap, touched);
        auto t2 = Clock::now();
        dProject += std::chrono::duration<double>(t1 - t0).count();
        dPeer += std::chrono::duration<double>(t2 - t1).count();
    }
    map.SetCostTable(nullptr, nullptr, 0, 0);
    const double n = double(state.iterations());
    state.counters["search_us"] = dProject * 1e6 / n;
    state.counters["astar_us"] = dPeer * 1e6 / n;
    state.counters["path"] = double(nProjectLength);
    state.counters["astar_path"] = double(nPeerLength);
}

BENCHMARK(BM_MazeSearchBesideTextbookAStar)->Unit(benchmark::kMicrosecond);

// ---- The frame's path step ----

std::vector<CGameSprite*>& Walkers()
{
    static std::vector<CGameSprite*> s_walkers;
    if (s_walkers.empty()) {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        CGameArea& area = MazeArea().m_area;
        area.GetVisibility().ExploreAll();
        for (int32_t i = 0; i < 20; i++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "walker");
            pSprite->AddToArea(&area, CPoint((4 + 15 * i) * 16 + 8, (4 + (i % 12) * 24) * 12 + 6), 0,
                               CGameArea::kListFront);
            s_walkers.push_back(area.AdoptActor(pSprite));
        }
    }
    return s_walkers;
}

void BM_PathStepOfTwentyWalks(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    CGameArea& area = MazeArea().m_area;
    std::vector<CGameSprite*>& walkers = Walkers();
    std::vector<CPathRequest*> requests;
    for (auto _ : state) {
        state.PauseTiming();
        requests.clear();
        for (size_t i = 0; i < walkers.size(); i++) {
            auto* pRequest = new CPathRequest;
            pRequest->m_pSearchMap = &area.GetSearchMap();
            std::memcpy(pRequest->m_costs, kCosts, sizeof(kCosts));
            pRequest->m_nWalkerId = walkers[i]->GetId();
            pRequest->m_bSmoothing = 1;
            pRequest->m_goals = {CPoint((310 - 15 * int32_t(i)) * 16, (20 + int32_t(i % 5) * 60) * 12)};
            pGame->GetPendingSearchList().AddTail(pRequest);
            pGame->SetSearchBudget(0);
            requests.push_back(pRequest);
        }
        state.ResumeTiming();
        PathSearchStep();
        state.PauseTiming();
        for (CPathRequest* pRequest : requests)
            delete pRequest;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PathStepOfTwentyWalks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Figure;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("maze search beside a textbook A*", "BM_MazeSearchBesideTextbookAStar@search_us",
              "BM_MazeSearchBesideTextbookAStar@astar_us", kMazeTarget),
         // Twenty queued maze walks of 8,000 nodes each in one frame's step
         // is a worst case the once-a-frame search allows: in sight, not
         // judged.
         Figure(Budget("path step of 20 walks, 30% of a frame", "BM_PathStepOfTwentyWalks", kStepBudget))});
}
