// Expression compiler: op-code bytes, type rules and their messages, names,
// parameters, assignment suffixes and the code-size limit.
#include "sql_fixture.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Expected code, written the way it reads: ops, operands, texts.
class CExprCode
{
public:
    CExprCode& Op(int op) { return Byte(op); }
    CExprCode& Int(int32_t value)
    {
        for (int i = 0; i < 4; i++)
            Byte(static_cast<int>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    CExprCode& Index(int index) { return Byte(index); }
    CExprCode& Text(const char* text)
    {
        for (const char* p = text; *p; p++)
            Byte(*p);
        return Byte(0);
    }
    CExprCode& String(const char* text) { return Op(OP_STRING).Text(text); }
    CExprCode& Integer(int32_t value) { return Op(OP_INTEGER).Int(value); }
    CExprCode& End() { return Op(OP_END); }

    std::vector<uint8_t> m_bytes;

private:
    CExprCode& Byte(int b)
    {
        m_bytes.push_back(static_cast<uint8_t>(b));
        return *this;
    }
};

// types.type[?2]^ext: find the row of types whose type is parameter 2 and
// read its ext.
CExprCode TypesTypeExt()
{
    return CExprCode()
        .String("types")
        .String("type")
        .Op(OP_DOT)
        .Op(OP_INT_PARAM)
        .Index(1)
        .Op(OP_LOOKUP_I)
        .String("ext")
        .Op(OP_ACCESS_ROW_S)
        .End();
}

struct SResult
{
    bool                 ok = false;
    std::vector<uint8_t> code;      // empty when the block is none
    int                  type = -1; // the context's result type
    std::string          message;   // the message sent, if any
};

class CExprTest : public sqltest::CDatabaseTest
{
protected:
    void SetUp() override
    {
        sqltest::CDatabaseTest::SetUp();
        m_pTable = MakeTable("t", {{"id", SQL_TYPE_INT}, {"name", SQL_TYPE_STRING}});
    }

    sql_token* Node(int kind, sql_token* left = nullptr, sql_token* right = nullptr,
                    int32_t value = 0)
    {
        m_nodes.push_back(std::make_unique<sql_token>());
        sql_token* node = m_nodes.back().get();
        node->kind      = kind;
        node->left      = left;
        node->right     = right;
        node->value     = value;
        return node;
    }
    sql_token* Named(int kind, const char* text)
    {
        sql_token* node = Node(kind);
        node->text      = text;
        node->length    = static_cast<int32_t>(strlen(text));
        return node;
    }
    sql_token* Num(int32_t value) { return Node(TK_NUMBER, nullptr, nullptr, value); }
    sql_token* Str(const char* text) { return Named(TK_QUOTED, text); }
    sql_token* Name(const char* text) { return Named(TK_IDENT, text); }
    sql_token* Param(int kind, int32_t index) { return Node(kind, nullptr, nullptr, index); }

    SResult Compile(sql_token* expr, sql_table* table = nullptr, int flags = SQL_ASSIGN_NONE,
                    int column = 0, bool params = true)
    {
        sql_compilecontext ctx{};
        ctx.db          = m_pDb;
        ctx.table       = table;
        ctx.assignflags = flags;
        ctx.column      = column;
        ctx.paramtypes  = params ? m_params : nullptr;
        sqltest::Messages().clear();

        SResult result;
        result.ok = sql_guarded(m_pDb, false, [&] {
            sql_code* code = sql_compileexpr(m_pDb, expr, &ctx);
            if (code)
                result.code.assign(reinterpret_cast<uint8_t*>(code),
                                   reinterpret_cast<uint8_t*>(code) + ctx.codelength);
            free(code);
            return true;
        });
        result.type = ctx.resulttype;
        if (!sqltest::Messages().empty())
            result.message = sqltest::Messages().front();
        EXPECT_LE(sqltest::Messages().size(), 1u);
        return result;
    }

    // One expression with the bytes and type it must compile to.
    struct SGolden
    {
        const char* name;
        sql_token*  tree;
        bool        withTable; // compiled against the table t(id, name)
        CExprCode       code;      // empty: no code block
        int         type;
    };

    void ExpectGolden(const std::vector<SGolden>& cases)
    {
        for (const SGolden& c : cases)
        {
            SCOPED_TRACE(c.name);
            const SResult r = Compile(c.tree, c.withTable ? m_pTable : nullptr);
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.code, c.code.m_bytes);
            EXPECT_EQ(r.type, c.type);
        }
    }

    // One expression that must fail with the given message.
    struct SBad
    {
        sql_token*  tree;
        int         line;
        const char* text;
    };

    void ExpectFailures(const std::vector<SBad>& cases, bool params = true)
    {
        for (const SBad& c : cases)
        {
            const std::string expected =
                "sql_compiler(" + std::to_string(c.line) + "): " + c.text + "\n";
            SCOPED_TRACE(expected);
            const SResult r = Compile(c.tree, m_pTable, SQL_ASSIGN_NONE, 0, params);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, expected);
            EXPECT_TRUE(r.code.empty());
        }
    }

    sql_table*                              m_pTable = nullptr;
    int32_t                                 m_params[SQL_MAX_PARAMS] = {};
    std::vector<std::unique_ptr<sql_token>> m_nodes;
};

} // namespace

TEST_F(CExprTest, CompilesToGoldenBytes)
{
    sql_token* lookupByInt =
        Node(OP_LOOKUP_I, Node(OP_DOT, Str("types"), Str("type")), Param(TK_QPARAM, 1));
    sql_token* lookupByText =
        Node(OP_LOOKUP_I, Node(OP_DOT, Str("types"), Str("ext")), Str("bmp"));

    ExpectGolden({
        {"1 = 1", Node(OP_EQ, Num(1), Num(1)), false,
         CExprCode().Integer(1).Integer(1).Op(OP_EQ).End(), SQL_TYPE_INT},
        {"'a' LIKE 'A'", Node(OP_LIKE, Str("a"), Str("A")), false,
         CExprCode().String("a").String("A").Op(OP_LIKE).End(), SQL_TYPE_INT},
        {"0x1F", Node(SQL_NODE_HEXNUMBER, nullptr, nullptr, 0x1F), false,
         CExprCode().Integer(31).End(), SQL_TYPE_INT},
        {"-7 * 2", Node(OP_STAR, Node(OP_UMINUS, nullptr, Num(7)), Num(2)), false,
         CExprCode().Integer(7).Op(OP_UMINUS).Integer(2).Op(OP_STAR).End(), SQL_TYPE_INT},
        {"IF 1 THEN 2 ELSE 3: both branches, then the condition",
         Node(OP_IF, Node(SQL_NODE_IFTHENELSE, Num(2), Num(3)), Num(1)), false,
         CExprCode().Integer(2).Integer(3).Integer(1).Op(OP_IF).End(), SQL_TYPE_INT},
        {"IF 1 THEN 'a' ELSE 'b' has the branches' type",
         Node(OP_IF, Node(SQL_NODE_IFTHENELSE, Str("a"), Str("b")), Num(1)), false,
         CExprCode().String("a").String("b").Integer(1).Op(OP_IF).End(), SQL_TYPE_STRING},
        {"SUBSTR('abc', 1, 2)", Node(OP_SUBSTR, Str("abc"), Node(SQL_NODE_PAIR, Num(1), Num(2))),
         false, CExprCode().String("abc").Integer(1).Integer(2).Op(OP_SUBSTR).End(), SQL_TYPE_STRING},
        {"types.type[?2]^ext", Node(OP_ACCESS_ROW_S, lookupByInt, Str("ext")), false,
         TypesTypeExt(),
         SQL_TYPE_STRING},
        {"types.ext['bmp'].type takes the text lookup",
         Node(OP_ACCESS_ROW_I, lookupByText, Str("type")), false,
         CExprCode()
             .String("types")
             .String("ext")
             .Op(OP_DOT)
             .String("bmp")
             .Op(OP_LOOKUP_S)
             .String("type")
             .Op(OP_ACCESS_ROW_I)
             .End(),
         SQL_TYPE_INT},
        {"integer column", Name("id"), true, CExprCode().Op(OP_COLUMN_I).Index(0).End(),
         SQL_TYPE_INT},
        {"string column, letter case ignored", Name("NAME"), true,
         CExprCode().Op(OP_COLUMN_S).Index(1).End(), SQL_TYPE_STRING},
        {"column name without a table is text", Name("id"), false, CExprCode().String("id").End(),
         SQL_TYPE_STRING},
        {"name that is no column is text", Name("other"), true, CExprCode().String("other").End(),
         SQL_TYPE_STRING},
        {"COUNT(*)", Node(OP_COUNT), false, CExprCode().Op(OP_COUNT).End(), SQL_TYPE_AGGREGATE},
        {"SUM(id)", Node(OP_SUM, Name("id")), true,
         CExprCode().Op(OP_COLUMN_I).Index(0).Op(OP_SUM).End(), SQL_TYPE_AGGREGATE},
        {"MIN(1, 2)", Node(OP_MIN2, Num(1), Num(2)), false,
         CExprCode().Integer(1).Integer(2).Op(OP_MIN2).End(), SQL_TYPE_INT},
        {"lone * writes nothing", Node(OP_STAR), false, CExprCode(), SQL_TYPE_ROW},
        {"5 : TIME", Node(OP_FORMAT, nullptr, Num(5), 0x10), false,
         CExprCode().Integer(5).Op(OP_FORMAT).Int(0x10).End(), SQL_TYPE_STRING},
        {"PS_NAME(1)", Node(OP_PS_X, Num(1)), false, CExprCode().Integer(1).Op(OP_PS_X).Int(0).End(),
         SQL_TYPE_INT},
        {"'a' || name", Node(OP_CONCAT, Str("a"), Name("name")), true,
         CExprCode().String("a").Op(OP_COLUMN_S).Index(1).Op(OP_CONCAT).End(), SQL_TYPE_STRING},
        {"@ alone", Node(OP_AT), false, CExprCode().Op(OP_AT).End(), SQL_TYPE_INT},
        {"# alone", Node(OP_ROWINDEX), false, CExprCode().Op(OP_ROWINDEX).End(), SQL_TYPE_INT},
    });
}

TEST_F(CExprTest, TypeRulesFailWithTheirMessages)
{
    const char* math = "[Invalid Op Syntax] The mathematical OPs require both sides of the "
                       "equation be integers.";
    const char* like = "[Invalid Op Syntax] OP_LIKE or OP_NOTLIKE requires the left hand side to "
                       "be a string and the right hand side to be a string.";
    const char* aggregate = "[Invalid Op Syntax] AGGREGATE OP_MIN or OP_MAX or OP_SUM requires the "
                            "left hand side to be an integer and the right hand side to be invalid.";
    const char* atTotal = "[Invalid Op Syntax] OP_AT or OP_TOTAL requires both the left hand side "
                          "and right hand side to be invalid.";
    ExpectFailures({
        {Node(TK_LP), 1112, "[Invalid Op Syntax] No such Op."},
        {Node(OP_SET_I, Num(1)), 1112, "[Invalid Op Syntax] No such Op."},
        {Node(OP_ATOI, Num(1)), 1132,
         "[Invalid Op Syntax] OP_ATOI requires the left hand side to be a string and the right "
         "hand side to be invalid."},
        {Node(OP_PS_X, Str("a")), 1138,
         "[Invalid Op Syntax] OP_PS_X requires the left hand side to be an integer and the right "
         "hand side to be invalid."},
        {Node(OP_PS, Num(1)), 1145,
         "[Invalid Op Syntax] OP_PS requires both the left hand side and right hand side to be "
         "invalid."},
        {Node(OP_PRINT, Num(1)), 1152,
         "[Invalid Op Syntax] OP_PRINT requires the left hand side to be a string and the right "
         "hand side to be invalid."},
        {Node(OP_HOOK, Str("a"), Str("x")), 1163, "[Syntax Error] ':' expects <integer>:<string>."},
        {Node(OP_TOKEN, Str("a"), Str("b")), 1168,
         "[Invalid Op Syntax] OP_TOKEN requires (integer, string)."},
        {Node(OP_AT, Num(1)), 1174, atTotal},
        {Node(OP_TOTAL, nullptr, Num(1)), 1174, atTotal},
        {Node(OP_EVAL, Num(1)), 1179,
         "[Invalid Op Syntax] OP_EVAL requires the left hand side to be a string and the right "
         "hand side to be invalid."},
        {Node(OP_EVAL_S, Num(1)), 1184,
         "[Invalid Op Syntax] OP_EVAL_S requires the left hand side to be a string and the right "
         "hand side to be invalid."},
        {Node(OP_IF, Node(SQL_NODE_IFTHENELSE, Num(1), Num(2)), Str("x")), 1189,
         "[Invalid Op Syntax] OP_IF requires that the right hand side be an integer."},
        {Node(OP_IF, Node(SQL_NODE_IFTHENELSE, Str("a"), Num(2)), Num(1)), 1195,
         "[Invalid Op Syntax] OP_IFTHENELSE requires the left hand side to be the same as the "
         "right hand side."},
        {Node(OP_NOT, nullptr, Str("x")), 1200,
         "[Invalid Op Syntax] OP_NOT requires the left hand side to be invalid and the right hand "
         "side to be an integer."},
        {Node(OP_MIN, Str("a")), 1207, aggregate},
        {Node(OP_MAX, Name("name")), 1207, aggregate},
        {Node(OP_SUM), 1207, aggregate},
        {Node(OP_CALL, Num(1)), 1212,
         "[Invalid Op Syntax] OP_CALL requires the left hand side to be invalid and the right hand "
         "side to be invalid."},
        {Node(OP_UPVALUE_I, Num(1)), 1219, "[Syntax Error] expected ^<string>."},
        {Node(OP_UPVALUE_S, Num(1)), 1224, "[Syntax Error] expected ^<string>."},
        {Node(OP_RUN, Str("a")), 1229,
         "[Invalid Op Syntax] OP_RUN requires the left hand side to be an integer and the right "
         "hand side to be invalid."},
        {Node(OP_BIT, Num(1), Str("a")), 1234, "[Invalid Op Syntax] bit( integer, integer )."},
        {Node(OP_COUNT, Num(1)), 1239,
         "[Invalid Op Syntax] OP_COUNT requires both the left hand side and right hand side to be "
         "invalid."},
        {Node(OP_DOT, Num(1), Str("a")), 1261,
         "[Invalid Op Syntax] OP_DOT requires the left hand side to be a string and the right hand "
         "side to be a string."},
        {Node(OP_LOOKUP_I, Str("a"), Num(1)), 1266,
         "[Invalid Op Syntax] OP_LOOKUP_I requires the left hand side to be a column."},
        {Node(OP_ACCESS_ROW_I, Node(OP_DOT, Str("a"), Str("b")), Str("c")), 1274,
         "[Invalid Op Syntax] OP_ACCESS_ROW_I requires the left hand side to be a row and the right "
         "hand side to be a string."},
        {Node(OP_ACCESS_ROW_S, Node(OP_STAR), Num(1)), 1279,
         "[Invalid Op Syntax] OP_ACCESS_ROW_S requires the left hand side to be a row and the right "
         "hand side to be a string."},
        {Node(OP_UMINUS, nullptr, Str("x")), 1284,
         "[Invalid Op Syntax] OP_UMINUS requires the left hand side to be invalid and the right "
         "hand side to be an integer."},
        {Node(OP_BITNOT, nullptr, Str("x")), 1289,
         "[Invalid Op Syntax] OP_BITNOT requires the left hand side to be invalid and the right "
         "hand side to be an integer."},
        {Node(OP_ROWCOUNT, Num(1)), 1294,
         "[Invalid Op Syntax] OP_ROWCOUNT requires both the left hand side and right hand side to "
         "be invalid."},
        {Node(OP_EQ, Str("a"), Str("b")), 1323, math},
        {Node(OP_NE, Name("id"), Name("name")), 1323, math},
        {Node(OP_STAR, Num(2)), 1323, math},
        {Node(OP_RND, Num(1), Node(OP_COUNT)), 1323, math},
        {Node(OP_MAX2, Num(1), Str("a")), 1323, math},
        {Node(OP_GLOBAL_PARAM, Num(1)), 1328,
         "[Invalid Op Syntax] '@' global parameter must have right and left hand sides be "
         "invalid."},
        {Node(OP_LIKE, Num(1), Str("a")), 1360, like},
        {Node(OP_NOTLIKE, Str("a"), Name("id")), 1360, like},
        {Node(OP_MATCH, Str("a"), Num(1)), 1365,
         "[Invalid Op Syntax] OP_MATCH requires the left hand side to be a string and the right "
         "hand side to be a string."},
        {Node(OP_CONCAT, Str("a"), Num(1)), 1370,
         "[Invalid Op Syntax] OP_CONCAT requires the left hand side to be a string and the right "
         "hand side to be a string."},
        {Node(OP_SUBSTR, Str("a"), Node(SQL_NODE_PAIR, Num(1), Str("b"))), 1375,
         "[Invalid Op Syntax] OP_SUBSTR requires the left hand side to be a string and the right "
         "hand side to be an integer."},
        {Node(OP_EXTERN, Num(1)), 1380,
         "[Invalid Op Syntax] OP_EXTERN requires the left hand side to be a string and the right "
         "hand side to be invalid."},
        {Node(OP_CFUNC_S, Name("f"), Num(1)), 1385,
         "[Syntax Error] call to c function needs ^name( 'param' )."},
        {Node(OP_CFUNC_I, Name("id"), Str("x")), 1390,
         "[Syntax Error] call to c function needs .name( 'param' )."},
        {Node(OP_ABS, nullptr, Str("x")), 1395,
         "[Invalid Op Syntax] OP_ABS requires that the right hand side be an integer."},
        {Node(OP_LAST_INSERT, Num(1)), 1400, "[Syntax Error] Invalid argument to last_insert."},
    });
}

TEST_F(CExprTest, ParametersRecordTheirTypes)
{
    // ?1 + ATOI($3) + ?1
    sql_token* expr = Node(OP_PLUS,
                           Node(OP_PLUS, Param(TK_QPARAM, 0), Node(OP_ATOI, Param(TK_SPARAM, 2))),
                           Param(TK_QPARAM, 0));
    const SResult r = Compile(expr);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.code, CExprCode()
                          .Op(OP_INT_PARAM)
                          .Index(0)
                          .Op(OP_STRING_PARAM)
                          .Index(2)
                          .Op(OP_ATOI)
                          .Op(OP_PLUS)
                          .Op(OP_INT_PARAM)
                          .Index(0)
                          .Op(OP_PLUS)
                          .End()
                          .m_bytes);
    int32_t expected[SQL_MAX_PARAMS] = {};
    expected[0] = SQL_TYPE_INT;
    expected[2] = SQL_TYPE_STRING;
    EXPECT_EQ(0, memcmp(m_params, expected, sizeof expected));

    // Without a parameter table "?" still compiles; the last index is 63.
    EXPECT_TRUE(Compile(Param(TK_QPARAM, 63), nullptr, SQL_ASSIGN_NONE, 0, false).ok);
}

TEST_F(CExprTest, ParameterOutOfRangeOrWithoutTable)
{
    const char* range = "[Overflow] Maximum number of columns in the table. Cannot add column.";
    ExpectFailures({
        {Param(TK_QPARAM, -1), 1342, range}, // ?0
        {Param(TK_QPARAM, 64), 1342, range}, // ?65
        {Param(TK_SPARAM, -1), 1335, range}, // $0
        {Param(TK_SPARAM, 64), 1335, range},
    });
    ExpectFailures({{Param(TK_SPARAM, 0), 1334,
                     "[Invalid Op Syntax] OP_STRING_PARAM requires that the parser have params."}},
                   false);
}

TEST_F(CExprTest, GlobalParameterTakesTheSlotsTypeAtCompileTime)
{
    m_pDb->schema->globals[2] = {SQL_TYPE_INT, 7}; // as binding @3 to 7 leaves it
    const SResult set = Compile(Param(OP_GLOBAL_PARAM, 2)); // @3
    EXPECT_EQ(set.code, CExprCode().Op(OP_GLOBAL_PARAM).Index(2).End().m_bytes);
    EXPECT_EQ(set.type, SQL_TYPE_INT);
    EXPECT_EQ(Compile(Param(OP_GLOBAL_PARAM, 3)).type, SQL_TYPE_NONE); // @4 never bound
}

TEST_F(CExprTest, AssignmentsEndWithTheStoreForTheColumnAndValueTypes)
{
    struct SCase
    {
        sql_token* value;
        int        column; // t.id is 0 (integer), t.name is 1 (string)
        int        store;
    };
    const SCase cases[] = {
        {Num(1), 0, OP_SET_I},
        {Str("5"), 0, OP_SET_I_FROM_S},
        {Str("x"), 1, OP_SET_S},
        {Num(2), 1, OP_SET_S_FROM_I},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.store);
        const SResult r = Compile(c.value, m_pTable, SQL_ASSIGN_COLUMN, c.column);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_GE(r.code.size(), 4u);
        const std::vector<uint8_t> tail(r.code.end() - 4, r.code.end());
        EXPECT_EQ(tail, CExprCode().Op(OP_COLUMN_REF).Index(c.column).Op(c.store).End().m_bytes);
    }

    const SResult info = Compile(Param(TK_SPARAM, 0), m_pTable, SQL_ASSIGN_INFO);
    EXPECT_EQ(info.code, CExprCode().Op(OP_STRING_PARAM).Index(0).Op(OP_CS).End().m_bytes);

    // An expression without code gets no suffix either.
    const SResult empty = Compile(Node(OP_STAR), m_pTable, SQL_ASSIGN_COLUMN, 0);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.code.empty());
}

TEST_F(CExprTest, CallRefersToTheDefinitionsCode)
{
    sql_code body[] = {static_cast<sql_code>(OP_INTEGER), 7, 0, 0, 0, static_cast<sql_code>(OP_END)};
    const sql_definition def{"seven", body, SQL_TYPE_INT};
    sql_token* call = Node(OP_CALL);
    call->definition = &def;

    const SResult r = Compile(Node(OP_PLUS, call, Num(1)));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.code.size(), 1 + 8 + 5 + 1 + 1u);
    EXPECT_EQ(r.code[0], static_cast<uint8_t>(OP_CALL));
    uint64_t address = 0;
    for (int i = 0; i < 8; i++)
        address |= static_cast<uint64_t>(r.code[1 + i]) << (8 * i);
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(body));
    EXPECT_EQ(r.type, SQL_TYPE_INT);
}

// A block holds 4,096 bytes with its suffix; one byte more is refused with a
// message and nothing is written past the buffer.
TEST_F(CExprTest, CodeLongerThanTheBlockIsRefused)
{
    struct SCase
    {
        int  textLength;
        int  flags;
        bool fits;
    };
    const SCase cases[] = {
        {4093, SQL_ASSIGN_NONE, true},   // op, text, NUL, end: 4096
        {4094, SQL_ASSIGN_NONE, false},
        {4090, SQL_ASSIGN_COLUMN, true}, // + column ref, position, store
        {4091, SQL_ASSIGN_COLUMN, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.textLength);
        const std::string text(static_cast<size_t>(c.textLength), 'x');
        const SResult r = Compile(Str(text.c_str()), m_pTable, c.flags, 1);
        EXPECT_EQ(r.ok, c.fits);
        if (c.fits)
            EXPECT_EQ(r.code.size(), 4096u);
        else
            EXPECT_EQ(r.message,
                      "sql_compiler(1404): [Overflow] Expression too long: its code exceeds 4096 "
                      "bytes.\n");
    }

    // A tree too deep for any block is refused before it is walked to the end.
    sql_token* deep = Num(1);
    for (int i = 0; i < 20000; i++)
        deep = Node(OP_UMINUS, nullptr, deep);
    EXPECT_FALSE(Compile(deep).ok);
}

// ---- Through the real parser ----
//
// The statement rules are replaced by two that compile what they receive:
// an expression as an expression statement does (no table, no parameter
// table), and the first result column of a SELECT against its FROM table.

namespace
{

struct SParsed
{
    std::vector<uint8_t> code;
    int                  type = -1;
    int32_t              params[SQL_MAX_PARAMS] = {};
};

SParsed g_parsed; // what the last compile produced

void Keep(sql_database* db, sql_token* expr, sql_table* table, int32_t* params)
{
    sql_compilecontext ctx{};
    ctx.db         = db;
    ctx.table      = table;
    ctx.paramtypes = params;
    sql_code* code = sql_compileexpr(db, expr, &ctx);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(code);
    g_parsed.code.assign(bytes, bytes + ctx.codelength);
    g_parsed.type = ctx.resulttype;
    free(code);
}

sql_statement* KeepExpression(sql_database* db, sql_token* expr)
{
    Keep(db, expr, nullptr, nullptr);
    return nullptr;
}

sql_statement* KeepFirstColumn(sql_database* db, sql_list* columns, sql_fromclause* from,
                               sql_searchclause*, int32_t, sql_token*, sql_token*, sql_token*,
                               sql_token*, sql_token*, int32_t)
{
    sql_table* table = from ? sql_findtable(db, from->table->text) : nullptr;
    Keep(db, columns->first->expr, table, g_parsed.params);
    return nullptr;
}

// The other statement rules are never reached by the texts below.
sql_grammaractions KeepActions()
{
    sql_grammaractions actions{};
    actions.select     = KeepFirstColumn;
    actions.expression = KeepExpression;
    return actions;
}

} // namespace

class CParsedExprTest : public CExprTest
{
protected:
    // Compiles a statement text, or one expression when it is no SELECT.
    bool Parse(const char* text)
    {
        g_parsed = SParsed{};
        sqltest::Messages().clear();
        const int start = strncmp(text, "SELECT", 6) == 0 ? 0 : TK_EXPRESSION;
        const sql_grammaractions actions = KeepActions();
        return sql_guarded(m_pDb, false, [&] {
            sql_compilewith(m_pDb, text, -1, start, &actions);
            return true;
        });
    }
};

TEST_F(CParsedExprTest, TextCompilesToGoldenBytes)
{
    struct SCase
    {
        const char* text;
        CExprCode       code;
        int         type;
    };
    const SCase cases[] = {
        {"1 + 2 * 3", CExprCode().Integer(1).Integer(2).Integer(3).Op(OP_STAR).Op(OP_PLUS).End(),
         SQL_TYPE_INT},
        {"(1 + 2) * 3", CExprCode().Integer(1).Integer(2).Op(OP_PLUS).Integer(3).Op(OP_STAR).End(),
         SQL_TYPE_INT},
        {"10 - 4 - 3", CExprCode().Integer(10).Integer(4).Op(OP_MINUS).Integer(3).Op(OP_MINUS).End(),
         SQL_TYPE_INT},
        {"-2 * 3", CExprCode().Integer(2).Op(OP_UMINUS).Integer(3).Op(OP_STAR).End(), SQL_TYPE_INT},
        {"NOT 1 = 2", CExprCode().Integer(1).Integer(2).Op(OP_EQ).Op(OP_NOT).End(), SQL_TYPE_INT},
        {"1 < 2 AND 3 | 4 OR 0",
         CExprCode()
             .Integer(1)
             .Integer(2)
             .Op(OP_LT)
             .Integer(3)
             .Integer(4)
             .Op(OP_BITOR)
             .Op(OP_AND)
             .Integer(0)
             .Op(OP_OR)
             .End(),
         SQL_TYPE_INT},
        {"IF 1 THEN 2 ELSE 3 + 4",
         CExprCode().Integer(2).Integer(3).Integer(4).Op(OP_PLUS).Integer(1).Op(OP_IF).End(),
         SQL_TYPE_INT},
        {"'a' || 'b' || 'c'",
         CExprCode().String("a").String("b").Op(OP_CONCAT).String("c").Op(OP_CONCAT).End(),
         SQL_TYPE_STRING},
        {"1 + 2 : TIME", CExprCode().Integer(1).Integer(2).Op(OP_PLUS).Op(OP_FORMAT).Int(0x10).End(),
         SQL_TYPE_STRING},
        {"SUBSTR('abc', 1, 0x1F)",
         CExprCode().String("abc").Integer(1).Integer(31).Op(OP_SUBSTR).End(), SQL_TYPE_STRING},
        {"types.type[?2]^ext",
         TypesTypeExt(),
         SQL_TYPE_STRING},
        {"SELECT id * 2 FROM t", CExprCode().Op(OP_COLUMN_I).Index(0).Integer(2).Op(OP_STAR).End(),
         SQL_TYPE_INT},
        {"SELECT name || $1 FROM t",
         CExprCode().Op(OP_COLUMN_S).Index(1).Op(OP_STRING_PARAM).Index(0).Op(OP_CONCAT).End(),
         SQL_TYPE_STRING},
        {"SELECT count(*) FROM t", CExprCode().Op(OP_COUNT).End(), SQL_TYPE_AGGREGATE},
        {"SELECT * FROM t", CExprCode(), SQL_TYPE_ROW},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Parse(c.text)) << sqltest::Messages().front();
        EXPECT_EQ(g_parsed.code, c.code.m_bytes);
        EXPECT_EQ(g_parsed.type, c.type);
    }
    ASSERT_TRUE(Parse("SELECT ?2 + atoi($1) FROM t"));
    EXPECT_EQ(g_parsed.params[0], SQL_TYPE_STRING);
    EXPECT_EQ(g_parsed.params[1], SQL_TYPE_INT);
}

TEST_F(CParsedExprTest, BadTextFailsWithTheRulesMessage)
{
    struct SCase
    {
        const char* text;
        const char* message;
    };
    const SCase cases[] = {
        {"'a' = 'b'", "sql_compiler(1323): [Invalid Op Syntax] The mathematical OPs require both "
                      "sides of the equation be integers.\n"},
        {"'a' || 1", "sql_compiler(1370): [Invalid Op Syntax] OP_CONCAT requires the left hand "
                     "side to be a string and the right hand side to be a string.\n"},
        {"IF 1 THEN 'a' ELSE 2", "sql_compiler(1195): [Invalid Op Syntax] OP_IFTHENELSE requires "
                                 "the left hand side to be the same as the right hand side.\n"},
        {"IF 'x' THEN 1 ELSE 2", "sql_compiler(1189): [Invalid Op Syntax] OP_IF requires that "
                                 "the right hand side be an integer.\n"},
        {"NOT 'x'", "sql_compiler(1200): [Invalid Op Syntax] OP_NOT requires the left hand side "
                    "to be invalid and the right hand side to be an integer.\n"},
        {"-'x'", "sql_compiler(1284): [Invalid Op Syntax] OP_UMINUS requires the left hand side "
                 "to be invalid and the right hand side to be an integer.\n"},
        {"ABS('x')", "sql_compiler(1395): [Invalid Op Syntax] OP_ABS requires that the right "
                     "hand side be an integer.\n"},
        {"$1", "sql_compiler(1334): [Invalid Op Syntax] OP_STRING_PARAM requires that the parser "
               "have params.\n"},
        {"SELECT ?65 FROM t", "sql_compiler(1342): [Overflow] Maximum number of columns in the "
                              "table. Cannot add column.\n"},
        {"SELECT ?0 FROM t", "sql_compiler(1342): [Overflow] Maximum number of columns in the "
                             "table. Cannot add column.\n"},
        {"SELECT $0 FROM t", "sql_compiler(1335): [Overflow] Maximum number of columns in the "
                             "table. Cannot add column.\n"},
        {"SELECT name = 1 FROM t", "sql_compiler(1323): [Invalid Op Syntax] The mathematical OPs "
                                   "require both sides of the equation be integers.\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Parse(c.text));
        ASSERT_EQ(sqltest::Messages().size(), 1u);
        EXPECT_EQ(sqltest::Messages().front(), c.message);
    }
}

// Compiled blocks outlive the compiler and the evaluator reads them by these
// byte values and operand sizes, so they are pinned here one by one.
TEST(SqlOpTable, OpCodesHaveTheirFixedBytesNamesAndOperands)
{
    struct SCase
    {
        int             op;
        uint8_t         byte;
        const char*     name;
        sql_operandkind operand;
    };
    constexpr sql_operandkind none = SQL_OPERAND_NONE, i32 = SQL_OPERAND_INT,
                              idx = SQL_OPERAND_INDEX, text = SQL_OPERAND_TEXT,
                              code = SQL_OPERAND_CODE;
    const SCase cases[] = {
        {OP_IF, 0x01, "OP_IF", none},
        {OP_CONCAT, 0x06, "OP_CONCAT", none},
        {OP_OR, 0x08, "OP_OR", none},
        {OP_AND, 0x09, "OP_AND", none},
        {OP_NOT, 0x0a, "OP_NOT", none},
        {OP_LIKE, 0x0b, "OP_LIKE", none},
        {OP_MATCH, 0x0c, "OP_MATCH", none},
        {OP_NE, 0x0d, "OP_NE", none},
        {OP_EQ, 0x0e, "OP_EQ", none},
        {OP_NOTLIKE, 0x10, "OP_NOTLIKE", none},
        {OP_GT, 0x11, "OP_GT", none},
        {OP_LE, 0x12, "OP_LE", none},
        {OP_LT, 0x13, "OP_LT", none},
        {OP_GE, 0x14, "OP_GE", none},
        {OP_BITAND, 0x16, "OP_BITAND", none},
        {OP_BITOR, 0x17, "OP_BITOR", none},
        {OP_LSHIFT, 0x18, "OP_LSHIFT", none},
        {OP_RSHIFT, 0x19, "OP_RSHIFT", none},
        {OP_PLUS, 0x1a, "OP_PLUS", none},
        {OP_MINUS, 0x1b, "OP_MINUS", none},
        {OP_STAR, 0x1c, "OP_STAR", none},
        {OP_SLASH, 0x1d, "OP_SLASH", none},
        {OP_REM, 0x1e, "OP_REM", none},
        {OP_UMINUS, 0x20, "OP_UMINUS", none},
        {OP_BITNOT, 0x22, "OP_BITNOT", none},
        {OP_COUNT, 0x26, "OP_COUNT", none},
        {OP_MIN, 0x27, "OP_MIN", none},
        {OP_MAX, 0x28, "OP_MAX", none},
        {OP_SUM, 0x3f, "OP_SUM", none},
        {OP_ROWINDEX, 0x29, "OP_ROWINDEX", none},
        {OP_AT, 0x2a, "OP_AT", none},
        {OP_TOTAL, 0x2b, "OP_TOTAL", none},
        {OP_ROWCOUNT, 0x2c, "OP_ROWCOUNT", none},
        {OP_ABS, 0x2e, "OP_ABS", none},
        {OP_EVAL, 0x2f, "OP_EVAL", none},
        {OP_EVAL_S, 0x30, "OP_EVAL_S", none},
        {OP_LAST_INSERT, 0x31, "OP_LAST_INSERT", none},
        {OP_INTEGER, 0x33, "OP_INTEGER", i32},
        {OP_INT_PARAM, 0x34, "OP_INT_PARAM", idx},
        {OP_GLOBAL_PARAM, 0x35, "OP_GLOBAL_PARAM", idx},
        {OP_ATOI, 0x37, "OP_ATOI", none},
        {OP_STRING, 0x38, "OP_STRING", text},
        {OP_STRING_PARAM, 0x39, "OP_STRING_PARAM", idx},
        {OP_PRINT, 0x3a, "OP_PRINT", none},
        {OP_RUN, 0x3b, "OP_RUN", none},
        {OP_SUBSTR, 0x3c, "OP_SUBSTR", none},
        {OP_TOKEN, 0x3d, "OP_TOKEN", none},
        {OP_BIT, 0x3e, "OP_BIT", none},
        {OP_DOT, 0x40, "OP_DOT", none},
        {OP_RND, 0x44, "OP_RND", none},
        {OP_PS, 0x46, "OP_PS", i32},
        {OP_CALL, 0x81, "OP_CALL", code},
        {OP_MAX2, 0x82, "OP_MAX2", none},
        {OP_MIN2, 0x83, "OP_MIN2", none},
        {OP_UPVALUE_S, 0x84, "OP_UPVALUE_S", none},
        {OP_PS_X, 0x86, "OP_PS_X", i32},
        {OP_UPVALUE_I, 0x87, "OP_UPVALUE_I", none},
        {OP_FORMAT, 0x88, "OP_FORMAT", i32},
        {OP_EXTERN, 0x89, "OP_EXTERN", none},
        {OP_HOOK, 0x8b, "OP_HOOK", none},
        {OP_CS, 0x8c, "OP_CS", none},
        {OP_SET_S, 0x8d, "OP_SET_S", none},
        {OP_SET_I_FROM_S, 0x8e, "OP_SET_I_FROM_S", none},
        {OP_SET_S_FROM_I, 0x8f, "OP_SET_S_FROM_I", none},
        {OP_SET_I, 0x90, "OP_SET_I", none},
        {OP_COLUMN_S, 0x94, "OP_COLUMN_S", idx},
        {OP_COLUMN_I, 0x95, "OP_COLUMN_I", idx},
        {OP_COLUMN_REF, 0x96, "OP_COLUMN_REF", idx},
        {OP_ACCESS_ROW_S, 0x98, "OP_ACCESS_ROW_S", none},
        {OP_ACCESS_ROW_I, 0x99, "OP_ACCESS_ROW_I", none},
        {OP_LOOKUP_S, 0x9a, "OP_LOOKUP_S", none},
        {OP_LOOKUP_I, 0x9b, "OP_LOOKUP_I", none},
        {OP_CFUNC_I, 0x9d, "OP_CFUNC_I", none},
        {OP_CFUNC_S, 0x9e, "OP_CFUNC_S", none},
        {OP_END, 0x80, "OP_END", none},
    };
    int ops = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<uint8_t>(c.op), c.byte);
        const sql_opinfo* info = sql_findop(static_cast<int8_t>(c.byte));
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, c.name);
        EXPECT_EQ(info->operand, c.operand);
        EXPECT_FALSE(info->nodeonly);
        ++ops;
    }
    // Every other byte is no op that code can hold.
    for (int b = -128; b < 128; b++)
        if (const sql_opinfo* info = sql_findop(b); info && !info->nodeonly)
            --ops;
    EXPECT_EQ(ops, 0);
}
