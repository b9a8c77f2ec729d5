// Op codes of compiled expressions, the node types of expression trees and
// the compile-time value types.
//
// A code block is a byte array: each op is one signed byte followed by its
// inline operand, if it has one, and the block ends with OP_END.
//
//   operand              size    layout
//   SQL_OPERAND_INT      4       signed 32-bit, little endian
//   SQL_OPERAND_INDEX    1       unsigned byte (column position or slot index)
//   SQL_OPERAND_TEXT     n + 1   the characters and a NUL
//   SQL_OPERAND_CODE     8       address of a named expression's code block,
//                                little endian; read it with memcpy, it is
//                                not aligned
//
// Where an operator has a token kind of its own, its op code is that kind's
// number, so the grammar can hand a token straight on as an expression node.
// The numbers are fixed: compiled blocks are kept for the life of the schema
// and the evaluator dispatches on them.
#pragma once

#include "libsql/sql_int.h"
#include "libsql/sql_tokens.h"

#include <cstdint>

struct sql_token;

// Value types as the compiler sees them, beside those of sql.h (none,
// integer, string, aggregate).
enum
{
    SQL_TYPE_COLUMN = 3, // a table and one of its columns (two stack entries)
    SQL_TYPE_ROW    = 4, // a table and a row number, or the whole row of "*"
};

enum sql_opcode : int
{
    OP_IF           = TK_IF,          // then, else, cond -> value
    OP_CONCAT       = TK_CONCAT,
    OP_OR           = TK_OR,
    OP_AND          = TK_AND,
    OP_NOT          = TK_NOT,
    OP_LIKE         = TK_LIKE,
    OP_MATCH        = TK_MATCH,
    OP_NE           = TK_NE,
    OP_EQ           = TK_EQ,
    OP_NOTLIKE      = TK_NOTLIKE,
    OP_GT           = TK_GT,
    OP_LE           = TK_LE,
    OP_LT           = TK_LT,
    OP_GE           = TK_GE,
    OP_BITAND       = TK_BITAND,
    OP_BITOR        = TK_BITOR,
    OP_LSHIFT       = TK_LSHIFT,
    OP_RSHIFT       = TK_RSHIFT,
    OP_PLUS         = TK_PLUS,
    OP_MINUS        = TK_MINUS,
    OP_STAR         = TK_STAR,
    OP_SLASH        = TK_SLASH,
    OP_REM          = TK_REM,
    OP_UMINUS       = TK_UMINUS,
    OP_BITNOT       = TK_BITNOT,
    OP_COUNT        = TK_COUNT,
    OP_MIN          = TK_MIN,
    OP_MAX          = TK_MAX,
    OP_ROWINDEX     = TK_HASH,
    OP_AT           = TK_AT,
    OP_TOTAL        = TK_TOTAL,
    OP_ROWCOUNT     = TK_ROWCOUNT,
    OP_ABS          = TK_ABS,
    OP_EVAL         = TK_EVAL,
    OP_EVAL_S       = TK_EVAL_S,
    OP_LAST_INSERT  = TK_LAST_INSERT,
    OP_INTEGER      = TK_NUMBER,      // 4-byte value
    OP_INT_PARAM    = TK_QPARAM,      // 1-byte parameter index
    OP_GLOBAL_PARAM = TK_GPARAM,      // 1-byte global slot index
    OP_ATOI         = TK_ATOI,
    OP_STRING       = TK_QUOTED,      // text and NUL
    OP_STRING_PARAM = TK_SPARAM,      // 1-byte parameter index
    OP_PRINT        = TK_PRINT,
    OP_RUN          = TK_RUN,
    OP_SUBSTR       = TK_SUBSTR,
    OP_TOKEN        = TK_TOKEN,
    OP_BIT          = TK_BIT,
    OP_SUM          = TK_SUM,
    OP_DOT          = TK_DOT,
    OP_RND          = TK_RND,
    OP_PS           = 70,             // 4-byte value
    OP_END          = -128,
    OP_CALL         = -127,           // address of a named expression's code
    OP_MAX2         = -126,
    OP_MIN2         = -125,
    OP_UPVALUE_S    = -124,
    OP_PS_X         = -122,           // 4-byte value
    OP_UPVALUE_I    = -121,
    OP_FORMAT       = -120,           // 4-byte number-format flags
    OP_EXTERN       = -119,
    OP_HOOK         = -117,
    OP_CS           = -116,
    OP_SET_S        = -115,
    OP_SET_I_FROM_S = -114,
    OP_SET_S_FROM_I = -113,
    OP_SET_I        = -112,
    OP_COLUMN_S     = -108,           // 1-byte column position
    OP_COLUMN_I     = -107,           // 1-byte column position
    OP_COLUMN_REF   = -106,           // 1-byte column position
    OP_ACCESS_ROW_S = -104,
    OP_ACCESS_ROW_I = -103,
    OP_LOOKUP_S     = -102,
    OP_LOOKUP_I     = -101,
    OP_CFUNC_I      = -99,
    OP_CFUNC_S      = -98,
};

// Node types of expression trees that are no op code of their own.  Every
// other node type is the op code it compiles to (a NUMBER node is OP_INTEGER,
// a QUOTED node OP_STRING, and so on).
enum sql_nodetype : int
{
    SQL_NODE_PAIR       = 0,            // second and third argument of SUBSTR; writes nothing
    SQL_NODE_HEXNUMBER  = TK_HEXNUMBER, // compiles to OP_INTEGER
    SQL_NODE_IDENT      = TK_IDENT,     // a column of the statement's table, else a text
    SQL_NODE_IFTHENELSE = -100,         // the two branches under an IF node; writes nothing
};

// How the bytes after an op code are read.
enum sql_operandkind : uint8_t
{
    SQL_OPERAND_NONE,
    SQL_OPERAND_INT,
    SQL_OPERAND_INDEX,
    SQL_OPERAND_TEXT,
    SQL_OPERAND_CODE,
};

constexpr int SQL_CODE_MAX = 4096; // bytes of one expression's code, OP_END included

// The compile-time check of an op: the operand types it accepts.
enum sql_oprule : uint8_t
{
    SQL_RULE_ANY,      // no check
    SQL_RULE_TYPES,    // left and right must be the given types (SQL_ANY_TYPE: unchecked)
    SQL_RULE_SAME,     // left and right of one type
    SQL_RULE_MATH,     // both sides integers
    SQL_RULE_APPENDED, // written by the compiler itself, never a tree node
};

constexpr int SQL_ANY_TYPE = -1;

// Result types that are not fixed by the table.
constexpr int SQL_RESULT_LEFT     = -1; // the left operand's type
constexpr int SQL_RESULT_COMPUTED = -2; // decided by the compiler (names, globals, calls, pairs, "*")

// One row of the op table.
struct sql_opinfo
{
    const char*     name;     // "OP_EQ"; null for a byte that is no op
    sql_operandkind operand;  // inline operand after the op code
    sql_oprule      rule;     // compile-time type check
    int8_t          left;     // required left type (SQL_RULE_TYPES)
    int8_t          right;    // required right type (SQL_RULE_TYPES)
    int8_t          result;   // value type, or SQL_RESULT_LEFT / SQL_RESULT_COMPUTED
    int16_t         line;     // sql_compiler line of the message when the check fails
    const char*     error;    // the message
    bool            nodeonly; // a node type that never appears in code
};

// The row of an op code or node type, or null when there is none.  Op codes
// and the node types of their own never share a byte value, so one table of
// 256 rows serves the compiler and the evaluator.
const sql_opinfo* sql_findop(int op);

// What the compiler needs to know about the expressions of one statement.
struct sql_compilecontext
{
    sql_database* db;          // the database
    sql_table*    table;       // names resolve against its columns; may be null
    int           assignflags; // SQL_ASSIGN_* below
    int           column;      // position of the target column (SQL_ASSIGN_COLUMN)
    int32_t*      paramtypes;  // 64 entries set to 1 or 2 as "?" and "$" are met, or
                               // null: then "$" parameters are refused
    sql_code*     code;        // the code block of the expression just compiled, or null
    int           codelength;  // its bytes
    int           resulttype;  // its value type
};

enum
{
    SQL_ASSIGN_NONE   = 0,
    SQL_ASSIGN_COLUMN = 2, // store the value into the target column of the current row
    SQL_ASSIGN_INFO   = 8, // apply the value as a \name\value text to the current row
};

// Compiles an expression tree into a code block ending with OP_END, which the
// caller owns and releases with free().  An empty expression (a lone "*")
// gives null.  Errors are reported through sql_raise; the code buffer is
// freed on the way out.
sql_code* sql_compileexpr(sql_database* db, sql_token* expr, sql_compilecontext* ctx);
