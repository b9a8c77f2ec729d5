// Private structures of the SQL engine, shared by all of its units.
//
// Cells
// -----
// A cell holds a signed 32-bit integer or the address of a text.  On a 64-bit
// host an address does not fit 32 bits, so cells are widened to the size of a
// pointer (`sql_cell`) rather than turned into 32-bit string ids:
//   - texts in cells are not only interned texts: SELECT results point at
//     copies on the data stack, and the evaluator's scratch texts are handed
//     around as values too.  One id space for all of them would need a second
//     lookup on every text read and a registry for short-lived texts;
//   - a cell is still copied, stored and compared for equality as one value;
//   - integers are kept sign-extended from 32 bits (`sql_intcell`), so integer
//     arithmetic stays 32-bit and wraps, and equal integers are equal cells.
// What leaves the process keeps 32-bit cells: the table dump writes texts, and
// `sql_select` with relocation base 0 packs its result into the caller's
// buffer as 32-bit cells with the string cells turned into offsets (a block
// that is stored in files).  With another base it lays out pointer-sized
// cells, which only this process reads.  Object addresses
// that the program keeps in integer columns go through the handle table of
// sql.h, never into cells.
//
// Errors
// ------
// `sql_raise` reports one message and throws `sql_unwind`.  Every guarded
// entry point catches it (`sql_guarded`), pops the call-stack frames pushed
// since the guard was set and returns its failure value, so the unwind runs
// C++ destructors on the way and never crosses the C interface.  The engine
// never throws anything else on purpose; allocation failures are turned into
// a raised error by `sql_alloc`/`sql_realloc`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libsql/sql.h"

// ---- Cells and values ----

typedef intptr_t sql_cell;    // one value of a row: int32 sign-extended, or a text address
typedef intptr_t sql_value;   // one entry of the evaluator's operand stack, same rules
typedef int8_t sql_code;      // compiled code: signed-byte op codes with inline operands

static_assert(sizeof(sql_cell) >= sizeof(void*), "a cell must hold an address");

inline int32_t sql_cellint(sql_cell c) { return (int32_t)c; }
inline const char* sql_celltext(sql_cell c) { return (const char*)c; }
inline sql_cell sql_intcell(int32_t v) { return (sql_cell)v; }
inline sql_cell sql_textcell(const char* t) { return (sql_cell)t; }

// ---- Limits and sizes ----

enum
{
    SQL_STACK_SIZE = 2 * 0x1FFFE,     // data stack of a database: 131,070 bytes of 32-bit
                                      // cells; doubled because cells are pointer-sized here
    SQL_HASH_BUCKETS = 2048,          // asked of sql_nextprime; the table gets 2,333
    SQL_STRING_BLOCK = 65536,         // text bytes of one string-table block
    SQL_MAX_RUNLIST = 2048            // stored expressions for OP_RUN
};

// ---- Forward declarations ----

struct sql_schema;
struct sql_table;
struct sql_stringtable;

// Statement kinds.
enum
{
    SQL_KIND_INSERT = 0,
    SQL_KIND_UPDATE = 1,
    SQL_KIND_DELETE = 2,
    SQL_KIND_NONE = 3,          // never made by the compiler; runs as nothing
    SQL_KIND_SELECT = 4,
    SQL_KIND_EXPRESSION = 5,
    SQL_KIND_CALL = 6
};

// Table and column flags.
enum
{
    SQL_COLUMN_TEMP = 1,        // left out of the settings dump
    SQL_COLUMN_SAVE = 2,
    SQL_TABLE_TEMP = 8
};

// Callbacks that only the engine itself knows about.  The program never
// installs them; the code that consults them states what happens when empty.
typedef int32_t (*sql_externhandler)(sql_database* db, const char* name, const char* table,
                                     sql_cell* row);
// (database name) -> database; the evaluator also asks with a scope name
// ("client", "server", "common") and a table name.
typedef sql_database* (*sql_resolver)(const char* name, const char* table);

// ---- Call stack ----

struct sql_param
{
    int32_t type;               // SQL_TYPE_INT or SQL_TYPE_STRING; 0 unused
    sql_value value;            // the integer, or a text the caller keeps alive
};

struct sql_frame
{
    sql_statement* statement;   // the statement this frame runs; null while free
    char* saved;                // data-stack position when pushed; restored by the pop
    sql_param params[SQL_MAX_PARAMS];   // parameter n is params[n - 1]
    int32_t cursor;             // -1 until the first step of a SELECT, then the current row
    sql_cell* result;           // SELECT result on the data stack: count x columns cells
    int32_t resultcount;        // rows in the result
};

// The innermost guard of a database; lives in the frame of the guarded call.
struct sql_guard
{
    sql_guard* outer;           // the guard that was current before this one
    int32_t depth;              // call depth when the guard was set
};

// Thrown by sql_raise after the message went out; caught only by guards.
struct sql_unwind
{
};

// ---- Statements ----

// A SEARCH clause of a SELECT or an UPDATE.
struct sql_search
{
    int32_t column;             // position of the search column, -1 without SEARCH
    sql_code* low;              // key 1, or null
    sql_code* high;             // key 2, or null
    int32_t desc;               // 1 for DESC
    int32_t unique;             // 1 for UNIQUE (SELECT only)
};

// Header of every compiled statement.  The kinds below extend it; a statement
// is a separate allocation owned by its list or by the statement cache.
struct sql_statement
{
    int32_t kind;               // SQL_KIND_*
    const char* text;           // interned text, for statements kept in the cache
    sql_table* table;           // the table worked on, or null
    int32_t paramtypes[SQL_MAX_PARAMS];  // per parameter number - 1: 0 unused, 1 int, 2 string
    int32_t paramspan;          // 0 until first run, then 1 + the last parameter number used
    sql_statement* next;        // the following statement of the list
};

struct sql_selectstatement : sql_statement
{
    sql_code* codes[SQL_MAX_COLUMNS];      // one code block per result column
    int32_t types[SQL_MAX_COLUMNS];        // result types: 1 int, 2 string, 6 aggregate
    const char* names[SQL_MAX_COLUMNS];    // interned result names, or null
    int32_t columncount;                   // result columns
    sql_code* where;                       // WHERE code or null
    sql_code* limit;                       // LIMIT code or null
    sql_code* offset;                      // OFFSET code or null
    sql_code* random;                      // RANDOM code or null
    sql_code* sort;                        // SORT code or null
    int32_t aggregate;                     // 1 when the last column is an aggregate
    int32_t wholerow;                      // 1 when a result column is the whole row
    sql_search search;                     // SEARCH clause
};

struct sql_insertstatement : sql_statement
{
    sql_code* codes[SQL_MAX_COLUMNS];      // value (assignment) codes
    int32_t count;                         // values
    sql_selectstatement* source;           // INSERT ... SELECT, or null
    int8_t map[SQL_MAX_COLUMNS];           // per source column, the receiving column's position
    int32_t tableorder;                    // 1 without a name list: columns taken in table order
};

struct sql_updatestatement : sql_statement
{
    sql_code* codes[SQL_MAX_COLUMNS];      // assignment codes
    int32_t count;                         // assignments
    sql_code* where;                       // WHERE code or null
    sql_code* limit;                       // LIMIT code or null
    sql_code* offset;                      // OFFSET code or null
    sql_code* random;                      // RANDOM code or null
    sql_search search;                     // SEARCH clause (unique unused)
    int32_t affected;                      // rows affected by the last run; -1 while reported
    int32_t option;                        // 0 plain, 1 OR INSERT, 2 IF NOT EXISTS
};

struct sql_deletestatement : sql_statement
{
    sql_code* where;                       // WHERE code or null (delete every row)
};

struct sql_callstatement : sql_statement
{
    sql_statement* body;                   // the called function's statement list (not owned)
    sql_code* args[SQL_MAX_PARAMS];        // argument codes
    int32_t argcount;                      // arguments
};

// Expression statement (FORMAT, EXPRESSION).  It carries the header too so that
// every statement can be handled through one type; it always ends its list.
struct sql_exprstatement : sql_statement
{
    sql_code* code;                        // the expression's code
    int32_t type;                          // its result type
};

// ---- Tables ----

// A column's index: its row numbers in key order, kept in a counted B-tree
// (sql_index.cpp) so that an insertion costs a logarithmic walk and a short
// move instead of shifting every later entry.  Place at (0-based, in key
// order) names a row as a plain array of row numbers would; places past the
// indexed rows name the rows not yet indexed, in row order.
// What reading places needs of an index: the leaf read last (the finger),
// so that a walk over neighbouring places reads no nodes.
struct sql_indexfinger
{
    const int32_t* rows;        // row numbers of the finger's leaf, null after a change
    int32_t first;              // place of the leaf's first entry
    int32_t end;                // place after its last entry
};

struct sql_indexref;
// The row at place at, read through the nodes (see sql_indexref).
int32_t sql_indexrow(sql_indexref index, int32_t at);

struct sql_indexref
{
    sql_indexfinger* tree;      // the index (an sql_index), owned by the column; null while none

    // The row at place at.
    int32_t operator[](int32_t at) const
    {
        if (tree != nullptr && at >= tree->first && at < tree->end)
            return tree->rows[at - tree->first];
        return sql_indexrow(*this, at);
    }
    bool operator==(std::nullptr_t) const { return tree == nullptr; }
};

struct sql_column
{
    int32_t position;           // index of the column within a row (0-based)
    int32_t type;               // SQL_TYPE_INT or SQL_TYPE_STRING
    sql_indexref index;         // row numbers ordered by this column; null while not built
    int32_t stale;              // non-zero when the index must be rebuilt before use
    const char* name;           // interned name
    int32_t flags;              // SQL_COLUMN_TEMP, SQL_COLUMN_SAVE
};

struct sql_table
{
    const char* name;                      // interned name as written in CREATE TABLE
    sql_column columns[SQL_MAX_COLUMNS];   // definitions in order; first columncount used
    int32_t columncount;                   // 0 to 64
    sql_cell* rows;                        // row-major: row r, column c at r * columncount + c
    int32_t rowcount;                      // rows in use
    int32_t rowcapacity;                   // rows allocated; > rowcount after every insertion
    sql_statement* sync;                   // SELECT attached by CREATE SYNC, or null (owned)
    int32_t flags;                         // SQL_TABLE_TEMP
    int32_t unique;                        // 1-based position of the unique column, 0 if none
    int32_t lastinsert;                    // unique key of the most recent new row
    sql_schema* schema;                    // the schema that owns the table
    uint64_t serial;                       // see sql_tableserial; set by sql_touchtable
    int32_t walks;                         // index walks over the table running code per row
};

// Gives the table a new serial: called whenever its rows may have changed
// (a row added, removed or written, the columns altered) and when it is made.
void sql_touchtable(sql_table* table);

// ---- Schema ----

struct sql_definition           // DEFINE name AS expression
{
    const char* name;           // interned name
    sql_code* code;             // compiled expression (owned)
    int32_t type;               // its value type
};

struct sql_function             // FUNCTION name ... body
{
    const char* name;           // interned name
    sql_statement* body;        // statement list (owned)
};

struct sql_global
{
    int32_t type;               // SQL_TYPE_INT once set, else 0
    int32_t value;              // the integer
};

// One entry of the string table; the NUL-terminated text follows the
// header directly, not the padded size of the record.  A walk compares the
// full hashes first and reads a text only when they are equal.  The serial
// keeps every chain in arrival order when the table grows.
struct sql_stringentry
{
    sql_stringentry* link;      // next entry of the same bucket
    uint32_t hash;              // full hash of the text, before the modulo
    uint32_t serial;            // order of arrival: 0 for the first text interned
};

constexpr size_t SQL_ENTRY_HEADER = offsetof(sql_stringentry, serial) + sizeof(uint32_t);

inline char* sql_entrytext(sql_stringentry* e) { return (char*)e + SQL_ENTRY_HEADER; }

// Texts are never removed, so the table only grows: past one text per
// bucket on average the buckets are spread over the next prime of the list at
// about twice the count.  An interned text never moves.
struct sql_stringtable
{
    int32_t bucketcount;        // 2,333 when opened, grown with the load
    int32_t count;              // texts held
    char* block;                // current block; its first word links the previous block
    int32_t left;               // bytes left in the current block
    sql_stringentry** heads;    // bucketcount bucket heads
};

struct sql_schema
{
    sql_table* tables[SQL_MAX_TABLES];           // sorted by name (sql_namecmp)
    int32_t tablecount;
    sql_statement* statements[SQL_MAX_STATEMENTS];   // cache, sorted by text ignoring case
    int32_t statementcount;
    sql_statement* runlist[SQL_MAX_RUNLIST];     // stored expressions for OP_RUN; stays empty
    int32_t runcount;
    sql_definition* definitions;                 // sorted by name
    int32_t definitioncount;
    int32_t definitioncapacity;
    sql_function* functions;                     // sorted by name
    int32_t functioncount;
    int32_t functioncapacity;
    sql_externhandler externhandler;             // OP_EXTERN; never installed
    sql_hookcallback hook;                       // OP_HOOK
    sql_resolver resolver;                       // external databases; never installed
    sql_global globals[SQL_MAX_GLOBALS];         // global n is globals[n - 1]
    sql_stringtable* strings;                    // interned texts
    sql_messagecallback message;                 // errors and printed lines
    const char* emptytext;                       // interned "", given to new string cells
    const char* nulltext;                        // interned "NULL"
};

// ---- Database ----

struct sql_database
{
    uint32_t mt[624];                  // Mersenne Twister state
    int32_t mtpos;                     // next word of the state; 624 forces a refill
    sql_frame frames[SQL_MAX_DEPTH];   // call stack
    int32_t depth;                     // frames in use, 0 to 40
    char* stackpos;                    // first free byte of the data stack
    char* stackbase;                   // start of the data stack
    int32_t stacksize;                 // bytes of the data stack
    sql_guard* guard;                  // innermost guard, or null
    char message[SQL_MESSAGE_SIZE];    // last error text
    sql_schema* schema;                // shared part
    char* ownstack;                    // the data stack this database allocated
    int32_t ownsschema;                // 1 when this database created the schema
};

// ---- Errors and the guard ----

// Reports "unit(line): text" once and unwinds to the innermost guard.  Only
// code that runs under a guard may raise: every entry point sets one.
[[noreturn]] void sql_raise(sql_database* db, const char* unit, int line, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 4, 5)))
#endif
    ;

void sql_guardenter(sql_database* db, sql_guard* guard);
void sql_guardleave(sql_database* db, sql_guard* guard);
// Pops the frames above the guard's depth and restores the outer guard.
void sql_guardfail(sql_database* db, sql_guard* guard);
// Restores the outer guard without touching the call stack (for guards that
// pass an error on to the next one).
void sql_guardrestore(sql_database* db, sql_guard* guard);

// Reports an unexpected exception caught by a guard (out of memory).
void sql_guardreport(sql_database* db);

// Runs work() under a new guard: its result, or failure when an error was
// raised inside.  Allocation failures are reported like any other error.
template <class T, class F>
T sql_guarded(sql_database* db, T failure, F&& work)
{
    sql_guard guard;
    sql_guardenter(db, &guard);
    try
    {
        T result = work();
        sql_guardleave(db, &guard);
        return result;
    }
    catch (const sql_unwind&)
    {
    }
    catch (...)
    {
        sql_guardreport(db);
    }
    sql_guardfail(db, &guard);
    return failure;
}

// Allocation that raises "[Overflow] Out of memory." instead of returning null.
void* sql_alloc(sql_database* db, size_t bytes);          // zero-filled
void* sql_realloc(sql_database* db, void* block, size_t bytes);

// ---- Data stack ----

// Reserves n zeroed bytes on the data stack; raises on overflow.
void* sql_cachepush(sql_database* db, int32_t n);

// ---- Call stack (statement interface) ----

sql_frame* sql_pushstatement(sql_database* db, sql_statement* statement);
sql_statement* sql_popstatement(sql_database* db);

// Statements and code blocks are single allocations from sql_alloc, freed
// with free().  Frees each statement of the list with the codes it owns (an
// INSERT's source SELECT too, not a call's body); an expression statement
// ends the list.
void sql_freestatement(sql_statement* list);
// Releases every handle (SQL_HANDLE_STATEMENT) that names the statement, so
// that none outlives it; sql_freestatement calls it for each statement.
void sql_releasestatementhandles(const sql_statement* statement);

// ---- Decimal text ----

// Decimal conversion of a text as the runtime library does it (blanks, a
// sign, digits), saturating at the 32-bit limits like number literals and
// the rows of INSERT ... ROWS; 0 for null.
int32_t sql_atoi(const char* text);

// ---- Sorted arrays and tables ----

typedef int (*sql_comparefn)(const void* element, const void* key);

void* sql_bsearch(const void* base, int32_t count, size_t size, const void* key,
                  sql_comparefn compare);
void* sql_sortedinsert(void* base, int32_t* count, size_t size, const void* element,
                       sql_comparefn compare);

// Name order: ASCII case ignored, a name ends at its first character that is
// not a letter, digit or underscore.
int sql_namecmp(const char* a, const char* b);
// Order of string indexes: ASCII letters as lower case, other bytes unsigned;
// null counts as the empty text.
int sql_textcmp(const char* a, const char* b);

sql_table* sql_findtable(sql_database* db, const char* name);
void sql_addtable(sql_database* db, sql_table* table);
sql_column* sql_findcolumn(sql_table* table, const char* name);
// A new empty table record with the interned name, not yet in the schema.
sql_table* sql_newtable(sql_database* db, const char* name, int32_t length);
void sql_freetable(sql_table* table);

// Index walks.  index: row numbers; n: valid entries; rows, columns and
// position locate the key of entry i at rows[index[i] * columns + position].
void sql_indexinsertint(int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                        int32_t position, int32_t row);
void sql_indexinsertstring(int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                           int32_t position, int32_t row);
int32_t sql_indexfindint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                         int32_t position, int32_t value);
int32_t sql_indexfindstring(const int32_t* index, int32_t n, const sql_cell* rows,
                            int32_t columns, int32_t position, const char* text);
int32_t sql_indexlowerint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value);
int32_t sql_indexlowerstring(const int32_t* index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text);
int32_t sql_indexupperint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value);
int32_t sql_indexupperstring(const int32_t* index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text);
int32_t sql_nextuniquekey(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position);
// Where the walk of sql_indexinsertstring (and of the finds) stops among n
// entries when entries [first, first + equal) equal the key, those before
// are less and those after greater; first when none is equal.
int32_t sql_walkplace(int32_t n, int32_t first, int32_t equal);

// The same walks over a column's index.  They give exactly what the walks
// over an array of the index's row numbers give: only the first n places
// count (n is the table's row count), and equal keys are met where those
// walks meet them.
int32_t sql_indexfindint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                         int32_t position, int32_t value);
int32_t sql_indexfindstring(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                            int32_t position, const char* text);
int32_t sql_indexlowerint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value);
int32_t sql_indexlowerstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text);
int32_t sql_indexupperint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value);
int32_t sql_indexupperstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text);
int32_t sql_nextuniquekey(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position);

// Makes the column's index hold the n row numbers of order, in that order
// (keys read from the rows); the index takes the column's current type.
void sql_indexassign(sql_column* column, const int32_t* order, int32_t n, const sql_cell* rows,
                     int32_t columns);
// Enters row into the column's index as sql_indexinsertint/string would
// into the first n entries of an array.
void sql_indexadd(sql_column* column, int32_t n, const sql_cell* rows, int32_t columns,
                  int32_t row);
// Frees the column's index; the column has none afterwards.
void sql_freeindex(sql_column* column);
// After rows left the table with the others keeping their order (renumber[r]
// is old row r's new number, -1 for a removed row; oldcount rows before),
// drops the removed rows from a current index and renumbers the rest when
// that gives exactly the order a rebuild would; otherwise, or when memory
// fails, marks the index stale.  Never raises.
void sql_indexafterremoval(sql_table* table, sql_column* column, const int32_t* renumber,
                           int32_t oldcount);

// (Re)builds a column's index over the table's rows; raises when memory fails.
void sql_rebuildindex(sql_database* db, sql_table* table, sql_column* column);
// Rebuilds the column's index when it is absent or stale.
void sql_ensureindex(sql_database* db, sql_table* table, sql_column* column);
// Writes value into cell, the cell of column in row row of table (row -1:
// no row of it), and keeps the column's index current where the row's entry
// can be moved to its new key exactly as a rebuild would place it; else the
// index is marked stale.  Never raises.
void sql_indexsetcell(sql_table* table, sql_column* column, int32_t row, sql_cell* cell,
                      sql_cell value);
// Marks every present index of the table stale (after rows went away).
void sql_staleindexes(sql_table* table);

// Appends a row with default cells and its unique key; returns its first cell.
sql_cell* sql_newrow(sql_database* db, sql_table* table);
// Enters the last row into every present index.
void sql_indexnewrow(sql_database* db, sql_table* table);
void sql_growtable(sql_database* db, sql_table* table);
