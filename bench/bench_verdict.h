// The one way every benchmark program measures the project beside its peer
// and says what holds.
//
// A pair names two registered benchmarks: the project's side and its peer,
// doing the same work. RunPairs runs them in alternating rounds in one
// process (project, peer, project, peer ... at least five rounds each), so a
// change in the machine's load reaches both alike, and compares the medians
// of the rounds. Its last lines are the verdicts, one per pair:
//
//   verdict <name>: <project> / <peer> = <ratio>x, target <= <target>x, ok|MISS
//
// A budget is a pair whose peer is a fixed time (a share of a frame, a
// start-up limit): its ratio is the median over the budget, target 1. A
// floor is the same for a rate that must stay high: the floor over the
// median, target 1.
//
// A figure is a pair or budget printed with its ratio and target but no
// verdict ("figure"): a worst case the design allows, kept in sight without
// deciding anything.
//
// A side may also be a counter of a benchmark that measures both sides in
// one iteration ("Benchmark@counter"): each round then runs that benchmark
// once and reads the counter.
//
// When OSTREL_BENCH_VERDICTS names a file, every verdict is also appended to
// it as "program<TAB>name<TAB>ratio<TAB>target<TAB>verdict"; the bench mode
// of build.sh prints the table of all programs from it.
//
// OSTREL_BENCH_ROUNDS raises the rounds above five. A --benchmark_filter
// keeps only the pairs with a side it matches (and skips the benchmarks in
// no pair). The exit status is 0 whatever the verdicts: a noisy machine must
// not fail a build. A benchmark that reports an error makes the pair "FAIL".
#pragma once

#include <string>
#include <vector>

namespace bench_verdict {

struct SPair {
    std::string strName;     // the pair's name in the verdict and the table
    std::string strProject;  // the project's benchmark (full name, or "name@counter")
    std::string strPeer;     // the peer's benchmark; empty for a budget
    double dTarget = 1.0;    // project / peer must stay at or below this
    double dBudget = 0.0;    // a budget's limit, in seconds (or the counter's unit)
    bool bAtLeast = false;   // the budget is a floor: the median must reach it
    bool bFigure = false;    // printed without a verdict: "figure"
};

// The project beside its peer: project / peer at most dTarget.
SPair Pair(std::string strName, std::string strProject, std::string strPeer, double dTarget);

// The project against a fixed limit in seconds per iteration (or in the
// counter's own unit when strProject names a counter).
SPair Budget(std::string strName, std::string strProject, double dLimit);

// The project's rate (a counter) against a floor it must reach.
SPair AtLeast(std::string strName, std::string strProject, double dFloor);

// Any pair or budget kept as a figure: its ratio shown, never judged.
SPair Figure(SPair pair);

// Initializes Google Benchmark with the arguments, runs the benchmarks in no
// pair once, then the pairs in rounds, and prints the verdicts last.
// Returns the program's exit status.
int RunPairs(int argc, char** argv, const std::vector<SPair>& pairs);

// For a program that alternates its two sides itself (separate processes,
// say): the times of each side's rounds, judged and printed as RunPairs does.
void ReportPair(const SPair& pair, const std::vector<double>& project, const std::vector<double>& peer);

// The median of a sample (0 when it is empty).
double Median(std::vector<double> values);

}  // namespace bench_verdict
