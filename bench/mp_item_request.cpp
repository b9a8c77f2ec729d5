// A container exchange that another player asks for costs the controller
// the request's reading, the exchange itself and the answer; the requester
// then reads the answer. 1,000 exchanges (an item taken out, then put
// back) answered that way (OnItemRequest, SendItemReply, ApplyItemReply)
// beside the same 1,000 MoveContainerItem calls made locally. Target: at
// most 2x.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "bench_application.h"
#include "creature/Item.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr int kExchanges = 1000;
constexpr int32_t kHost = 101, kClient = 102;
constexpr int32_t kRemoteId = 0x7001;

// The host's container with one item, paired under the host's id; null
// when the game does not start.
CGameContainer* Chest()
{
    static CGameContainer* s_pChest = nullptr;
    if (s_pChest != nullptr || !bench::StartApplication())
        return s_pChest;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (!pGame->LoadStartingGame(false, false))
        return nullptr;
    CGameArea* pArea = pGame->LoadArea("OSTAR1", 0, 1, 0);
    if (pArea == nullptr)
        return nullptr;
    const int32_t players[6] = {kHost, kClient, 0, 0, 0, 0};
    g_pMesoth->GetNetwork().OpenLocalSession(players, 0, 0);
    s_pChest = pArea->AdoptContainer(new CGameContainer(pArea, CRect(40, 40, 57, 53)));
    s_pChest->SetControllingPlayer(kHost);
    s_pChest->SetRemoteObjectId(kRemoteId);
    s_pChest->AddItem(new CItem(CResRef() = "OSTAR1", 5, 0, 0, 0, 0));
    pGame->GetRemoteIdMap().Add(kHost, kRemoteId, s_pChest->GetId(), 0);
    return s_pChest;
}

// 'I','R' for slot 0, with the hand's block when it holds an item.
CPacket Request(const CItem* pHand)
{
    CPacket packet;
    packet.m_nPlayerId = kClient;
    packet.m_nCode1 = 'I';
    packet.m_nCode2 = 'R';
    packet.m_payload = {'G', uint8_t(kHost), 0, 0, 0, uint8_t(kRemoteId), uint8_t(kRemoteId >> 8), 0, 0, 0, 0, 1, 0,
                        uint8_t(pHand != nullptr ? 1 : 0)};
    if (pHand != nullptr) {
        uint8_t record[CItemRecord::kSize];
        pHand->GetItemRecord(record);
        packet.m_payload.push_back(6);
        packet.m_payload.insert(packet.m_payload.end(), record, record + 6);
        packet.m_payload.insert(packet.m_payload.end(), record + 0x0A, record + 0x10);
        packet.m_payload.insert(packet.m_payload.end(), record + 0x08, record + 0x0A);
        packet.m_payload.insert(packet.m_payload.end(), record + 0x10, record + 0x14);
    }
    return packet;
}

void BM_ItemExchangeAnswered(benchmark::State& state)
{
    CGameContainer* pChest = Chest();
    if (pChest == nullptr) {
        state.SkipWithError("the game did not start");
        return;
    }
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    CPacketQueue& queue = g_pMesoth->GetNetwork().GetPacketQueue();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    CItem* pHand = nullptr;
    int nDone = 0;
    // The two requests as the requester sends them: take the item out, put
    // it back.
    const CPacket take = Request(nullptr);
    const CItem item(CResRef() = "OSTAR1", 5, 0, 0, 0, 0);
    const CPacket put = Request(&item);
    for (auto _ : state) {
        for (int i = 0; i < kExchanges; i++) {
            queue.Clear();
            messages.OnItemRequest(1, pHand == nullptr ? take : put);
            if (queue.GetSent().empty())
                continue;
            uint32_t nResult = 0;
            nDone += messages.ApplyItemReply(queue.GetSent().back(), pHand, nResult);
        }
        // The frame's flush of the send queues.
        g_pMesoth->GetNetwork().Update();
        pGame->DeleteQueuedObjects();
    }
    if (nDone != int(state.iterations()) * kExchanges)
        state.SkipWithError("an exchange was not done");
    delete pHand;
}
BENCHMARK(BM_ItemExchangeAnswered)->Unit(benchmark::kMillisecond);

void BM_ItemExchangeLocal(benchmark::State& state)
{
    CGameContainer* pChest = Chest();
    if (pChest == nullptr) {
        state.SkipWithError("the game did not start");
        return;
    }
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    CItem* pHand = nullptr;
    int nDone = 0;
    for (auto _ : state) {
        for (int i = 0; i < kExchanges; i++) {
            uint32_t nResult = 0;
            nDone += pGame->MoveContainerItem(pChest->GetId(), 0, pHand, nResult, 1, true) ? 1 : 0;
        }
        pGame->DeleteQueuedObjects();
    }
    if (nDone != int(state.iterations()) * kExchanges)
        state.SkipWithError("an exchange was not done");
    uint32_t nResult = 0;
    if (pHand != nullptr)
        pGame->MoveContainerItem(pChest->GetId(), 0, pHand, nResult, 1, true);
}
BENCHMARK(BM_ItemExchangeLocal)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("mp item request", "BM_ItemExchangeAnswered", "BM_ItemExchangeLocal", 2.0)});
}
