// Whole tables as SQL text: dumps that the engine can run again, and the
// schema reader behind CREATE SCHEMA.
//
// A dump of table T is, piece by piece:
//     CREATE TABLE T (\n
//     \tcolumn type,\n ... \tcolumn type\n        type: unique, string or integer
//     );\n
// and, when T has rows,
//     INSERT INTO T ROWS (\n
//     \tcell,\tcell,\n ... \tcell,\tcell\n        one line per row, in storage order
//     );\n
// String cells are quoted with apostrophes (an apostrophe inside doubled, a
// null cell as ''), integer cells are decimal.
#pragma once

#include <stdint.h>

#include "libsql/sql.h"

#ifdef __cplusplus
extern "C" {
#endif

// Decides what a dump contains.  Asked once per table with a null column
// name (take the table at all?) and once per column of a taken table.
// Table flags: 8 TEMP; column flags: 1 TEMP, 2 SAVE.  Non-zero accepts.
typedef int32_t (*sql_dumpfilter)(sql_database* db, const char* table, int32_t tableflags,
                                  const char* column, int32_t columnflags);
// Receives the pieces of a dump in order.
typedef void (*sql_dumpwriter)(const char* text, int32_t length, void* user);

// Dumps every table the filter takes, in the order of the table list (by name).
void sql_dumptables(void* user, sql_database* db, sql_dumpfilter filter, sql_dumpwriter writer);
// Dumps one table: the columns the filter takes, every row.
void sql_dumptable(sql_database* db, const char* table, sql_dumpfilter filter,
                   sql_dumpwriter writer, void* user);
// Formats one piece and hands it to the writer.
void sql_dumpprintf(sql_dumpwriter writer, void* user, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Writes text between two quote characters, each quote inside doubled, into
// buffer (size bytes, NUL included; cut to fit).  Returns the length written.
int32_t sql_quotestring(char* buffer, int32_t size, const char* text, char quote);

// Reads the block after CREATE SCHEMA at *cursor ("name { entries }") into
// tables and moves *cursor past it.  Always 0; a statement that fails on the
// way is reported and the reading goes on.
int32_t sql_loadschema(sql_database* db, const char** cursor);

#ifdef __cplusplus
}
#endif
