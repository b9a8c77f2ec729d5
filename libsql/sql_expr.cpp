// Expression compiler: expression trees to op-code blocks.
//
// A tree is compiled bottom-up, left child, right child, then the node
// itself, so the code is in postfix order and the evaluator needs no jumps.
// Every node checks its children's value types against its op's rule before
// it writes a byte; a mismatch stops the compile with the rule's message.
#include "libsql/sql_ops.h"

#include "libsql/sql_int.h"
#include "libsql/sql_parser.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kUnit = "sql_compiler";

// Lines of the compiler's own messages (the op table carries the rest).
constexpr int kLineNoSuchOp       = 1112;
constexpr int kLineMath           = 1323;
constexpr int kLineStringParamUse = 1334;
constexpr int kLineStringParam    = 1335;
constexpr int kLineIntParam       = 1342;
constexpr int kLineCodeOverflow   = 1404;
constexpr int kLineInfoText       = 1405;

constexpr const char* kNoSuchOp = "[Invalid Op Syntax] No such Op.";
constexpr const char* kMathRule =
    "[Invalid Op Syntax] The mathematical OPs require both sides of the equation be integers.";
constexpr const char* kNoParams =
    "[Invalid Op Syntax] OP_STRING_PARAM requires that the parser have params.";
constexpr const char* kParamRange =
    "[Overflow] Maximum number of columns in the table. Cannot add column.";
constexpr const char* kCodeOverflow = "[Overflow] Expression too long: its code exceeds %d bytes.";
constexpr const char* kInfoNotText = "[Type Error] The CS expression must be a string.";

// Of two nodes on a path from the root at least one writes a byte (the nodes
// that write nothing are leaves or sit right under a node that writes), so a
// deeper tree needs more code than a block holds.  Refusing it early keeps
// the recursion short.
constexpr int kMaxDepth = 2 * SQL_CODE_MAX;

constexpr int A = SQL_ANY_TYPE;

struct OpRow
{
    int        op;
    sql_opinfo info;
};

constexpr sql_opinfo Row(const char* name, sql_operandkind operand, sql_oprule rule, int left,
                         int right, int result, int line, const char* error)
{
    return sql_opinfo{name,
                      operand,
                      rule,
                      static_cast<int8_t>(left),
                      static_cast<int8_t>(right),
                      static_cast<int8_t>(result),
                      static_cast<int16_t>(line),
                      error,
                      false};
}

// Integer operation with the mathematical rule.
constexpr sql_opinfo Math(const char* name)
{
    return Row(name, SQL_OPERAND_NONE, SQL_RULE_MATH, 1, 1, SQL_TYPE_INT, kLineMath, kMathRule);
}

// Operation with fixed operand types.
constexpr sql_opinfo Typed(const char* name, int left, int right, int result, int line,
                           const char* error, sql_operandkind operand = SQL_OPERAND_NONE)
{
    return Row(name, operand, SQL_RULE_TYPES, left, right, result, line, error);
}

// Operation without a check.
constexpr sql_opinfo Free(const char* name, int result, sql_operandkind operand = SQL_OPERAND_NONE)
{
    return Row(name, operand, SQL_RULE_ANY, A, A, result, 0, nullptr);
}

// Operation the compiler appends itself; no tree node has this type.
constexpr sql_opinfo Appended(const char* name, int result = SQL_TYPE_NONE,
                              sql_operandkind operand = SQL_OPERAND_NONE)
{
    return Row(name, operand, SQL_RULE_APPENDED, A, A, result, 0, nullptr);
}

// Node type that never appears in code as such.
constexpr sql_opinfo NodeOnly(sql_opinfo info)
{
    info.nodeonly = true;
    return info;
}

constexpr const char* kMinMaxSum = "[Invalid Op Syntax] AGGREGATE OP_MIN or OP_MAX or OP_SUM requires "
                                   "the left hand side to be an integer and the right hand side to be "
                                   "invalid.";
constexpr const char* kLike = "[Invalid Op Syntax] OP_LIKE or OP_NOTLIKE requires the left hand side "
                              "to be a string and the right hand side to be a string.";
constexpr const char* kAtTotal = "[Invalid Op Syntax] OP_AT or OP_TOTAL requires both the left hand "
                                 "side and right hand side to be invalid.";
constexpr const char* kUpvalue = "[Syntax Error] expected ^<string>.";

constexpr OpRow kOps[] = {
    {OP_IF, Typed("OP_IF", A, 1, SQL_RESULT_LEFT, 1189,
                  "[Invalid Op Syntax] OP_IF requires that the right hand side be an integer.")},
    {SQL_NODE_IFTHENELSE,
     NodeOnly(Row("OP_IFTHENELSE", SQL_OPERAND_NONE, SQL_RULE_SAME, A, A, SQL_RESULT_LEFT, 1195,
                "[Invalid Op Syntax] OP_IFTHENELSE requires the left hand side to be the same as the "
                "right hand side."))},
    {OP_CONCAT, Typed("OP_CONCAT", 2, 2, 2, 1370,
                      "[Invalid Op Syntax] OP_CONCAT requires the left hand side to be a string and "
                      "the right hand side to be a string.")},
    {OP_OR, Math("OP_OR")},
    {OP_AND, Math("OP_AND")},
    {OP_NOT, Typed("OP_NOT", 0, 1, 1, 1200,
                   "[Invalid Op Syntax] OP_NOT requires the left hand side to be invalid and the "
                   "right hand side to be an integer.")},
    {OP_LIKE, Typed("OP_LIKE", 2, 2, 1, 1360, kLike)},
    {OP_MATCH, Typed("OP_MATCH", 2, 2, 1, 1365,
                     "[Invalid Op Syntax] OP_MATCH requires the left hand side to be a string and "
                     "the right hand side to be a string.")},
    {OP_NE, Math("OP_NE")},
    {OP_EQ, Math("OP_EQ")},
    {OP_NOTLIKE, Typed("OP_NOTLIKE", 2, 2, 1, 1360, kLike)},
    {OP_GT, Math("OP_GT")},
    {OP_LE, Math("OP_LE")},
    {OP_LT, Math("OP_LT")},
    {OP_GE, Math("OP_GE")},
    {OP_BITAND, Math("OP_BITAND")},
    {OP_BITOR, Math("OP_BITOR")},
    {OP_LSHIFT, Math("OP_LSHIFT")},
    {OP_RSHIFT, Math("OP_RSHIFT")},
    {OP_PLUS, Math("OP_PLUS")},
    {OP_MINUS, Math("OP_MINUS")},
    {OP_STAR, Math("OP_STAR")}, // without children: the whole row, see CompileNode
    {OP_SLASH, Math("OP_SLASH")},
    {OP_REM, Math("OP_REM")},
    {OP_UMINUS, Typed("OP_UMINUS", 0, 1, 1, 1284,
                      "[Invalid Op Syntax] OP_UMINUS requires the left hand side to be invalid and "
                      "the right hand side to be an integer.")},
    {OP_BITNOT, Typed("OP_BITNOT", 0, 1, 1, 1289,
                      "[Invalid Op Syntax] OP_BITNOT requires the left hand side to be invalid and "
                      "the right hand side to be an integer.")},
    {OP_COUNT, Typed("OP_COUNT", 0, 0, SQL_TYPE_AGGREGATE, 1239,
                     "[Invalid Op Syntax] OP_COUNT requires both the left hand side and right hand "
                     "side to be invalid.")},
    {OP_MIN, Typed("OP_MIN", 1, 0, SQL_TYPE_AGGREGATE, 1207, kMinMaxSum)},
    {OP_MAX, Typed("OP_MAX", 1, 0, SQL_TYPE_AGGREGATE, 1207, kMinMaxSum)},
    {OP_SUM, Typed("OP_SUM", 1, 0, SQL_TYPE_AGGREGATE, 1207, kMinMaxSum)},
    {OP_ROWINDEX, Free("OP_ROWINDEX", 1)},
    {OP_AT, Typed("OP_AT", 0, 0, 1, 1174, kAtTotal)},
    {OP_TOTAL, Typed("OP_TOTAL", 0, 0, 1, 1174, kAtTotal)},
    {OP_ROWCOUNT, Typed("OP_ROWCOUNT", 0, 0, 1, 1294,
                        "[Invalid Op Syntax] OP_ROWCOUNT requires both the left hand side and right "
                        "hand side to be invalid.")},
    {OP_ABS, Typed("OP_ABS", A, 1, 1, 1395,
                   "[Invalid Op Syntax] OP_ABS requires that the right hand side be an integer.")},
    {OP_EVAL, Typed("OP_EVAL", 2, 0, 1, 1179,
                    "[Invalid Op Syntax] OP_EVAL requires the left hand side to be a string and the "
                    "right hand side to be invalid.")},
    {OP_EVAL_S, Typed("OP_EVAL_S", 2, 0, 2, 1184,
                      "[Invalid Op Syntax] OP_EVAL_S requires the left hand side to be a string and "
                      "the right hand side to be invalid.")},
    {OP_LAST_INSERT,
     Typed("OP_LAST_INSERT", 2, 0, 1, 1400, "[Syntax Error] Invalid argument to last_insert.")},
    {SQL_NODE_HEXNUMBER, NodeOnly(Free("HEXNUMBER", 1))}, // written as OP_INTEGER
    {OP_INTEGER, Free("OP_INTEGER", 1, SQL_OPERAND_INT)},
    {OP_INT_PARAM, Free("OP_INT_PARAM", 1, SQL_OPERAND_INDEX)},
    {OP_GLOBAL_PARAM, Typed("OP_GLOBAL_PARAM", 0, 0, SQL_RESULT_COMPUTED, 1328,
                            "[Invalid Op Syntax] '@' global parameter must have right and left hand "
                            "sides be invalid.",
                            SQL_OPERAND_INDEX)},
    {SQL_NODE_IDENT, NodeOnly(Free("IDENT", SQL_RESULT_COMPUTED))}, // a column, else OP_STRING
    {OP_ATOI, Typed("OP_ATOI", 2, 0, 1, 1132,
                    "[Invalid Op Syntax] OP_ATOI requires the left hand side to be a string and the "
                    "right hand side to be invalid.")},
    {OP_STRING, Free("OP_STRING", 2, SQL_OPERAND_TEXT)},
    {OP_STRING_PARAM, Free("OP_STRING_PARAM", 2, SQL_OPERAND_INDEX)},
    {OP_PRINT, Typed("OP_PRINT", 2, 0, 2, 1152,
                     "[Invalid Op Syntax] OP_PRINT requires the left hand side to be a string and "
                     "the right hand side to be invalid.")},
    {OP_RUN, Typed("OP_RUN", 1, 0, 2, 1229,
                   "[Invalid Op Syntax] OP_RUN requires the left hand side to be an integer and the "
                   "right hand side to be invalid.")},
    {OP_SUBSTR, Typed("OP_SUBSTR", 2, 1, 2, 1375,
                      "[Invalid Op Syntax] OP_SUBSTR requires the left hand side to be a string and "
                      "the right hand side to be an integer.")},
    {OP_TOKEN,
     Typed("OP_TOKEN", 1, 2, 2, 1168, "[Invalid Op Syntax] OP_TOKEN requires (integer, string).")},
    {OP_BIT, Typed("OP_BIT", 1, 1, 1, 1234, "[Invalid Op Syntax] bit( integer, integer ).")},
    {OP_DOT, Typed("OP_DOT", 2, 2, SQL_TYPE_COLUMN, 1261,
                   "[Invalid Op Syntax] OP_DOT requires the left hand side to be a string and the "
                   "right hand side to be a string.")},
    {OP_RND, Math("OP_RND")},
    {OP_PS, Typed("OP_PS", 0, 0, 1, 1145,
                  "[Invalid Op Syntax] OP_PS requires both the left hand side and right hand side to "
                  "be invalid.",
                  SQL_OPERAND_INT)},
    {SQL_NODE_PAIR, NodeOnly(Free("argument pair", SQL_RESULT_COMPUTED))},
    {OP_END, Appended("OP_END")},
    {OP_CALL, Typed("OP_CALL", 0, 0, SQL_RESULT_COMPUTED, 1212,
                    "[Invalid Op Syntax] OP_CALL requires the left hand side to be invalid and the "
                    "right hand side to be invalid.",
                    SQL_OPERAND_CODE)},
    {OP_MAX2, Math("OP_MAX2")},
    {OP_MIN2, Math("OP_MIN2")},
    {OP_UPVALUE_S, Typed("OP_UPVALUE_S", 2, 0, 2, 1224, kUpvalue)},
    {OP_PS_X, Typed("OP_PS_X", 1, 0, 1, 1138,
                    "[Invalid Op Syntax] OP_PS_X requires the left hand side to be an integer and "
                    "the right hand side to be invalid.",
                    SQL_OPERAND_INT)},
    {OP_UPVALUE_I, Typed("OP_UPVALUE_I", 2, 0, 1, 1219, kUpvalue)},
    {OP_FORMAT, Free("OP_FORMAT", 2, SQL_OPERAND_INT)},
    {OP_EXTERN, Typed("OP_EXTERN", 2, 0, 1, 1380,
                      "[Invalid Op Syntax] OP_EXTERN requires the left hand side to be a string and "
                      "the right hand side to be invalid.")},
    {OP_HOOK, Typed("OP_HOOK", 1, 2, 2, 1163, "[Syntax Error] ':' expects <integer>:<string>.")},
    {OP_CS, Appended("OP_CS")},
    {OP_SET_S, Appended("OP_SET_S")},
    {OP_SET_I_FROM_S, Appended("OP_SET_I_FROM_S")},
    {OP_SET_S_FROM_I, Appended("OP_SET_S_FROM_I")},
    {OP_SET_I, Appended("OP_SET_I")},
    {OP_COLUMN_S, Appended("OP_COLUMN_S", 2, SQL_OPERAND_INDEX)},
    {OP_COLUMN_I, Appended("OP_COLUMN_I", 1, SQL_OPERAND_INDEX)},
    {OP_COLUMN_REF, Appended("OP_COLUMN_REF", SQL_TYPE_NONE, SQL_OPERAND_INDEX)},
    {OP_ACCESS_ROW_S, Typed("OP_ACCESS_ROW_S", SQL_TYPE_ROW, 2, 2, 1279,
                            "[Invalid Op Syntax] OP_ACCESS_ROW_S requires the left hand side to be "
                            "a row and the right hand side to be a string.")},
    {OP_ACCESS_ROW_I, Typed("OP_ACCESS_ROW_I", SQL_TYPE_ROW, 2, 1, 1274,
                            "[Invalid Op Syntax] OP_ACCESS_ROW_I requires the left hand side to be "
                            "a row and the right hand side to be a string.")},
    {OP_LOOKUP_S, Appended("OP_LOOKUP_S", SQL_TYPE_ROW)},
    {OP_LOOKUP_I, Typed("OP_LOOKUP_I", SQL_TYPE_COLUMN, A, SQL_TYPE_ROW, 1266,
                        "[Invalid Op Syntax] OP_LOOKUP_I requires the left hand side to be a "
                        "column.")},
    {OP_CFUNC_I, Typed("OP_CFUNC_I", 2, 2, 1, 1390,
                       "[Syntax Error] call to c function needs .name( 'param' ).")},
    {OP_CFUNC_S, Typed("OP_CFUNC_S", 2, 2, 2, 1385,
                       "[Syntax Error] call to c function needs ^name( 'param' ).")},
};

// The rows by their byte value; node types and op codes share one byte range
// without colliding.
constexpr std::array<sql_opinfo, 256> BuildOpTable()
{
    std::array<sql_opinfo, 256> table{};
    for (const OpRow& row : kOps)
        table[static_cast<uint8_t>(row.op)] = row.info;
    return table;
}

constexpr std::array<sql_opinfo, 256> kOpTable = BuildOpTable();

bool Accepts(const sql_opinfo& op, int left, int right)
{
    switch (op.rule)
    {
    case SQL_RULE_TYPES:
        return (op.left == A || left == op.left) && (op.right == A || right == op.right);
    case SQL_RULE_SAME:
        return left == right;
    case SQL_RULE_MATH:
        return left == SQL_TYPE_INT && right == SQL_TYPE_INT;
    default:
        return true;
    }
}

// One compile of one expression: the code buffer and where it is written to.
class CExprCompiler
{
public:
    CExprCompiler(sql_database* db, sql_compilecontext* ctx, uint8_t* code)
        : m_db(db), m_ctx(ctx), m_code(code)
    {
    }

    int Compile(const sql_token* node, int depth);
    void Finish(int type);
    int Length() const { return m_nLength; }

private:
    [[noreturn]] void Fail(int line, const char* text);
    void Reserve(int bytes);
    void PutOp(int op);
    void PutInt(int32_t value);
    void PutIndex(int index);
    void PutText(const char* text, int length);
    void PutCode(const sql_code* code);

    int CompileName(const sql_token* node);
    int CompileParam(const sql_token* node, int type);
    int GlobalType(int index) const;

    sql_database*       m_db;
    sql_compilecontext* m_ctx;
    uint8_t*            m_code;        // SQL_CODE_MAX bytes
    int                 m_nLength = 0; // bytes written
};

void CExprCompiler::Fail(int line, const char* text)
{
    sql_raise(m_db, kUnit, line, "%s", text);
}

void CExprCompiler::Reserve(int bytes)
{
    if (m_nLength + bytes > SQL_CODE_MAX)
        sql_raise(m_db, kUnit, kLineCodeOverflow, kCodeOverflow, SQL_CODE_MAX);
}

void CExprCompiler::PutOp(int op)
{
    Reserve(1);
    m_code[m_nLength++] = static_cast<uint8_t>(op);
}

void CExprCompiler::PutInt(int32_t value)
{
    Reserve(4);
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        m_code[m_nLength++] = static_cast<uint8_t>(bits >> (8 * i));
}

void CExprCompiler::PutIndex(int index)
{
    Reserve(1);
    m_code[m_nLength++] = static_cast<uint8_t>(index);
}

void CExprCompiler::PutText(const char* text, int length)
{
    Reserve(length + 1);
    if (length > 0)
        memcpy(m_code + m_nLength, text, static_cast<size_t>(length));
    m_nLength += length;
    m_code[m_nLength++] = 0;
}

void CExprCompiler::PutCode(const sql_code* code)
{
    Reserve(8);
    const uint64_t bits = reinterpret_cast<uintptr_t>(code);
    for (int i = 0; i < 8; i++)
        m_code[m_nLength++] = static_cast<uint8_t>(bits >> (8 * i));
}

// A name is a column of the statement's table when it has one; otherwise it
// stands for its own text.
int CExprCompiler::CompileName(const sql_token* node)
{
    if (m_ctx->table)
    {
        if (const sql_column* column = sql_findcolumn(m_ctx->table, node->text))
        {
            const bool text = column->type == SQL_TYPE_STRING;
            PutOp(text ? OP_COLUMN_S : OP_COLUMN_I);
            PutIndex(column->position);
            return text ? SQL_TYPE_STRING : SQL_TYPE_INT;
        }
    }
    PutOp(OP_STRING);
    PutText(node->text, node->length);
    return SQL_TYPE_STRING;
}

// "?" and "$" parameters: the index is recorded with its type so the front
// end knows how to bind the argument.
int CExprCompiler::CompileParam(const sql_token* node, int type)
{
    const bool text = type == SQL_TYPE_STRING;
    if (text && !m_ctx->paramtypes)
        Fail(kLineStringParamUse, kNoParams);
    if (node->value < 0 || node->value >= SQL_MAX_PARAMS)
        Fail(text ? kLineStringParam : kLineIntParam, kParamRange);
    if (m_ctx->paramtypes)
        m_ctx->paramtypes[node->value] = type;
    PutOp(text ? OP_STRING_PARAM : OP_INT_PARAM);
    PutIndex(node->value);
    return type;
}

// A global slot's type is what it holds while the statement is compiled.
int CExprCompiler::GlobalType(int index) const
{
    return m_db->schema->globals[index].type;
}

int CExprCompiler::Compile(const sql_token* node, int depth)
{
    if (!node)
        return SQL_TYPE_NONE;
    if (depth > kMaxDepth)
        sql_raise(m_db, kUnit, kLineCodeOverflow, kCodeOverflow, SQL_CODE_MAX);

    const int left  = Compile(node->left, depth + 1);
    const int right = Compile(node->right, depth + 1);

    const sql_opinfo* found = sql_findop(node->kind);
    if (!found || found->rule == SQL_RULE_APPENDED)
        Fail(kLineNoSuchOp, kNoSuchOp);
    const sql_opinfo& op = *found;
    if (node->kind == OP_STAR && !node->left && !node->right)
        return SQL_TYPE_ROW; // the whole row of "*": no code
    if (!Accepts(op, left, right))
        Fail(op.line, op.error);

    switch (node->kind)
    {
    case SQL_NODE_IDENT:
        return CompileName(node);
    case SQL_NODE_IFTHENELSE:
        return left;
    case SQL_NODE_PAIR:
        return node->right ? right : left;
    case SQL_NODE_HEXNUMBER:
        PutOp(OP_INTEGER);
        PutInt(node->value);
        return SQL_TYPE_INT;
    case OP_INT_PARAM:
        return CompileParam(node, SQL_TYPE_INT);
    case OP_STRING_PARAM:
        return CompileParam(node, SQL_TYPE_STRING);
    case OP_GLOBAL_PARAM:
        if (node->value < 0 || node->value >= SQL_MAX_GLOBALS)
            Fail(kLineIntParam, kParamRange);
        PutOp(OP_GLOBAL_PARAM);
        PutIndex(node->value);
        return GlobalType(node->value);
    case OP_CALL: {
        const sql_definition* def = sql_tokendefinition(node);
        assert(def); // the grammar refuses a call of an undefined name
        PutOp(OP_CALL);
        PutCode(def->code);
        return def->type;
    }
    case OP_LOOKUP_I:
        PutOp(right == SQL_TYPE_STRING ? OP_LOOKUP_S : OP_LOOKUP_I);
        return SQL_TYPE_ROW;
    default:
        break;
    }

    PutOp(node->kind);
    switch (op.operand)
    {
    case SQL_OPERAND_INT:
        PutInt(node->value);
        break;
    case SQL_OPERAND_TEXT:
        PutText(node->text, node->length);
        break;
    default:
        break;
    }
    return op.result == SQL_RESULT_LEFT ? left : op.result;
}

// The store suffix of assignments and the end mark.
void CExprCompiler::Finish(int type)
{
    if (m_nLength == 0)
        return;
    if (m_ctx->assignflags & SQL_ASSIGN_COLUMN)
    {
        assert(m_ctx->table && m_ctx->column >= 0 && m_ctx->column < m_ctx->table->columncount);
        const sql_column& column = m_ctx->table->columns[m_ctx->column];
        const bool textValue = type == SQL_TYPE_STRING;
        PutOp(OP_COLUMN_REF);
        PutIndex(column.position);
        if (column.type == SQL_TYPE_STRING)
            PutOp(textValue ? OP_SET_S : OP_SET_S_FROM_I);
        else
            PutOp(textValue ? OP_SET_I_FROM_S : OP_SET_I);
    }
    if (m_ctx->assignflags & SQL_ASSIGN_INFO)
    {
        // The evaluator reads the value under OP_CS as a text address, so a
        // number here would make it read arbitrary memory.
        if (type != SQL_TYPE_STRING)
            Fail(kLineInfoText, kInfoNotText);
        PutOp(OP_CS);
    }
    PutOp(OP_END);
}

} // namespace

const sql_opinfo* sql_findop(int op)
{
    if (op < -128 || op > 127)
        return nullptr;
    const sql_opinfo& info = kOpTable[static_cast<uint8_t>(op)];
    return info.name ? &info : nullptr;
}

sql_code* sql_compileexpr(sql_database* db, sql_token* expr, sql_compilecontext* ctx)
{
    ctx->code       = nullptr;
    ctx->codelength = 0;
    ctx->resulttype = SQL_TYPE_NONE;

    // Freed here when the compile raises an error; the error passes on.
    std::unique_ptr<uint8_t, decltype(&free)> buffer(
        static_cast<uint8_t*>(sql_alloc(db, SQL_CODE_MAX)), &free);
    CExprCompiler compiler(db, ctx, buffer.get());
    const int type = compiler.Compile(expr, 0);
    compiler.Finish(type);
    ctx->resulttype = type;
    if (compiler.Length() == 0)
        return nullptr;

    ctx->code = static_cast<sql_code*>(
        sql_realloc(db, buffer.get(), static_cast<size_t>(compiler.Length())));
    buffer.release();
    ctx->codelength = compiler.Length();
    return ctx->code;
}
