// Drawing 200 monsters of family 0x7000 must cost little more than drawing
// their cells by hand: each animation ("MSOL": split files, an overlay, a
// weapon equipped) takes a sequence, turns and draws one frame into an area
// view; the peer binds the same three cells to the same split files, sets
// the same cycle and frame, and runs the area view's cell protocol on them
// directly (frame clip, canvas, three shaded cells, wall cut, quad fill,
// blit). Both draw into the same view on SDL's offscreen GL driver and
// flush the draw layer once per round.
// Each side runs drawn (argument 1, a figure) and with no video target
// (argument 0), where the protocol's calls return at once: the verdict
// judges the latter, the class's own work before the draw calls against the
// same calls issued directly, since the pixels behind the calls are the
// renderer's and the same on both sides. Target: at most 3x.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation7000.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

constexpr int kMonsters = 200;
constexpr int kCycles = 72;  // eight groups of nine facings
constexpr int kFrames = 6;
constexpr double kTarget = 3.0;
constexpr int32_t kWindow = 512;
// The sequences taken in turn, with the split code and file of each.
constexpr int16_t kSequences[] = {10, 6, 7, 11, 12, 4};
constexpr char kCodes[] = {'1', '2', 0, 0, '1', '3'};
constexpr bool kSecondFile[] = {false, false, false, true, true, false};
constexpr int16_t kGroups[] = {0, 2, 1, 0, 1, 3};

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

// A file of kCycles cycles of kFrames frames of w x h pixels of one entry.
std::vector<uint8_t> CellFile(uint16_t w, uint16_t h, uint8_t nEntry)
{
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    bam.palette[nEntry] = 0x102030u * nEntry;
    for (int f = 0; f < kFrames; f++)
        bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h - 4), true, Bytes(size_t(w) * h, nEntry)});
    for (int c = 0; c < kCycles; c++)
        bam.sequences.push_back(BamSequence{int16_t(kFrames), uint16_t(c * kFrames)});
    for (int c = 0; c < kCycles; c++)
        for (int f = 0; f < kFrames; f++)
            bam.lookup.push_back(uint16_t(f));
    return WriteBamV1(bam);
}

std::string FileName(const char* pszPrefix, bool bSecond, char chCode)
{
    std::string name = std::string(pszPrefix) + (bSecond ? "G2" : "G1");
    if (chCode != 0)
        name += chCode;
    return name;
}

// The view, the files and the monsters' places, made once.
struct SMonsterScene {
    SMonsterScene() : layout(wed_writer::Write({wed_writer::Grid(1, 1, "OSTB71")}, {}, {}, wed_writer::Walls{}))
    {
        OpenScratchIndex();
        g_pfnResourceFactory = &CreateResObject;
        for (bool bSecond : {false, true}) {
            for (char chCode : {char(0), '1', '2', '3', '4', '5', '6', '7'}) {
                AddResource(FileName("MSOL", bSecond, chCode), RES_TYPE_BAM, CellFile(48, 72, 20));
                AddResource(FileName("MSOG", bSecond, chCode), RES_TYPE_BAM, CellFile(32, 48, 30));
            }
            AddResource(FileName("MSOL", bSecond, 0) + "SW", RES_TYPE_BAM, CellFile(40, 40, 40));
        }
        AddResource("OSTB71", RES_TYPE_WED, layout);
        CResRef resLayout;
        resLayout = "OSTB71";
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));
        g_pVidMode = &vidMode;
        bReady = pLayout != nullptr && view.InitTileSets(pLayout, 0, 1) && view.Activate(CRect(0, 0, kWindow, kWindow));
        view.SetWorldSize(CSize(640, 480));
        for (int i = 0; i < kMonsters; i++)
            places.push_back(CPoint(40 + (i * 37) % 560, 80 + (i * 53) % 380));
    }

    std::vector<uint8_t> layout;
    CVidMode vidMode;
    CVistaron view;
    std::vector<CPoint> places;
    bool bReady = false;
};

SMonsterScene* Scene()
{
    static std::unique_ptr<SMonsterScene> s_pScene;
    if (s_pScene == nullptr) {
        if (!bench::OpenContext(kWindow, kWindow))
            return nullptr;
        bench::StartDrawLayer(kWindow, kWindow);
        s_pScene = std::make_unique<SMonsterScene>();
    }
    return s_pScene->bReady ? s_pScene.get() : nullptr;
}

void BM_Monster7000Draw(benchmark::State& state)
{
    SMonsterScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no GL context or area view");
        return;
    }
    uint8_t colors[7] = {};
    const uint16_t attacks[6] = {};
    std::vector<std::unique_ptr<CCreatureAnimation7000>> monsters;
    for (int i = 0; i < kMonsters; i++) {
        monsters.emplace_back(static_cast<CCreatureAnimation7000*>(CCreatureAnimation::Create(0x7F3B, colors, 0)));
        monsters.back()->EquipWeapon("SW", colors, 0, attacks);
    }
    int nTurn = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kMonsters; i++) {
            CCreatureAnimation7000& a = *monsters[size_t(i)];
            const int k = (i + nTurn) % 6;
            a.SetSequence(kSequences[k]);
            a.SetOrientation(int16_t((i + nTurn) & 15));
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
        nTurn++;
    }
}

// The same cells by hand: body, overlay and weapon bound to the files the
// sequence names (prepared names), the cycle of the facing, frame 0.
void BM_BareCellDraw(benchmark::State& state)
{
    SMonsterScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no GL context or area view");
        return;
    }
    struct SCells {
        CVidCell body, overlay, weapon;
    };
    std::vector<std::unique_ptr<SCells>> monsters;
    for (int i = 0; i < kMonsters; i++)
        monsters.push_back(std::make_unique<SCells>());
    CResRef bodies[6], overlays[6], weapons[2];
    for (int k = 0; k < 6; k++) {
        bodies[k] = FileName("MSOL", kSecondFile[k], kCodes[k]).c_str();
        overlays[k] = FileName("MSOG", kSecondFile[k], kCodes[k]).c_str();
    }
    weapons[0] = "MSOLG1SW";
    weapons[1] = "MSOLG2SW";
    int nTurn = 0;
    // Drawn into the view (1), or with no video target (0), where the cell
    // protocol returns before any GL call: that side's CPU work alone.
    const bool bDrawn = state.range(0) != 0;
    bench::CUntargeted untargeted(!bDrawn);
    for (auto _ : state) {
        if (bDrawn)
            DrawClear();
        for (int i = 0; i < kMonsters; i++) {
            SCells& c = *monsters[size_t(i)];
            const int k = (i + nTurn) % 6;
            const int16_t nFacing = int16_t((i + nTurn) & 15);
            const uint16_t nCycle = uint16_t(kGroups[k] * 9 + (nFacing > 8 ? 16 - nFacing : nFacing));
            c.body.m_cResCell.SetResRef(bodies[k]);
            c.overlay.m_cResCell.SetResRef(overlays[k]);
            c.weapon.m_cResCell.SetResRef(weapons[kSecondFile[k] ? 1 : 0]);
            for (CVidCell* pCell : {&c.body, &c.overlay, &c.weapon}) {
                pCell->SequenceSet(nCycle);
                pCell->FrameSet(0);
            }
            CPoint ptCenter;
            CSize size;
            c.body.GetCurrentCenterPoint(ptCenter);
            c.body.GetCurrentFrameSize(size);
            CRect rFrame(0, 0, size.cx, size.cy);
            const CPoint& pos = pScene->places[size_t(i)];
            const CRect rFx(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + size.cx,
                            pos.y - ptCenter.y + size.cy);
            const uint32_t dwFlags = nFacing > 8 ? 0x10 | 0x80 | 0x4 | 0x8 : 0x80 | 0x4 | 0x8;
            CVistaron& view = pScene->view;
            view.BlitVidCellClipped(rFrame, dwFlags, pos, ptCenter);
            if (!view.SetCellRect(rFrame, dwFlags))
                continue;
            view.BlitVidCellShaded(&c.body, ptCenter.x, ptCenter.y, dwFlags, 0);
            view.BlitVidCellShaded(&c.overlay, ptCenter.x, ptCenter.y, dwFlags | 0x8, 0);
            view.BlitVidCellShaded(&c.weapon, ptCenter.x, ptCenter.y, dwFlags | 0x8, 0);
            view.CutWallsFromCell(pos.x, pos.y, 0, ptCenter, rFx, false, dwFlags);
            view.FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
            benchmark::DoNotOptimize(view.BlitVidCell(rFrame, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags));
        }
        if (bDrawn) {
            DrawFlush();
            g_gl.Finish();
        }
        nTurn++;
    }
}

}  // namespace

BENCHMARK(BM_Monster7000Draw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCellDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("0x7000 animations beside their bare cells", "BM_Monster7000Draw/0", "BM_BareCellDraw/0", kTarget)});
}
