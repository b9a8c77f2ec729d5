// DELETE, of every row or of the rows a WHERE clause picks.
#include "libsql/sql_execint.h"

#include <cstring>
#include <vector>

// The WHERE clause is tested on every row, from the last to the first, before
// any row moves; the rows that go are then squeezed out in one pass that keeps
// the order of the others.  A row's test sees the same row and row number as
// if each row had been removed as soon as it was found (only rows after it
// would have moved), without moving the tail of the table once per row.
void sql_delete(sql_database* db, sql_deletestatement* s)
{
    sql_frame* frame = sql_topframe(db, s, "sql_delete", 36);
    sql_table* table = s->table;
    if (table == nullptr || table->rowcount <= 0)
        return;
    if (s->where == nullptr)
    {
        // Storage and indexes stay; an index's length follows the row count.
        table->rowcount = 0;
        return;
    }
    const int32_t count = table->rowcount;
    std::vector<bool> doomed((size_t)count);
    bool any = false;
    for (int32_t r = count - 1; r >= 0; --r)
    {
        // A host function called by the test may have removed rows itself.
        if (r >= table->rowcount)
            continue;
        bool hit = sql_eval(db, s->where, table, sql_rowat(table, r), 0, 0, frame->params,
                            nullptr) != 0;
        doomed[(size_t)r] = hit;
        any = any || hit;
    }
    if (!any)
        return;
    // Rows a host function added during the tests stay, behind the others.
    const size_t columns = (size_t)table->columncount;
    const int32_t tested = count < table->rowcount ? count : table->rowcount;
    int32_t kept = 0;
    for (int32_t r = 0; r < table->rowcount; ++r)
    {
        if (r < tested && doomed[(size_t)r])
            continue;
        if (kept != r)
            memcpy(sql_rowat(table, kept), sql_rowat(table, r), columns * sizeof(sql_cell));
        ++kept;
    }
    table->rowcount = kept;
    sql_staleindexes(table);
}
