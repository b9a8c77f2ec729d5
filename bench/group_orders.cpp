// The pointer and a group order within a frame: 100 pointer moves over an
// area of 1,000 objects (each move finds the object under the pointer,
// most moves over none of them, so every list is walked), then a ground
// click that moves six selected creatures in formation (the open cell of
// each place, the two actions of each member posted; the messages are
// dropped unrun in the same iteration). The budget is 3% of a 33 ms frame:
// 1 ms for all of it.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <vector>

#include "area/SelectionGroup.h"
#include "area/view_fixture.h"
#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kMoves = 100;
constexpr double kBudget = 0.001;  // seconds: 3% of a 33 ms frame

// An object the pointer finds over a 12 x 12 box at its position.
class CPointedObject : public CGameObject {
public:
    bool IsOver(const CPoint& pt) const override
    {
        const CPoint& at = GetPosition();
        return pt.x >= at.x && pt.x < at.x + 12 && pt.y >= at.y && pt.y < at.y + 12;
    }
};

struct COrderScene {
    COrderScene() : m_grid("OSTBGO", search_bitmap::Grid(200, 200, 3))
    {
        CGameArea& area = m_grid.m_area;
        area.GetVisibility().ExploreAll();
        view_fixture::ActivateView(area, CRect(0, 0, 1280, 960));
        area.GetAreaView().SetZoom(1.0f);
        area.SetViewPosition(CPoint(0, 0), true);
        for (int i = 0; i < kObjects; i++) {
            auto* pObject = new CPointedObject();  // the object table owns it
            int32_t nId;
            CObjectTable::Add(nId, pObject);
            pObject->AddToArea(&area, CPoint(40 * (i % 32), 40 * (i / 32)), 0, uint8_t(i % 2));
        }
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int i = 0; i < 6; i++) {
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTBGO");
            pSprite->AddToArea(&area, CPoint(600 + 24 * i, 100), 0, CGameArea::kListFront);
            pGame->GetSelectionGroup().AddMember(area.AdoptActor(pSprite)->GetId());
        }
        area.UpdateObjectLists();
        pGame->GetGameMode().m_nFormation = 3;
    }
    CGridArea m_grid;
};

COrderScene& Scene()
{
    static COrderScene* s_pScene = new COrderScene();
    return *s_pScene;
}

void BM_PointerAndFormationMove(benchmark::State& state)
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    CGameArea& area = Scene().m_grid.m_area;
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    int nFound = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; i++) {
            area.OnMouseMove(CPoint(17 + 9 * i, 20 + 7 * i));
            nFound += area.GetObjectUnderCursor() != -1 ? 1 : 0;
        }
        area.OnGroundClick(CPoint(700, 600));
        handler.FlushQueue();
    }
    benchmark::DoNotOptimize(nFound);
}

BENCHMARK(BM_PointerAndFormationMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(
        argc, argv,
        {Budget("100 pointer moves over 1000 objects and a move of six, 3% of a frame", "BM_PointerAndFormationMove",
                kBudget)});
}
