// Storage: the sorted table list, tables and their rows, per-column indexes,
// the shared binary-search walks and the random generator.
//
// Every search here walks the same way (low, high, middle = (low + high) >> 1
// with sign), so that equal keys land in the same place whichever operation
// met them.  Index arrays hold row numbers; their valid length is always the
// table's row count.
#include "libsql/sql_hints.h"
#include "libsql/sql_int.h"
#include "libsql/sql_serial.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

// ---- The two walks ----

namespace
{

// The walk that may stop on an equal entry.  compare(middle) gives the
// entry's order against the key: 0 stops the walk, > 0 moves high down,
// < 0 moves low up.  Returns true when it stopped, with *at the middle;
// else false with *at = low, the place of the first greater entry.
// ahead(low, middle, high), when given, is told each step before the
// compare, so that it can start loading what the next steps may read.
struct sql_noahead
{
    void operator()(int32_t, int32_t, int32_t) const {}
};

template <class Compare, class Ahead = sql_noahead>
bool sql_walkstop(int32_t n, Compare compare, int32_t* at, Ahead ahead = Ahead())
{
    int32_t low = 0;
    int32_t high = n - 1;
    while (low <= high)
    {
        int32_t middle = (low + high) >> 1;
        ahead(low, middle, high);
        int c = compare(middle);
        if (c == 0)
        {
            *at = middle;
            return true;
        }
        if (c > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *at = low;
    return false;
}

// The walk that never stops early: when after(middle) holds high moves
// down, otherwise low moves up.  Returns low; high ends at low - 1.
template <class After, class Ahead = sql_noahead>
int32_t sql_walksplit(int32_t n, After after, Ahead ahead = Ahead())
{
    int32_t low = 0;
    int32_t high = n - 1;
    while (low <= high)
    {
        int32_t middle = (low + high) >> 1;
        ahead(low, middle, high);
        if (after(middle))
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

// ---- Sorted arrays ----

void* sql_bsearch(const void* base, int32_t count, size_t size, const void* key,
                  sql_comparefn compare)
{
    auto element = [&](int32_t i) { return (const char*)base + (size_t)i * size; };
    int32_t at;
    if (!sql_walkstop(count, [&](int32_t m) { return compare(element(m), key); }, &at))
        return nullptr;
    return (void*)element(at);
}

void* sql_sortedinsert(void* base, int32_t* count, size_t size, const void* element,
                       sql_comparefn compare)
{
    char* start = (char*)base;
    int32_t at;
    sql_walkstop(*count, [&](int32_t m) { return compare(start + (size_t)m * size, element); },
                 &at);
    char* place = start + (size_t)at * size;
    memmove(place + size, place, (size_t)(*count - at) * size);
    memcpy(place, element, size);
    ++*count;
    return place;
}

// ---- Names and texts ----

static inline int sql_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

static inline bool sql_namechar(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int sql_namecmp(const char* a, const char* b)
{
    // Names are nearly always compared with their own spelling: identical
    // name bytes are passed over without folding either side.
    size_t i = 0;
    if (a != nullptr && b != nullptr)
        while (a[i] == b[i] && sql_namechar(sql_lower((unsigned char)a[i])))
            ++i;
    for (;; ++i)
    {
        int ca = a != nullptr ? sql_lower((unsigned char)a[i]) : 0;
        int cb = b != nullptr ? sql_lower((unsigned char)b[i]) : 0;
        bool enda = !sql_namechar(ca);
        bool endb = !sql_namechar(cb);
        if (enda || endb)
            return enda && endb ? 0 : enda ? -1 : 1;
        if (ca != cb)
            return ca - cb;
    }
}

// Equal bytes need no folding, and interned equal texts are one address;
// only bytes that differ are folded before they decide.
int sql_textcmp(const char* a, const char* b)
{
    if (a == b)
        return 0;
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    for (;; ++a, ++b)
    {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (ca == cb)
        {
            if (ca == 0)
                return 0;
            continue;
        }
        ca = sql_lower(ca);
        cb = sql_lower(cb);
        if (ca != cb)
            return ca - cb;
    }
}

// ---- Tables and columns ----

static int sql_tablenamecmp(const void* element, const void* key)
{
    return sql_namecmp((*(sql_table* const*)element)->name, (const char*)key);
}

static int sql_tablecmp(const void* element, const void* key)
{
    return sql_namecmp((*(sql_table* const*)element)->name, (*(sql_table* const*)key)->name);
}

sql_table* sql_findtable(sql_database* db, const char* name)
{
    if (db == nullptr || db->schema == nullptr)
        return nullptr;
    sql_schema* schema = db->schema;
    // Names are unique as they compare, so a table there that matches is
    // the one the search would find.
    thread_local CPlaceHints<8> s_hints;
    const int32_t hinted = s_hints.Find(schema, name, schema->tablecount, [&](int32_t index) {
        return sql_namecmp(schema->tables[index]->name, name) == 0;
    });
    if (hinted >= 0)
        return schema->tables[hinted];
    auto** found = (sql_table**)sql_bsearch(schema->tables, schema->tablecount,
                                            sizeof(sql_table*), name, sql_tablenamecmp);
    if (found == nullptr)
        return nullptr;
    s_hints.Remember(schema, name, (int32_t)(found - schema->tables));
    return *found;
}

void sql_addtable(sql_database* db, sql_table* table)
{
    sql_schema* schema = db->schema;
    // The table list is a fixed array; a caller that forgot the limit must
    // not write past it.
    if (schema->tablecount >= SQL_MAX_TABLES)
        sql_raise(db, "sql_compiler", 566,
                  "[Overflow] Can't add Table: Number of tables(%d) greater than or equal to the "
                  "maximum number(%d).",
                  schema->tablecount, (int)SQL_MAX_TABLES);
    table->schema = schema;
    sql_sortedinsert(schema->tables, &schema->tablecount, sizeof(sql_table*), &table,
                     sql_tablecmp);
}

sql_column* sql_findcolumn(sql_table* table, const char* name)
{
    if (table == nullptr)
        return nullptr;
    const int32_t count = std::min(table->columncount, (int32_t)SQL_MAX_COLUMNS);
    // A name that starts with a name character can only match a column
    // whose first letter folds to the same: the others are passed over on
    // that one byte.
    const int first = name != nullptr ? sql_lower((unsigned char)name[0]) : 0;
    if (sql_namechar(first))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const char* column = table->columns[i].name;
            if (column != nullptr && sql_lower((unsigned char)column[0]) == first &&
                sql_namecmp(column, name) == 0)
                return &table->columns[i];
        }
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
        if (sql_namecmp(table->columns[i].name, name) == 0)
            return &table->columns[i];
    return nullptr;
}

sql_table* sql_newtable(sql_database* db, const char* name, int32_t length)
{
    const char* interned =
        length < 0 ? sql_internstring(db, name) : sql_internstringn(db, name, length);
    auto* table = (sql_table*)sql_alloc(db, sizeof(sql_table));
    table->name = interned;
    sql_touchtable(table);
    return table;
}

// Process-wide, so that a table freed and made again at the same address
// never shows an old value.
std::atomic<uint64_t> sql_serialcounter{0};

void sql_touchtable(sql_table* table)
{
    table->serial = sql_serialcounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t sql_latestserial(void)
{
    return sql_latestserialnow();
}

uint64_t sql_tableserial(sql_database* db, const char* name)
{
    const sql_table* table = name != nullptr ? sql_findtable(db, name) : nullptr;
    return table != nullptr ? table->serial : 0;
}

void sql_freetable(sql_table* table)
{
    if (table == nullptr)
        return;
    for (sql_column& column : table->columns)
        sql_freeindex(&column);
    free(table->rows);
    sql_freestatement(table->sync);
    free(table);
}

// ---- Index walks ----

namespace
{

inline int32_t sql_keyint(const sql_cell* rows, int32_t columns, int32_t position, int32_t row)
{
    return sql_cellint(rows[(size_t)row * (size_t)columns + (size_t)position]);
}

inline const char* sql_keytext(const sql_cell* rows, int32_t columns, int32_t position,
                               int32_t row)
{
    return sql_celltext(rows[(size_t)row * (size_t)columns + (size_t)position]);
}

// A load hint the optimiser keeps: GCC drops __builtin_prefetch in these
// walks, where the hinted address is itself loaded only for the hint.
inline void sql_prefetch(const void* address)
{
#if defined(__x86_64__) && defined(__GNUC__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}

// A step of a string walk waits on three loads in a row: the row number, the
// row's cell and the text.  While one step compares, this starts the loads
// that the following steps may need: the texts of both places the next step
// can look at, and the cells of the four places after those.  Hints only: the
// walk itself is unchanged.
class CTextAhead
{
public:
    CTextAhead(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
               int32_t position)
        : m_pIndex(index), m_iRows((uint32_t)n), m_pRows(rows), m_iColumns((size_t)columns),
          m_iPosition((size_t)position)
    {
    }

    // Places are clamped into [low, high] and row numbers below n: a clamped
    // value is a wasted hint, never a read outside the index or the rows.  (A
    // value expression of an INSERT may search the table while its new row
    // is counted but not yet indexed, so the last entry can be anything.)
    void operator()(int32_t low, int32_t middle, int32_t high) const
    {
        int32_t left = std::max((low + middle - 1) >> 1, low);
        int32_t right = std::min((middle + 1 + high) >> 1, high);
        sql_prefetch(sql_celltext(*Cell(left)));
        sql_prefetch(sql_celltext(*Cell(right)));
        sql_prefetch(Cell(std::max((low + left - 1) >> 1, low)));
        sql_prefetch(Cell((left + middle) >> 1));
        sql_prefetch(Cell((middle + right) >> 1));
        sql_prefetch(Cell(std::min((right + 1 + high) >> 1, high)));
    }

private:
    const sql_cell* Cell(int32_t at) const
    {
        uint32_t row = (uint32_t)m_pIndex[at];
        row = row < m_iRows ? row : 0;
        return m_pRows + (size_t)row * m_iColumns + m_iPosition;
    }

    const int32_t* m_pIndex;    // row numbers in key order
    uint32_t m_iRows;           // entries of the index, all rows below this
    const sql_cell* m_pRows;    // the table's cells
    size_t m_iColumns;          // cells per row
    size_t m_iPosition;         // the key's cell within a row
};

void sql_insertat(int32_t* index, int32_t n, int32_t at, int32_t row)
{
    memmove(index + at + 1, index + at, (size_t)(n - at) * sizeof *index);
    index[at] = row;
}

} // namespace

// The walk of sql_indexinsertstring, without looking at any key.
int32_t sql_walkplace(int32_t n, int32_t first, int32_t equal)
{
    int32_t at;
    sql_walkstop(
        n, [&](int32_t m) { return m < first ? -1 : m >= first + equal ? 1 : 0; }, &at);
    return at;
}

void sql_indexinsertint(int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                        int32_t position, int32_t row)
{
    int32_t key = sql_keyint(rows, columns, position, row);
    int32_t at = sql_walksplit(
        n, [&](int32_t m) { return sql_keyint(rows, columns, position, index[m]) > key; });
    sql_insertat(index, n, at, row);
}

void sql_indexinsertstring(int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                           int32_t position, int32_t row)
{
    const char* key = sql_keytext(rows, columns, position, row);
    int32_t at;
    sql_walkstop(
        n,
        [&](int32_t m) { return sql_textcmp(sql_keytext(rows, columns, position, index[m]), key); },
        &at, CTextAhead(index, n, rows, columns, position));
    sql_insertat(index, n, at, row);
}

int32_t sql_indexfindint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                         int32_t position, int32_t value)
{
    int32_t at;
    auto compare = [&](int32_t m) {
        int32_t key = sql_keyint(rows, columns, position, index[m]);
        return key == value ? 0 : key > value ? 1 : -1;
    };
    return sql_walkstop(n, compare, &at) ? at : -1;
}

int32_t sql_indexfindstring(const int32_t* index, int32_t n, const sql_cell* rows,
                            int32_t columns, int32_t position, const char* text)
{
    int32_t at;
    auto compare = [&](int32_t m) {
        return sql_textcmp(sql_keytext(rows, columns, position, index[m]), text);
    };
    return sql_walkstop(n, compare, &at, CTextAhead(index, n, rows, columns, position)) ? at : -1;
}

int32_t sql_indexlowerint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    if (n <= 0)
        return -1;
    return sql_walksplit(
        n, [&](int32_t m) { return !(value > sql_keyint(rows, columns, position, index[m])); });
}

int32_t sql_indexlowerstring(const int32_t* index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    if (n <= 0)
        return -1;
    return sql_walksplit(
        n,
        [&](int32_t m) {
            return !(sql_textcmp(text, sql_keytext(rows, columns, position, index[m])) > 0);
        },
        CTextAhead(index, n, rows, columns, position));
}

int32_t sql_indexupperint(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    if (n <= 0)
        return -1;
    return sql_walksplit(
               n, [&](int32_t m) { return value < sql_keyint(rows, columns, position, index[m]); }) -
           1;
}

int32_t sql_indexupperstring(const int32_t* index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    if (n <= 0)
        return -1;
    return sql_walksplit(
               n,
               [&](int32_t m) {
                   return sql_textcmp(text, sql_keytext(rows, columns, position, index[m])) < 0;
               },
               CTextAhead(index, n, rows, columns, position)) -
           1;
}

int32_t sql_nextuniquekey(const int32_t* index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position)
{
    return sql_walksplit(
        n, [&](int32_t m) { return sql_keyint(rows, columns, position, index[m]) > m; });
}

// ---- Index upkeep ----

void sql_ensureindex(sql_database* db, sql_table* table, sql_column* column)
{
    if (column->index == nullptr || column->stale)
        sql_rebuildindex(db, table, column);
}

void sql_staleindexes(sql_table* table)
{
    for (int32_t i = 0; i < table->columncount; ++i)
        if (table->columns[i].index != nullptr)
            table->columns[i].stale = 1;
}

// ---- Rows ----

void sql_growtable(sql_database* db, sql_table* table)
{
    int32_t old = table->rowcapacity;
    int64_t grown = old < 32 ? 64 : (int64_t)old + old / 2;
    size_t columns = table->columncount > 0 ? (size_t)table->columncount : 1;
    if (grown > INT32_MAX || (uint64_t)grown * columns > SIZE_MAX / sizeof(sql_cell))
        sql_raise(db, "sql_insert", 205,
                  "[Overflow] Row count is %d which is larger than the total number of rows %d.",
                  table->rowcount, old);
    table->rows = (sql_cell*)sql_realloc(db, table->rows, (size_t)grown * columns * sizeof(sql_cell));
    table->rowcapacity = (int32_t)grown;
}

sql_cell* sql_newrow(sql_database* db, sql_table* table)
{
    int32_t key = 0;
    sql_column* unique = nullptr;
    if (table->unique > 0 && table->unique <= table->columncount)
    {
        unique = &table->columns[table->unique - 1];
        sql_ensureindex(db, table, unique);
        key = sql_nextuniquekey(unique->index, table->rowcount, table->rows, table->columncount,
                                unique->position);
        if (key < 0)
            sql_raise(db, "sql_insert", 87, "[Invalid] there is no unique index.");
    }
    for (int32_t i = 0; i < table->columncount; ++i)
        if (table->columns[i].index != nullptr && table->columns[i].stale)
            sql_rebuildindex(db, table, &table->columns[i]);
    if (table->rowcapacity <= table->rowcount + 1)
        sql_growtable(db, table);
    int32_t row = table->rowcount++;
    sql_touchtable(table);
    sql_cell* cells = table->rows + (size_t)row * (size_t)table->columncount;
    for (int32_t i = 0; i < table->columncount; ++i)
    {
        const sql_column& column = table->columns[i];
        cells[column.position] = column.type == SQL_TYPE_STRING
                                     ? sql_textcell(db->schema->emptytext)
                                     : sql_intcell(0);
    }
    if (unique != nullptr)
    {
        cells[unique->position] = sql_intcell(key);
        table->lastinsert = key;
    }
    return cells;
}

void sql_indexnewrow(sql_database*, sql_table* table)
{
    int32_t row = table->rowcount - 1;
    if (row < 0)
        return;
    for (int32_t i = 0; i < table->columncount; ++i)
    {
        sql_column& column = table->columns[i];
        if (column.index == nullptr)
            continue;
        sql_indexadd(&column, row, table->rows, table->columncount, row);
        column.stale = 0;
    }
}

// ---- Random numbers: MT19937 ----

void sql_seedrandom(sql_database* db, uint32_t seed)
{
    db->mt[0] = seed;
    for (uint32_t i = 1; i < 624; ++i)
        db->mt[i] = 1812433253u * (db->mt[i - 1] ^ (db->mt[i - 1] >> 30)) + i;
    db->mtpos = 624;
}

static void sql_refillrandom(sql_database* db)
{
    uint32_t* mt = db->mt;
    for (int i = 0; i < 624; ++i)
    {
        uint32_t y = (mt[i] & 0x80000000u) | (mt[(i + 1) % 624] & 0x7FFFFFFFu);
        mt[i] = mt[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    db->mtpos = 0;
}

uint32_t sql_random(sql_database* db)
{
    if (db->mtpos < 0 || db->mtpos >= 624)
        sql_refillrandom(db);
    uint32_t y = db->mt[db->mtpos++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// The absolute value of the drawn number is taken in 64 bits, so the most
// negative draw counts as 2^31 instead of staying negative; the result then
// never falls below low when low < high.  The span wraps in 32 bits like the
// engine's other integer arithmetic.
int32_t sql_randomrange(sql_database* db, int32_t low, int32_t high)
{
    if (low == high)
        return low;
    int32_t r = (int32_t)sql_random(db);
    int64_t magnitude = r < 0 ? -(int64_t)r : (int64_t)r;
    int32_t span = (int32_t)((uint32_t)high - (uint32_t)low);
    return (int32_t)((uint32_t)low + (uint32_t)(magnitude % span));
}
