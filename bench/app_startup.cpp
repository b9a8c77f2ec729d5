// Start-up to the first frame on the generated installation: main's steps,
// the application's init (resource manager, screens, talk tables), the run
// step (window, GL, sound, program options, late init with the theme) and
// one event pump and frame. Runs once: start-up happens once per process.
// The steps' times are for reading only; the start-up's verdict is
// bench_app_first_swap's, against the bare program. Needs a display or
// SDL_VIDEODRIVER=offscreen (set here when no display is given).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "app/Options.h"
#include "app/install/install_writer.h"
#include "bench/bench_application.h"

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    std::filesystem::path root = bench::EnterInstallation(OSTREL_GLSL_FOLDER);
    if (root.empty()) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        char szProgram[] = "ostrel";
        char* args[] = {szProgram, nullptr};
        auto t0 = Clock::now();
        OpenProgramDatabase(g_pszSettingsFile);
        auto* pApp = new COstrelMesoth(1, args);  // never destroyed, as in the program
        pApp->Init();
        auto t1 = Clock::now();
        // The run step's start-up (StartUp), in its parts.
        pApp->ParseCommandLine();
        pApp->InitDevices();
        auto tDevices = Clock::now();
        pApp->LoadProgramOptions();
        pApp->LateInit();
        auto t2 = Clock::now();
        pApp->PumpEvents();
        pApp->RunFrame();
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(pApp->GetFrameCounter());
        // Where the time goes: before the window; window, GL, shaders and
        // sound; program options and late init; the first frame.
        state.counters["init_ms"] = ms(t0, t1);
        state.counters["devices_ms"] = ms(t1, tDevices);
        state.counters["late_init_ms"] = ms(tDevices, t2);
        state.counters["first_frame_ms"] = ms(t2, t3);
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
