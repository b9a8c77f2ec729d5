// The world screen's store hand-over: a visit to a store of 200 entries
// started and ended through the world screen (StartStore with its checks,
// the default main panel and the switch to the store screen, then
// OnStoreClosed), beside the store screen opening and closing the same
// store alone. The hand-over may cost at most 10% more.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include "bench/bench_application.h"
#include "game/VisGame.h"
#include "game/sto_writer.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/ObjectPattern.h"

namespace {

constexpr int kEntries = 200;

struct CStoreScene {
    CStoreScene()
    {
        sto_writer::Store store;
        store.type = 2;  // an inn: its own main panel
        for (int i = 0; i < kEntries; i++) {
            sto_writer::Entry entry;
            entry.name = "OSTB" + std::to_string(i);
            entry.stock = uint32_t(1 + i % 7);
            store.items.push_back(entry);
        }
        m_bytes = sto_writer::Write(store);
        m_name = "OSTBSTO";
        CRes* pRes = GetResObject(m_name, RES_TYPE_STO, true);
        if (pRes != nullptr)
            pRes->SetData(m_bytes.data(), uint32_t(m_bytes.size()), 0, true);
        m_proprietor.SetInstance(1);
        m_customer.SetInstance(2);
        m_pWorld = g_pOstrelMesoth->GetWorldScreen();
        m_pStore = g_pOstrelMesoth->GetStoreScreen();
    }
    sto_writer::Bytes m_bytes;  // the resource reads them while it lives
    CResRef m_name;
    CObjectSpecifier m_proprietor, m_customer;
    CScreenWorld* m_pWorld = nullptr;
    CScreenStore* m_pStore = nullptr;
};

CStoreScene* Scene()
{
    static CStoreScene* s_pScene = nullptr;
    if (s_pScene == nullptr && bench::StartApplication() && g_pOstrelMesoth->GetObjectGame() != nullptr)
        s_pScene = new CStoreScene();
    return s_pScene;
}

void BM_WorldStoreHandOver(benchmark::State& state)
{
    CStoreScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    for (auto _ : state) {
        pScene->m_pWorld->StartStore(pScene->m_proprietor, pScene->m_customer, pScene->m_name, 1, 1, 1);
        benchmark::DoNotOptimize(pScene->m_pStore->GetStore());
        pScene->m_pWorld->OnStoreClosed();
    }
    if (pScene->m_pStore->GetMainPanel() != -1 || pScene->m_pStore->GetCloseCount() == 0)
        state.SkipWithError("the visit did not run");
}

void BM_StoreScreenDirect(benchmark::State& state)
{
    CStoreScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application");
        return;
    }
    for (auto _ : state) {
        pScene->m_pStore->OpenStore(pScene->m_proprietor, pScene->m_customer, pScene->m_name);
        benchmark::DoNotOptimize(pScene->m_pStore->GetStore());
        pScene->m_pStore->CloseStore();
    }
}

BENCHMARK(BM_WorldStoreHandOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreScreenDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a 200-entry store opened and closed through the world screen, beside the "
                                         "store screen alone",
                                         "BM_WorldStoreHandOver", "BM_StoreScreenDirect", 1.1)});
}
