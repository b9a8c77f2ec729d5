// Which compiled code depends on a table.  DROP TABLE frees a table, and
// CREATE TABLE over an existing one and ALTER TABLE move its columns, while
// statements compiled earlier still hold the table's address and column
// positions.  The data definition statements ask here what they must keep
// from running and what they must forget.
#pragma once

#include <unordered_map>

#include "libsql/sql_int.h"

// Answers for one table; keeps what it found about every statement list and
// code block it walked, so a store of functions or named expressions that
// call each other is walked once, and a cycle ends the walk.
class CTableUse
{
public:
    // lookups: count also the code that finds the table by name while it
    // runs (IDENT.IDENT[key]).  Such code holds the table's address on the
    // evaluator's stack only while it runs, so it matters for code being
    // run, not for code at rest.
    CTableUse(const sql_table* table, bool lookups);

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
    bool m_bLookups;                                // see the constructor
    std::unordered_map<const void*, bool> m_seen;   // list or code block -> its answer
};
