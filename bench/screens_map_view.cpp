// A full redraw of the area map's view over an area of 160 x 120 tiles
// (CUIControlButtonMapView::Render, forced: the small map, each tile's
// explored-state shading, the party's marks and the view's outline),
// beside a plain loop over the same tiles that asks each tile's shade
// codes (CAreaVisibility::GetTileShades) and draws them
// (CAreaVisibility::DrawFogBlock) at the rectangles the view divides its
// image into. The pair measures what the view adds to the shading: the
// image, the marks, the outline and its own checks. Both sides end each
// round with the same flush. Target: ratio at most 1.5.
//
// Half the area is explored, in stripes, so that the shading codes vary.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/install/map_resources.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/wed_writer.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"
#include "screens/map/ScreenMap.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/mos_writer.h"

namespace {

constexpr int32_t kColumns = 160, kRows = 120;
constexpr int32_t kAreaWidth = kColumns * 64, kAreaHeight = kRows * 64;
constexpr int32_t kMapWidth = kAreaWidth * 5 / 32, kMapHeight = kAreaHeight * 5 / 32;

void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream("override/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AddFiles()
{
    Write("FLAG1.bam", map_resources::FlagCell());
    Write("OSTBMAP.mos", map_resources::SmallMap(uint16_t(kAreaWidth), uint16_t(kAreaHeight)));
}

CResWED* Layout()
{
    static const std::vector<uint8_t> layout = wed_writer::Write({wed_writer::Grid(kColumns, kRows, "OSTBMAP")});
    CResRef resRef;
    resRef = "OSTBMAP";
    CRes* pRes = GetResObject(resRef, RES_TYPE_WED, true);
    if (pRes == nullptr)
        return nullptr;
    pRes->SetData(const_cast<uint8_t*>(layout.data()), uint32_t(layout.size()), -1, true);
    return dynamic_cast<CResWED*>(pRes);
}

struct CMapScene {
    CMapScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        area_writer::Area a;
        a.header.Ref(0x08, "OSTBMAP").U16(0x10, uint16_t(kAreaWidth)).U16(0x12, uint16_t(kAreaHeight));
        const area_writer::Bytes bytes = area_writer::Write(a);
        m_pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTBMAP";
        m_pArea->SetResRef(resRef);
        m_pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        pGame->SetArea(0, m_pArea);  // the game owns it
        pGame->SetVisibleArea(0);
        CResWED* pLayout = Layout();
        if (pLayout == nullptr || !m_pArea->GetAreaView().InitTileSets(pLayout, 0, 1))
            return;
        CAreaVisibility& vis = m_pArea->GetVisibility();
        vis.ResetMap(m_pArea);
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            if (i / vis.GetWidth() % 6 < 3)
                vis.SetCellExplored(i);
        CScreenMap* pMap = g_pOstrelMesoth->GetMapScreen();
        auto* pPanel = new CUIPanel(pMap->GetManager(), CUIControlButtonMapView::kPanel, CPoint(0, 0),
                                    CSize(kMapWidth, kMapHeight));
        pMap->GetManager()->AddPanel(pPanel);
        m_pView = new CUIControlButtonMapView(pPanel, CUIControlButtonMapView::kControl);
        m_pView->SetSize(CSize(kMapWidth, kMapHeight));
        pPanel->AddControl(m_pView);
        m_pView->SetArea(m_pArea);
        m_pView->SetClipRect(CRect(0, 0, kMapWidth, kMapHeight));
        bReady = m_pView->HasMap() && m_pArea->GetAreaView().GetTileGrid().cx == kColumns &&
                 m_pArea->GetAreaView().GetTileGrid().cy == kRows;
    }
    CGameArea* m_pArea = nullptr;               // the game's
    CUIControlButtonMapView* m_pView = nullptr;  // the panel's
    bool bReady = false;
};

CMapScene* Scene(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles) || !bench::StartInterfaceDrawing() ||
        g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static auto* s_pScene = new CMapScene;
    if (!s_pScene->bReady) {
        state.SkipWithError("the map view, its image or the tile grid is missing");
        return nullptr;
    }
    return s_pScene;
}

void BM_MapViewRedraw(benchmark::State& state)
{
    CMapScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    for (auto _ : state) {
        DrawClear();
        benchmark::DoNotOptimize(pScene->m_pView->Render(true));
        bench::FinishFrame();
    }
}

void BM_TileShadesLoop(benchmark::State& state)
{
    CMapScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    const CAreaVisibility& vis = pScene->m_pArea->GetVisibility();
    for (auto _ : state) {
        DrawClear();
        for (int32_t r = 0; r < kRows; r++) {
            const int32_t y0 = kMapHeight * r / kRows, y1 = kMapHeight * (r + 1) / kRows;
            for (int32_t c = 0; c < kColumns; c++) {
                const int32_t x0 = kMapWidth * c / kColumns, x1 = kMapWidth * (c + 1) / kColumns;
                uint8_t shades[4];
                vis.GetTileShades(r * kColumns + c, shades);
                CAreaVisibility::DrawFogBlock(x0, y0, 0, shades, x1 - x0, y1 - y0, 0);
            }
        }
        bench::FinishFrame();
    }
}

BENCHMARK(BM_MapViewRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileShadesLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a full area-map redraw of 160 x 120 tiles, beside a loop over the tiles' "
                                         "shade codes and fog drawing",
                                         "BM_MapViewRedraw", "BM_TileShadesLoop", 1.5)});
}
