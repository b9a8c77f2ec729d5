// From exec to the first frame that shows the start screen's main menu: the
// program on the generated installation, windowed at 1024 x 768, against
// the bare program that opens the same SDL window, GL context and OpenAL
// device and swaps once (bench/bare_window.cpp). A preloaded probe ends the
// program at the first swap whose frame has the main menu's grey inside the
// menu panel, and the bare program at its first swap. Both run on SDL's
// offscreen driver (unless a display is given) and OpenAL's null output, in
// turn, so that a change in the machine's load reaches both alike; their
// medians are compared. Target: the program at most 1.3 times the bare one.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_exec_root.h"
#include "app/install/start_resources.h"

namespace {

std::filesystem::path s_root;   // the installation and its home folder
std::vector<double> s_program;  // seconds of each program run, in turn with
std::vector<double> s_bare;     // those of the bare program

// Wall-clock seconds from exec to the end of a run; -1 when it did not end
// with code 0 (the probe's mark never showed).
double RunToMark(const char* pszProgram, const char* pszMark)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir((s_root / "install").c_str()) != 0)
            _exit(126);
        setenv("LD_PRELOAD", MENU_FRAME_PROBE, 1);
        if (pszMark != nullptr)
            setenv("OSTREL_PROBE_PIXEL", pszMark, 1);
        int fdNull = open("/dev/null", O_WRONLY);
        dup2(fdNull, 1);
        dup2(fdNull, 2);
        execl(pszProgram, pszProgram, "--set", "Window", "Full Screen", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MainMenu(benchmark::State& state)
{
    // A point of the main menu's panel clear of its buttons.
    const start_resources::Place menu = start_resources::PanelPlace(11);
    const std::string strMark = std::to_string(menu.x + menu.w / 2) + "," + std::to_string(menu.y + menu.h - 20) +
                                "," + std::to_string(start_resources::kMenuGrey);
    std::vector<double> program, bare;
    for (auto _ : state) {
        const double fProgram = RunToMark(OSTREL_PROGRAM, strMark.c_str());
        const double fBare = RunToMark(BARE_WINDOW, nullptr);
        if (fProgram < 0 || fBare < 0) {
            state.SkipWithError("a program did not reach its frame");
            return;
        }
        program.push_back(fProgram);
        bare.push_back(fBare);
        state.SetIterationTime(fProgram + fBare);
    }
    state.counters["program_ms"] = 1000 * bench_verdict::Median(program);
    state.counters["bare_ms"] = 1000 * bench_verdict::Median(bare);
    s_program = program;
    s_bare = bare;
}
BENCHMARK(BM_MainMenu)->Name("MainMenu/program+bare")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::CExecRoot root("ostrel-start-menu", OSTREL_GLSL_FOLDER);
    if (!root.IsReady()) {
        fprintf(stderr, "cannot write the installation\n");
        return 1;
    }
    s_root = root.GetRoot();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printf("\n");
    bench_verdict::ReportPair(bench_verdict::Pair("exec to the main menu's frame", "program", "bare", 1.3), s_program,
                              s_bare);
    benchmark::Shutdown();
    return 0;
}
