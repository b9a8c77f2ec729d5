// One world tick of the main game screen (TimerUpdateWorld, active) with 12
// loaded areas of 50 objects each and a party of 6 standing in the first,
// beside the plainest loop over the same areas' own updates (AIUpdate of
// each, in slot order). What the tick adds to the areas' work is its steps
// around them: the clock, the countdowns, the outside members, the remark
// and pause checks and the view clamp. The loop steps the clock as the
// tick does, so that both sides' creatures live through the same game time
// (a standing clock spares them their timed work). Target: the tick at most
// 1.2 times the loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"

namespace {

constexpr int kAreas = 12;
constexpr int kObjectsPerArea = 50;
constexpr int kPartySize = 6;

// The least an update does: count itself.
class CTickedObject : public CGameObject {
public:
    void AIUpdate() override { m_nUpdates++; }
    uint32_t m_nUpdates = 0;
};

struct CWorld {
    CWorld()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        for (int n = 0; n < kAreas; n++) {
            auto* pArea = new CGameArea(uint8_t(n));  // the game owns it
            for (int i = 0; i < kObjectsPerArea; i++) {
                auto* pObject = new CTickedObject();  // the object table owns it
                int32_t nId;
                CObjectTable::Add(nId, pObject);
                pObject->SetUpdateMask(0);
                pObject->AddToArea(pArea, CPoint{10 * i, 10 * n}, 0, uint8_t(i % 2));
            }
            pArea->UpdateObjectLists();
            pGame->SetArea(n, pArea);
        }
        pGame->SetVisibleArea(0);
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int i = 0; i < kPartySize; i++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
            pGame->AddCharacterToParty(pSprite->GetId(), int16_t(i));
            pSprite->AddToArea(pGame->GetArea(0), CPoint(100 + 20 * i, 100), 0, CGameArea::kListFront);
        }
        pGame->GetArea(0)->UpdateObjectLists();
        pGame->SetGameLoaded(1);
        // Members built from a bare record are not active: the party would
        // count as lost and the measured ticks would run the game over.
        pGame->SetNoGameOver(true);
        pGame->GetWorldTimer().StartTime();
        // Empty areas stay loaded as the measured ones must: the unload
        // block never runs out here.
        g_pOstrelMesoth->GetWorldScreen()->SetUnloadBlockDelay(INT32_MAX);
    }
};

bool Ready(benchmark::State& state)
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr ||
        g_pOstrelMesoth->GetWorldScreen() == nullptr) {
        state.SkipWithError("no application");
        return false;
    }
    static CWorld* s_pWorld = new CWorld();
    (void)s_pWorld;
    return true;
}

void BM_WorldTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    for (auto _ : state)
        pWorld->TimerUpdateWorld(true);
}

void BM_AreasUpdate(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    for (auto _ : state) {
        pGame->GetWorldTimer().Tick(false);
        for (int n = 0; n < CVisGame::kAreaSlots; n++)
            if (CGameArea* pArea = pGame->GetArea(n))
                pArea->AIUpdate();
    }
}

}  // namespace

BENCHMARK(BM_WorldTick);
BENCHMARK(BM_AreasUpdate);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("world tick of 12 areas and a party of 6", "BM_WorldTick", "BM_AreasUpdate", 1.2)});
}
