// The statement interface: running scripts, preparing and stepping one
// statement, reading the columns of its current row, the program's query
// loop, selects into a caller's buffer and the statement cache.
#include "libsql/sql.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "libsql/sql_execint.h"
#include "libsql/sql_hints.h"
#include "libsql/sql_parser.h"

namespace
{

struct CStatementListDeleter
{
    void operator()(sql_statement* list) const { sql_freestatement(list); }
};
using StatementList = std::unique_ptr<sql_statement, CStatementListDeleter>;

inline int AsciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Order of the statement cache.  Letter case counts only inside quoted
// literals, so that 'Foo' and 'foo' stay two statements with two different
// constants.  Both texts are equal up to the byte compared, so they are inside
// or outside a literal together and the order is total.
int StatementTextCompare(const char* a, const char* b)
{
    char quote = 0;
    for (;; ++a, ++b)
    {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (quote == 0)
        {
            ca = AsciiLower(ca);
            cb = AsciiLower(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        if (quote != 0)
        {
            if (*a == quote)
                quote = 0;   // a doubled quote closes and opens again
        }
        else if (*a == '\'' || *a == '"')
            quote = *a;
    }
}

int CacheKeyCompare(const void* element, const void* key)
{
    return StatementTextCompare((*(sql_statement* const*)element)->text, (const char*)key);
}

int CacheEntryCompare(const void* element, const void* key)
{
    return StatementTextCompare((*(sql_statement* const*)element)->text,
                                (*(sql_statement* const*)key)->text);
}

// The top frame that holds a statement, or null.
sql_frame* RunningFrame(sql_database* db)
{
    if (db->depth <= 0)
        return nullptr;
    sql_frame* frame = &db->frames[db->depth - 1];
    return frame->statement != nullptr ? frame : nullptr;
}

// Parameters that no argument gives read as 0 (an empty text): a frame slot
// keeps the values of the statement that ran in it before, and a text of
// that one may be gone.
// Parameter slots up to the last one the statement uses, counted at its
// first run: the types never change after the compile, and every run would
// otherwise walk all 64 slots.
int32_t UsedParameters(sql_statement* statement)
{
    if (statement->paramspan == 0)
    {
        int32_t used = 0;
        for (int32_t n = 0; n < SQL_MAX_PARAMS; ++n)
            if (statement->paramtypes[n] != 0)
                used = n + 1;
        statement->paramspan = used + 1;
    }
    return statement->paramspan - 1;
}

void ClearParameters(sql_frame* frame, int32_t from)
{
    sql_statement* statement = frame->statement;
    for (int32_t n = from, used = UsedParameters(statement); n < used; ++n)
        if (statement->paramtypes[n] != 0)
            frame->params[n] = {statement->paramtypes[n], 0};
}

// Parameters of a new frame from the caller's arguments, in order of number:
// an integer for ?n, a text for $n, up to the first number not used.
void BindArguments(sql_frame* frame, va_list args)
{
    const sql_statement* statement = frame->statement;
    int32_t n = 0;
    for (; n < SQL_MAX_PARAMS; ++n)
    {
        int32_t type = statement->paramtypes[n];
        frame->params[n].type = type;
        if (type == 0)
            break;
        if (type == SQL_TYPE_STRING)
            frame->params[n].value = (sql_value)va_arg(args, const char*);
        else
            frame->params[n].value = sql_intcell(va_arg(args, int32_t));
    }
    ClearParameters(frame, n);
}

// Pushes a statement that runs without arguments.
sql_frame* PushUnbound(sql_database* db, sql_statement* statement)
{
    sql_frame* frame = sql_pushstatement(db, statement);
    ClearParameters(frame, 0);
    return frame;
}

} // namespace

int32_t sql_atoi(const char* text)
{
    if (text == nullptr)
        return 0;
    const long long value = strtoll(text, nullptr, 10);   // itself saturates at 64 bits
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int32_t)value;
}

namespace
{

// ---- Column readers ----

// Which of the column messages a reader uses: its name and the three lines
// of its checks (no statement, not a select, column out of range).
struct SColumnReader
{
    const char* name;     // function name as the messages give it
    int noStatement;      // line of "[No Statement]"
    int wrongType;        // line of "[Wrong Statement Type]"
    int badColumn;        // line of the column check, 0 when it has none
    const char* category; // category of the column check
};

constexpr SColumnReader kColumnCount{"sql_columncount", 459, 460, 0, nullptr};
constexpr SColumnReader kColumnAsText{"sql_columnastext", 507, 508, 509, "[Not Exists]"};
constexpr SColumnReader kColumnAsInt{"sql_columnasint", 539, 540, 541, "[Not Exists]"};
constexpr SColumnReader kColumnName{"sql_columnname", 573, 574, 575, "[Invalid]"};
constexpr SColumnReader kColumnIndex{"sql_columnindex", 594, 595, 0, nullptr};
constexpr SColumnReader kColumnType{"sql_columntype", 623, 624, 625, "[Invalid]"};

// The top SELECT after the checks of one reader.  needRow: the reader reads
// a cell, so a frame without a current result row counts as no select.
sql_frame* ColumnFrame(sql_database* db, const SColumnReader& reader, bool needRow)
{
    sql_frame* frame = RunningFrame(db);
    if (frame == nullptr)
        sql_raise(db, "sql", reader.noStatement, "[No Statement] %s called before sql_step.",
                  reader.name);
    bool select = frame->statement->kind == SQL_KIND_SELECT;
    if (select && needRow)
        select = frame->result != nullptr && frame->cursor >= 0 &&
                 frame->cursor < frame->resultcount;
    if (!select)
        sql_raise(db, "sql", reader.wrongType,
                  "[Wrong Statement Type] %s expected a select statement.", reader.name);
    return frame;
}

sql_selectstatement* CheckColumn(sql_database* db, sql_frame* frame, const SColumnReader& reader,
                                 int32_t column)
{
    auto* select = static_cast<sql_selectstatement*>(frame->statement);
    if (column < 0 || column >= select->columncount)
        sql_raise(db, "sql", reader.badColumn, "%s Column number %d does not exist.",
                  reader.category, column);
    return select;
}

sql_cell CurrentCell(sql_frame* frame, const sql_selectstatement* select, int32_t column)
{
    return frame->result[(size_t)frame->cursor * (size_t)select->columncount + (size_t)column];
}

// ---- sql_select ----

// The database's own data stack while a caller's buffer stands in for it.
struct CLentStack
{
    CLentStack(sql_database* db, void* buffer, int32_t size)
        : m_pDb(db), m_pPos(db->stackpos), m_pBase(db->stackbase), m_nSize(db->stacksize)
    {
        db->stackpos = db->stackbase = (char*)buffer;
        db->stacksize = size;
    }
    ~CLentStack()
    {
        m_pDb->stackpos = m_pPos;
        m_pDb->stackbase = m_pBase;
        m_pDb->stacksize = m_nSize;
    }
    CLentStack(const CLentStack&) = delete;
    CLentStack& operator=(const CLentStack&) = delete;

    sql_database* m_pDb;   // the database that lent its stack
    char* m_pPos;          // its position, base and size before
    char* m_pBase;
    int32_t m_nSize;
};

// Makes the result block in the buffer position-independent: with base 0
// the cells are packed to 32 bits and string cells become offsets from the
// buffer's start; with another base string cells become base + offset.  A
// null string cell stays 0 in both forms, so that it never reads as a text.
void RelocateResult(sql_frame* frame, const sql_selectstatement* select, char* buffer,
                    uintptr_t base)
{
    const int32_t columns = select->columncount;
    const size_t cells = (size_t)frame->resultcount * (size_t)columns;
    sql_cell* result = frame->result;
    if (base == 0)
    {
        // Forward in place: cell i moves from 8i to 4i, never over an unread cell.
        auto* packed = (char*)result;
        for (size_t i = 0; i < cells; ++i)
        {
            sql_cell cell = result[i];
            int32_t word = (int32_t)cell;
            if (select->types[i % (size_t)columns] == SQL_TYPE_STRING)
                word = cell == 0 ? 0 : (int32_t)((const char*)cell - buffer);
            memcpy(packed + i * sizeof word, &word, sizeof word);
        }
        return;
    }
    if (base == (uintptr_t)buffer)
        return;
    for (size_t i = 0; i < cells; ++i)
        if (select->types[i % (size_t)columns] == SQL_TYPE_STRING && result[i] != 0)
            result[i] = (sql_cell)(base + (uintptr_t)(result[i] - (sql_cell)buffer));
}

// Pushes a prepared statement and binds the arguments: the start of
// sql_query and sql_select.
sql_frame* PushWithArguments(sql_database* db, sql_statement* statement, va_list args)
{
    sql_frame* frame = sql_pushstatement(db, statement);
    BindArguments(frame, args);
    return frame;
}

int32_t QueryNext(sql_database* db)
{
    sql_frame* frame = RunningFrame(db);
    if (db->depth <= 0)
        return 0;
    sql_statement* statement = frame != nullptr ? frame->statement : nullptr;
    auto* update = statement != nullptr && statement->kind == SQL_KIND_UPDATE
                       ? static_cast<sql_updatestatement*>(statement)
                       : nullptr;
    if (update != nullptr && update->affected == -1)
    {
        update->affected = 0;
        sql_endquery(db);
        return 0;
    }
    if (sql_step(db))
        return 1;
    if (update != nullptr && update->affected > 0)
    {
        update->affected = -1;   // the caller's loop body runs once
        return 1;
    }
    sql_endquery(db);
    return 0;
}

} // namespace

// ---- Call stack helpers of the executors ----

sql_frame* sql_topframe(sql_database* db, sql_statement* statement, const char* unit, int line)
{
    if (db->depth <= 0 || db->frames[db->depth - 1].statement != statement)
        sql_raise(db, unit, line, "sql: executing statment that is not on stack");
    return &db->frames[db->depth - 1];
}

// ---- External databases and the statement cache ----

sql_database* sql_resolvedatabase(sql_database* db, const char* text, int32_t length)
{
    if (text == nullptr || length == 0 || text[0] != ':')
        return db;
    const char* end = length > 0 ? text + length : nullptr;
    char name[64];
    size_t n = 0;
    for (const char* p = text + 1; p != end && (unsigned char)*p > ' ' && n + 1 < sizeof name; ++p)
        name[n++] = *p;
    name[n] = 0;
    sql_database* other = db->schema->resolver != nullptr ? db->schema->resolver(name, nullptr)
                                                          : nullptr;
    if (other == nullptr)
        sql_raise(db, "sql", 95, "[Not Found] extern database not found.");
    return other;
}

sql_statement* sql_findstatement(sql_database* db, const char* text)
{
    // Every entry below the count is a live statement, so one there with
    // the same text is the one the search would find.
    static CPlaceHints<16> s_hints;
    sql_schema* schema = db->schema;
    const int32_t hinted = s_hints.Find(schema, text, schema->statementcount, [&](int32_t index) {
        return strcmp(schema->statements[index]->text, text) == 0;
    });
    if (hinted >= 0)
        return schema->statements[hinted];
    auto** found = (sql_statement**)sql_bsearch(schema->statements, schema->statementcount,
                                                sizeof(sql_statement*), text, CacheKeyCompare);
    if (found == nullptr)
        return nullptr;
    s_hints.Remember(schema, text, (int32_t)(found - schema->statements));
    return *found;
}

void sql_addstatement(sql_database* db, sql_statement* statement)
{
    sql_schema* schema = db->schema;
    if (schema->statementcount >= SQL_MAX_STATEMENTS)
        sql_raise(db, "sql_search", 173,
                  "[Overflow] Can't add Statement: Number of statements(%d) greater than the "
                  "maximum number(%d).",
                  schema->statementcount, (int)SQL_MAX_STATEMENTS);
    sql_sortedinsert(schema->statements, &schema->statementcount, sizeof(sql_statement*),
                     &statement, CacheEntryCompare);
}

// ---- Running scripts ----

int32_t sql_execn(sql_database* db, const char* text, int32_t length)
{
    sql_database* target = sql_guarded(db, (sql_database*)nullptr,
                                       [&] { return sql_resolvedatabase(db, text, length); });
    if (target == nullptr)
        return 0;
    return sql_guarded(target, 0, [&] {
        StatementList list(sql_compile(target, text, length, 0));
        for (sql_statement* s = list.get(); s != nullptr; s = s->next)
        {
            PushUnbound(target, s);
            sql_execstatement(target, s);
            sql_popstatement(target);
            if (s->kind == SQL_KIND_EXPRESSION)
                break;   // an expression statement ends its list
        }
        return 1;
    });
}

int32_t sql_exec(sql_database* db, const char* text) { return sql_execn(db, text, -1); }

int32_t sql_execf(sql_database* db, const char* format, ...)
{
    char text[SQL_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    int32_t fits = sql_guarded(db, 0, [&] {
        if (n < 0 || n >= (int)sizeof text)
            sql_raise(db, "sql", 245,
                      "[Overflow] Statement processing failure, the statement was too large to "
                      "evaluate.");
        return 1;
    });
    return fits ? sql_exec(db, text) : 0;
}

sql_statement* sql_runstatementlist(sql_database* db, sql_statement* statement)
{
    return sql_guarded(db, (sql_statement*)nullptr, [&]() -> sql_statement* {
        for (sql_statement* s = statement; s != nullptr; s = s->next)
        {
            sql_database* target = s->text != nullptr ? sql_resolvedatabase(db, s->text) : db;
            sql_frame* top = RunningFrame(target);
            if (top == nullptr || top->statement != s)
                PushUnbound(target, s);
            if (sql_step(target))
                return s;
            sql_popstatement(target);
            if (s->kind == SQL_KIND_EXPRESSION)
                break;
        }
        return nullptr;
    });
}

// ---- One statement ----

sql_statement* sql_prepare(sql_database* db, const char* text)
{
    return sql_guarded(db, (sql_statement*)nullptr, [&]() -> sql_statement* {
        if (text == nullptr)
            return nullptr;
        if (sql_statement* cached = sql_findstatement(db, text))
            return cached;
        StatementList compiled(sql_compile(db, text, -1, 0));
        if (compiled == nullptr)
            return nullptr;
        compiled->text = sql_internstring(db, text);
        sql_addstatement(db, compiled.get());
        return compiled.release();
    });
}

int32_t sql_bindint(sql_database* db, int32_t number, int32_t value)
{
    if (number < 0)
    {
        if (number >= -SQL_MAX_GLOBALS)
            db->schema->globals[-number - 1] = {SQL_TYPE_INT, value};
        return 1;
    }
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = RunningFrame(db);
        if (frame == nullptr)
            sql_raise(db, "sql", 388, "[No Statement] sql_bindint called before sql_prepare.");
        if (number >= 1 && number <= SQL_MAX_PARAMS)
            frame->params[number - 1] = {SQL_TYPE_INT, sql_intcell(value)};
        return 1;
    });
}

int32_t sql_step(sql_database* db)
{
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = RunningFrame(db);
        if (frame == nullptr)
            sql_raise(db, "sql", 414, "[No Statement] sql_step called before sql_prepare.");
        if (frame->statement->kind != SQL_KIND_SELECT)
        {
            if (frame->cursor == -1)
            {
                frame->cursor = 0;
                sql_execstatement(db, frame->statement);
            }
            return 0;
        }
        if (frame->cursor == -1)
        {
            frame->result = nullptr;
            frame->resultcount = 0;
            sql_execstatement(db, frame->statement);
            frame->cursor = 0;
        }
        else if (frame->cursor < frame->resultcount)
            ++frame->cursor;
        return frame->cursor < frame->resultcount ? 1 : 0;
    });
}

int32_t sql_endquery(sql_database* db)
{
    return sql_guarded(db, 0, [&] {
        sql_statement* statement = sql_popstatement(db);
        if (statement->kind == SQL_KIND_UPDATE)
            return static_cast<sql_updatestatement*>(statement)->affected;
        if (statement->kind == SQL_KIND_INSERT && statement->table != nullptr)
            return statement->table->lastinsert;
        return 0;
    });
}

// ---- Columns ----

int32_t sql_columncount(sql_database* db)
{
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = ColumnFrame(db, kColumnCount, false);
        return static_cast<sql_selectstatement*>(frame->statement)->columncount;
    });
}

const char* sql_columnastext(sql_database* db, int32_t column)
{
    return sql_guarded(db, (const char*)nullptr, [&]() -> const char* {
        sql_frame* frame = ColumnFrame(db, kColumnAsText, true);
        sql_selectstatement* select = CheckColumn(db, frame, kColumnAsText, column);
        sql_cell cell = CurrentCell(frame, select, column);
        if (select->types[column] == SQL_TYPE_STRING)
            return cell != 0 ? sql_celltext(cell) : "(NULL)";
        return sql_tempstring(sql_cellint(cell), SQL_FMT_PLAI);
    });
}

int32_t sql_columnasint(sql_database* db, int32_t column)
{
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = ColumnFrame(db, kColumnAsInt, true);
        sql_selectstatement* select = CheckColumn(db, frame, kColumnAsInt, column);
        sql_cell cell = CurrentCell(frame, select, column);
        if (select->types[column] == SQL_TYPE_STRING)
            return sql_atoi(sql_celltext(cell));
        return sql_cellint(cell);
    });
}

const char* sql_columnname(sql_database* db, int32_t column)
{
    return sql_guarded(db, (const char*)nullptr, [&] {
        sql_frame* frame = ColumnFrame(db, kColumnName, false);
        return CheckColumn(db, frame, kColumnName, column)->names[column];
    });
}

int32_t sql_columnindex(sql_database* db, const char* name)
{
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = ColumnFrame(db, kColumnIndex, false);
        auto* select = static_cast<sql_selectstatement*>(frame->statement);
        for (int32_t c = 0; c < select->columncount; ++c)
            if (select->names[c] != nullptr && name != nullptr &&
                strcasecmp(select->names[c], name) == 0)
                return c;
        return -1;
    });
}

int32_t sql_columntype(sql_database* db, int32_t column)
{
    return sql_guarded(db, 0, [&] {
        sql_frame* frame = ColumnFrame(db, kColumnType, false);
        return CheckColumn(db, frame, kColumnType, column)->types[column];
    });
}

// ---- Front ends ----

int32_t sql_query(sql_database* db, const char* text, ...)
{
    if (text == nullptr)
        return sql_guarded(db, 0, [&] { return QueryNext(db); });
    va_list args;
    va_start(args, text);
    sql_guarded(db, 0, [&] {
        sql_database* target = sql_resolvedatabase(db, text);
        PushWithArguments(target, sql_prepare(target, text), args);
        return 0;
    });
    va_end(args);
    return 0;
}

int32_t sql_select(sql_database* db, const char* text, uintptr_t base, int32_t* used, void* buffer,
                   int32_t size, ...)
{
    va_list args;
    va_start(args, size);
    int32_t rows = sql_guarded(db, 0, [&] {
        sql_database* target = sql_resolvedatabase(db, text);
        CLentStack lent(target, buffer, size);
        // The frames of a failure must be dropped while the buffer is still
        // the data stack, so the inner guard sits inside the loan.
        int32_t count = sql_guarded(target, -1, [&] {
            sql_statement* statement = sql_prepare(target, text);
            if (statement == nullptr)
                sql_raise(target, "sql", 693, "[Error] Statement failed to parse.");
            if (statement->kind != SQL_KIND_SELECT)
                sql_raise(target, "sql", 694,
                          "[Wrong Statement Type] sql_select expected a select statement.");
            sql_frame* frame = PushWithArguments(target, statement, args);
            frame->cursor = 0;
            sql_execstatement(target, statement);
            int32_t n = frame->resultcount;
            RelocateResult(frame, static_cast<sql_selectstatement*>(statement), (char*)buffer,
                           base);
            if (used != nullptr)
                *used = (int32_t)(target->stackpos - (char*)buffer);
            sql_popstatement(target);
            return n;
        });
        if (count < 0)
            throw sql_unwind{};   // reported by the inner guard
        return count;
    });
    va_end(args);
    return rows;
}

int32_t sql_execprint(sql_database* db, const char* text)
{
    return sql_guarded(db, 0, [&] {
        PushUnbound(db, sql_prepare(db, text));
        while (sql_step(db))
            sql_printresult(db);
        sql_endquery(db);
        return 1;
    });
}

void sql_printresult(sql_database* db)
{
    sql_messagecallback message = db->schema->message;
    if (message == nullptr)
        return;
    char line[1024];
    size_t used = 0;
    line[0] = 0;
    int32_t columns = sql_columncount(db);
    for (int32_t c = 0; c < columns && used + 1 < sizeof line; ++c)
    {
        int n = snprintf(line + used, sizeof line - used, "%16s", sql_columnastext(db, c));
        if (n < 0)
            break;
        used += (size_t)n < sizeof line - used ? (size_t)n : sizeof line - used - 1;
    }
    message("%s\n", line);
}

// ---- Dispatch by statement kind ----

int32_t sql_execstatement(sql_database* db, sql_statement* statement)
{
    sql_topframe(db, statement, "sql", 77);
    switch (statement->kind)
    {
    case SQL_KIND_INSERT:
        sql_insert(db, static_cast<sql_insertstatement*>(statement));
        break;
    case SQL_KIND_UPDATE:
        sql_update(db, static_cast<sql_updatestatement*>(statement));
        break;
    case SQL_KIND_DELETE:
        sql_delete(db, static_cast<sql_deletestatement*>(statement));
        break;
    case SQL_KIND_SELECT:
        sql_runselect(db, static_cast<sql_selectstatement*>(statement));
        break;
    case SQL_KIND_EXPRESSION:
        sql_execexpression(db, static_cast<sql_exprstatement*>(statement));
        break;
    case SQL_KIND_CALL:
        sql_execcall(db, static_cast<sql_callstatement*>(statement));
        break;
    default:
        break;
    }
    return 1;
}

void sql_execexpression(sql_database* db, sql_exprstatement* statement)
{
    if (statement->code != nullptr)
        sql_eval(db, statement->code, nullptr, nullptr, 0, 0, nullptr, nullptr);
}

// Each statement of the body runs in a frame of its own; the arguments are
// evaluated again for each, with the parameters of the calling frame.
int32_t sql_execcall(sql_database* db, sql_callstatement* statement)
{
    sql_frame* caller = sql_topframe(db, statement, "sql", 108);
    for (sql_statement* s = statement->body; s != nullptr; s = s->next)
    {
        sql_frame* frame = PushUnbound(db, s);
        for (int32_t i = 0; i < statement->argcount && i < SQL_MAX_PARAMS; ++i)
        {
            frame->params[i].type = s->paramtypes[i];
            frame->params[i].value =
                sql_eval(db, statement->args[i], nullptr, nullptr, 0, 0, caller->params, nullptr);
        }
        sql_execstatement(db, s);
        sql_popstatement(db);
        if (s->kind == SQL_KIND_EXPRESSION)
            break;
    }
    return 0;
}
