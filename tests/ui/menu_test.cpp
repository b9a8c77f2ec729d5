// The menu engine's tables, its CALL statement and the menu-script compiler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_fixture.h"
#include "ui/Menu.h"

namespace {

class MenuTest : public sqltest::CDatabaseTest {
protected:
    void SetUp() override
    {
        CDatabaseTest::SetUp();
        MenuCreateControlTables(m_pDb);
    }

    // Every row of a query, its columns joined with "|".
    std::vector<std::string> Rows(const char* pszQuery)
    {
        std::vector<std::string> rows;
        sql_query(m_pDb, pszQuery);
        while (sql_query(m_pDb, nullptr) != 0) {
            std::string row;
            for (int32_t c = 0; c < sql_columncount(m_pDb); c++)
                row += (c > 0 ? "|" : "") + std::string(sql_columnastext(m_pDb, c));
            rows.push_back(row);
        }
        return rows;
    }

    // The controls as "type parent depth hasStatement", parents written as
    // the index of their row (or -1).
    std::vector<std::string> Controls()
    {
        std::vector<std::string> ids;
        for (const std::string& row : Rows("SELECT id FROM controls;"))
            ids.push_back(row);
        std::vector<std::string> types;  // name by type id, as "id|name" rows
        types = Rows("SELECT id, name FROM controlTypes;");
        std::vector<std::string> result;
        for (const std::string& row :
             Rows("SELECT type, parent, depth, stmt != 0 FROM controls;")) {
            std::vector<std::string> cells;
            size_t start = 0;
            for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
                cells.push_back(row.substr(start, bar - start));
            cells.push_back(row.substr(start));
            std::string parent = "-1";
            for (size_t i = 0; i < ids.size(); i++)
                if (ids[i] == cells[1])
                    parent = std::to_string(i);
            std::string type = cells[0];
            for (const std::string& t : types)
                if (t.substr(0, t.find('|')) == cells[0])
                    type = t.substr(t.find('|') + 1);
            result.push_back(type + " " + parent + " " + cells[2] + " " + cells[3]);
        }
        return result;
    }
};

TEST_F(MenuTest, TablesAndGlobalsAreSetUpOnceAndASecondCallKeepsTheRows)
{
    EXPECT_EQ(Rows("SELECT @1, @2, @3, @4;"), std::vector<std::string>{"-1|-1|0|-1"});
    sql_exec(m_pDb, "INSERT INTO menus( name ) VALUES( 'MAIN' );");
    MenuCreateControlTables(m_pDb);
    EXPECT_EQ(Rows("SELECT name FROM menus;"), std::vector<std::string>{"MAIN"});
    for (const char* pszTable : {"controls", "templates", "controlTypes", "touches", "views", "stacks"})
        EXPECT_TRUE(Rows((std::string("SELECT * FROM ") + pszTable + ";").c_str()).empty()) << pszTable;
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

TEST_F(MenuTest, CallRunsTheStatementListToItsEndAndOtherKeywordsDoNothing)
{
    sql_exec(m_pDb, "CREATE TABLE log( v integer );");
    sql_statement* pList = sql_prepare(m_pDb, "INSERT INTO log( v ) VALUES( 1 );INSERT INTO log( v ) VALUES( 2 );");
    ASSERT_NE(pList, nullptr);
    int32_t hList = sql_handlenew(SQL_HANDLE_STATEMENT, pList);
    sql_execf(m_pDb, "SELECT %d:menu;", hList);
    EXPECT_TRUE(Rows("SELECT v FROM log;").empty());
    sql_execf(m_pDb, "SELECT %d:call;", hList);
    EXPECT_EQ(Rows("SELECT v FROM log;"), (std::vector<std::string>{"1", "2"}));
    sql_execf(m_pDb, "SELECT %d:CALL;", hList + 1000);  // no such list: nothing
    EXPECT_EQ(Rows("SELECT v FROM log;").size(), 2u);
    sql_handlefree(SQL_HANDLE_STATEMENT, hList);

    // A row in the middle of the list: the statements before it run once.
    sql_exec(m_pDb, "DELETE FROM log;");
    pList = sql_prepare(m_pDb, "INSERT INTO log( v ) VALUES( 3 );SELECT 5;INSERT INTO log( v ) VALUES( 4 );");
    hList = sql_handlenew(SQL_HANDLE_STATEMENT, pList);
    sql_execf(m_pDb, "SELECT %d:call;", hList);
    EXPECT_EQ(Rows("SELECT v FROM log;"), (std::vector<std::string>{"3", "4"}));
    sql_handlefree(SQL_HANDLE_STATEMENT, hList);
}

// A control's statement list outlives the script's own later properties,
// which only add columns to the table it reads, but dies with a DROP of that
// table. A CALL of a freed list reports it instead of running freed code.
TEST_F(MenuTest, CallOfAListFreedWithItsTableReportsItAndRunsNothing)
{
    for (const char* pszChange : {"", "DROP TABLE winds;"}) {
        const bool bDropped = pszChange[0] != '\0';
        sql_exec(m_pDb, "DROP TABLE winds;");
        sql_exec(m_pDb, "DELETE FROM controls;");
        MenuLoadScript(m_pDb, bDropped ? "wind { width 5 \"SELECT width FROM winds;\" }"
                                       : "wind { width 5 \"SELECT width FROM winds;\" height 7 }");
        sql_exec(m_pDb, pszChange);
        std::vector<std::string> stmts = Rows("SELECT stmt FROM controls;");
        ASSERT_EQ(stmts.size(), 1u);
        EXPECT_EQ(sql_handleget(SQL_HANDLE_STATEMENT, std::stoi(stmts[0])) == nullptr, bDropped) << pszChange;
        sqltest::Messages().clear();
        sql_execf(m_pDb, "SELECT %s:call;", stmts[0].c_str());
        if (bDropped) {
            ASSERT_EQ(sqltest::Messages().size(), 1u) << pszChange;
            EXPECT_EQ(sqltest::Messages()[0],
                      "[Not Exists] Statement list " + stmts[0] + " is not registered.\n");
        } else {
            EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages()[0];
        }
    }
}

TEST_F(MenuTest, ScriptBecomesControlsTypesAndProperties)
{
    MenuLoadScript(m_pDb,
                   "menu\n{\n  name 'MAIN'\n  wind\n  {\n    \"SELECT 10 AS x, \" \"20 AS y;\"\n"
                   "    butt\n    {\n      text { \"SELECT 'Start' AS t;\" }\n      OnUp { \"SELECT 1;\" }\n"
                   "      width 40\n    }\n  }\n}\n"
                   "menu { name 'SECOND' }\n");
    EXPECT_EQ(Rows("SELECT name FROM controlTypes;"),
              (std::vector<std::string>{"menu", "wind", "butt", "text", "OnUp"}));
    EXPECT_EQ(Controls(), (std::vector<std::string>{"menu -1 1 0", "wind 0 1 1", "butt 1 1 0", "text 2 1 1",
                                                     "OnUp 2 2 1", "menu -1 2 0"}));
    EXPECT_EQ(Rows("SELECT name FROM menus;"), (std::vector<std::string>{"MAIN", "SECOND"}));
    EXPECT_EQ(Rows("SELECT width FROM butts;"), std::vector<std::string>{"40"});
    // The two quoted tokens are one statement list: running it gives x and y.
    std::vector<std::string> stmts = Rows("SELECT stmt FROM controls;");
    ASSERT_EQ(stmts.size(), 6u);
    auto* pList = static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, std::stoi(stmts[1])));
    ASSERT_NE(pList, nullptr);
    ASSERT_NE(sql_runstatementlist(m_pDb, pList), nullptr);
    EXPECT_EQ(sql_columnasint(m_pDb, 0) * 100 + sql_columnasint(m_pDb, 1), 1020);
    while (sql_runstatementlist(m_pDb, pList) != nullptr) {
    }
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

// Property values are bound, never pasted into statement text: a quote is
// part of the value, and a value that turns the key column into text is
// refused by the statement instead of being read as a row key.
TEST_F(MenuTest, PropertyValuesAreDataNotStatementText)
{
    MenuLoadScript(m_pDb, "menu { name \"it's\" } butt { text \"a' || 'b\" width '12' }");
    EXPECT_EQ(Rows("SELECT name FROM menus;"), std::vector<std::string>{"it's"});
    EXPECT_EQ(Rows("SELECT text, width FROM butts;"), std::vector<std::string>{"a' || 'b|12"});
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();

    MenuLoadScript(m_pDb, "x { id 'a' }");
    ASSERT_FALSE(sqltest::Messages().empty());
    EXPECT_EQ(sqltest::Messages()[0],
              "sql_compiler(1041): [Syntax Error] expression type does not match column on SEARCH.\n");
}

// Each block is one level of the compiler's recursion: a script nesting far
// too deep is refused with one message, and the next script loads again.
TEST_F(MenuTest, ScriptNestingTooDeepIsRefused)
{
    std::string deep;
    for (int i = 0; i < 20000; i++)
        deep += "a {\n";
    MenuLoadScript(m_pDb, deep.c_str());
    ASSERT_EQ(sqltest::Messages().size(), 1u);
    EXPECT_EQ(sqltest::Messages()[0],
              "[Overflow] Menu script nests more than 256 blocks; the rest of the script is refused.\n");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM controls;"), std::vector<std::string>{"255"});

    sqltest::Messages().clear();
    MenuLoadScript(m_pDb, "menu { name 'AFTER' }");
    EXPECT_EQ(Rows("SELECT name FROM menus;"), std::vector<std::string>{"AFTER"});
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

TEST_F(MenuTest, TemplateInstancesTopLevelTextAndTheEndOfAScript)
{
    MenuLoadScript(m_pDb,
                   "\"INSERT INTO templates( id, name ) VALUES( 77, 'slot' );\"\n"
                   "menu { slot { label 'Gold' } stray '{' }\n"
                   "; menu { name 'NEVER' }");
    EXPECT_EQ(Controls(), (std::vector<std::string>{"menu -1 1 0", "insert 0 1 1", "stray 0 2 0"}));
    EXPECT_EQ(Rows("SELECT template FROM controls;"), (std::vector<std::string>{"", "slot", ""}));
    EXPECT_EQ(Rows("SELECT template, label FROM slots;"), std::vector<std::string>{"77|Gold"});
    // Its statement reads "*" of slots, whose label column came after it
    // was compiled: it is still live and yields the instance's row.
    const std::vector<std::string> stmts = Rows("SELECT stmt FROM controls SEARCH template 'slot';");
    ASSERT_EQ(stmts.size(), 1u);
    auto* pList = static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, std::stoi(stmts[0])));
    ASSERT_NE(pList, nullptr);
    const std::vector<std::string> ids = Rows("SELECT id FROM controls SEARCH template 'slot';");
    sql_bindint(m_pDb, -4, std::stoi(ids[0]));
    ASSERT_NE(sql_runstatementlist(m_pDb, pList), nullptr);
    EXPECT_STREQ(sql_columnastext(m_pDb, sql_columnindex(m_pDb, "label")), "Gold");
    while (sql_runstatementlist(m_pDb, pList) != nullptr) {
    }
    EXPECT_TRUE(Rows("SELECT name FROM menus;").empty());
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

}  // namespace
