// Statements that take effect while they are compiled: CREATE, ALTER and
// DROP TABLE, CREATE SYNC, FUNCTION, DEFINE and INSERT ... ROWS, with the
// limits on tables and columns, the refusal while a query on the table runs
// and the forgetting of cached statements.
#include "exec_sql.h"

#include "libsql/sql_execint.h"
#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class CDdlTest : public sqltest::CExecTest
{
protected:
    // Runs the text at compile time; false (with the message kept) on failure.
    bool Run(const std::string& text)
    {
        sqltest::Messages().clear();
        return sql_guarded(m_pDb, false, [&] {
            sql_freestatement(sql_compile(m_pDb, text.c_str(), -1, 0));
            return true;
        });
    }

    std::string LastMessage()
    {
        if (sqltest::Messages().empty())
            return "";
        std::string line = sqltest::Messages().back();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }

    sql_table* Table(const char* name) { return sql_findtable(m_pDb, name); }

    // The rows as "cell,cell;cell,cell"; a null text prints as "~".
    std::string Dump(const char* name)
    {
        const sql_table* table = Table(name);
        if (table == nullptr)
            return "(none)";
        std::string out;
        for (int32_t r = 0; r < table->rowcount; ++r)
        {
            out += r > 0 ? ";" : "";
            for (int32_t c = 0; c < table->columncount; ++c)
            {
                const sql_cell cell = table->rows[r * table->columncount + c];
                out += c > 0 ? "," : "";
                if (table->columns[c].type == SQL_TYPE_STRING)
                    out += sql_celltext(cell) != nullptr ? sql_celltext(cell) : "~";
                else
                    out += std::to_string(sql_cellint(cell));
            }
        }
        return out;
    }

    // Compiles a text into the statement cache as the front end would.
    void Cache(const char* text)
    {
        sql_statement* list = sql_guarded(m_pDb, (sql_statement*)nullptr,
                                          [&] { return sql_compile(m_pDb, text, -1, 0); });
        ASSERT_NE(list, nullptr) << text;
        sql_schema* schema = m_pDb->schema;
        schema->statements[schema->statementcount++] = list;
    }
};

// A list of names prefix0 .. prefix(n-1), joined by commas.
std::string Names(const char* prefix, int n)
{
    std::string list;
    for (int i = 0; i < n; ++i)
        list += (i > 0 ? ", " : "") + std::string(prefix) + std::to_string(i);
    return list;
}

// ---- CREATE TABLE ----

TEST_F(CDdlTest, CreateAgainEmptiesUnlessIfNotExists)
{
    const struct
    {
        const char* again;
        const char* dump;
        int32_t columns;
    } cases[] = {
        {"CREATE TABLE t (c)", "", 1},
        {"CREATE TABLE t (b string, id unique)", "", 2},
        {"CREATE TABLE IF NOT EXISTS t (c)", "1,x;2,y", 2},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Run("DROP TABLE t") || true);
        ASSERT_TRUE(Run("CREATE TABLE t (id unique, b string); INSERT INTO t ROWS (1, 'x', 2, 'y')"))
            << LastMessage();
        ASSERT_TRUE(Run(c.again)) << LastMessage();
        EXPECT_EQ(Dump("t"), c.dump) << c.again;
        EXPECT_EQ(Table("t")->columncount, c.columns) << c.again;
    }
    // Started anew: the old unique key does not stay with position 1.
    ASSERT_TRUE(Run("CREATE TABLE t (p, q)"));
    EXPECT_EQ(Table("t")->unique, 0);
}

TEST_F(CDdlTest, ColumnDefinitionsSetTypesFlagsAndUniqueKey)
{
    ASSERT_TRUE(Run("CREATE TEMP TABLE t (x TEMP string, y SAVE, z unique, w varchar 20, v bool)"))
        << LastMessage();
    const sql_table* t = Table("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, SQL_TABLE_TEMP);
    const struct
    {
        const char* name;
        int32_t type, flags;
    } expected[] = {
        {"x", SQL_TYPE_STRING, SQL_COLUMN_TEMP}, {"y", SQL_TYPE_INT, SQL_COLUMN_SAVE},
        {"z", SQL_TYPE_INT, 0},                  {"w", SQL_TYPE_STRING, 0},
        {"v", SQL_TYPE_INT, 0},
    };
    ASSERT_EQ(t->columncount, 5);
    for (int c = 0; c < 5; ++c)
    {
        EXPECT_STREQ(t->columns[c].name, expected[c].name);
        EXPECT_EQ(t->columns[c].position, c);
        EXPECT_EQ(t->columns[c].type, expected[c].type) << c;
        EXPECT_EQ(t->columns[c].flags, expected[c].flags) << c;
    }
    EXPECT_EQ(t->unique, 3);
    // The TEMP flag is never cleared by a later definition.
    ASSERT_TRUE(Run("CREATE TABLE t (x)"));
    EXPECT_EQ(Table("t")->flags, SQL_TABLE_TEMP);
}

TEST_F(CDdlTest, TableAndColumnLimits)
{
    for (int i = 0; i < SQL_MAX_TABLES; ++i)
        ASSERT_TRUE(Run("CREATE TABLE t" + std::to_string(i) + " (a)")) << i << LastMessage();
    EXPECT_FALSE(Run("CREATE TABLE one_too_many (a)"));
    EXPECT_EQ(LastMessage(), "sql_compiler(566): [Overflow] Can't add Table: Number of "
                             "tables(256) greater than or equal to the maximum number(256).");
    // An existing table can still be defined again.
    EXPECT_TRUE(Run("CREATE TABLE t0 (" + Names("c", 64) + ")")) << LastMessage();
    EXPECT_EQ(Table("t0")->columncount, 64);
    EXPECT_FALSE(Run("CREATE TABLE t1 (" + Names("c", 65) + ")"));
    EXPECT_EQ(LastMessage(),
              "sql_compiler(515): [Overflow] Can't add column 'c64'.  Too many columns on table 't1'.");
    // The columns made before the failing one stay.
    EXPECT_EQ(Table("t1")->columncount, 64);
}

// ---- Table serials ----

// A table's serial moves with every statement that may change its rows or
// columns and with nothing that only reads them or gives cells the values
// they hold; a table made anew never shows an old value.
TEST_F(CDdlTest, TableSerialMovesWithEveryChange)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, s string); INSERT INTO t ROWS (1, 'x', 2, 'y')"));
    EXPECT_EQ(sql_tableserial(m_pDb, "missing"), 0u);
    struct Step
    {
        const char* text;
        bool changes;
    };
    const Step steps[] = {
        {"SELECT a FROM t WHERE a == 1;", false},
        {"INSERT INTO t( a, s ) VALUES( 3, 'z' );", true},
        {"UPDATE t SET s = 'w' WHERE a == 3;", true},
        {"UPDATE t SET s = 'W' WHERE a == 3;", false},  // texts compare ignoring case
        {"UPDATE t SET a = 3 WHERE a == 3;", false},
        {"UPDATE t SET a = 4 WHERE a == 3;", true},
        {"DELETE FROM t WHERE a == 2;", true},
        {"DELETE FROM t;", true},
        {"ALTER TABLE t ADD (n);", true},
        {"CREATE TABLE t (a);", true},
    };
    uint64_t before = sql_tableserial(m_pDb, "t");
    std::vector<uint64_t> seen{before};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.text);
        ASSERT_NE(sql_exec(m_pDb, step.text), 0) << LastMessage();
        const uint64_t after = sql_tableserial(m_pDb, "t");
        EXPECT_EQ(after != before, step.changes);
        EXPECT_LE(after, sql_latestserial());
        if (step.changes) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), after), 0);
        }
        seen.push_back(after);
        before = after;
    }
    // A drop leaves no table to ask, so only the latest serial can tell it.
    const uint64_t nLatest = sql_latestserial();
    ASSERT_TRUE(Run("DROP TABLE t")) << LastMessage();
    EXPECT_EQ(sql_tableserial(m_pDb, "t"), 0u);
    EXPECT_GT(sql_latestserial(), nLatest);
}

// ---- ALTER TABLE ----

TEST_F(CDdlTest, AlterAddWidensEveryRow)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, s string); INSERT INTO t ROWS (1, 'x', 2, 'y')"));
    ASSERT_TRUE(Run("ALTER TABLE t ADD (n, m string)")) << LastMessage();
    EXPECT_EQ(Dump("t"), "1,x,0,~;2,y,0,~");
    // An existing column only takes the new flag.
    ASSERT_TRUE(Run("ALTER TABLE t ADD (s TEMP string)"));
    EXPECT_EQ(Table("t")->columncount, 4);
    EXPECT_EQ(Table("t")->columns[1].flags, SQL_COLUMN_TEMP);
    ASSERT_TRUE(Run("INSERT INTO t ROWS (3, 'z', 4, 'w')"));
    EXPECT_EQ(Dump("t"), "1,x,0,~;2,y,0,~;3,z,4,w");
}

// The rows are gone but their storage is not: it must widen all the same.
TEST_F(CDdlTest, AlterAddAfterEveryRowWasDeletedKeepsRowsInBounds)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a); INSERT INTO t ROWS (1, 2, 3)"));
    sql_table* t = Table("t");
    t->rowcount = 0; // what DELETE without WHERE leaves
    ASSERT_TRUE(Run("ALTER TABLE t ADD (b, c)"));
    std::string rows;
    for (int i = 0; i < 70; ++i)
        rows += (i > 0 ? ", " : "") + std::to_string(i);
    ASSERT_TRUE(Run("INSERT INTO t ROWS (" + rows + ")")) << LastMessage();
    ASSERT_EQ(t->rowcount, 24);
    EXPECT_EQ(t->rows[23 * 3 + 0], 69);
    EXPECT_EQ(t->rows[23 * 3 + 1], 0);
}

// Columns added before a failing one stay, so the rows must fit them.
TEST_F(CDdlTest, AlterAddThatFailsHalfWayStillWidensTheRows)
{
    ASSERT_TRUE(Run("CREATE TABLE t (" + Names("c", 63) + "); INSERT INTO t ROWS (" +
                    Names("", 63) + ")"));
    EXPECT_FALSE(Run("ALTER TABLE t ADD (x, y)"));
    EXPECT_EQ(LastMessage(),
              "sql_compiler(515): [Overflow] Can't add column 'y'.  Too many columns on table 't'.");
    ASSERT_EQ(Table("t")->columncount, 64);
    ASSERT_TRUE(Run("INSERT INTO t ROWS (" + Names("", 64) + ")")) << LastMessage();
    EXPECT_EQ(Table("t")->rows[64 + 63], 63);
    EXPECT_EQ(Table("t")->rows[62], 62);
    EXPECT_EQ(Table("t")->rows[63], 0);
}

TEST_F(CDdlTest, AlterAddThatChangesATypeKeepsTheValues)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, s string); INSERT INTO t ROWS (42, '7up', -3, 'x')"));
    ASSERT_TRUE(Run("ALTER TABLE t ADD (a string, s)"));
    EXPECT_EQ(Dump("t"), "42,7;-3,0");
    EXPECT_EQ(Table("t")->columns[0].type, SQL_TYPE_STRING);
}

TEST_F(CDdlTest, AlterDropKeepsTheOtherCellsAndTheUniqueKey)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, id unique, b string, c);"
                    "INSERT INTO t ROWS (1, 10, 'x', 100, 2, 20, 'y', 200)"));
    ASSERT_TRUE(Run("ALTER TABLE t DROP (a, b)")) << LastMessage();
    sql_table* t = Table("t");
    EXPECT_EQ(Dump("t"), "10,100;20,200");
    ASSERT_EQ(t->columncount, 2);
    EXPECT_STREQ(t->columns[1].name, "c");
    EXPECT_EQ(t->columns[1].position, 1);
    // The key went down with its column: new rows get it in column id.
    ASSERT_EQ(t->unique, 1);
    EXPECT_STREQ(t->columns[t->unique - 1].name, "id");
    sql_guarded(m_pDb, 0, [&] {
        sql_newrow(m_pDb, t)[1] = sql_intcell(300);
        sql_indexnewrow(m_pDb, t);
        return 1;
    });
    EXPECT_EQ(Dump("t"), "10,100;20,200;0,300");
    // Dropping the key column leaves the table without one.
    ASSERT_TRUE(Run("ALTER TABLE t DROP (id)"));
    EXPECT_EQ(t->unique, 0);
    EXPECT_EQ(Dump("t"), "100;200;300");
}

TEST_F(CDdlTest, AlterDropStopsAtAMissingColumnWithEarlierDropsDone)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, b, c); INSERT INTO t ROWS (1, 2, 3)"));
    EXPECT_FALSE(Run("ALTER TABLE t DROP (a, nosuch, b)"));
    EXPECT_EQ(LastMessage(),
              "sql_compiler(878): [Not Exists] Column 'nosuch' does not exist to drop from table 't'.");
    EXPECT_EQ(Dump("t"), "2,3");
    EXPECT_FALSE(Run("ALTER TABLE t DROP (b, c)"));
    EXPECT_EQ(LastMessage(), "sql_compiler(879): [Invalid] You cannot drop column 'c', it is the "
                             "only column on table 't'.");
    EXPECT_EQ(Dump("t"), "3");
}

// ---- Statements on a changed table ----

TEST_F(CDdlTest, ChangesAreRefusedWhileAQueryOnTheTableRuns)
{
    const struct
    {
        const char* text;
        const char* message; // null: allowed
    } cases[] = {
        {"ALTER TABLE t ADD (c)",
         "sql_compiler(863): [Invalid] You cannot alter a table in the middle of a query on that "
         "table."},
        {"DROP TABLE t",
         "sql_compiler(1670): [Invalid] You cannot drop a table in the middle of a query on that "
         "table."},
        {"CREATE TABLE t (a)",
         "sql_compiler(561): [Invalid] You cannot create a table in the middle of a query on that "
         "table."},
        // The same columns move nothing, but the rows still go.
        {"CREATE TABLE t (a, b)",
         "sql_compiler(561): [Invalid] You cannot create a table in the middle of a query on that "
         "table."},
        {"CREATE TABLE IF NOT EXISTS t (a)", nullptr},
        {"DROP TABLE u", nullptr},
    };
    ASSERT_TRUE(Run("CREATE TABLE t (a, b); CREATE TABLE u (x)"));
    sql_statement* query = sql_guarded(m_pDb, (sql_statement*)nullptr, [&] {
        return sql_compile(m_pDb, "SELECT a FROM t", -1, 0);
    });
    ASSERT_NE(query, nullptr);
    sql_guarded(m_pDb, 0, [&] {
        sql_pushstatement(m_pDb, query);
        return 1;
    });
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.text), c.message == nullptr) << c.text;
        if (c.message != nullptr)
        {
            EXPECT_EQ(LastMessage(), c.message);
        }
        EXPECT_EQ(m_pDb->depth, 1) << c.text;
    }
    EXPECT_EQ(Table("t")->columncount, 2);
    sql_guarded(m_pDb, 0, [&] {
        sql_popstatement(m_pDb);
        return 1;
    });
    sql_freestatement(query);
    EXPECT_TRUE(Run("DROP TABLE t"));
    EXPECT_EQ(Table("t"), nullptr);
}

// A cached statement holds the table's address, column positions and types.
TEST_F(CDdlTest, ChangingATableForgetsItsCachedStatements)
{
    for (const char* change : {"ALTER TABLE t DROP (a)", "ALTER TABLE t ADD (c, b string)",
                               "DROP TABLE t", "CREATE TABLE t (z)"})
    {
        ASSERT_TRUE(Run("CREATE TABLE t (a, b); CREATE TABLE u (x)"));
        Cache("SELECT x FROM u");
        Cache("SELECT b FROM t");
        Cache("INSERT INTO u SELECT b FROM t");
        Cache("SELECT x FROM u; DELETE FROM t");
        Cache("UPDATE u SET x = 1");
        ASSERT_TRUE(Run(change)) << change << LastMessage();
        const sql_schema* schema = m_pDb->schema;
        ASSERT_EQ(schema->statementcount, 2) << change;
        EXPECT_EQ(schema->statements[0]->table, Table("u"));
        EXPECT_EQ(schema->statements[1]->kind, SQL_KIND_UPDATE);
        EXPECT_EQ(schema->statements[2], nullptr);
        ASSERT_TRUE(Run("DROP TABLE u"));
        Run("DROP TABLE t");
    }
}

// A CREATE that repeats the table's columns exactly empties it and moves
// nothing: statements prepared before it stay cached (a stored function
// too) and answer from the new rows, through an index built anew. Any
// difference in the definitions forgets them as any other re-create does.
TEST_F(CDdlTest, CreateWithTheSameColumnsKeepsCachedStatements)
{
    const char* kTable = "CREATE TABLE lines (id unique, text TEMP string, n)";
    const char* kFind = "SELECT text, n FROM lines SEARCH id ?1";
    const char* kCount = "SELECT count(*) FROM lines";
    const char* kAdd = "INSERT INTO lines (id, text, n) VALUES (?1, $2, ?3)";
    Exec(kTable);
    Exec("FUNCTION bump { UPDATE lines SET n = n + 1 SEARCH id ?1 };");
    for (int32_t id : {4, 9})
        EXPECT_TRUE(Rows(kAdd, id, "old", 1).empty());
    EXPECT_EQ(Rows(kFind, 9), (Strings{"old|1"}));
    EXPECT_EQ(Rows(kCount), (Strings{"2"}));

    Exec(kTable);
    for (const char* kept : {kFind, kCount, kAdd})
        EXPECT_NE(sql_findstatement(m_pDb, kept), nullptr) << kept;
    EXPECT_EQ(Rows(kCount), (Strings{"0"}));
    EXPECT_TRUE(Rows(kFind, 9).empty());
    for (int32_t id : {9, 2, 30})
        EXPECT_TRUE(Rows(kAdd, id, id == 9 ? "new" : "other", id).empty());
    Exec("bump(9)");
    EXPECT_EQ(Rows(kFind, 9), (Strings{"new|10"}));
    EXPECT_EQ(Rows("SELECT id FROM lines SEARCH id"), (Strings{"2", "9", "30"}));
    EXPECT_EQ(Table("lines")->unique, 1);

    // Each of these differs from the table in one thing.
    for (const char* other : {"CREATE TABLE lines (id unique, text string, n)",
                              "CREATE TABLE lines (id, text TEMP string, n)",
                              "CREATE TABLE lines (id unique, n, text TEMP string)",
                              "CREATE TABLE lines (id unique, text TEMP string, n string)",
                              "CREATE TABLE lines (id unique, text TEMP string, N)",
                              "CREATE TABLE lines (id unique, text TEMP string)",
                              "CREATE TABLE lines (id unique, text TEMP string, n, m)"})
    {
        Exec(kTable);
        EXPECT_EQ(Rows(kCount), (Strings{"0"}));
        Exec(other);
        EXPECT_EQ(sql_findstatement(m_pDb, kCount), nullptr) << other;
        EXPECT_EQ(Rows(kCount), (Strings{"0"})) << other;
    }
}

// An ADD that only appends columns moves no column and changes no type: what
// was compiled before stays cached (a stored function too) and runs on the
// widened rows, while what took the whole column list is compiled again and
// shows the new columns.  A DROP moves columns, so everything on the table
// is compiled again and what names the dropped column fails.
TEST_F(CDdlTest, AlterKeepsStatementsOverAnAddOnly)
{
    Exec("CREATE TABLE menu (label string, rank); CREATE TABLE shown (label string);"
         "INSERT INTO menu ROWS ('Load', 2, 'Quit', 3, 'New', 1);"
         "FUNCTION menu_list { DELETE FROM shown;"
         "                     INSERT INTO shown SELECT label FROM menu WHERE rank >= ?1 };");
    const char* kList = "menu_list(2)";
    const char* kShown = "SELECT label FROM shown";
    const char* kRanked = "SELECT label, rank FROM menu WHERE rank < 3";
    const char* kAdd = "INSERT INTO menu (label, rank) VALUES ($1, ?2)";
    const char* kWhole = "SELECT * FROM menu WHERE rank > 2";
    const char* kInOrder = "INSERT INTO menu VALUES ($1, ?2)";
    EXPECT_TRUE(Rows(kList).empty());
    EXPECT_EQ(Rows(kShown), (Strings{"Load", "Quit"}));
    EXPECT_EQ(Rows(kRanked), (Strings{"Load|2", "New|1"}));
    EXPECT_EQ(Rows(kWhole), (Strings{"Quit|3"}));
    EXPECT_TRUE(Rows(kInOrder, "Save", 0).empty());

    ASSERT_TRUE(Run("ALTER TABLE menu ADD (hotkey string, hidden)")) << LastMessage();
    for (const char* kept : {kList, kRanked})
        EXPECT_NE(sql_findstatement(m_pDb, kept), nullptr) << kept;
    for (const char* forgotten : {kWhole, kInOrder})
        EXPECT_EQ(sql_findstatement(m_pDb, forgotten), nullptr) << forgotten;

    sqltest::Messages().clear();
    Exec("UPDATE menu SET hotkey = 'q' WHERE rank == 3");
    EXPECT_TRUE(Rows(kAdd, "Help", 4).empty());
    EXPECT_TRUE(Rows(kList).empty());
    EXPECT_EQ(Rows(kShown), (Strings{"Load", "Quit", "Help"}));
    EXPECT_EQ(Rows(kRanked), (Strings{"Load|2", "New|1", "Save|0"}));
    EXPECT_EQ(Rows(kWhole), (Strings{"Quit|3|q|0", "Help|4||0"}));
    EXPECT_EQ(sqltest::Messages(), Strings{});

    const char* kKeys = "SELECT label, hotkey FROM menu WHERE rank == 3";
    EXPECT_EQ(Rows(kKeys), (Strings{"Quit|q"}));
    ASSERT_TRUE(Run("ALTER TABLE menu DROP (rank)")) << LastMessage();
    for (const char* forgotten : {kList, kRanked, kAdd, kKeys})
        EXPECT_EQ(sql_findstatement(m_pDb, forgotten), nullptr) << forgotten;
    EXPECT_EQ(Rows("SELECT label, hotkey FROM menu WHERE hotkey LIKE 'q'"), (Strings{"Quit|q"}));
    const struct
    {
        const char* text;
        const char* message; // the compile's own message, ahead of the refused run's
    } refused[] = {
        {kList, "sql_compiler(641): [Not Exists] Function 'menu_list' cannot be found.\n"},
        {kAdd, "sql_compiler(761): [Not Exists] There is no column 'rank' on table 'menu'.\n"},
    };
    for (const auto& r : refused)
    {
        sqltest::Messages().clear();
        EXPECT_TRUE(Rows(r.text, "Exit", 5).empty()) << r.text;
        ASSERT_FALSE(sqltest::Messages().empty()) << r.text;
        EXPECT_EQ(sqltest::Messages().front(), r.message);
    }
}

// Data definition runs while the text is compiled: an ADD after a statement
// of the same text is refused only when that statement took the whole
// column list, and a change of type is refused as a DROP is.
TEST_F(CDdlTest, AlterKeepsStatementsOfTheSameTextOverAnAddOnly)
{
    const char* kHeld = "sql_parser(250): [Invalid] Table 't' is used by an earlier statement of "
                        "the same text.";
    const struct
    {
        const char* text;
        const char* message; // null: allowed
    } cases[] = {
        {"SELECT a FROM t; INSERT INTO t (a) VALUES (1); ALTER TABLE t ADD (b, a TEMP)", nullptr},
        {"SELECT * FROM t; ALTER TABLE t ADD (b)", kHeld},
        {"INSERT INTO t VALUES (1); ALTER TABLE t ADD (b)", kHeld},
        {"SELECT a FROM t; ALTER TABLE t ADD (a string)", kHeld},
        {"SELECT a FROM t; ALTER TABLE t DROP (a)", kHeld},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Run("CREATE TABLE t (a, z)"));
        EXPECT_EQ(Run(c.text), c.message == nullptr) << c.text;
        EXPECT_EQ(LastMessage(), c.message != nullptr ? c.message : "") << c.text;
    }
}

// ---- DROP TABLE, CREATE SYNC ----

TEST_F(CDdlTest, DropTableTakesItOutOfTheSortedList)
{
    ASSERT_TRUE(Run("CREATE TABLE b (x); CREATE TABLE a (x); CREATE TABLE c (x);"
                    "INSERT INTO b ROWS (1); DROP TABLE B"));
    const sql_schema* schema = m_pDb->schema;
    ASSERT_EQ(schema->tablecount, 2);
    EXPECT_STREQ(schema->tables[0]->name, "a");
    EXPECT_STREQ(schema->tables[1]->name, "c");
    EXPECT_EQ(schema->tables[2], nullptr);
    EXPECT_TRUE(Run("CREATE TABLE b (y)"));
    EXPECT_EQ(Dump("b"), "");
}

// A table asked after again by the same name text is found where it is
// now, after others were made or dropped ahead of it, and not at all once
// it is gone; a name buffer written over finds the table it now names.
TEST_F(CDdlTest, TableLookupsFollowTablesThatMoveOrGo)
{
    char name[8] = "m";
    ASSERT_TRUE(Run("CREATE TABLE m (x); CREATE TABLE n (y)"));
    const sql_table* m = Table(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->columns[0].name, std::string("x"));
    for (const char* change : {"CREATE TABLE a (z); CREATE TABLE b (z)", "DROP TABLE a", "DROP TABLE b"})
    {
        ASSERT_TRUE(Run(change)) << change;
        EXPECT_EQ(Table(name), m) << change;
    }
    strcpy(name, "N");
    ASSERT_NE(Table(name), nullptr);
    EXPECT_EQ(Table(name)->columns[0].name, std::string("y"));
    ASSERT_TRUE(Run("DROP TABLE n"));
    EXPECT_EQ(Table(name), nullptr);
    strcpy(name, "m");
    EXPECT_EQ(Table(name), m);
    ASSERT_TRUE(Run("DROP TABLE m; CREATE TABLE a (z); CREATE TABLE m (w)"));
    ASSERT_NE(Table(name), nullptr);
    EXPECT_EQ(Table(name)->columns[0].name, std::string("w"));
}

TEST_F(CDdlTest, SyncStatementIsKeptAndFollowsTheColumns)
{
    ASSERT_TRUE(Run("CREATE TABLE t (a, b string); CREATE SYNC ON t SELECT a FROM t;"
                    "CREATE SYNC ON t SELECT * FROM t"));
    auto* sync = static_cast<sql_selectstatement*>(Table("t")->sync);
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->wholerow, 1);
    ASSERT_TRUE(Run("ALTER TABLE t ADD (c string)"));
    ASSERT_EQ(sync->columncount, 3);
    EXPECT_STREQ(sync->names[2], "c");
    EXPECT_EQ(sync->types[2], SQL_TYPE_STRING);
    ASSERT_TRUE(Run("ALTER TABLE t DROP (a)"));
    ASSERT_EQ(sync->columncount, 2);
    EXPECT_STREQ(sync->names[0], "b");

    // Only a SELECT can be attached; what is refused is freed.
    sql_statement* insert = sql_guarded(m_pDb, (sql_statement*)nullptr, [&] {
        return sql_compile(m_pDb, "INSERT INTO t VALUES ('x')", -1, 0);
    });
    ASSERT_NE(insert, nullptr);
    sql_token name = {};
    name.text = "t";
    name.length = 1;
    sqltest::Messages().clear();
    EXPECT_EQ(sql_guarded(m_pDb, 0, [&] {
                  sql_createsync(m_pDb, &name, insert);
                  return 1;
              }),
              0);
    EXPECT_EQ(LastMessage(),
              "sql_compiler(589): [Invalid] Only a select statment can be used with create sync");
    EXPECT_EQ(Table("t")->sync, sync);
}

// ---- FUNCTION and DEFINE ----

TEST_F(CDdlTest, FirstFunctionAndDefinitionStay)
{
    ASSERT_TRUE(Run("FUNCTION f SELECT 1; FUNCTION F { SELECT 2; SELECT 3 };"
                    "DEFINE x AS 1; DEFINE x AS 'a' || 1"))
        << LastMessage();
    const sql_schema* schema = m_pDb->schema;
    ASSERT_EQ(schema->functioncount, 1);
    const auto* body = static_cast<const sql_selectstatement*>(schema->functions[0].body);
    EXPECT_EQ(body->next, nullptr);
    EXPECT_EQ((uint8_t)body->codes[0][1], 1);
    ASSERT_EQ(schema->definitioncount, 1);
    EXPECT_EQ(schema->definitions[0].type, SQL_TYPE_INT);
    EXPECT_TRUE(Run("SELECT %x + 1")) << LastMessage();
}

TEST_F(CDdlTest, StoresGrowAndStaySortedByName)
{
    std::string text;
    for (int i = 39; i >= 0; --i)
        text += "DEFINE d" + std::to_string(i) + " AS 'v" + std::to_string(i) + "';" + "FUNCTION f" +
                std::to_string(i) + " SELECT " + std::to_string(i) + ";";
    ASSERT_TRUE(Run(text)) << LastMessage();
    const sql_schema* schema = m_pDb->schema;
    ASSERT_EQ(schema->definitioncount, 40);
    ASSERT_EQ(schema->functioncount, 40);
    for (int i = 1; i < 40; ++i)
    {
        EXPECT_LT(sql_namecmp(schema->definitions[i - 1].name, schema->definitions[i].name), 0);
        EXPECT_LT(sql_namecmp(schema->functions[i - 1].name, schema->functions[i].name), 0);
    }
    EXPECT_TRUE(Run("SELECT %d0 || %d39; f39(1)")) << LastMessage();
}

// ---- INSERT ... ROWS ----

TEST_F(CDdlTest, RowsReadQuotesEscapesHexAndSigns)
{
    const struct
    {
        const char* table;
        const char* rows;
        const char* dump;
    } cases[] = {
        {"t (s string, n)", "('a', 1, 'b', 2)", "a,1;b,2"},
        // The reader stops at the ";" and yields empty values.
        {"t (s string, n, m string)", "('a', 1, 'b', 2);", "a,1,b;2,0,"},
        {"t (n, m)", "(0x1F, -5, 0x, 12abc)", "31,-5;0,12"},
        {"t (s string, n)", "('it''s\\n', 1, \"a)b\", 2)", "it's\n,1;a)b,2"},
        {"t (id unique, s string)", "(7, x)", "7,x"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Run(std::string("CREATE TABLE ") + c.table)) << c.table;
        ASSERT_TRUE(Run(std::string("INSERT INTO t ROWS ") + c.rows)) << c.rows << LastMessage();
        EXPECT_EQ(Dump("t"), c.dump) << c.rows;
    }
}

TEST_F(CDdlTest, RowsEnterTheIndexesAndHonourScopePrefixes)
{
    ASSERT_TRUE(Run("CREATE TABLE t (id unique, s string); INSERT INTO t ROWS (5, 'x')"));
    sql_table* t = Table("t");
    // The unique index now knows key 5; the next new row gets 0.
    ASSERT_NE(t->columns[0].index, nullptr);
    ASSERT_TRUE(Run("INSERT INTO VS_t ROWS (0, 'y')"));
    EXPECT_EQ(Dump("t"), "5,x;0,y");
    sql_guarded(m_pDb, 0, [&] {
        sql_newrow(m_pDb, t);
        sql_indexnewrow(m_pDb, t);
        return 1;
    });
    EXPECT_EQ(t->lastinsert, 1);

    // On the server, rows for client tables are not its to keep.
    static sql_database* s_pSelf = m_pDb;
    s_pSelf = m_pDb;
    m_pDb->schema->resolver = [](const char* name, const char*) {
        return strncmp(name, "server", 6) == 0 ? s_pSelf : nullptr;
    };
    ASSERT_TRUE(Run("INSERT INTO CL_t ROWS (9, 'z'); INSERT INTO cl_nosuch ROWS (1)"));
    ASSERT_TRUE(Run("INSERT INTO SV_t ROWS (8, 'w')"));
    EXPECT_EQ(Dump("t"), "5,x;0,y;1,;8,w");
}

} // namespace
