// The host's launch of a session's game with the host alone (the party
// compacted, joining closed, the game saved into "default", destroyed and
// loaded back, the sync points sent, the main game screen selected) beside
// the same save, destroy and load of that game called directly. The
// launch's own steps should add little to the game's: at most 1.1 times.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>

#include "fuzz/fuzz_game.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr double kTarget = 1.1;

// The host alone with the area's first creature as its ready party member.
bool ReadyParty(COstrelMesoth& app, CVisGame& game)
{
    if (game.GetPartyOrderId(0) == -1) {
        CGameArea& area = fuzz_game::ResetGame(-1);
        static const int32_t kHostAlone[6] = {101, 0, 0, 0, 0, 0};
        app.GetNetwork().OpenLocalSession(kHostAlone, 0, 0);
        game.GetMultiplayerSettings().SetListedId(0, 101);
        if (area.GetActors().empty() || !game.AddCharacterToParty(area.GetActors()[0]->GetId(), -1))
            return false;
    }
    CMultiplayerSettings& settings = game.GetMultiplayerSettings();
    settings.SetCharacterController(0, 0);
    settings.SetCharacterStatus(0, CMultiplayerSettings::kActionIn, true, false);
    settings.SetCharacterReady(0, 1);
    return game.GetPartyOrderId(0) != -1;
}

void BM_HostLaunchBesideSaveAndReload(benchmark::State& state)
{
    COstrelMesoth& app = fuzz_game::App();
    CVisGame& game = *app.GetObjectGame();
    CScreenMultiPlayer* pScreen = app.GetMultiPlayerScreen();
    if (!ReadyParty(app, game)) {
        state.SkipWithError("no party member");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double dLaunch = 0, dDirect = 0;  // seconds over this run
    int nRound = 0;
    for (auto _ : state) {
        bool bDirect = false;
        // The two take turns at going first.
        auto direct = [&] {
            const auto t = Clock::now();
            game.SetSaveName("default");
            bDirect = game.SaveGame(false, true, false);
            game.DestroyGame(0, 1);
            bDirect = game.LoadGame(false, true) && bDirect;
            dDirect += std::chrono::duration<double>(Clock::now() - t).count();
        };
        if (nRound % 2 == 1)
            direct();
        if (!ReadyParty(app, game)) {
            state.SkipWithError("the party was lost");
            break;
        }
        pScreen->SetEngineState(CScreenMultiPlayer::kStateSetup);
        if (!pScreen->CanLaunch()) {
            state.SkipWithError("the launch is not possible");
            break;
        }
        const auto t0 = Clock::now();
        pScreen->LaunchGame();
        dLaunch += std::chrono::duration<double>(Clock::now() - t0).count();
        if (nRound++ % 2 == 0)
            direct();
        if (!bDirect || app.GetActiveEngine() != static_cast<CEngine*>(app.GetWorldScreen()) || game.GetPartyOrderId(0) == -1) {
            state.SkipWithError("a launch or a reload failed");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["launch_us"] = dLaunch * 1e6 / n;
    state.counters["direct_us"] = dDirect * 1e6 / n;
}
BENCHMARK(BM_HostLaunchBesideSaveAndReload)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("the host's launch alone beside its save, destroy and load",
                                         "BM_HostLaunchBesideSaveAndReload@launch_us",
                                         "BM_HostLaunchBesideSaveAndReload@direct_us", kTarget)});
}
