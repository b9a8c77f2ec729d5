// Expression evaluator: every op through compiled expressions (hand-built
// code where the compiler cannot make the case), the stack and scratch
// limits, lookups, aggregates, assignments, upvalues, C functions, the hook,
// nested evaluation, wildcard matching and info lists.
#include "sql_fixture.h"

#include "libsql/sql_cfunction.h"
#include "libsql/sql_eval.h"
#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using sqltest::Messages;

// Hand-built code blocks.
class CCode
{
public:
    CCode& Op(int op) { return Byte(op); }
    CCode& Int(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            Byte((int)((uint32_t)v >> (8 * i)));
        return *this;
    }
    CCode& Integer(int32_t v) { return Op(OP_INTEGER).Int(v); }
    CCode& String(const std::string& text)
    {
        Op(OP_STRING);
        for (char c : text)
            Byte(c);
        return Byte(0);
    }
    const sql_code* End()
    {
        Op(OP_END);
        return (const sql_code*)m_bytes.data();
    }

private:
    CCode& Byte(int b)
    {
        m_bytes.push_back((uint8_t)b);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

struct SOutcome
{
    bool ok = false;
    sql_value value = 0;
    std::string text;      // the value read as a text, when asked for
    std::string message;   // the first message sent, if any
};

// What the grammar hands to the expression action while a test compiles.
sql_compilecontext* g_pContext = nullptr;

sql_statement* CaptureExpression(sql_database* db, sql_token* expr)
{
    sql_compileexpr(db, expr, g_pContext);
    return nullptr;
}

class CEvalTest : public sqltest::CDatabaseTest
{
protected:
    void SetUp() override
    {
        sqltest::CDatabaseTest::SetUp();
        m_pTable = MakeTable("t", {{"id", SQL_TYPE_INT}, {"name", SQL_TYPE_STRING},
                                   {"level", SQL_TYPE_INT}});
        AddRow(m_pTable, {7, Text("abc"), 5});
    }

    void TearDown() override
    {
        for (sql_code* code : m_codes)
            free(code);
        sqltest::CDatabaseTest::TearDown();
    }

    sql_cell* Row(int32_t r) { return m_pTable->rows + (size_t)r * m_pTable->columncount; }

    // Compiles an expression (or, with start TK_FORMAT, a template) the way a
    // statement compiler would; null when it does not compile.
    const sql_code* Compile(const char* text, sql_table* table = nullptr, int flags = 0,
                            int column = 0, int start = TK_EXPRESSION)
    {
        sql_compilecontext ctx{};
        ctx.db = m_pDb;
        ctx.table = table;
        ctx.assignflags = flags;
        ctx.column = column;
        ctx.paramtypes = m_paramTypes;
        g_pContext = &ctx;
        sql_grammaractions actions = sql_compileractions;
        actions.expression = CaptureExpression;
        bool ok = sql_guarded(m_pDb, false, [&] {
            sql_compilewith(m_pDb, text, -1, start, &actions);
            return true;
        });
        g_pContext = nullptr;
        EXPECT_TRUE(ok) << text << ": " << sql_errormessage(m_pDb);
        if (ctx.code != nullptr)
            m_codes.push_back(ctx.code);
        return ok ? ctx.code : nullptr;
    }

    SOutcome Run(const sql_code* code, bool text, sql_table* table = nullptr,
                 sql_cell* row = nullptr, int32_t counter = 0, int32_t total = 0,
                 sql_cell* aggregate = nullptr)
    {
        Messages().clear();
        SOutcome o;
        o.ok = sql_guarded(m_pDb, false, [&] {
            o.value = sql_eval(m_pDb, code, table, row, counter, total, m_params, aggregate);
            if (text)
                o.text = o.value != 0 ? sql_celltext(o.value) : "(null)";
            return true;
        });
        if (!Messages().empty())
            o.message = Messages().front();
        return o;
    }

    // An expression's integer or text value against row 0 of t.
    int32_t Int(const char* text)
    {
        SOutcome o = Run(Compile(text, m_pTable), false, m_pTable, Row(0));
        EXPECT_TRUE(o.ok) << text << ": " << o.message;
        return sql_cellint(o.value);
    }
    std::string Str(const char* text)
    {
        SOutcome o = Run(Compile(text, m_pTable), true, m_pTable, Row(0));
        EXPECT_TRUE(o.ok) << text << ": " << o.message;
        return o.text;
    }
    struct SIntCase
    {
        const char* text;
        int32_t expected;
    };
    void ExpectInts(std::initializer_list<SIntCase> cases)
    {
        for (const SIntCase& c : cases)
            EXPECT_EQ(Int(c.text), c.expected) << c.text;
    }

    // The message an expression fails with.
    std::string Failure(const char* text)
    {
        SOutcome o = Run(Compile(text, m_pTable), false, m_pTable, Row(0));
        EXPECT_FALSE(o.ok) << text;
        return o.message;
    }

    void SetParam(int number, const char* text)
    {
        m_params[number - 1].type = SQL_TYPE_STRING;
        m_params[number - 1].value = sql_textcell(text);
    }

    sql_table* m_pTable = nullptr;              // t(id, name, level), one row (7, abc, 5)
    sql_param m_params[SQL_MAX_PARAMS] = {};    // the frame parameters every run gets
    int32_t m_paramTypes[SQL_MAX_PARAMS] = {};
    std::vector<sql_code*> m_codes;             // compiled blocks, freed in TearDown
};

std::string Line(int line, const std::string& text)
{
    return "sql_eval(" + std::to_string(line) + "): " + text + "\n";
}

// ---- Integer ops ----

TEST_F(CEvalTest, IntegerOpsWrapAndTruncate)
{
    m_params[0] = {SQL_TYPE_INT, sql_intcell(40)};
    m_pDb->schema->globals[2] = {SQL_TYPE_INT, 9};
    ExpectInts({
        {"1 + 2 * 3", 7},          {"-7 / 2", -3},
        {"-7 % 2", -1},            {"7 % -2", 1},
        {"2147483647 + 1", INT_MIN}, {"0 - 2147483647 - 2", INT_MAX},
        {"65536 * 65536", 0},      {"1 << 33", 2},
        {"-8 >> 1", -4},           {"5 & 3", 1},
        {"5 | 3", 7},              {"~0", -1},
        {"NOT 0", 1},              {"NOT 5", 0},
        {"3 > 2", 1},              {"3 <= 2", 0},
        {"2 < 3", 1},              {"2 >= 3", 0},
        {"2 = 2", 1},              {"2 != 2", 0},
        {"0 OR 0", 0},             {"2 OR 0", 1},
        {"2 AND 3", 1},            {"2 AND 0", 0},
        {"ABS(-5)", 5},            {"ABS(0x80000000)", INT_MIN},
        {"MAX(3, 9)", 9},          {"MIN(3, 9)", 3},
        {"IF 0 THEN 4 ELSE 5", 5}, {"IF 2 THEN 4 ELSE 5", 4},
        {"0x80000000 / -1", INT_MIN}, {"0x80000000 % -1", 0},
        {"RND(4, 4)", 4},          {"?1 + 2", 42},
        {"@3", 9},                 {"atoi('12abc')", 12},
        {"atoi(' -3')", -3},       {"id * 2 + level", 19},
        // Decimal text saturates at the 32-bit limits, as literals do.
        {"atoi('4294967297')", INT_MAX}, {"atoi('-4294967297')", INT_MIN},
        {"atoi('2147483648')", INT_MAX}, {"atoi('-2147483648')", INT_MIN},
        {"4294967297", INT_MAX},
    });
}

TEST_F(CEvalTest, BitTestsTheValueItself)
{
    ExpectInts({
        {"bit(3, 8)", 1},  {"bit(2, 8)", 0},  {"bit(0, 1)", 1},
        {"bit(31, 0x80000000)", 1}, {"bit(32, -1)", 0}, {"bit(-1, -1)", 0},
    });
}

TEST_F(CEvalTest, RandomRangeStaysInside)
{
    const sql_code* code = Compile("RND(3, 6)");
    for (int i = 0; i < 50; ++i)
    {
        int32_t v = sql_cellint(Run(code, false).value);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
    }
}

TEST_F(CEvalTest, DivisionByZeroFails)
{
    EXPECT_EQ(Failure("7 / 0"), Line(427, "[Invalid Op Syntax] Attempt to divide by 0."));
    EXPECT_EQ(Failure("7 % (1 - 1)"), Line(431, "[Invalid Op Syntax] Attempt to divide by 0."));
}

// ---- Row values ----

TEST_F(CEvalTest, RowValuesAndCounters)
{
    AddRow(m_pTable, {8, 0, 6});   // a null string cell
    SOutcome o = Run(Compile("name", m_pTable), true, m_pTable, Row(1));
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(sql_cellint(Run(Compile("#", m_pTable), false, m_pTable, Row(1)).value), 1);
    EXPECT_EQ(sql_cellint(Run(Compile("@ * 10 + TOTAL"), false, nullptr, nullptr, 3, 4).value),
              34);
    EXPECT_EQ(Int("ROWCOUNT"), 2);
    EXPECT_EQ(Str("name"), "abc");
}

TEST_F(CEvalTest, ColumnWithoutRowFails)
{
    SOutcome o = Run(Compile("id", m_pTable), false, m_pTable, nullptr);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, Line(380, "[Not Exists] There is no current row for column 0."));
}

// ---- Texts ----

TEST_F(CEvalTest, TextOps)
{
    SetParam(1, "alpha beta gamma");
    m_params[2] = {SQL_TYPE_INT, sql_intcell(0x1000)};
    struct SCase
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"'ab' || 'cd' || name", "abcdabc"},
        {"substr('abcdef', 2, 3)", "cde"},
        {"substr('abcdef', -1, 0)", "abcdef"},
        {"substr('abcdef', 4, 10)", "ef"},
        {"substr('abc', 5, 1)", ""},
        {"token(2, $1)", "beta"},
        {"token(3, $1) || token(1, $1)", "gammaalpha"},
        {"token(0, $1)", ""},
        {"token(2000000000, $1)", ""},
        {"'<' || $3 || '>'", "<>"},   // an integer slot is no text
        {"run(5)", "???"},
        {"T_anything", "???"},
        {"'x' || (IF 1 THEN 'y' ELSE 'z')", "xy"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Str(c.text), c.expected) << c.text;
    EXPECT_EQ(Str("1234567:NORM"), sql_tempstring(1234567, SQL_FMT_NORM));
    EXPECT_EQ(Str("((0 - 5):PLAIN) || '/' || (3:CURR)"),
              std::string(sql_tempstring(-5, SQL_FMT_PLAI)) + "/" +
                  sql_tempstring(3, SQL_FMT_CURR));
}

TEST_F(CEvalTest, LikeAndMatch)
{
    ExpectInts({
        {"'abc' LIKE 'ABC'", 1}, {"'abc' LIKE 'abd'", 0}, {"'abc' NOTLIKE 'ABC'", 0},
        {"name LIKE 'Abc'", 1},  {"'abxyc' MATCH 'A*C'", 1}, {"'ac' MATCH 'a?c'", 0},
    });
}

// ---- Limits ----

TEST_F(CEvalTest, OperandStackHoldsSixtyFourEntries)
{
    for (int n : {64, 65})
    {
        CCode code;
        for (int i = 0; i < n; ++i)
            code.Integer(1);
        for (int i = 1; i < n; ++i)
            code.Op(OP_PLUS);
        SOutcome o = Run(code.End(), false);
        if (n == 64)
            EXPECT_EQ(sql_cellint(o.value), 64);
        else
            EXPECT_EQ(o.message, Line(1063, "[Stack] Stack overflow."));
    }
}

TEST_F(CEvalTest, LeftoverOrMissingOperandsFail)
{
    EXPECT_EQ(Run(CCode().Integer(1).Integer(2).End(), false).message,
              Line(1074, "[Stack] Stack pointer not equal to 1."));
    EXPECT_EQ(Run(CCode().Integer(1).Op(OP_PLUS).End(), false).message,
              Line(1074, "[Stack] Stack pointer not equal to 1."));
    EXPECT_EQ(sql_cellint(Run(CCode().End(), false).value), 0);
}

TEST_F(CEvalTest, UnknownBytesAndPlaceholdersDoNothing)
{
    CCode code;
    code.Integer(3).Op(0x15).Op(OP_PS).Int(0).Op(0x0f).Integer(4).Op(OP_PLUS);
    EXPECT_EQ(sql_cellint(Run(code.End(), false).value), 7);
    EXPECT_EQ(sql_cellint(Run(Compile("PS_SOMETHING"), false).value), 0);
}

TEST_F(CEvalTest, ScratchIsCheckedAsItGrows)
{
    // Joined texts of 16,383 characters and a NUL fill the area exactly.
    const std::string half(SQL_SCRATCH_SIZE / 2, 'x');
    SetParam(1, half.c_str());
    const std::string shorter(SQL_SCRATCH_SIZE / 2 - 1, 'y');
    SetParam(2, shorter.c_str());
    SOutcome fits = Run(Compile("$1 || $2"), true);
    ASSERT_TRUE(fits.ok) << fits.message;
    EXPECT_EQ(fits.text.size(), (size_t)SQL_SCRATCH_SIZE - 1);

    const struct
    {
        const char* text;
    } overflowing[] = {{"$1 || $1"}, {"($1 || $2) || 'z'"}, {"substr($1 || $2, 0, 0) || 'z'"},
                       {"$1 || substr($1, 0, 0)"}, {"($1 || $2):NORM"}};
    for (const auto& c : overflowing)
    {
        SOutcome o = Run(Compile(c.text), true);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.message, Line(1063, "[Stack] Stack overflow.")) << c.text;
    }
    // A failed evaluation gives its scratch back.
    EXPECT_TRUE(Run(Compile("$1 || $2"), true).ok);
}

// ---- Lookups into other tables ----

class CLookupTest : public CEvalTest
{
protected:
    void SetUp() override
    {
        CEvalTest::SetUp();
        m_pTypes = MakeTable("types", {{"type", SQL_TYPE_INT}, {"ext", SQL_TYPE_STRING}});
        AddRow(m_pTypes, {1, Text("wav")});
        AddRow(m_pTypes, {2, Text("bmp")});
        AddRow(m_pTypes, {3, Text("ogg")});
        m_pKeyed = MakeTable("keyed", {{"key", SQL_TYPE_UNIQUE}, {"v", SQL_TYPE_INT}});
        AddRow(m_pKeyed, {0, 1});
        AddRow(m_pKeyed, {0, 2});
    }
    sql_table* m_pTypes = nullptr;
    sql_table* m_pKeyed = nullptr;
};

TEST_F(CLookupTest, LookupsReadOtherTables)
{
    m_params[1] = {SQL_TYPE_INT, sql_intcell(2)};
    EXPECT_EQ(Str("types.type[?2]^ext"), "bmp");
    EXPECT_EQ(Str("types.type[level - 2]^ext"), "ogg");
    EXPECT_EQ(Int("types.ext['OGG'].type"), 3);
    EXPECT_EQ(Str("types.ext['wav']^type"), "1");
    EXPECT_EQ(Int("types.ext['bmp'].ext"), 0);   // text "bmp" read as an integer
    EXPECT_EQ(Str("types.type[9]^ext"), "???");
    EXPECT_EQ(Int("types.type[9].type"), -1);
    EXPECT_EQ(Int("last_insert('keyed')"), 1);
    EXPECT_EQ(Int("last_insert('nosuch')"), 0);
}

TEST_F(CLookupTest, LookupErrors)
{
    EXPECT_EQ(Failure("nosuch.type[1]^ext"),
              Line(746, "[Not Exists] Table 'nosuch' does not exist."));
    EXPECT_EQ(Failure("types.nosuch[1]^ext"),
              Line(750, "[Not Exists] Column 'nosuch' expected on table 'types'."));
    EXPECT_EQ(Failure("types.ext[1]^type"),
              Line(771, "[Wrong Type] Expected column 'ext' on table 'types' to be an integer "
                        "not a string."));
    EXPECT_EQ(Failure("types.type['x']^ext"),
              Line(823, "[Wrong Type] Expected column 'type' on table 'types' to be a string "
                        "not an integer."));
    EXPECT_EQ(Failure("types.type[1].nosuch"),
              Line(789, "[Not Exists] There is no column 'nosuch' on table 'types'."));
    EXPECT_EQ(Failure("types.type[1]^nosuch"),
              Line(840, "[Not Exists] There is no column 'nosuch' on table 'types'."));
}

// ---- Aggregates and assignments ----

TEST_F(CEvalTest, AggregatesAccumulateIntoTheirCell)
{
    const int32_t values[] = {5, 3, 9};
    struct SCase
    {
        const char* text;
        int32_t expected;
    } cases[] = {{"MIN(?1)", 3}, {"MAX(?1)", 9}, {"SUM(?1)", 17}, {"COUNT(*)", 3}};
    for (const SCase& c : cases)
    {
        const sql_code* code = Compile(c.text);
        sql_cell cell = sql_intcell(0);
        for (int32_t i = 0; i < 3; ++i)
        {
            m_params[0] = {SQL_TYPE_INT, sql_intcell(values[i])};
            EXPECT_TRUE(Run(code, false, nullptr, nullptr, i, 3, &cell).ok) << c.text;
        }
        EXPECT_EQ(sql_cellint(cell), c.expected) << c.text;
    }
    struct SFail
    {
        const char* text;
        int line;
    } failures[] = {{"COUNT(*)", 582}, {"MAX(1)", 588}, {"MIN(1)", 594}, {"SUM(1)", 600}};
    for (const SFail& f : failures)
        EXPECT_EQ(Failure(f.text), Line(f.line, "Aggregate function called in regular expression."));
}

namespace
{

// True when the column's index is current and holds what a rebuild gives.
bool IndexIsRebuildOrder(sql_database* db, sql_table* table, sql_column* column)
{
    if (column->stale != 0)
        return false;
    std::vector<int32_t> kept;
    for (int32_t at = 0; at < table->rowcount; ++at)
        kept.push_back(column->index[at]);
    sql_rebuildindex(db, table, column);
    std::vector<int32_t> rebuilt;
    for (int32_t at = 0; at < table->rowcount; ++at)
        rebuilt.push_back(column->index[at]);
    return kept == rebuilt;
}

} // namespace

TEST_F(CEvalTest, AssignmentsStoreOnlyChanges)
{
    sql_column* name = &m_pTable->columns[1];
    sql_column* level = &m_pTable->columns[2];
    sql_rebuildindex(m_pDb, m_pTable, name);
    sql_rebuildindex(m_pDb, m_pTable, level);

    const char* before = sql_celltext(Row(0)[1]);
    EXPECT_EQ(Run(Compile("'Abc'", m_pTable, SQL_ASSIGN_COLUMN, 1), true, m_pTable, Row(0)).text,
              "Abc");
    EXPECT_EQ(sql_celltext(Row(0)[1]), before);
    EXPECT_EQ(name->stale, 0);

    Run(Compile("'abd'", m_pTable, SQL_ASSIGN_COLUMN, 1), true, m_pTable, Row(0));
    EXPECT_STREQ(sql_celltext(Row(0)[1]), "abd");
    EXPECT_EQ(sql_celltext(Row(0)[1]), sql_internstring(m_pDb, "abd"));
    // The row's entry moved with its key.
    EXPECT_TRUE(IndexIsRebuildOrder(m_pDb, m_pTable, name));

    // A number into a string column: the stored digits are the result.
    SOutcome digits = Run(Compile("40 + 2", m_pTable, SQL_ASSIGN_COLUMN, 1), true, m_pTable, Row(0));
    EXPECT_EQ(digits.text, "42");
    EXPECT_EQ(sql_celltext(digits.value), sql_celltext(Row(0)[1]));

    // A text into an integer column: its conversion is stored and returned.
    EXPECT_EQ(sql_cellint(
                  Run(Compile("'5x'", m_pTable, SQL_ASSIGN_COLUMN, 2), false, m_pTable, Row(0))
                      .value),
              5);
    EXPECT_EQ(level->stale, 0);
    Run(Compile("'6'", m_pTable, SQL_ASSIGN_COLUMN, 2), false, m_pTable, Row(0));
    EXPECT_EQ(sql_cellint(Row(0)[2]), 6);
    EXPECT_TRUE(IndexIsRebuildOrder(m_pDb, m_pTable, level));
    Run(Compile("level + 1", m_pTable, SQL_ASSIGN_COLUMN, 2), false, m_pTable, Row(0));
    EXPECT_EQ(sql_cellint(Row(0)[2]), 7);
}

// ---- Info lists ----

TEST(InfoListTest, PairsAreReadInTurn)
{
    struct SCase
    {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"\\level\\5\\name\\Guest", {{"level", "5"}, {"name", "Guest"}}},
        {"level\\5", {{"level", "5"}}},
        {"\\alone", {{"alone", ""}}},
        {"\\a\\\\b\\2", {{"a", ""}, {"b", "2"}}},
        {"", {}},
    };
    for (const SCase& c : cases)
    {
        const char* cursor = c.text;
        char name[SQL_INFO_NAME];
        char value[SQL_INFO_VALUE];
        std::vector<std::pair<std::string, std::string>> got;
        while (sql_nextinfopair(&cursor, name, value) > 0)
            got.emplace_back(name, value);
        EXPECT_EQ(got, c.pairs) << c.text;
    }
    const std::string longName(300, 'n');
    const std::string longValue(900, 'v');
    const std::string text = "\\" + longName + "\\" + longValue;
    const char* cursor = text.c_str();
    char name[SQL_INFO_NAME];
    char value[SQL_INFO_VALUE];
    sql_nextinfopair(&cursor, name, value);
    EXPECT_EQ(strlen(name), (size_t)SQL_INFO_NAME - 1);
    EXPECT_EQ(strlen(value), (size_t)SQL_INFO_VALUE - 1);
    EXPECT_EQ(*cursor, '\0');
}

TEST_F(CEvalTest, InfoTextSetsNamedColumns)
{
    SetParam(1, "\\level\\12\\NAME\\Guest\\bogus\\1");
    SOutcome o = Run(Compile("$1", m_pTable, SQL_ASSIGN_INFO), true, m_pTable, Row(0));
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(sql_cellint(Row(0)[2]), 12);
    EXPECT_STREQ(sql_celltext(Row(0)[1]), "Guest");
    EXPECT_EQ(sql_cellint(Row(0)[0]), 7);
}

// ---- Wildcards ----

TEST(MatchTest, Patterns)
{
    struct SCase
    {
        const char* pattern;
        const char* text;
        int32_t casesensitive;
        int32_t expected;
    } cases[] = {
        {"a*c", "abc", 0, 1},       {"a*c", "abxyc", 0, 1},    {"a*c", "abcdef", 0, 1},
        {"a?c", "ac", 0, 0},        {"a?c", "abc", 0, 1},      {"[a-c]x", "bx", 0, 1},
        {"[a-c]x", "dx", 0, 0},     {"A*C", "abc", 0, 1},      {"A*C", "abc", 1, 0},
        {"", "anything", 0, 1},     {"abc", "ab", 0, 0},       {"*", "", 0, 1},
        {"*b*d", "abcd", 0, 1},     {"*c*c", "abcab", 0, 0},   {"a*b?d", "aXbYd", 0, 1},
        {"[]]]x", "]x", 0, 1},      {"[]]]x", "]]x", 0, 0},    {"[a]]b]c", "]c", 0, 1},
        {"[a]]b]c", "bc", 0, 1},    {"[a]]b]c", "cc", 0, 0},   {"[a-]x", "-x", 0, 1},
        {"[a-]x", "bx", 0, 0},      {"[ab]", "", 0, 0},
        {"[A-C]", "b", 0, 1},       {"[A-C]", "b", 1, 0},      {"[[x", "[x", 0, 1},
        {"[[x", "ax", 0, 0},        {"[xyz", "y", 0, 1},       {"?", "", 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(sql_match(c.pattern, c.text, c.casesensitive), c.expected)
            << c.pattern << " vs " << c.text << " (" << c.casesensitive << ")";
}

TEST(MatchTest, FindTextAndTextHelpers)
{
    const char* text = "one Two three";
    EXPECT_EQ(sql_findtext(text, "two", 0), text + 4);
    EXPECT_EQ(sql_findtext(text, "two", 1), nullptr);
    EXPECT_EQ(sql_findtext(text, "", 1), text);
    EXPECT_EQ(sql_findtext("ab", "abc", 0), nullptr);

    char area[8];
    int32_t fill = 2;
    EXPECT_STREQ(sql_concat("abc", nullptr, area, sizeof area, &fill), "abc");
    EXPECT_EQ(fill, 6);
    fill = 2;
    EXPECT_STREQ(sql_concat("abc", "defgh", area, sizeof area, &fill), "abcde");
    EXPECT_EQ(fill, 8);

    char out[4];
    EXPECT_EQ(sql_substr("abcdef", 1, 0, out, sizeof out), 4);
    EXPECT_STREQ(out, "bcd");
    EXPECT_EQ(sql_substr("abc", 0, -2, out, sizeof out), 1);
    EXPECT_STREQ(out, "");
}

// ---- Upvalues ----

TEST_F(CEvalTest, UpvaluesComeFromTheNearestSelectRow)
{
    auto outer = std::make_unique<sql_selectstatement>();
    outer->kind = SQL_KIND_SELECT;
    outer->columncount = 3;
    const char* names[] = {"Count", "label", "empty"};
    const int32_t types[] = {SQL_TYPE_INT, SQL_TYPE_STRING, SQL_TYPE_STRING};
    for (int c = 0; c < 3; ++c)
    {
        outer->names[c] = sql_internstring(m_pDb, names[c]);
        outer->types[c] = types[c];
    }
    sql_cell result[2 * 3] = {sql_intcell(1), Text("first"), 0,
                              sql_intcell(25), Text("12 monkeys"), 0};
    sql_exprstatement inner{};
    inner.kind = SQL_KIND_EXPRESSION;

    ASSERT_TRUE(sql_guarded(m_pDb, false, [&] {
        sql_frame* frame = sql_pushstatement(m_pDb, outer.get());
        frame->result = result;
        frame->resultcount = 2;
        frame->cursor = 1;
        sql_pushstatement(m_pDb, &inner);
        return true;
    }));
    EXPECT_EQ(Int(".count + 1"), 26);
    EXPECT_EQ(Str("^COUNT || '/' || ^label || '/' || ^empty"), "25/12 monkeys/(NULL)");
    EXPECT_EQ(Int(".label"), 12);
    EXPECT_EQ(Int(".empty"), 0);
    EXPECT_EQ(sql_guarded(m_pDb, 0, [&] { return sql_upvalueint(m_pDb, "count"); }), 25);
    EXPECT_EQ(Failure(".nosuch"), Line(310, "Error upvalue nosuch not found."));
    EXPECT_EQ(Failure("^nosuch"), Line(344, "Error upvalue nosuch not found."));

    // A SELECT that has not stepped yet has no row to give.
    m_pDb->frames[0].cursor = -1;
    EXPECT_EQ(Failure(".count"), Line(310, "Error upvalue count not found."));
    // The top frame itself is never searched.
    m_pDb->frames[0].cursor = 1;
    sql_guarded(m_pDb, 0, [&] {
        sql_popstatement(m_pDb);
        return 0;
    });
    EXPECT_EQ(Failure(".count"), Line(310, "Error upvalue count not found."));
    sql_guarded(m_pDb, 0, [&] {
        sql_popstatement(m_pDb);
        return 0;
    });
}

// ---- C functions ----

int32_t Length(const char* argument)
{
    return (int32_t)strlen(argument);
}

int32_t Upper(char* buffer, int32_t room, const char* argument)
{
    int32_t n = 0;
    for (; argument[n] != '\0' && n + 1 < room; ++n)
        buffer[n] = (char)toupper((unsigned char)argument[n]);
    buffer[n] = '\0';
    return n + 1;
}

int32_t Nothing(char*, int32_t, const char*)
{
    return 0;
}

class CCFunctionTest : public CEvalTest
{
protected:
    void SetUp() override
    {
        CEvalTest::SetUp();
        m_pFunctions = MakeTable("cfunctions", {{"name", SQL_TYPE_STRING},
                                                {"cfunction", SQL_TYPE_INT}});
        Register("len", sql_registercfunction(Length, nullptr));
        Register("upper", sql_registercfunction(nullptr, Upper));
        Register("nothing", sql_registercfunction(nullptr, Nothing));
    }
    void TearDown() override
    {
        for (int32_t handle : m_handles)
            sql_releasecfunction(handle);
        CEvalTest::TearDown();
    }
    void Register(const char* name, int32_t handle)
    {
        AddRow(m_pFunctions, {Text(name), sql_intcell(handle)});
        m_handles.push_back(handle);
    }
    sql_table* m_pFunctions = nullptr;
    std::vector<int32_t> m_handles;
};

TEST_F(CCFunctionTest, RegisteredFunctionsAreCalledByName)
{
    EXPECT_GT(m_handles[0], 0);
    EXPECT_EQ(Int(".len('abcd')"), 4);
    EXPECT_EQ(Int(".LEN(name)"), 3);
    EXPECT_EQ(Str("^upper('ab') || ^Upper('c')"), "ABC");
    EXPECT_EQ(Str("'<' || ^nothing('x') || '>'"), "<>");
}

TEST_F(CCFunctionTest, UnusableEntriesFail)
{
    EXPECT_EQ(Failure(".nosuch('x')"), Line(705, "[Not Exists] Can't find c function 'nosuch'."));
    EXPECT_EQ(Failure("^len('x')"), Line(707, "[Wrong Type] C function 'len' has no text form."));
    EXPECT_EQ(Failure(".upper('x')"),
              Line(707, "[Wrong Type] C function 'upper' has no integer form."));

    // A number written into the table by a statement is no function, nor is a
    // handle that was released, nor one of another kind.
    int released = sql_registercfunction(Length, nullptr);
    ASSERT_EQ(sql_releasecfunction(released), 1);
    EXPECT_EQ(sql_releasecfunction(released), 0);
    int other = sql_handlenew(SQL_HANDLE_RESOURCE, this);
    Register("forged", 0x401000);
    Register("released", released);
    Register("other", other);
    for (const char* name : {"forged", "released", "other"})
    {
        std::string text = std::string(".") + name + "('x')";
        EXPECT_EQ(Failure(text.c_str()),
                  Line(706, std::string("[Not Exists] C function '") + name +
                                "' is not registered."));
    }
    sql_handlefree(SQL_HANDLE_RESOURCE, other);
    EXPECT_EQ(sql_registercfunction(nullptr, nullptr), 0);
}

TEST_F(CEvalTest, CFunctionTableMustBeComplete)
{
    EXPECT_EQ(Failure(".f('x')"),
              Line(691, "[Not Exists] Can't call function 'f'. Table cfunctions does not exist."));
    MakeTable("cfunctions", {{"title", SQL_TYPE_STRING}});
    EXPECT_EQ(Failure(".f('x')"),
              Line(694, "[Not Exists] Column name on table cfunctions does not exist."));
}

TEST_F(CEvalTest, CFunctionTableNeedsItsFunctionColumn)
{
    MakeTable("cfunctions", {{"name", SQL_TYPE_STRING}});
    EXPECT_EQ(Failure(".f('x')"),
              Line(697, "[Not Exists] Column cfuntion on table cfunctions does not exist."));
}

// A function that appends rows to the table being read moves its storage;
// the row read after the call must be the current one.
sql_database* g_pGrowDb = nullptr;
sql_table* g_pGrowTable = nullptr;

int32_t Grow(const char*)
{
    for (int i = 0; i < 200; ++i)
    {
        sql_cell* row = sql_newrow(g_pGrowDb, g_pGrowTable);
        row[0] = sql_intcell(1000 + i);
        sql_indexnewrow(g_pGrowDb, g_pGrowTable);
    }
    return 1;
}

TEST_F(CCFunctionTest, RowIsFoundAgainAfterTheTableGrows)
{
    g_pGrowDb = m_pDb;
    g_pGrowTable = m_pTable;
    Register("grow", sql_registercfunction(Grow, nullptr));
    const sql_cell* before = m_pTable->rows;
    EXPECT_EQ(Int(".grow('') + id + level"), 13);
    EXPECT_NE(m_pTable->rows, before);
    EXPECT_EQ(m_pTable->rowcount, 201);
}

// A host function that evaluates again from inside an evaluation must not
// recurse without end.
sql_database* g_pNestDb = nullptr;
const sql_code* g_pNestCode = nullptr;
int g_nNestCalls = 0;

int32_t Nest(const char*)
{
    ++g_nNestCalls;
    return sql_cellint(
        sql_eval(g_pNestDb, g_pNestCode, nullptr, nullptr, 0, 0, nullptr, nullptr));
}

TEST_F(CCFunctionTest, NestingIsBounded)
{
    Register("nest", sql_registercfunction(Nest, nullptr));
    g_pNestDb = m_pDb;
    g_pNestCode = Compile(".nest('')");
    g_nNestCalls = 0;
    SOutcome o = Run(g_pNestCode, false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, Line(1063, "[Stack] Stack overflow."));
    EXPECT_EQ(g_nNestCalls, SQL_EVAL_NESTING);
    EXPECT_TRUE(Run(Compile("1 + 1"), false).ok);
}

// ---- Host hook and external functions ----

struct SHookCall
{
    int32_t value;
    std::string text;
    int32_t room;
};
std::vector<SHookCall> g_hookCalls;

int32_t RecordingHook(sql_database*, char* buffer, int32_t room, int32_t value, const char* text)
{
    g_hookCalls.push_back({value, text, room});
    if (value == 0)
        return 0;
    return snprintf(buffer, (size_t)room, "%s#%d", text, value) + 1;
}

TEST_F(CEvalTest, HookWritesIntoTheScratch)
{
    EXPECT_EQ(Str("'[' || (5:menu) || ']'"), "[]");   // no hook: an empty text
    g_hookCalls.clear();
    sql_sethookcallback(m_pDb, RecordingHook);
    EXPECT_EQ(Str("(2:menu) || '|' || (0:quiet) || '|' || (3:x)"), "menu#2||x#3");
    ASSERT_EQ(g_hookCalls.size(), 3u);
    EXPECT_EQ(g_hookCalls[0].value, 2);
    EXPECT_EQ(g_hookCalls[0].text, "menu");
    EXPECT_EQ(g_hookCalls[0].room, SQL_SCRATCH_SIZE);
    sql_sethookcallback(m_pDb, nullptr);
}

int32_t ExternHandler(sql_database*, const char* name, const char* table, sql_cell* row)
{
    return (int32_t)strlen(name) * 100 + (table != nullptr ? (int32_t)strlen(table) * 10 : 0) +
           (row != nullptr ? sql_cellint(row[0]) : 0);
}

TEST_F(CEvalTest, ExternalFunctionNeedsAHandler)
{
    EXPECT_EQ(Failure("`'lookup'`"),
              Line(675, "[Requires Callback] External function 'lookup' called but no callback "
                        "registered."));
    m_pDb->schema->externhandler = ExternHandler;
    EXPECT_EQ(Int("`'lookup'`"), 617);   // name, table t, id 7
}

// ---- Named expressions ----

TEST_F(CEvalTest, CallRunsANamedExpressionInTheSameContext)
{
    sql_schema* schema = m_pDb->schema;
    schema->definitions = (sql_definition*)calloc(2, sizeof(sql_definition));
    schema->definitioncapacity = 2;
    schema->definitions[0] = {sql_internstring(m_pDb, "double_id"),
                              (sql_code*)Compile("id * 2", m_pTable), SQL_TYPE_INT};
    schema->definitions[1] = {sql_internstring(m_pDb, "greeting"),
                              (sql_code*)Compile("'hi ' || name", m_pTable), SQL_TYPE_STRING};
    schema->definitioncount = 2;
    m_codes.pop_back();   // the schema owns both codes now
    m_codes.pop_back();
    EXPECT_EQ(Int("%double_id + 1"), 15);
    EXPECT_EQ(Str("%greeting || '!' || %greeting"), "hi abc!hi abc");
}

// ---- Nested evaluation ----

TEST_F(CEvalTest, EvalCompilesTextAsAnExpression)
{
    EXPECT_EQ(Int("eval('1')"), 1);
    EXPECT_EQ(Int("eval('')"), 0);
    EXPECT_EQ(Str("eval_s('')"), "");
    EXPECT_EQ(Int("eval('2+3')"), 5);
    EXPECT_EQ(Int("eval('\"12\" || \"3\"')"), 123);
    EXPECT_EQ(Str("eval_s('2+3') || '/' || eval_s('\"a\" || \"b\"')"), "5/ab");
    EXPECT_EQ(Str("print('x={(1+1):PLAIN}, y={\"b\"}')"), "x=2, y=b");

    // A text that does not compile gives 0 or "" after the compiler's message.
    SOutcome bad = Run(Compile("eval('2 +') + 1"), false);
    EXPECT_TRUE(bad.ok);
    EXPECT_EQ(sql_cellint(bad.value), 1);
    EXPECT_FALSE(bad.message.empty());
    SOutcome badText = Run(Compile("'<' || eval_s('(') || '>'"), true);
    EXPECT_EQ(badText.text, "<>");
    EXPECT_FALSE(badText.message.empty());
    // PRINT has no guard of its own: the statement fails.
    EXPECT_FALSE(Run(Compile("print('{1 +}')"), true).ok);
}

} // namespace
