// The engine at installation scale, beside an in-memory SQLite database with
// prepared statements, phase by phase:
//   insert  200,000 rows (unique integer key, text) in shuffled key order
//           into a table indexed on both columns;
//   by key  200,000 lookups by the integer key;
//   by text 200,000 lookups by the text;
//   range   1,000 range scans of 200 keys with an aggregate;
//   delete  a delete of a tenth of the rows, then 1,000 lookups by key and
//           1,000 by text (the engine rebuilds its indexes here, so the
//           delete is timed together with the upkeep the next search pays).
// Peer: SQLite with the schema it would be given for this table, the key as
// INTEGER PRIMARY KEY (its rowid) and an index on the text, answering the
// same statements with the same results. Each phase is timed on both sides
// in turn in the same iteration (processor time); the counters give each
// side's seconds per phase. Every phase's results are summed on both sides
// and must agree.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "libsql/sql.h"

namespace
{

constexpr int32_t kRows = 200000;
constexpr int32_t kRanges = 1000;
constexpr int32_t kRangeWidth = 200;
constexpr int32_t kDeleteBelow = kRows / 10;   // keys 0 .. 19,999 go
constexpr int32_t kAfterDelete = 1000;         // lookups of each kind after the delete

enum
{
    PHASE_INSERT,
    PHASE_BYKEY,
    PHASE_BYTEXT,
    PHASE_RANGE,
    PHASE_DELETE,
    PHASE_COUNT
};
const char* const kPhaseNames[PHASE_COUNT] = {"insert", "bykey", "bytext", "range", "delete"};
// Engine time over SQLite's, at most: lookups by key against the rowid
// lookup at 0.8, as in bench_libsql_vs_sqlite; the rest at par.
const double kTargets[PHASE_COUNT] = {1.0, 0.8, 1.0, 1.0, 1.0};

[[noreturn]] void Fail(const char* what, const char* detail)
{
    fprintf(stderr, "libsql_scale: %s: %s\n", what, detail != nullptr ? detail : "");
    exit(1);
}

// The workload: keys in shuffled order, each with its own text.
struct CWorkload
{
    std::vector<int32_t> m_aKeys;        // insertion order
    std::vector<std::string> m_aTexts;   // text of key k at k
    std::vector<int32_t> m_aProbes;      // lookup order
    std::vector<int32_t> m_aLater;       // lookups after the delete, some deleted

    CWorkload()
    {
        std::mt19937 pick(20);
        m_aKeys.resize(kRows);
        std::iota(m_aKeys.begin(), m_aKeys.end(), 0);
        std::shuffle(m_aKeys.begin(), m_aKeys.end(), pick);
        for (int32_t k = 0; k < kRows; ++k)
        {
            char text[32];
            snprintf(text, sizeof text, "res%08x", (uint32_t)k * 2654435761u);
            m_aTexts.push_back(text);
        }
        m_aProbes = m_aKeys;
        std::shuffle(m_aProbes.begin(), m_aProbes.end(), pick);
        for (int32_t i = 0; i < kAfterDelete; ++i)
            m_aLater.push_back((int32_t)(pick() % kRows));
    }
};

// Phases are timed in the thread's processor time, user and system: other
// programs on a busy machine then slow neither side.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// ---- The engine ----

struct CEngine
{
    sql_database* m_pDb = nullptr;   // owned

    CEngine()
    {
        m_pDb = sql_open(nullptr, 0);
        Exec("CREATE TABLE scale( k integer, t string );");
        // Searching a one-row table builds both indexes; emptying it keeps
        // them, so every insert below goes into them.
        Exec("INSERT INTO scale VALUES(0, 'x');");
        Sum("SELECT k FROM scale SEARCH k 0;");
        Sum("SELECT k FROM scale SEARCH t 'x';");
        Exec("DELETE FROM scale;");
    }
    ~CEngine() { sql_close(m_pDb); }

    void Exec(const char* text)
    {
        if (!sql_exec(m_pDb, text))
            Fail("libsql", sql_errormessage(m_pDb));
    }

    // Runs a query and sums its first column over the rows.
    template <class... Args>
    int64_t Sum(const char* text, Args... args)
    {
        int64_t sum = 0;
        sql_query(m_pDb, text, args...);
        while (sql_query(m_pDb, nullptr))
            sum += sql_columnasint(m_pDb, 0);
        return sum;
    }

    int64_t Run(int32_t phase, const CWorkload& w)
    {
        int64_t sum = 0;
        switch (phase)
        {
        case PHASE_INSERT:
            for (int32_t k : w.m_aKeys)
                sum += Sum("INSERT INTO scale VALUES(?1, $2);", k, w.m_aTexts[(size_t)k].c_str());
            return sum;
        case PHASE_BYKEY:
            for (int32_t k : w.m_aProbes)
                sum += Sum("SELECT k FROM scale SEARCH k ?1;", k);
            return sum;
        case PHASE_BYTEXT:
            for (int32_t k : w.m_aProbes)
                sum += Sum("SELECT k FROM scale SEARCH t $1;", w.m_aTexts[(size_t)k].c_str());
            return sum;
        case PHASE_RANGE:
            for (int32_t i = 0; i < kRanges; ++i)
            {
                int32_t low = i * (kRows / kRanges);
                sum += Sum("SELECT SUM(k) FROM scale SEARCH k ?1, ?2;", low, low + kRangeWidth - 1);
            }
            return sum;
        default:
            Sum("DELETE FROM scale WHERE k < ?1;", kDeleteBelow);
            for (int32_t k : w.m_aLater)
                sum += Sum("SELECT k FROM scale SEARCH k ?1;", k);
            for (int32_t k : w.m_aLater)
                sum += Sum("SELECT k FROM scale SEARCH t $1;", w.m_aTexts[(size_t)k].c_str());
            return sum;
        }
    }
};

// ---- SQLite ----

struct CSqlite
{
    sqlite3* m_pDb = nullptr;        // owned
    sqlite3_stmt* m_pInsert = nullptr;
    sqlite3_stmt* m_pByKey = nullptr;
    sqlite3_stmt* m_pByText = nullptr;
    sqlite3_stmt* m_pRange = nullptr;
    sqlite3_stmt* m_pDelete = nullptr;

    CSqlite()
    {
        if (sqlite3_open(":memory:", &m_pDb) != SQLITE_OK)
            Fail("sqlite", "open");
        // The natural schema: the unique integer key is the rowid, the text
        // has its index.
        Exec("CREATE TABLE scale( k INTEGER PRIMARY KEY, t TEXT COLLATE NOCASE );"
             "CREATE INDEX scale_t ON scale(t); BEGIN;");
        m_pInsert = Prepare("INSERT INTO scale VALUES(?, ?);");
        m_pByKey = Prepare("SELECT k FROM scale WHERE k = ?;");
        m_pByText = Prepare("SELECT k FROM scale WHERE t = ?;");
        m_pRange = Prepare("SELECT SUM(k) FROM scale WHERE k BETWEEN ? AND ?;");
        m_pDelete = Prepare("DELETE FROM scale WHERE k < ?;");
    }
    ~CSqlite()
    {
        for (sqlite3_stmt* s : {m_pInsert, m_pByKey, m_pByText, m_pRange, m_pDelete})
            sqlite3_finalize(s);
        sqlite3_close(m_pDb);
    }

    void Exec(const char* text)
    {
        if (sqlite3_exec(m_pDb, text, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("sqlite", sqlite3_errmsg(m_pDb));
    }

    sqlite3_stmt* Prepare(const char* text)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_pDb, text, -1, &s, nullptr) != SQLITE_OK)
            Fail("sqlite", sqlite3_errmsg(m_pDb));
        return s;
    }

    static int64_t Sum(sqlite3_stmt* s)
    {
        int64_t sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            sum += sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return sum;
    }

    int64_t Key(sqlite3_stmt* s, int32_t k)
    {
        sqlite3_bind_int(s, 1, k);
        return Sum(s);
    }

    int64_t Text(sqlite3_stmt* s, const std::string& t)
    {
        sqlite3_bind_text(s, 1, t.c_str(), (int)t.size(), SQLITE_STATIC);
        return Sum(s);
    }

    int64_t Run(int32_t phase, const CWorkload& w)
    {
        int64_t sum = 0;
        switch (phase)
        {
        case PHASE_INSERT:
            for (int32_t k : w.m_aKeys)
            {
                sqlite3_bind_int(m_pInsert, 1, k);
                const std::string& t = w.m_aTexts[(size_t)k];
                sqlite3_bind_text(m_pInsert, 2, t.c_str(), (int)t.size(), SQLITE_STATIC);
                sum += Sum(m_pInsert);
            }
            return sum;
        case PHASE_BYKEY:
            for (int32_t k : w.m_aProbes)
                sum += Key(m_pByKey, k);
            return sum;
        case PHASE_BYTEXT:
            for (int32_t k : w.m_aProbes)
                sum += Text(m_pByText, w.m_aTexts[(size_t)k]);
            return sum;
        case PHASE_RANGE:
            for (int32_t i = 0; i < kRanges; ++i)
            {
                int32_t low = i * (kRows / kRanges);
                sqlite3_bind_int(m_pRange, 1, low);
                sqlite3_bind_int(m_pRange, 2, low + kRangeWidth - 1);
                sum += Sum(m_pRange);
            }
            return sum;
        default:
            Key(m_pDelete, kDeleteBelow);
            for (int32_t k : w.m_aLater)
                sum += Key(m_pByKey, k);
            for (int32_t k : w.m_aLater)
                sum += Text(m_pByText, w.m_aTexts[(size_t)k]);
            return sum;
        }
    }
};

void EngineBesideSqlite(benchmark::State& state)
{
    static const CWorkload workload;
    double engine[PHASE_COUNT] = {};
    double sqlite[PHASE_COUNT] = {};
    for (auto _ : state)
    {
        CEngine a;
        CSqlite b;
        for (int32_t phase = 0; phase < PHASE_COUNT; ++phase)
        {
            double start = ThreadSeconds();
            int64_t sumA = a.Run(phase, workload);
            engine[phase] += ThreadSeconds() - start;
            start = ThreadSeconds();
            int64_t sumB = b.Run(phase, workload);
            sqlite[phase] += ThreadSeconds() - start;
            if (sumA != sumB)
            {
                fprintf(stderr, "%s: %lld beside %lld\n", kPhaseNames[phase], (long long)sumA,
                        (long long)sumB);
                Fail("results differ", kPhaseNames[phase]);
            }
        }
    }
    for (int32_t phase = 0; phase < PHASE_COUNT; ++phase)
    {
        state.counters[std::string(kPhaseNames[phase]) + "_engine_s"] = engine[phase] / double(state.iterations());
        state.counters[std::string(kPhaseNames[phase]) + "_sqlite_s"] = sqlite[phase] / double(state.iterations());
    }
}
BENCHMARK(EngineBesideSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    std::vector<bench_verdict::SPair> pairs;
    for (int32_t phase = 0; phase < PHASE_COUNT; ++phase)
        pairs.push_back(bench_verdict::Pair(std::string("scale ") + kPhaseNames[phase],
                                            std::string("EngineBesideSqlite@") + kPhaseNames[phase] + "_engine_s",
                                            std::string("EngineBesideSqlite@") + kPhaseNames[phase] + "_sqlite_s",
                                            kTargets[phase]));
    return bench_verdict::RunPairs(argc, argv, pairs);
}
