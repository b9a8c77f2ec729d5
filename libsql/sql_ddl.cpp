// Statements that change the schema while they are compiled: CREATE, ALTER
// and DROP TABLE, CREATE SYNC, FUNCTION, DEFINE and INSERT ... ROWS.  They
// leave no statement to run, so a later statement of the same text already
// sees their effect, and a prepared text of this kind acts again each time
// it is compiled.
//
// Row storage invariant: a table's rows array, when present, holds
// rowcapacity rows of exactly columncount cells.  Whatever changes the
// column count rebuilds the array in the same step, also when no row is in
// use, because sql_newrow writes into it at the new width.
//
// Compiled statements hold column positions, column types and table
// addresses, and read the row width from the table each time they run.
// Whatever moves columns, changes a type or frees a table first refuses
// while a statement that uses or looks up that table is being run, then
// forgets the cached statements and the stored functions that hold it.  An
// ALTER ... ADD that only appends columns leaves positions and types as they
// were: it forgets only what took the whole column list ("*", an INSERT
// without names), which a compile now would give the new columns too.  A
// CREATE over a table that repeats its columns exactly moves nothing either:
// it only refuses while a statement on the table runs.
#include "libsql/sql_statements.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"
#include "libsql/sql_text.h"
#include "libsql/sql_uses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kUnit = "sql_compiler";

constexpr int kLineNoColumnRoom   = 515;
constexpr int kLineRecreateInUse  = 561;
constexpr int kLineTooManyTables  = 566;
constexpr int kLineNoSyncTable    = 588;
constexpr int kLineSyncNotSelect  = 589;
constexpr int kLineRowsNoTable    = 815;
constexpr int kLineRowsNoBlock    = 816;
constexpr int kLineAlterNoTable   = 858;
constexpr int kLineAlterInUse     = 863;
constexpr int kLineDropNoColumn   = 878;
constexpr int kLineDropLastColumn = 879;
constexpr int kLineDropNoTable    = 1665;
constexpr int kLineDropInUse      = 1670;

constexpr int32_t kFunctionGrowth   = 8;
constexpr int32_t kDefinitionGrowth = 32;
constexpr int kRowsValueSize        = 2048;

constexpr const char* kNoTableInDb = "[Not Exists] There is no table '%.*s' in the db.";

using StatementPtr = std::unique_ptr<sql_statement, sql_statementdeleter>;

int Len(const sql_token* token)
{
    return (int)token->length;
}

// ---- Statements that use a table ----

bool OnCallStack(const sql_database* db, const sql_statement* statement)
{
    for (int32_t i = 0; i < db->depth; ++i)
        if (db->frames[i].statement == statement)
            return true;
    return false;
}

// Whether a statement of a list that is about to be freed is being run.
bool ListRunning(const sql_database* db, const sql_statement* list)
{
    for (const sql_statement* s = list; s != nullptr; s = s->next)
    {
        if (OnCallStack(db, s))
            return true;
        if (s->kind == SQL_KIND_INSERT)
        {
            const sql_statement* source = static_cast<const sql_insertstatement*>(s)->source;
            if (source != nullptr && OnCallStack(db, source))
                return true;
        }
    }
    return false;
}

// What one DROP, re-CREATE or ALTER of a table takes with it: the cached
// statement lists and the stored functions whose statements depend on the
// table as the change disturbs it, directly or through the functions they
// call.  All is decided before anything is freed, since one function's
// body may call another's and a cached call may call either.
struct SForgotten
{
    std::vector<bool> statements;   // per cache entry
    std::vector<bool> functions;    // per function store entry
};

SForgotten Decide(const sql_schema* schema, CTableUse& holds)
{
    SForgotten forgotten;
    for (int32_t i = 0; i < schema->statementcount; ++i)
        forgotten.statements.push_back(holds.List(schema->statements[i]));
    for (int32_t i = 0; i < schema->functioncount; ++i)
        forgotten.functions.push_back(holds.List(schema->functions[i].body));
    return forgotten;
}

// A statement being run must keep its table, its column positions and the
// tables it looks up.
void RefuseWhileRunning(sql_database* db, const sql_table* table, int line, const char* message)
{
    CTableUse uses(table, ETableUse::Running);
    for (int32_t i = 0; i < db->depth; ++i)
    {
        const sql_statement* running = db->frames[i].statement;
        if (running != nullptr && uses.Statement(running))
            sql_raise(db, kUnit, line, "%s", message);
    }
}

// As RefuseWhileRunning; so must every statement that is about to be freed.
void RefuseWhileQueried(sql_database* db, const sql_table* table, const SForgotten& forgotten,
                        int line, const char* message)
{
    RefuseWhileRunning(db, table, line, message);
    const sql_schema* schema = db->schema;
    for (int32_t i = 0; i < schema->statementcount; ++i)
        if (forgotten.statements[(size_t)i] && ListRunning(db, schema->statements[i]))
            sql_raise(db, kUnit, line, "%s", message);
    for (int32_t i = 0; i < schema->functioncount; ++i)
        if (forgotten.functions[(size_t)i] && ListRunning(db, schema->functions[i].body))
            sql_raise(db, kUnit, line, "%s", message);
}

// Frees what was decided; the rest of the cache and the function store keep
// their order.  A forgotten function's name can be defined again, and a call
// of it compiled later finds no function.
void Forget(sql_schema* schema, const SForgotten& forgotten)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < schema->statementcount; ++i)
    {
        if (forgotten.statements[(size_t)i])
            sql_freestatement(schema->statements[i]);
        else
            schema->statements[kept++] = schema->statements[i];
    }
    for (int32_t i = kept; i < schema->statementcount; ++i)
        schema->statements[i] = nullptr;
    schema->statementcount = kept;

    kept = 0;
    for (int32_t i = 0; i < schema->functioncount; ++i)
    {
        if (forgotten.functions[(size_t)i])
            sql_freestatement(schema->functions[i].body);
        else
            schema->functions[kept++] = schema->functions[i];
    }
    for (int32_t i = kept; i < schema->functioncount; ++i)
        schema->functions[i] = sql_function{};
    schema->functioncount = kept;
}

// Refuses while the table is in use, then forgets what depends on it in
// the way given (Address or ColumnList).
void ReleaseTable(sql_database* db, const sql_table* table, ETableUse use, int line,
                  const char* message)
{
    CTableUse holds(table, use);
    const SForgotten forgotten = Decide(db->schema, holds);
    RefuseWhileQueried(db, table, forgotten, line, message);
    Forget(db->schema, forgotten);
}

// Whether the definitions give the table exactly the columns it has: the
// same names as written, in the same order, with the same types and flags
// and the same unique key.  A CREATE of such definitions over the table
// moves no column and changes no type, so what was compiled against the
// table stays right, as it does over a DELETE of every row.
bool RepeatsColumns(const sql_table* table, const sql_list* columns)
{
    int32_t position = 0;
    int32_t unique = 0;
    for (const sql_listitem* item = columns != nullptr ? columns->first : nullptr; item != nullptr;
         item = item->next, ++position)
    {
        if (position >= table->columncount)
            return false;
        const sql_column& column = table->columns[position];
        const sql_token* name = item->name;
        const int32_t type = item->type == SQL_TYPE_UNIQUE ? SQL_TYPE_INT : item->type;
        if (column.type != type || column.flags != item->flag ||
            strncmp(column.name, name->text, (size_t)name->length) != 0 ||
            column.name[name->length] != '\0')
            return false;
        if (item->type == SQL_TYPE_UNIQUE)
            unique = position + 1;
    }
    return position == table->columncount && unique == table->unique;
}

// ---- Rows and columns ----

// The engine's one decimal conversion, held to 32 bits.
int32_t ReadDecimal(const char* text)
{
    return sql_atoi(text);
}

// A column that changes type keeps its values: integers become their
// digits, texts their leading number.  Reading a cell as the wrong type
// would take an integer for a text address.
void ConvertCells(sql_database* db, sql_table* table, int32_t width, sql_column* column,
                  int32_t type)
{
    for (int32_t r = 0; r < table->rowcount; ++r)
    {
        sql_cell& cell = table->rows[(size_t)r * (size_t)width + (size_t)column->position];
        if (type == SQL_TYPE_STRING)
        {
            char digits[16];
            snprintf(digits, sizeof digits, "%d", (int)sql_cellint(cell));
            cell = sql_textcell(sql_internstring(db, digits));
        }
        else
        {
            const char* text = sql_celltext(cell);
            cell = sql_intcell(text != nullptr ? ReadDecimal(text) : 0);
        }
    }
    if (column->index != nullptr)
        column->stale = 1;
    sql_touchtable(table);
}

// Lays the rows out again at the current column count; the cells of columns
// added since (positions from width on) are 0.
void WidenRows(sql_database* db, sql_table* table, int32_t width)
{
    if (table->rows == nullptr || table->rowcapacity <= 0 || width == table->columncount)
        return;
    const size_t columns = (size_t)table->columncount;
    auto* rows = static_cast<sql_cell*>(
        sql_alloc(db, (size_t)table->rowcapacity * columns * sizeof(sql_cell)));
    for (int32_t r = 0; r < table->rowcount; ++r)
        memcpy(rows + (size_t)r * columns, table->rows + (size_t)r * (size_t)width,
               (size_t)width * sizeof(sql_cell));
    free(table->rows);
    table->rows = rows;
    sql_touchtable(table);
}

void AddColumns(sql_database* db, sql_table* table, sql_list* columns)
{
    const int32_t width = table->columncount;
    try
    {
        sql_addcolumns(db, table, columns);
    }
    catch (...)
    {
        // Columns added before the failing one stay: the rows must fit them.
        WidenRows(db, table, width);
        throw;
    }
    WidenRows(db, table, width);
    sql_touchtable(table);
}

void DropColumn(sql_database* db, sql_table* table, const sql_token* name)
{
    sql_column* column = sql_findcolumn(table, name->text);
    if (column == nullptr)
        sql_raise(db, kUnit, kLineDropNoColumn,
                  "[Not Exists] Column '%.*s' does not exist to drop from table '%s'.", Len(name),
                  name->text, table->name);
    const int32_t width = table->columncount;
    if (width < 2)
        sql_raise(db, kUnit, kLineDropLastColumn,
                  "[Invalid] You cannot drop column '%.*s', it is the only column on table '%s'.",
                  Len(name), name->text, table->name);
    const int32_t position = column->position;
    if (table->rows != nullptr && table->rowcapacity > 0)
    {
        const size_t narrow = (size_t)(width - 1);
        auto* rows = static_cast<sql_cell*>(
            sql_alloc(db, (size_t)table->rowcapacity * narrow * sizeof(sql_cell)));
        for (int32_t r = 0; r < table->rowcount; ++r)
        {
            const sql_cell* from = table->rows + (size_t)r * (size_t)width;
            sql_cell* to = rows + (size_t)r * narrow;
            memcpy(to, from, (size_t)position * sizeof(sql_cell));
            memcpy(to + position, from + position + 1,
                   (size_t)(width - 1 - position) * sizeof(sql_cell));
        }
        free(table->rows);
        table->rows = rows;
    }
    sql_freeindex(column);
    memmove(&table->columns[position], &table->columns[position + 1],
            (size_t)(width - 1 - position) * sizeof(sql_column));
    table->columns[width - 1] = sql_column{};
    for (int32_t c = position; c < width - 1; ++c)
        table->columns[c].position = c;
    table->columncount = width - 1;
    // The unique key follows its column, or goes with it.
    if (table->unique == position + 1)
        table->unique = 0;
    else if (table->unique > position + 1)
        --table->unique;
    sql_touchtable(table);
}

// A sync statement of the whole row describes the table's current columns.
void RefreshSync(sql_table* table)
{
    if (table->sync == nullptr || table->sync->kind != SQL_KIND_SELECT)
        return;
    auto* sync = static_cast<sql_selectstatement*>(table->sync);
    if (!sync->wholerow)
        return;
    sync->columncount = table->columncount;
    for (int32_t c = 0; c < table->columncount; ++c)
    {
        sync->types[c] = table->columns[c].type;
        sync->names[c] = table->columns[c].name;
    }
}

// CREATE TABLE over an existing table starts it anew.
void EmptyTable(sql_table* table)
{
    for (int32_t c = 0; c < table->columncount; ++c)
    {
        sql_freeindex(&table->columns[c]);
        table->columns[c] = sql_column{};
    }
    free(table->rows);
    table->rows = nullptr;
    table->columncount = 0;
    table->rowcount = 0;
    table->rowcapacity = 0;
    table->unique = 0;
    sql_touchtable(table);
}

// ---- Stores ----

// Store entries (functions, definitions) against each other, by name.
template <class T>
int CompareEntries(const void* element, const void* other)
{
    return sql_namecmp(static_cast<const T*>(element)->name, static_cast<const T*>(other)->name);
}

// Makes room for one more entry of a growing store.
template <class T>
void Reserve(sql_database* db, T** entries, int32_t count, int32_t* capacity, int32_t growth)
{
    if (count + 1 < *capacity)
        return;
    *entries = static_cast<T*>(sql_realloc(db, *entries, (size_t)(*capacity + growth) * sizeof(T)));
    *capacity += growth;
}

// ---- INSERT ... ROWS ----

int32_t RowsInteger(const char* value)
{
    if (value[0] != '\0' && value[1] == 'x')
        return (int32_t)sql_readhex(value + 2);
    return ReadDecimal(value);
}

bool EndsBlock(const char* separator)
{
    return separator[0] == '\0' || strcmp(separator, ")") == 0;
}

} // namespace

int32_t sql_addcolumns(sql_database* db, sql_table* table, sql_list* columns)
{
    const int32_t width = table->columncount;
    int32_t added = 0;
    for (const sql_listitem* item = columns != nullptr ? columns->first : nullptr; item != nullptr;
         item = item->next)
    {
        const sql_token* name = item->name;
        const int32_t type = item->type == SQL_TYPE_UNIQUE ? SQL_TYPE_INT : item->type;
        sql_column* column = sql_findcolumn(table, name->text);
        if (column == nullptr)
        {
            if (table->columncount >= SQL_MAX_COLUMNS)
                sql_raise(db, kUnit, kLineNoColumnRoom,
                          "[Overflow] Can't add column '%.*s'.  Too many columns on table '%s'.",
                          Len(name), name->text, table->name);
            column = &table->columns[table->columncount];
            *column = sql_column{};
            column->position = table->columncount;
            column->name = sql_internstringn(db, name->text, name->length);
            column->type = type;
            ++table->columncount;
            ++added;
        }
        else if (column->type != type && column->position < width && table->rows != nullptr)
            ConvertCells(db, table, width, column, type);
        column->type = type;
        column->flags = item->flag;
        if (item->type == SQL_TYPE_UNIQUE)
            table->unique = column->position + 1;
    }
    return added;
}

void sql_createtable(sql_database* db, int32_t temp, int32_t ifnotexists, sql_token* name,
                     sql_list* columns)
{
    sql_schema* schema = db->schema;
    sql_table* table = sql_findtable(db, name->text);
    if (table != nullptr && ifnotexists)
        return;
    if (table == nullptr)
    {
        if (schema->tablecount >= SQL_MAX_TABLES)
            sql_raise(db, kUnit, kLineTooManyTables,
                      "[Overflow] Can't add Table: Number of tables(%d) greater than or equal to "
                      "the maximum number(%d).",
                      schema->tablecount, (int)SQL_MAX_TABLES);
        table = sql_newtable(db, name->text, name->length);
        sql_addtable(db, table);
    }
    else
    {
        const char* message =
            "[Invalid] You cannot create a table in the middle of a query on that table.";
        // Callers re-create their working tables on every use: when the
        // columns stay as they were, nothing compiled need be looked at.
        if (RepeatsColumns(table, columns))
            RefuseWhileRunning(db, table, kLineRecreateInUse, message);
        else
            ReleaseTable(db, table, ETableUse::Address, kLineRecreateInUse, message);
        EmptyTable(table);
    }
    table->flags |= temp;
    sql_addcolumns(db, table, columns);
}

void sql_altertable(sql_database* db, sql_token* name, int32_t add, sql_list* columns)
{
    sql_table* table = sql_findtable(db, name->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineAlterNoTable, kNoTableInDb, Len(name), name->text);
    // Before any change: a column dropped ahead of a failing one moves the
    // positions every cached statement and stored function was compiled with.
    // An ADD decides on the columns as they are, ahead of the first change.
    ReleaseTable(db, table, sql_alteruse(table, add, columns), kLineAlterInUse,
                 "[Invalid] You cannot alter a table in the middle of a query on that table.");
    if (add)
        AddColumns(db, table, columns);
    else
    {
        for (const sql_listitem* item = columns != nullptr ? columns->first : nullptr;
             item != nullptr; item = item->next)
        {
            DropColumn(db, table, item->name);
            RefreshSync(table);
        }
    }
    RefreshSync(table);
}

void sql_droptable(sql_database* db, sql_token* name)
{
    sql_schema* schema = db->schema;
    sql_table* table = sql_findtable(db, name->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineDropNoTable, kNoTableInDb, Len(name), name->text);
    ReleaseTable(db, table, ETableUse::Address, kLineDropInUse,
                 "[Invalid] You cannot drop a table in the middle of a query on that table.");
    for (int32_t i = 0; i < schema->tablecount; ++i)
    {
        if (schema->tables[i] != table)
            continue;
        memmove(&schema->tables[i], &schema->tables[i + 1],
                (size_t)(schema->tablecount - 1 - i) * sizeof(sql_table*));
        schema->tables[--schema->tablecount] = nullptr;
        break;
    }
    // A dropped table changed too: memories kept while the latest serial
    // stays the same must see it.
    sql_touchtable(table);
    sql_freetable(table);
}

void sql_createsync(sql_database* db, sql_token* name, sql_statement* select)
{
    StatementPtr owned(select);
    sql_table* table = sql_findtable(db, name->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoSyncTable,
                  "[Not Exists] Cannot create sync.  Table '%.*s' does not exist.", Len(name),
                  name->text);
    if (owned == nullptr || owned->kind != SQL_KIND_SELECT)
        sql_raise(db, kUnit, kLineSyncNotSelect,
                  "[Invalid] Only a select statment can be used with create sync");
    sql_freestatement(table->sync);
    table->sync = owned.release();
}

void sql_definefunction(sql_database* db, sql_token* name, sql_statement* body)
{
    StatementPtr owned(body);
    sql_schema* schema = db->schema;
    // The first definition of a name stays; a later body is discarded.
    if (sql_bsearch(schema->functions, schema->functioncount, sizeof(sql_function), name->text,
                    sql_compareentryname<sql_function>) != nullptr)
        return;
    const sql_function function = {sql_internstringn(db, name->text, name->length), owned.get()};
    Reserve(db, &schema->functions, schema->functioncount, &schema->functioncapacity,
            kFunctionGrowth);
    sql_sortedinsert(schema->functions, &schema->functioncount, sizeof(sql_function), &function,
                     CompareEntries<sql_function>);
    owned.release();
}

void sql_define(sql_database* db, sql_token* name, sql_token* value)
{
    sql_schema* schema = db->schema;
    const char* text = name->text != nullptr ? name->text : "";
    const int32_t length = name->text != nullptr ? name->length : 0;
    // Defined already: the first stays and the new value is not even compiled.
    if (sql_bsearch(schema->definitions, schema->definitioncount, sizeof(sql_definition), text,
                    sql_compareentryname<sql_definition>) != nullptr)
        return;
    const char* interned = sql_internstringn(db, text, length);
    sql_compilecontext ctx = {};
    ctx.db = db;
    ctx.column = -1;
    sql_ownedcode code(sql_compileexpr(db, value, &ctx));
    Reserve(db, &schema->definitions, schema->definitioncount, &schema->definitioncapacity,
            kDefinitionGrowth);
    const sql_definition definition = {interned, code.get(), ctx.resulttype};
    sql_sortedinsert(schema->definitions, &schema->definitioncount, sizeof(sql_definition),
                     &definition, CompareEntries<sql_definition>);
    code.release();
}

void sql_insertrows(sql_database* db, sql_token* name, sql_token* rows)
{
    const char* target = nullptr;
    if (!sql_scopetarget(db, name, &target))
        return;
    sql_table* table = sql_findtable(db, target);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineRowsNoTable, "[Not Exists] Table '%.*s' does not exist.",
                  Len(name), name->text);
    // The block is read from the statement text, which ends in a NUL.
    const char* cursor = rows != nullptr ? rows->text : nullptr;
    if (cursor != nullptr)
        sql_readtokenstatic(&cursor); // the word ROWS
    if (cursor == nullptr || strcmp(sql_readtokenstatic(&cursor), "(") != 0)
        sql_raise(db, kUnit, kLineRowsNoBlock, "[Not Exists] There are no rows to insert.");
    if (table->columncount == 0)
        return;
    // A flat run of values, as many per row as the table has columns, one
    // separator after each; ")" or the end of the text closes the block.
    char value[kRowsValueSize];
    bool more = true;
    while (more)
    {
        sql_cell* cells = sql_newrow(db, table);
        for (int32_t c = 0; c < table->columncount; ++c)
        {
            sql_readtoken(&cursor, value, sizeof value, nullptr);
            const sql_column& column = table->columns[c];
            cells[column.position] = column.type == SQL_TYPE_STRING
                                         ? sql_textcell(sql_internstring(db, value))
                                         : sql_intcell(RowsInteger(value));
            more = !EndsBlock(sql_readtokenstatic(&cursor));
        }
        sql_indexnewrow(db, table);
    }
}
