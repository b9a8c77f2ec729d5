// Characters must cost little more than their cells: 200 male human
// fighters, each with weapon, shield and helmet (four layers of 8-frame
// BAMs), take the Walk sequence and then, for each of eight facings, turn,
// step one frame and draw it into an area view on a real GL context (SDL's
// offscreen driver). The peer draws the same four cells of the same
// characters through the bare cell protocol: it sets each cell's cycle,
// steps its frame and runs the protocol's calls with the same rectangles,
// flags and reference point, so the pair measures what the character class
// adds (sequence and facing bookkeeping, the combined frame, the draw
// order). Both sides end each round with the same flush.
// Each side runs drawn (argument 1, a figure) and with no video target
// (argument 0), where the protocol's calls return at once: the verdict
// judges the latter, the class's own work before the draw calls against the
// same calls issued directly, since the pixels behind the calls are the
// renderer's and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimationCharacter.h"
#include "area/Vistaron.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_layers.h"
#include "bench/bench_verdict.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr int kCharacters = 200;
constexpr int kFrames = 8;
constexpr double kTarget = 3.0;
constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
uint8_t kBenchColors[7] = {1, 2, 3, 4, 5, 6, 7};
const uint16_t kBenchMelee[6] = {1, 0, 0, 0, 0, 0};

// The walking fighter's BAMs: general cells of body, weapon, shield and helmet.
void WriteCharacterBams()
{
    bench::WriteLayerBam("CHMB1G1", 99, kFrames, 48, 80, 4);
    bench::WriteLayerBam("CHMB1G11", 99, kFrames, 48, 80, 4);
    bench::WriteLayerBam("WQLGVG1", 99, kFrames, 40, 60, 16);
    bench::WriteLayerBam("WQLSHG1", 99, kFrames, 30, 40, 28);
    bench::WriteLayerBam("WQLHMG1", 99, kFrames, 20, 20, 40);
}

struct SCharacterScene {
    SCharacterScene()
    {
        bReady = bench::OpenLayerView(view, vidMode, layout, "OSTBC1", kViewWidth, kViewHeight);
        for (int i = 0; i < kCharacters; i++) {
            auto p = std::make_unique<CCreatureAnimationCharacter>(uint16_t(0x6100), kBenchColors, int16_t(i & 15));
            p->EquipWeapon("GV", kBenchColors, 0, kBenchMelee);
            p->EquipShield("SH", kBenchColors);
            p->EquipHelmet("HM", kBenchColors);
            characters.push_back(std::move(p));
        }
    }
    std::vector<uint8_t> layout;
    CVidMode vidMode;
    CVistaron view;
    std::vector<std::unique_ptr<CCreatureAnimationCharacter>> characters;
    bool bReady = false;
};

SCharacterScene* Scene(benchmark::State& state)
{
    if (!bench::StartApplication(WriteCharacterBams) || !bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static SCharacterScene* s_pScene = new SCharacterScene;
    if (!s_pScene->bReady) {
        state.SkipWithError("the area view was not set up");
        return nullptr;
    }
    return s_pScene;
}

CPoint Place(int i)
{
    return CPoint(40 + (i % 20) * 28, 60 + (i / 20) * 40);
}

void BM_CharactersDrawn(benchmark::State& state)
{
    SCharacterScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kCharacters; i++) {
            CCreatureAnimationCharacter& a = *pScene->characters[size_t(i)];
            a.SetSequence(CCreatureAnimation::kSequenceWalk);
            for (int16_t nFacing = 0; nFacing < 16; nFacing += 2) {
                a.SetOrientation(nFacing);
                a.IncrementFrame();
                CRect rFrame, rFx;
                CPoint ptCenter;
                a.GetCurrentFrameRect(rFrame, ptCenter, 0);
                a.CalculateFxRect(rFx, Place(i), ptCenter, 0, rFrame.Width(), rFrame.Height());
                benchmark::DoNotOptimize(a.Render(&pScene->view, nullptr, rFrame, Place(i), ptCenter, 0, 0xFFFFFF,
                                                  rFx, 0, false, 0, 0));
            }
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
    }
}

// The same cells through the protocol, in the order a facing toward the
// viewer draws them.
void BM_CellsDrawn(benchmark::State& state)
{
    SCharacterScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    // Every layer's frame is centred; the combined frame is the body's
    // width and height with the largest centre.
    const CRect rFrame(0, 0, 48, 80);
    const CPoint ptCenter(24, 40);
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kCharacters; i++) {
            CCreatureAnimationCharacter& a = *pScene->characters[size_t(i)];
            CVidCell* const cells[4] = {a.m_currentVidCell, a.m_currentVidCellHelmet, a.m_currentVidCellShield,
                                        a.m_currentVidCellWeapon};
            for (int nFacing = 0; nFacing < 16; nFacing += 2) {
                const int nStored = nFacing <= 8 ? nFacing : 16 - nFacing;
                const uint32_t dwFlags = CVistaron::kCellFirstCall | 0x04 | (nFacing > 8 ? 0x10 : 0);
                for (CVidCell* pCell : cells) {
                    pCell->SequenceSet(uint16_t(nStored));
                    pCell->FrameAdvance();
                    pCell->m_rgbTint = 0xFFFFFF;
                }
                const CPoint pos = Place(i);
                CRect rCell = rFrame;
                pScene->view.BlitVidCellClipped(rCell, dwFlags, pos, ptCenter);
                pScene->view.SetCellRect(rCell, dwFlags);
                for (CVidCell* pCell : cells)
                    pScene->view.BlitVidCellShaded(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
                const CRect rFx(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + 48, pos.y - ptCenter.y + 80);
                pScene->view.CutWallsFromCell(pos.x, pos.y, 0, ptCenter, rFx, false, dwFlags);
                pScene->view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
                benchmark::DoNotOptimize(pScene->view.BlitVidCell(rCell, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags));
            }
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
    }
}

BENCHMARK(BM_CharactersDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellsDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("characters beside their bare cells", "BM_CharactersDrawn/0", "BM_CellsDrawn/0", kTarget)});
}
