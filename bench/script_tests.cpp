// The sight trigger among 500 creatures of an area: 0x401C asked for the
// nearest creature of the other side, beside the same work done by hand
// (the nearest matching creature within the visual range, y scaled, whose
// line of sight over the same terrain grid is open).
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "video/ResMediaVideo.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "script/GameAIObject.h"
#include "script/Script.h"

namespace {

constexpr int kCreatures = 500;
constexpr uint8_t kOpen = 1;
constexpr uint8_t kWall = 0;

// 500 creatures, half on each side, over 1600 x 1200 pixels of open ground
// crossed by short walls; the looker stands in the middle.
struct CCrowd {
    CCrowd()
    {
        search_bitmap::Grid grid(100, 100, kOpen);
        srand(11);
        for (int i = 0; i < 40; i++) {
            CPoint cell{rand() % 100, rand() % 100};
            grid.Fill(cell.x, cell.y, std::min(cell.x + 5, 99), cell.y, kWall);
        }
        search_bitmap::Bytes bmp = search_bitmap::Write(grid);
        m_bitmap.SetData(bmp.data(), uint32_t(bmp.size()), -1, true);
        m_area.GetSearchMap().LoadFromRes(&m_area, &m_bitmap);
        m_pLooker = new CGameAIObject;  // the object table owns it
        int32_t nId;
        CObjectTable::Add(nId, m_pLooker);
        m_pLooker->SetAIType(CObjectSpecifier(2, 0, 0, 0, 0, 0, 0, nId), 0);
        m_pLooker->AddToArea(&m_area, CPoint{800, 600}, 0, CGameArea::kListFront);
        for (int i = 0; i < kCreatures; i++) {
            cre_writer::Creature c;
            c.enemyAlly = i % 2 != 0 ? 150 : 30;
            std::vector<uint8_t> bytes = cre_writer::Write(c);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "crowd");
            pSprite->AddToArea(&m_area, CPoint{rand() % 1600, rand() % 1200}, 0, CGameArea::kListFront);
            m_ids.push_back(pSprite->GetId());
        }
        // Additions wait for the area's tick; the searches see listed objects only.
        m_area.UpdateObjectLists();
    }

    CResBitmap m_bitmap;  // the search map's bitmap, kept while the area reads it
    CGameArea m_area;
    CGameAIObject* m_pLooker = nullptr;
    std::vector<int32_t> m_ids;
};

CCrowd& Crowd()
{
    static CCrowd* s_pCrowd = new CCrowd;  // lives to the end: its objects outlive no table
    return *s_pCrowd;
}

void BM_SightTrigger(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    CObjectSpecifier side = CObjectSpecifier::EmptySpecifier();
    side.SetEnemyAlly(150);
    const CScriptTrigger trigger(0x401C, side, 0);
    int32_t nSeen = 0;
    for (auto _ : state)
        nSeen += crowd.m_pLooker->EvaluateStatusTrigger(trigger);
    if (nSeen != int32_t(state.iterations()))
        state.SkipWithError("the looker saw no one");
}

// Peer: the same answer found by hand over the same creatures: the nearest
// of the other side within the visual range whose line of sight over the
// same grid is open. Target: the trigger at most twice the hand-made search.
void BM_SightByHand(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    const CPoint pt = crowd.m_pLooker->GetPosition();
    const int64_t nRange = crowd.m_pLooker->GetDefaultVisualRange();
    const uint8_t* pTable = crowd.m_pLooker->GetVisibleTerrainTable();
    struct CNear {
        int64_t nDistance2;
        int32_t nId;
        CPoint pt;
    };
    std::vector<CNear> near;
    int32_t nSeen = 0;
    for (auto _ : state) {
        near.clear();
        for (int32_t nId : crowd.m_ids) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetAIType().GetEnemyAlly() != 150)
                continue;
            const int64_t dx = pObject->GetPosition().x - pt.x;
            const int64_t dy = (int64_t(pObject->GetPosition().y) - pt.y) * 4 / 3;
            if (dx * dx + dy * dy <= nRange * nRange)
                near.push_back({dx * dx + dy * dy, nId, pObject->GetPosition()});
        }
        std::sort(near.begin(), near.end(), [](const CNear& a, const CNear& b) { return a.nDistance2 < b.nDistance2; });
        for (const CNear& n : near) {
            if (crowd.m_area.HasLineOfSight(pt, n.pt, pTable, false, INT32_MAX)) {
                nSeen++;
                break;
            }
        }
    }
    if (nSeen != int32_t(state.iterations()))
        state.SkipWithError("no one in sight");
}

}  // namespace

BENCHMARK(BM_SightTrigger);
BENCHMARK(BM_SightByHand);
int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("sight trigger", "BM_SightTrigger", "BM_SightByHand", 2.0)});
}
