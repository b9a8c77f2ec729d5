// Building a column index over 100,000 rows, beside a plain stable sort of
// the same keys: the rebuild must stay within a small factor of the sort
// (it replays row-by-row insertion without the quadratic moves).
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"

namespace
{

constexpr int32_t kRows = 100000;

struct CIndexFixture
{
    sql_database* m_pDb = nullptr;   // owns the table
    sql_table* m_pTable = nullptr;   // two columns: n INTEGER, s STRING
    std::vector<int32_t> m_aInts;    // the integer keys, row order
    std::vector<const char*> m_aTexts;   // the text keys, row order

    CIndexFixture()
    {
        m_pDb = sql_open(nullptr, 0);
        std::mt19937 pick(42);
        sql_guarded(m_pDb, 0, [&] {
            m_pTable = sql_newtable(m_pDb, "bench", -1);
            const char* names[] = {"n", "s"};
            for (int32_t c = 0; c < 2; ++c)
            {
                m_pTable->columns[c].position = c;
                m_pTable->columns[c].type = c == 0 ? SQL_TYPE_INT : SQL_TYPE_STRING;
                m_pTable->columns[c].name = sql_internstring(m_pDb, names[c]);
            }
            m_pTable->columncount = 2;
            sql_addtable(m_pDb, m_pTable);
            for (int32_t i = 0; i < kRows; ++i)
            {
                sql_cell* row = sql_newrow(m_pDb, m_pTable);
                int32_t n = (int32_t)(pick() % (kRows / 2));   // duplicates on purpose
                std::string text = "res" + std::to_string(pick() % (kRows / 2));
                row[0] = sql_intcell(n);
                row[1] = sql_textcell(sql_internstring(m_pDb, text.c_str()));
                m_aInts.push_back(n);
                m_aTexts.push_back(sql_celltext(row[1]));
            }
            return 1;
        });
    }
    ~CIndexFixture() { sql_close(m_pDb); }
};

CIndexFixture& Fixture()
{
    static CIndexFixture fixture;
    return fixture;
}

void RunRebuild(benchmark::State& state, int32_t column)
{
    CIndexFixture& f = Fixture();
    for (auto _ : state)
    {
        sql_guarded(f.m_pDb, 0, [&] {
            sql_rebuildindex(f.m_pDb, f.m_pTable, &f.m_pTable->columns[column]);
            return 1;
        });
        benchmark::DoNotOptimize(f.m_pTable->columns[column].index);
    }
}

// Peer: a copy of the column's keys stably sorted with the engine's own
// comparison, which is the order a rebuilt index holds; the rebuild must
// also fill the index's entries, the sort only orders the keys.
template <class Key, class Less>
void RunStableSort(benchmark::State& state, const std::vector<Key>& source, Less less)
{
    for (auto _ : state)
    {
        std::vector<Key> keys = source;
        std::stable_sort(keys.begin(), keys.end(), less);
        benchmark::DoNotOptimize(keys.data());
    }
}

// Target: each rebuild at most twice the stable sort of its keys.
void BM_RebuildIntIndex(benchmark::State& state)
{
    RunRebuild(state, 0);
}

void BM_StableSortInts(benchmark::State& state)
{
    RunStableSort(state, Fixture().m_aInts, [](int32_t a, int32_t b) { return a < b; });
}

void BM_RebuildStringIndex(benchmark::State& state)
{
    RunRebuild(state, 1);
}

void BM_StableSortTexts(benchmark::State& state)
{
    RunStableSort(state, Fixture().m_aTexts,
                  [](const char* a, const char* b) { return sql_textcmp(a, b) < 0; });
}

} // namespace

BENCHMARK(BM_RebuildIntIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildStringIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("int index rebuild", "BM_RebuildIntIndex", "BM_StableSortInts", 2.0),
                                    Pair("text index rebuild", "BM_RebuildStringIndex", "BM_StableSortTexts", 2.0)});
}
