// A pick-up and a put-down on the shown inventory by the screen's mouse
// events: a press and release on a pack slot takes the item into the hand,
// a second press and release puts it back; against a budget of 1.65 ms a
// pair (5% of a 33 ms frame).
//
// The generated installation's "GUIINV" and items, on a GL context of
// SDL's offscreen driver at 1024 x 768, with the inventory the active
// screen over one party member.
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

struct CInventoryScene {
    CScreenInventory* m_pInventory = nullptr;
    CGameSprite* m_pMember = nullptr;
    CPoint m_ptSlot;  // inside pack slot 30, in screen coordinates
};

CInventoryScene* Scene()
{
    static CInventoryScene* s_pScene = []() -> CInventoryScene* {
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
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "invbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return nullptr;
        CResRef blade;
        blade = inventory_resources::kBlade;
        pSprite->GetEquipment().m_items[18] = new CItem(blade, 1, 0, 0, 0, 0);
        CScreenInventory* pInventory = app.GetInventoryScreen();
        pInventory->EngineGameInit();
        if (!pInventory->GetManager()->IsLoaded())
            return nullptr;
        app.SelectEngine(pInventory);
        auto* pScene = new CInventoryScene;
        pScene->m_pInventory = pInventory;
        pScene->m_pMember = pSprite;
        const start_resources::Place panel = inventory_resources::PanelPlace(2);
        const start_resources::Place slot = inventory_resources::ControlPlace(2, 30);
        pScene->m_ptSlot = CPoint(panel.x + slot.x + 12, panel.y + slot.y + 12);
        // The events must reach the slot: one pick-up to be sure, then back.
        const CPoint pt = pScene->m_ptSlot;
        pInventory->OnMouseMove(pt.x, pt.y);
        pInventory->OnLButtonDown(pt.x, pt.y);
        pInventory->OnLButtonUp(pt.x, pt.y);
        const bool bPicked = pInventory->GetHeldObject() != nullptr && pSprite->GetEquipment().m_items[18] == nullptr;
        pInventory->OnLButtonDown(pt.x, pt.y);
        pInventory->OnLButtonUp(pt.x, pt.y);
        if (!bPicked || pInventory->GetHeldObject() != nullptr)
            return nullptr;
        return pScene;
    }();
    return s_pScene;
}

void BM_InventoryPickUpPutDown(benchmark::State& state)
{
    CInventoryScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, GUIINV or party member");
        return;
    }
    CScreenInventory& inventory = *pScene->m_pInventory;
    const CPoint pt = pScene->m_ptSlot;
    for (auto _ : state) {
        inventory.OnMouseMove(pt.x, pt.y);
        inventory.OnLButtonDown(pt.x, pt.y);
        inventory.OnLButtonUp(pt.x, pt.y);
        inventory.OnLButtonDown(pt.x, pt.y);
        inventory.OnLButtonUp(pt.x, pt.y);
    }
    if (inventory.GetHeldObject() != nullptr || pScene->m_pMember->GetEquipment().m_items[18] == nullptr)
        state.SkipWithError("the blade did not go back into its slot");
}

BENCHMARK(BM_InventoryPickUpPutDown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("inventory pick-up and put-down of a pack item by mouse events, seconds",
                               "BM_InventoryPickUpPutDown", 0.00165)});
}
