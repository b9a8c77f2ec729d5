// Table dumps (the settings file is one) and the schema reader.
#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <vector>

#include "exec_sql.h"
#include "libsql/sql_exec.h"
#include "libsql/sql_int.h"

using sqltest::CExecTest;
using sqltest::Messages;

namespace
{

void AppendPiece(const char* text, int32_t length, void* user)
{
    static_cast<std::string*>(user)->append(text, (size_t)length);
}

// The settings file's filter: the table options only, without TEMP columns.
int32_t SettingsFilter(sql_database*, const char* table, int32_t, const char* column,
                       int32_t columnflags)
{
    if (strcasecmp(table, "options") != 0)
        return 0;
    return column == nullptr || (columnflags & SQL_COLUMN_TEMP) == 0;
}

int32_t EveryTable(sql_database*, const char*, int32_t, const char*, int32_t) { return 1; }

std::string Dump(sql_database* db, sql_dumpfilter filter)
{
    std::string text;
    sql_dumptables(&text, db, filter, AppendPiece);
    return text;
}

const char kOptionsDump[] = "CREATE TABLE options (\n"
                            "\tsection string,\n"
                            "\tname string,\n"
                            "\tvalue string\n"
                            ");\n"
                            "INSERT INTO options ROWS (\n"
                            "\t'Graphics',\t'Width',\t'1024',\n"
                            "\t'Program Options',\t'Maximum Frame Rate',\t'30'\n"
                            ");\n";

TEST_F(CExecTest, SettingsDumpIsByteExactAndLeavesOutTemporaryColumns)
{
    Exec("CREATE TABLE options( section string, name string, value string );"
         "ALTER TABLE options ADD( override TEMP string );"
         "CREATE TABLE other( n integer ); INSERT INTO other VALUES(1);"
         "INSERT INTO options VALUES('Graphics', 'Width', '1024', '800');"
         "INSERT INTO options VALUES('Program Options', 'Maximum Frame Rate', '30', '');");
    EXPECT_EQ(Dump(m_pDb, SettingsFilter), kOptionsDump);

    // Reading the file back replaces the table's rows with the saved ones.
    Exec("INSERT INTO options VALUES('Graphics', 'Height', '768', '');");
    Exec(kOptionsDump);
    EXPECT_EQ(Dump(m_pDb, SettingsFilter), kOptionsDump);
}

void InsertItem(sql_database* db, const char* name, int32_t cost)
{
    sql_query(db, "INSERT INTO items(name, cost) VALUES($1, ?2);", name, cost);
    while (sql_query(db, nullptr))
    {
    }
}

TEST_F(CExecTest, DumpReadsBackAsTheSameTables)
{
    Exec("CREATE TABLE items( id unique, name string, cost integer );"
         "CREATE TABLE empty( s string );"
         "CREATE TABLE holes( s string, n integer );");
    InsertItem(m_pDb, "it's", -5);
    InsertItem(m_pDb, "a\"b", 2147483647);
    AddRow(sql_findtable(m_pDb, "holes"), {0, 7});   // a null string cell
    std::string first = Dump(m_pDb, EveryTable);
    EXPECT_NE(first.find("CREATE TABLE empty (\n\ts string\n);\nCREATE TABLE holes"),
              std::string::npos);
    EXPECT_NE(first.find("\tid unique,\n"), std::string::npos);
    EXPECT_NE(first.find("\t0,\t'it''s',\t-5,\n"), std::string::npos);
    EXPECT_NE(first.find("\t'',\t7\n"), std::string::npos);

    sql_database* copy = sql_open(nullptr, 0);
    ASSERT_NE(copy, nullptr);
    sql_setmessagecallback(copy, sqltest::CaptureMessage);
    EXPECT_EQ(sql_exec(copy, first.c_str()), 1) << sql_errormessage(copy);
    EXPECT_EQ(Dump(copy, EveryTable), first);
    sql_query(copy, "SELECT name FROM items SEARCH id 0;");
    ASSERT_EQ(sql_query(copy, nullptr), 1);
    EXPECT_STREQ(sql_columnastext(copy, 0), "it's");
    EXPECT_EQ(sql_query(copy, nullptr), 0);
    sql_close(copy);
}

// A cell longer than one formatted piece is written whole, not cut.
TEST_F(CExecTest, DumpWritesLongCellsWhole)
{
    Exec("CREATE TABLE items( id unique, name string, cost integer );");
    std::string longText(10000, 'x');
    InsertItem(m_pDb, longText.c_str(), 3);
    std::string dump = Dump(m_pDb, EveryTable);
    EXPECT_TRUE(dump.find("'" + longText + "',\t3\n") != std::string::npos);
}

TEST(SqlQuoteString, DoublesQuotesAndCutsWhole)
{
    char buffer[16];
    EXPECT_EQ(sql_quotestring(buffer, sizeof buffer, "it's", '\''), 7);
    EXPECT_STREQ(buffer, "'it''s'");
    EXPECT_EQ(sql_quotestring(buffer, sizeof buffer, nullptr, '"'), 2);
    EXPECT_STREQ(buffer, "\"\"");
    // Cut to fit, never between the two halves of a doubled quote.
    sql_quotestring(buffer, 8, "abcd'ef", '\'');
    EXPECT_STREQ(buffer, "'abcd'");
}

// ---- Schema reader ----

class CSchemaTest : public CExecTest
{
protected:
    void Read(const char* block)
    {
        const char* cursor = block;
        sql_loadschema(m_pDb, &cursor);
        m_nConsumed = cursor - block;
    }

    ptrdiff_t m_nConsumed = 0;   // characters the reader moved over
};

TEST_F(CSchemaTest, NestedRecordsBecomeTablesAndLinks)
{
    const char block[] =
        "gui { menu { name 'Main' button { text 'OK' width 100 } button { text 'Back' "
        "code 0100 } } menu { name 'Options' } } SELECT 1;";
    Read(block);
    EXPECT_STREQ(block + m_nConsumed, " SELECT 1;");
    EXPECT_EQ(Rows("SELECT table FROM gui;"), (std::vector<std::string>{"menus", "buttons"}));
    EXPECT_EQ(Rows("SELECT id, name FROM menus;"), (std::vector<std::string>{"0|Main", "1|Options"}));
    EXPECT_EQ(Rows("SELECT id, text, width, code FROM buttons;"),
              (std::vector<std::string>{"0|OK|100|", "1|Back|0|0100"}));
    EXPECT_EQ(Rows("SELECT p, c FROM menus_buttons;"), (std::vector<std::string>{"0|0", "0|1"}));
    sql_table* buttons = sql_findtable(m_pDb, "buttons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(sql_findcolumn(buttons, "width")->type, SQL_TYPE_INT);
    EXPECT_EQ(sql_findcolumn(buttons, "code")->type, SQL_TYPE_STRING);   // 0100 is not plain
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

// Values reach the rows as they are, whatever quotes they hold; names that
// could not stand in a statement are refused and their entries skipped.
// The reader recurses once per record: records nested beyond its depth are
// passed over with one message, and the text after the block is left.
TEST_F(CSchemaTest, RecordsNestedTooDeepArePassedOver)
{
    std::string block = "s {";
    for (int i = 0; i < 20000; ++i)
        block += " b {";
    block += std::string(20001, '}') + " SELECT 1;";
    Read(block.c_str());
    EXPECT_STREQ(block.c_str() + m_nConsumed, " SELECT 1;");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "sql(0): [Overflow] Schema record 'b' nests more than 64 records deep.\n");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM bs_bs;"), std::vector<std::string>{"63"});
}

TEST_F(CSchemaTest, ValuesAndNamesCannotBreakOutOfTheirStatements)
{
    Read("ui { item { label 'say \"hi\"; DROP TABLE ui' note \"it's\" } "
         "item { 'bad name;' 'x' 'evil}' { label 'no' } label 'kept' } }");
    EXPECT_EQ(Rows("SELECT label, note FROM items;"),
              (std::vector<std::string>{"say \"hi\"; DROP TABLE ui|it's", "kept|"}));
    EXPECT_NE(sql_findtable(m_pDb, "ui"), nullptr);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "sql(0): [Syntax Error] Schema name 'bad name;' is not a plain name.\n");
}

} // namespace
