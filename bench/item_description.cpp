// Opening and drawing the description panel of a scroll on the shown
// inventory: the right click that opens it (identification, the refresh
// with its labels and text, the use button's learning test), one render of
// the screen, and the cancel that closes it; against a budget of 0.66 ms
// (2% of a 33 ms frame).
//
// The generated installation's "GUIINV", items and spells, on a GL context
// of SDL's offscreen driver at 1024 x 768, with the inventory the active
// screen over one mage.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "app/install/inventory_resources.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

struct CDescriptionScene {
    CScreenInventory* m_pInventory = nullptr;
};

constexpr int32_t kScrollSlot = 30;  // pack slot 30, inventory slot 18

CDescriptionScene* Scene()
{
    static CDescriptionScene* s_pScene = []() -> CDescriptionScene* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        CVisGame* pGame = app.GetObjectGame();
        // Kept for the process: the game holds the area in its slot.
        auto* pGrid = new CGridArea("OSTBIN", search_bitmap::Grid(64, 64, 3));
        CGameArea& area = pGrid->m_area;
        pGame->SetArea(0, &area);
        pGame->SetVisibleArea(0);
        cre_writer::Creature mage;
        mage.klass = 1;
        const std::vector<uint8_t> bytes = cre_writer::Write(mage);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "descbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return nullptr;
        CResRef scroll;
        scroll = inventory_resources::kSparkScroll;
        pSprite->GetEquipment().m_items[18] = new CItem(scroll, 1, 0, 0, 0, 0);
        CScreenInventory* pInventory = app.GetInventoryScreen();
        pInventory->EngineGameInit();
        if (!pInventory->GetManager()->IsLoaded())
            return nullptr;
        app.SelectEngine(pInventory);
        pInventory->OnSlotRightClick(kScrollSlot);
        const bool bOpened = pInventory->GetTopPopupId() == CScreenInventory::kDescriptionPanel &&
                             pInventory->m_nUseButtonMode == CScreenInventory::kUseLearn;
        pInventory->OnPopupCancel();
        if (!bOpened || pInventory->GetPopupCount() != 0)
            return nullptr;
        auto* pScene = new CDescriptionScene;
        pScene->m_pInventory = pInventory;
        return pScene;
    }();
    return s_pScene;
}

void BM_ItemDescriptionOpenAndDraw(benchmark::State& state)
{
    CDescriptionScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, GUIINV, scroll or description panel");
        return;
    }
    CScreenInventory& inventory = *pScene->m_pInventory;
    for (auto _ : state) {
        inventory.OnSlotRightClick(kScrollSlot);
        inventory.InvalidateScreen();
        inventory.Render();
        inventory.OnPopupCancel();
    }
    if (inventory.GetPopupCount() != 0)
        state.SkipWithError("the description panel stayed open");
}

BENCHMARK(BM_ItemDescriptionOpenAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("inventory description panel of a scroll opened, drawn and closed, seconds",
                               "BM_ItemDescriptionOpenAndDraw", 0.00066)});
}
