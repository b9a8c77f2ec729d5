// Statement compilers: what the grammar's statement rules collect, turned
// into statement records for the executors.
//
// Names are resolved here, once: a record holds its table and the column
// positions its codes use, never a name.  A record under construction is
// owned by a unique_ptr, so an error raised anywhere inside (a missing name,
// a type rule of an expression) frees it with every code already compiled
// and passes on to the caller's guard.  Each record keeps its counts equal
// to the slots filled, which is what the release walks.
#include "libsql/sql_statements.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kUnit = "sql_compiler";

constexpr int kLineNoResolver      = 419;
constexpr int kLineNoDatabase      = 421;
constexpr int kLineNoFromTable     = 428;
constexpr int kLineTooManyResults  = 437;
constexpr int kLineStarNeedsFrom   = 441;
constexpr int kLineSearchNeedsFrom = 466;
constexpr int kLineNoSearchColumn  = 469;
constexpr int kLineSearchKey1      = 473;
constexpr int kLineSearchKey2      = 477;
constexpr int kLineUpdateSearchKey = 1041;
constexpr int kLineNoFunction      = 641;
constexpr int kLineNoSelectTarget  = 691;
constexpr int kLineNotASelect      = 692;
constexpr int kLineTooManyMapped   = 693;
constexpr int kLineNoInsertTable   = 743;
constexpr int kLineTooManyValues   = 758;
constexpr int kLineNoInsertColumn  = 761;
constexpr int kLineNoDeleteFrom    = 968;
constexpr int kLineNoDeleteTable   = 970;
constexpr int kLineNoUpdateTable   = 1004;
constexpr int kLineTooManyAssigns  = 1018;
constexpr int kLineNoUpdateColumn  = 1021;
constexpr int kLineNoUpdateSearch  = 1040;

constexpr const char* kNoInsertColumn = "[Not Exists] There is no column '%.*s' on table '%s'.";
constexpr const char* kNoUpdateColumn = "[Not Exists] Cannot find column '%.*s' on table '%s'.";
constexpr const char* kTableMissing   = "[Not Exists] Table '%.*s' does not exist.";
constexpr const char* kTooManyValues  = "[Overflow] An insert can set at most %d columns.";

template <class T>
using TOwned = std::unique_ptr<T, sql_statementdeleter>;

// A zeroed record of the given kind.
template <class T>
TOwned<T> NewStatement(sql_database* db, int32_t kind)
{
    TOwned<T> statement(static_cast<T*>(sql_alloc(db, sizeof(T))));
    statement->kind = kind;
    return statement;
}

// Token texts are not terminated: messages print exactly the token.
int Len(const sql_token* token)
{
    return (int)token->length;
}

sql_compilecontext Context(sql_database* db, sql_table* table, int32_t* paramtypes)
{
    sql_compilecontext ctx = {};
    ctx.db = db;
    ctx.table = table;
    ctx.paramtypes = paramtypes;
    ctx.column = -1;
    return ctx;
}

// An absent clause has no code.
sql_code* Compile(sql_compilecontext& ctx, sql_token* expr)
{
    ctx.resulttype = SQL_TYPE_NONE;
    return expr != nullptr ? sql_compileexpr(ctx.db, expr, &ctx) : nullptr;
}

// A SEARCH key must have its column's type: the index walk reads the value
// as the column's integer or text.
sql_code* CompileSearchKey(sql_compilecontext& ctx, const sql_column* column, sql_token* key,
                           int line)
{
    sql_ownedcode code(Compile(ctx, key));
    if (key != nullptr && ctx.resulttype != column->type)
        sql_raise(ctx.db, kUnit, line, "%s",
                  "[Syntax Error] expression type does not match column on SEARCH.");
    return code.release();
}

// ---- SELECT ----

sql_table* FromTable(sql_database* db, const sql_fromclause* from)
{
    sql_database* source = db;
    if (from->database != nullptr)
    {
        sql_resolver resolver = db->schema->resolver;
        if (resolver == nullptr)
            sql_raise(db, kUnit, kLineNoResolver,
                      "[Not Exists] External database referenced but not callback registered.");
        source = resolver(from->database->text, nullptr);
        if (source == nullptr)
            sql_raise(db, kUnit, kLineNoDatabase, "[Not Exists] Database '%.*s' not found.",
                      Len(from->database), from->database->text);
    }
    sql_table* table = sql_findtable(source, from->table->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoFromTable, "[Not Exists] Table '%.*s' not found.",
                  Len(from->table), from->table->text);
    return table;
}

// A result column's name: its alias, else the column a lone name (or a lone
// literal that spells a column) stands for.
const char* ResultName(sql_database* db, sql_table* table, const sql_listitem* item)
{
    if (item->name != nullptr)
        return sql_internstringn(db, item->name->text, item->name->length);
    const sql_token* expr = item->expr;
    if (table == nullptr || expr == nullptr || expr->left != nullptr || expr->right != nullptr ||
        expr->text == nullptr)
        return nullptr;
    const sql_column* column = sql_findcolumn(table, expr->text);
    return column != nullptr ? column->name : nullptr;
}

// "*" (a row standing alone): the result is the table's row as it is, so
// the columns are the table's and no column has code of its own.
void SelectWholeRow(sql_database* db, sql_selectstatement* s)
{
    const sql_table* table = s->table;
    if (table == nullptr)
        sql_raise(db, kUnit, kLineStarNeedsFrom,
                  "[Not Exists] To select all the columns of a table requires a from clause.");
    for (int32_t c = 0; c < s->columncount; ++c)
    {
        free(s->codes[c]);
        s->codes[c] = nullptr;
    }
    s->wholerow = 1;
    s->columncount = table->columncount;
    for (int32_t c = 0; c < table->columncount; ++c)
    {
        s->types[c] = table->columns[c].type;
        s->names[c] = table->columns[c].name;
    }
}

void AddResultColumn(sql_database* db, sql_selectstatement* s, sql_compilecontext& ctx,
                     const sql_listitem* item)
{
    if (s->columncount >= SQL_MAX_COLUMNS)
        sql_raise(db, kUnit, kLineTooManyResults,
                  "[Overflow] A select can have at most %d result columns.", (int)SQL_MAX_COLUMNS);
    sql_ownedcode code(Compile(ctx, item->expr));
    const int type = ctx.resulttype;
    if (type == SQL_TYPE_ROW)
        SelectWholeRow(db, s);
    else
    {
        const int32_t slot = s->columncount;
        s->names[slot] = ResultName(db, s->table, item);
        s->types[slot] = type;
        s->codes[slot] = code.release();
        s->columncount = slot + 1;
    }
    // Only the last column decides whether the query aggregates.
    s->aggregate = type == SQL_TYPE_AGGREGATE;
}

void CompileSelectSearch(sql_database* db, sql_selectstatement* s, sql_compilecontext& ctx,
                         const sql_searchclause* search, int32_t desc, int32_t unique)
{
    if (s->table == nullptr)
        sql_raise(db, kUnit, kLineSearchNeedsFrom,
                  "[Not Exists] To search a column requires a from clause.");
    const sql_column* column = sql_findcolumn(s->table, search->column->text);
    if (column == nullptr)
        sql_raise(db, kUnit, kLineNoSearchColumn, "[Not Exists] Column '%.*s' not found in table '%s'.",
                  Len(search->column), search->column->text, s->table->name);
    s->search.column = column->position;
    s->search.low = CompileSearchKey(ctx, column, search->low, kLineSearchKey1);
    s->search.high = CompileSearchKey(ctx, column, search->high, kLineSearchKey2);
    s->search.desc = desc;
    s->search.unique = unique;
}

// ---- INSERT ----

void AddValue(sql_database* db, sql_insertstatement* s, sql_compilecontext& ctx,
              const sql_column* column, sql_token* expr)
{
    if (s->count >= SQL_MAX_COLUMNS)
        sql_raise(db, kUnit, kLineTooManyValues, kTooManyValues, (int)SQL_MAX_COLUMNS);
    ctx.column = column->position;
    s->codes[s->count] = Compile(ctx, expr);
    ++s->count;
}

sql_column* InsertColumn(sql_database* db, sql_table* table, const sql_token* name)
{
    sql_column* column = sql_findcolumn(table, name->text);
    if (column == nullptr)
        sql_raise(db, kUnit, kLineNoInsertColumn, kNoInsertColumn, Len(name), name->text,
                  table->name);
    return column;
}

} // namespace

bool sql_scopetarget(sql_database* db, const sql_token* target, const char** name)
{
    const char* text = target->text;
    *name = text;
    if (target->length < 3)
        return true;
    char prefix[4] = {};
    for (int i = 0; i < 3; ++i)
        prefix[i] = (char)(text[i] & ~0x20);
    const char* keeper = nullptr;   // the side that does not keep such tables
    if (strcmp(prefix, "CL_") == 0)
        keeper = "server";
    else if (strcmp(prefix, "SV_") == 0)
        keeper = "client";
    else if (strcmp(prefix, "VS_") != 0)
        return true;
    sql_resolver resolver = db->schema->resolver;
    if (keeper != nullptr && resolver != nullptr && resolver(keeper, nullptr) == db)
        return false;
    *name = text + 3;
    return true;
}

sql_statement* sql_compileselect(sql_database* db, sql_list* columns, sql_fromclause* from,
                                 sql_searchclause* search, int32_t desc, sql_token* where,
                                 sql_token* limit, sql_token* offset, sql_token* random,
                                 sql_token* sort, int32_t unique)
{
    TOwned<sql_selectstatement> s = NewStatement<sql_selectstatement>(db, SQL_KIND_SELECT);
    s->search.column = -1;
    if (from != nullptr)
        s->table = FromTable(db, from);
    sql_compilecontext ctx = Context(db, s->table, s->paramtypes);
    for (const sql_listitem* item = columns != nullptr ? columns->first : nullptr; item != nullptr;
         item = item->next)
        AddResultColumn(db, s.get(), ctx, item);
    if (search != nullptr)
        CompileSelectSearch(db, s.get(), ctx, search, desc, unique);
    s->where = Compile(ctx, where);
    s->limit = Compile(ctx, limit);
    s->offset = Compile(ctx, offset);
    s->random = Compile(ctx, random);
    s->sort = Compile(ctx, sort);
    return s.release();
}

sql_statement* sql_compileinsert(sql_database* db, sql_token* target, sql_list* names,
                                 sql_list* values)
{
    const char* name = nullptr;
    if (!sql_scopetarget(db, target, &name))
        return nullptr;
    sql_table* table = sql_findtable(db, name);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoInsertTable, "[Not Exists] There is no table '%.*s' in the db.",
                  Len(target), target->text);
    TOwned<sql_insertstatement> s = NewStatement<sql_insertstatement>(db, SQL_KIND_INSERT);
    s->table = table;
    sql_compilecontext ctx = Context(db, table, s->paramtypes);
    ctx.assignflags = SQL_ASSIGN_COLUMN;
    // Names (or the columns in order) and values pair up while both last.
    const sql_listitem* value = values != nullptr ? values->first : nullptr;
    if (names != nullptr)
    {
        for (const sql_listitem* n = names->first; n != nullptr && value != nullptr;
             n = n->next, value = value->next)
            AddValue(db, s.get(), ctx, InsertColumn(db, table, n->name), value->expr);
    }
    else
    {
        s->tableorder = 1;
        for (int32_t c = 0; c < table->columncount && value != nullptr; ++c, value = value->next)
            AddValue(db, s.get(), ctx, &table->columns[c], value->expr);
    }
    return s.release();
}

sql_statement* sql_compileinsertselect(sql_database* db, sql_token* target, sql_list* names,
                                       sql_statement* select)
{
    TOwned<sql_statement> source(select);
    sql_table* table = sql_findtable(db, target->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoSelectTarget, kTableMissing, Len(target), target->text);
    if (source == nullptr || source->kind != SQL_KIND_SELECT)
        sql_raise(db, kUnit, kLineNotASelect,
                  "[Invalid] Only the results of a select statement can be inserted into a table.");
    TOwned<sql_insertstatement> s = NewStatement<sql_insertstatement>(db, SQL_KIND_INSERT);
    s->table = table;
    s->source = static_cast<sql_selectstatement*>(source.release());
    // The insert is what the front end binds; its parameters are the select's.
    memcpy(s->paramtypes, s->source->paramtypes, sizeof s->paramtypes);
    if (names == nullptr)
    {
        s->tableorder = 1;
        for (int32_t c = 0; c < table->columncount; ++c)
            s->map[c] = (int8_t)table->columns[c].position;
        return s.release();
    }
    int32_t mapped = 0;
    for (const sql_listitem* n = names->first; n != nullptr; n = n->next)
    {
        if (mapped >= SQL_MAX_COLUMNS)
            sql_raise(db, kUnit, kLineTooManyMapped, kTooManyValues, (int)SQL_MAX_COLUMNS);
        s->map[mapped++] = (int8_t)InsertColumn(db, table, n->name)->position;
    }
    return s.release();
}

sql_statement* sql_compileupdate(sql_database* db, int32_t option, sql_token* name,
                                 sql_token* cs, sql_list* assignments, sql_searchclause* search,
                                 int32_t desc, sql_token* where, sql_token* limit,
                                 sql_token* offset, sql_token* random)
{
    TOwned<sql_updatestatement> s = NewStatement<sql_updatestatement>(db, SQL_KIND_UPDATE);
    s->option = option;
    s->search.column = -1;
    sql_table* table = sql_findtable(db, name->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoUpdateTable, kTableMissing, Len(name), name->text);
    s->table = table;
    sql_compilecontext ctx = Context(db, table, s->paramtypes);
    if (cs != nullptr)
    {
        // The text of name and value pairs replaces the SET list.
        ctx.assignflags = SQL_ASSIGN_INFO;
        s->codes[0] = Compile(ctx, cs);
        s->count = 1;
    }
    else
    {
        ctx.assignflags = SQL_ASSIGN_COLUMN;
        for (const sql_listitem* item = assignments != nullptr ? assignments->first : nullptr;
             item != nullptr; item = item->next)
        {
            const sql_column* column = sql_findcolumn(table, item->name->text);
            if (column == nullptr)
                sql_raise(db, kUnit, kLineNoUpdateColumn, kNoUpdateColumn, Len(item->name),
                          item->name->text, table->name);
            if (s->count >= SQL_MAX_COLUMNS)
                sql_raise(db, kUnit, kLineTooManyAssigns,
                          "[Overflow] An update can have at most %d assignments.",
                          (int)SQL_MAX_COLUMNS);
            ctx.column = column->position;
            s->codes[s->count] = Compile(ctx, item->expr);
            ++s->count;
        }
    }
    ctx.assignflags = SQL_ASSIGN_NONE;
    ctx.column = -1;
    s->where = Compile(ctx, where);
    s->limit = Compile(ctx, limit);
    s->offset = Compile(ctx, offset);
    s->random = Compile(ctx, random);
    if (search != nullptr)
    {
        const sql_column* column = sql_findcolumn(table, search->column->text);
        if (column == nullptr)
            sql_raise(db, kUnit, kLineNoUpdateSearch, kNoUpdateColumn, Len(search->column),
                      search->column->text, table->name);
        s->search.column = column->position;
        s->search.low = CompileSearchKey(ctx, column, search->low, kLineUpdateSearchKey);
        s->search.high = CompileSearchKey(ctx, column, search->high, kLineUpdateSearchKey);
    }
    s->search.desc = desc;
    return s.release();
}

sql_statement* sql_compiledelete(sql_database* db, sql_fromclause* from, sql_token* where)
{
    if (from == nullptr)
        sql_raise(db, kUnit, kLineNoDeleteFrom,
                  "[Not Exists] There is no from clause on the delete statement.");
    sql_table* table = sql_findtable(db, from->table->text);
    if (table == nullptr)
        sql_raise(db, kUnit, kLineNoDeleteTable, kTableMissing, Len(from->table),
                  from->table->text);
    TOwned<sql_deletestatement> s = NewStatement<sql_deletestatement>(db, SQL_KIND_DELETE);
    s->table = table;
    sql_compilecontext ctx = Context(db, table, s->paramtypes);
    s->where = Compile(ctx, where);
    return s.release();
}

sql_statement* sql_compilecall(sql_database* db, sql_token* name, sql_list* args)
{
    const sql_schema* schema = db->schema;
    const auto* function = static_cast<const sql_function*>(
        sql_bsearch(schema->functions, schema->functioncount, sizeof(sql_function), name->text,
                    sql_compareentryname<sql_function>));
    if (function == nullptr)
        sql_raise(db, kUnit, kLineNoFunction, "[Not Exists] Function '%.*s' cannot be found.",
                  Len(name), name->text);
    TOwned<sql_callstatement> s = NewStatement<sql_callstatement>(db, SQL_KIND_CALL);
    s->body = function->body;
    sql_compilecontext ctx = Context(db, nullptr, s->paramtypes);
    // Arguments past the parameters a statement can take are not compiled.
    for (const sql_listitem* item = args != nullptr ? args->first : nullptr;
         item != nullptr && s->argcount < SQL_MAX_PARAMS; item = item->next)
    {
        s->args[s->argcount] = Compile(ctx, item->expr);
        ++s->argcount;
    }
    return s.release();
}

sql_statement* sql_compileexprstatement(sql_database* db, sql_token* expr)
{
    TOwned<sql_exprstatement> s = NewStatement<sql_exprstatement>(db, SQL_KIND_EXPRESSION);
    sql_compilecontext ctx = Context(db, nullptr, nullptr);
    s->code = Compile(ctx, expr);
    s->type = ctx.resulttype;
    return s.release();
}
