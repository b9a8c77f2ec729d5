// Which compiled code depends on a table.  DROP TABLE frees a table, and
// CREATE TABLE over an existing one and ALTER TABLE ... DROP move its
// columns, while statements compiled earlier still hold the table's address
// and column positions.  ALTER TABLE ... ADD that only appends columns moves
// nothing: it disturbs only the statements that took the whole column list
// when they were compiled.  The data definition statements ask here what
// they must keep from running and what they must forget.
#pragma once

#include <unordered_map>

#include "libsql/sql_int.h"

struct sql_list;

// What counts as depending on a table.
enum class ETableUse
{
    Address,     // holds the table's address (and so its column positions and types)
    Running,     // as Address, or finds the table by name while it runs
    ColumnList,  // holds the table and took its whole column list: "*", an INSERT without names
};

// What an ALTER TABLE of the given action (1 ADD, 0 DROP) and definitions
// disturbs in the code compiled before it.  An ADD whose definitions give no
// existing column another type appends columns and moves none: ColumnList.
// A DROP, or an ADD that changes a type, disturbs every holder: Address.
ETableUse sql_alteruse(sql_table* table, int32_t add, const sql_list* columns);

// Answers for one table; keeps what it found about every statement list and
// code block it walked, so a store of functions or named expressions that
// call each other is walked once, and a cycle ends the walk.
class CTableUse
{
public:
    // Running counts also the code that finds the table by name while it
    // runs (IDENT.IDENT[key]).  Such code holds the table's address on the
    // evaluator's stack only while it runs, so it matters for code being
    // run, not for code at rest.
    CTableUse(const sql_table* table, ETableUse use);

    // A statement list: every statement of it (also those after an
    // expression statement), an INSERT's source and the body of a call.
    bool List(const sql_statement* list);
    bool Statement(const sql_statement* statement);
    // One code block, with the named expressions it calls.
    bool Code(const sql_code* code);

private:
    bool Codes(sql_code* const* codes, int32_t count);
    bool Filter(const sql_code* where, const sql_code* limit, const sql_code* offset,
                const sql_code* random, const sql_search& search);

    const sql_table* m_pTable;                      // the table asked about
    ETableUse m_eUse;                               // what counts, see ETableUse
    std::unordered_map<const void*, bool> m_seen;   // list or code block -> its answer
};
