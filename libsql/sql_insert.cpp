// INSERT: a row from a list of values, or one row per result row of a
// SELECT.
#include "libsql/sql_execint.h"

#include "libsql/sql_text.h"

#include <cstring>

namespace
{

// One result cell of the sub-SELECT into column position of the new row.
void StoreSelected(sql_database* db, sql_table* table, int32_t position, int32_t sourceType,
                   sql_cell value)
{
    if (position < 0 || position >= table->columncount)
        return;
    sql_cell* row = sql_rowat(table, table->rowcount - 1);
    const bool sourceText = sourceType == SQL_TYPE_STRING;
    if (table->columns[position].type == SQL_TYPE_STRING)
        row[position] = sql_textcell(
            sourceText ? sql_internstring(db, sql_celltext(value))
                       : sql_internstring(db, sql_tempstring(sql_cellint(value), SQL_FMT_PLAI)));
    else
        row[position] = sql_intcell(sourceText ? sql_atoi(sql_celltext(value)) : sql_cellint(value));
}

void InsertSelected(sql_database* db, sql_insertstatement* s, sql_frame* frame)
{
    sql_selectstatement* source = s->source;
    frame->statement = source;
    sql_runselect(db, source);
    frame->statement = s;
    sql_table* table = s->table;
    const int32_t columns = source->columncount;
    for (int32_t i = 0; i < frame->resultcount; ++i)
    {
        CSqlNewRow row(db, table);
        for (int32_t c = 0; c < columns; ++c)
            StoreSelected(db, table, s->map[c], source->types[c],
                          frame->result[(size_t)i * (size_t)columns + (size_t)c]);
        row.Commit();
    }
}

} // namespace

CSqlNewRow::CSqlNewRow(sql_database* db, sql_table* table)
    : m_pDb(db), m_pTable(table), m_nLastInsert(table->lastinsert)
{
    sql_newrow(db, table);
    m_nRow = table->rowcount - 1;
}

CSqlNewRow::~CSqlNewRow()
{
    if (m_bCommitted)
        return;
    sql_table* table = m_pTable;
    table->lastinsert = m_nLastInsert;
    sql_touchtable(table);
    if (m_nRow < 0 || m_nRow >= table->rowcount)
        return;
    if (m_nRow == table->rowcount - 1)
    {
        // The indexes never held the row: they are whole without it.
        --table->rowcount;
        return;
    }
    // Values added rows behind it, which the indexes counted it for.
    const size_t columns = (size_t)table->columncount;
    memmove(sql_rowat(table, m_nRow), sql_rowat(table, m_nRow + 1),
            (size_t)(table->rowcount - 1 - m_nRow) * columns * sizeof(sql_cell));
    --table->rowcount;
    sql_staleindexes(table);
}

void CSqlNewRow::Commit()
{
    sql_indexnewrow(m_pDb, m_pTable);
    m_bCommitted = true;
}

int32_t sql_insert(sql_database* db, sql_insertstatement* s)
{
    sql_frame* frame = sql_topframe(db, s, "sql_insert", 150);
    sql_table* table = s->table;
    if (s->source != nullptr)
    {
        InsertSelected(db, s, frame);
        return 0;
    }
    CSqlNewRow row(db, table);
    // The row is found by number for every value: a value may run code that
    // adds rows to this table and moves its storage.
    for (int32_t i = 0; i < s->count; ++i)
        sql_eval(db, s->codes[i], table, sql_rowat(table, row.Row()), 0, 1, frame->params,
                 nullptr);
    row.Commit();
    if (table->rowcapacity < table->rowcount)
        sql_raise(db, "sql_insert", 205,
                  "[Overflow] Row count is %d which is larger than the total number of rows %d.",
                  table->rowcount, table->rowcapacity);
    return 1;
}
