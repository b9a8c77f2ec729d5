// Resolving specifiers among 1000 objects of an area: decoding a script
// name beside the bare name-table lookup it rests on, and decoding "the
// nearest of the other side" beside a plain loop that finds the nearest
// object of that side.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "video/ResMediaVideo.h"
#include "game/ObjectTable.h"
#include "script/GameAIObject.h"
#include "script/ObjectPattern.h"
#include "script/VariableTable.h"

namespace {

constexpr int kObjects = 1000;

// An area of 1000 objects, half on each side, strewn over 1600 x 1200
// pixels, every one named; the acting object stands in the middle.
struct CCrowd {
    CCrowd()
    {
        search_bitmap::Bytes bmp = search_bitmap::Write(search_bitmap::Grid(100, 100, 1));
        m_bitmap.SetData(bmp.data(), uint32_t(bmp.size()), -1, true);
        m_area.GetSearchMap().LoadFromRes(&m_area, &m_bitmap);
        srand(7);
        m_pActing = Make(CPoint{800, 600}, 2, CGameArea::kListBack);
        for (int i = 0; i < kObjects; i++) {
            CGameAIObject* pObject = Make(CPoint{rand() % 1600, rand() % 1200}, i % 2 != 0 ? 200 : 30,
                                          CGameArea::kListFront);
            m_ids.push_back(pObject->GetId());
            CGameVariable variable;
            variable.SetName(("object " + std::to_string(i)).c_str());
            variable.m_nValue = pObject->GetId();
            m_area.GetNamedObjects().Add(variable);
        }
    }
    ~CCrowd() { CObjectTable::Clean(); }

    CGameAIObject* Make(const CPoint& pt, uint8_t nSide, uint8_t nList)
    {
        auto* pObject = new CGameAIObject;  // the object table owns it
        int32_t nId;
        CObjectTable::Add(nId, pObject);
        pObject->SetAIType(CObjectSpecifier(nSide, 0, 0, 0, 0, 0, 0, nId), 0);
        pObject->SetArea(&m_area);
        pObject->SetPosition(pt);
        pObject->SetListType(nList);
        m_area.AddObjectToList(nId, nList);
        m_area.UpdateObjectLists();
        return pObject;
    }

    CResBitmap m_bitmap;  // the search map's bitmap, kept while the area reads it
    CGameArea m_area;
    CGameAIObject* m_pActing = nullptr;
    std::vector<int32_t> m_ids;
};

CCrowd& Crowd()
{
    static CCrowd s_crowd;
    return s_crowd;
}

// Peer of the name decode: the area's name-table lookup of the same name,
// which is all that decoding a script name has to find. Peer of the nearest
// decode: a loop over the same objects keeping the nearest of the other side
// within the same range. Target: each decode at most twice its peer.
void BM_NameTableFind(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    for (auto _ : state)
        benchmark::DoNotOptimize(crowd.m_area.GetNamedObjects().Find("Object 500"));
}

void BM_DecodeName(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    const CObjectSpecifier named(0, 0, 0, 0, 0, 0, 0, -1, nullptr, "Object 500");
    for (auto _ : state) {
        CObjectSpecifier specifier = named;
        specifier.Decode(crowd.m_pActing);
        benchmark::DoNotOptimize(specifier.GetInstance());
    }
}

// The nearest object of side 200 or above within 448 pixels, y scaled.
void BM_NearestLoop(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    const CPoint pt = crowd.m_pActing->GetPosition();
    for (auto _ : state) {
        int64_t nBest = int64_t(448) * 448;
        int32_t nBestId = -1;
        for (int32_t nId : crowd.m_ids) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetAIType().GetEnemyAlly() < 200)
                continue;
            int64_t dx = pObject->GetPosition().x - pt.x;
            int64_t dy = (int64_t(pObject->GetPosition().y) - pt.y) * 4 / 3;
            if (dx * dx + dy * dy <= nBest) {
                nBest = dx * dx + dy * dy;
                nBestId = nId;
            }
        }
        benchmark::DoNotOptimize(nBestId);
    }
}

void BM_DecodeNearestEnemy(benchmark::State& state)
{
    CCrowd& crowd = Crowd();
    const uint8_t codes[5] = {12, 0, 0, 0, 0};
    const CObjectSpecifier nearest(30, 0, 0, 0, 0, 0, 0, -1, codes, "");
    for (auto _ : state) {
        CObjectSpecifier specifier = nearest;
        specifier.Decode(crowd.m_pActing);
        benchmark::DoNotOptimize(specifier.GetInstance());
    }
}

}  // namespace

BENCHMARK(BM_NameTableFind);
BENCHMARK(BM_DecodeName);
BENCHMARK(BM_NearestLoop);
BENCHMARK(BM_DecodeNearestEnemy);
int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("decode script name", "BM_DecodeName", "BM_NameTableFind", 2.0),
                                    Pair("decode nearest enemy", "BM_DecodeNearestEnemy", "BM_NearestLoop", 2.0)});
}
