// A permission change on the host of six players broadcast to its five
// clients: the setter, the 199-byte block marshalled from the settings, a
// copy queued for every client and each client's queue flushed into the
// loop-back transport (the frame's polling and receiving left out), beside the same 199 bytes written field by field from plain
// values into a buffer and five copies queued and taken off again. Target:
// at most 2x.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/dpwrapper/DPTransportLoopback.h"

namespace {

constexpr int kChanges = 1000;
constexpr int kClients = 5;

// The host of a full session, every player listed.
CMultiplayerSettings* Host(benchmark::State& state)
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or game");
        return nullptr;
    }
    static bool s_bOpen = false;
    CMultiplayerSettings& settings = g_pOstrelMesoth->GetObjectGame()->GetMultiplayerSettings();
    if (!s_bOpen) {
        static const int32_t kIds[6] = {101, 102, 103, 104, 105, 106};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", "CROW", "DUNMERE", "EBBING"};
        g_pOstrelMesoth->GetNetwork().OpenLocalSession(kIds, 0, 0, kNames);
        settings.Reset();
        for (int i = 0; i < 6; i++)
            settings.SetListedId(i, kIds[i]);
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
        s_bOpen = true;
    }
    return &settings;
}

void BM_PermissionBroadcast(benchmark::State& state)
{
    CMultiplayerSettings* pSettings = Host(state);
    if (pSettings == nullptr)
        return;
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    for (auto _ : state) {
        for (int i = 0; i < kChanges; i++) {
            pSettings->SetPermission(1 + i % kClients, 4, (i & 1) != 0, true);
            for (int32_t nId = 102; nId <= 106; nId++)
                network.FlushPlayerQueue(nId);
            network.GetPacketQueue().Clear();
        }
    }
    if (network.GetLoopback() == nullptr || network.GetLoopback()->GetWire().empty())
        state.SkipWithError("nothing reached the clients");
}

// The peer: the block's fields from plain values, five copies queued and
// handed on.
void BM_PlainBlockCopies(benchmark::State& state)
{
    uint8_t permissions[7][8] = {};
    int32_t ids[6] = {101, 102, 103, 104, 105, 106};
    uint8_t bytes[12] = {};
    int32_t controllers[6] = {101, 101, 101, 101, 101, 101};
    std::deque<std::vector<uint8_t>> queue;
    size_t nSent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kChanges; i++) {
            permissions[1 + i % kClients][4] = uint8_t(i & 1);
            std::vector<uint8_t> block(199, 0);
            uint8_t* p = block.data();
            p[0] = 0, p[1] = 1;
            memcpy(p + 2, permissions[6], 8);
            for (int n = 0; n < 6; n++) {
                WriteLE32(p + 10 + 20 * n, uint32_t(ids[n]));
                memcpy(p + 14 + 20 * n, permissions[n], 8);
                WriteLE32(p + 22 + 20 * n, uint32_t(ids[n]));
                WriteLE32(p + 143 + 4 * n, uint32_t(controllers[n]));
            }
            memcpy(p + 131, bytes, 12);
            p[167] = 7, p[169] = 1;
            for (uint32_t at = 170; at < 190; at += 4)
                WriteLE32(p + at, at);
            p[190] = 6;
            memcpy(p + 191, "OSFORD", 6);
            std::vector<uint8_t> packet = {0xFF, 'M', 'S'};
            packet.insert(packet.end(), block.begin(), block.end());
            for (int c = 0; c < kClients; c++)
                queue.push_back(packet);
            while (!queue.empty()) {
                nSent += queue.front().size();
                queue.pop_front();
            }
        }
        benchmark::DoNotOptimize(nSent);
    }
}

BENCHMARK(BM_PermissionBroadcast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBlockCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a permission change broadcast to five clients (2)", "BM_PermissionBroadcast",
                                         "BM_PlainBlockCopies", 2.0)});
}
