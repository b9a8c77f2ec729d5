// The route search of the world map against a binary-heap Dijkstra over the
// same page: a square grid of areas, each linked to its four neighbours with
// random distances, searched corner to corner.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "game/WorldMap.h"

namespace {

// Writes a side x side grid in the file layout and reads it in.
void BuildGrid(CWorldMap& map, uint32_t nSide, uint32_t nRows)
{
    std::mt19937 random(7);
    uint32_t nAreas = nSide * nRows;
    std::vector<CWorldMapAreaEntry> areas(nAreas);
    std::vector<CWorldMapLinkEntry> links;
    for (uint32_t i = 0; i < nAreas; i++) {
        uint32_t x = i % nSide;
        uint32_t y = i / nSide;
        CWorldMapAreaEntry& a = areas[i];
        std::memset(&a, 0, sizeof(a));
        a.m_dwFlags = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
        a.m_nX = int32_t(x);
        a.m_nY = int32_t(y);
        // Groups lie north, east, south, west in the link array.
        const bool has[4] = {y > 0, x + 1 < nSide, y + 1 < nRows, x > 0};
        const uint32_t to[4] = {i - nSide, i + 1, i + nSide, i - 1};
        uint32_t* firsts[4] = {&a.m_nFirstNorth, &a.m_nFirstEast, &a.m_nFirstSouth, &a.m_nFirstWest};
        uint32_t* counts[4] = {&a.m_nNorth, &a.m_nEast, &a.m_nSouth, &a.m_nWest};
        for (int g = 0; g < 4; g++) {
            *firsts[g] = uint32_t(links.size());
            *counts[g] = has[g] ? 1 : 0;
            if (has[g]) {
                CWorldMapLinkEntry link;
                std::memset(&link, 0, sizeof(link));
                link.m_nArea = to[g];
                link.m_nDistance = 1 + random() % 9;
                links.push_back(link);
            }
        }
    }
    std::vector<uint8_t> bytes(16 + 184 + areas.size() * 240 + links.size() * 216, 0);
    std::memcpy(bytes.data(), "WMAPV1.0", 8);
    auto put = [&bytes](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    put(8, 1);
    put(12, 16);
    put(16 + 32, nAreas);
    put(16 + 36, 200);
    put(16 + 40, uint32_t(200 + areas.size() * 240));
    put(16 + 44, uint32_t(links.size()));
    std::memcpy(&bytes[200], areas.data(), areas.size() * 240);
    std::memcpy(&bytes[200 + areas.size() * 240], links.data(), links.size() * 216);
    map.ReadFromData(bytes.data(), uint32_t(bytes.size()));
}

// Distances only, with the same link walk and the same passability test.
uint32_t HeapDijkstra(CWorldMap& map, uint32_t nFrom, uint32_t nTo)
{
    uint32_t nAreas = map.GetAreaCount(0);
    std::vector<uint32_t> distance(nAreas, UINT32_MAX);
    std::vector<int32_t> previous(nAreas, -1);
    using Item = std::pair<uint32_t, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    distance[nFrom] = 0;
    open.push({0, nFrom});
    const uint32_t kPassable = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        if (n == nTo)
            break;
        if (d != distance[n])
            continue;
        const CWorldMapAreaEntry& a = map.GetArea(0, n);
        const uint32_t groups[4][2] = {{a.m_nFirstNorth, a.m_nNorth}, {a.m_nFirstSouth, a.m_nSouth},
                                       {a.m_nFirstWest, a.m_nWest}, {a.m_nFirstEast, a.m_nEast}};
        for (const auto& g : groups) {
            for (uint32_t l = g[0]; l < g[0] + g[1]; l++) {
                const CWorldMapLinkEntry& link = map.GetLink(0, l);
                if (link.m_nArea >= nAreas || (map.GetArea(0, link.m_nArea).m_dwFlags & kPassable) != kPassable)
                    continue;
                uint32_t nd = d + link.m_nDistance;
                if (nd < distance[link.m_nArea]) {
                    distance[link.m_nArea] = nd;
                    previous[link.m_nArea] = int32_t(n);
                    open.push({nd, link.m_nArea});
                }
            }
        }
    }
    std::vector<uint32_t> route;
    for (uint32_t n = nTo; previous[n] != -1; n = uint32_t(previous[n]))
        route.push_back(uint32_t(map.FindLinkTo(0, uint32_t(previous[n]), n)));
    return uint32_t(route.size());
}

// Target: the route search at most 1.5 times the heap Dijkstra below.
void BM_FindShortestRoute(benchmark::State& state)
{
    CWorldMap map;
    uint32_t nSide = uint32_t(state.range(0));
    uint32_t nAreas = nSide * uint32_t(state.range(1));
    BuildGrid(map, nSide, uint32_t(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(map.FindShortestRoute(0, 0, nAreas - 1));
    state.SetLabel(std::to_string(nAreas) + " areas");
}

// Peer: a textbook Dijkstra with a binary heap over the same page's links
// and distances, giving the same route: the same search with no more than
// the standard containers.
void BM_HeapDijkstra(benchmark::State& state)
{
    CWorldMap map;
    uint32_t nSide = uint32_t(state.range(0));
    uint32_t nAreas = nSide * uint32_t(state.range(1));
    BuildGrid(map, nSide, uint32_t(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HeapDijkstra(map, 0, nAreas - 1));
    state.SetLabel(std::to_string(nAreas) + " areas");
}

// 8 x 8 = 64 areas is the bound; 16 x 32 = 512 for the record.
BENCHMARK(BM_FindShortestRoute)->Args({8, 8})->Args({16, 32});
BENCHMARK(BM_HeapDijkstra)->Args({8, 8})->Args({16, 32});

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("world map route 8x8", "BM_FindShortestRoute/8/8", "BM_HeapDijkstra/8/8", 1.5),
                                    Pair("world map route 16x32", "BM_FindShortestRoute/16/32", "BM_HeapDijkstra/16/32", 1.5)});
}
