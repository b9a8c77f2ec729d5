// The world screen's container panel over a ground pile of 60 items and a
// party member's backpack: 1,000 slot clicks, each pair taking the first
// shown item into the pack and the pack's item back, with their redraws,
// scrolls, sounds and the refresh of the looter's load and the gold.
// Beside it the same exchanges through the game's MoveContainerItem and
// MoveInventoryItem calls with the same sounds and the same compaction
// message. The object messages run after every click on both sides.
// Target: ratio at most 1.3.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/install/world_resources.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int kItems = 60;
constexpr int kClicks = 1000;
constexpr int16_t kPackSlot = 18;
constexpr uint16_t kWhole = 0xFFFF;
constexpr uint16_t kAppend = 0x7FFF;

struct CLooting {
    CLooting()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
        auto* pArea = new CGameArea(0);  // the game owns it
        pGame->SetArea(0, pArea);
        pGame->SetVisibleArea(0);
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        pLooter = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");
        pGame->AddCharacterToParty(pLooter->GetId(), 0);
        pLooter->AddToArea(pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
        pGame->SetGameLoaded(1);
        pGame->SetNoGameOver(true);
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(pGame->CreateGroundPile(pLooter->GetId()), pObject) != 0)
            return;
        pPile = dynamic_cast<CGameContainer*>(pObject);
        if (pPile == nullptr)
            return;
        CResRef gem;
        gem = world_resources::kGemItem;
        for (int n = 0; n < kItems; n++)
            pPile->AddItem(new CItem(gem, 0, 0, 0, 0, 0));
        pWorld->EngineGameInit();
        pGame->SetLootingContainer(pPile->GetId(), pLooter->GetId());
        pWorld->OpenContainerPanel();
        bReady = pWorld->GetModalPanelId() == CScreenWorld::kContainerPanelId;
    }
    CGameSprite* pLooter = nullptr;
    CGameContainer* pPile = nullptr;
    bool bReady = false;
};

CLooting* Looting(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no application");
        return nullptr;
    }
    static CLooting* s_pLooting = new CLooting;
    if (!s_pLooting->bReady) {
        state.SkipWithError("the container panel did not open");
        return nullptr;
    }
    return s_pLooting;
}

void RunMessages()
{
    g_pOstrelMesoth->GetObjectMessageHandler().Update();
}

void BM_ContainerPanelClicks(benchmark::State& state)
{
    CLooting* pLooting = Looting(state);
    if (pLooting == nullptr)
        return;
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    for (auto _ : state) {
        for (int n = 0; n < kClicks / 2; n++) {
            pWorld->OnContainerSlotClick(0);
            RunMessages();
            pWorld->OnLooterSlotClick(10);
            RunMessages();
        }
        g_pOstrelMesoth->GetObjectGame()->DeleteQueuedObjects();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kClicks);
}

void BM_ContainerMovesAlone(benchmark::State& state)
{
    CLooting* pLooting = Looting(state);
    if (pLooting == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    const int32_t nPile = pLooting->pPile->GetId();
    for (auto _ : state) {
        for (int n = 0; n < kClicks / 2; n++) {
            CItem* pHand = nullptr;
            uint32_t nStrref = 0;
            pGame->MoveContainerItem(nPile, 0, pHand, nStrref, kWhole, false);
            CScreenInventory::PlayItemSound(nullptr, pHand);
            pGame->MoveInventoryItem(0, pHand, kPackSlot, nStrref, kWhole, false, false);
            PostObjectMessage(new CMessageSetContainerItem(CMessageItemRecord{}, kAppend, 1, nPile, nPile));
            RunMessages();
            pGame->MoveInventoryItem(0, pHand, kPackSlot, nStrref, kWhole, false, false);
            CItem* pItem = pHand;
            pGame->MoveContainerItem(nPile, uint16_t(pLooting->pPile->GetItemCount()), pHand, nStrref, kWhole, false);
            CScreenInventory::PlayItemSound(pItem, nullptr);
            RunMessages();
        }
        pGame->DeleteQueuedObjects();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kClicks);
}

BENCHMARK(BM_ContainerPanelClicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerMovesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("1,000 container panel slot clicks", "BM_ContainerPanelClicks",
                                         "BM_ContainerMovesAlone", 1.3)});
}
