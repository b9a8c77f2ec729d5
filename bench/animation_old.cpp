// Older characters must cost little more than their cells: 100 characters
// of the older layout (race 0), each with weapon, shield and helmet over
// its body and shadow (five layers of 8-frame BAMs with their east files),
// take the Walk sequence, turn to a facing of their own, step one frame and
// draw it into an area view on a real GL context (SDL's offscreen driver).
// The facings go round with the rounds, so east files, the "W2" split and
// every draw order all take their turn. The peer draws the same five cells
// of the same characters through the bare cell protocol: it picks each
// layer's pair and file by the facing, sets the cycle, steps the frame and
// runs the protocol's calls with the same rectangles, flags and reference
// point, so the pair measures what the class adds (sequence and facing
// bookkeeping, the combined frame, the draw order). Both sides end each
// round with the same flush.
// Each side runs drawn (argument 1, a figure) and with no video target
// (argument 0), where the protocol's calls return at once: the verdict
// judges the latter, the class's own work before the draw calls against the
// same calls issued directly, since the pixels behind the calls are the
// renderer's and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimationCharacterOld.h"
#include "area/Vistaron.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_layers.h"
#include "bench/bench_verdict.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr int kOldCharacters = 100;
constexpr int kFrames = 8;
constexpr int kCycles = 64;
constexpr double kTarget = 3.0;
constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
uint8_t kBenchColors[7] = {1, 2, 3, 4, 5, 6, 7};
const uint16_t kBenchMelee[6] = {1, 0, 0, 0, 0, 0};

// The walking files of the five layers, base and east.
void WriteOldBams()
{
    for (const char* pszSuffix : {"G1", "G1E", "W2", "W2E"}) {
        const std::string strSuffix = pszSuffix;
        bench::WriteLayerBam("UVKR1" + strSuffix, kCycles, kFrames, 48, 80, 4);
        bench::WriteLayerBam("CSHD" + strSuffix, kCycles, kFrames, 48, 20, 100);
        bench::WriteLayerBam("WPMGV" + strSuffix, kCycles, kFrames, 40, 60, 16);
        bench::WriteLayerBam("WPMSH" + strSuffix, kCycles, kFrames, 30, 40, 28);
        bench::WriteLayerBam("WPMHM" + strSuffix, kCycles, kFrames, 20, 20, 40);
    }
}

struct SOldScene {
    SOldScene()
    {
        bReady = bench::OpenLayerView(view, vidMode, layout, "OSTBO1", kViewWidth, kViewHeight);
        for (int i = 0; i < kOldCharacters; i++) {
            auto p = std::make_unique<CCreatureAnimationCharacterOld>(uint16_t(0x6400), kBenchColors,
                                                                      int16_t(i & 15));
            p->EquipWeapon("GV", kBenchColors, 0, kBenchMelee);
            p->EquipShield("SH", kBenchColors);
            p->EquipHelmet("HM", kBenchColors);
            characters.push_back(std::move(p));
        }
    }
    std::vector<uint8_t> layout;
    CVidMode vidMode;
    CVistaron view;
    std::vector<std::unique_ptr<CCreatureAnimationCharacterOld>> characters;
    bool bReady = false;
};

SOldScene* Scene(benchmark::State& state)
{
    if (!bench::StartApplication(WriteOldBams) || !bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static SOldScene* s_pScene = new SOldScene;
    if (!s_pScene->bReady) {
        state.SkipWithError("the area view was not set up");
        return nullptr;
    }
    return s_pScene;
}

CPoint Place(int i)
{
    return CPoint(40 + (i % 10) * 56, 60 + (i / 10) * 40);
}

void BM_OldCharactersDrawn(benchmark::State& state)
{
    SOldScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    int nRound = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kOldCharacters; i++) {
            CCreatureAnimationCharacterOld& a = *pScene->characters[size_t(i)];
            a.SetSequence(CCreatureAnimation::kSequenceWalk);
            a.SetOrientation(int16_t((i + nRound) & 15));
            a.IncrementFrame();
            CRect rFrame, rFx;
            CPoint ptCenter;
            a.GetCurrentFrameRect(rFrame, ptCenter, 0);
            a.CalculateFxRect(rFx, Place(i), ptCenter, 0, rFrame.Width(), rFrame.Height());
            benchmark::DoNotOptimize(
                a.Render(&pScene->view, nullptr, rFrame, Place(i), ptCenter, 0, 0xFFFFFF, rFx, 0, false, 0, 0));
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
        nRound++;
    }
}

// The same cells through the protocol: each layer's pair by the facing's
// parity, its east file above 9, the cycle f / 2, shadow first.
void BM_OldCellsDrawn(benchmark::State& state)
{
    SOldScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    // Every layer's frame is centred; the combined frame is the body's
    // width and height with the largest centre.
    const CRect rFrame(0, 0, 48, 80);
    const CPoint ptCenter(24, 40);
    int nRound = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kOldCharacters; i++) {
            CCreatureAnimationCharacterOld& a = *pScene->characters[size_t(i)];
            const int nFacing = (i + nRound) & 15;
            const int nCell = ((nFacing & 1) != 0 ? 2 : 0) + (nFacing > 9 ? 1 : 0);
            CVidCell* const cells[5] = {&a.m_shadowVidCells[nCell], &a.m_bodyVidCells[nCell],
                                        &a.m_helmetVidCells[nCell], &a.m_shieldVidCells[nCell],
                                        &a.m_weaponVidCells[nCell]};
            const uint32_t dwFlags = CVistaron::kCellFirstCall | 0x04;
            for (CVidCell* pCell : cells) {
                pCell->SequenceSet(uint16_t(nFacing / 2));
                pCell->FrameAdvance();
                pCell->m_rgbTint = 0xFFFFFF;
            }
            const CPoint pos = Place(i);
            CRect rCell = rFrame;
            pScene->view.BlitVidCellClipped(rCell, dwFlags, pos, ptCenter);
            pScene->view.SetCellRect(rCell, dwFlags);
            for (CVidCell* pCell : cells)
                pScene->view.BlitVidCellShaded(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
            const CRect rFx(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + 48,
                            pos.y - ptCenter.y + 80);
            pScene->view.CutWallsFromCell(pos.x, pos.y, 0, ptCenter, rFx, false, dwFlags);
            pScene->view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
            benchmark::DoNotOptimize(
                pScene->view.BlitVidCell(rCell, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags));
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
        nRound++;
    }
}

BENCHMARK(BM_OldCharactersDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldCellsDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("older characters beside their bare cells", "BM_OldCharactersDrawn/0", "BM_OldCellsDrawn/0", kTarget)});
}
