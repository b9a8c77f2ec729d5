// The ground-items bar with ten items drawn by its buttons on a real GL
// context (SDL's offscreen driver): each button draws its frame, its icon
// through DrawPortrait and, from a temporary item made from the item's
// name, the overlay of an unidentified item ("STORTIN2", every other item)
// or of an item the looter (a party member) cannot use ("STORTINT"), after
// the usability test. Beside it the same ten icons drawn alone through
// DrawPortrait into the same rectangles. Both sides end each round with the
// same flush. Target: ratio at most 2.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_layers.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "game/VisGame.h"
#include "resource/ResRef.h"
#include "screens/world/ScreenWorld.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"

namespace {

constexpr int kItems = 10;
constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kButton = 40;

std::string ItemName(int i) { return "OSTGI" + std::to_string(i); }
std::string IconName(int i) { return "OSTGIC" + std::to_string(i); }

// Ten items (every other one needs lore to identify, the others a class
// the looter is not), their icons and the two overlays.
void WriteGroundItems()
{
    for (int i = 0; i < kItems; ++i) {
        itm_writer::Item item;
        item.category = 20, item.lore = uint16_t(i % 2 == 0 ? 0 : 10), item.usability = 0xFFFFFFFFu;
        item.icon = IconName(i);
        const std::vector<uint8_t> bytes = itm_writer::Write(item);
        std::ofstream("override/" + ItemName(i) + ".itm", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        bench::WriteLayerBam(IconName(i), 1, 2, 32, 32, uint8_t(4 + 2 * i));
    }
    bench::WriteLayerBam("STORTINT", 1, 1, kButton, kButton, 40);
    bench::WriteLayerBam("STORTIN2", 1, 1, kButton, kButton, 42);
}

CRect Bounds(int i) { return CRect(10 + 50 * i, 690, 10 + 50 * i + kButton, 690 + kButton); }

// The bar's panel with its ten item buttons and a party member as the
// game's looter.
struct SBar {
    SBar()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
        if (pGame == nullptr || pWorld == nullptr)
            return;
        const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
        auto* pLooter = new CGameSprite(record.data(), uint32_t(record.size()), "OSTMEMBER");
        pGame->AddCharacterToParty(pLooter->GetId(), -1);
        pGame->SetLootingContainer(-1, pLooter->GetId());
        pPanel = new CUIPanel(pWorld->GetManager(), 32, CPoint(0, 680), CSize(600, 60));
        pPanel->SetPosition(CPoint(0, 0));
        for (int i = 0; i < kItems; ++i) {
            auto* pButton = new CUIControlButtonToggleWorldP32C1(pPanel, uint32_t(2 + i));
            const CRect r = Bounds(i);
            pButton->SetPosition(CPoint(r.left, r.top));
            pButton->SetSize(CSize(kButton, kButton));
            pButton->SetClipRect(r);
            CResRef name;
            name = ItemName(i).c_str();
            pButton->SetItem(name);
            name = IconName(i).c_str();
            pButton->SetIcon(name);
            pPanel->AddControl(pButton);
            buttons.push_back(pButton);
            icons.push_back(name);
        }
        bReady = pGame->GetPartySlot(pLooter->GetId()) == 0;
    }
    CUIPanel* pPanel = nullptr;  // kept for the life of the program
    std::vector<CUIControlButtonToggleWorldP32C1*> buttons;
    std::vector<CResRef> icons;
    bool bReady = false;
};

SBar* Bar(benchmark::State& state)
{
    if (!bench::StartApplication(WriteGroundItems) || !bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no application or GL context");
        return nullptr;
    }
    static SBar* s_pBar = [] {
        bench::StartDrawLayer(kViewWidth, kViewHeight);
        return new SBar;
    }();
    if (!s_pBar->bReady) {
        state.SkipWithError("no game for the looter");
        return nullptr;
    }
    return s_pBar;
}

void BM_DrawGroundItemsBar(benchmark::State& state)
{
    SBar* pBar = Bar(state);
    if (pBar == nullptr)
        return;
    for (auto _ : state) {
        DrawClear();
        for (CUIControlButtonToggleWorldP32C1* pButton : pBar->buttons)
            benchmark::DoNotOptimize(pButton->Render(true));
        DrawFlush();
        g_gl.Finish();
    }
}

void BM_DrawGroundItemIconsAlone(benchmark::State& state)
{
    SBar* pBar = Bar(state);
    if (pBar == nullptr)
        return;
    for (auto _ : state) {
        DrawClear();
        for (int i = 0; i < kItems; ++i) {
            const CRect r = Bounds(i);
            DrawPortrait(CPoint(r.left, r.top), CSize(kButton, kButton), r, pBar->icons[size_t(i)], 0, 0, false, 0,
                         false);
        }
        DrawFlush();
        g_gl.Finish();
    }
}

BENCHMARK(BM_DrawGroundItemsBar);
BENCHMARK(BM_DrawGroundItemIconsAlone);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("ten ground items with their overlays", "BM_DrawGroundItemsBar",
                                         "BM_DrawGroundItemIconsAlone", 2.0)});
}
