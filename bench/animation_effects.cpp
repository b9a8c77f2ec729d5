// Stepping and drawing 200 effect animations must cost little more than
// drawing their cells by hand. The effects are a third spatter over a
// shadow file (a second cell), a third blinking clouds and a third falling
// storms; each round every effect steps its frame machine once and draws
// one frame into an area view. The peer draws the same files, cycles,
// frames, visibility and lift through the area view's cell protocol
// directly (frame clip, canvas, the shadow and the effect shaded, wall cut,
// quad fill, blit): it replays a trace of the states the effects went
// through from the same seed, so both sides draw the same cells in the same
// rounds. Both draw into the same view on SDL's offscreen GL driver and
// flush the draw layer once per round.
// Each side runs drawn (argument 1, a figure) and with no video target
// (argument 0), where the protocol's calls return at once: the verdict
// judges the latter, the class's own work before the draw calls against the
// same calls issued directly, since the pixels behind the calls are the
// renderer's and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimationEffect.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "foundation/Numeric.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

constexpr int kEffects = 200;
constexpr int kTraceRounds = 256;
constexpr int32_t kSeed = 83;
constexpr double kTarget = 3.0;
constexpr int32_t kWindow = 512;
// The ids in turn: spatter with a shadow, a blinking cloud, a falling storm.
constexpr uint16_t kIds[3] = {0x0100, 0x0510, 0x0610};

CRes* CreateResObject(int32_t nType)
{
    CRes* pRes = CreateGameResObject(nType);
    return pRes != nullptr ? pRes : CreateVideoResObject(nType);
}

void AddResource(const std::string& name, int32_t nType, const std::vector<uint8_t>& data)
{
    CResRef resRef;
    resRef = name.c_str();
    GetResObject(resRef, nType, true)->SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), -1, true);
}

// A file of nCycles cycles of 6 frames of w x h pixels of one entry.
std::vector<uint8_t> CellFile(int nCycles, uint16_t w, uint16_t h, uint8_t nEntry)
{
    constexpr int kFrames = 6;
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    bam.palette[nEntry] = 0x102030u * nEntry;
    for (int f = 0; f < kFrames; f++)
        bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h - 4), true, Bytes(size_t(w) * h, nEntry)});
    for (int c = 0; c < nCycles; c++)
        bam.sequences.push_back(BamSequence{int16_t(kFrames), uint16_t(c * kFrames)});
    for (int c = 0; c < nCycles; c++)
        for (int f = 0; f < kFrames; f++)
            bam.lookup.push_back(uint16_t(f));
    return WriteBamV1(bam);
}

std::vector<std::unique_ptr<CCreatureAnimationEffect>> MakeEffects()
{
    SeedRandom(kSeed);
    std::vector<std::unique_ptr<CCreatureAnimationEffect>> effects;
    for (int i = 0; i < kEffects; i++)
        effects.emplace_back(
            static_cast<CCreatureAnimationEffect*>(CCreatureAnimation::Create(kIds[i % 3], nullptr, 0)));
    return effects;
}

// What one effect showed in one round, after its step.
struct SEffectState {
    bool bVisible;
    uint16_t nCycle;
    uint16_t nFrame;
    uint16_t nLift;
};

// The view, the files, the places and the trace, made once.
struct SEffectScene {
    SEffectScene() : layout(wed_writer::Write({wed_writer::Grid(1, 1, "OSTB83")}, {}, {}, wed_writer::Walls{}))
    {
        OpenScratchIndex();
        g_pfnResourceFactory = &CreateResObject;
        AddResource("SPCHUNKS", RES_TYPE_BAM, CellFile(4, 48, 48, 20));
        AddResource("SPSHADOW", RES_TYPE_BAM, CellFile(1, 64, 24, 30));
        AddResource("STNKCLDD", RES_TYPE_BAM, CellFile(3, 96, 64, 40));
        AddResource("SPIceStm", RES_TYPE_BAM, CellFile(3, 40, 80, 50));
        AddResource("OSTB83", RES_TYPE_WED, layout);
        CResRef resLayout;
        resLayout = "OSTB83";
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));
        g_pVidMode = &vidMode;
        bReady = pLayout != nullptr && view.InitTileSets(pLayout, 0, 1) && view.Activate(CRect(0, 0, kWindow, kWindow));
        view.SetWorldSize(CSize(640, 480));
        for (int i = 0; i < kEffects; i++)
            places.push_back(CPoint(40 + (i * 37) % 560, 240 + (i * 53) % 220));
        // The states the effects go through from the seed, round by round.
        auto effects = MakeEffects();
        for (int r = 0; r < kTraceRounds; r++) {
            for (auto& p : effects) {
                p->IncrementFrame();
                trace.push_back(SEffectState{p->m_bVisible != 0, p->m_effectVidCell.m_nCurrentSequence,
                                             uint16_t(p->m_effectVidCell.GetCurrentFrameId()), p->m_nLift});
            }
        }
    }

    std::vector<uint8_t> layout;
    CVidMode vidMode;
    CVistaron view;
    std::vector<CPoint> places;
    std::vector<SEffectState> trace;  // kTraceRounds x kEffects
    bool bReady = false;
};

SEffectScene* Scene()
{
    static std::unique_ptr<SEffectScene> s_pScene;
    if (s_pScene == nullptr) {
        if (!bench::OpenContext(kWindow, kWindow))
            return nullptr;
        bench::StartDrawLayer(kWindow, kWindow);
        s_pScene = std::make_unique<SEffectScene>();
    }
    return s_pScene->bReady ? s_pScene.get() : nullptr;
}

void BM_EffectAnimationDraw(benchmark::State& state)
{
    SEffectScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no GL context or area view");
        return;
    }
    auto effects = MakeEffects();
    int nRound = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        // Past the trace the effects start again, as the peer does.
        if (nRound == kTraceRounds) {
            state.PauseTiming();
            effects = MakeEffects();
            nRound = 0;
            state.ResumeTiming();
        }
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kEffects; i++) {
            CCreatureAnimationEffect& a = *effects[size_t(i)];
            a.IncrementFrame();
            CRect rFrame, rFx;
            CPoint ptCenter;
            a.GetCurrentFrameRect(rFrame, ptCenter, 0);
            a.CalculateFxRect(rFx, pScene->places[size_t(i)], ptCenter, 0, rFrame.Width(), rFrame.Height());
            benchmark::DoNotOptimize(a.Render(&pScene->view, nullptr, rFrame, pScene->places[size_t(i)], ptCenter, 0,
                                              0xC0C0C0, rFx, 0, false, 0, 0));
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
        nRound++;
    }
}

// The same cells by hand, from the trace.
void BM_BareEffectCellDraw(benchmark::State& state)
{
    SEffectScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no GL context or area view");
        return;
    }
    struct SCells {
        CVidCell effect, shadow;
        bool bShadow = false;
    };
    std::vector<std::unique_ptr<SCells>> cells;
    CResRef names[3], shadowName;
    names[0] = "SPCHUNKS", names[1] = "STNKCLDD", names[2] = "SPIceStm", shadowName = "SPSHADOW";
    for (int i = 0; i < kEffects; i++) {
        cells.push_back(std::make_unique<SCells>());
        cells.back()->effect.m_cResCell.SetResRef(names[i % 3]);
        cells.back()->bShadow = i % 3 == 0;
        if (cells.back()->bShadow)
            cells.back()->shadow.m_cResCell.SetResRef(shadowName);
    }
    int nRound = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        const SEffectState* pStates = &pScene->trace[size_t(nRound % kTraceRounds) * kEffects];
        for (int i = 0; i < kEffects; i++) {
            const SEffectState& s = pStates[i];
            if (!s.bVisible)
                continue;
            SCells& c = *cells[size_t(i)];
            c.effect.SequenceSet(s.nCycle);
            c.effect.FrameSet(s.nFrame);
            c.shadow.FrameSet(s.nFrame);
            CPoint ptCenter, ptShadow;
            CSize size, shadowSize;
            c.effect.GetCurrentCenterPoint(ptCenter);
            c.effect.GetCurrentFrameSize(size);
            CRect rFrame(0, 0, size.cx, size.cy);
            if (c.bShadow) {
                // Spatter never lifts: the frame covers both cells about the
                // larger centre.
                c.shadow.GetCurrentCenterPoint(ptShadow);
                c.shadow.GetCurrentFrameSize(shadowSize);
                const CPoint ptBoth(std::max(ptCenter.x, ptShadow.x), std::max(ptCenter.y, ptShadow.y));
                rFrame = CRect(0, 0, std::max(size.cx + ptBoth.x - ptCenter.x, shadowSize.cx + ptBoth.x - ptShadow.x),
                               std::max(size.cy + ptBoth.y - ptCenter.y, shadowSize.cy + ptBoth.y - ptShadow.y));
                ptCenter = ptBoth;
            }
            const CPoint pos(pScene->places[size_t(i)].x, pScene->places[size_t(i)].y - s.nLift);
            const CRect rFx(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + rFrame.Width(),
                            pos.y - ptCenter.y + rFrame.Height());
            const uint32_t dwFlags = c.bShadow ? 0x80 | 0x4 : 0x1;
            CVistaron& view = pScene->view;
            view.BlitVidCellClipped(rFrame, dwFlags, pos, ptCenter);
            if (!view.SetCellRect(rFrame, dwFlags))
                continue;
            if (c.bShadow)
                view.BlitVidCellShaded(&c.shadow, ptCenter.x, ptCenter.y, dwFlags, 0);
            view.BlitVidCellShaded(&c.effect, ptCenter.x, ptCenter.y, dwFlags, 0);
            view.CutWallsFromCell(pos.x, pos.y, 0, ptCenter, rFx, false, dwFlags);
            view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
            benchmark::DoNotOptimize(view.BlitVidCell(rFrame, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags));
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
        nRound++;
    }
}

}  // namespace

BENCHMARK(BM_EffectAnimationDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEffectCellDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("effect animations beside their bare cells", "BM_EffectAnimationDraw/0",
                                         "BM_BareEffectCellDraw/0", kTarget)});
}
