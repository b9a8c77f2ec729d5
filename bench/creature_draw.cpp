// 150 creatures standing over open, explored and seen ground, each drawn
// once a frame through its own drawing (the tests that keep it out, its
// light and colour, transparency, mirror images and overlays off, the body)
// beside a peer that hands the same 150 animations the same frames, points,
// flags and colours directly, as the area view's cell protocol takes them.
// Both sides reach the same animation drawing, which goes through the
// view's protocol as the animation families do (frame rectangle, canvas,
// shaded cell, wall cut, quad, blit), and both put real pixels into a view
// on SDL's offscreen GL driver: the body is a 40 x 80 frame of an animation
// file, tinted by the colour handed to it. Each side ends its round with
// the same flush. Before timing, one frame of each side is read back: the
// peer must hand every creature the values the creature's drawing handed
// and leave the very same pixels, or the run stops. Each round also runs
// both sides without a video target, where the protocol's calls return at
// once: per creature, what the creature's own drawing costs before the draw
// calls beside a peer that issues the same calls directly. That is what the
// verdict judges, since the pixels behind the calls are the renderer's and
// the same on both sides; the drawn frames' times are figures. Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

constexpr int kCreatures = 150;
constexpr double kTarget = 3.0;
constexpr int kBareRounds = 20;
constexpr int32_t kViewWidth = 1280;
constexpr int32_t kViewHeight = 960;
constexpr uint16_t kBodyWidth = 40;
constexpr uint16_t kBodyHeight = 80;
const CPoint kBodyFeet(20, 70);
constexpr char kBodyFile[] = "OSDRAWB";

// The body's frame: a figure of four palette colours inside a transparent
// margin, so that the drawing decodes, tints and blends varied pixels.
void WriteBodyFile()
{
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    for (uint32_t n = 1; n <= 4; n++)
        bam.palette[n] = 0x203040u * n;
    Bytes pixels(size_t(kBodyWidth) * kBodyHeight, 0);
    for (int32_t y = 4; y < kBodyHeight - 2; y++)
        for (int32_t x = 6; x < kBodyWidth - 6; x++)
            pixels[size_t(y) * kBodyWidth + size_t(x)] = uint8_t(1 + (x / 5 + y / 9) % 4);
    bam.frames.push_back(BamFrame{kBodyWidth, kBodyHeight, int16_t(kBodyFeet.x), int16_t(kBodyFeet.y), true, pixels});
    bam.sequences.push_back(BamSequence{1, 0});
    bam.lookup.push_back(0);
    const Bytes bytes = WriteBamV1(bam);
    std::ofstream(std::string("override/") + kBodyFile + ".bam", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

CResRef BodyRef()
{
    CResRef name;
    name = kBodyFile;
    return name;
}

// What one drawing handed the body.
struct SHanded {
    CRect rFrame, rFx;
    CPoint pos, ptCenter;
    uint32_t dwFlags = 0, rgbTint = 0;
    int32_t nWallMode = 0, nPosZ = 0;
    uint8_t nTransparency = 0;
    bool operator==(const SHanded& o) const
    {
        return SameRect(rFrame, o.rFrame) && SameRect(rFx, o.rFx) && pos == o.pos && ptCenter == o.ptCenter &&
               dwFlags == o.dwFlags && rgbTint == o.rgbTint && nWallMode == o.nWallMode && nPosZ == o.nPosZ &&
               nTransparency == o.nTransparency;
    }
    static bool SameRect(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// The body's frame drawn through the area view's object protocol, in the
// colour it is handed, as an animation family draws its cell.
class CDrawnBody : public CCreatureAnimation {
public:
    CDrawnBody() : m_cell(BodyRef())
    {
        m_animationID = 0x6000;
        m_cell.SequenceSet(0);
        m_cell.FrameSet(0);
    }
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t) override
    {
        rFrame = CRect(0, 0, kBodyWidth, kBodyHeight);
        ptCenter = kBodyFeet;
    }
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& c, int32_t z, int32_t w, int32_t h) override
    {
        rFx = CRect(pos.x - c.x, pos.y - c.y + z, pos.x - c.x + w, pos.y - c.y + z + h);
    }
    bool Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool, int32_t nPosZ,
                uint8_t nTransparency) override
    {
        m_nDraws++;
        m_last = SHanded{rFrame, rFx, pos, ptCenter, dwFlags, rgbTint, nWallMode, nPosZ, nTransparency};
        CRect rCell = rFrame;
        pView->BlitVidCellClipped(rCell, dwFlags, pos, ptCenter);
        if (!pView->SetCellRect(rCell, dwFlags))
            return false;
        m_cell.m_rgbTint = rgbTint;
        pView->BlitVidCellShaded(&m_cell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
        pView->CutWallsFromCell(pos.x, pos.y - nPosZ, nPosZ, ptCenter, rFx, nWallMode != 0, dwFlags);
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        const bool bBlitted = pView->BlitVidCell(rCell, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags);
        m_nBlits += bBlitted ? 1 : 0;
        return bBlitted;
    }
    CVidCell m_cell;
    int64_t m_nDraws = 0;
    int64_t m_nBlits = 0;
    SHanded m_last;
};

struct CCrowd {
    CCrowd() : grid("OSDRAWC", search_bitmap::Grid(80, 80, 1))
    {
        bench::StartDrawLayer(kViewWidth, kViewHeight);
        g_gl.Enable(GL_TEXTURE_2D);  // as the program's start-up leaves it
        g_pVidMode = &vidMode;
        CGameArea& area = grid.m_area;
        CAreaVisibility& vis = area.GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            vis.MarkCellSeen(i, 1);
        bViewReady = view_fixture::ActivateView(area, CRect(0, 0, kViewWidth, kViewHeight));
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int n = 0; n < kCreatures; n++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "drawn");
            auto* pBody = new CDrawnBody;
            pSprite->GetAnimation().Adopt(pBody);
            const CPoint pt(40 + (n % 15) * 80, 100 + (n / 15) * 80);
            pSprite->AddToArea(&area, pt, 0, CGameArea::kListFront);
            area.AdoptActor(pSprite);
            pSprite->SetPrevPos(pt);
            pSprite->m_nSightedCountdown = 8;
            sprites.push_back(pSprite);
            bodies.push_back(pBody);
        }
        area.UpdateObjectLists();
    }
    CVidMode vidMode;
    CGridArea grid;
    bool bViewReady = false;
    std::vector<CGameSprite*> sprites;
    std::vector<CDrawnBody*> bodies;
};

CCrowd& Crowd()
{
    static CCrowd* s_pCrowd = new CCrowd;  // kept as the application is
    return *s_pCrowd;
}

void DrawOwn(CCrowd& crowd)
{
    CGameArea& area = crowd.grid.m_area;
    for (CGameSprite* p : crowd.sprites)
        p->Render(&area, &area.GetAreaView());
}

// The peer: each creature's frame drawn directly, with the flags and colour
// the creature's drawing hands its body here (open ground of the area's
// full light, seen, no tone, nothing translucent).
void DrawDirect(CCrowd& crowd)
{
    CVistaron* pView = &crowd.grid.m_area.GetAreaView();
    for (size_t n = 0; n < crowd.sprites.size(); n++) {
        const CPoint& pos = crowd.sprites[n]->GetPosition();
        // Drawing a frame directly still asks the animation which frame it
        // shows and where its centre is, as the creature's drawing does:
        // only the animation knows them.
        CRect rFrame;
        CPoint ptCenter;
        crowd.bodies[n]->GetCurrentFrameRect(rFrame, ptCenter, 0);
        CRect rFx;
        crowd.bodies[n]->CalculateFxRect(rFx, pos, ptCenter, 0, rFrame.Width(), rFrame.Height());
        crowd.bodies[n]->Render(pView, nullptr, rFrame, pos, ptCenter, 0x20000, 0xFFFFFF, rFx, 0, false, 0, 0);
    }
}

void EndFrame()
{
    DrawFlush();
    g_gl.Finish();
}

// The window's pixels after a frame drawn by pfnDraw over a cleared view.
std::vector<uint32_t> FramePixels(CCrowd& crowd, void (*pfnDraw)(CCrowd&))
{
    DrawClear();
    pfnDraw(crowd);
    EndFrame();
    std::vector<uint32_t> pixels(size_t(kViewWidth) * kViewHeight);
    DrawReadPixels(0, 0, kViewWidth, kViewHeight, pixels.data());
    return pixels;
}

// Both sides draw every creature with the same values and leave the same
// pixels, and those pixels show the bodies; the lit pixels of one frame, or
// -1 when the sides differ.
int64_t SameFrames(CCrowd& crowd)
{
    std::vector<int64_t> blits;
    for (CDrawnBody* p : crowd.bodies)
        blits.push_back(p->m_nBlits);
    const std::vector<uint32_t> own = FramePixels(crowd, DrawOwn);
    std::vector<SHanded> handed;
    for (CDrawnBody* p : crowd.bodies)
        handed.push_back(p->m_last);
    const std::vector<uint32_t> direct = FramePixels(crowd, DrawDirect);
    for (size_t n = 0; n < crowd.bodies.size(); n++)
        if (!(crowd.bodies[n]->m_last == handed[n]) || crowd.bodies[n]->m_nBlits != blits[n] + 2)
            return -1;
    if (own != direct)
        return -1;
    int64_t nLit = 0;
    for (uint32_t px : own)
        nLit += (px & 0xFFFFFF) != 0 ? 1 : 0;
    return nLit;
}

void BM_CreatureRenderBesideDirect(benchmark::State& state)
{
    if (!bench::StartApplication(WriteBodyFile) || !bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no installation or GL context");
        return;
    }
    CCrowd& crowd = Crowd();
    if (!crowd.bViewReady) {
        state.SkipWithError("the area view could not be shown");
        return;
    }
    static const int64_t s_nLit = SameFrames(crowd);
    if (s_nLit <= 0) {
        state.SkipWithError("the direct drawing does not leave the creatures' own pixels");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double dProject = 0, dPeer = 0, dOwnBare = 0, dDirectBare = 0;
    for (auto _ : state) {
        const int64_t nBefore = crowd.bodies[0]->m_nDraws;
        DrawClear();
        auto t0 = Clock::now();
        DrawOwn(crowd);
        EndFrame();
        auto t1 = Clock::now();
        DrawClear();
        auto t2 = Clock::now();
        DrawDirect(crowd);
        EndFrame();
        auto t3 = Clock::now();
        // The same without a video target, where the protocol's calls
        // return at once: what the creature's own drawing costs beside
        // handing its frame over, which the verdict judges.
        g_pVidMode = nullptr;
        for (int r = 0; r < kBareRounds; r++)
            DrawOwn(crowd);
        auto t4 = Clock::now();
        for (int r = 0; r < kBareRounds; r++)
            DrawDirect(crowd);
        auto t5 = Clock::now();
        g_pVidMode = &crowd.vidMode;
        if (crowd.bodies[0]->m_nDraws != nBefore + 2 + 2 * kBareRounds) {
            state.SkipWithError("a creature was not drawn by its own drawing");
            return;
        }
        dProject += std::chrono::duration<double>(t1 - t0).count();
        dPeer += std::chrono::duration<double>(t3 - t2).count();
        dOwnBare += std::chrono::duration<double>(t4 - t3).count();
        dDirectBare += std::chrono::duration<double>(t5 - t4).count();
    }
    const double n = double(state.iterations());
    state.counters["render_us"] = dProject * 1e6 / n;
    state.counters["direct_us"] = dPeer * 1e6 / n;
    const double dPerCreature = 1e9 / n / kBareRounds / kCreatures;
    state.counters["untargeted_render_ns"] = dOwnBare * dPerCreature;
    state.counters["untargeted_direct_ns"] = dDirectBare * dPerCreature;
    state.counters["lit_pixels"] = double(s_nLit);
}

BENCHMARK(BM_CreatureRenderBesideDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("150 creatures' drawing before the draw calls",
                                                        "BM_CreatureRenderBesideDirect@untargeted_render_ns",
                                                        "BM_CreatureRenderBesideDirect@untargeted_direct_ns", kTarget)});
}
