// The engine beside an in-memory SQLite database on the same workload:
// 50,000 parameterised inserts into an indexed table, point lookups by an
// integer and by a text key, range scans, aggregates, updates by key and a
// DELETE with a WHERE clause followed by searches.  Peer: SQLite with its
// natural schema (the unique id as INTEGER PRIMARY KEY, an index on the
// name), running the same statements.  Both sides reuse prepared statements (the
// engine through its statement cache) and SQLite runs inside one
// transaction.  Before timing, every query is run on both sides and the rows
// must match; a mismatch ends the program.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/bench_verdict.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "libsql/sql.h"

namespace
{

constexpr int32_t kRows = 50000;
constexpr int32_t kLookups = 1000;     // keys per timed batch
constexpr int32_t kRangeWidth = 100;   // ids per range scan

[[noreturn]] void Fail(const char* what, const char* detail)
{
    fprintf(stderr, "libsql_vs_sqlite: %s: %s\n", what, detail != nullptr ? detail : "");
    exit(1);
}

std::string NameOf(int32_t i)
{
    char text[32];
    snprintf(text, sizeof text, "item%06d", (int32_t)((uint64_t)i * 2654435761u % 1000003u));
    return text;
}

int32_t ValueOf(int32_t i) { return (i * 7919) % 1000; }

// ---- The engine ----

struct CLibsql
{
    sql_database* m_pDb = nullptr;   // owned

    CLibsql()
    {
        m_pDb = sql_open(nullptr, 0);
        Exec("CREATE TABLE bench( id integer, name string, value integer );");
        // Creating the indexes on a one-row table and emptying it leaves
        // them in place, so every insert below keeps them up to date.
        Exec("INSERT INTO bench VALUES(0, 'x', 0);");
        Query("SELECT id FROM bench SEARCH id 0;");
        Query("SELECT id FROM bench SEARCH name 'x';");
        Exec("DELETE FROM bench;");
    }
    ~CLibsql() { sql_close(m_pDb); }

    void Exec(const char* text)
    {
        if (!sql_exec(m_pDb, text))
            Fail("libsql", sql_errormessage(m_pDb));
    }

    template <class... Args>
    std::vector<std::string> Query(const char* text, Args... args)
    {
        std::vector<std::string> rows;
        sql_query(m_pDb, text, args...);
        while (sql_query(m_pDb, nullptr))
        {
            std::string row;
            for (int32_t c = 0, n = sql_columncount(m_pDb); c < n; ++c)
                row += std::string(c ? "|" : "") + sql_columnastext(m_pDb, c);
            rows.push_back(row);
        }
        return rows;
    }

    void Insert(int32_t i)
    {
        std::string name = NameOf(i);
        sql_query(m_pDb, "INSERT INTO bench VALUES(?1, $2, ?3);", i, name.c_str(), ValueOf(i));
        sql_query(m_pDb, nullptr);
    }

    void Fill()
    {
        for (int32_t i = 0; i < kRows; ++i)
            Insert(i);
    }
};

// ---- SQLite ----

struct CSqlite
{
    sqlite3* m_pDb = nullptr;                 // owned
    std::vector<sqlite3_stmt*> m_aPrepared;   // finalized on close

    CSqlite()
    {
        if (sqlite3_open(":memory:", &m_pDb) != SQLITE_OK)
            Fail("sqlite", "open");
        // The natural schema: the unique integer id is the rowid.
        Exec("CREATE TABLE bench( id INTEGER PRIMARY KEY, name TEXT, value INTEGER );"
             "CREATE INDEX bench_name ON bench(name); BEGIN;");
    }
    ~CSqlite()
    {
        for (sqlite3_stmt* s : m_aPrepared)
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
        m_aPrepared.push_back(s);
        return s;
    }

    // Binds integers and texts in order, runs the statement and returns its
    // rows as text.
    template <class... Args>
    std::vector<std::string> Run(sqlite3_stmt* s, Args... args)
    {
        int n = 0;
        (Bind(s, ++n, args), ...);
        std::vector<std::string> rows;
        while (sqlite3_step(s) == SQLITE_ROW)
        {
            std::string row;
            for (int c = 0, count = sqlite3_column_count(s); c < count; ++c)
            {
                const unsigned char* text = sqlite3_column_text(s, c);
                row += std::string(c ? "|" : "") + (text != nullptr ? (const char*)text : "");
            }
            rows.push_back(row);
        }
        sqlite3_reset(s);
        return rows;
    }

    // Runs without collecting rows: the timed form.
    template <class... Args>
    int Step(sqlite3_stmt* s, Args... args)
    {
        int n = 0;
        (Bind(s, ++n, args), ...);
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows += sqlite3_column_int(s, 0) != -1;
        sqlite3_reset(s);
        return rows;
    }

    static void Bind(sqlite3_stmt* s, int n, int32_t value) { sqlite3_bind_int(s, n, value); }
    static void Bind(sqlite3_stmt* s, int n, const char* text)
    {
        sqlite3_bind_text(s, n, text, -1, SQLITE_STATIC);
    }

    void Fill()
    {
        sqlite3_stmt* insert = Prepare("INSERT INTO bench VALUES(?, ?, ?);");
        for (int32_t i = 0; i < kRows; ++i)
        {
            std::string name = NameOf(i);
            Step(insert, i, name.c_str(), ValueOf(i));
        }
    }
};

// ---- The queries, side by side ----

const char kLibsqlById[] = "SELECT name, value FROM bench SEARCH id ?1;";
const char kSqliteById[] = "SELECT name, value FROM bench WHERE id = ?;";
const char kLibsqlByName[] = "SELECT id, value FROM bench SEARCH name $1;";
const char kSqliteByName[] = "SELECT id, value FROM bench WHERE name = ?;";
const char kLibsqlRange[] = "SELECT id, value FROM bench SEARCH id ?1, ?2;";
const char kSqliteRange[] = "SELECT id, value FROM bench WHERE id BETWEEN ? AND ? ORDER BY id;";
const char kLibsqlAggregate[] =
    "SELECT COUNT(*), SUM(value), MIN(value), MAX(value) FROM bench WHERE value >= ?1;";
const char kSqliteAggregate[] =
    "SELECT COUNT(*), SUM(value), MIN(value), MAX(value) FROM bench WHERE value >= ?;";
const char kLibsqlUpdate[] = "UPDATE bench SET value = ?2 SEARCH id ?1;";
const char kSqliteUpdate[] = "UPDATE bench SET value = ?2 WHERE id = ?1;";
const char kLibsqlDelete[] = "DELETE FROM bench WHERE value < ?1;";
const char kSqliteDelete[] = "DELETE FROM bench WHERE value < ?;";
// Whole-table reads go in pages: a result must fit the engine's data stack.
const char kLibsqlPage[] = "SELECT id, name, value FROM bench LIMIT 5000 OFFSET ?1;";
const char kSqlitePage[] = "SELECT id, name, value FROM bench ORDER BY rowid LIMIT 5000 OFFSET ?;";

std::vector<int32_t> LookupKeys()
{
    std::mt19937 pick(7);
    std::vector<int32_t> keys(kLookups);
    for (int32_t& key : keys)
        key = (int32_t)(pick() % kRows);
    return keys;
}

// Both databases filled, and every query checked for equal rows once.
struct CPair
{
    CLibsql m_Libsql;
    CSqlite m_Sqlite;
    std::vector<int32_t> m_aKeys = LookupKeys();
    std::vector<std::string> m_aNames;

    CPair()
    {
        m_Libsql.Fill();
        m_Sqlite.Fill();
        for (int32_t key : m_aKeys)
            m_aNames.push_back(NameOf(key));
        Check("by id", m_Libsql.Query(kLibsqlById, 1234),
              m_Sqlite.Run(m_Sqlite.Prepare(kSqliteById), 1234));
        Check("by name", m_Libsql.Query(kLibsqlByName, m_aNames[3].c_str()),
              m_Sqlite.Run(m_Sqlite.Prepare(kSqliteByName), m_aNames[3].c_str()));
        Check("range", m_Libsql.Query(kLibsqlRange, 500, 500 + kRangeWidth - 1),
              m_Sqlite.Run(m_Sqlite.Prepare(kSqliteRange), 500, 500 + kRangeWidth - 1));
        Check("aggregate", m_Libsql.Query(kLibsqlAggregate, 10),
              m_Sqlite.Run(m_Sqlite.Prepare(kSqliteAggregate), 10));
        m_Libsql.Query(kLibsqlUpdate, 77, 5000);
        m_Sqlite.Run(m_Sqlite.Prepare(kSqliteUpdate), 77, 5000);
        m_Libsql.Query(kLibsqlDelete, 3);
        m_Sqlite.Run(m_Sqlite.Prepare(kSqliteDelete), 3);
        sqlite3_stmt* page = m_Sqlite.Prepare(kSqlitePage);
        for (int32_t offset = 0; offset < kRows; offset += 5000)
            Check("after update and delete", m_Libsql.Query(kLibsqlPage, offset),
                  m_Sqlite.Run(page, offset));
    }

    static void Check(const char* what, const std::vector<std::string>& a,
                      const std::vector<std::string>& b)
    {
        if (a != b)
        {
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i])
                ++i;
            fprintf(stderr, "%zu vs %zu rows; first difference at %zu: %s / %s\n", a.size(),
                    b.size(), i, i < a.size() ? a[i].c_str() : "-", i < b.size() ? b[i].c_str() : "-");
            Fail("rows differ", what);
        }
    }
};

CPair& Pair()
{
    static CPair pair;
    return pair;
}

// ---- Timed workloads ----

void LibsqlInsert(benchmark::State& state)
{
    for (auto _ : state)
    {
        CLibsql db;
        db.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void SqliteInsert(benchmark::State& state)
{
    for (auto _ : state)
    {
        CSqlite db;
        db.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A query per key through the program's loop, reading every column.
template <class Key>
int64_t LibsqlBatch(const char* text, const std::vector<Key>& keys)
{
    sql_database* db = Pair().m_Libsql.m_pDb;
    int64_t seen = 0;
    for (const Key& key : keys)
    {
        if constexpr (std::is_same_v<Key, std::string>)
            sql_query(db, text, key.c_str());
        else
            sql_query(db, text, key);
        while (sql_query(db, nullptr))
            seen += sql_columnasint(db, 1);
    }
    return seen;
}

template <class Key>
int64_t SqliteBatch(sqlite3_stmt* s, const std::vector<Key>& keys)
{
    int64_t seen = 0;
    for (const Key& key : keys)
    {
        if constexpr (std::is_same_v<Key, std::string>)
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_STATIC);
        else
            sqlite3_bind_int(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW)
            seen += sqlite3_column_int(s, 1);
        sqlite3_reset(s);
    }
    return seen;
}

void LibsqlLookupById(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LibsqlBatch(kLibsqlById, Pair().m_aKeys));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void SqliteLookupById(benchmark::State& state)
{
    sqlite3_stmt* s = Pair().m_Sqlite.Prepare(kSqliteById);
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteBatch(s, Pair().m_aKeys));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void LibsqlLookupByName(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LibsqlBatch(kLibsqlByName, Pair().m_aNames));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void SqliteLookupByName(benchmark::State& state)
{
    sqlite3_stmt* s = Pair().m_Sqlite.Prepare(kSqliteByName);
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteBatch(s, Pair().m_aNames));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void LibsqlRange(benchmark::State& state)
{
    sql_database* db = Pair().m_Libsql.m_pDb;
    for (auto _ : state)
    {
        int64_t seen = 0;
        for (int32_t low = 0; low < kRows; low += kRows / 100)
        {
            sql_query(db, kLibsqlRange, low, low + kRangeWidth - 1);
            while (sql_query(db, nullptr))
                seen += sql_columnasint(db, 1);
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void SqliteRange(benchmark::State& state)
{
    sqlite3_stmt* s = Pair().m_Sqlite.Prepare(kSqliteRange);
    for (auto _ : state)
    {
        int64_t seen = 0;
        for (int32_t low = 0; low < kRows; low += kRows / 100)
        {
            sqlite3_bind_int(s, 1, low);
            sqlite3_bind_int(s, 2, low + kRangeWidth - 1);
            while (sqlite3_step(s) == SQLITE_ROW)
                seen += sqlite3_column_int(s, 1);
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void LibsqlAggregate(benchmark::State& state)
{
    sql_database* db = Pair().m_Libsql.m_pDb;
    for (auto _ : state)
    {
        sql_query(db, kLibsqlAggregate, 10);
        while (sql_query(db, nullptr))
            benchmark::DoNotOptimize(sql_columnasint(db, 1));
    }
}

void SqliteAggregate(benchmark::State& state)
{
    sqlite3_stmt* s = Pair().m_Sqlite.Prepare(kSqliteAggregate);
    for (auto _ : state)
        benchmark::DoNotOptimize(Pair().m_Sqlite.Step(s, 10));
}

void LibsqlUpdate(benchmark::State& state)
{
    sql_database* db = Pair().m_Libsql.m_pDb;
    int32_t round = 0;
    for (auto _ : state)
    {
        ++round;
        for (int32_t key : Pair().m_aKeys)
        {
            sql_query(db, kLibsqlUpdate, key, round);
            while (sql_query(db, nullptr))
            {
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void SqliteUpdate(benchmark::State& state)
{
    sqlite3_stmt* s = Pair().m_Sqlite.Prepare(kSqliteUpdate);
    int32_t round = 0;
    for (auto _ : state)
    {
        ++round;
        for (int32_t key : Pair().m_aKeys)
            Pair().m_Sqlite.Step(s, key, round);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Each round deletes a tenth of a freshly filled table.
// A tenth of the rows deleted, then a batch of lookups by id and by name:
// the engine brings its indexes up to date at the first search after the
// delete, SQLite during it, so each side's upkeep lies inside the timing.
void LibsqlDelete(benchmark::State& state)
{
    const std::vector<int32_t>& keys = Pair().m_aKeys;
    const std::vector<std::string>& names = Pair().m_aNames;
    for (auto _ : state)
    {
        state.PauseTiming();
        CLibsql db;
        db.Fill();
        state.ResumeTiming();
        db.Query(kLibsqlDelete, 100);
        int64_t seen = 0;
        for (int32_t key : keys)
        {
            sql_query(db.m_pDb, kLibsqlById, key);
            while (sql_query(db.m_pDb, nullptr))
                seen += sql_columnasint(db.m_pDb, 1);
        }
        for (const std::string& name : names)
        {
            sql_query(db.m_pDb, kLibsqlByName, name.c_str());
            while (sql_query(db.m_pDb, nullptr))
                seen += sql_columnasint(db.m_pDb, 1);
        }
        benchmark::DoNotOptimize(seen);
    }
}

void SqliteDelete(benchmark::State& state)
{
    const std::vector<int32_t>& keys = Pair().m_aKeys;
    const std::vector<std::string>& names = Pair().m_aNames;
    for (auto _ : state)
    {
        state.PauseTiming();
        CSqlite db;
        db.Fill();
        sqlite3_stmt* s = db.Prepare(kSqliteDelete);
        sqlite3_stmt* byId = db.Prepare(kSqliteById);
        sqlite3_stmt* byName = db.Prepare(kSqliteByName);
        state.ResumeTiming();
        db.Step(s, 100);
        int64_t seen = 0;
        for (int32_t key : keys)
        {
            sqlite3_bind_int(byId, 1, key);
            while (sqlite3_step(byId) == SQLITE_ROW)
                seen += sqlite3_column_int(byId, 1);
            sqlite3_reset(byId);
        }
        for (const std::string& name : names)
        {
            sqlite3_bind_text(byName, 1, name.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(byName) == SQLITE_ROW)
                seen += sqlite3_column_int(byName, 1);
            sqlite3_reset(byName);
        }
        benchmark::DoNotOptimize(seen);
    }
}

} // namespace

BENCHMARK(LibsqlInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(LibsqlLookupById)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteLookupById)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsqlLookupByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteLookupByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsqlRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsqlAggregate)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteAggregate)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsqlUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsqlDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteDelete)->Unit(benchmark::kMillisecond);

// Engine time over SQLite's, at most: lookups by id against SQLite's rowid
// lookup at 0.8 (the engine's integer index is a plain array search, with
// no B-tree to descend); the rest at par.
int main(int argc, char** argv)
{
    Pair();   // fills both sides and checks their rows before any timing
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("sql insert 50,000", "LibsqlInsert", "SqliteInsert", 1.0),
                                    Pair("sql lookup by id", "LibsqlLookupById", "SqliteLookupById", 0.8),
                                    Pair("sql lookup by name", "LibsqlLookupByName", "SqliteLookupByName", 1.0),
                                    Pair("sql range", "LibsqlRange", "SqliteRange", 1.0),
                                    Pair("sql aggregate", "LibsqlAggregate", "SqliteAggregate", 1.0),
                                    Pair("sql update", "LibsqlUpdate", "SqliteUpdate", 1.0),
                                    Pair("sql delete 10% and search", "LibsqlDelete", "SqliteDelete", 1.0)});
}
