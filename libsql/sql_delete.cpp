// DELETE, of every row or of the rows a WHERE clause picks.
#include "libsql/sql_execint.h"
#include "libsql/sql_ops.h"

#include <cstring>
#include <new>
#include <vector>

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
    sql_touchtable(table);
    sql_staleindexes(table);
}

constexpr int kMaxCallDepth = 8;   // named expressions followed before giving up

// True when running the code can see nothing of the table but the current
// row's cells, ROWCOUNT and the row's number, and can change nothing at all:
// no host function, hook, nested statement, lookup or assignment.  Anything
// unknown counts as reaching further.
bool ReadsOnlyItsRow(const sql_code* code, int depth)
{
    if (code == nullptr || depth > kMaxCallDepth)
        return code == nullptr;
    const auto* pc = reinterpret_cast<const uint8_t*>(code);
    for (int op = (int8_t)*pc++; op != OP_END; op = (int8_t)*pc++)
    {
        switch (op)
        {
        case OP_INTEGER: case OP_FORMAT: case OP_PS: case OP_PS_X:
            pc += 4;
            break;
        case OP_INT_PARAM: case OP_STRING_PARAM: case OP_GLOBAL_PARAM: case OP_COLUMN_I:
        case OP_COLUMN_S:
            pc += 1;
            break;
        case OP_STRING:
            pc += strlen(reinterpret_cast<const char*>(pc)) + 1;
            break;
        case OP_CALL: {
            const sql_code* called = nullptr;
            memcpy(&called, pc, sizeof called);
            if (!ReadsOnlyItsRow(called, depth + 1))
                return false;
            pc += sizeof called;
            break;
        }
        case OP_OR: case OP_AND: case OP_EQ: case OP_NE: case OP_GT: case OP_LE: case OP_LT:
        case OP_GE: case OP_BITAND: case OP_BITOR: case OP_LSHIFT: case OP_RSHIFT:
        case OP_PLUS: case OP_MINUS: case OP_STAR: case OP_SLASH: case OP_REM: case OP_MAX2:
        case OP_MIN2: case OP_RND: case OP_BIT: case OP_NOT: case OP_UMINUS: case OP_BITNOT:
        case OP_ABS: case OP_ATOI: case OP_IF: case OP_ROWINDEX: case OP_AT: case OP_TOTAL:
        case OP_ROWCOUNT: case OP_LIKE: case OP_NOTLIKE: case OP_MATCH: case OP_CONCAT:
        case OP_SUBSTR: case OP_TOKEN: case OP_LAST_INSERT:
            break;
        default:
            return false;
        }
    }
    return true;
}

// Removal of rows picked by a WHERE that reads only its row: the walk marks
// rows and lowers the row count at once, so ROWCOUNT and every row still to
// visit are what removing each row on the spot would give (those rows lie
// before every marked one and never move); the marked rows leave in one pass
// when the walk ends, also when the WHERE raises halfway.
class CDeferredRemoval
{
public:
    explicit CDeferredRemoval(sql_table* table) : m_pTable(table), m_nRows(table->rowcount) {}
    CDeferredRemoval(const CDeferredRemoval&) = delete;
    CDeferredRemoval& operator=(const CDeferredRemoval&) = delete;
    ~CDeferredRemoval() { Compact(); }

    void Mark(int32_t r)
    {
        m_aMarked.push_back(r);
        --m_pTable->rowcount;
    }

private:
    // Marks came in descending order; the kept runs between them move down.
    void Compact()
    {
        if (m_aMarked.empty())
            return;
        const size_t columns = (size_t)m_pTable->columncount;
        int32_t to = m_aMarked.back();
        for (size_t i = m_aMarked.size(); i-- > 0;)
        {
            int32_t from = m_aMarked[i] + 1;
            int32_t end = i > 0 ? m_aMarked[i - 1] : m_nRows;
            if (end > from)
                memmove(sql_rowat(m_pTable, to), sql_rowat(m_pTable, from),
                        (size_t)(end - from) * columns * sizeof(sql_cell));
            to += end - from;
        }
        UpdateIndexes();
    }

    // Current indexes drop the removed rows in one pass rather than being
    // rebuilt at their next use.
    void UpdateIndexes()
    {
        bool current = false;
        for (int32_t i = 0; i < m_pTable->columncount; ++i)
            current |= m_pTable->columns[i].index != nullptr && !m_pTable->columns[i].stale;
        if (!current)
            return;
        std::vector<int32_t> renumber;
        try
        {
            renumber.resize((size_t)m_nRows);
        }
        catch (const std::bad_alloc&)
        {
            sql_staleindexes(m_pTable);
            return;
        }
        int32_t next = 0;
        size_t marked = m_aMarked.size();
        for (int32_t r = 0; r < m_nRows; ++r)
        {
            bool gone = marked > 0 && m_aMarked[marked - 1] == r;
            marked -= gone ? 1 : 0;
            renumber[(size_t)r] = gone ? -1 : next++;
        }
        for (int32_t i = 0; i < m_pTable->columncount; ++i)
            sql_indexafterremoval(m_pTable, &m_pTable->columns[i], renumber.data(), m_nRows);
    }

    sql_table* m_pTable;               // the table rows leave
    int32_t m_nRows;                   // its row count before the walk
    std::vector<int32_t> m_aMarked;    // rows to remove, descending
};

} // namespace

// The rows are visited by number from the last to the first, and a row whose
// WHERE holds goes before the next row is tested: the WHERE of every row sees
// the table as the rows already removed left it (ROWCOUNT shrinks as the walk
// goes).  Only rows after the current one move, so the rows still to visit
// keep their numbers; a host function called by the WHERE may remove rows
// itself, and numbers past the end are skipped.  A WHERE that cannot look
// past its own row lets the removals wait for the walk's end, which costs one
// pass instead of a move of the table's tail per row.
void sql_delete(sql_database* db, sql_deletestatement* s)
{
    sql_frame* frame = sql_topframe(db, s, "sql_delete", 36);
    sql_table* table = s->table;
    if (table == nullptr || table->rowcount <= 0)
        return;
    sql_touchtable(table);
    if (s->where == nullptr)
    {
        // Storage and indexes stay; an index's length follows the row count.
        table->rowcount = 0;
        return;
    }
    if (ReadsOnlyItsRow(s->where, 0))
    {
        CDeferredRemoval removal(table);
        sql_columntest test;
        if (sql_getcolumntest(s->where, table, frame->params, &test))
        {
            for (int32_t r = table->rowcount - 1; r >= 0; --r)
                if (sql_columntestholds(test, sql_rowat(table, r)) != 0)
                    removal.Mark(r);
            return;
        }
        for (int32_t r = table->rowcount - 1; r >= 0; --r)
            if (sql_eval(db, s->where, table, sql_rowat(table, r), 0, 0, frame->params, nullptr) != 0)
                removal.Mark(r);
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
