// 150 creatures standing over open, explored and seen ground, each drawn
// once a frame through its own drawing (the tests that keep it out, its
// light and colour, transparency, mirror images and overlays off, the body)
// beside a peer that hands the same 150 animations the same frames, points,
// flags and colours directly, as the area view's cell protocol takes them.
// Both sides reach the same animation drawing, which goes through the
// view's protocol as the animation families do (frame rectangle, canvas,
// shaded cell, wall cut, quad, blit). Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"

namespace {

constexpr int kCreatures = 150;
constexpr double kTarget = 1.5;

// A 40 x 80 frame drawn through the area view's object protocol.
class CDrawnBody : public CCreatureAnimation {
public:
    CDrawnBody() { m_animationID = 0x6000; }
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t) override
    {
        rFrame = CRect(0, 0, 40, 80);
        ptCenter = CPoint(20, 70);
    }
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& c, int32_t z, int32_t w, int32_t h) override
    {
        rFx = CRect(pos.x - c.x, pos.y - c.y + z, pos.x - c.x + w, pos.y - c.y + z + h);
    }
    bool Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t, const CRect& rFx, int32_t nWallMode, bool, int32_t nPosZ,
                uint8_t nTransparency) override
    {
        CRect rCell = rFrame;
        pView->BlitVidCellClipped(rCell, dwFlags, pos, ptCenter);
        if (pView->SetCellRect(rCell, dwFlags))
            pView->BlitVidCellShaded(&m_cell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
        pView->CutWallsFromCell(pos.x, pos.y - nPosZ, nPosZ, ptCenter, rFx, nWallMode != 0, dwFlags);
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        m_nDraws++;
        return pView->BlitVidCell(rCell, pos.x, pos.y, ptCenter.x, ptCenter.y, dwFlags);
    }
    CVidCell m_cell;
    int64_t m_nDraws = 0;
};

struct CCrowd {
    CCrowd() : grid("OSDRAWC", search_bitmap::Grid(80, 80, 1))
    {
        CGameArea& area = grid.m_area;
        CAreaVisibility& vis = area.GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            vis.MarkCellSeen(i, 1);
        bViewReady = view_fixture::ActivateView(area, CRect(0, 0, 1280, 960));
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

void BM_CreatureRenderBesideDirect(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CCrowd& crowd = Crowd();
    if (!crowd.bViewReady) {
        state.SkipWithError("the area view could not be shown");
        return;
    }
    CGameArea& area = crowd.grid.m_area;
    CVistaron* pView = &area.GetAreaView();
    using Clock = std::chrono::steady_clock;
    double dProject = 0, dPeer = 0;
    for (auto _ : state) {
        const int64_t nBefore = crowd.bodies[0]->m_nDraws;
        auto t0 = Clock::now();
        for (CGameSprite* p : crowd.sprites)
            p->Render(&area, pView);
        auto t1 = Clock::now();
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
        auto t2 = Clock::now();
        if (crowd.bodies[0]->m_nDraws != nBefore + 2) {
            state.SkipWithError("a creature was not drawn by its own drawing");
            return;
        }
        dProject += std::chrono::duration<double>(t1 - t0).count();
        dPeer += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["render_us"] = dProject * 1e6 / n;
    state.counters["direct_us"] = dPeer * 1e6 / n;
}

BENCHMARK(BM_CreatureRenderBesideDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("150 creatures drawn beside their frames drawn directly",
                                                        "BM_CreatureRenderBesideDirect@render_us",
                                                        "BM_CreatureRenderBesideDirect@direct_us", kTarget)});
}
