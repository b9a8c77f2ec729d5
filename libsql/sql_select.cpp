// SELECT: the candidate search over an index range or the whole table, the
// random pick, the projection onto the data stack, SORT and aggregates.
#include "libsql/sql_execint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

// ---- Candidate lists ----

CSqlCandidates::~CSqlCandidates()
{
    if (m_pRows != m_aInline)
        free(m_pRows);
}

void CSqlCandidates::Append(sql_database* db, int32_t row)
{
    if (m_nCount == m_nCapacity)
    {
        int32_t grown = m_nCapacity * 4;
        int32_t* rows = (int32_t*)sql_alloc(db, (size_t)grown * sizeof(int32_t));
        memcpy(rows, m_pRows, (size_t)m_nCount * sizeof(int32_t));
        if (m_pRows != m_aInline)
            free(m_pRows);
        m_pRows = rows;
        m_nCapacity = grown;
    }
    m_pRows[m_nCount++] = row;
}

// ---- Shared pieces of SELECT and UPDATE ----

namespace
{

int32_t EvalInt(sql_database* db, const sql_code* code, sql_table* table, sql_param* params)
{
    return (int32_t)sql_eval(db, code, table, nullptr, 0, 0, params, nullptr);
}

// Takes a row into the candidates unless the offset still skips it.
bool Accept(sql_database* db, CSqlCandidates& rows, int32_t row, int32_t& limit, int32_t& offset)
{
    if (offset > 0)
    {
        --offset;
        return false;
    }
    rows.Append(db, row);
    --limit;
    return true;
}

// Index positions [first, last] that hold the keys from low to high.
bool SearchRange(sql_database* db, const sql_search* search, sql_table* table,
                 sql_column* column, sql_param* params, int32_t* first, int32_t* last)
{
    if (search->low == nullptr)
    {
        *first = 0;
        *last = table->rowcount - 1;
        return true;
    }
    sql_value low = sql_eval(db, search->low, table, nullptr, 0, 0, params, nullptr);
    sql_value high = search->high != nullptr
                         ? sql_eval(db, search->high, table, nullptr, 0, 0, params, nullptr)
                         : low;
    // The bounds may have run code that changed the table.
    sql_ensureindex(db, table, column);
    const int32_t n = table->rowcount;
    const sql_indexref index = column->index;
    const sql_cell* rows = table->rows;
    const int32_t columns = table->columncount;
    const int32_t position = column->position;
    auto key = [&](int32_t at) { return rows[(size_t)index[at] * (size_t)columns + (size_t)position]; };
    // With one key the range is the run of equal keys from the lower bound,
    // found by walking it rather than by a second binary search.
    const bool single = search->high == nullptr;
    if (column->type == SQL_TYPE_STRING)
    {
        if (low == 0 || high == 0)
            sql_raise(db, "sql_eval", 1135,
                      "[Invalid Index] Attempting to seach a string column with NULL search.");
        const char* text = (const char*)low;
        *first = sql_indexlowerstring(index, n, rows, columns, position, text);
        if (single)
        {
            *last = *first - 1;
            while (*first >= 0 && *last + 1 < n &&
                   sql_textcmp(sql_celltext(key(*last + 1)), text) == 0)
                ++*last;
        }
        else
            *last = sql_indexupperstring(index, n, rows, columns, position, (const char*)high);
    }
    else
    {
        *first = sql_indexlowerint(index, n, rows, columns, position, (int32_t)low);
        if (single)
        {
            *last = *first - 1;
            while (*first >= 0 && *last + 1 < n && sql_cellint(key(*last + 1)) == (int32_t)low)
                ++*last;
        }
        else
            *last = sql_indexupperint(index, n, rows, columns, position, (int32_t)high);
    }
    return *first >= 0 && *first <= *last;
}

} // namespace

int32_t sql_limitvalue(sql_database* db, const sql_code* code, sql_table* table,
                       sql_param* params, int32_t cap)
{
    if (code == nullptr)
        return cap;
    uint32_t value = (uint32_t)EvalInt(db, code, table, params);
    return value > (uint32_t)cap ? cap : (int32_t)value;
}

int32_t sql_scanrows(sql_database* db, const sql_code* where, sql_table* table, sql_param* params,
                     CSqlCandidates& rows, int32_t limit, int32_t offset)
{
    // The row count is read on every turn: the WHERE code may add rows.
    for (int32_t r = 0; r < table->rowcount && limit > 0; ++r)
    {
        if (where != nullptr)
        {
            int32_t taken = rows.Count();
            if (sql_eval(db, where, table, sql_rowat(table, r), taken, taken + 1, params,
                         nullptr) == 0)
                continue;
        }
        Accept(db, rows, r, limit, offset);
    }
    return rows.Count();
}

int32_t sql_searchrows(sql_database* db, const sql_search* search, const sql_code* where,
                       sql_table* table, sql_param* params, CSqlCandidates& rows, int32_t limit,
                       int32_t offset)
{
    if (table->rowcount <= 0)
        return 0;
    if (search == nullptr || search->column < 0)
        return sql_scanrows(db, where, table, params, rows, limit, offset);
    sql_column* column = &table->columns[search->column];
    sql_ensureindex(db, table, column);
    if (column->index == nullptr)
        sql_raise(db, "sql_eval", 1129, "[Requires Index] Column '%s' on table '%s' needs an index.",
                  column->name, table->name);
    int32_t first;
    int32_t last;
    if (!SearchRange(db, search, table, column, params, &first, &last))
        return 0;
    std::unordered_set<sql_cell> taken;   // first cells already taken (UNIQUE)
    // The walk reads places it found before its WHERE code runs: an
    // assignment that code makes must leave the entries where they are.
    struct CWalkMark
    {
        sql_table* m_pTable;
        explicit CWalkMark(sql_table* table, bool mark) : m_pTable(mark ? table : nullptr)
        {
            if (m_pTable != nullptr)
                ++m_pTable->walks;
        }
        ~CWalkMark()
        {
            if (m_pTable != nullptr)
                --m_pTable->walks;
        }
    } mark(table, where != nullptr);
    const int32_t step = search->desc ? -1 : 1;
    for (int32_t at = search->desc ? last : first;
         at >= first && at <= last && limit > 0 && at < table->rowcount; at += step)
    {
        // Index and rows are read afresh: the WHERE code may have grown them.
        int32_t r = column->index[at];
        // Rows in key order lie anywhere in the table: ask for one ahead.
        const int32_t ahead = at + 8 * step;
        if (ahead >= first && ahead <= last && ahead < table->rowcount)
            __builtin_prefetch(sql_rowat(table, column->index[ahead]));
        if (where != nullptr &&
            sql_eval(db, where, table, sql_rowat(table, r), 0, 0, params, nullptr) == 0)
            continue;
        if (offset > 0)
        {
            --offset;
            continue;
        }
        if (search->unique && !taken.insert(sql_rowat(table, r)[0]).second)
            continue;
        Accept(db, rows, r, limit, offset);
    }
    return rows.Count();
}

namespace
{

// The positions of key, filter and the result columns, from the cache when
// its names and the columns' types still hold there; false when a column is
// missing or of another type.
bool SearchIntsColumns(sql_table* table, const char* key, const char* filter,
                       const char* const* columns, int32_t count, sql_searchcache* cache,
                       int32_t* positions)
{
    const int32_t wanted = count + 2;
    auto typeat = [&](int32_t i) { return i == 0 ? SQL_TYPE_STRING : SQL_TYPE_INT; };
    if (cache != nullptr && cache->count == wanted)
    {
        bool held = true;
        for (int32_t i = 0; i < wanted && held; ++i)
        {
            const int32_t at = cache->positions[i];
            held = at >= 0 && at < table->columncount && table->columns[at].name == cache->names[i] &&
                   table->columns[at].type == typeat(i) && table->columns[at].position == at;
        }
        if (held)
        {
            memcpy(positions, cache->positions, (size_t)wanted * sizeof *positions);
            return true;
        }
    }
    if (cache != nullptr)
        cache->count = 0;
    for (int32_t i = 0; i < wanted; ++i)
    {
        const sql_column* column =
            sql_findcolumn(table, i == 0 ? key : i == 1 ? filter : columns[i - 2]);
        if (column == nullptr || column->type != typeat(i) ||
            column->position != (int32_t)(column - table->columns))
            return false;
        positions[i] = column->position;
        if (cache != nullptr)
            cache->names[i] = column->name;
    }
    if (cache != nullptr)
    {
        memcpy(cache->positions, positions, (size_t)wanted * sizeof *positions);
        cache->count = wanted;
    }
    return true;
}

} // namespace

int32_t sql_searchints(sql_database* db, const char* tablename, const char* key, const char* text,
                       const char* filter, int32_t value, const char* const* columns, int32_t count,
                       int32_t* out, int32_t room, sql_searchcache* cache)
{
    constexpr int32_t kMostColumns = 16;
    if (db == nullptr || text == nullptr || count < 0 || count > kMostColumns ||
        (count > 0 && (columns == nullptr || out == nullptr)))
        return -1;
    return sql_guarded(db, (int32_t)-1, [&]() -> int32_t {
        sql_table* table = sql_findtable(db, tablename);
        int32_t positions[kMostColumns + 2];
        if (table == nullptr ||
            !SearchIntsColumns(table, key, filter, columns, count, cache, positions))
            return -1;
        sql_column* keycolumn = &table->columns[positions[0]];
        if (table->rowcount <= 0)
            return 0;
        sql_ensureindex(db, table, keycolumn);
        const int32_t n = table->rowcount;
        const sql_cell* rows = table->rows;
        const int32_t width = table->columncount;
        const int32_t position = positions[0];
        const int32_t tested = positions[1];
        // The run of equal texts from the lower bound, as a single-key
        // search walks it.
        int32_t found = 0;
        for (int32_t at = sql_indexlowerstring(keycolumn->index, n, rows, width, position, text);
             at >= 0 && at < n; ++at)
        {
            const sql_cell* cells = rows + (size_t)keycolumn->index[at] * (size_t)width;
            if (sql_textcmp(sql_celltext(cells[position]), text) != 0)
                break;
            if (sql_cellint(cells[tested]) != value)
                continue;
            if (found < room)
                for (int32_t i = 0; i < count; ++i)
                    out[(size_t)found * (size_t)count + (size_t)i] = sql_cellint(cells[positions[i + 2]]);
            ++found;
        }
        return found;
    });
}

int32_t sql_randompick(sql_database* db, const sql_code* random, sql_table* table,
                       sql_param* params, CSqlCandidates& rows)
{
    const int32_t n = rows.Count();
    if (random == nullptr || n == 0)
        return n;
    int32_t k = (int32_t)sql_eval(db, random, table, nullptr, 0, n, params, nullptr);
    k = std::clamp(k, 0, n);
    if (n > 1)
        for (int32_t i = 0; i < k; ++i)
            std::swap(rows[i], rows[sql_randomrange(db, i, n)]);
    rows.Truncate(k);
    return k;
}

// ---- SORT orders ----

int sql_compareint(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
int sql_compareintdesc(int32_t a, int32_t b) { return sql_compareint(b, a); }
int sql_comparetext(const char* a, const char* b) { return sql_textcmp(a, b); }
int sql_comparetextdesc(const char* a, const char* b) { return sql_textcmp(b, a); }

// ---- SELECT ----

namespace
{

// A cell of the result: texts are copied onto the data stack so that they
// outlive the evaluator's scratch area and any change to the table.
sql_cell ResultCell(sql_database* db, int32_t type, sql_value value)
{
    if (type != SQL_TYPE_STRING || value == 0)
        return (sql_cell)value;
    const char* text = (const char*)value;
    size_t length = strlen(text);
    if (length >= (size_t)INT32_MAX)
        length = (size_t)INT32_MAX - 1;
    char* copy = (char*)sql_cachepush(db, (int32_t)(length + 1));
    memcpy(copy, text, length);
    return sql_textcell(copy);
}

// Value of result column c for candidate i (row number r, -1 for none).
sql_value ColumnValue(sql_database* db, sql_selectstatement* s, sql_param* params, int32_t r,
                      int32_t c, int32_t i, int32_t n, sql_cell* aggregate)
{
    sql_table* table = s->table;
    if (s->wholerow && table != nullptr && r >= 0 && c < table->columncount)
        return sql_rowat(table, r)[c];
    return sql_eval(db, s->codes[c], table, table != nullptr ? sql_rowat(table, r) : nullptr, i,
                    n, params, aggregate);
}

sql_cell* ReserveRows(sql_database* db, int32_t rows, int32_t columns)
{
    // Texts copied onto the data stack leave it at any byte: cells need
    // their own alignment.
    const size_t misaligned = (uintptr_t)db->stackpos % alignof(sql_cell);
    if (misaligned != 0)
        sql_cachepush(db, (int32_t)(alignof(sql_cell) - misaligned));
    int64_t bytes = (int64_t)rows * columns * (int64_t)sizeof(sql_cell);
    return (sql_cell*)sql_cachepush(db, bytes > INT32_MAX ? INT32_MAX : (int32_t)bytes);
}

void SortResult(sql_selectstatement* s, sql_cell* result, int32_t n, int32_t key)
{
    const int32_t columns = s->columncount;
    // ~key is -key - 1 without negating: the most negative key has no negation.
    const int32_t c = key < 0 ? ~key : key - 1;
    if (key == 0 || c >= columns || n < 2)
        return;
    const bool text = s->types[c] == SQL_TYPE_STRING;
    const bool desc = key < 0;
    std::vector<int32_t> order((size_t)n);
    for (int32_t i = 0; i < n; ++i)
        order[(size_t)i] = i;
    auto cell = [&](int32_t row) { return result[(size_t)row * (size_t)columns + (size_t)c]; };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        int d = text ? (desc ? sql_comparetextdesc : sql_comparetext)(sql_celltext(cell(a)),
                                                                      sql_celltext(cell(b)))
                     : (desc ? sql_compareintdesc : sql_compareint)(sql_cellint(cell(a)),
                                                                   sql_cellint(cell(b)));
        return d < 0;
    });
    std::vector<sql_cell> sorted((size_t)n * (size_t)columns);
    for (int32_t i = 0; i < n; ++i)
        memcpy(&sorted[(size_t)i * (size_t)columns],
               result + (size_t)order[(size_t)i] * (size_t)columns,
               (size_t)columns * sizeof(sql_cell));
    memcpy(result, sorted.data(), sorted.size() * sizeof(sql_cell));
}

void Project(sql_database* db, sql_selectstatement* s, sql_frame* frame, CSqlCandidates& rows,
             int32_t n)
{
    const int32_t columns = s->columncount;
    sql_cell* result = ReserveRows(db, n, columns);
    frame->result = result;
    frame->resultcount = n;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < columns; ++c)
        {
            sql_value value = ColumnValue(db, s, frame->params, rows[i], c, i, n, nullptr);
            result[(size_t)i * (size_t)columns + (size_t)c] =
                ResultCell(db, s->types[c], value);
        }
    if (n > 0 && s->sort != nullptr)
        SortResult(s, result, n,
                   (int32_t)sql_eval(db, s->sort, s->table, nullptr, 0, 0, frame->params, nullptr));
}

void Aggregate(sql_database* db, sql_selectstatement* s, sql_frame* frame, CSqlCandidates& rows,
               int32_t n)
{
    const int32_t columns = s->columncount;
    sql_cell* result = ReserveRows(db, 1, columns);
    frame->result = result;
    frame->resultcount = 1;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < columns; ++c)
        {
            if (s->types[c] == SQL_TYPE_AGGREGATE)
                ColumnValue(db, s, frame->params, rows[i], c, i, n, &result[c]);
            else if (i == 0)
                result[c] = ResultCell(db, s->types[c],
                                       ColumnValue(db, s, frame->params, rows[i], c, i, n, nullptr));
        }
}

} // namespace

int32_t sql_runselect(sql_database* db, sql_selectstatement* s)
{
    sql_frame* frame = sql_topframe(db, s, "sql_select", 68);
    frame->result = (sql_cell*)db->stackpos;
    frame->resultcount = 0;
    CSqlCandidates rows;
    sql_table* table = s->table;
    if (table == nullptr)
        rows.Append(db, -1);
    else if (table->rowcount > 0)
    {
        int32_t limit = sql_limitvalue(db, s->limit, table, frame->params, SQL_MAX_SELECT_ROWS);
        int32_t offset = s->offset != nullptr ? EvalInt(db, s->offset, table, frame->params) : 0;
        sql_searchrows(db, &s->search, s->where, table, frame->params, rows, limit, offset);
    }
    int32_t n = sql_randompick(db, s->random, table, frame->params, rows);
    if (s->aggregate)
        Aggregate(db, s, frame, rows, n);
    else if (n > 0)
        Project(db, s, frame, rows, n);
    return 1;
}
