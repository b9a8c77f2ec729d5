// The statement interface as the rest of the program uses it: the query
// loop, preparing and stepping, the column readers and their messages, the
// statement cache, the call stack limits, selects into a caller's buffer,
// and the executors' handling of failures halfway through.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exec_sql.h"
#include "libsql/sql.h"
#include "libsql/sql_cfunction.h"
#include "libsql/sql_int.h"

using sqltest::CExecTest;
using sqltest::Messages;

namespace
{

class CQueryTest : public CExecTest
{
protected:
    void SetUp() override
    {
        CExecTest::SetUp();
        Exec("CREATE TABLE options( section string, name string, value string );"
             "ALTER TABLE options ADD( override TEMP string );"
             "INSERT INTO options(section,name,value) VALUES('Program Options','Volume','40');"
             "INSERT INTO options(section,name,value) VALUES('Graphics','Width','1024');"
             "INSERT INTO options(section,name,value,override) "
             "VALUES('Graphics','Height','768','600');");
        Messages().clear();
    }

    std::string ReadOption(const char* section, const char* name)
    {
        std::vector<std::string> rows =
            Rows("SELECT IF override like '' THEN value ELSE override FROM options SEARCH name $2 "
                 "WHERE section like $1;",
                 section, name);
        return rows.empty() ? "<none>" : rows.back();
    }

    // How many times the program's loop body runs for a statement.
    template <class... Args>
    int LoopCount(const char* text, Args... args)
    {
        int n = 0;
        sql_query(m_pDb, text, args...);
        while (sql_query(m_pDb, nullptr))
            ++n;
        return n;
    }
};

TEST_F(CQueryTest, OptionQueriesTakeTextArgumentsInParameterOrder)
{
    EXPECT_EQ(ReadOption("graphics", "width"), "1024");
    EXPECT_EQ(ReadOption("Graphics", "Height"), "600");   // the override wins
    EXPECT_EQ(ReadOption("Graphics", "Depth"), "<none>");
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_TRUE(Messages().empty());
}

// The loop body runs once for an UPDATE that changed or inserted rows, never
// for one that touched nothing.
TEST_F(CQueryTest, UpdateLoopBodyRunsOnceWhenRowsChanged)
{
    const char* set = "UPDATE OR INSERT INTO options SET section=$1, name=$2, value=$3 "
                      "SEARCH name $2 WHERE section like $1;";
    EXPECT_EQ(LoopCount(set, "Graphics", "Width", "800"), 1);
    EXPECT_EQ(LoopCount(set, "Graphics", "Depth", "32"), 1);   // inserted
    EXPECT_EQ(ReadOption("Graphics", "Width"), "800");
    EXPECT_EQ(ReadOption("Graphics", "Depth"), "32");
    EXPECT_EQ(LoopCount("UPDATE options SET value='1' WHERE section like 'Nothing';"), 0);
    EXPECT_EQ(LoopCount("UPDATE IF NOT EXISTS options SET value='1' SEARCH name 'Width';"), 1);
    EXPECT_EQ(ReadOption("Graphics", "Width"), "800");   // IF NOT EXISTS changed nothing
    EXPECT_EQ(m_pDb->depth, 0);
}

TEST_F(CQueryTest, SelectWithoutRowsEndsOnTheFirstCall)
{
    sql_query(m_pDb, "SELECT value FROM options WHERE section like $1;", "Sound");
    EXPECT_EQ(m_pDb->depth, 1);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);   // nothing on the call stack
}

TEST_F(CQueryTest, FailedCompileReportsTwiceAndPushesNothing)
{
    sql_query(m_pDb, "SELECT nosuch FROM nowhere;");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "sql(38): sql: attempting to call NULL statment\n");
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
}

TEST_F(CQueryTest, ExternalDatabaseTextFails)
{
    EXPECT_EQ(sql_exec(m_pDb, ":server SELECT 1;"), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql(95): [Not Found] extern database not found.");
    EXPECT_EQ(sql_prepare(m_pDb, "SELECT 1;") != nullptr, true);   // guard left clean
}

TEST_F(CExecTest, EndQueryAfterInsertReturnsTheNewKey)
{
    Exec("CREATE TABLE items( id unique, name string );"
         "INSERT INTO items(name) VALUES('a'); INSERT INTO items(name) VALUES('b');");
    sql_query(m_pDb, "INSERT INTO items(name) VALUES($1);", "c");
    ASSERT_EQ(sql_step(m_pDb), 0);
    EXPECT_EQ(sql_endquery(m_pDb), 2);
    Exec("DELETE FROM items;");
    sql_query(m_pDb, "INSERT INTO items(name) VALUES($1);", "d");
    sql_step(m_pDb);
    EXPECT_EQ(sql_endquery(m_pDb), 0);   // an emptied table starts again at 0
}

TEST_F(CExecTest, ColumnReadersConvertBetweenTypes)
{
    Exec("CREATE TABLE t( n integer, s string );"
         "INSERT INTO t VALUES( -42, '12abc' );");
    sql_query(m_pDb, "SELECT n, s, n AS alias FROM t;");
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    EXPECT_EQ(sql_columncount(m_pDb), 3);
    EXPECT_STREQ(sql_columnastext(m_pDb, 0), "-42");
    EXPECT_EQ(sql_columnasint(m_pDb, 1), 12);
    EXPECT_STREQ(sql_columnname(m_pDb, 1), "s");
    EXPECT_EQ(sql_columnindex(m_pDb, "ALIAS"), 2);
    EXPECT_EQ(sql_columnindex(m_pDb, "alia"), -1);
    EXPECT_EQ(sql_columntype(m_pDb, 1), SQL_TYPE_STRING);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
}

// Every reading of decimal text as an integer saturates at the 32-bit
// limits: the column reader, an assignment into an integer column, INSERT
// ... SELECT and the ROWS reader agree.
TEST_F(CExecTest, DecimalTextSaturatesAtThe32BitLimits)
{
    Exec("CREATE TABLE t( n integer, s string );"
         "INSERT INTO t VALUES( 0, '4294967297' ); INSERT INTO t VALUES( 0, '-4294967297' );"
         "UPDATE t SET n = s;"
         "CREATE TABLE u( n integer ); INSERT INTO u SELECT s FROM t;"
         "INSERT INTO u ROWS ( 4294967297, -4294967297 );");
    sql_query(m_pDb, "SELECT s FROM t;");
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    EXPECT_EQ(sql_columnasint(m_pDb, 0), INT32_MAX);
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    EXPECT_EQ(sql_columnasint(m_pDb, 0), INT32_MIN);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
    EXPECT_EQ(Rows("SELECT n FROM t;"), (std::vector<std::string>{"2147483647", "-2147483648"}));
    EXPECT_EQ(Rows("SELECT n FROM u;"), (std::vector<std::string>{"2147483647", "-2147483648",
                                                                   "2147483647", "-2147483648"}));
}

// An aggregate over no rows leaves its other columns null.
TEST_F(CExecTest, NullStringCellReadsAsNullMarker)
{
    Exec("CREATE TABLE t( n integer, s string ); INSERT INTO t VALUES(1, 'a');");
    sql_query(m_pDb, "SELECT s, COUNT(*) FROM t WHERE n = 2;");
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    EXPECT_STREQ(sql_columnastext(m_pDb, 0), "(NULL)");
    EXPECT_EQ(sql_columnasint(m_pDb, 0), 0);
    EXPECT_EQ(sql_columnasint(m_pDb, 1), 0);
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
}

// The message table of the six column readers: no statement, a statement
// that is no SELECT, a column out of range.
struct SReaderCase
{
    const char* name;                                  // for the test's label
    std::function<void(sql_database*, int32_t)> read;  // calls the reader with a column
    const char* noStatement;
    const char* wrongType;
    const char* badColumn;                             // null: the reader has no column check
};

class CColumnMessageTest : public CExecTest, public ::testing::WithParamInterface<SReaderCase>
{
};

TEST_P(CColumnMessageTest, ReportsEachMisuse)
{
    const SReaderCase& c = GetParam();
    c.read(m_pDb, 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), c.noStatement);

    Exec("CREATE TABLE t( n integer ); INSERT INTO t VALUES(1);");
    sql_query(m_pDb, "DELETE FROM t WHERE n = 5;");
    c.read(m_pDb, 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), c.wrongType);
    sql_endquery(m_pDb);

    if (c.badColumn == nullptr)
        return;
    sql_query(m_pDb, "SELECT n FROM t;");
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    c.read(m_pDb, 1);
    EXPECT_STREQ(sql_errormessage(m_pDb), c.badColumn);
    EXPECT_EQ(m_pDb->depth, 1);   // a reader's failure leaves the query running
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, CColumnMessageTest,
    ::testing::Values(
        SReaderCase{"count", [](sql_database* db, int32_t) { sql_columncount(db); },
                    "sql(459): [No Statement] sql_columncount called before sql_step.",
                    "sql(460): [Wrong Statement Type] sql_columncount expected a select statement.",
                    nullptr},
        SReaderCase{"astext", [](sql_database* db, int32_t c) { sql_columnastext(db, c); },
                    "sql(507): [No Statement] sql_columnastext called before sql_step.",
                    "sql(508): [Wrong Statement Type] sql_columnastext expected a select "
                    "statement.",
                    "sql(509): [Not Exists] Column number 1 does not exist."},
        SReaderCase{"asint", [](sql_database* db, int32_t c) { sql_columnasint(db, c); },
                    "sql(539): [No Statement] sql_columnasint called before sql_step.",
                    "sql(540): [Wrong Statement Type] sql_columnasint expected a select "
                    "statement.",
                    "sql(541): [Not Exists] Column number 1 does not exist."},
        SReaderCase{"name", [](sql_database* db, int32_t c) { sql_columnname(db, c); },
                    "sql(573): [No Statement] sql_columnname called before sql_step.",
                    "sql(574): [Wrong Statement Type] sql_columnname expected a select statement.",
                    "sql(575): [Invalid] Column number 1 does not exist."},
        SReaderCase{"index", [](sql_database* db, int32_t) { sql_columnindex(db, "n"); },
                    "sql(594): [No Statement] sql_columnindex called before sql_step.",
                    "sql(595): [Wrong Statement Type] sql_columnindex expected a select "
                    "statement.",
                    nullptr},
        SReaderCase{"type", [](sql_database* db, int32_t c) { sql_columntype(db, c); },
                    "sql(623): [No Statement] sql_columntype called before sql_step.",
                    "sql(624): [Wrong Statement Type] sql_columntype expected a select statement.",
                    "sql(625): [Invalid] Column number 1 does not exist."}),
    [](const ::testing::TestParamInfo<SReaderCase>& info) { return std::string(info.param.name); });

TEST_F(CExecTest, StepAndBindWithoutStatementFail)
{
    EXPECT_EQ(sql_step(m_pDb), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql(414): [No Statement] sql_step called before sql_prepare.");
    EXPECT_EQ(sql_bindint(m_pDb, 1, 5), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb),
                 "sql(388): [No Statement] sql_bindint called before sql_prepare.");
    EXPECT_EQ(sql_bindint(m_pDb, -3, 77), 1);   // globals need no statement
    EXPECT_EQ(Rows("SELECT @3 + ?1;", 1), std::vector<std::string>{"78"});
}

// A frame slot must not hand a later statement the texts of an earlier one:
// the caller's text below is gone by the time the script runs.
TEST_F(CExecTest, UnboundParametersReadAsZero)
{
    {
        std::string gone = "a temporary text long enough for the heap";
        EXPECT_EQ(Rows("SELECT $1 || '!', ?2;", gone.c_str(), 5),
                  std::vector<std::string>{"a temporary text long enough for the heap!|5"});
    }
    Exec("CREATE TABLE t( s string, n integer );"
         "INSERT INTO t VALUES($1 || '?', ?2);");
    EXPECT_EQ(Rows("SELECT s, n FROM t;"), std::vector<std::string>{"?|0"});
    EXPECT_EQ(Rows("SELECT ?1 + ?3;", 4), std::vector<std::string>{"4"});   // ?2 is a gap
}

TEST_F(CExecTest, FortyFirstNestedStatementOverflowsTheCallStack)
{
    sql_statement* statement = sql_prepare(m_pDb, "SELECT 1;");
    ASSERT_NE(statement, nullptr);
    for (int i = 0; i < SQL_MAX_DEPTH; ++i)
        sql_guarded(m_pDb, 0, [&] { return sql_pushstatement(m_pDb, statement) != nullptr; });
    ASSERT_EQ(m_pDb->depth, SQL_MAX_DEPTH);
    Messages().clear();
    sql_query(m_pDb, "SELECT 2;");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "sql(35): sql: call stack overflow\n");
    EXPECT_EQ(m_pDb->depth, SQL_MAX_DEPTH);
    while (m_pDb->depth > 0)
        EXPECT_EQ(sql_endquery(m_pDb), 0);
}

// Every statement of the body gets the arguments, evaluated with the
// caller's parameters.
TEST_F(CExecTest, FunctionCallRunsItsBodyWithTheArguments)
{
    Exec("CREATE TABLE t( n integer, s string );"
         "FUNCTION pair { INSERT INTO t VALUES(?1, $2); INSERT INTO t VALUES(?1 * 10, $2) };");
    sql_query(m_pDb, "pair(?1 + 1, $2);", 4, "x");
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
    EXPECT_EQ(Rows("SELECT n, s FROM t;"), (std::vector<std::string>{"5|x", "50|x"}));
    EXPECT_EQ(m_pDb->depth, 0);
}

TEST_F(CExecTest, StatementCacheHoldsAtMost2048Texts)
{
    std::vector<sql_statement*> kept;
    char text[64];
    for (int i = 0; i < SQL_MAX_STATEMENTS; ++i)
    {
        snprintf(text, sizeof text, "SELECT %d;", i);
        kept.push_back(sql_prepare(m_pDb, text));
        ASSERT_NE(kept.back(), nullptr) << sql_errormessage(m_pDb);
    }
    EXPECT_EQ(sql_prepare(m_pDb, "SELECT 2048;"), nullptr);
    EXPECT_STREQ(sql_errormessage(m_pDb),
                 "sql_search(173): [Overflow] Can't add Statement: Number of statements(2048) "
                 "greater than the maximum number(2048).");
    EXPECT_EQ(sql_prepare(m_pDb, "select 17;"), kept[17]);
    EXPECT_EQ(Rows("SELECT 2047;"), std::vector<std::string>{"2047"});
}

// Texts share a cached statement only when their quoted literals are equal
// byte for byte; letter case elsewhere does not count.
TEST_F(CExecTest, CachedStatementsKeepTheCaseOfTheirLiterals)
{
    Exec("CREATE TABLE t( s string );");
    sql_statement* upper = sql_prepare(m_pDb, "INSERT INTO t VALUES('Foo');");
    EXPECT_EQ(sql_prepare(m_pDb, "insert into T values('Foo');"), upper);
    EXPECT_NE(sql_prepare(m_pDb, "INSERT INTO t VALUES('foo');"), upper);
    sql_query(m_pDb, "INSERT INTO t VALUES('Foo');");
    while (sql_query(m_pDb, nullptr))
    {
    }
    sql_query(m_pDb, "INSERT INTO t VALUES('foo');");
    while (sql_query(m_pDb, nullptr))
    {
    }
    EXPECT_EQ(Rows("SELECT s FROM t;"), (std::vector<std::string>{"Foo", "foo"}));
    EXPECT_NE(sql_prepare(m_pDb, "SELECT 'it''s';"), sql_prepare(m_pDb, "SELECT 'It''s';"));
}

TEST_F(CExecTest, ScriptsAndFormattedScripts)
{
    Exec("CREATE TABLE t( n integer ); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);");
    EXPECT_EQ(sql_execf(m_pDb, "INSERT INTO t VALUES(%d);", 3), 1);
    EXPECT_EQ(Rows("SELECT n FROM t;"), (std::vector<std::string>{"1", "2", "3"}));
    std::string huge = "SELECT '" + std::string(3000, 'x') + "';";
    EXPECT_EQ(sql_execf(m_pDb, "%s", huge.c_str()), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb),
                 "sql(245): [Overflow] Statement processing failure, the statement was too large "
                 "to evaluate.");
    // A failing statement stops the script; what ran before it stays, and
    // the failing insert adds nothing.
    EXPECT_EQ(sql_exec(m_pDb, "INSERT INTO t VALUES(4); INSERT INTO t VALUES(1/0);"), 0);
    EXPECT_EQ(sql_findtable(m_pDb, "t")->rowcount, 4);
    EXPECT_EQ(m_pDb->depth, 0);
}

TEST_F(CExecTest, UpdateFailingHalfwayKeepsTheRowsAlreadyChanged)
{
    Exec("CREATE TABLE t( k integer, v integer );"
         "INSERT INTO t VALUES(0, 0); INSERT INTO t VALUES(1, 0);"
         "INSERT INTO t VALUES(2, 0); INSERT INTO t VALUES(3, 0);");
    EXPECT_EQ(sql_exec(m_pDb, "UPDATE t SET v = 100 / (k - 2);"), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb),
                 "sql_eval(427): [Invalid Op Syntax] Attempt to divide by 0.");
    EXPECT_EQ(Rows("SELECT v FROM t;"), (std::vector<std::string>{"-50", "-100", "0", "0"}));
}

// An UPDATE's SEARCH key of the wrong type is refused before it can be read
// as the column's value, from statement text and from the schema reader.
TEST_F(CExecTest, UpdateSearchKeyOfTheWrongTypeIsRefused)
{
    Exec("CREATE TABLE items( id unique, kind integer, name string );"
         "INSERT INTO items( kind, name ) VALUES( 1, 'ring' );");
    EXPECT_EQ(sql_exec(m_pDb, "UPDATE items SET kind=3 SEARCH name 7;"), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql_compiler(1041): [Syntax Error] expression type does "
                                          "not match column on SEARCH.");
    EXPECT_EQ(Rows("SELECT kind, name FROM items SEARCH name 'ring';"),
              std::vector<std::string>{"1|ring"});

    // Records of kind "kind" go to the table kinds, which has no id yet: the
    // reader adds "id" as a text column, then searches it with the record's
    // integer id.
    Exec("CREATE TABLE kinds( kind integer, label string );");
    const char block[] = "d[kind{id=";
    const char* cursor = block;
    sql_loadschema(m_pDb, &cursor);
    EXPECT_TRUE(Rows("SELECT * FROM kinds;").empty());
}

// A statement that adds a row and fails on one of its values takes the row
// out again: the indexes, the next unique key and the last-insert key are
// those of the table before it.
TEST_F(CExecTest, FailedInsertionLeavesTableAndIndexesAsTheyWere)
{
    for (const char* failing : {"UPDATE OR INSERT items SET id=1/0 SEARCH id 5",
                                "UPDATE OR INSERT items SET id=.4,name=''SEARCH id 5",
                                "INSERT INTO items( kind, name ) VALUES( 9, 1/0 || 'x' )",
                                "INSERT INTO items( kind, name ) VALUES( 9 / 0, 'x' )"})
    {
        Exec("CREATE TABLE items( id unique, kind integer, name string );"
             "INSERT INTO items( kind, name ) VALUES( 2, 'ring' );"
             "INSERT INTO items( kind, name ) VALUES( 1, 'axe' );");
        // Every column searched once, so each has an index to keep whole.
        EXPECT_EQ(Rows("SELECT id FROM items SEARCH kind 1;"), std::vector<std::string>{"1"});
        EXPECT_EQ(Rows("SELECT id FROM items SEARCH name 'ring';"), std::vector<std::string>{"0"});
        EXPECT_EQ(sql_exec(m_pDb, failing), 0) << failing;
        EXPECT_EQ(Rows("SELECT id, kind, name FROM items;"),
                  (std::vector<std::string>{"0|2|ring", "1|1|axe"}))
            << failing;
        EXPECT_EQ(Rows("SELECT last_insert(items);"), std::vector<std::string>{"1"}) << failing;
        EXPECT_EQ(Rows("SELECT id FROM items SEARCH id 0, 9;"),
                  (std::vector<std::string>{"0", "1"}))
            << failing;
        EXPECT_EQ(Rows("SELECT name FROM items SEARCH kind 0, 9;"),
                  (std::vector<std::string>{"axe", "ring"}))
            << failing;
        EXPECT_EQ(Rows("SELECT kind FROM items SEARCH name '', 'zz';"),
                  (std::vector<std::string>{"1", "2"}))
            << failing;
        Exec("INSERT INTO items( kind, name ) VALUES( 3, 'bow' );");
        EXPECT_EQ(Rows("SELECT id FROM items SEARCH name 'bow';"), std::vector<std::string>{"2"});
    }
}

// DELETE removes each row as its WHERE holds, walking from the last row:
// the WHERE of the next row sees the smaller table.
TEST_F(CExecTest, DeleteRemovesRowsAsTheWalkGoes)
{
    const struct
    {
        const char* where;
        std::vector<std::string> left;
    } cases[] = {
        {"ROWCOUNT > 3", {"0", "1", "2"}},
        {"ROWCOUNT = 5 OR n = 0", {"1", "2", "3"}},
        {"n % 2 = 1", {"0", "2", "4"}},
        {"n > 9", {"0", "1", "2", "3", "4"}},
    };
    for (const auto& c : cases)
    {
        Exec("CREATE TABLE d( n integer );");
        for (int n = 0; n < 5; ++n)
            sql_execf(m_pDb, "INSERT INTO d VALUES( %d );", n);
        EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 4;"), std::vector<std::string>{"4"});
        Exec((std::string("DELETE FROM d WHERE ") + c.where + ";").c_str());
        EXPECT_EQ(Rows("SELECT n FROM d;"), c.left) << c.where;
        EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 0, 9;"), c.left) << c.where;
    }
}

// A WHERE that only compares an integer column with a constant or a
// parameter is decided without the evaluator; it removes exactly what the
// same test written so that the evaluator runs it removes, for every
// comparison, negative values and the limits included.
TEST_F(CExecTest, ColumnComparisonDeletesWhatTheEvaluatorWould)
{
    const int32_t values[] = {-2147483647 - 1, -5, -1, 0, 1, 2, 7, 2147483647};
    const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
    auto survivors = [&](const std::string& where, int32_t operand) {
        Exec("CREATE TABLE d( n integer, s string );");
        for (int32_t v : values)
            sql_execf(m_pDb, "INSERT INTO d VALUES( %d, 'x' );", v);
        EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 0;"), std::vector<std::string>{"0"});
        sql_query(m_pDb, ("DELETE FROM d WHERE " + where + ";").c_str(), operand);
        while (sql_query(m_pDb, nullptr))
        {
        }
        std::vector<std::string> left = Rows("SELECT n FROM d;");
        EXPECT_EQ(Rows("SELECT n FROM d SEARCH n -2147483648, 2147483647;"), left) << where;
        Exec("DROP TABLE d;");
        return left;
    };
    for (const char* op : ops)
        for (int32_t operand : {-1, 0, 2, 2147483647})
        {
            const std::string constant = std::to_string(operand);
            const std::vector<std::string> expected = survivors(std::string("n + 0 ") + op + " ?1", operand);
            EXPECT_EQ(survivors(std::string("n ") + op + " ?1", operand), expected) << op << " " << operand;
            EXPECT_EQ(survivors(std::string("n ") + op + " " + constant, 0), expected) << op << " " << operand;
        }
    // Fewer survivors than rows for at least one test: the comparison ran.
    EXPECT_EQ(survivors("n < ?1", 1), (std::vector<std::string>{"1", "2", "7", "2147483647"}));
}

// A script's text is read no further than its count, also when it names an
// external database.
TEST_F(CExecTest, CountedScriptIsReadNoFurtherThanItsLength)
{
    std::vector<char> text{':', 'x'};   // no terminator behind the bytes
    EXPECT_EQ(sql_execn(m_pDb, text.data(), 1), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql(95): [Not Found] extern database not found.");
    std::vector<char> script{'S', 'E', 'L', 'E', 'C', 'T', ' ', '1', ';'};
    EXPECT_EQ(sql_execn(m_pDb, script.data(), (int32_t)script.size()), 1);
}

// Result rows of a query started while another query's texts sit on the data
// stack are laid out at a cell's alignment.
TEST_F(CExecTest, NestedQueryResultIsAlignedAfterTexts)
{
    sql_query(m_pDb, "SELECT 'abc';");
    ASSERT_EQ(sql_query(m_pDb, nullptr), 1);
    EXPECT_EQ(Rows("SELECT 5, 'de';"), std::vector<std::string>{"5|de"});
    EXPECT_STREQ(sql_columnastext(m_pDb, 0), "abc");
    EXPECT_EQ(sql_query(m_pDb, nullptr), 0);
}

TEST_F(CExecTest, RunStatementListStepsThroughEveryStatement)
{
    Exec("CREATE TABLE t( n integer ); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);");
    sql_statement* list = sql_prepare(m_pDb, "SELECT n FROM t; INSERT INTO t VALUES(9); SELECT 5;");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> seen;
    for (sql_statement* s = sql_runstatementlist(m_pDb, list); s != nullptr;
         s = sql_runstatementlist(m_pDb, s))
        seen.push_back(sql_columnastext(m_pDb, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "5"}));
    EXPECT_EQ(sql_findtable(m_pDb, "t")->rowcount, 3);
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_EQ(sql_runstatementlist(m_pDb, nullptr), nullptr);
}

// A handle names a cached statement list only while the cache keeps it:
// every change of a table that frees the list releases its handles too.
TEST_F(CExecTest, StatementHandlesStopResolvingWhenTheTableChanges)
{
    for (const char* change : {"ALTER TABLE t ADD( n string );", "DROP TABLE t;",
                               "CREATE TABLE t( n string );"})
    {
        Exec("CREATE TABLE IF NOT EXISTS t( n integer ); CREATE TABLE IF NOT EXISTS u( n integer );");
        sql_statement* list = sql_prepare(m_pDb, "SELECT n FROM t; SELECT 5;");
        sql_statement* other = sql_prepare(m_pDb, "SELECT n FROM u;");
        ASSERT_NE(list, nullptr);
        int32_t handle = sql_handlenew(SQL_HANDLE_STATEMENT, list);
        int32_t twin = sql_handlenew(SQL_HANDLE_STATEMENT, list);
        int32_t kept = sql_handlenew(SQL_HANDLE_STATEMENT, other);
        Exec(change);
        EXPECT_EQ(sql_handleget(SQL_HANDLE_STATEMENT, handle), nullptr) << change;
        EXPECT_EQ(sql_handleget(SQL_HANDLE_STATEMENT, twin), nullptr) << change;
        EXPECT_EQ(sql_handlefree(SQL_HANDLE_STATEMENT, handle), 0) << change;
        EXPECT_EQ(sql_handleget(SQL_HANDLE_STATEMENT, kept), other) << change;
        EXPECT_EQ(sql_handlefree(SQL_HANDLE_STATEMENT, kept), 1);
    }
    // A table made again with the same columns keeps its statements, and
    // their handles with them.
    sql_statement* same = sql_prepare(m_pDb, "SELECT n FROM u;");
    const int32_t sameHandle = sql_handlenew(SQL_HANDLE_STATEMENT, same);
    Exec("CREATE TABLE u( n integer ); INSERT INTO u VALUES( 3 );");
    EXPECT_EQ(sql_handleget(SQL_HANDLE_STATEMENT, sameHandle), same);
    EXPECT_EQ(Rows("SELECT n FROM u;"), std::vector<std::string>{"3"});
    EXPECT_EQ(sql_handlefree(SQL_HANDLE_STATEMENT, sameHandle), 1);
    // A handle released by its owner is forgotten: closing frees the list
    // without touching it again.
    sql_statement* list = sql_prepare(m_pDb, "SELECT n FROM u;");
    EXPECT_EQ(sql_handlefree(SQL_HANDLE_STATEMENT, sql_handlenew(SQL_HANDLE_STATEMENT, list)), 1);
}

TEST_F(CExecTest, ExecPrintWritesOneLinePerRow)
{
    Exec("CREATE TABLE t( n integer, s string ); INSERT INTO t VALUES(7, 'seven');");
    Messages().clear();
    EXPECT_EQ(sql_execprint(m_pDb, "SELECT n, s FROM t;"), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "               7           seven\n");
}

// ---- sql_select ----

TEST_F(CExecTest, SelectIntoBufferWithBaseZeroGivesOffsets)
{
    Exec("CREATE TABLE t( n integer, s string );"
         "INSERT INTO t VALUES(1, 'one'); INSERT INTO t VALUES(2, 'two');");
    char* pos = m_pDb->stackpos;
    alignas(8) char buffer[512];
    int32_t used = 0;
    ASSERT_EQ(sql_select(m_pDb, "SELECT n, s FROM t WHERE n >= ?1;", 0, &used, buffer,
                         sizeof buffer, 1),
              2);
    int32_t cells[4];
    memcpy(cells, buffer, sizeof cells);   // 32-bit cells, row after row
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[2], 2);
    EXPECT_STREQ(buffer + cells[1], "one");
    EXPECT_STREQ(buffer + cells[3], "two");
    EXPECT_GT(used, cells[3]);
    EXPECT_LE(used, (int32_t)sizeof buffer);
    EXPECT_EQ(m_pDb->stackpos, pos);

    // Another base: pointer-sized cells whose texts are base + offset.
    alignas(8) char copy[512];
    ASSERT_EQ(sql_select(m_pDb, "SELECT n, s FROM t;", (uintptr_t)copy, &used, buffer,
                         sizeof buffer),
              2);
    memcpy(copy, buffer, (size_t)used);
    sql_cell wide[4];
    memcpy(wide, copy, sizeof wide);
    EXPECT_STREQ(sql_celltext(wide[3]), "two");
}

TEST_F(CExecTest, SelectIntoBufferRestoresTheDataStackOnFailure)
{
    Exec("CREATE TABLE t( n integer ); INSERT INTO t VALUES(1);");
    char* pos = m_pDb->stackpos;
    char* base = m_pDb->stackbase;
    int32_t size = m_pDb->stacksize;
    alignas(8) char buffer[256];
    struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"SELECT n / 0 FROM t;", "sql_eval(427): [Invalid Op Syntax] Attempt to divide by 0."},
        {"DELETE FROM t;", "sql(694): [Wrong Statement Type] sql_select expected a select "
                           "statement."},
        {"SELECT FROM t;", "sql(693): [Error] Statement failed to parse."},
        {"SELECT '0123456789012345678901234567890123456789' FROM t;", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(sql_select(m_pDb, c.text, 0, nullptr, buffer, 40), 0) << c.text;
        if (c.message != nullptr)
        {
            EXPECT_STREQ(sql_errormessage(m_pDb), c.message);
        }
        EXPECT_EQ(m_pDb->stackpos, pos);
        EXPECT_EQ(m_pDb->stackbase, base);
        EXPECT_EQ(m_pDb->stacksize, size);
        EXPECT_EQ(m_pDb->depth, 0);
    }
    EXPECT_EQ(Rows("SELECT n FROM t;"), std::vector<std::string>{"1"});
}

// ---- Host functions that change the table being walked ----

sql_database* g_pGrowingDb = nullptr;

// Inserts enough rows into t to move its storage.
int32_t GrowTable(const char*)
{
    for (int i = 0; i < 200; ++i)
        sql_exec(g_pGrowingDb, "INSERT INTO t VALUES(100);");
    return 1;
}

std::vector<std::string> g_aHeard;   // arguments the host function below was called with

int32_t Hear(const char* argument)
{
    g_aHeard.push_back(argument);
    return 1;
}

// A FORMAT statement runs its code once and keeps no result; it ends its
// statement list.
TEST_F(CExecTest, ExpressionStatementsRunTheirCode)
{
    int32_t handle = sql_registercfunction(Hear, nullptr);
    Exec("CREATE TABLE cfunctions( name string, cfunction integer );");
    sql_query(m_pDb, "INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );", "hear", handle);
    while (sql_query(m_pDb, nullptr))
    {
    }
    g_aHeard.clear();
    Exec("FORMAT 'gold: ' {(.hear('format' || 'ted') * 7):NORM}; FORMAT {.hear('never')};");
    EXPECT_EQ(g_aHeard, std::vector<std::string>{"formatted"});
    sql_releasecfunction(handle);
}

TEST_F(CExecTest, HostFunctionGrowingTheWalkedTableLeavesNoDanglingRows)
{
    g_pGrowingDb = m_pDb;
    int32_t handle = sql_registercfunction(GrowTable, nullptr);
    ASSERT_NE(handle, 0);
    Exec("CREATE TABLE cfunctions( name string, cfunction integer );"
         "CREATE TABLE t( n integer );"
         "INSERT INTO t VALUES(1); INSERT INTO t VALUES(2); INSERT INTO t VALUES(3);");
    sql_query(m_pDb, "INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );", "grow", handle);
    while (sql_query(m_pDb, nullptr))
    {
    }
    // Rows past the first three were added during the walk; the scan sees
    // them by number and stops at the limit.
    EXPECT_EQ(Rows("SELECT n + .grow('x') FROM t WHERE n < 3 AND .grow('y') LIMIT 2;"),
              (std::vector<std::string>{"2", "3"}));
    Exec("UPDATE t SET n = n + .grow('z') SEARCH n 3;");
    EXPECT_EQ(Rows("SELECT n FROM t SEARCH n 4;"), std::vector<std::string>{"4"});
    EXPECT_EQ(m_pDb->depth, 0);
    sql_releasecfunction(handle);
}

sql_database* g_pWatchDb = nullptr;
std::vector<std::string> g_aWatched;   // the rows of d at each call of Watch

// Records the rows of d; its first call removes the row holding 0.
int32_t Watch(const char*)
{
    std::string rows;
    sql_query(g_pWatchDb, "SELECT n FROM d;");
    while (sql_query(g_pWatchDb, nullptr))
        rows += (rows.empty() ? "" : " ") + std::string(sql_columnastext(g_pWatchDb, 0));
    g_aWatched.push_back(rows);
    if (g_aWatched.size() == 1)
        sql_exec(g_pWatchDb, "DELETE FROM d WHERE n = 0;");
    return 1;
}

// A host function called by a DELETE's WHERE sees the table as the rows
// already removed left it, and may remove rows itself: the walk goes on by
// row number, so a row whose number fell past the end stays.
TEST_F(CExecTest, DeleteWhereCallingTheHostSeesEachRemoval)
{
    g_pWatchDb = m_pDb;
    g_aWatched.clear();
    int32_t handle = sql_registercfunction(Watch, nullptr);
    ASSERT_NE(handle, 0);
    Exec("CREATE TABLE cfunctions( name string, cfunction integer );"
         "CREATE TABLE d( n integer );");
    for (int n = 0; n < 6; ++n)
        sql_execf(m_pDb, "INSERT INTO d VALUES( %d );", n);
    sql_query(m_pDb, "INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );", "watch", handle);
    while (sql_query(m_pDb, nullptr))
    {
    }
    Exec("DELETE FROM d WHERE .watch('') AND n % 2 = 1;");
    EXPECT_EQ(g_aWatched, (std::vector<std::string>{"0 1 2 3 4 5", "1 2 3 4 5", "1 2 3 4",
                                                    "1 2 3 4", "1 2 4", "1 2 4"}));
    EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 0, 9;"), (std::vector<std::string>{"2", "4"}));
    sql_releasecfunction(handle);
}

// A WHERE failing halfway leaves the rows it removed before the failure
// removed, and the table and its index whole.
TEST_F(CExecTest, DeleteFailingHalfwayKeepsEarlierRemovals)
{
    Exec("CREATE TABLE d( n integer );");
    for (int n = 0; n < 5; ++n)
        sql_execf(m_pDb, "INSERT INTO d VALUES( %d );", n);
    EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 4;"), std::vector<std::string>{"4"});
    EXPECT_EQ(sql_exec(m_pDb, "DELETE FROM d WHERE 12 / (n - 2) > 0;"), 0);
    EXPECT_EQ(Rows("SELECT n FROM d;"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 0, 9;"), (std::vector<std::string>{"0", "1", "2"}));
    Exec("INSERT INTO d VALUES( 7 );");
    EXPECT_EQ(Rows("SELECT n FROM d SEARCH n 0, 9;"),
              (std::vector<std::string>{"0", "1", "2", "7"}));
}

} // namespace

// The direct read answers as the statement it stands for: the same rows in
// the same order, equal texts in any case, the filter applied, the count
// beyond the room, and -1 for whatever the statement would refuse.
TEST_F(CExecTest, SearchIntsAnswersAsItsSelect)
{
    Exec("CREATE TABLE stock( id unique, name string, kind integer, cost integer, note string );");
    const char* names[] = {"GLAIVE", "glaive", "OSTAR1", "Glaive", "BOW", "GLAIVE", "ARROWS"};
    for (int32_t i = 0; i < 7; ++i)
        ASSERT_EQ(sql_execf(m_pDb, "INSERT INTO stock( name, kind, cost, note ) VALUES( '%s', %d, %d, 'x' );",
                            names[i], i % 2, 10 * i),
                  1);
    const char* columns[] = {"cost", "id"};
    sql_searchcache cache{};
    for (const char* name : {"GLAIVE", "glaive", "ostar1", "NONE", ""})
        for (int32_t kind : {0, 1, 5})
        {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(kind));
            std::vector<std::string> expected =
                Rows("SELECT cost, id FROM stock SEARCH name $1 WHERE kind == ?2;", name, kind);
            int32_t out[16];
            const int32_t found =
                sql_searchints(m_pDb, "stock", "name", name, "kind", kind, columns, 2, out, 8, &cache);
            ASSERT_EQ(found, (int32_t)expected.size());
            for (int32_t r = 0; r < found; ++r)
                EXPECT_EQ(std::to_string(out[2 * r]) + "|" + std::to_string(out[2 * r + 1]), expected[(size_t)r]);
            // Rows past the room are counted, not written.
            out[0] = -7;
            EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", name, "kind", kind, columns, 2, out, 0, nullptr), found);
            EXPECT_EQ(out[0], -7);
        }

    // The table made again with its columns elsewhere: the kept places are
    // not taken for the new ones.
    Exec("DROP TABLE stock;");
    Exec("CREATE TABLE stock( note string, cost integer, kind integer, name string, id unique );");
    Exec("INSERT INTO stock( name, kind, cost, note ) VALUES( 'BOW', 1, 77, 'y' );");
    int32_t moved[2];
    ASSERT_EQ(sql_searchints(m_pDb, "stock", "name", "bow", "kind", 1, columns, 2, moved, 1, &cache), 1);
    EXPECT_EQ(moved[0], 77);
    EXPECT_EQ(moved[1], sql_cellint(sql_findtable(m_pDb, "stock")->rows[4]));
    Exec("DROP TABLE stock;");
    Exec("CREATE TABLE stock( id unique, name string, kind string, cost integer );");
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", "BOW", "kind", 1, columns, 2, moved, 1, &cache), -1);
    Exec("DROP TABLE stock;");
    Exec("CREATE TABLE stock( id unique, name string, kind integer, cost integer, note string );");
    Exec("INSERT INTO stock( name, kind, cost, note ) VALUES( 'BOW', 0, 10, 'x' );");
    const char* text[] = {"note"};
    const char* missing[] = {"nosuch"};
    int32_t out[4];
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", "BOW", "kind", 0, columns, 2, out, 2, &cache), 1);
    EXPECT_EQ(sql_searchints(m_pDb, "nosuch", "name", "BOW", "kind", 0, columns, 2, out, 2, nullptr), -1);
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "cost", "BOW", "kind", 0, columns, 2, out, 2, nullptr), -1);
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", "BOW", "note", 0, columns, 2, out, 2, nullptr), -1);
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", "BOW", "kind", 0, text, 1, out, 2, nullptr), -1);
    EXPECT_EQ(sql_searchints(m_pDb, "stock", "name", "BOW", "kind", 0, missing, 1, out, 2, nullptr), -1);
}
