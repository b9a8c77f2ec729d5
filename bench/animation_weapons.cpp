// Two-layer monsters drawn into an area view on a real GL context (SDL's
// offscreen driver): 200 animations, half of the one-file-per-sequence
// family (0xE000) and half small humanoids (0x8000), each holding a weapon,
// take a sequence, turn and draw one frame each, every round. The peer
// draws the same two cells of each animation (body and weapon, the same
// cycles and frames) through the bare cell protocol of the area view: the
// same clipped blit, canvas, two shaded blits, wall cut, quad fill and final
// blit, with the frame rectangle and centre worked out by hand. So the pair
// weighs what the families add around the protocol: choosing the files and
// cycles, the flags, the draw order and the tints. The drawn rounds, ended
// with the draw layer flushed and GL finished, are figures; the verdict
// judges both sides run again with no video target, where the protocol's
// calls return at once, since the pixels behind the calls are the
// renderer's and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation8000.h"
#include "animation/CreatureAnimationE000.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench_gl.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

constexpr int kAnimations = 200;
constexpr int32_t kViewSize = 512;
constexpr double kTarget = 3.0;

CRes* CreateResObject(int32_t nType)
{
    CRes* pRes = CreateGameResObject(nType);
    return pRes != nullptr ? pRes : CreateVideoResObject(nType);
}

// Every file of the run stays alive as long as its resource.
std::vector<Bytes>& Files()
{
    static std::vector<Bytes> s_files;
    return s_files;
}

void AddResource(const std::string& name, int32_t nType, Bytes bytes)
{
    Files().push_back(std::move(bytes));
    CResRef resRef;
    resRef = name.c_str();
    CRes* pRes = GetResObject(resRef, nType, true);
    pRes->SetData(Files().back().data(), uint32_t(Files().back().size()), -1, true);
}

// An animation file of nCycles cycles of 4 frames, each a w x h block.
void AddBam(const std::string& name, int nCycles, uint16_t w, uint16_t h, uint8_t nIndex)
{
    BamV1 bam;
    bam.palette[nIndex] = 0x806040 + nIndex;
    for (int f = 0; f < 4; f++)
        bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h - 4), true, Bytes(size_t(w) * h, nIndex)});
    for (int c = 0; c < nCycles; c++)
        bam.sequences.push_back(BamSequence{4, uint16_t(4 * c)});
    for (int c = 0; c < nCycles; c++)
        for (int f = 0; f < 4; f++)
            bam.lookup.push_back(uint16_t(f));
    AddResource(name, RES_TYPE_BAM, WriteBamV1(bam));
}

void AddMonsterFiles()
{
    for (int i = 0; i < CCreatureAnimationE000::kBodySuffixes; i++) {
        const std::string suffix = CCreatureAnimationE000::BodySuffix(i);
        for (const char* pszEnd : {"", "E"}) {
            AddBam("MCyc" + suffix + pszEnd, 8, 48, 64, 3);
            AddBam("MCycS" + suffix + pszEnd, 8, 56, 40, 5);
        }
    }
    for (const char* pszBam : {"G1", "G2", "G1E", "G2E"}) {
        AddBam(std::string("MGNL") + pszBam, 48, 40, 56, 3);
        AddBam(std::string("MGNLS") + pszBam, 48, 48, 32, 5);
    }
    AddResource("OSTWB1", RES_TYPE_WED, wed_writer::Write({wed_writer::Grid(1, 1, "OSTWB1")}, {}, {}, {}));
}

// The cells an animation draws now: body and weapon.
struct SCells {
    CVidCell* pBody;
    CVidCell* pWeapon;
};

SCells DrawnCells(CCreatureAnimation& a)
{
    if (auto* p = dynamic_cast<CCreatureAnimationE000*>(&a))
        return {p->m_currentVidCell, p->m_renderWeapons ? p->m_currentVidCellWeapon : nullptr};
    auto& p = static_cast<CCreatureAnimation8000&>(a);
    return {p.m_currentVidCell, p.m_renderWeapons ? p.m_currentVidCellWeapon : nullptr};
}

// The sequences the rounds go through; all show the weapon.
constexpr int16_t kSequences[] = {7, 10, 11, 6, 4, 12, 2};

void BM_MonstersBesideBareCells(benchmark::State& state)
{
    if (!bench::OpenContext(kViewSize, kViewSize)) {
        state.SkipWithError("no GL context");
        return;
    }
    // Each round runs this benchmark anew: the files and the index are made once.
    static bool s_bFiles = false;
    if (!s_bFiles) {
        OpenScratchIndex();
        g_pfnResourceFactory = &CreateResObject;
        AddMonsterFiles();
        s_bFiles = true;
    }
    bench::StartDrawLayer(kViewSize, kViewSize);
    CResRef resLayout;
    resLayout = "OSTWB1";
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));
    CVidMode target;
    CVidMode* pOldVidMode = g_pVidMode;
    g_pVidMode = &target;
    {
        CVistaron view;
        if (pLayout == nullptr || !view.InitTileSets(pLayout, 0, 1) || !view.Activate(CRect(0, 0, kViewSize, kViewSize))) {
            state.SkipWithError("the area view was not set up");
            return;
        }
        view.SetWorldSize(CSize(640, 480));
        std::vector<std::unique_ptr<CCreatureAnimation>> animations;
        for (int i = 0; i < kAnimations; i++) {
            const uint16_t nId = i % 2 == 0 ? 0xE000 : 0x8000;
            animations.emplace_back(CCreatureAnimation::Create(nId, nullptr, uint16_t(i)));
            animations.back()->EquipWeapon(i % 2 == 0 ? "SW" : "S1", nullptr, (i & 2) != 0 ? 0x80 : 0, nullptr);
        }
        std::vector<CPoint> places;
        for (int i = 0; i < kAnimations; i++)
            places.emplace_back(40 + (i % 20) * 22, 60 + (i / 20) * 40);

        // Every file demanded once before the clock runs, so that neither
        // side pays for loading them.
        for (auto& p : animations)
            for (int16_t nSequence : kSequences)
                for (int16_t nFacing = 0; nFacing < 16; nFacing++) {
                    p->SetSequence(nSequence);
                    p->SetOrientation(nFacing);
                    CRect rFrame;
                    CPoint ptCenter;
                    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
                }
        int nRound = 0;
        auto drawFamilies = [&] {
            for (int i = 0; i < kAnimations; i++) {
                CCreatureAnimation& a = *animations[size_t(i)];
                a.SetSequence(kSequences[(i + nRound) % 7]);
                a.SetOrientation(int16_t((i + nRound) & 15));
                CRect rFrame, rFx;
                CPoint ptCenter;
                a.GetCurrentFrameRect(rFrame, ptCenter, 0);
                a.CalculateFxRect(rFx, places[size_t(i)], ptCenter, 0, rFrame.Width(), rFrame.Height());
                a.Render(&view, nullptr, rFrame, places[size_t(i)], ptCenter, 0, 0xC0C0C0, rFx, 0, false, 0, 0);
            }
        };
        auto drawBare = [&] {
            for (int i = 0; i < kAnimations; i++) {
                const SCells cells = DrawnCells(*animations[size_t(i)]);
                const CPoint& pos = places[size_t(i)];
                // The same cycle again, from its first frame.
                cells.pBody->SequenceSet(cells.pBody->m_nCurrentSequence);
                cells.pBody->FrameSet(0);
                cells.pWeapon->SequenceSet(cells.pBody->m_nCurrentSequence);
                cells.pWeapon->FrameSet(0);
                CPoint c, c2;
                CSize s, s2;
                cells.pBody->GetCurrentCenterPoint(c);
                cells.pBody->GetCurrentFrameSize(s);
                cells.pWeapon->GetCurrentCenterPoint(c2);
                cells.pWeapon->GetCurrentFrameSize(s2);
                const CPoint ptCenter(std::max(c.x, c2.x), std::max(c.y, c2.y));
                CRect rFrame(0, 0, std::max(s.cx + ptCenter.x - c.x, s2.cx + ptCenter.x - c2.x),
                             std::max(s.cy + ptCenter.y - c.y, s2.cy + ptCenter.y - c2.y));
                const CRect rFx(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + rFrame.Width(),
                                pos.y - ptCenter.y + rFrame.Height());
                const uint32_t dwFlags = 0x84;
                view.BlitVidCellClipped(rFrame, dwFlags, pos, ptCenter);
                if (!view.SetCellRect(rFrame, dwFlags))
                    continue;
                cells.pBody->m_rgbTint = 0xC0C0C0;
                cells.pWeapon->m_rgbTint = 0xC0C0C0;
                view.BlitVidCellShaded(cells.pBody, ptCenter.x, ptCenter.y, dwFlags, 0);
                view.BlitVidCellShaded(cells.pWeapon, ptCenter.x, ptCenter.y, dwFlags, 0);
                view.CutWallsFromCell(pos.x, pos.y, 0, ptCenter, rFx, false, dwFlags);
                view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
                view.BlitVidCell(rFrame, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags);
            }
        };
        using Clock = std::chrono::steady_clock;
        double fFamilies = 0, fBare = 0, fFamiliesCpu = 0, fBareCpu = 0;
        for (auto _ : state) {
            ++nRound;
            auto t0 = Clock::now();
            DrawClear();
            drawFamilies();
            DrawFlush();
            g_gl.Finish();
            auto t1 = Clock::now();
            DrawClear();
            drawBare();
            DrawFlush();
            g_gl.Finish();
            auto t2 = Clock::now();
            // Both again with no video target: the CPU work up to the draw
            // calls, which the verdict judges.
            bench::CUntargeted untargeted(true);
            drawFamilies();
            auto t3 = Clock::now();
            drawBare();
            auto t4 = Clock::now();
            fFamilies += std::chrono::duration<double, std::micro>(t1 - t0).count();
            fBare += std::chrono::duration<double, std::micro>(t2 - t1).count();
            fFamiliesCpu += std::chrono::duration<double, std::micro>(t3 - t2).count();
            fBareCpu += std::chrono::duration<double, std::micro>(t4 - t3).count();
        }
        const double n = double(state.iterations());
        state.counters["families_us"] = fFamilies / n;
        state.counters["bare_us"] = fBare / n;
        state.counters["families_cpu_us"] = fFamiliesCpu / n;
        state.counters["bare_cpu_us"] = fBareCpu / n;
        state.counters["ratio"] = fBare > 0 ? fFamilies / fBare : 0;
        animations.clear();
        view.Deactivate();
    }
    g_pVidMode = pOldVidMode;
    DrawShutdown();
}
BENCHMARK(BM_MonstersBesideBareCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("two-layer monsters beside bare cells", "BM_MonstersBesideBareCells@families_cpu_us",
                                         "BM_MonstersBesideBareCells@bare_cpu_us", kTarget)});
}
