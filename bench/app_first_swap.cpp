// From exec to the first swapped picture: the program on the generated
// installation against a bare program that opens the same SDL window, GL
// context and OpenAL device and swaps once (bench/bare_window.cpp). A
// preloaded probe ends each process at its first swap. Both run on SDL's
// offscreen driver (unless a display is given) and OpenAL's null output, in
// turn, so that a change in the machine's load reaches both alike; their
// medians are compared. Target: the program at most 1.1 times the bare one.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_exec_root.h"

namespace {

std::filesystem::path s_root;  // the installation and its home folder
std::vector<double> s_program;  // wall-clock seconds of each program run, in turn with
std::vector<double> s_bare;     // those of the bare program

// One run: wall-clock seconds from exec to the first swap, and the CPU
// seconds the process spent (all its threads), which a busy machine disturbs
// far less.
struct CRun {
    double fWall;  // -1 when the program did not end with code 0
    double fCpu;   //
};

// Runs the program in the installation with the probe preloaded.
CRun RunToFirstSwap(const char* pszProgram)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir((s_root / "install").c_str()) != 0)
            _exit(126);
        setenv("LD_PRELOAD", FIRST_SWAP_PROBE, 1);
        // The program's log would only slow the run and clutter the report.
        int fdNull = open("/dev/null", O_WRONLY);
        dup2(fdNull, 1);
        dup2(fdNull, 2);
        execl(pszProgram, pszProgram, static_cast<char*>(nullptr));
        _exit(127);
    }
    int nStatus = 0;
    struct rusage usage = {};
    wait4(pid, &nStatus, 0, &usage);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return {-1, -1};
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void BM_FirstSwap(benchmark::State& state)
{
    std::vector<double> program, bare, programCpu, bareCpu;
    for (auto _ : state) {
        CRun runProgram = RunToFirstSwap(OSTREL_PROGRAM);
        CRun runBare = RunToFirstSwap(BARE_WINDOW);
        if (runProgram.fWall < 0 || runBare.fWall < 0) {
            state.SkipWithError("a program did not reach its first swap");
            return;
        }
        program.push_back(runProgram.fWall);
        bare.push_back(runBare.fWall);
        programCpu.push_back(runProgram.fCpu);
        bareCpu.push_back(runBare.fCpu);
        state.SetIterationTime(runProgram.fWall + runBare.fWall);
    }
    using bench_verdict::Median;
    state.counters["program_ms"] = 1000 * Median(program);
    state.counters["bare_ms"] = 1000 * Median(bare);
    state.counters["program_cpu_ms"] = 1000 * Median(programCpu);
    state.counters["bare_cpu_ms"] = 1000 * Median(bareCpu);
    s_program = program;
    s_bare = bare;
}
BENCHMARK(BM_FirstSwap)->Name("FirstSwap/program+bare")->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::CExecRoot root("ostrel-first-swap", OSTREL_GLSL_FOLDER);
    if (!root.IsReady()) {
        fprintf(stderr, "cannot write the installation\n");
        return 1;
    }
    s_root = root.GetRoot();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printf("\n");
    bench_verdict::ReportPair(bench_verdict::Pair("exec to first swap", "program", "bare", 1.1), s_program, s_bare);
    benchmark::Shutdown();
    return 0;
}
