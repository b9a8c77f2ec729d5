// One tick of 500 visual-effect objects with two cells each (a VEF whose two
// components add the same VVC cell, a looping animation), beside stepping
// the same 1,000 cells by hand: the peer takes each cell's animation, applies
// the same frame-step rule and calls CVidCell::FrameAdvance, with the end
// test of the cycle rules. So the pair weighs what the objects add around
// that step: resolving their cells by id, the follow and move steps, the
// direction and position of each cell, the timeline and the end tests.
// Target: at most 2x.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "game/ObjectTable.h"
#include "projectile/VEFObject.h"
#include "projectile/vef_writer.h"
#include "projectile/vvc_writer.h"
#include "video/VidCell.h"

namespace {

constexpr int kObjects = 500;

void WriteFile(const std::string& name, const Bytes& bytes)
{
    std::ofstream("override/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteVisuals()
{
    WriteFile("OSBGLOW.bam", vvc_writer::Animation(1, 8, 8, 8));
    vvc_writer::Vvc vvc;
    vvc.animation = "OSBGLOW";
    vvc.dwBehaviour = 0x8 | 0x1;
    vvc.nFrameRate = 20;
    WriteFile("OSBCELL.vvc", vvc_writer::Write(vvc));
    WriteFile("OSBTWO.vef", vef_writer::WriteVef({{0, 0, 1, "OSBCELL", 0}, {0, 0, 1, "OSBCELL", 0}}, {}));
}

struct CVisualStage {
    CVisualStage() : grid("OSBVIS", search_bitmap::Grid(80, 80, 1))
    {
        CResRef name;
        name = "OSBTWO";
        for (int i = 0; i < kObjects; i++) {
            CVEFObject* p = CVEFObject::CreateAt(name, &grid.m_area, CPoint(20 + (i % 40) * 30, 20 + (i / 40) * 30), -1,
                                                 CPoint(-1, -1), 0, false, -1);
            if (p == nullptr)
                continue;
            p->AIUpdate();  // the timeline adds the two cells
            ids.push_back(p->GetId());
        }
        for (int i = 0; i < 2 * kObjects; i++) {
            cells.push_back(std::make_unique<CVidCell>());
            cells.back()->m_cResCell.SetResRef([] {
                CResRef r;
                r = "OSBGLOW";
                return r;
            }());
        }
    }
    CGridArea grid;
    std::vector<int32_t> ids;
    std::vector<std::unique_ptr<CVidCell>> cells;
};

CVisualStage* Stage(benchmark::State& state)
{
    if (!bench::StartApplication(WriteVisuals)) {
        state.SkipWithError("no installation");
        return nullptr;
    }
    static CVisualStage* s_pStage = new CVisualStage;  // kept as the application is
    if (s_pStage->ids.size() != size_t(kObjects)) {
        state.SkipWithError("the visual effects were not made");
        return nullptr;
    }
    return s_pStage;
}

void BM_VisualEffectObjectsTick(benchmark::State& state)
{
    CVisualStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    for (auto _ : state) {
        for (int32_t nId : pStage->ids) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0)
                pObject->AIUpdate();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_VisualEffectObjectsTick)->Unit(benchmark::kMicrosecond);

void BM_CellsSteppedByHand(benchmark::State& state)
{
    CVisualStage* pStage = Stage(state);
    if (pStage == nullptr)
        return;
    int32_t nTick = 0;
    for (auto _ : state) {
        // Rate 20: a step on every tick but each third.
        const bool bStep = nTick % (30 / (30 - 20)) != 0;
        for (const auto& pCell : pStage->cells) {
            if (!bStep)
                continue;
            benchmark::DoNotOptimize(pCell->IsEndOfSequence());
            pCell->FrameAdvance();
            const uint8_t nLength = pCell->GetCurrentSequenceLength();
            if (nLength > 0 && pCell->m_nCurrentFrame >= nLength)
                pCell->FrameSet(0);
        }
        nTick++;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(BM_CellsSteppedByHand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("500 visual effects of two cells, one tick, beside stepping the cells",
                                         "BM_VisualEffectObjectsTick", "BM_CellsSteppedByHand", 2.0)});
}
