// A door of 40 search-map cells in each state switched 1,000 times (open,
// close, open ...) beside the plainest form of the same work: a byte grid of
// the map's size in which each switch tests the closed cells for occupants
// when it closes, clears the door bit of the old state's 40 cells and sets
// it in the new state's 40. The peer keeps its cells in the same vectors
// and its bits where the map keeps them. Target: the door at most three
// times its peer.
#include <benchmark/benchmark.h>

#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <vector>

#include "area/AreaObjects.h"
#include "script/ObjectPattern.h"

namespace {

constexpr int32_t kCells = 64;
constexpr uint16_t kDoorCells = 40;
constexpr int kSwitches = 1000;
constexpr double kTarget = 3.0;
constexpr uint8_t kDoorBit = CAreaSearchMap::kDoorMark;
constexpr uint8_t kOccupants = CAreaSearchMap::kYieldingMask | CAreaSearchMap::kBlockingMask;

// A door whose open cells are row 10 and whose closed cells are row 20,
// columns 10 to 49.
area_writer::Area DoorArea()
{
    area_writer::Area a;
    for (uint16_t y : {10, 20})
        for (uint16_t x = 10; x < 10 + kDoorCells; x++)
            a.records[area_writer::kCells].push_back(area_writer::Rec(4).Pt(0, x, y).b);
    a.records[area_writer::kPoints].push_back(area_writer::Rec(4).Pt(0, 400, 180).b);
    a.records[area_writer::kDoors].push_back(area_writer::Rec(256)
                                                 .Range(0x34, 0, 1)
                                                 .Range(0x3C, 0, kDoorCells)
                                                 .Range(0x44, kDoorCells, kDoorCells)
                                                 .b);
    return a;
}

struct CDoorArea : CGridArea {
    CDoorArea() : CGridArea("OSTARD", search_bitmap::Grid(kCells, kCells, 1), DoorArea()) {}
};

// The peer's door: the same cell lists over a plain byte grid.
struct CPlainDoor {
    std::vector<uint8_t> grid = std::vector<uint8_t>(size_t(kCells) * kCells, 0);
    std::vector<CPoint> openCells, closedCells;
    bool bOpen = false;

    void Switch()
    {
        if (bOpen)
            for (const CPoint& c : closedCells)
                if ((grid[size_t(c.y) * kCells + size_t(c.x)] & kOccupants) != 0)
                    return;
        for (const CPoint& c : bOpen ? openCells : closedCells)
            grid[size_t(c.y) * kCells + size_t(c.x)] &= uint8_t(~kDoorBit);
        bOpen = !bOpen;
        for (const CPoint& c : bOpen ? openCells : closedCells)
            grid[size_t(c.y) * kCells + size_t(c.x)] |= kDoorBit;
    }
};

void BM_DoorSwitchesAgainstByteGrid(benchmark::State& state)
{
    CDoorArea doors;
    CGameDoor& door = *doors.m_area.GetDoors()[0];
    CPlainDoor plain;
    plain.openCells.assign(door.m_openCells.begin(), door.m_openCells.end());
    plain.closedCells.assign(door.m_closedCells.begin(), door.m_closedCells.end());
    const CObjectSpecifier opener;
    using Clock = std::chrono::steady_clock;
    double dDoor = 0, dPlain = 0;  // seconds over this run
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kSwitches; i++)
            door.SetOpenState(opener, true);
        auto t1 = Clock::now();
        for (int i = 0; i < kSwitches; i++)
            plain.Switch();
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(plain.grid.data());
        dDoor += std::chrono::duration<double>(t1 - t0).count();
        dPlain += std::chrono::duration<double>(t2 - t1).count();
    }
    if (door.IsOpen() != plain.bOpen)
        state.SkipWithError("the door and its peer went different ways");
    const double n = double(state.iterations());
    state.counters["door_us"] = dDoor * 1e6 / n;
    state.counters["plain_us"] = dPlain * 1e6 / n;
}

BENCHMARK(BM_DoorSwitchesAgainstByteGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("door switches beside a byte grid", "BM_DoorSwitchesAgainstByteGrid@door_us",
                                         "BM_DoorSwitchesAgainstByteGrid@plain_us", kTarget)});
}
