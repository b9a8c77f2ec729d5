// Stored FUNCTION bodies, cached statements and named expressions are
// compiled against the tables they name; a table that is dropped, re-created
// or altered afterwards must not leave code that reads freed rows or old
// column positions, nor be pulled away from code that is being run.
#include "exec_sql.h"
#include "libsql/sql_int.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using sqltest::CExecTest;

constexpr const char* kRestock = "FUNCTION restock { UPDATE items SET cost = cost + ?1 SEARCH kind ?2 };";
constexpr const char* kLookup = "SELECT %price, items.kind[id].cost FROM orders";

struct STableChange
{
    const char* name;     // test name suffix
    const char* change;   // what happens to items
    const char* restore;  // leaves items as (kind, cost) again
    const char* missing;  // the lookup's error between change and restore, or null
    int32_t cost1;        // costs after restore
    int32_t cost2;
};

void PrintTo(const STableChange& change, std::ostream* os)
{
    *os << change.name;
}

class CStoredCodeTest : public CExecTest, public ::testing::WithParamInterface<STableChange>
{
protected:
    // Runs a text that must fail with the given message.
    void Refused(const char* text, const std::string& message)
    {
        EXPECT_EQ(sql_exec(m_pDb, text), 0) << text;
        EXPECT_EQ(LastMessage(), message) << text;
    }

    std::string LastMessage()
    {
        std::string line = sqltest::Messages().empty() ? "" : sqltest::Messages().back();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }
};

TEST_P(CStoredCodeTest, ForgetsWhatHoldsTheTableAndKeepsLookups)
{
    const STableChange& c = GetParam();
    Exec("CREATE TABLE items( kind integer, extra integer, cost integer );"
         "INSERT INTO items ROWS (1, 0, 10, 2, 0, 20);"
         "CREATE TABLE orders( id integer ); INSERT INTO orders ROWS (1, 2);"
         "CREATE TABLE stock( n integer ); INSERT INTO stock ROWS (0);");
    Exec(kRestock);
    Exec("FUNCTION restockall { restock(?1, 1); restock(?1, 2) };"
         "FUNCTION tally UPDATE stock SET n = n + 1;"
         "DEFINE price AS items.kind[1].cost;");
    // Cached lists: a call into a body on items, and a lookup into items.
    EXPECT_TRUE(Rows("restockall(5)").empty());
    EXPECT_EQ(Rows(kLookup), (std::vector<std::string>{"15|15", "15|25"}));

    Exec(c.change);
    for (const char* call : {"restock(5, 1)", "restockall(5)"})
    {
        const std::string name(call, strchr(call, '('));
        const std::string message = "sql_compiler(641): [Not Exists] Function '" + name +
                                    "' cannot be found.";
        Refused(call, message);
        // The cached list with the call went too: it is compiled again.
        sqltest::Messages().clear();
        EXPECT_TRUE(Rows(call).empty());
        EXPECT_THAT(sqltest::Messages(), ::testing::Contains(message + "\n"));
    }
    Exec("tally(0)");
    EXPECT_EQ(Rows("SELECT n FROM stock"), (std::vector<std::string>{"1"}));
    if (c.missing != nullptr)
        Refused(kLookup, c.missing);

    // Lookups find the table by name again; the names can be defined again.
    Exec(c.restore);
    const std::string one = std::to_string(c.cost1);
    EXPECT_EQ(Rows(kLookup),
              (std::vector<std::string>{one + "|" + one, one + "|" + std::to_string(c.cost2)}));
    Exec(kRestock);
    Exec("FUNCTION restockall { restock(?1, 1); restock(?1, 2) }; restockall(100)");
    EXPECT_EQ(Rows("SELECT cost FROM items"),
              (std::vector<std::string>{std::to_string(c.cost1 + 100),
                                        std::to_string(c.cost2 + 100)}));
}

const STableChange kChanges[] = {
    {"Drop", "DROP TABLE items;",
     "CREATE TABLE items( kind integer, cost integer ); INSERT INTO items ROWS (1, 10, 2, 20);",
     "sql_eval(746): [Not Exists] Table 'items' does not exist.", 10, 20},
    {"Recreate",
     "CREATE TABLE items( kind integer, cost integer ); INSERT INTO items ROWS (1, 10, 2, 20);", "",
     nullptr, 10, 20},
    // The cost column moves down one place.
    {"AlterDrop", "ALTER TABLE items DROP (extra);", "", nullptr, 15, 25},
};

INSTANTIATE_TEST_SUITE_P(Changes, CStoredCodeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Code being run keeps its tables ----

int32_t g_dropResult = -1;
std::string g_dropMessage;

// A host hook that tries to drop the looked-up table in the middle of the
// expression that looks it up.
int32_t DroppingHook(sql_database* db, char* buffer, int32_t room, int32_t, const char*)
{
    g_dropResult = sql_exec(db, "DROP TABLE prices;");
    g_dropMessage = sql_errormessage(db);
    return snprintf(buffer, (size_t)room, "apple") + 1;
}

TEST_F(CExecTest, RunningCodeKeepsTheTablesItLooksUp)
{
    const struct
    {
        const char* text;
        const char* result;   // the query's one row
    } cases[] = {
        {"SELECT prices.name[(1:grab)].cost", "7"},
        // A named expression calls the lookup.
        {"SELECT %p", "7"},
        // The running body statement is on no table, a later one is.
        {"twostep(0)", nullptr},
    };
    Exec("CREATE TABLE prices( name string, cost integer ); INSERT INTO prices ROWS ('apple', 7);"
         "DEFINE p AS prices.name[(1:grab)].cost;"
         "FUNCTION twostep { SELECT (1:grab); UPDATE prices SET cost = 7 };");
    sql_sethookcallback(m_pDb, DroppingHook);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        g_dropResult = -1;
        if (c.result != nullptr)
            EXPECT_EQ(Rows(c.text), (std::vector<std::string>{c.result}));
        else
            Exec(c.text);
        EXPECT_EQ(g_dropResult, 0);
        EXPECT_EQ(g_dropMessage, "sql_compiler(1670): [Invalid] You cannot drop a table in the "
                                 "middle of a query on that table.");
    }
    sql_sethookcallback(m_pDb, nullptr);
    EXPECT_EQ(Rows("SELECT cost FROM prices"), (std::vector<std::string>{"7"}));
    Exec("DROP TABLE prices;");
}

// Data definition takes effect while the text is compiled, before the
// statements ahead of it in the same text (or in the same FUNCTION body)
// have run: a change to a table they hold is refused.
TEST_F(CExecTest, ChangeAfterAStatementOfTheSameTextIsRefused)
{
    const struct
    {
        const char* text;
        const char* message;    // null: the text runs
    } cases[] = {
        {"SELECT cost FROM items; DROP TABLE items;",
         "sql_parser(250): [Invalid] Table 'items' is used by an earlier statement of the same "
         "text."},
        {"UPDATE items SET cost = 1; ALTER TABLE items DROP( kind );",
         "sql_parser(250): [Invalid] Table 'items' is used by an earlier statement of the same "
         "text."},
        {"restock(1, 1); CREATE TABLE items( cost integer );",
         "sql_parser(250): [Invalid] Table 'items' is used by an earlier statement of the same "
         "text."},
        {"FUNCTION bad { SELECT cost FROM items; DROP TABLE items };",
         "sql_parser(250): [Invalid] Table 'items' is used by an earlier statement of the same "
         "text."},
        // Statements on other tables, and FUNCTION bodies already stored, do not hold it here.
        {"SELECT 1; FUNCTION other { SELECT 2 }; DROP TABLE items;", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Exec("CREATE TABLE items( kind integer, cost integer );"
             "INSERT INTO items ROWS (1, 10);");
        Exec("FUNCTION restock { UPDATE items SET cost = cost + ?1 SEARCH kind ?2 };");
        const int32_t ran = sql_exec(m_pDb, c.text);
        if (c.message == nullptr)
        {
            EXPECT_EQ(ran, 1) << sql_errormessage(m_pDb);
            EXPECT_EQ(sql_findtable(m_pDb, "items"), nullptr);
        }
        else
        {
            EXPECT_EQ(ran, 0);
            EXPECT_STREQ(sql_errormessage(m_pDb), c.message);
            EXPECT_EQ(Rows("SELECT cost FROM items"), (std::vector<std::string>{"10"}));
            Exec("DROP TABLE items;");
        }
    }
}

} // namespace
