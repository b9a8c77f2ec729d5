// UPDATE, with its OR INSERT and IF NOT EXISTS forms.
#include "libsql/sql_execint.h"

#include <optional>

void sql_update(sql_database* db, sql_updatestatement* s)
{
    sql_frame* frame = sql_topframe(db, s, "sql_update", 34);
    sql_table* table = s->table;
    sql_param* params = frame->params;
    const int32_t limit = sql_limitvalue(db, s->limit, table, params, SQL_MAX_UPDATE_ROWS);
    const int32_t offset =
        s->offset != nullptr ? (int32_t)sql_eval(db, s->offset, table, nullptr, 0, 0, params, nullptr)
                             : 0;
    // Every candidate is chosen before any row changes.
    CSqlCandidates rows;
    s->affected = sql_searchrows(db, &s->search, s->where, table, params, rows, limit, offset);
    s->affected = sql_randompick(db, s->random, table, params, rows);
    std::optional<CSqlNewRow> inserted;
    if (rows.Count() == 0 && (s->option == 1 || s->option == 2))
    {
        inserted.emplace(db, table);
        rows.Append(db, inserted->Row());
        s->affected = 1;
    }
    else if (s->option == 2)
        return;
    const int32_t n = s->affected;
    for (int32_t i = 0; i < rows.Count(); ++i)
        for (int32_t a = 0; a < s->count; ++a)
            sql_eval(db, s->codes[a], table, sql_rowat(table, rows[i]), i, n, params, nullptr);
    if (inserted)
        inserted->Commit();
}
