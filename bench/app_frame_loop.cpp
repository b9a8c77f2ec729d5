// The frame loop with an idle engine for 3 seconds a round at the default cap of 30
// frames a second, drawing through the draw layer on a real GL context
// (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise). Reports the
// frames run and the process CPU time as a share of the wall time: the cap
// is a sleep, so an idle game should cost the machine next to nothing.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench/bench_scratch.h"
#include "bench/bench_verdict.h"
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "app/Options.h"
#include "foundation/Folders.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"

namespace {

constexpr double kRunSeconds = 3.0;  // per round

SDL_Window* s_pWindow = nullptr;

void Present() { SDL_GL_SwapWindow(s_pWindow); }

// Once per process: every round draws into the same window.
bool OpenContext()
{
    if (s_pWindow != nullptr)
        return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    s_pWindow = SDL_CreateWindow("frame loop", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s_pWindow == nullptr || SDL_GL_CreateContext(s_pWindow) == nullptr)
        return false;
    LoadGLDispatch([](const char* pszName) { return SDL_GL_GetProcAddress(pszName); });
    DrawCaps caps;
    caps.nGLVersion = 21;
    DrawInit(caps);
    DrawViewport(0, 0, 1024, 768);
    g_pfnDrawPresent = Present;
    return true;
}

double CpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleFrameLoop(benchmark::State& state)
{
    if (!OpenContext()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // Options in an empty database, with the home folder in a scratch folder.
    const std::filesystem::path home = bench_scratch::MakeFolder("/tmp/frameloopXXXXXX");
    if (home.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    setenv("XDG_DOCUMENTS_DIR", home.c_str(), 1);
    g_pDatabase = sql_open(nullptr, 0);
    LoadOptions(g_pszSettingsFile);

    CMesoth app(0, nullptr);
    CEngine idle;
    app.AddEngine(&idle);
    app.SetStartEngine(&idle);
    app.StartEngines();

    int64_t nFrames = 0;
    double fWall = 0, fCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double fCpuStart = CpuSeconds();
        while ((fWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()) <
               kRunSeconds) {
            app.RunFrame();
            nFrames++;
        }
        fCpu = CpuSeconds() - fCpuStart;
    }
    state.counters["frames"] = double(nFrames);
    state.counters["frames_per_s"] = double(nFrames) / fWall;
    state.counters["cpu_percent_of_wall"] = 100.0 * fCpu / fWall;

    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
}

}  // namespace

BENCHMARK(BM_IdleFrameLoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Budget: an idle game at the frame cap takes at most 5% of one core; the
// rest of each frame is the cap's sleep.
int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv, {bench_verdict::Budget("idle frame loop, % of a core", "BM_IdleFrameLoop@cpu_percent_of_wall", 5.0)});
}
