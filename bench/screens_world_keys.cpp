// The main game screen's keyboard: 1,000 key events whose key matches
// binding 189, the last of the 190, with six party members selected (each
// key posts its trigger to the six, the debug flag is read again, the
// bindings are searched and the binding acts), beside posting the same
// triggers and searching the same bindings plainly. At most 1.5 times.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"
#include "video/ResMediaVideo.h"

namespace {

constexpr int kEvents = 1000;
constexpr int kMembers = 6;
constexpr int32_t kBinding = 189;
constexpr uint32_t kKey = 'z';

// An area of the game (slot 0, shown) with six party members, all selected,
// full input and only binding 189 bound.
struct CKeyScene {
    CKeyScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        const search_bitmap::Grid grid(64, 64, 3);
        area_writer::Area a;
        a.header.Ref(0x08, "OSTBWK").U16(0x10, uint16_t(grid.width * 16)).U16(0x12, uint16_t(grid.height * 12));
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTBWK";
        pArea->SetResRef(resRef);
        pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        const search_bitmap::Bytes bmp = search_bitmap::Write(grid);
        m_bitmap.SetData(const_cast<uint8_t*>(bmp.data()), uint32_t(bmp.size()), -1, true);
        pArea->GetSearchMap().LoadFromRes(pArea, &m_bitmap);
        pArea->GetVisibility().ResetMap(pArea);
        pGame->SetArea(0, pArea);  // the game owns it
        pGame->SetVisibleArea(0);
        view_fixture::ActivateView(*pArea, CRect(0, 0, 1024, 768));
        const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
        for (int i = 0; i < kMembers; i++) {
            auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "OSTMEMBER");
            pSprite->AddToArea(pArea, CPoint(100 + 60 * i, 200), 0, CGameArea::kListFront);
            pArea->UpdateObjectLists();
            pGame->AddCharacterToParty(pSprite->GetId(), -1);
            pGame->SelectCharacter(pSprite->GetId(), 0);
        }
        for (int j = 0; j < CVisGame::kKeyBindings; j++)
            pGame->SetKeymapKey(j, 0), pGame->SetKeymapCtrl(j, false);
        pGame->SetKeymapKey(kBinding, kKey);
        pGame->GetGameMode().m_nMode = 1;
        m_pGame = pGame;
        m_pWorld = g_pOstrelMesoth->GetWorldScreen();
    }
    CResBitmap m_bitmap;  // the search map reads it while the area lives
    CVisGame* m_pGame = nullptr;
    CScreenWorld* m_pWorld = nullptr;
};

CKeyScene* Scene()
{
    static CKeyScene* s_pScene = nullptr;
    if (s_pScene == nullptr && bench::StartApplication() && g_pOstrelMesoth->GetObjectGame() != nullptr)
        s_pScene = new CKeyScene();
    return s_pScene;
}

void BM_WorldScreenKeys(benchmark::State& state)
{
    CKeyScene* pScene = Scene();
    if (pScene == nullptr || pScene->m_pGame->GetSelectionGroup().GetCount() != kMembers) {
        state.SkipWithError("no application or no party");
        return;
    }
    CScreenWorld& world = *pScene->m_pWorld;
    CObjectMessageHandler& messages = g_pOstrelMesoth->GetObjectMessageHandler();
    for (auto _ : state) {
        for (int i = 0; i < kEvents; i++) {
            world.GetVirtualKeysFlags()[0] = kKey;
            world.OnKeyDown(1);
        }
        messages.FlushQueue();
    }
}

void BM_TriggersAndSearchDirect(benchmark::State& state)
{
    CKeyScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    CVisGame& game = *pScene->m_pGame;
    CObjectMessageHandler& messages = g_pOstrelMesoth->GetObjectMessageHandler();
    int32_t nFound = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; i++) {
            game.GetSelectionGroup().AddTriggerToAll(CScriptTrigger(33, int32_t(kKey & ~0x20u)));
            for (int32_t j = 0; j < CVisGame::kKeyBindings; j++) {
                if (game.GetKeymapKey(j) == kKey && game.GetKeymapCtrl(j) == 0) {
                    nFound += j;
                    break;
                }
            }
        }
        messages.FlushQueue();
    }
    benchmark::DoNotOptimize(nFound);
}

BENCHMARK(BM_WorldScreenKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggersAndSearchDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("1000 key events of binding 189 with six members selected, beside their triggers and a plain search",
              "BM_WorldScreenKeys", "BM_TriggersAndSearchDirect", 1.5)});
}
