// Statement compilers through the real parser: the records each statement
// kind compiles to, the scope prefixes of insert targets, and one table of
// bad statements with the exact message each one gives.
#include "sql_fixture.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct CStatementDeleter
{
    void operator()(sql_statement* statement) const { sql_freestatement(statement); }
};

using StatementPtr = std::unique_ptr<sql_statement, CStatementDeleter>;

sql_database* g_pServer = nullptr; // the database the test resolver calls "server"

sql_database* ResolveServer(const char* name, const char*)
{
    return strncmp(name, "server", 6) == 0 ? g_pServer : nullptr;
}

class CStatementTest : public sqltest::CDatabaseTest
{
protected:
    void SetUp() override
    {
        CDatabaseTest::SetUp();
        ASSERT_NE(Compile("CREATE TABLE t (id unique, name string, a, b);"
                          "CREATE TABLE one (x); CREATE TABLE two (p, q);"
                          "FUNCTION f SELECT 1"),
                  nullptr);
        ASSERT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
        m_pT = sql_findtable(m_pDb, "t");
    }

    void TearDown() override
    {
        g_pServer = nullptr;
        CDatabaseTest::TearDown();
    }

    // Compiles the text; a list without statements (or a failure) is null.
    // The pointer returned for a text of definitions only is a sentinel.
    sql_statement* Compile(const char* text, int32_t start = 0)
    {
        bool ok = false;
        sql_statement* list = sql_guarded(m_pDb, (sql_statement*)nullptr, [&] {
            sql_statement* result = sql_compile(m_pDb, text, -1, start);
            ok = true;
            return result;
        });
        if (list != nullptr)
            m_aKept.emplace_back(list);
        return list != nullptr ? list : ok ? &m_none : nullptr;
    }

    template <class T>
    T* CompileAs(const char* text, int32_t kind, int32_t start = 0)
    {
        sql_statement* s = Compile(text, start);
        EXPECT_TRUE(s != nullptr && s != &m_none) << text << ": " << sql_errormessage(m_pDb);
        if (s == nullptr || s == &m_none)
            return nullptr;
        EXPECT_EQ(s->kind, kind) << text;
        return static_cast<T*>(s);
    }

    // The one message a failing text gives; the call stack stays empty.
    std::string Failure(const std::string& text)
    {
        sqltest::Messages().clear();
        EXPECT_EQ(Compile(text.c_str()), nullptr) << text;
        EXPECT_EQ(m_pDb->depth, 0);
        EXPECT_EQ(m_pDb->guard, nullptr);
        if (sqltest::Messages().size() != 1)
            return "(" + std::to_string(sqltest::Messages().size()) + " messages)";
        std::string line = sqltest::Messages().front();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }

    sql_table* m_pT = nullptr;               // t (id unique, name string, a, b)
    std::vector<StatementPtr> m_aKept;       // lists compiled by the test
    sql_statement m_none = {};               // "compiled to nothing"
};

// The bytes of a code block, up to and including OP_END.
std::vector<uint8_t> Bytes(const sql_code* code)
{
    std::vector<uint8_t> bytes;
    for (const sql_code* p = code; p != nullptr; ++p)
    {
        bytes.push_back((uint8_t)*p);
        if (*p == OP_END)
            break;
    }
    return bytes;
}

std::vector<uint8_t> Ops(std::initializer_list<int> ops)
{
    std::vector<uint8_t> bytes;
    for (int op : ops)
        bytes.push_back((uint8_t)op);
    return bytes;
}

// A list of n copies of item, joined by commas.
std::string Repeat(const std::string& item, int n)
{
    std::string list;
    for (int i = 0; i < n; ++i)
        list += (i > 0 ? ", " : "") + item;
    return list;
}

// ---- SELECT ----

TEST_F(CStatementTest, SelectNamesAndTypesItsResultColumns)
{
    auto* s = CompileAs<sql_selectstatement>("SELECT name, id AS key, 'a', 5, a + 1 FROM t",
                                             SQL_KIND_SELECT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->table, m_pT);
    ASSERT_EQ(s->columncount, 5);
    const int types[] = {SQL_TYPE_STRING, SQL_TYPE_INT, SQL_TYPE_STRING, SQL_TYPE_INT, SQL_TYPE_INT};
    // A lone literal that spells a column is named after it.
    const char* names[] = {"name", "key", "a", nullptr, nullptr};
    for (int c = 0; c < 5; ++c)
    {
        EXPECT_EQ(s->types[c], types[c]) << c;
        EXPECT_STREQ(s->names[c], names[c]) << c;
        EXPECT_NE(s->codes[c], nullptr) << c;
    }
    EXPECT_EQ(Bytes(s->codes[0]), Ops({OP_COLUMN_S, 1, OP_END}));
    EXPECT_EQ(s->wholerow, 0);
    EXPECT_EQ(s->aggregate, 0);
    EXPECT_EQ(s->search.column, -1);
    EXPECT_EQ(s->where, nullptr);
    EXPECT_EQ(s->sort, nullptr);
}

TEST_F(CStatementTest, SelectStarTakesTheTablesColumns)
{
    auto* s = CompileAs<sql_selectstatement>("SELECT * FROM t WHERE a > 1 SORT -2",
                                             SQL_KIND_SELECT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->wholerow, 1);
    ASSERT_EQ(s->columncount, 4);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(s->types[c], m_pT->columns[c].type);
        EXPECT_EQ(s->names[c], m_pT->columns[c].name);
        EXPECT_EQ(s->codes[c], nullptr);
    }
    EXPECT_NE(s->where, nullptr);
    EXPECT_NE(s->sort, nullptr);
}

TEST_F(CStatementTest, LastResultColumnDecidesAggregation)
{
    const struct
    {
        const char* text;
        int32_t aggregate;
    } cases[] = {
        {"SELECT count(*), name FROM t", 0},
        {"SELECT name, count(*) FROM t", 1},
        {"SELECT min(a), max(a), sum(b) FROM t", 1},
        {"SELECT min(a, b) FROM t", 0},
    };
    for (const auto& c : cases)
    {
        auto* s = CompileAs<sql_selectstatement>(c.text, SQL_KIND_SELECT);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->aggregate, c.aggregate) << c.text;
    }
}

TEST_F(CStatementTest, SearchClauseKeepsColumnKeysDirectionAndUnique)
{
    const struct
    {
        const char* text;
        int32_t column, low, high, desc, unique;
    } cases[] = {
        {"SELECT a FROM t SEARCH id 1 DESC UNIQUE", 0, 1, 0, 1, 1},
        {"SELECT a FROM t SEARCH name 'x', $1 ASC", 1, 1, 1, 0, 0},
        {"SELECT a FROM t SEARCH b", 3, 0, 0, 0, 0},
        // Without SEARCH, DESC and UNIQUE have no effect.
        {"SELECT a FROM t DESC UNIQUE", -1, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto* s = CompileAs<sql_selectstatement>(c.text, SQL_KIND_SELECT);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->search.column, c.column) << c.text;
        EXPECT_EQ(s->search.low != nullptr, c.low != 0) << c.text;
        EXPECT_EQ(s->search.high != nullptr, c.high != 0) << c.text;
        EXPECT_EQ(s->search.desc, c.desc) << c.text;
        EXPECT_EQ(s->search.unique, c.unique) << c.text;
    }
}

TEST_F(CStatementTest, ParametersAreTypedByUse)
{
    auto* s = CompileAs<sql_selectstatement>(
        "SELECT a FROM t WHERE a = ?1 AND name LIKE $2 LIMIT ?4", SQL_KIND_SELECT);
    ASSERT_NE(s, nullptr);
    const int32_t expected[] = {1, 2, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->paramtypes[i], expected[i]) << i;
}

TEST_F(CStatementTest, FromAnotherDatabaseGoesThroughTheResolver)
{
    sql_database* other = sql_open(nullptr, 0);
    ASSERT_NE(other, nullptr);
    sql_setmessagecallback(other, sqltest::CaptureMessage);
    sql_guarded(other, 0, [&] {
        sql_freestatement(sql_compile(other, "CREATE TABLE remote (r string)", -1, 0));
        return 1;
    });
    g_pServer = other;
    m_pDb->schema->resolver = ResolveServer;
    auto* s = CompileAs<sql_selectstatement>("SELECT r FROM server.remote", SQL_KIND_SELECT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->table, sql_findtable(other, "remote"));
    EXPECT_STREQ(s->names[0], "r");
    EXPECT_EQ(Failure("SELECT r FROM client.remote"),
              "sql_compiler(421): [Not Exists] Database 'client' not found.");
    EXPECT_EQ(Failure("SELECT r FROM server.t"),
              "sql_compiler(428): [Not Exists] Table 't' not found.");
    m_aKept.clear();
    sql_close(other);
}

// ---- INSERT ----

TEST_F(CStatementTest, InsertPairsNamesAndValuesWhileBothLast)
{
    const struct
    {
        const char* text;
        int32_t count;
        int32_t lastColumn; // target of the last value
    } cases[] = {
        {"INSERT INTO t (a, b) VALUES (1)", 1, 2},
        {"INSERT INTO t (b) VALUES (1, 2, 3)", 1, 3},
        {"INSERT INTO two VALUES (1, 2, 3)", 2, 1},
        {"INSERT INTO t VALUES (1, 'x')", 2, 1},
        {"INSERT INTO t", 0, -1},
    };
    for (const auto& c : cases)
    {
        auto* s = CompileAs<sql_insertstatement>(c.text, SQL_KIND_INSERT);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->count, c.count) << c.text;
        EXPECT_EQ(s->source, nullptr);
        if (c.lastColumn < 0)
            continue;
        // Every value ends by storing into its column.
        const std::vector<uint8_t> code = Bytes(s->codes[c.count - 1]);
        ASSERT_GE(code.size(), 4u);
        EXPECT_EQ(code[code.size() - 4], (uint8_t)OP_COLUMN_REF) << c.text;
        EXPECT_EQ(code[code.size() - 3], c.lastColumn) << c.text;
    }
    auto* s = CompileAs<sql_insertstatement>("INSERT INTO t (a) VALUES ('7')", SQL_KIND_INSERT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Bytes(s->codes[0]).back(), (uint8_t)OP_END);
    EXPECT_EQ(Bytes(s->codes[0])[Bytes(s->codes[0]).size() - 2], (uint8_t)OP_SET_I_FROM_S);
}

TEST_F(CStatementTest, InsertSelectMapsColumnsAndTakesTheSelectsParameters)
{
    auto* s = CompileAs<sql_insertstatement>("INSERT INTO t (b, name) SELECT a, $1 FROM t "
                                             "WHERE a = ?2",
                                             SQL_KIND_INSERT);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->source, nullptr);
    EXPECT_EQ(s->table, m_pT);
    EXPECT_EQ(s->map[0], 3);
    EXPECT_EQ(s->map[1], 1);
    EXPECT_EQ(s->paramtypes[0], 2);
    EXPECT_EQ(s->paramtypes[1], 1);
    auto* whole = CompileAs<sql_insertstatement>("INSERT INTO two SELECT a, b FROM t",
                                                 SQL_KIND_INSERT);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->map[0], 0);
    EXPECT_EQ(whole->map[1], 1);
}

TEST_F(CStatementTest, ScopePrefixesDropOrStripTheTarget)
{
    g_pServer = m_pDb;
    m_pDb->schema->resolver = ResolveServer;
    sqltest::Messages().clear();
    // This database is the server: client tables are not its to fill.
    EXPECT_EQ(Compile("INSERT INTO CL_t VALUES (1)"), &m_none);
    EXPECT_EQ(Compile("INSERT INTO cl_t VALUES (1); INSERT INTO CL_t"), &m_none);
    EXPECT_TRUE(sqltest::Messages().empty());
    for (const char* text : {"INSERT INTO SV_t VALUES (1)", "INSERT INTO VS_t VALUES (1)"})
    {
        auto* s = CompileAs<sql_insertstatement>(text, SQL_KIND_INSERT);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->table, m_pT) << text;
    }
    // Without a resolver a database keeps both sides' tables.
    m_pDb->schema->resolver = nullptr;
    auto* s = CompileAs<sql_insertstatement>("INSERT INTO CL_t VALUES (1)", SQL_KIND_INSERT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->table, m_pT);
}

// ---- UPDATE, DELETE, calls, expressions ----

TEST_F(CStatementTest, UpdateCompilesAssignmentsOrTheInfoText)
{
    auto* s = CompileAs<sql_updatestatement>(
        "UPDATE OR INSERT t SET a = 1, name = 2 SEARCH id ?1 DESC WHERE b = 0 LIMIT 3",
        SQL_KIND_UPDATE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->option, 1);
    ASSERT_EQ(s->count, 2);
    EXPECT_EQ(Bytes(s->codes[1]),
              Ops({OP_INTEGER, 2, 0, 0, 0, OP_COLUMN_REF, 1, OP_SET_S_FROM_I, OP_END}));
    EXPECT_EQ(s->search.column, 0);
    EXPECT_NE(s->search.low, nullptr);
    EXPECT_EQ(s->search.desc, 1);
    EXPECT_NE(s->where, nullptr);
    EXPECT_NE(s->limit, nullptr);
    EXPECT_EQ(s->paramtypes[0], 1);

    // The CS text replaces the SET list.
    s = CompileAs<sql_updatestatement>("UPDATE IF NOT EXISTS t CS $1 SET nosuch = 1 DESC",
                                       SQL_KIND_UPDATE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->option, 2);
    ASSERT_EQ(s->count, 1);
    EXPECT_EQ(Bytes(s->codes[0]), Ops({OP_STRING_PARAM, 0, OP_CS, OP_END}));
    EXPECT_EQ(s->search.column, -1);
    EXPECT_EQ(s->search.desc, 1);
}

TEST_F(CStatementTest, DeleteCallAndExpressionRecords)
{
    auto* d = CompileAs<sql_deletestatement>("DELETE FROM t WHERE a = ?1", SQL_KIND_DELETE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->table, m_pT);
    EXPECT_NE(d->where, nullptr);
    EXPECT_EQ(d->paramtypes[0], 1);

    // At most 64 arguments are compiled.
    const std::string call = "f(" + Repeat("1", 70) + ")";
    auto* c = CompileAs<sql_callstatement>(call.c_str(), SQL_KIND_CALL);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->argcount, 64);
    EXPECT_EQ(c->body, m_pDb->schema->functions[0].body);
    EXPECT_EQ(c->table, nullptr);

    auto* e = CompileAs<sql_exprstatement>("1 + 2", SQL_KIND_EXPRESSION, TK_EXPRESSION);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, SQL_TYPE_INT);
    e = CompileAs<sql_exprstatement>("x={name:norm}!", SQL_KIND_EXPRESSION, TK_FORMAT);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, SQL_TYPE_STRING);
}

// ---- Bad statements ----

TEST_F(CStatementTest, BadStatementsGiveTheirMessage)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        // SELECT
        {"SELECT a FROM db.t",
         "sql_compiler(419): [Not Exists] External database referenced but not callback registered."},
        {"SELECT a FROM nosuch", "sql_compiler(428): [Not Exists] Table 'nosuch' not found."},
        {"SELECT *",
         "sql_compiler(441): [Not Exists] To select all the columns of a table requires a from clause."},
        {"SELECT 1 SEARCH id 1",
         "sql_compiler(466): [Not Exists] To search a column requires a from clause."},
        {"SELECT a FROM t SEARCH nosuch 1",
         "sql_compiler(469): [Not Exists] Column 'nosuch' not found in table 't'."},
        {"SELECT a FROM t SEARCH id 'x'",
         "sql_compiler(473): [Syntax Error] expression type does not match column on SEARCH."},
        {"SELECT a FROM t SEARCH id 1, name",
         "sql_compiler(477): [Syntax Error] expression type does not match column on SEARCH."},
        {"SELECT a FROM t SEARCH name $1, ?2",
         "sql_compiler(477): [Syntax Error] expression type does not match column on SEARCH."},
        // INSERT
        {"INSERT INTO nosuch VALUES (1)",
         "sql_compiler(743): [Not Exists] There is no table 'nosuch' in the db."},
        {"INSERT INTO CL_nosuch VALUES (1)",
         "sql_compiler(743): [Not Exists] There is no table 'CL_nosuch' in the db."},
        {"INSERT INTO 't' VALUES (1)",
         "sql_compiler(743): [Not Exists] There is no table ''t'' in the db."},
        {"INSERT INTO t (nosuch) VALUES (1)",
         "sql_compiler(761): [Not Exists] There is no column 'nosuch' on table 't'."},
        {"INSERT INTO t (a, nosuch) VALUES (1, 2)",
         "sql_compiler(761): [Not Exists] There is no column 'nosuch' on table 't'."},
        {"INSERT INTO t (a) VALUES ('x' + 1)",
         "sql_compiler(1323): [Invalid Op Syntax] The mathematical OPs require both sides of the "
         "equation be integers."},
        {"INSERT INTO nosuch SELECT a FROM t",
         "sql_compiler(691): [Not Exists] Table 'nosuch' does not exist."},
        {"INSERT INTO t (nosuch) SELECT a FROM t",
         "sql_compiler(761): [Not Exists] There is no column 'nosuch' on table 't'."},
        {"INSERT INTO t SELECT a FROM nosuch",
         "sql_compiler(428): [Not Exists] Table 'nosuch' not found."},
        // UPDATE, DELETE, calls
        {"UPDATE t CS 8 SET a = 1",
         "sql_compiler(1405): [Type Error] The CS expression must be a string."},
        {"UPDATE nosuch SET a = 1",
         "sql_compiler(1004): [Not Exists] Table 'nosuch' does not exist."},
        {"UPDATE t SET nosuch = 1",
         "sql_compiler(1021): [Not Exists] Cannot find column 'nosuch' on table 't'."},
        {"UPDATE t SET a = 1 SEARCH nosuch 1",
         "sql_compiler(1040): [Not Exists] Cannot find column 'nosuch' on table 't'."},
        {"UPDATE t SET a = 1 SEARCH name 7",
         "sql_compiler(1041): [Syntax Error] expression type does not match column on SEARCH."},
        {"UPDATE OR INSERT t SET a = 1 SEARCH id 1, name",
         "sql_compiler(1041): [Syntax Error] expression type does not match column on SEARCH."},
        {"UPDATE t SET a = 1 WHERE name = 1",
         "sql_compiler(1323): [Invalid Op Syntax] The mathematical OPs require both sides of the "
         "equation be integers."},
        {"DELETE WHERE a = 1",
         "sql_compiler(968): [Not Exists] There is no from clause on the delete statement."},
        {"DELETE FROM nosuch", "sql_compiler(970): [Not Exists] Table 'nosuch' does not exist."},
        {"DELETE FROM t WHERE NOT name",
         "sql_compiler(1200): [Invalid Op Syntax] OP_NOT requires the left hand side to be invalid "
         "and the right hand side to be an integer."},
        {"nofunc(1)", "sql_compiler(641): [Not Exists] Function 'nofunc' cannot be found."},
        {"FORMAT {$1}",
         "sql_compiler(1334): [Invalid Op Syntax] OP_STRING_PARAM requires that the parser have "
         "params."},
        {"DEFINE d AS $1",
         "sql_compiler(1334): [Invalid Op Syntax] OP_STRING_PARAM requires that the parser have "
         "params."},
        // Data definition
        {"ALTER TABLE nosuch ADD (c)",
         "sql_compiler(858): [Not Exists] There is no table 'nosuch' in the db."},
        {"ALTER TABLE t DROP (nosuch)",
         "sql_compiler(878): [Not Exists] Column 'nosuch' does not exist to drop from table 't'."},
        {"ALTER TABLE one DROP (x)",
         "sql_compiler(879): [Invalid] You cannot drop column 'x', it is the only column on table "
         "'one'."},
        {"DROP TABLE nosuch", "sql_compiler(1665): [Not Exists] There is no table 'nosuch' in the db."},
        {"CREATE SYNC ON nosuch SELECT 1",
         "sql_compiler(588): [Not Exists] Cannot create sync.  Table 'nosuch' does not exist."},
        {"INSERT INTO nosuch ROWS (1)",
         "sql_compiler(815): [Not Exists] Table 'nosuch' does not exist."},
        {"INSERT INTO t ROWS", "sql_compiler(816): [Not Exists] There are no rows to insert."},
        // Expressions
        {"SELECT 'a' || 1",
         "sql_compiler(1370): [Invalid Op Syntax] OP_CONCAT requires the left hand side to be a "
         "string and the right hand side to be a string."},
        {"SELECT -'x'",
         "sql_compiler(1284): [Invalid Op Syntax] OP_UMINUS requires the left hand side to be "
         "invalid and the right hand side to be an integer."},
        {"SELECT ~name FROM t",
         "sql_compiler(1289): [Invalid Op Syntax] OP_BITNOT requires the left hand side to be "
         "invalid and the right hand side to be an integer."},
        {"SELECT ABS('x')",
         "sql_compiler(1395): [Invalid Op Syntax] OP_ABS requires that the right hand side be an "
         "integer."},
        {"SELECT IF 1 THEN 'a' ELSE 2",
         "sql_compiler(1195): [Invalid Op Syntax] OP_IFTHENELSE requires the left hand side to be "
         "the same as the right hand side."},
        {"SELECT IF 'x' THEN 1 ELSE 2",
         "sql_compiler(1189): [Invalid Op Syntax] OP_IF requires that the right hand side be an "
         "integer."},
        {"SELECT ?65",
         "sql_compiler(1342): [Overflow] Maximum number of columns in the table. Cannot add column."},
        {"SELECT $0",
         "sql_compiler(1335): [Overflow] Maximum number of columns in the table. Cannot add column."},
        {"SELECT name LIKE 1 FROM t",
         "sql_compiler(1360): [Invalid Op Syntax] OP_LIKE or OP_NOTLIKE requires the left hand side "
         "to be a string and the right hand side to be a string."},
        {"SELECT 1 MATCH 'a'",
         "sql_compiler(1365): [Invalid Op Syntax] OP_MATCH requires the left hand side to be a "
         "string and the right hand side to be a string."},
        {"SELECT MIN(name) FROM t",
         "sql_compiler(1207): [Invalid Op Syntax] AGGREGATE OP_MIN or OP_MAX or OP_SUM requires the "
         "left hand side to be an integer and the right hand side to be invalid."},
        {"SELECT EVAL(1)",
         "sql_compiler(1179): [Invalid Op Syntax] OP_EVAL requires the left hand side to be a string "
         "and the right hand side to be invalid."},
        {"SELECT EVAL_S(1)",
         "sql_compiler(1184): [Invalid Op Syntax] OP_EVAL_S requires the left hand side to be a "
         "string and the right hand side to be invalid."},
        {"SELECT LAST_INSERT(1)", "sql_compiler(1400): [Syntax Error] Invalid argument to last_insert."},
        {"SELECT ATOI(1)",
         "sql_compiler(1132): [Invalid Op Syntax] OP_ATOI requires the left hand side to be a string "
         "and the right hand side to be invalid."},
        {"SELECT PRINT(1)",
         "sql_compiler(1152): [Invalid Op Syntax] OP_PRINT requires the left hand side to be a "
         "string and the right hand side to be invalid."},
        {"SELECT RUN('a')",
         "sql_compiler(1229): [Invalid Op Syntax] OP_RUN requires the left hand side to be an "
         "integer and the right hand side to be invalid."},
        {"SELECT SUBSTR(1, 2, 3)",
         "sql_compiler(1375): [Invalid Op Syntax] OP_SUBSTR requires the left hand side to be a "
         "string and the right hand side to be an integer."},
        {"SELECT TOKEN('a', 'b')",
         "sql_compiler(1168): [Invalid Op Syntax] OP_TOKEN requires (integer, string)."},
        {"SELECT BIT('a', 1)", "sql_compiler(1234): [Invalid Op Syntax] bit( integer, integer )."},
        {"SELECT 'a' : foo", "sql_compiler(1163): [Syntax Error] ':' expects <integer>:<string>."},
        {"SELECT ^foo(1)",
         "sql_compiler(1385): [Syntax Error] call to c function needs ^name( 'param' )."},
        {"SELECT .foo(1)",
         "sql_compiler(1390): [Syntax Error] call to c function needs .name( 'param' )."},
        {"SELECT `1`",
         "sql_compiler(1380): [Invalid Op Syntax] OP_EXTERN requires the left hand side to be a "
         "string and the right hand side to be invalid."},
        {"SELECT PS_X('a')",
         "sql_compiler(1138): [Invalid Op Syntax] OP_PS_X requires the left hand side to be an "
         "integer and the right hand side to be invalid."},
        {"SELECT t.id[1].(1)",
         "sql_compiler(1274): [Invalid Op Syntax] OP_ACCESS_ROW_I requires the left hand side to be "
         "a row and the right hand side to be a string."},
        // Tokens and grammar
        {"SELECT", "sql_parser(30): [Parser Error] The tokenizer did not return a token."},
        {";", "sql_parser(31): [Syntax Error] Invalid syntax starting ';'"},
        {"SELECT a FROM t WHERE a = 1 SEARCH a 1",
         "sql_parser(31): [Syntax Error] Invalid syntax starting 'SEARCH a 1'"},
        {"SELECT %nodef", "sql_parser(239): [Not Found] call to function 'nodef' not found."},
        {"SELECT 'abc", "sql_compiler(184): [Syntax Error] Unmatched quotation mark: 'abc."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failure(c.text), c.message) << c.text;
}

// Nothing is written past the 64 slots of a record or the 4,096 bytes of a
// code block: such statements are refused.
TEST_F(CStatementTest, OversizedStatementsAreRefused)
{
    const std::string longText(5000, 'x');
    const struct
    {
        std::string text;
        const char* message;
    } cases[] = {
        {"SELECT " + Repeat("1", 65),
         "sql_compiler(437): [Overflow] A select can have at most 64 result columns."},
        {"INSERT INTO t (" + Repeat("a", 65) + ") VALUES (" + Repeat("1", 65) + ")",
         "sql_compiler(758): [Overflow] An insert can set at most 64 columns."},
        {"INSERT INTO t (" + Repeat("a", 65) + ") SELECT 1",
         "sql_compiler(693): [Overflow] An insert can set at most 64 columns."},
        {"UPDATE t SET " + Repeat("a = 1", 65),
         "sql_compiler(1018): [Overflow] An update can have at most 64 assignments."},
        {"SELECT '" + longText + "'",
         "sql_compiler(1404): [Overflow] Expression too long: its code exceeds 4096 bytes."},
        {"SELECT a FROM t WHERE name LIKE '" + longText + "'",
         "sql_compiler(1404): [Overflow] Expression too long: its code exceeds 4096 bytes."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failure(c.text), c.message) << c.text.substr(0, 40);
    // The 64th of each still fits.
    auto* s = CompileAs<sql_selectstatement>(("SELECT " + Repeat("1", 64)).c_str(), SQL_KIND_SELECT);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->columncount, 64);
}

} // namespace
