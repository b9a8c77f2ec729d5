// What the statement compilers and the compile-time statements share: the
// scope prefixes of insert targets and the adding of columns.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "libsql/sql_int.h"

struct sql_token;
struct sql_list;

// Owners of what a compile builds, so that an error raised half-way frees
// it on the way out.
struct sql_statementdeleter
{
    void operator()(sql_statement* statement) const { sql_freestatement(statement); }
};

struct sql_codedeleter
{
    void operator()(sql_code* code) const { free(code); }
};

using sql_ownedcode = std::unique_ptr<sql_code, sql_codedeleter>;

// Order of the schema's stores (functions, named expressions): an entry
// against a name in the statement text.
template <class T>
int sql_compareentryname(const void* element, const void* key)
{
    return sql_namecmp(static_cast<const T*>(element)->name, static_cast<const char*>(key));
}

// The table name an insert target stands for in this database.  A target
// may carry the prefix of the side it belongs to: CL_ (client tables) and
// SV_ (server tables) are dropped on the side that does not keep them, VS_
// is both sides'.  Returns false when the insert is dropped; else stores
// the name without its prefix (not NUL-terminated, ends at its first
// character that is no name character).  Without a resolver a database is
// both sides and keeps every prefixed table.
bool sql_scopetarget(sql_database* db, const sql_token* target, const char** name);

// Adds each defined column the table lacks (at the next position) and gives
// every defined column, new or not, its type and flag; a UNIQUE column is an
// integer column and becomes the table's unique key.  An existing column
// whose type changes has its cells converted.  Returns the columns added.
// Rows are not widened here: that is the caller's part.
int32_t sql_addcolumns(sql_database* db, sql_table* table, sql_list* columns);
