// A host that waits at an area transition's meeting for a client that stays
// silent must leave the processor to the rest of the machine: it sleeps
// between its polls as the frame loop does. The host waits 3 s (the client
// reports then) and the processor time of the wait is set against the wall
// time. Target: under 10% of one core ("cpu_share" below 0.10).

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <SDL.h>

#include <ctime>

#include "app/OstrelMesoth.h"
#include "bench_application.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint32_t kSilenceMs = 3000;
uint32_t s_nReportAt = 0;
bool s_bReported = false;

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The real sleep; once the silence is over the client's report arrives.
void SleepThenReport(uint32_t nMs)
{
    SDL_Delay(nMs);
    if (!s_bReported && SDL_GetTicks() >= s_nReportAt) {
        s_bReported = true;
        g_pMesoth->GetNetwork().GetPacketQueue().Inject(102, 'S', 'S', {'S', '3'});
    }
}

void BM_HostWaitsForASilentClient(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("the application did not start");
        return;
    }
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (!pGame->LoadStartingGame(false, false) || pGame->LoadArea("OSTAR1", 0, 1, 0) == nullptr) {
        state.SkipWithError("the starting game did not load");
        return;
    }
    CVisGame::SetTransitionClock(nullptr, SleepThenReport);
    double dCpu = 0, dWall = 0;
    for (auto _ : state) {
        const int32_t players[6] = {101, 102, 0, 0, 0, 0};
        g_pMesoth->GetNetwork().OpenLocalSession(players, 0, 0);
        s_bReported = false;
        s_nReportAt = SDL_GetTicks() + kSilenceMs;
        double dCpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID), dWallStart = Seconds(CLOCK_MONOTONIC);
        // An unknown creature is moved by nobody, but the machines still meet.
        pGame->TransitionToArea(-1, 300, 300, 0, "OSTAR1", "");
        dCpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - dCpuStart;
        dWall += Seconds(CLOCK_MONOTONIC) - dWallStart;
        g_pMesoth->GetNetwork().CloseSession(true);
    }
    CVisGame::SetTransitionClock(nullptr, nullptr);
    state.counters["wall_s"] = dWall / double(state.iterations());
    state.counters["cpu_share"] = dWall > 0 ? dCpu / dWall : 0;
}
BENCHMARK(BM_HostWaitsForASilentClient)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("transition wait CPU share (0.10)", "BM_HostWaitsForASilentClient@cpu_share", 0.1)});
}
