// Grammar and compile driver: the trees and clause parts the statement rules
// hand on, precedence, parameter numbering, keywords read as names, template
// and expression modes, the stack and arena limits and the syntax messages.
//
// The statement rules are observed through a recording action table, which
// prints every part it receives in a compact text form.
#include "sql_fixture.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstring>
#include <map>
#include <string>

namespace
{

std::string g_log; // what the recording actions received, one statement after another

std::string Name(const sql_token* t)
{
    return t != nullptr ? std::string(t->text, (size_t)t->length) : "-";
}

const char* KindName(int kind)
{
    static const std::map<int, const char*> names = {
        {OP_IF, "IF"}, {SQL_NODE_IFTHENELSE, "ITE"}, {OP_CONCAT, "||"}, {OP_OR, "OR"},
        {OP_AND, "AND"}, {OP_NOT, "NOT"}, {OP_LIKE, "LIKE"}, {OP_MATCH, "MATCH"}, {OP_NE, "!="},
        {OP_EQ, "="}, {OP_NOTLIKE, "NOTLIKE"}, {OP_GT, ">"}, {OP_LE, "<="}, {OP_LT, "<"},
        {OP_GE, ">="}, {OP_BITAND, "&"}, {OP_BITOR, "|"}, {OP_LSHIFT, "<<"}, {OP_RSHIFT, ">>"},
        {OP_PLUS, "+"}, {OP_MINUS, "-"}, {OP_STAR, "*"}, {OP_SLASH, "/"}, {OP_REM, "%"},
        {OP_UMINUS, "NEG"}, {OP_BITNOT, "~"}, {OP_COUNT, "COUNT"}, {OP_MIN, "MIN"},
        {OP_MAX, "MAX"}, {OP_ROWINDEX, "#"}, {OP_AT, "AT"}, {OP_TOTAL, "TOTAL"},
        {OP_ROWCOUNT, "ROWCOUNT"}, {OP_ABS, "ABS"}, {OP_EVAL, "EVAL"}, {OP_EVAL_S, "EVAL_S"},
        {OP_LAST_INSERT, "LAST_INSERT"}, {OP_ATOI, "ATOI"}, {OP_PRINT, "PRINT"}, {OP_RUN, "RUN"},
        {OP_SUBSTR, "SUBSTR"}, {OP_TOKEN, "TOKEN"}, {OP_BIT, "BIT"}, {OP_SUM, "SUM"},
        {OP_DOT, "."}, {OP_RND, "RND"}, {OP_PS, "PS"}, {OP_CALL, "CALL"}, {OP_MAX2, "MAX2"},
        {OP_MIN2, "MIN2"}, {OP_UPVALUE_S, "UPVALUE_S"}, {OP_PS_X, "PS_X"},
        {OP_UPVALUE_I, "UPVALUE_I"}, {OP_FORMAT, "FORMAT"}, {OP_EXTERN, "EXTERN"},
        {OP_HOOK, "HOOK"}, {OP_ACCESS_ROW_S, "ROW_S"}, {OP_ACCESS_ROW_I, "ROW_I"},
        {OP_LOOKUP_I, "LOOKUP"}, {OP_CFUNC_I, "CFUNC_I"}, {OP_CFUNC_S, "CFUNC_S"},
        {SQL_NODE_PAIR, "PAIR"},
    };
    auto found = names.find(kind);
    return found != names.end() ? found->second : "?";
}

// Leaves print as themselves (numbers by value, strings quoted, parameters
// with their index); other nodes as (TYPE[:value] left right), a missing
// left child as "_" and missing trailing children left out.
std::string Tree(const sql_token* t)
{
    if (t == nullptr)
        return "_";
    switch (t->kind)
    {
    case TK_NUMBER:
        return std::to_string(t->value);
    case TK_HEXNUMBER: {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%x", (unsigned)t->value);
        return hex;
    }
    case TK_QUOTED:
        return "'" + Name(t) + "'";
    case TK_IDENT:
        return Name(t);
    case TK_QPARAM:
        return "?" + std::to_string(t->value);
    case TK_SPARAM:
        return "$" + std::to_string(t->value);
    case TK_GPARAM:
        return "@" + std::to_string(t->value);
    default:
        break;
    }
    std::string s = std::string("(") + KindName(t->kind);
    if (t->value != 0)
        s += ":" + std::to_string(t->value);
    if (t->left != nullptr || t->right != nullptr)
        s += " " + Tree(t->left);
    if (t->right != nullptr)
        s += " " + Tree(t->right);
    return s + ")";
}

std::string List(const sql_list* list)
{
    std::string s = "[";
    for (const sql_listitem* item = list ? list->first : nullptr; item; item = item->next)
    {
        if (item != list->first)
            s += ", ";
        if (item->name != nullptr)
            s += Name(item->name);
        if (item->name != nullptr && item->expr != nullptr)
            s += "=";
        if (item->expr != nullptr)
            s += Tree(item->expr);
        if (item->flag != 0 || item->type != 0)
            s += "/" + std::to_string(item->flag) + "/" + std::to_string(item->type);
    }
    return s + "]";
}

void Log(const std::string& line)
{
    if (!g_log.empty())
        g_log += "; ";
    g_log += line;
}

// Optional parts: " key=value" only when present.
std::string Part(const char* key, const sql_token* expr)
{
    return expr != nullptr ? std::string(" ") + key + "=" + Tree(expr) : "";
}

std::string Clauses(const sql_searchclause* search, int32_t desc, const sql_token* where,
                    const sql_token* limit, const sql_token* offset, const sql_token* random)
{
    std::string s;
    if (search != nullptr)
        s += " search=" + Name(search->column) + "(" + Tree(search->low) + "," +
             Tree(search->high) + ")";
    if (desc != 0)
        s += " desc";
    return s + Part("where", where) + Part("limit", limit) + Part("offset", offset) +
           Part("random", random);
}

// A statement the recording actions hand back, so that lists can be seen.
sql_statement* Made(sql_database* db)
{
    auto* s = static_cast<sql_statement*>(sql_alloc(db, sizeof(sql_selectstatement)));
    s->kind = SQL_KIND_SELECT;
    return s;
}

int Count(const sql_statement* list)
{
    int n = 0;
    for (; list != nullptr; list = list->next)
        ++n;
    return n;
}

const sql_grammaractions kRecorder = {
    [](sql_database* db, sql_list* columns, sql_fromclause* from, sql_searchclause* search,
       int32_t desc, sql_token* where, sql_token* limit, sql_token* offset, sql_token* random,
       sql_token* sort, int32_t unique) {
        std::string s = "SELECT " + List(columns);
        if (from != nullptr)
            s += " from=" + (from->database ? Name(from->database) + "." : "") + Name(from->table);
        s += Clauses(search, desc, where, limit, offset, random) + Part("sort", sort);
        Log(s + (unique ? " unique" : ""));
        return Made(db);
    },
    [](sql_database* db, sql_token* target, sql_list* names, sql_list* values) {
        Log("INSERT " + Name(target) + (names ? " " + List(names) : "") +
            (values ? " values=" + List(values) : ""));
        return Made(db);
    },
    [](sql_database* db, sql_token* target, sql_list* names, sql_statement* select) {
        Log("INSERT " + Name(target) + (names ? " " + List(names) : "") + " from select");
        sql_freestatement(select);
        return Made(db);
    },
    [](sql_database* db, int32_t option, sql_token* table, sql_token* cs, sql_list* assignments,
       sql_searchclause* search, int32_t desc, sql_token* where, sql_token* limit,
       sql_token* offset, sql_token* random) {
        Log("UPDATE:" + std::to_string(option) + " " + Name(table) + Part("cs", cs) + " " +
            List(assignments) + Clauses(search, desc, where, limit, offset, random));
        return Made(db);
    },
    [](sql_database* db, sql_fromclause* from, sql_token* where) {
        Log("DELETE " + (from ? Name(from->table) : "-") + Part("where", where));
        return Made(db);
    },
    [](sql_database* db, sql_token* name, sql_list* args) {
        Log("CALL " + Name(name) + " " + List(args));
        return Made(db);
    },
    [](sql_database* db, sql_token* expr) {
        Log("EXPR " + Tree(expr));
        return Made(db);
    },
    [](sql_database*, int32_t temp, int32_t ifnotexists, sql_token* name, sql_list* columns) {
        Log("CREATE:" + std::to_string(temp) + ":" + std::to_string(ifnotexists) + " " +
            Name(name) + " " + List(columns));
    },
    [](sql_database*, sql_token* name, int32_t add, sql_list* columns) {
        Log(std::string("ALTER ") + Name(name) + (add ? " ADD " : " DROP ") + List(columns));
    },
    // Dropping "bad" fails, as a compile-time statement may.
    [](sql_database* db, sql_token* name) {
        if (Name(name) == "bad")
            sql_raise(db, "sql_compiler", 1665, "[Not Exists] There is no table 'bad' in the db.");
        Log("DROP " + Name(name));
    },
    [](sql_database*, sql_token* name, sql_statement* select) {
        Log("SYNC " + Name(name) + " " + std::to_string(Count(select)));
        sql_freestatement(select);
    },
    [](sql_database*, sql_token* name, sql_statement* body) {
        Log("FUNCTION " + Name(name) + " " + std::to_string(Count(body)));
        sql_freestatement(body);
    },
    [](sql_database*, sql_token* name, sql_token* value) {
        Log("DEFINE " + Tree(name) + " " + Tree(value));
    },
    [](sql_database*, sql_token* table, sql_token* rows) {
        Log("ROWS " + Name(table) + " " + Name(rows));
    },
    [](sql_database*, const char** cursor) {
        const char* end = strchr(*cursor, '}');
        end = end != nullptr ? end + 1 : *cursor + strlen(*cursor);
        Log("SCHEMA" + std::string(*cursor, end));
        *cursor = end;
        return 0;
    },
};

struct SCase
{
    const char* text;     // input
    const char* expected; // tree or log
};

class CParserTest : public sqltest::CDatabaseTest
{
protected:
    // Each text parses to its log; prefix is put before every expected text.
    template <size_t N>
    void ExpectParses(const SCase (&cases)[N], const std::string& prefix = "")
    {
        for (const SCase& c : cases)
            EXPECT_EQ(Parse(c.text), prefix + c.expected) << c.text;
    }

    // Compiles under a guard; the log of the actions, or "error: " and the message.
    std::string Parse(const char* text, int32_t start = 0, int32_t length = -1)
    {
        g_log.clear();
        sql_statement* list = sql_guarded(m_pDb, (sql_statement*)nullptr, [&] {
            return sql_compilewith(m_pDb, text, length, start, &kRecorder);
        });
        m_nStatements = Count(list);
        sql_freestatement(list);
        if (m_pDb->message[0] != '\0')
            return std::string("error: ") + m_pDb->message;
        return g_log;
    }

    std::string Expr(const char* text) { return Parse(text, TK_EXPRESSION); }

    int m_nStatements = 0; // statements in the last compiled list
};

class CExpressionTreeTest : public CParserTest, public ::testing::WithParamInterface<SCase>
{
};

TEST_P(CExpressionTreeTest, BuildsTree)
{
    EXPECT_EQ(Expr(GetParam().text), std::string("EXPR ") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Precedence, CExpressionTreeTest, ::testing::Values(
    SCase{"1 + 2 * 3", "(+ 1 (* 2 3))"},
    SCase{"a - b - c", "(- (- a b) c)"},
    SCase{"-a * b", "(* (NEG _ a) b)"},
    SCase{"~a % b", "(% (~ _ a) b)"},
    SCase{"+a", "a"},
    SCase{"a || b OR c", "(|| a (OR b c))"},
    SCase{"a OR b : TIME", "(FORMAT:16 _ (OR a b))"},
    SCase{"a OR b AND c", "(OR a (AND b c))"},
    SCase{"NOT a LIKE b", "(NOT _ (LIKE a b))"},
    SCase{"NOT a = b AND c", "(AND (NOT _ (= a b)) c)"},
    SCase{"a < b = c", "(= (< a b) c)"},
    SCase{"a MATCH b NOTLIKE c != d", "(!= (NOTLIKE (MATCH a b) c) d)"},
    SCase{"a + b & c << d", "(<< (& (+ a b) c) d)"},
    SCase{"a >= b | c >> 1", "(>= a (>> (| b c) 1))"},
    SCase{"IF c THEN 1 ELSE 2 + 3", "(IF (ITE 1 (+ 2 3)) c)"},
    SCase{"IF c THEN 1 ELSE 2 || x : NORM", "(IF (ITE 1 (|| 2 (FORMAT _ x))) c)"},
    SCase{"(a + b) * c", "(* (+ a b) c)"}));

INSTANTIATE_TEST_SUITE_P(Operations, CExpressionTreeTest, ::testing::Values(
    SCase{"count", "count"},
    SCase{"min + max", "(+ min max)"},
    SCase{"count(*)", "(COUNT)"},
    SCase{"min(a)", "(MIN a)"},
    SCase{"max(a, b)", "(MAX2 a b)"},
    SCase{"min(a, b)", "(MIN2 a b)"},
    SCase{"sum(a)", "(SUM a)"},
    SCase{"total + rowcount + # + @", "(+ (+ (+ (TOTAL) (ROWCOUNT)) (#)) (AT))"},
    SCase{"abs(a)", "(ABS _ a)"},
    SCase{"eval(a) + eval_s(b)", "(+ (EVAL a) (EVAL_S b))"},
    SCase{"last_insert('t')", "(LAST_INSERT 't')"},
    SCase{"atoi(print(run(1)))", "(ATOI (PRINT (RUN 1)))"},
    SCase{"substr(s, 1, 2)", "(SUBSTR s (PAIR 1 2))"},
    SCase{"token(1, s) || bit(a, 2) || rnd(1, 6)",
          "(|| (|| (TOKEN 1 s) (BIT a 2)) (RND 1 6))"},
    SCase{"x : foo", "(HOOK x foo)"},
    SCase{"x:Timestamp", "(FORMAT:16 _ x)"},
    SCase{"x:money", "(FORMAT:33 _ x)"},
    SCase{"x:bad", "(FORMAT:8 _ x)"},
    SCase{"x:badly", "(HOOK x badly)"},
    SCase{"x:month", "(FORMAT:1024 _ x)"},
    SCase{"x:nor", "(HOOK x nor)"},
    SCase{"t.c[k].x", "(ROW_I (LOOKUP (. 't' 'c') k) 'x')"},
    SCase{"t.c[1]^x", "(ROW_S (LOOKUP (. 't' 'c') 1) 'x')"},
    SCase{"t.c[1].(n)", "(ROW_I (LOOKUP (. 't' 'c') 1) n)"},
    SCase{"t.c[1]^(n)", "(ROW_S (LOOKUP (. 't' 'c') 1) n)"},
    SCase{"^name || .name", "(|| (UPVALUE_S 'name') (UPVALUE_I 'name'))"},
    SCase{"^f('a') || .g(1)", "(|| (CFUNC_S f 'a') (CFUNC_I g 1))"},
    SCase{"`a`", "(EXTERN a)"},
    SCase{"PS_HP + PS_HP(1)", "(+ (PS) (PS_X 1))"},
    SCase{"T_GREET", "(RUN 0)"}));

INSTANTIATE_TEST_SUITE_P(Literals, CExpressionTreeTest, ::testing::Values(
    SCase{"0x1F", "0x1f"},
    SCase{"0xFFFFFFFF", "0xffffffff"},
    SCase{"0x123456789", "0x23456789"},
    SCase{"0x", "0x0"},
    SCase{"2147483647", "2147483647"},
    SCase{"integer", "0"},
    SCase{"'it''s'", "'it''s'"},
    SCase{"''", "''"},
    SCase{"@3", "@2"}));

TEST_F(CParserTest, StatementsHandOnTheirParts)
{
    const SCase cases[] = {
        {"SELECT a AS x, b FROM db.t SEARCH id 1, 5 DESC WHERE a = 1 LIMIT 10 OFFSET 2 "
         "RANDOM 3 SORT -1 UNIQUE",
         "SELECT [x=a, b] from=db.t search=id(1,5) desc where=(= a 1) limit=10 offset=2 "
         "random=3 sort=(NEG _ 1) unique"},
        {"select * from t search id asc", "SELECT [(*)] from=t search=id(_,_)"},
        {"SELECT a FROM t SEARCH id 'k'", "SELECT [a] from=t search=id('k',_)"},
        {"CREATE TEMP TABLE IF NOT EXISTS t (a, b TEMP string, c SAVE unique, d varchar 20, "
         "e integer, f numeric, g bool)",
         "CREATE:8:1 t [a/0/1, b/1/2, c/2/7, d/0/2, e/0/1, f/0/1, g/0/1]"},
        {"CREATE TABLE t (a)", "CREATE:0:0 t [a/0/1]"},
        {"CREATE SYNC ON t SELECT a FROM u", "SELECT [a] from=u; SYNC t 1"},
        {"FUNCTION f { SELECT 1; SELECT 2; }", "SELECT [1]; SELECT [2]; FUNCTION f 2"},
        {"FUNCTION g DELETE FROM t", "DELETE t; FUNCTION g 1"},
        {"f(1, 'a')", "CALL f [1, 'a']"},
        {"INSERT INTO t (a, b) VALUES (1, 2)", "INSERT t [a, b] values=[1, 2]"},
        {"INSERT INTO t VALUES (1)", "INSERT t values=[1]"},
        {"INSERT INTO t", "INSERT t"},
        {"INSERT INTO 'q' VALUES (1)", "INSERT 'q' values=[1]"},
        {"INSERT INTO t ROWS ('a', 1)", "ROWS t ROWS ('a', 1)"},
        {"INSERT INTO t (a) SELECT b FROM u", "SELECT [b] from=u; INSERT t [a] from select"},
        {"INSERT INTO t SELECT b FROM u", "SELECT [b] from=u; INSERT t from select"},
        {"UPDATE OR INSERT INTO t SET a = 1, b == 2 SEARCH id 3 WHERE c LIMIT 1 OFFSET 2 "
         "RANDOM 3",
         "UPDATE:1 t [a=1, b=2] search=id(3,_) where=c limit=1 offset=2 random=3"},
        {"UPDATE OR INSERT t SET a = 1", "UPDATE:1 t [a=1]"},
        {"UPDATE IF NOT EXISTS t CS $ SET a = 1 DESC", "UPDATE:2 t cs=$0 [a=1] desc"},
        {"UPDATE t CS $1 a = 1, b = 2", "UPDATE:0 t cs=$0 [a=1, b=2]"},
        {"DELETE FROM t WHERE a = 1", "DELETE t where=(= a 1)"},
        {"DELETE", "DELETE -"},
        {"ALTER TABLE t ADD (x string)", "ALTER t ADD [x/0/2]"},
        {"ALTER TABLE t DROP (a, b)", "ALTER t DROP [a/0/1, b/0/1]"},
        {"DROP TABLE t", "DROP t"},
        {"FORMAT 'a' {x} 'b'", "EXPR (|| (|| ''a'' x) ''b'')"},
        {"FORMAT", "EXPR _"},
        {"DEFINE x AS 1 + 2", "DEFINE x (+ 1 2)"},
    };
    ExpectParses(cases);
}

// Keywords of the fallback list read as names wherever the grammar has no use
// for them, and keep their meaning where it has.
TEST_F(CParserTest, FallbackKeywordsReadAsNames)
{
    const SCase cases[] = {
        {"SELECT count, limit, offset, table FROM table WHERE total",
         "SELECT [count, limit, offset, table] from=table where=(TOTAL)"},
        {"CREATE TABLE table (count, search string, values unique)",
         "CREATE:0:0 table [count/0/1, search/0/2, values/0/7]"},
        {"SELECT a FROM t SEARCH id LIMIT 5", "SELECT [a] from=t search=id(_,_) limit=5"},
        {"SELECT a FROM t SEARCH id UNIQUE", "SELECT [a] from=t search=id(_,_) unique"},
        {"UPDATE t SET SEARCH id 1", "UPDATE:0 t [] search=id(1,_)"},
        {"UPDATE t CS $1 SEARCH id ?2", "UPDATE:0 t cs=$0 [] search=id(?1,_)"},
        {"UPDATE update SET update = 1", "UPDATE:0 update [update=1]"},
        {"INSERT INTO temp (string) VALUES (varchar)", "INSERT temp [string] values=[varchar]"},
        {"SELECT min FROM t SORT random", "SELECT [min] from=t sort=random"},
    };
    ExpectParses(cases);
}

TEST_F(CParserTest, ParametersAreNumberedPerStatement)
{
    const SCase cases[] = {
        {"SELECT ?, ?, ?2", "SELECT [?0, ?1, ?1]"},
        {"SELECT ?, $, $3, ?1", "SELECT [?0, $1, $2, ?0]"},
        {"SELECT ?; SELECT ?", "SELECT [?0]; SELECT [?0]"},
        // A call and CREATE go on counting; INSERT, UPDATE and DELETE restart.
        {"SELECT ?; f(?); CREATE TABLE t (a); f(?)",
         "SELECT [?0]; CALL f [?1]; CREATE:0:0 t [a/0/1]; CALL f [?2]"},
        {"f(?); INSERT INTO t VALUES (?)", "CALL f [?0]; INSERT t values=[?0]"},
        {"f(?); UPDATE t SET a = ?", "CALL f [?0]; UPDATE:0 t [a=?0]"},
        {"f(?); DELETE FROM t WHERE a = ?", "CALL f [?0]; DELETE t where=(= a ?0)"},
        {"SELECT ?0, ?65", "SELECT [?-1, ?64]"},
    };
    ExpectParses(cases);
}

TEST_F(CParserTest, StatementListsSkipStatementsThatLeaveNone)
{
    EXPECT_EQ(Parse(""), "");
    EXPECT_EQ(m_nStatements, 0);
    EXPECT_EQ(Parse("  // only a remark\n\t"), "");
    EXPECT_EQ(m_nStatements, 0);
    EXPECT_EQ(Parse("SELECT 1;;"), "SELECT [1]");
    EXPECT_EQ(m_nStatements, 1);
    EXPECT_EQ(Parse("SELECT 1; DROP TABLE t; SELECT 2;"), "SELECT [1]; DROP t; SELECT [2]");
    EXPECT_EQ(m_nStatements, 2);
}

// The schema reader takes the text after SCHEMA; the parser goes on behind
// the block, which never reaches it as tokens.
TEST_F(CParserTest, SchemaBlockGoesToTheSchemaReader)
{
    EXPECT_EQ(Parse("CREATE SCHEMA gui { name 'x;y' }; SELECT 1"),
              "SCHEMA gui { name 'x;y' }; SELECT [1]");
    EXPECT_EQ(m_nStatements, 1);
}

TEST_F(CParserTest, TemplateModeFeedsBareText)
{
    EXPECT_EQ(Parse("Hello {name}!", TK_FORMAT), "EXPR (|| (|| 'Hello ' name) '!')");
    EXPECT_EQ(Parse("{a}{b:money}", TK_FORMAT), "EXPR (|| a (FORMAT:33 _ b))");
    EXPECT_EQ(Parse("it's 100%", TK_FORMAT), "EXPR 'it's 100%'");
    EXPECT_EQ(Parse("", TK_FORMAT), "EXPR _");
    EXPECT_EQ(Parse("a{", TK_FORMAT),
              "error: sql_parser(30): [Parser Error] The tokenizer did not return a token.");
    EXPECT_EQ(Parse("a{}b", TK_FORMAT),
              "error: sql_parser(31): [Syntax Error] Invalid syntax starting '}b'");
}

TEST_F(CParserTest, SyntaxErrorsEndTheCompile)
{
    const SCase cases[] = {
        {";", "sql_parser(31): [Syntax Error] Invalid syntax starting ';'"},
        {"SELECT", "sql_parser(30): [Parser Error] The tokenizer did not return a token."},
        {"SELECT a FROM t WHERE x = 1 SEARCH id",
         "sql_parser(31): [Syntax Error] Invalid syntax starting 'SEARCH id'"},
        {"SELECT a NOT LIKE b", "sql_parser(31): [Syntax Error] Invalid syntax starting 'NOT LIKE b'"},
        {"SELECT 1 +", "sql_parser(30): [Parser Error] The tokenizer did not return a token."},
        {"SELECT %nosuch", "sql_parser(239): [Not Found] call to function 'nosuch' not found."},
        {"SELECT 1; SELECT 2 3", "sql_parser(31): [Syntax Error] Invalid syntax starting '3'"},
        {"SELECT 1; SELECT", "sql_parser(30): [Parser Error] The tokenizer did not return a token."},
    };
    ExpectParses(cases, "error: ");
    // The statements compiled before the error were freed (the leak checker
    // watches), and the message went out once.
    EXPECT_EQ(sqltest::Messages().size(), std::size(cases));
}

// An action that fails unwinds from the middle of a reduction: the
// statements on the parser's stack and those compiled before are freed
// (the leak checker watches) and its message is the compile's.
TEST_F(CParserTest, FailingActionEndsTheCompile)
{
    const std::string dropFailed =
        "error: sql_compiler(1665): [Not Exists] There is no table 'bad' in the db.";
    EXPECT_EQ(Parse("SELECT 1; SELECT 2; DROP TABLE bad; SELECT 3"), dropFailed);
    EXPECT_EQ(g_log, "SELECT [1]; SELECT [2]");
    EXPECT_EQ(Parse("FUNCTION f { SELECT 1; DROP TABLE bad; SELECT 2 }"), dropFailed);
    EXPECT_EQ(Parse("CREATE SYNC ON t SELECT 1 FROM u WHERE %nosuch"),
              "error: sql_parser(239): [Not Found] call to function 'nosuch' not found.");
}

TEST_F(CParserTest, NamedExpressionCallsReferToTheDefinition)
{
    auto* schema = m_pDb->schema;
    schema->definitions = static_cast<sql_definition*>(malloc(sizeof(sql_definition)));
    schema->definitions[0] = {sql_internstring(m_pDb, "dmg"), nullptr, SQL_TYPE_STRING};
    schema->definitioncount = schema->definitioncapacity = 1;
    EXPECT_EQ(Expr("%DMG || %dmg"), "EXPR (|| (CALL:2) (CALL:2))");
    EXPECT_EQ(Expr("%dmg2"),
              "error: sql_parser(239): [Not Found] call to function 'dmg2' not found.");
}

// The parser's stack holds 100 entries, its bottom entry included.
TEST_F(CParserTest, StackHoldsOneHundredEntries)
{
    auto nested = [](int depth) {
        return std::string((size_t)depth, '(') + "1" + std::string((size_t)depth, ')');
    };
    // Bottom entry, EXPRESSION, 96 "(", the inner expression and the first ")".
    EXPECT_EQ(Expr(nested(96).c_str()), "EXPR 1");
    EXPECT_EQ(Expr(nested(97).c_str()), "error: sql_parser(39): [Parser Error] Stack overflow.");
}

// A counted text is read to its last character and never past it.
TEST_F(CParserTest, CountedTextIsReadWhole)
{
    EXPECT_EQ(Parse("SELECT 12345", 0, 12), "SELECT [12345]");
    EXPECT_EQ(Parse("SELECT 12345", 0, 11), "SELECT [1234]");
    const char unterminated[] = {'S', 'E', 'L', 'E', 'C', 'T', ' ', 'a', 'b'};
    EXPECT_EQ(Parse(unterminated, 0, (int32_t)sizeof unterminated), "SELECT [ab]");
    EXPECT_EQ(Parse("SELECT 1\0 2", 0, 11), "SELECT [1]");
}

TEST_F(CParserTest, ArenaExhaustionFailsCleanly)
{
    std::string text = "SELECT 1";
    for (int i = 0; i < 20000; ++i)
        text += "+1";
    EXPECT_EQ(Parse(text.c_str()),
              "error: sql_parser(40): [Overflow] The statement text is too large to compile.");
    text.resize(8 + 2 * 1000);
    EXPECT_EQ(Parse(text.c_str()).substr(0, 10), "SELECT [(+");
}

} // namespace
