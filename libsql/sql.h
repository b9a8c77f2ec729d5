// Public interface of the in-memory SQL engine.
//
// One database holds every registry of the program.  Every entry point runs
// under the engine's error guard: a failure sends exactly one line of the form
//     unit(line): [category] text
// to the message callback and makes the entry point return 0 or null.  Rows
// changed before the failure stay changed.  No C++ exception ever leaves these
// functions.
//
// Values handed to and read from the engine are 32-bit integers or texts.  A
// program that wants to keep an object address in an integer column registers
// the address in the handle table below and stores the 32-bit handle instead.
#pragma once

#include <stdint.h>

#include "libsql/sql_text.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sql_database sql_database;
typedef struct sql_statement sql_statement;

// Receives every error message and every printed result line; the engine
// always calls it with the format "%s\n" and one text.
typedef void (*sql_messagecallback)(const char* format, ...);

// Host hook of the evaluator: (database, buffer, free bytes in the buffer,
// integer, text) -> bytes it used in the buffer.
typedef int32_t (*sql_hookcallback)(sql_database* db, char* buffer, int32_t room, int32_t value,
                                    const char* text);

// ---- Engine limits ----
enum
{
    SQL_MAX_TABLES = 256,           // tables per schema
    SQL_MAX_COLUMNS = 64,           // columns per table, result columns per SELECT
    SQL_MAX_STATEMENTS = 2048,      // cached statement texts
    SQL_MAX_DEPTH = 40,             // nested statements on the call stack
    SQL_MAX_PARAMS = 64,            // parameters ?1..?64 / $1..$64
    SQL_MAX_GLOBALS = 64,           // global slots @1..@64
    SQL_MESSAGE_SIZE = 2048,        // message buffer, NUL included
    SQL_MAX_SELECT_ROWS = 262144,   // rows one SELECT may produce
    SQL_MAX_UPDATE_ROWS = 65535     // rows one UPDATE may change
};

// Value types of columns, parameters and results.
enum
{
    SQL_TYPE_NONE = 0,
    SQL_TYPE_INT = 1,
    SQL_TYPE_STRING = 2,
    SQL_TYPE_AGGREGATE = 6,
    SQL_TYPE_UNIQUE = 7    // column definitions only; stored as an integer column
};

// ---- Database ----

// Opens a database.  With a parent the new database shares the parent's
// schema (tables, statements, texts); with none it creates its own.  The
// seed starts the random generator.  Null when the database cannot be made.
sql_database* sql_open(sql_database* parent, uint32_t seed);

// Frees the database and, when it created it, its schema.  Null does nothing.
void sql_close(sql_database* db);

void sql_setmessagecallback(sql_database* db, sql_messagecallback callback);
void sql_sethookcallback(sql_database* db, sql_hookcallback callback);

// The text of the last error (empty after a successful entry point).
const char* sql_errormessage(sql_database* db);

// Formats a message into the message buffer (cut to 2,047 characters) and
// hands it to the message callback.  Does not unwind.
void sql_error(sql_database* db, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Interned copy of a text, alive until the database is closed.  Equal texts
// give the same address.  A null text gives the shared text "NULL".
const char* sql_internstring(sql_database* db, const char* text);
// Interned copy of the first length bytes of a text (or up to its NUL).
const char* sql_internstringn(sql_database* db, const char* text, int32_t length);

// The first prime of the engine's table not less than n; n beyond the table.
int32_t sql_nextprime(int32_t n);

// ---- Random numbers (MT19937) ----
void sql_seedrandom(sql_database* db, uint32_t seed);
uint32_t sql_random(sql_database* db);
// low when low == high; otherwise a value from low to high - 1 (never below
// low for low < high).
int32_t sql_randomrange(sql_database* db, int32_t low, int32_t high);

// ---- Statement interface ----
int32_t sql_execn(sql_database* db, const char* text, int32_t length);
int32_t sql_exec(sql_database* db, const char* text);
int32_t sql_execf(sql_database* db, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;
sql_statement* sql_runstatementlist(sql_database* db, sql_statement* statement);
sql_statement* sql_prepare(sql_database* db, const char* text);
int32_t sql_bindint(sql_database* db, int32_t number, int32_t value);
int32_t sql_step(sql_database* db);
int32_t sql_endquery(sql_database* db);
int32_t sql_columncount(sql_database* db);
const char* sql_columnastext(sql_database* db, int32_t column);
int32_t sql_columnasint(sql_database* db, int32_t column);
const char* sql_columnname(sql_database* db, int32_t column);
int32_t sql_columnindex(sql_database* db, const char* name);
int32_t sql_columntype(sql_database* db, int32_t column);
// The program's calling convention: sql_query(db, text, args...) starts a
// statement, then sql_query(db, NULL) once per row until it returns 0.
// Integer parameters take an int32_t argument, text parameters a const char*.
int32_t sql_query(sql_database* db, const char* text, ...);
// Runs one SELECT into the caller's buffer: rows x columns cells, then the
// texts; returns the row count and stores the bytes used.  With relocation
// base 0 the cells are 32 bits and every string cell is the offset of its
// text from the buffer's start: the layout that may be stored in files.
// With any other base the cells are pointer-sized (intptr_t) and every
// string cell is base + offset, for use inside this process.
int32_t sql_select(sql_database* db, const char* text, uintptr_t base, int32_t* used, void* buffer,
                   int32_t size, ...);
int32_t sql_execprint(sql_database* db, const char* text);
void sql_printresult(sql_database* db);

// The rows that "SELECT c1, c2 ... FROM table SEARCH key $text WHERE
// filter == ?value" gives, read without compiling or running a statement:
// key a string column, filter and the count (at most 16) result columns
// integer ones.  The result columns of the first room rows go to out, row
// after row; returns the number of rows found, or -1 (nothing reported) when
// the table or a column is missing or of another type, so that the caller
// may run the statement for its message.
// cache (zero-filled by the caller, or null) keeps where the columns were
// found for the next call with the same names, which checks each by its
// name and type before it is used.
typedef struct sql_searchcache
{
    const char* names[18];    // interned names of key, filter and the columns
    int32_t positions[18];    // their positions in a row
    int32_t count;            // entries kept; 0 for none
} sql_searchcache;
int32_t sql_searchints(sql_database* db, const char* table, const char* key, const char* text,
                       const char* filter, int32_t value, const char* const* columns, int32_t count,
                       int32_t* out, int32_t room, sql_searchcache* cache);
// 1 when DEFINE gave the database's schema a named expression of that name
// (so that "%name" compiles), else 0; nothing is reported either way.
int32_t sql_isdefined(sql_database* db, const char* name);
// A number that changes whenever a row of the table is added, removed or
// written, its columns change or the table is made anew.  Serials are never
// repeated within the process, so a value kept by a cache can only match
// while the table is as it was when the value was read.  0 when there is no
// such table.
uint64_t sql_tableserial(sql_database* db, const char* name);
// The latest serial given to any table: while it stays the same, no table
// of any database changed.
uint64_t sql_latestserial(void);

// ---- Handles ----
// Object addresses never go into cells: the program registers them here and
// stores the 32-bit handle.  Every lookup is checked: a handle that was never
// issued, was released, or was issued for another kind gives null.  Handles
// are positive; 0 is never a valid handle.  The table is process-wide.
enum
{
    SQL_HANDLE_RESOURCE = 1,    // resource objects of the resource index
    SQL_HANDLE_CFUNCTION = 2,   // C functions of the table cfunctions
    SQL_HANDLE_STATEMENT = 3,   // compiled statements kept by the menu engine; released by
                                // the engine when it frees the statement (DROP, ALTER,
                                // re-CREATE of a table it uses)
    SQL_HANDLE_BITMAP = 4       // bitmaps kept by the menu engine
};

// A new handle for the address (kind > 0, address not null); 0 on failure.
int32_t sql_handlenew(int32_t kind, void* address);
// The address of a live handle of that kind, else null.
void* sql_handleget(int32_t kind, int32_t handle);
// Releases a live handle of that kind: 1, else 0.  Its number is never
// issued again, so stale copies stay invalid.
int32_t sql_handlefree(int32_t kind, int32_t handle);

#ifdef __cplusplus
}
#endif

// Table dumps, the schema reader and the statement interface's extras.
#include "libsql/sql_exec.h"
