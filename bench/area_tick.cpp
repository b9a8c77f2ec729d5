// One tick of an area of 2,000 listed objects while 50 leave and 50 enter
// on every tick, beside the plainest container of the same objects: a
// std::vector of their ids walked in order, resolving each id through the
// object table and calling ShouldUpdate and AIUpdate of each. The area
// holds ids because an object may delete another before its turn, which
// only the table can tell; the peer pays that one lookup too, the
// cheapest way, and nothing of the area's lists. Both sides see the same
// clock and counter, update the same objects and take the same 50 out and
// put the same 50 back on every iteration (the vector by swap with its
// last element). Target: the area at most twice its peer.
#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"

#include <vector>

#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/GameObject.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kMoving = 50;

// The least an update does: count itself.
class CTickedObject : public CGameObject {
public:
    void AIUpdate() override { m_nUpdates++; }
    uint32_t m_nUpdates = 0;  // AIUpdate calls
};

struct CTickCrowd {
    CTickCrowd()
    {
        for (int i = 0; i < kObjects; i++) {
            auto* pObject = new CTickedObject();  // the object table owns it
            int32_t nId;
            CObjectTable::Add(nId, pObject);
            pObject->SetUpdateMask(0);
            pObject->AddToArea(&m_area, CPoint{i % 400, i / 400}, 0, uint8_t(i % 4));
            m_objects.push_back(pObject);
        }
        m_area.UpdateObjectLists();
        for (CTickedObject* pObject : m_objects)
            m_vector.push_back(pObject->GetId());
    }
    CGameArea m_area;
    std::vector<CTickedObject*> m_objects;  // in the order made
    std::vector<int32_t> m_vector;          // the peer's container: the objects' ids
    int m_nNext = 0;                        // first of the 50 that move next
};

CTickCrowd& Crowd()
{
    static CTickCrowd* s_pCrowd = new CTickCrowd();
    return *s_pCrowd;
}

bool Ready(benchmark::State& state)
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application");
        return false;
    }
    g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().StartTime();
    return true;
}

void BM_AreaTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CTickCrowd& crowd = Crowd();
    for (auto _ : state) {
        for (int i = 0; i < kMoving; i++) {
            CTickedObject* pObject = crowd.m_objects[size_t((crowd.m_nNext + i) % kObjects)];
            const uint8_t nList = pObject->GetListType();
            const CPoint pt = pObject->GetPosition();
            pObject->RemoveFromArea();
            pObject->AddToArea(&crowd.m_area, pt, 0, nList);
        }
        crowd.m_nNext = (crowd.m_nNext + kMoving) % kObjects;
        crowd.m_area.AIUpdate();
    }
}

void BM_VectorTick(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CTickCrowd& crowd = Crowd();
    for (auto _ : state) {
        const bool bRunning = g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().IsActive();
        std::vector<int32_t>& ids = crowd.m_vector;
        for (int i = 0; i < kMoving; i++) {
            const size_t nAt = size_t((crowd.m_nNext + 37 * i) % kObjects);
            const int32_t nId = ids[nAt];
            ids[nAt] = ids.back();
            ids.pop_back();
            ids.push_back(nId);
        }
        crowd.m_nNext = (crowd.m_nNext + kMoving) % kObjects;
        const uint32_t nCounter = g_pMesoth->GetFrameCounter();
        for (int32_t nId : ids) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(nId, pObject) == 0 && pObject->ShouldUpdate(bRunning, nCounter))
                pObject->AIUpdate();
        }
    }
}

}  // namespace

BENCHMARK(BM_AreaTick);
BENCHMARK(BM_VectorTick);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("area tick of 2000 objects", "BM_AreaTick", "BM_VectorTick", 2.0)});
}
