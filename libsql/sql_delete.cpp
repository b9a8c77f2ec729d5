// DELETE, of every row or of the rows a WHERE clause picks.
#include "libsql/sql_execint.h"

#include <cstring>

namespace
{

// Takes row r out, moving the rows after it down one place in order.  The
// indexes go stale at once: a WHERE that searches this table rebuilds them.
void RemoveRow(sql_table* table, int32_t r)
{
    const size_t columns = (size_t)table->columncount;
    memmove(sql_rowat(table, r), sql_rowat(table, r + 1),
            (size_t)(table->rowcount - 1 - r) * columns * sizeof(sql_cell));
    --table->rowcount;
    sql_staleindexes(table);
}

} // namespace

// The rows are visited by number from the last to the first, and a row whose
// WHERE holds goes before the next row is tested: the WHERE of every row sees
// the table as the rows already removed left it (ROWCOUNT shrinks as the walk
// goes).  Only rows after the current one move, so the rows still to visit
// keep their numbers; a host function called by the WHERE may remove rows
// itself, and numbers past the end are skipped.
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
    for (int32_t r = table->rowcount - 1; r >= 0; --r)
    {
        if (r >= table->rowcount)
            continue;
        if (sql_eval(db, s->where, table, sql_rowat(table, r), 0, 0, frame->params, nullptr) != 0 &&
            r < table->rowcount)
            RemoveRow(table, r);
    }
}
