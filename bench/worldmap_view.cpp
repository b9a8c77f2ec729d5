// A full redraw of the world map's view with 200 captioned icons
// (CScreenWorldMap::DrawMap over the whole map control: the mosaic, every
// icon in its state's frame, its caption in the state's colour and the
// party's marker), beside drawing the same mosaic, cells and captions
// directly at the same places with the texts known beforehand. The pair
// measures what the view adds: its clipping, the state of each icon and the
// captions' texts. Both sides end each round with the same flush. Target:
// ratio at most 1.25.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/install/worldmap_resources.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "game/wmp_writer.h"
#include "resource/TlkTable.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMosaic.h"

namespace {

constexpr int32_t kIcons = 200;
constexpr uint32_t kCaptions[3] = {worldmap_resources::kCaptionHome, worldmap_resources::kCaptionHill,
                                   worldmap_resources::kCaptionFord};

CResRef BenchRef(const char* psz)
{
    CResRef r;
    r = psz;
    return r;
}

struct CWorldMapScene {
    CWorldMapScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        wmp_writer::Page page;
        for (int32_t i = 0; i < kIcons; i++) {
            wmp_writer::Area a;
            a.name = "OSTB" + std::to_string(i);
            a.flags = i % 3 == 0 ? 13u : i % 3 == 1 ? 5u : 1u;
            a.x = 20 + 60 * (i % 13);
            a.y = 20 + 40 * (i / 13);
            a.caption = kCaptions[i % 3];
            page.areas.push_back(a);
        }
        const std::vector<uint8_t> bytes = wmp_writer::Write({page});
        if (!pGame->GetWorldMap().ReadFromData(bytes.data(), uint32_t(bytes.size())))
            return;
        pGame->GetGameMode().m_modeArea = BenchRef("OSTB0");
        pGame->GetGameMode().m_nModeValue = -1;
        m_pScreen = g_pOstrelMesoth->GetWorldMapScreen();
        m_pScreen->EngineGameInit();
        m_pScreen->SetupForTravel(1, 8, 1);
        m_rControl = m_pScreen->MapControlRect();
        m_background.SetResRef(BenchRef("WMBACK"));
        m_pIcons = new CVidCell(BenchRef("WMICONS"));
        m_pMarker = new CVidCell(BenchRef("WMDAG"));
        m_font.SetResRef(BenchRef("FLOATTXT"));
        for (uint32_t nStrref : kCaptions) {
            CTlkString text;
            g_pOstrelMesoth->GetTlkTable().Fetch(nStrref, text);
            m_texts.push_back(std::string(text.m_szText));
        }
        bReady = m_rControl.Width() > 0 && m_pScreen->GetIconRects().size() == size_t(kIcons);
    }
    CScreenWorldMap* m_pScreen = nullptr;
    CRect m_rControl;
    CVidMosaic m_background;
    CVidCell* m_pIcons = nullptr;  // kept, as the application is
    CVidCell* m_pMarker = nullptr;
    CVidFont m_font;
    std::vector<std::string> m_texts;
    bool bReady = false;
};

CWorldMapScene* Scene(benchmark::State& state)
{
    if (!bench::StartApplication() || !bench::StartInterfaceDrawing() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static auto* s_pScene = new CWorldMapScene;
    if (!s_pScene->bReady) {
        state.SkipWithError("the world map, its panels or its pictures are missing");
        return nullptr;
    }
    return s_pScene;
}

void BM_WorldMapDraw(benchmark::State& state)
{
    CWorldMapScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    const CRect rAll(0, 0, pScene->m_rControl.Width(), pScene->m_rControl.Height());
    for (auto _ : state) {
        DrawClear();
        benchmark::DoNotOptimize(pScene->m_pScreen->DrawMap(rAll));
        bench::FinishFrame();
    }
}

void BM_WorldMapPiecesDirect(benchmark::State& state)
{
    CWorldMapScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    const CRect& rClip = pScene->m_rControl;
    const CPoint O = pScene->m_pScreen->GetViewOrigin();
    const CPoint P(rClip.left, rClip.top);
    const std::vector<CRect>& rects = pScene->m_pScreen->GetIconRects();
    static constexpr uint16_t kFrames[3] = {1, 0, 2};
    static constexpr uint32_t kColours[3] = {CScreenWorldMap::kVisitedColor, CScreenWorldMap::kReachableColor,
                                             CScreenWorldMap::kKnownColor};
    const CPoint ptMarker = pScene->m_pScreen->GetPartyMarkerPosition();
    for (auto _ : state) {
        DrawClear();
        pScene->m_background.Render(P.x - O.x, P.y - O.y, CRect(O.x, O.y, O.x + rClip.Width(), O.y + rClip.Height()),
                                    rClip, 0);
        for (int32_t i = 0; i < kIcons; i++) {
            pScene->m_pIcons->SequenceSet(0);
            pScene->m_pIcons->FrameSet(kFrames[i % 3]);
            pScene->m_pIcons->Render(P.x + 20 + 60 * (i % 13) - O.x, P.y + 20 + 40 * (i / 13) - O.y, rClip, nullptr,
                                     0, 0x4001, -1);
            CRect r = rects[size_t(i)];
            r.OffsetRect(P.x - O.x, P.y - O.y);
            pScene->m_font.SetColor(kColours[i % 3]);
            pScene->m_font.TextOutRect(pScene->m_texts[size_t(i % 3)].c_str(), r.left, r.top, r.Width(), r.Height(),
                                       rClip, 2, 1, true);
        }
        pScene->m_pMarker->Render(P.x + ptMarker.x - O.x, P.y + ptMarker.y - O.y, rClip, nullptr, 0, 0x4001, -1);
        bench::FinishFrame();
    }
}

BENCHMARK(BM_WorldMapDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldMapPiecesDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a world-map redraw of 200 captioned icons, beside drawing the same mosaic, "
                                         "cells and captions directly",
                                         "BM_WorldMapDraw", "BM_WorldMapPiecesDirect", 1.25)});
}
