// A column's index kept up to date row by row must hold exactly what the
// array walks give when they insert the same rows one by one: equal keys in
// the same places, through many node splits, after deletes (lazy rebuild)
// and after the rows were emptied; and the searches over it must answer as
// the array walks answer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"
#include "sql_fixture.h"

using sqltest::CDatabaseTest;

namespace
{

// The array the walks build by inserting rows 0 .. rowcount - 1 in order.
std::vector<int32_t> ArrayOrder(const sql_table* t, int32_t column)
{
    std::vector<int32_t> order((size_t)t->rowcount + 1);
    for (int32_t row = 0; row < t->rowcount; ++row)
    {
        if (t->columns[column].type == SQL_TYPE_STRING)
            sql_indexinsertstring(order.data(), row, t->rows, t->columncount, column, row);
        else
            sql_indexinsertint(order.data(), row, t->rows, t->columncount, column, row);
    }
    order.resize((size_t)t->rowcount);
    return order;
}

std::vector<int32_t> TreeOrder(const sql_table* t, int32_t column)
{
    std::vector<int32_t> order;
    for (int32_t at = 0; at < t->rowcount; ++at)
        order.push_back(t->columns[column].index[at]);
    return order;
}

} // namespace

TEST_F(CDatabaseTest, EqualKeysKeepTheirPlacesAcrossGrowthAndDeletes)
{
    sql_table* t = MakeTable("ledger", {{"n", SQL_TYPE_INT}, {"s", SQL_TYPE_STRING}});
    // Built while empty, so that every row below goes in one by one.
    ASSERT_EQ(sql_guarded(m_pDb, 0, [&] {
                  sql_rebuildindex(m_pDb, t, &t->columns[0]);
                  sql_rebuildindex(m_pDb, t, &t->columns[1]);
                  return 1;
              }),
              1);
    std::mt19937 pick(5);
    auto addRows = [&](int32_t count, uint32_t distinct) {
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t k = (int32_t)(pick() % distinct);
            // Texts with one long shared prefix: the order key alone cannot
            // tell them apart.
            std::string word = "longsharedprefix" + std::to_string(k);
            if (pick() % 2)
                word[0] = 'L';
            AddRow(t, {sql_intcell(k - (int32_t)distinct / 2), Text(word.c_str())});
        }
    };
    auto expectArrayOrder = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int32_t column = 0; column < 2; ++column)
            EXPECT_EQ(TreeOrder(t, column), ArrayOrder(t, column)) << "column " << column;
    };

    addRows(6000, 40);   // many splits, long runs of equal keys
    expectArrayOrder("grown");

    // Searches answer as the array walks do, also where a key is absent.
    std::vector<int32_t> ints = ArrayOrder(t, 0);
    std::vector<int32_t> texts = ArrayOrder(t, 1);
    const int32_t n = t->rowcount;
    for (int32_t k = -22; k <= 22; ++k)
    {
        std::string word = "LongSharedPrefix" + std::to_string(k + 20);
        const char* w = word.c_str();
        EXPECT_EQ(sql_indexfindint(t->columns[0].index, n, t->rows, 2, 0, k),
                  sql_indexfindint(ints.data(), n, t->rows, 2, 0, k));
        EXPECT_EQ(sql_indexlowerint(t->columns[0].index, n, t->rows, 2, 0, k),
                  sql_indexlowerint(ints.data(), n, t->rows, 2, 0, k));
        EXPECT_EQ(sql_indexupperint(t->columns[0].index, n, t->rows, 2, 0, k),
                  sql_indexupperint(ints.data(), n, t->rows, 2, 0, k));
        EXPECT_EQ(sql_indexfindstring(t->columns[1].index, n, t->rows, 2, 1, w),
                  sql_indexfindstring(texts.data(), n, t->rows, 2, 1, w));
        EXPECT_EQ(sql_indexlowerstring(t->columns[1].index, n, t->rows, 2, 1, w),
                  sql_indexlowerstring(texts.data(), n, t->rows, 2, 1, w));
        EXPECT_EQ(sql_indexupperstring(t->columns[1].index, n, t->rows, 2, 1, w),
                  sql_indexupperstring(texts.data(), n, t->rows, 2, 1, w));
    }

    for (int32_t i = 0; i < 500; ++i)
        DeleteRow(t, (int32_t)(pick() % (uint32_t)t->rowcount));
    addRows(3000, 40);   // the first rebuilds the stale indexes over the rest
    expectArrayOrder("after deletes");

    // Emptied without a WHERE clause: the indexes stay, their length follows
    // the row count, and new rows start them afresh.
    t->rowcount = 0;
    addRows(200, 7);
    expectArrayOrder("after emptying");
}

// A DELETE whose WHERE reads only its row drops rows from the indexes at
// once instead of leaving them to a rebuild; either way an index in use
// holds what inserting the survivors one by one gives.  Integer keys repeat,
// one text column is distinct, the other repeats.
TEST_F(CDatabaseTest, DeleteLeavesIndexesAsInsertingTheSurvivorsWould)
{
    sql_table* t = MakeTable("tally", {{"n", SQL_TYPE_INT}, {"s", SQL_TYPE_STRING},
                                       {"u", SQL_TYPE_STRING}});
    for (int32_t column = 0; column < 3; ++column)
        ASSERT_EQ(sql_guarded(m_pDb, 0, [&] {
                      sql_rebuildindex(m_pDb, t, &t->columns[column]);
                      return 1;
                  }),
                  1);
    std::mt19937 pick(9);
    for (int32_t i = 0; i < 3000; ++i)
    {
        std::string distinct = "entry" + std::to_string(pick() % 100000) + "." + std::to_string(i);
        std::string repeated = "kind" + std::to_string(pick() % 30);
        AddRow(t, {sql_intcell((int32_t)(pick() % 50)), Text(distinct.c_str()),
                   Text(repeated.c_str())});
    }
    ASSERT_EQ(sql_exec(m_pDb, "DELETE FROM tally WHERE n % 3 = 0 OR ROWCOUNT > 2900;"), 1);
    EXPECT_EQ(t->columns[0].stale, 0);   // dropped in place
    EXPECT_EQ(t->columns[1].stale, 0);
    for (int32_t column = 0; column < 3; ++column)
    {
        ASSERT_EQ(sql_guarded(m_pDb, 0, [&] {
                      sql_ensureindex(m_pDb, t, &t->columns[column]);
                      return 1;
                  }),
                  1);
        EXPECT_EQ(TreeOrder(t, column), ArrayOrder(t, column)) << "column " << column;
    }
    for (int32_t r = 0; r < t->rowcount; ++r)
        ASSERT_NE(sql_cellint(t->rows[(size_t)r * 3]) % 3, 0) << "row " << r;
}

namespace
{

// Every index of the table holds what inserting its rows one by one gives;
// a stale one is rebuilt first when allowed, else it counts as wrong.
void ExpectRebuildOrder(sql_database* db, sql_table* t, bool allowStale, const std::string& when)
{
    SCOPED_TRACE(when);
    for (int32_t column = 0; column < t->columncount; ++column)
    {
        if (t->columns[column].index == nullptr)
            continue;
        if (allowStale) {
            ASSERT_EQ(sql_guarded(db, 0, [&] {
                          sql_ensureindex(db, t, &t->columns[column]);
                          return 1;
                      }),
                      1);
        }
        EXPECT_EQ(t->columns[column].stale, 0) << "column " << column;
        EXPECT_EQ(TreeOrder(t, column), ArrayOrder(t, column)) << "column " << column;
    }
}

void BuildIndexes(sql_database* db, sql_table* t)
{
    for (int32_t column = 0; column < t->columncount; ++column)
        ASSERT_EQ(sql_guarded(db, 0, [&] {
                      sql_rebuildindex(db, t, &t->columns[column]);
                      return 1;
                  }),
                  1);
}

} // namespace

// A small table whose texts are mostly empty, as a table of bindings is:
// each update moves the rows' entries and leaves every index current.
TEST_F(CDatabaseTest, UpdatesMoveIndexEntriesAsARebuildWould)
{
    sql_table* t = MakeTable("roster", {{"id", SQL_TYPE_INT}, {"n", SQL_TYPE_INT},
                                        {"s", SQL_TYPE_STRING}});
    const int32_t n[] = {0, 0, 1, 1, 0, 2, 1};
    for (int32_t row = 0; row < 7; ++row)
        AddRow(t, {sql_intcell(row), sql_intcell(n[row]), Text("")});
    BuildIndexes(m_pDb, t);
    const char* steps[] = {
        "UPDATE roster SET s = 'J' SEARCH id 2;",            // leaves the empty texts
        "UPDATE roster SET s = 'j' SEARCH id 2;",            // the same text: nothing moves
        "UPDATE roster SET s = 'K', n = 1 SEARCH id 0;",
        "UPDATE roster SET s = 'J', n = 2 SEARCH id 4;",     // joins an equal text
        "UPDATE roster SET s = 'J' SEARCH id 6;",
        "UPDATE roster SET s = 'A' SEARCH id 1;",            // before every other text
        "UPDATE roster SET s = '', n = 0 SEARCH s 'J';",     // several rows back to empty
        "UPDATE roster SET s = 'J' SEARCH id 5;",
        "UPDATE roster SET n = n + 1;",
        "UPDATE roster SET n = 0 SEARCH n 2;",
        "UPDATE roster SET s = 'K' SEARCH s '';",            // a whole group joins another
    };
    for (const char* step : steps)
    {
        ASSERT_EQ(sql_exec(m_pDb, step), 1) << step;
        ExpectRebuildOrder(m_pDb, t, false, step);
    }
}

// Many updates over a table of a few hundred rows, with long runs of equal
// keys and texts one order key cannot tell apart: integer indexes are always
// kept, text indexes whenever the move can be laid exactly, and any index
// kept holds the rebuild's order.
TEST_F(CDatabaseTest, RandomUpdatesKeepIndexesExact)
{
    sql_table* t = MakeTable("muster", {{"id", SQL_TYPE_INT}, {"n", SQL_TYPE_INT},
                                        {"s", SQL_TYPE_STRING}});
    const char* texts[] = {"", "kind0", "kind1", "Kind2", "longsharedprefixA", "LONGSHAREDPREFIXb",
                           "zed"};
    std::mt19937 pick(13);
    for (int32_t row = 0; row < 400; ++row)
        AddRow(t, {sql_intcell(row), sql_intcell((int32_t)(pick() % 10)), Text(texts[pick() % 7])});
    BuildIndexes(m_pDb, t);
    int32_t keptText = 0;
    for (int32_t i = 0; i < 600; ++i)
    {
        std::string step;
        const uint32_t kind = pick() % 4;
        if (kind == 0)
            step = "UPDATE muster SET n = " + std::to_string(pick() % 10) + " SEARCH id " +
                   std::to_string(pick() % 400) + ";";
        else if (kind == 3)
            step = "UPDATE muster SET n = " + std::to_string(pick() % 10) + " SEARCH n " +
                   std::to_string(pick() % 10) + " LIMIT 3;";
        else
            step = std::string("UPDATE muster SET s = '") + texts[pick() % 7] + "' SEARCH id " +
                   std::to_string(pick() % 400) + ";";
        ASSERT_EQ(sql_exec(m_pDb, step.c_str()), 1) << step;
        EXPECT_EQ(t->columns[1].stale, 0) << step;
        keptText += t->columns[2].stale == 0;
        ExpectRebuildOrder(m_pDb, t, true, step);
        if (HasFailure())
            break;
    }
    EXPECT_GT(keptText, 0);

    // Every row moves past the others: whole leaves drain and go.
    ASSERT_EQ(sql_exec(m_pDb, "UPDATE muster SET n = 1000 - id SEARCH n 0, 9;"), 1);
    EXPECT_EQ(t->columns[1].stale, 0);
    ExpectRebuildOrder(m_pDb, t, true, "all rows moved");

    // A lone row's entry leaves the index empty before it goes back in.
    sql_table* lone = MakeTable("lone", {{"n", SQL_TYPE_INT}, {"s", SQL_TYPE_STRING}});
    AddRow(lone, {sql_intcell(1), Text("a")});
    BuildIndexes(m_pDb, lone);
    ASSERT_EQ(sql_exec(m_pDb, "UPDATE lone SET n = 2, s = 'b';"), 1);
    ExpectRebuildOrder(m_pDb, lone, false, "lone row");
}

// An update that fails part way keeps the rows it changed before the
// failure, and every index agrees with the rows; one that fails before any
// assignment leaves rows and indexes as they were.
TEST_F(CDatabaseTest, FailedUpdateLeavesIndexesMatchingTheRows)
{
    sql_table* t = MakeTable("picket", {{"id", SQL_TYPE_INT}, {"n", SQL_TYPE_INT},
                                        {"s", SQL_TYPE_STRING}});
    for (int32_t row = 0; row < 6; ++row)
        AddRow(t, {sql_intcell(row), sql_intcell(row % 2), Text(row % 2 ? "odd" : "")});
    BuildIndexes(m_pDb, t);
    const std::vector<int32_t> before = TreeOrder(t, 1);

    // Row 0 fails its first assignment: nothing changes.
    EXPECT_EQ(sql_exec(m_pDb, "UPDATE picket SET n = 7 / id, s = 'x' SEARCH id 0;"), 0);
    EXPECT_EQ(sql_cellint(t->rows[1]), 0);
    EXPECT_EQ(TreeOrder(t, 1), before);
    ExpectRebuildOrder(m_pDb, t, false, "failed before any change");

    // Rows 0 to 2 are changed, row 3 fails on its second assignment.
    EXPECT_EQ(sql_exec(m_pDb, "UPDATE picket SET s = 'moved', n = 9 / (3 - id) SEARCH id 0, 5;"), 0);
    EXPECT_STREQ(sql_celltext(t->rows[2]), "moved");
    EXPECT_EQ(sql_cellint(t->rows[2 * 3 + 1]), 9);
    EXPECT_STREQ(sql_celltext(t->rows[3 * 3 + 2]), "moved");
    EXPECT_EQ(sql_cellint(t->rows[3 * 3 + 1]), 1);
    ExpectRebuildOrder(m_pDb, t, true, "failed part way");
}
