// One pass of the host's wait for a sync point (the barrier step, the
// blocking poll, the other players' loading progress and the host's own
// countdown sent) with five clients, one of them silent, a ring full of
// the others' reports and 30 packets of other codes queued, six from each
// client, which every look-up of the pass walks past. The clock moves a
// second a pass, so every pass sends its countdown. Target: at most 0.1 ms
// a pass (0.3% of the 33 ms frame).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr int32_t kIds[6] = {101, 102, 103, 104, 105, 106};
constexpr int kPassesPerWait = 100;  // well inside the 200 s time-out

uint32_t s_nNow = 0;
uint32_t SecondPerCall()
{
    return s_nNow += 1000;
}

// The host in slot 0 of a full session; clients 1..4 have reported ('S','1')
// until the ring is full, client 5 has not.
bool OpenSession()
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr)
        return false;
    // The table of known sessions, which every update of the session
    // searches, as the installation has it.
    sql_exec(g_pDatabase,
             "CREATE TABLE IF NOT EXISTS mp_sessions( id unique, name string, password string, description string, "
             "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
             "updated_at integer );");
    static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", "CORVE", "DUNMA", "EVRAN"};
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    network.OpenLocalSession(kIds, 0, 0, kNames);
    for (int i = 0; i < 6; i++)
        g_pOstrelMesoth->GetObjectGame()->GetMultiplayerSettings().SetListedId(i, kIds[i]);
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    for (int i = 0; i < CMultiplayerMessages::kSyncRingCapacity; i++)
        messages.RecordSyncPoint(1 + i % 4, 'S', '1');
    // Codes that the pass never takes: each client's queue holds six.
    const uint8_t kOther[6][2] = {{'O', 'A'}, {'P', 'u'}, {'T', 't'}, {'W', 'w'}, {'j', 'A'}, {'b', 'C'}};
    CPacketQueue& peers = network.GetPacketQueue();
    for (int nClient = 1; nClient < 6; nClient++)
        for (const auto& code : kOther)
            peers.Inject(kIds[nClient], code[0], code[1], std::vector<uint8_t>(16, uint8_t(nClient)));
    network.Update();
    peers.Clear();
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    return true;
}

void BM_HostWaitPass(benchmark::State& state)
{
    if (!OpenSession()) {
        state.SkipWithError("no application or game");
        return;
    }
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    auto pWait = std::make_unique<CHostSyncWait>('S', '1', SecondPerCall);
    int nPasses = 0;
    int64_t nWaiting = 0;
    for (auto _ : state) {
        nWaiting += pWait->Step() == 0 ? 1 : 0;
        if (++nPasses == kPassesPerWait) {
            state.PauseTiming();
            network.GetPacketQueue().Clear();
            pWait = std::make_unique<CHostSyncWait>('S', '1', SecondPerCall);
            nPasses = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(nWaiting);
    if (nWaiting != int64_t(state.iterations()) || network.GetPlayerID(5) != kIds[5])
        state.SkipWithError("the wait ended or removed a player: the passes no longer do the same work");
}
BENCHMARK(BM_HostWaitPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("host wait pass, 5 clients, full ring, 30 queued (0.1 ms)", "BM_HostWaitPass", 0.0001)});
}
