#include "bench/bench_verdict.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>

namespace bench_verdict {

namespace {

constexpr int kLeastRounds = 5;
// What a benchmark's options add to its name, which a pair leaves out.
constexpr char kOptionSuffixes[] = "(/[a-z_]+:[^/]*|/real_time|/manual_time)*$";

// A benchmark's name and arguments, without the suffixes its options add
// ("/iterations:1", "/min_time:2.000", "/real_time"): the name pairs use.
std::string ShortName(const benchmark::BenchmarkName& name)
{
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// The console output of Google Benchmark, its context printed once for the
// whole program, with every run's measures kept for the pairs.
class CRoundReporter : public benchmark::ConsoleReporter {
public:
    CRoundReporter() : benchmark::ConsoleReporter(OO_None) {}

    std::map<std::string, std::vector<Run>> m_runs;  // benchmark name -> its runs, in order

    bool ReportContext(const Context& context) override
    {
        if (!m_bContextPrinted) {
            m_bContextPrinted = true;
            m_nWidth = context.name_field_width;
            return benchmark::ConsoleReporter::ReportContext(context);
        }
        m_nWidth = std::max(m_nWidth, context.name_field_width);
        name_field_width_ = m_nWidth;
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_runs[ShortName(run.run_name)].push_back(run);
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

private:
    bool m_bContextPrinted = false;
    size_t m_nWidth = 0;
};

std::string EscapeRegex(const std::string& str)
{
    std::string strOut;
    for (char c : str) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            strOut += '\\';
        strOut += c;
    }
    return strOut;
}

// "Benchmark@counter" split; the counter is empty for a plain benchmark.
void SplitSide(const std::string& strSide, std::string& strBenchmark, std::string& strCounter)
{
    size_t nAt = strSide.find('@');
    strBenchmark = strSide.substr(0, nAt);
    strCounter = nAt == std::string::npos ? std::string() : strSide.substr(nAt + 1);
}

// One round's measure of a side: the wall time of an iteration in seconds
// (the manual time for benchmarks that set it), or the counter's value.
// Negative when the run failed or the counter is missing.
double Measure(const benchmark::BenchmarkReporter::Run& run, const std::string& strCounter)
{
    if (run.error_occurred || run.iterations <= 0)
        return -1.0;
    if (strCounter.empty())
        return run.real_accumulated_time / double(run.iterations);
    auto it = run.counters.find(strCounter);
    return it == run.counters.end() ? -1.0 : double(it->second);
}

std::vector<double> Sample(const CRoundReporter& reporter, const std::string& strSide)
{
    std::string strBenchmark, strCounter;
    SplitSide(strSide, strBenchmark, strCounter);
    std::vector<double> values;
    auto it = reporter.m_runs.find(strBenchmark);
    if (it == reporter.m_runs.end())
        return values;
    for (const auto& run : it->second)
        values.push_back(Measure(run, strCounter));
    return values;
}

bool Matches(const std::string& strFilter, const std::string& strSide)
{
    std::string strBenchmark, strCounter;
    SplitSide(strSide, strBenchmark, strCounter);
    return !strBenchmark.empty() && std::regex_search(strBenchmark, std::regex(strFilter));
}

int Rounds()
{
    const char* pszRounds = getenv("OSTREL_BENCH_ROUNDS");
    int nRounds = pszRounds != nullptr ? atoi(pszRounds) : kLeastRounds;
    return std::max(nRounds, kLeastRounds);
}


// The time or counter in a readable unit.
std::string Show(double dValue, bool bSeconds)
{
    char szText[64];
    if (!bSeconds)
        snprintf(szText, sizeof szText, "%.4g", dValue);
    else if (dValue >= 1.0)
        snprintf(szText, sizeof szText, "%.3f s", dValue);
    else if (dValue >= 1e-3)
        snprintf(szText, sizeof szText, "%.3f ms", dValue * 1e3);
    else if (dValue >= 1e-6)
        snprintf(szText, sizeof szText, "%.3f us", dValue * 1e6);
    else
        snprintf(szText, sizeof szText, "%.3f ns", dValue * 1e9);
    return szText;
}

void AppendToTable(const std::string& strName, double dRatio, double dTarget, const char* pszVerdict)
{
    const char* pszFile = getenv("OSTREL_BENCH_VERDICTS");
    if (pszFile == nullptr || pszFile[0] == '\0')
        return;
    if (FILE* f = fopen(pszFile, "a")) {
        fprintf(f, "%s\t%s\t%.2f\t%.2f\t%s\n", program_invocation_short_name, strName.c_str(), dRatio, dTarget, pszVerdict);
        fclose(f);
    }
}

}  // namespace

SPair Pair(std::string strName, std::string strProject, std::string strPeer, double dTarget)
{
    SPair pair;
    pair.strName = std::move(strName);
    pair.strProject = std::move(strProject);
    pair.strPeer = std::move(strPeer);
    pair.dTarget = dTarget;
    return pair;
}

SPair Budget(std::string strName, std::string strProject, double dLimit)
{
    SPair pair;
    pair.strName = std::move(strName);
    pair.strProject = std::move(strProject);
    pair.dBudget = dLimit;
    return pair;
}

SPair AtLeast(std::string strName, std::string strProject, double dFloor)
{
    SPair pair = Budget(std::move(strName), std::move(strProject), dFloor);
    pair.bAtLeast = true;
    return pair;
}

SPair Figure(SPair pair)
{
    pair.bFigure = true;
    return pair;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void ReportPair(const SPair& pair, const std::vector<double>& project, const std::vector<double>& peer)
{
    bool bBudget = pair.strPeer.empty();
    bool bFailed = project.empty() || (!bBudget && peer.empty());
    for (double d : project)
        bFailed = bFailed || d < 0;
    for (double d : peer)
        bFailed = bFailed || d < 0;
    double dProject = Median(project);
    double dPeer = bBudget ? pair.dBudget : Median(peer);
    double dTarget = bBudget ? 1.0 : pair.dTarget;
    bFailed = bFailed || dPeer <= 0;
    double dRatio = bFailed || (pair.bAtLeast && dProject <= 0) ? 0.0
                    : pair.bAtLeast ? dPeer / dProject : dProject / dPeer;
    const char* pszVerdict = bFailed ? "FAIL" : pair.bFigure ? "figure" : dRatio <= dTarget ? "ok" : "MISS";
    // Times are seconds; a counter is in its own unit unless its name ends
    // in "_s".
    size_t nAt = pair.strProject.find('@');
    bool bSeconds = nAt == std::string::npos ||
                    (pair.strProject.size() > 2 && pair.strProject.compare(pair.strProject.size() - 2, 2, "_s") == 0);
    char szLine[512];
    std::string strProject = Show(dProject, bSeconds);
    std::string strPeer = (!bBudget ? "" : pair.bAtLeast ? "floor " : "budget ") + Show(dPeer, bSeconds);
    if (pair.bAtLeast)
        std::swap(strProject, strPeer);
    snprintf(szLine, sizeof szLine, "verdict %s: %s / %s = %.2fx, target <= %.2fx, %s (medians of %zu rounds)",
             pair.strName.c_str(), strProject.c_str(), strPeer.c_str(), dRatio, dTarget, pszVerdict, project.size());
    printf("%s\n", szLine);
    fflush(stdout);
    AppendToTable(pair.strName, dRatio, dTarget, pszVerdict);
}

int RunPairs(int argc, char** argv, const std::vector<SPair>& pairs)
{
    // Each round is short; the medians of the rounds carry the figure. An
    // explicit --benchmark_min_time on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    std::string strMinTime = "--benchmark_min_time=0.2";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), strMinTime.data());
    int nArgs = int(args.size());
    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return 1;

    // The benchmarks of the rounds, in the order the pairs name them, each
    // once. A --benchmark_filter keeps the pairs with a side it matches.
    std::string strFilter;
    for (int i = 1; i < argc; i++)
        if (strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            strFilter = argv[i] + 19;
    std::vector<SPair> kept;
    for (const SPair& pair : pairs)
        if (strFilter.empty() || Matches(strFilter, pair.strProject) || Matches(strFilter, pair.strPeer))
            kept.push_back(pair);
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const SPair& pair : kept)
        for (const std::string* pSide : {&pair.strProject, &pair.strPeer}) {
            std::string strBenchmark, strCounter;
            SplitSide(*pSide, strBenchmark, strCounter);
            if (!strBenchmark.empty() && seen.insert(strBenchmark).second)
                order.push_back(strBenchmark);
        }

    CRoundReporter reporter;
    std::string strOthers;
    for (const std::string& strBenchmark : order)
        strOthers += (strOthers.empty() ? "" : "|") + EscapeRegex(strBenchmark) + "(/.*)?";
    // The benchmarks in no pair, once, for their figures and counters.
    if (strFilter.empty())
        benchmark::RunSpecifiedBenchmarks(&reporter, order.empty() ? std::string(".") : "-^(" + strOthers + ")$");
    for (int nRound = 0; nRound < Rounds(); nRound++)
        for (const std::string& strBenchmark : order)
        {
            std::string strSpec = "^";
            strSpec += EscapeRegex(strBenchmark);
            strSpec += kOptionSuffixes;
            benchmark::RunSpecifiedBenchmarks(&reporter, strSpec);
        }

    printf("\n");
    for (const SPair& pair : kept)
        ReportPair(pair, Sample(reporter, pair.strProject), pair.strPeer.empty() ? std::vector<double>() : Sample(reporter, pair.strPeer));
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_verdict
