// The expression evaluator: runs a compiled code block against one row.
//
// Values are sql_value entries: an integer sign-extended from 32 bits, or
// the address of a text, a table or a column record.  The compiler knows
// which; the evaluator never checks.
//
// Texts that ops produce go to one process-wide scratch area of
// SQL_SCRATCH_SIZE bytes.  An evaluation gives back the scratch it used when
// it ends, so a text result stays valid only until the next evaluation
// writes there: a caller that keeps it copies it (SELECT onto the data
// stack, assignments by interning).  Every write into the scratch and every
// push onto the 64-entry operand stack is checked before it happens; running
// out fails the statement with "[Stack] Stack overflow.".
#pragma once

#include <cstdint>

#include "libsql/sql_int.h"
#include "libsql/sql_ops.h"

enum
{
    SQL_EVAL_STACK = 64,         // operand-stack entries of one evaluation
    SQL_SCRATCH_SIZE = 16384,    // bytes of the process-wide scratch area
    SQL_EVAL_NESTING = 32,       // evaluations nested through EVAL, PRINT, CALL and RUN
    SQL_INFO_NAME = 256,         // name buffer of sql_nextinfopair, NUL included
    SQL_INFO_VALUE = 800         // value buffer of sql_nextinfopair, NUL included
};

// Runs code up to its OP_END and returns the one value left on the stack (0
// for none).  table and row may be null; row is the first cell of the current
// row of table.  counter and total are what OP_AT and OP_TOTAL push; params
// are the 64 parameter slots of the statement's frame, or null; aggregate is
// the result cell that COUNT, MIN, MAX and SUM accumulate into, or null
// outside an aggregate column.  Raises on failure.
sql_value sql_eval(sql_database* db, const sql_code* code, sql_table* table, sql_cell* row,
                   int32_t counter, int32_t total, sql_param* params, sql_cell* aggregate);

// A WHERE that only compares one integer column of the row with a constant
// or an integer parameter ("value < ?1"), the commonest test of a scan,
// decided without running the evaluator.  The operand is read once, as the
// evaluator would read it; the parameters must not change while it is used.
struct sql_columntest
{
    int32_t column;    // position in the row
    int32_t op;        // OP_EQ, OP_NE, OP_LT, OP_LE, OP_GT or OP_GE
    int32_t operand;   // the constant, or the parameter's value
};
// True when code is exactly that comparison and the column lies inside
// table; anything else leaves the test to sql_eval.
bool sql_getcolumntest(const sql_code* code, const sql_table* table, const sql_param* params,
                       sql_columntest* test);
// What sql_eval of the code gives for the row: 1 or 0.
inline int32_t sql_columntestholds(const sql_columntest& test, const sql_cell* row)
{
    const int32_t a = sql_cellint(row[test.column]);
    const int32_t b = test.operand;
    switch (test.op)
    {
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case OP_LT: return a < b;
    case OP_LE: return a <= b;
    case OP_GT: return a > b;
    default: return a >= b;
    }
}

// A named result column of the current row of the nearest enclosing SELECT
// below the top frame.  Raises "Error upvalue %s not found." when there is
// none.  The text form may return a rotating sql_tempstring buffer.
int32_t sql_upvalueint(sql_database* db, const char* name);
const char* sql_upvaluestring(sql_database* db, const char* name);

// Wildcard match of the whole pattern against the start of text: '*' skips to
// the first occurrence of the literal part after it, '?' is any character,
// [a-cx] a class (']]' puts ']' in it, '[[' is a literal '['); with
// casesensitive 0 ASCII letters compare as lower case.  1 or 0.
int32_t sql_match(const char* pattern, const char* text, int32_t casesensitive);
// The first occurrence of part in text, or null.
const char* sql_findtext(const char* text, const char* part, int32_t casesensitive);

// Joins first and second at scratch + *fill, stopping one byte before the end
// of the area; a null text counts as empty.  Moves *fill past the NUL.
char* sql_concat(const char* first, const char* second, char* scratch, int32_t size,
                 int32_t* fill);
// Copies text from index start (negative counts as 0), at most length
// characters when length is not 0, and at most room - 1; writes the NUL and
// returns the bytes used (0 when room is below 1).
int32_t sql_substr(const char* text, int32_t start, int32_t length, char* destination,
                   int32_t room);

// Info texts: \name\value\name\value..., the first backslash optional.
// Reads the next pair into name (SQL_INFO_NAME bytes) and value
// (SQL_INFO_VALUE bytes), cutting longer ones, and leaves *cursor on the
// backslash after the value or at the end.  Returns the name's length.
int32_t sql_nextinfopair(const char** cursor, char* name, char* value);
// Assigns each pair whose name is a column of table to that cell of row, the
// way an assignment of a text does; other names are ignored.
void sql_applyinfo(sql_database* db, sql_table* table, sql_cell* row, const char* info);
