// Multi-part creatures drawn into a 1024 x 768 area view on a real GL
// context (SDL's offscreen driver): 20 dragons of nine parts and 20 MTAN of
// four parts, one frame each per round, ten of the dragons outside the view.
// The project side asks each animation for its frame and calls its Render,
// stepping a frame after; its peer draws the same visible parts of the same
// cells through the bare cell protocol of the area view (the six steps per
// part, with each part's rectangle and centre read from its cell) and steps
// the same cells. Both sides end their round with the draw layer flushed
// and GL finished; those times are figures. The verdict judges both sides
// run again with no video target, where the protocol's calls return at
// once: the animations' own work before the draw calls against the same
// calls issued directly, since the pixels behind them are the renderer's
// and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimation1000.h"
#include "animation/CreatureAnimation1200.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench_gl.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kDragons = 20;
constexpr int32_t kTans = 20;
constexpr double kTarget = 3.0;

CRes* CreateLargeResObject(int32_t nType)
{
    CRes* pRes = CreateGameResObject(nType);
    return pRes != nullptr ? pRes : CreateVideoResObject(nType);
}

// Kept alive for the resources, which point into them.
std::vector<std::vector<uint8_t>>& LargeFiles()
{
    static std::vector<std::vector<uint8_t>> files;
    return files;
}

void AddLargeResource(const std::string& strName, int32_t nType, std::vector<uint8_t> data)
{
    LargeFiles().push_back(std::move(data));
    const std::vector<uint8_t>& bytes = LargeFiles().back();
    CResRef resRef;
    resRef = strName.c_str();
    CRes* pRes = GetResObject(resRef, nType, true);
    pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
}

// A part: nCycles cycles of 2 frames of a w x h block, palette entries
// 1 to 4 in stripes, centred.
void AddPart(const std::string& strName, int nCycles, uint16_t w, uint16_t h)
{
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    for (int i = 1; i <= 4; i++)
        bam.palette[i] = 0x302010u * uint32_t(i);
    Bytes pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = uint8_t(1 + (i / w) % 4);
    bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h / 2), true, pixels});
    bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h / 2 + 2), true, pixels});
    for (int c = 0; c < nCycles; c++)
        bam.sequences.push_back(BamSequence{2, uint16_t(2 * c)});
    for (int c = 0; c < nCycles; c++) {
        bam.lookup.push_back(0);
        bam.lookup.push_back(1);
    }
    AddLargeResource(strName, RES_TYPE_BAM, WriteBamV1(bam));
}

void AddLargeParts()
{
    // The dragons' Ready group at every stored facing, the MTAN groups.
    for (int d = 0; d <= 8; d++)
        for (int p = 1; p <= 9; p++)
            AddPart("MDR12" + std::to_string(p) + "0" + std::to_string(d), 27, 64, 48);
    for (int g = 1; g <= 3; g++)
        for (int p = 1; p <= 4; p++) {
            const std::string strName = "MTANG" + std::to_string(g) + std::to_string(p);
            AddPart(strName, 80, 48, 64);
            AddPart(strName + "E", 80, 48, 64);
        }
    AddLargeResource("OSTLG1", RES_TYPE_WED, wed_writer::Write({wed_writer::Grid(1, 1, "OSTLG1")}));
}

struct SLargeCreature {
    std::unique_ptr<CCreatureAnimation> pAnimation;
    CPoint pos;           // world position
    CVidCell* pParts;     // the drawn group, for the peer
    int32_t nParts;       // its parts
    bool bMirrored;       // drawn flipped
};

// The peer: the visible parts through the six steps, as the animations do,
// with the same flags and the same cut mode.
void DrawPartsBare(CVistaron& view, SLargeCreature& creature, const CRect& rVisible, uint32_t dwFlags)
{
    for (int32_t i = 0; i < creature.nParts; i++) {
        CVidCell& cell = creature.pParts[i];
        CPoint c;
        CSize size;
        cell.GetCurrentCenterPoint(c);
        cell.GetCurrentFrameSize(size);
        const int32_t nLeft = creature.bMirrored ? creature.pos.x - (size.cx - c.x) : creature.pos.x - c.x;
        const CRect rFx(nLeft, creature.pos.y - c.y, nLeft + size.cx, creature.pos.y - c.y + size.cy);
        if (rFx.right <= rVisible.left || rFx.left >= rVisible.right || rFx.bottom <= rVisible.top ||
            rFx.top >= rVisible.bottom)
            continue;
        CRect rect(0, 0, size.cx, size.cy);
        if (!view.BlitVidCellClipped(rect, dwFlags, creature.pos, c) || !view.SetCellRect(rect, dwFlags))
            continue;
        view.BlitVidCellShaded(&cell, c.x, c.y, dwFlags, 0);
        view.CutWallsFromCell(creature.pos.x, creature.pos.y, 0, c, rFx, false, dwFlags);
        view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        view.BlitVidCell(rect, creature.pos.x, creature.pos.y, c.x, c.y, dwFlags);
    }
    for (int32_t i = 0; i < creature.nParts; i++)
        creature.pParts[i].FrameAdvance();
}

void BM_LargeCreaturesBesideBareParts(benchmark::State& state)
{
    if (!bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    bench::StartDrawLayer(kViewWidth, kViewHeight);
    OpenScratchIndex();
    g_pfnResourceFactory = &CreateLargeResObject;
    AddLargeParts();
    CVidMode target;
    CVidMode* pOldVidMode = g_pVidMode;
    g_pVidMode = &target;
    {
        CResRef resLayout;
        resLayout = "OSTLG1";
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));
        CVistaron view;
        if (pLayout == nullptr || !view.InitTileSets(pLayout, 0, CVistaron::kSelectDay) ||
            !view.Activate(CRect(0, 0, kViewWidth, kViewHeight))) {
            state.SkipWithError("the area view was not set up");
            return;
        }
        view.SetWorldSize(CSize(4096, 2048));
        const CRect rVisible = view.GetWorldViewRect();
        std::vector<SLargeCreature> creatures;
        const uint8_t colors[7] = {};
        for (int32_t i = 0; i < kDragons; i++) {
            // Even dragons in the view, odd ones far to its right.
            const CPoint pos(i % 2 == 0 ? 120 + 40 * i : 2500 + 40 * i, 200 + 20 * i);
            auto* p = dynamic_cast<CCreatureAnimation1200*>(CCreatureAnimation::Create(0x1200, colors, uint16_t(i)));
            creatures.push_back({std::unique_ptr<CCreatureAnimation>(p), pos, p->m_currentVidCell, p->m_nParts,
                                 p->IsMirrored()});
        }
        for (int32_t i = 0; i < kTans; i++) {
            auto* p = dynamic_cast<CCreatureAnimation1000*>(CCreatureAnimation::Create(0x1100, colors, uint16_t(i)));
            creatures.push_back({std::unique_ptr<CCreatureAnimation>(p), CPoint(80 + 45 * i, 500 + 8 * i),
                                 p->m_currentVidCell, p->m_nParts, false});
        }
        auto drawOurs = [&] {
            for (SLargeCreature& creature : creatures) {
                CRect rFrame, rFx;
                CPoint ptCenter;
                creature.pAnimation->GetCurrentFrameRect(rFrame, ptCenter, 0);
                creature.pAnimation->Render(&view, nullptr, rFrame, creature.pos, ptCenter, 0, 0xFFFFFF, rFx, 0,
                                            false, 0, 0);
                creature.pAnimation->IncrementFrame();
            }
        };
        auto drawPeer = [&] {
            for (SLargeCreature& creature : creatures) {
                // The animations' own flags: 0x84 for the dragons (0x10
                // flipped), 0x4 | 0x80 for MTAN with its east cells.
                const uint32_t dwFlags = creature.bMirrored ? 0x94 : 0x84;
                DrawPartsBare(view, creature, rVisible, dwFlags);
            }
        };
        using Clock = std::chrono::steady_clock;
        double fOurs = 0, fPeer = 0, fOursCpu = 0, fPeerCpu = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            DrawClear();
            drawOurs();
            DrawFlush();
            g_gl.Finish();
            auto t1 = Clock::now();
            DrawClear();
            drawPeer();
            DrawFlush();
            g_gl.Finish();
            auto t2 = Clock::now();
            // Both again with no video target: the CPU work up to the draw
            // calls, which the verdict judges.
            bench::CUntargeted untargeted(true);
            drawOurs();
            auto t3 = Clock::now();
            drawPeer();
            auto t4 = Clock::now();
            fOurs += std::chrono::duration<double, std::micro>(t1 - t0).count();
            fPeer += std::chrono::duration<double, std::micro>(t2 - t1).count();
            fOursCpu += std::chrono::duration<double, std::micro>(t3 - t2).count();
            fPeerCpu += std::chrono::duration<double, std::micro>(t4 - t3).count();
        }
        const double n = double(state.iterations());
        state.counters["ours_us"] = fOurs / n;
        state.counters["peer_us"] = fPeer / n;
        state.counters["ours_cpu_us"] = fOursCpu / n;
        state.counters["peer_cpu_us"] = fPeerCpu / n;
        state.counters["ratio"] = fPeer > 0 ? fOurs / fPeer : 0;
        creatures.clear();
        view.Deactivate();
    }
    g_pVidMode = pOldVidMode;
    CloseScratchIndex();
    g_pfnResourceFactory = nullptr;
    DrawShutdown();
}
BENCHMARK(BM_LargeCreaturesBesideBareParts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("large creatures beside their bare parts",
                                         "BM_LargeCreaturesBesideBareParts@ours_cpu_us",
                                         "BM_LargeCreaturesBesideBareParts@peer_cpu_us", kTarget)});
}
