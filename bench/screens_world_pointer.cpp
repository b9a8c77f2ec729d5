// The main game screen's pointer routing: 1,000 pointer moves and 100 clicks
// across the game view handed to the screen with 20 panels loaded around
// it (each move goes to the panels, then to the area; each click is tested
// against the panels before the area gets it), beside the same points
// handed to the area directly. The routing may cost at most 30% more.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <memory>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/ResMediaVideo.h"

namespace {

constexpr int kMoves = 1000;
constexpr int kClicks = 100;
constexpr int kPanels = 20;
constexpr int32_t kViewWidth = 1024, kViewHeight = 768;

// An area of the game (slot 0, shown) without objects, and the world
// screen's panels: small windows along the edges of the view.
struct CWorldScene {
    CWorldScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        const search_bitmap::Grid grid(128, 128, 3);
        area_writer::Area a;
        a.header.Ref(0x08, "OSTBWP").U16(0x10, uint16_t(grid.width * 16)).U16(0x12, uint16_t(grid.height * 12));
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTBWP";
        pArea->SetResRef(resRef);
        pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        const search_bitmap::Bytes bmp = search_bitmap::Write(grid);
        m_bitmap.SetData(const_cast<uint8_t*>(bmp.data()), uint32_t(bmp.size()), -1, true);
        pArea->GetSearchMap().LoadFromRes(pArea, &m_bitmap);
        pArea->GetVisibility().ResetMap(pArea);
        pArea->GetVisibility().ExploreAll();
        pGame->SetArea(0, pArea);  // the game owns it
        pGame->SetVisibleArea(0);
        view_fixture::ActivateView(*pArea, CRect(0, 0, kViewWidth, kViewHeight));
        pArea->GetAreaView().SetZoom(1.0f);
        pArea->SetViewPosition(CPoint(0, 0), true);
        m_pArea = pArea;

        m_pWorld = g_pOstrelMesoth->GetWorldScreen();
        CUIManager* pManager = m_pWorld->GetManager();
        for (int i = 0; i < kPanels; i++) {
            const CPoint at = i < 10 ? CPoint(100 * i, 0) : CPoint(100 * (i - 10), kViewHeight - 40);
            auto* pPanel = new CUIPanel(pManager, uint32_t(40 + i), at, CSize(90, 40));
            pPanel->SetPosition(at);
            pManager->AddPanel(pPanel);
        }
        g_pOstrelMesoth->SetLastMousePosition(CPoint(kViewWidth / 2, kViewHeight / 2));
    }
    CResBitmap m_bitmap;  // the search map reads it while the area lives
    CGameArea* m_pArea = nullptr;
    CScreenWorld* m_pWorld = nullptr;
};

CWorldScene* Scene()
{
    static CWorldScene* s_pScene = nullptr;
    if (s_pScene == nullptr && bench::StartApplication() && g_pOstrelMesoth->GetObjectGame() != nullptr)
        s_pScene = new CWorldScene();
    return s_pScene;
}

// The i-th point across the view, most of them between the panels.
CPoint PointAt(int i)
{
    return CPoint(13 + (i * 37) % (kViewWidth - 26), 11 + (i * 23) % (kViewHeight - 22));
}

void BM_WorldScreenPointer(benchmark::State& state)
{
    CWorldScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    CScreenWorld& world = *pScene->m_pWorld;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; i++) {
            const CPoint pt = PointAt(i);
            world.OnMouseMove(pt.x, pt.y);
        }
        for (int i = 0; i < kClicks; i++) {
            const CPoint pt = PointAt(i * 7);
            world.OnLButtonDown(pt.x, pt.y);
            world.OnLButtonUp(pt.x, pt.y);
        }
        world.ClearPointerEvents();
    }
    benchmark::DoNotOptimize(pScene->m_pArea->GetObjectUnderCursor());
}

void BM_AreaPointerDirect(benchmark::State& state)
{
    CWorldScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    CGameArea& area = *pScene->m_pArea;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; i++)
            area.OnMouseMove(PointAt(i));
        for (int i = 0; i < kClicks; i++) {
            const CPoint pt = PointAt(i * 7);
            area.OnLButtonDown(pt);
            area.OnLButtonUp(pt);
        }
    }
    benchmark::DoNotOptimize(area.GetObjectUnderCursor());
}

BENCHMARK(BM_WorldScreenPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaPointerDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("1000 moves and 100 clicks through the world screen with 20 panels, beside the area directly",
              "BM_WorldScreenPointer", "BM_AreaPointerDirect", 1.3)});
}
