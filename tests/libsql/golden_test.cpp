// A golden script: one small database and the rows that each query of the
// statement language gives over it, as the program's query loop returns them
// (columns joined by '|').
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exec_sql.h"

using sqltest::CExecTest;
using sqltest::Messages;

namespace
{

// Setting-file style options, a keyed item table with a lookup table beside
// it, and a defined expression and function.
const char kScript[] =
    "CREATE TABLE options( section string, name string, value string );"
    "ALTER TABLE options ADD( override TEMP string );"
    "INSERT INTO options ROWS ("
    "  'Graphics', 'Width', '1024', '',"
    "  'Graphics', 'Height', '768', '600',"
    "  'Program Options', 'Maximum Frame Rate', '30', ''"
    ");"
    "CREATE TABLE items( id unique, kind integer, name string, cost integer );"
    "INSERT INTO items(kind, name, cost) VALUES(2, 'sword', 15);"
    "INSERT INTO items(kind, name, cost) VALUES(1, 'Apple', 1);"
    "INSERT INTO items(kind, name, cost) VALUES(2, 'axe', 12);"
    "INSERT INTO items(kind, name, cost) VALUES(3, 'ring', 300);"
    "INSERT INTO items(kind, name, cost) VALUES(1, 'bread', 2);"
    "CREATE TABLE kinds( kind integer, label string );"
    "INSERT INTO kinds VALUES(1, 'food'); INSERT INTO kinds VALUES(2, 'weapon');"
    "INSERT INTO kinds VALUES(3, 'jewel');"
    "DEFINE dozen AS 12;"
    "FUNCTION restock { UPDATE items SET cost = cost + ?1 SEARCH kind ?2 };";

struct SGolden
{
    const char* query;                // run through the query loop
    std::vector<std::string> rows;    // what it gives
};

const SGolden kGolden[] = {
    // Options as the settings code reads them.
    {"SELECT IF override like '' THEN value ELSE override FROM options SEARCH name 'Height' "
     "WHERE section like 'graphics';",
     {"600"}},
    {"SELECT 1 FROM options SEARCH name 'Depth' WHERE section like 'Graphics';", {}},
    {"SELECT value FROM options SEARCH name 'maximum frame rate';", {"30"}},
    // Index walks: one key, a range, descending, unique first cells.
    {"SELECT name FROM items SEARCH kind 2;", {"sword", "axe"}},
    {"SELECT name FROM items SEARCH kind 1, 2 DESC;", {"axe", "sword", "bread", "Apple"}},
    {"SELECT name FROM items SEARCH name 'b', 'S';", {"bread", "ring"}},
    {"SELECT kind FROM items SEARCH kind UNIQUE;", {"1", "1", "2", "2", "3"}},
    {"SELECT section FROM options SEARCH name UNIQUE;", {"Graphics", "Program Options"}},
    // LIMIT, OFFSET and the cap for a negative LIMIT.
    {"SELECT id FROM items LIMIT 2 OFFSET 1;", {"1", "2"}},
    {"SELECT id FROM items LIMIT -1 OFFSET 3;", {"3", "4"}},
    {"SELECT id FROM items SEARCH kind LIMIT 2 OFFSET 1;", {"4", "0"}},
    // SORT by a column number; negative for descending; texts ignore case.
    {"SELECT name, cost FROM items SORT -2;",
     {"ring|300", "sword|15", "axe|12", "bread|2", "Apple|1"}},
    {"SELECT name FROM items SORT 1;", {"Apple", "axe", "bread", "ring", "sword"}},
    // A key past the columns (also the most negative one) leaves the walk order.
    {"SELECT name FROM items SORT -2147483647 - 1;", {"sword", "Apple", "axe", "ring", "bread"}},
    {"SELECT name FROM items SORT 2147483647;", {"sword", "Apple", "axe", "ring", "bread"}},
    {"SELECT name, IF cost = 1 THEN -2147483647 - 1 ELSE cost FROM items SORT -2;",
     {"ring|300", "sword|15", "axe|12", "bread|2", "Apple|-2147483648"}},
    // Aggregates; the last column decides; no rows still give one row.
    {"SELECT COUNT(*) FROM items;", {"5"}},
    {"SELECT SUM(cost) FROM items SEARCH kind 2;", {"27"}},
    {"SELECT MIN(cost) FROM items;", {"1"}},
    {"SELECT name, MAX(cost) FROM items WHERE kind < 3;", {"sword|15"}},
    {"SELECT COUNT(*) FROM items WHERE cost > 1000;", {"0"}},
    // Counter and total during projection, expressions without FROM.
    {"SELECT @, #, name FROM items SEARCH kind 1;", {"0|1|Apple", "1|4|bread"}},
    {"SELECT 6 * 7, 'x' || 'y';", {"42|xy"}},
    // Lookups into another table by key.
    {"SELECT name, kinds.kind[kind]^label FROM items SEARCH kind 3;", {"ring|jewel"}},
    // Texts evaluated as expressions or templates; the defined expression.
    {"SELECT EVAL('3 + 4'), EVAL_S('\"a\" || \"b\"');", {"7|ab"}},
    {"SELECT PRINT('cost {2 * 500:NORM} gold');", {"cost 1,000 gold"}},
    {"SELECT name FROM items WHERE cost = %dozen;", {"axe"}},
};

class CGoldenTest : public CExecTest
{
protected:
    void SetUp() override
    {
        CExecTest::SetUp();
        Exec(kScript);
        Messages().clear();
    }
};

TEST_F(CGoldenTest, QueriesGiveTheirRows)
{
    for (const SGolden& golden : kGolden)
    {
        EXPECT_EQ(Rows(golden.query), golden.rows) << golden.query << "\n"
                                                   << sql_errormessage(m_pDb);
        EXPECT_EQ(m_pDb->depth, 0) << golden.query;
        EXPECT_EQ(m_pDb->stackpos, m_pDb->stackbase) << golden.query;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CGoldenTest, ChangesThroughUpdateInsertDeleteAndCalls)
{
    Exec("restock(100, 2);");
    EXPECT_EQ(Rows("SELECT cost FROM items SEARCH kind 2;"),
              (std::vector<std::string>{"115", "112"}));
    Exec("UPDATE OR INSERT items SET id = 7, name = 'bow' SEARCH id 7;");
    Exec("UPDATE OR INSERT items SET id = 7, cost = 40 SEARCH id 7;");
    EXPECT_EQ(Rows("SELECT id, name, cost FROM items SEARCH id 7;"),
              std::vector<std::string>{"7|bow|40"});
    Exec("UPDATE IF NOT EXISTS items SET name = 'other' SEARCH id 7;");
    EXPECT_EQ(Rows("SELECT name FROM items SEARCH id 7;"), std::vector<std::string>{"bow"});
    Exec("INSERT INTO kinds SELECT kind + 10, name FROM items SEARCH kind 1;");
    EXPECT_EQ(Rows("SELECT kind, label FROM kinds WHERE kind > 10;"),
              (std::vector<std::string>{"11|Apple", "11|bread"}));
    Exec("DELETE FROM items WHERE cost < 100;");
    EXPECT_EQ(Rows("SELECT name FROM items;"), (std::vector<std::string>{"sword", "axe", "ring"}));
    EXPECT_EQ(Rows("SELECT name FROM items SEARCH kind 2;"),
              (std::vector<std::string>{"sword", "axe"}));   // index rebuilt after the delete
    Exec("DELETE FROM items;");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM items;"), std::vector<std::string>{"0"});
    Exec("INSERT INTO items(name) VALUES('new');");
    EXPECT_EQ(Rows("SELECT id FROM items;"), std::vector<std::string>{"0"});
}

TEST_F(CGoldenTest, StringSearchWithNullBoundFails)
{
    EXPECT_TRUE(Rows("SELECT id FROM items SEARCH name $1;", (const char*)nullptr).empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "sql_eval(1135): [Invalid Index] Attempting to seach a string column with NULL "
              "search.\n");
    EXPECT_EQ(m_pDb->depth, 0);
}

// RANDOM shuffles with the database's generator: the same seed gives the
// same pick, and a count beyond the candidates keeps them all.
TEST_F(CGoldenTest, RandomPickFollowsTheSeed)
{
    auto pick = [&](const char* query) {
        sql_seedrandom(m_pDb, 1234);
        return Rows(query);
    };
    std::vector<std::string> two = pick("SELECT id FROM items RANDOM 2;");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(pick("SELECT id FROM items RANDOM 2;"), two);
    EXPECT_NE(two[0], two[1]);

    std::vector<std::string> all = pick("SELECT id FROM items RANDOM 50;");
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_NE(all, sorted);   // shuffled with this seed
    EXPECT_EQ(pick("SELECT id FROM items RANDOM 50;"), all);

    sql_seedrandom(m_pDb, 1234);
    Exec("UPDATE items SET cost = 0 RANDOM 1;");
    EXPECT_EQ(Rows("SELECT id FROM items WHERE cost = 0;"), std::vector<std::string>{two[0]});
}

} // namespace
