// One frame of the options screen in game with the gameplay page open: the
// area under the scissor, the veil around the main page's rectangle, the
// panels and the frame's end, beside one CGameArea::Render, the same four
// fills and one CUIManager::Render of the same panels called directly
// (target 1.2x).
//
// The generated installation's "GUIOPT" over an explored 2048 x 1536 area
// without objects, on a GL context of SDL's offscreen driver at 1024 x 768;
// both sides flush the draw lists and finish GL after each frame.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "game/VisGame.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/options/ScreenOptions.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;

struct COptionsScene {
    CGameArea* m_pArea = nullptr;
    CScreenOptions* m_pOptions = nullptr;
};

COptionsScene* Scene()
{
    static COptionsScene* s_pScene = [] () -> COptionsScene* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        app.SelectEngine(app.GetBootScreen());
        CVisGame* pGame = app.GetObjectGame();
        // Kept for the process: the game holds the area in its slot.
        auto* pGrid = new CGridArea("OSTBOP", search_bitmap::Grid(128, 128, 3));
        CGameArea& area = pGrid->m_area;
        area.GetVisibility().ExploreAll();
        pGame->SetArea(0, &area);
        pGame->SetVisibleArea(0);
        if (!view_fixture::ActivateView(area, CRect(0, 0, kWidth, kHeight)))
            return nullptr;
        area.GetAreaView().SetZoom(1.0f);
        area.SetViewPosition(CPoint(0, 0), true);
        CScreenOptions* pOptions = app.GetOptionsScreen();
        pOptions->EngineInitialized();
        if (!pOptions->GetManager()->IsLoaded())
            return nullptr;
        pOptions->PushOptionsSnapshot(pGame->GetOptions());
        pOptions->ShowPage(CScreenOptions::kGameplayPage);
        if (pOptions->GetTopPage() == nullptr)
            return nullptr;
        return new COptionsScene{&area, pOptions};
    }();
    return s_pScene;
}

void BM_OptionsFrame(benchmark::State& state)
{
    COptionsScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, drawing or GUIOPT");
        return;
    }
    for (auto _ : state) {
        pScene->m_pOptions->GetManager()->InvalidateRect(nullptr);
        pScene->m_pOptions->Render();
        bench::FinishFrame();
    }
}

// The same drawing by direct calls: the area, the four strips of the veil
// around the main page's rectangle, the manager's panels.
void BM_OptionsDirect(benchmark::State& state)
{
    COptionsScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, drawing or GUIOPT");
        return;
    }
    CGameArea& area = *pScene->m_pArea;
    CUIManager& manager = *pScene->m_pOptions->GetManager();
    const CSize size = manager.GetPanel(CScreenOptions::kMainPage)->GetSize();
    const int32_t nLeft = (kWidth - size.cx) / 2, nTop = (kHeight - size.cy) / 2;
    const CRect rScreen(0, 0, kWidth, kHeight);
    const CRect strips[] = {CRect(0, 0, nLeft, kHeight), CRect(nLeft + size.cx, 0, kWidth, kHeight),
                            CRect(nLeft, 0, nLeft + size.cx, nTop), CRect(nLeft, nTop + size.cy, nLeft + size.cx, kHeight)};
    for (auto _ : state) {
        manager.InvalidateRect(nullptr);
        DrawEnableScissor();
        area.Render(g_pVidMode, area.GetKeyScrollDirection());
        DrawDisableScissor();
        for (const CRect& r : strips)
            DrawFillRect(r, rScreen, 0x80000000u);
        manager.Render();
        bench::FinishFrame();
    }
}

BENCHMARK(BM_OptionsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptionsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("options screen frame in game with the gameplay page open, beside the area, "
                                         "the veil and the panels drawn directly",
                                         "BM_OptionsFrame", "BM_OptionsDirect", 1.2)});
}
