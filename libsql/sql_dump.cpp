// Table dumps and the schema reader.
//
// Schema blocks come from data files that anyone can edit, so no value of a
// block is ever pasted into statement text: names must be plain names, and
// values reach the rows as bound parameters.
#include "libsql/sql_exec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "libsql/sql_execint.h"
#include "libsql/sql_text.h"

namespace
{

constexpr int32_t kPieceSize = 8192;   // bytes of one formatted piece, NUL included
constexpr int32_t kNameSize = 64;      // schema names: 63 characters
constexpr int32_t kValueSize = 8192;   // schema values: 8,191 characters
constexpr int32_t kMaxRecordDepth = 64; // records open at once; each holds a value buffer

// ---- Dumps ----

void WriteCell(sql_dumpwriter writer, void* user, const sql_column& column, sql_cell cell,
               const char* after)
{
    if (column.type != SQL_TYPE_STRING)
    {
        sql_dumpprintf(writer, user, "%d%s", sql_cellint(cell), after);
        return;
    }
    const char* text = cell != 0 ? sql_celltext(cell) : "";
    char local[kPieceSize];
    std::string large;
    char* quoted = local;
    const size_t length = strlen(text);
    int32_t room = kPieceSize;
    if (2 * length + 3 > sizeof local)
    {
        // Never cut a cell: the dump must read back as the same table.
        large.resize(2 * length + 3);
        quoted = large.data();
        room = (int32_t)large.size();
    }
    sql_quotestring(quoted, room, text, '\'');
    sql_dumpprintf(writer, user, "%s%s", quoted, after);
}

void DumpTable(sql_database* db, sql_table* table, sql_dumpfilter filter, sql_dumpwriter writer,
               void* user)
{
    const sql_column* taken[SQL_MAX_COLUMNS];
    int32_t count = 0;
    for (int32_t c = 0; c < table->columncount; ++c)
    {
        const sql_column& column = table->columns[c];
        if (filter == nullptr || filter(db, table->name, table->flags, column.name, column.flags))
            taken[count++] = &column;
    }
    sql_dumpprintf(writer, user, "CREATE TABLE %s (\n", table->name);
    for (int32_t i = 0; i < count; ++i)
    {
        const sql_column& column = *taken[i];
        const char* type = table->unique == column.position + 1 ? "unique"
                           : column.type == SQL_TYPE_STRING    ? "string"
                                                               : "integer";
        sql_dumpprintf(writer, user, "%s\t%s %s", i > 0 ? ",\n" : "", column.name, type);
    }
    sql_dumpprintf(writer, user, "\n);\n");
    if (table->rowcount <= 0 || count == 0)
        return;
    sql_dumpprintf(writer, user, "INSERT INTO %s ROWS (\n", table->name);
    for (int32_t r = 0; r < table->rowcount; ++r)
    {
        const sql_cell* row = sql_rowat(table, r);
        const bool lastRow = r + 1 == table->rowcount;
        sql_dumpprintf(writer, user, "\t");
        for (int32_t i = 0; i < count; ++i)
        {
            const char* after = i + 1 < count ? ",\t" : lastRow ? "\n" : ",\n";
            WriteCell(writer, user, *taken[i], row[taken[i]->position], after);
        }
    }
    sql_dumpprintf(writer, user, ");\n");
}

// ---- Schema reader ----

// A name that can stand in statement text as it is.
bool PlainName(const char* name)
{
    if (!((*name >= 'A' && *name <= 'Z') || (*name >= 'a' && *name <= 'z') || *name == '_'))
        return false;
    for (const char* p = name; *p != 0; ++p)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
              *p == '_'))
            return false;
    return true;
}

bool CheckName(sql_database* db, const char* name)
{
    if (PlainName(name))
        return true;
    sql_error(db, "sql(0): [Syntax Error] Schema name '%s' is not a plain name.", name);
    return false;
}

// Passes over the rest of a nested block whose opening brace was read.
void SkipBlock(const char** cursor)
{
    char word[kValueSize];
    int quoted = 0;
    for (int depth = 1; depth > 0;)
    {
        if (sql_readtoken(cursor, word, sizeof word, &quoted) == 0)
            return;
        if (quoted)
            continue;
        if (word[0] == '{')
            ++depth;
        else if (word[0] == '}' || word[0] == ')')
            --depth;
    }
}

// The value is an integer when its own decimal conversion writes it back.
bool IntegerValue(const char* value)
{
    return strcasecmp(value, sql_tempstring(sql_atoi(value), SQL_FMT_PLAI)) == 0;
}

// Runs one statement through the query loop; a failure has been reported.
template <class... Args>
void RunQuery(sql_database* db, const char* text, Args... args)
{
    sql_query(db, text, args...);
    while (sql_query(db, nullptr))
    {
    }
}

// Stores one value into the record's row, creating the column and the row
// as needed.  The value is bound, never written into the statement.
void StoreValue(sql_database* db, const char* table, int32_t id, const char* name,
                const char* value)
{
    sql_table* record = sql_findtable(db, table);
    if (record == nullptr)
        return;
    sql_column* column = sql_findcolumn(record, name);
    if (column == nullptr)
    {
        sql_execf(db, "ALTER TABLE %s ADD (%s %s);", table, name,
                  IntegerValue(value) ? "INTEGER" : "STRING");
        record = sql_findtable(db, table);
        column = record != nullptr ? sql_findcolumn(record, name) : nullptr;
        if (column == nullptr)
            return;
    }
    char text[256];
    if (column->type == SQL_TYPE_STRING)
    {
        snprintf(text, sizeof text, "UPDATE OR INSERT %s SET id=?1,%s=$2 SEARCH id ?1;", table,
                 name);
        RunQuery(db, text, id, value);
    }
    else
    {
        snprintf(text, sizeof text, "UPDATE OR INSERT %s SET id=?1,%s=?2 SEARCH id ?1;", table,
                 name);
        RunQuery(db, text, id, sql_atoi(value));
    }
}

// One record: entries up to its closing brace.  kind is the record's name
// (null for the outermost block, which has no record table); returns its id.
int32_t LoadRecord(sql_database* db, const char** cursor, const char* schema, const char* kind,
                   int32_t depth)
{
    char table[kNameSize + 1] = "";
    int32_t id = 0;
    if (kind != nullptr)
    {
        snprintf(table, sizeof table, "%ss", kind);
        if (sql_findtable(db, table) == nullptr)
            sql_execf(db, "CREATE TABLE %s (id\t\tINTEGER );INSERT INTO %s VALUES('%s');", table,
                      schema, table);
        sql_table* record = sql_findtable(db, table);
        id = record != nullptr ? record->rowcount : 0;
    }
    char name[kNameSize];
    char value[kValueSize];
    int quoted = 0;
    for (;;)
    {
        if (sql_readtoken(cursor, name, sizeof name, &quoted) == 0)
            return id;
        if (!quoted && (name[0] == '}' || name[0] == ')'))
            return id;
        if (sql_readtoken(cursor, value, sizeof value, &quoted) == 0)
            return id;
        if (!quoted && value[0] == '{')
        {
            if (depth >= kMaxRecordDepth)
            {
                // The reader recurses once per record: a deeper block is passed over.
                sql_error(db, "sql(0): [Overflow] Schema record '%s' nests more than %d records deep.",
                          name, (int)kMaxRecordDepth);
                SkipBlock(cursor);
                continue;
            }
            if (!CheckName(db, name))
            {
                SkipBlock(cursor);
                continue;
            }
            int32_t child = LoadRecord(db, cursor, schema, name, depth + 1);
            if (kind != nullptr)
                sql_execf(db,
                          "CREATE TABLE IF NOT EXISTS %ss_%ss (p INTEGER, c INTEGER );"
                          "INSERT INTO %ss_%ss VALUES( %d, %d );",
                          kind, name, kind, name, id, child);
        }
        else if (kind != nullptr && CheckName(db, name))
            StoreValue(db, table, id, name, value);
    }
}

} // namespace

void sql_dumpprintf(sql_dumpwriter writer, void* user, const char* format, ...)
{
    char piece[kPieceSize];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n >= (int)sizeof piece)
    {
        std::string large((size_t)n + 1, '\0');
        vsnprintf(large.data(), large.size(), format, again);
        writer(large.data(), n, user);
    }
    else if (n > 0)
        writer(piece, n, user);
    va_end(again);
}

int32_t sql_quotestring(char* buffer, int32_t size, const char* text, char quote)
{
    if (size <= 0)
        return 0;
    int32_t used = 0;
    auto put = [&](char c) {
        if (used + 1 < size)
            buffer[used++] = c;
    };
    put(quote);
    for (const char* p = text != nullptr ? text : ""; *p != 0 && used + 2 < size; ++p)
    {
        if (*p == quote)
        {
            if (used + 3 >= size)
                break;   // never leave half of a doubled quote
            put(quote);
        }
        put(*p);
    }
    put(quote);
    buffer[used] = 0;
    return used;
}

void sql_dumptable(sql_database* db, const char* table, sql_dumpfilter filter,
                   sql_dumpwriter writer, void* user)
{
    if (sql_table* found = sql_findtable(db, table))
        DumpTable(db, found, filter, writer, user);
}

void sql_dumptables(void* user, sql_database* db, sql_dumpfilter filter, sql_dumpwriter writer)
{
    sql_schema* schema = db->schema;
    for (int32_t i = 0; i < schema->tablecount; ++i)
    {
        sql_table* table = schema->tables[i];
        if (filter == nullptr || filter(db, table->name, table->flags, nullptr, 0))
            DumpTable(db, table, filter, writer, user);
    }
}

int32_t sql_loadschema(sql_database* db, const char** cursor)
{
    char schema[kNameSize];
    int quoted = 0;
    sql_readtoken(cursor, schema, sizeof schema, &quoted);
    sql_readtokenstatic(cursor);   // the opening brace
    if (!CheckName(db, schema))
    {
        SkipBlock(cursor);
        return 0;
    }
    sql_execf(db, "CREATE TABLE IF NOT EXISTS %s (table\tSTRING );", schema);
    LoadRecord(db, cursor, schema, nullptr, 0);
    return 0;
}
