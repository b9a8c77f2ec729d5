// The six world-screen portraits of a party of six drawn through their
// buttons (CUIControlButtonWorldPortrait::Render, forced: the button's own
// frame, then the member's portrait over it), beside six
// CVisGame::RenderPortrait calls for the same rectangles, clips and flags.
// The pair measures what the buttons add to the portraits: their frames,
// the shown checks and the origin walk. Both sides end each round with the
// same flush. Target: ratio at most 1.2.
//
// The world screen's panel file is written over the generated one so that
// panel 1 holds the six portrait buttons (60 x 90, frames of that size
// drawn from the button's top left);
// the members stand in an area of the game, each with a 24-bit picture.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "game/portrait_fixture.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButtonPortraits.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "video/DrawLayer.h"
#include "video/bam_writer.h"

namespace {

constexpr int kPortraits = 6;
constexpr uint32_t kPortraitPanel = 1;

std::string PictureName(int i) { return "OSTBPIC" + std::to_string(i + 1); }

void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream("override/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void AddFiles()
{
    using namespace chu_writer;
    Window portraits{kPortraitPanel, 928, 0, 96, 600, "", 0, {}};
    for (uint32_t n = 0; n < kPortraits; n++)
        portraits.controls.push_back(Button(n, 18, uint16_t(4 + 96 * n), 60, 90, "OSTBPBTN", 0, 1));
    const Bytes chu = chu_writer::Write({Window{0, 0, 0, 50, 400, "", 0, {}}, portraits});
    Write("GUIW.chu", std::string(chu.begin(), chu.end()));
    Write("GUIW10.chu", std::string(chu.begin(), chu.end()));
    // The button's two frames, each covering the button from its top left.
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    for (uint8_t f = 0; f < 2; f++) {
        bam.palette[8 + f] = 0x283848u * uint32_t(f + 1);
        bam.frames.push_back(BamFrame{60, 90, 0, 0, true, Bytes(size_t(60) * 90, uint8_t(8 + f))});
        bam.lookup.push_back(f);
    }
    bam.sequences.push_back(BamSequence{2, 0});
    const Bytes cell = WriteBamV1(bam);
    Write("OSTBPBTN.bam", std::string(cell.begin(), cell.end()));
    for (int i = 0; i < kPortraits; i++)
        Write(PictureName(i) + ".bmp", portrait_fixture::SolidBmp24(54, 84, 0x203040u * uint32_t(i + 1)));
}

struct CPortraitScene {
    CPortraitScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        area_writer::Area a;
        a.header.Ref(0x08, "OSTBPOR").U16(0x10, 640).U16(0x12, 480);
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTBPOR";
        pArea->SetResRef(resRef);
        pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        pGame->SetArea(0, pArea);
        pGame->SetVisibleArea(0);
        const std::vector<uint8_t> cre = cre_writer::Write(cre_writer::Creature());
        for (int i = 0; i < kPortraits; i++) {
            auto* pSprite = new CGameSprite(cre.data(), uint32_t(cre.size()), "OSTBMEMBER");
            CResRef picture;
            picture = PictureName(i).c_str();
            pSprite->SetPortraitSmall(picture);
            m_members.push_back(pSprite);
            pSprite->AddToArea(pArea, CPoint(100 + 40 * i, 200), 0, CGameArea::kListFront);
            pGame->AddCharacterToParty(pSprite->GetId(), -1);
        }
        pArea->UpdateObjectLists();
        CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
        pWorld->EngineGameInit();
        pWorld->UpdatePortraits(kPortraitPanel);
        CUIPanel* pPanel = pWorld->GetManager()->GetPanel(kPortraitPanel);
        // At the right edge of the 1024 x 768 interface drawn on.
        if (pPanel != nullptr)
            pPanel->SetPosition(CPoint(928, 0));
        for (uint32_t n = 0; pPanel != nullptr && n < kPortraits; n++) {
            if (auto* pButton = dynamic_cast<CUIControlButtonWorldPortrait*>(pPanel->GetControl(n)))
                m_buttons.push_back(pButton);
        }
        bReady = pGame->GetNumCharacters() == kPortraits && m_buttons.size() == size_t(kPortraits);
        // The clip the panel's drawing sets: the whole interface.
        for (CUIControlButtonWorldPortrait* pButton : m_buttons) {
            bReady = bReady && pButton->IsActive();
            pButton->SetClipRect(CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight));
        }
    }
    // The portraits the members have drawn so far.
    int32_t PortraitDraws() const
    {
        int32_t nDraws = 0;
        for (const CGameSprite* pSprite : m_members)
            nDraws += pSprite->GetPortraitDrawCount();
        return nDraws;
    }
    std::vector<CUIControlButtonWorldPortrait*> m_buttons;  // the panel's; not owned
    std::vector<CGameSprite*> m_members;                     // the game's; not owned
    bool bReady = false;
};

// Each round of either side must draw all six portraits.
bool DrewAll(benchmark::State& state, const CPortraitScene& scene, int32_t nBefore)
{
    if (scene.PortraitDraws() - nBefore == kPortraits * int32_t(state.iterations()))
        return true;
    state.SkipWithError("a round drew fewer than six portraits");
    return false;
}

CPortraitScene* Scene(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles) || !bench::StartInterfaceDrawing() ||
        g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static auto* s_pScene = new CPortraitScene;
    if (!s_pScene->bReady) {
        state.SkipWithError("the portrait buttons or the party are missing");
        return nullptr;
    }
    return s_pScene;
}

void BM_PortraitButtons(benchmark::State& state)
{
    CPortraitScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    const int32_t nBefore = pScene->PortraitDraws();
    for (auto _ : state) {
        DrawClear();
        for (CUIControlButtonWorldPortrait* pButton : pScene->m_buttons)
            benchmark::DoNotOptimize(pButton->Render(true));
        bench::FinishFrame();
    }
    DrewAll(state, *pScene, nBefore);
}

void BM_RenderPortraitDirect(benchmark::State& state)
{
    CPortraitScene* pScene = Scene(state);
    if (pScene == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    struct SPlace {
        CPoint pt;
        CSize size;
        CRect rClip;
    };
    std::vector<SPlace> places;
    const int32_t nBefore = pScene->PortraitDraws();
    for (CUIControlButtonWorldPortrait* pButton : pScene->m_buttons) {
        const CPoint ptPanel = pButton->GetPanel()->GetPosition(), ptControl = pButton->GetPosition();
        places.push_back({CPoint(ptPanel.x + ptControl.x, ptPanel.y + ptControl.y), pButton->GetSize(),
                          pButton->GetClipRect()});
    }
    for (auto _ : state) {
        DrawClear();
        for (int32_t n = 0; n < kPortraits; n++) {
            const SPlace& place = places[size_t(n)];
            pGame->RenderPortrait(n, place.pt, place.size, false, false, true, place.rClip);
        }
        bench::FinishFrame();
    }
    DrewAll(state, *pScene, nBefore);
}

BENCHMARK(BM_PortraitButtons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPortraitDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("six world portraits drawn through their buttons, beside six RenderPortrait calls",
              "BM_PortraitButtons", "BM_RenderPortraitDirect", 1.2)});
}
