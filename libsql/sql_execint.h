// Private interface of statement execution: the executors of each statement
// kind, the candidate search they share, and the statement cache.
//
// Candidates are kept as row numbers, never as row addresses: a C function or
// a hook called from a WHERE clause or an assignment may insert rows into the
// very table being walked, which moves its row storage.  Every evaluation
// takes the address of its row afresh from the row number.
#pragma once

#include <cstdint>

#include "libsql/sql_eval.h"
#include "libsql/sql_int.h"

// ---- Candidate lists ----

// Row numbers chosen by a search, in walk order.  The first entries live in
// the object itself, so a point lookup allocates nothing.
class CSqlCandidates
{
public:
    CSqlCandidates() = default;
    CSqlCandidates(const CSqlCandidates&) = delete;
    CSqlCandidates& operator=(const CSqlCandidates&) = delete;
    ~CSqlCandidates();

    void Append(sql_database* db, int32_t row);
    void Truncate(int32_t count) { m_nCount = count < m_nCount ? count : m_nCount; }
    int32_t Count() const { return m_nCount; }
    int32_t* Data() { return m_pRows; }
    int32_t& operator[](int32_t i) { return m_pRows[i]; }

private:
    static constexpr int32_t kInline = 16;
    int32_t m_aInline[kInline];      // storage of the first kInline rows
    int32_t* m_pRows = m_aInline;    // m_aInline or a heap block (owned)
    int32_t m_nCount = 0;            // rows appended
    int32_t m_nCapacity = kInline;   // entries m_pRows holds
};

// First cell of row number r of the table, or null for a negative r.
inline sql_cell* sql_rowat(sql_table* table, int32_t r)
{
    return r < 0 ? nullptr : table->rows + (size_t)r * (size_t)table->columncount;
}

// A row being added by a statement (INSERT, UPDATE OR INSERT): made with
// its defaults and unique key, then filled by the statement's values.  A
// value that fails leaves the statement before Commit, and the row is taken
// out again with its key: a failed statement leaves the table, its indexes
// and its last-insert key as they were.
class CSqlNewRow
{
public:
    CSqlNewRow(sql_database* db, sql_table* table);
    CSqlNewRow(const CSqlNewRow&) = delete;
    CSqlNewRow& operator=(const CSqlNewRow&) = delete;
    ~CSqlNewRow();

    // The row's number; its address moves when values add rows to the table.
    int32_t Row() const { return m_nRow; }
    // Enters the filled row into the table's indexes and keeps it.
    void Commit();

private:
    sql_database* m_pDb;        // the database the statement runs in
    sql_table* m_pTable;        // the table receiving the row
    int32_t m_nRow;             // its row number
    int32_t m_nLastInsert;      // the table's last-insert key before the row
    bool m_bCommitted = false;  // true once the row is kept
};

// The top frame, after checking that it runs statement; raises the "not on
// stack" message of unit/line otherwise.
sql_frame* sql_topframe(sql_database* db, sql_statement* statement, const char* unit, int line);

// Candidate search through the SEARCH clause's index, or a scan without one.
int32_t sql_searchrows(sql_database* db, const sql_search* search, const sql_code* where,
                       sql_table* table, sql_param* params, CSqlCandidates& rows, int32_t limit,
                       int32_t offset);
int32_t sql_scanrows(sql_database* db, const sql_code* where, sql_table* table, sql_param* params,
                     CSqlCandidates& rows, int32_t limit, int32_t offset);
// Shuffles the first k of the candidates (k at most their number) and keeps
// only those.
int32_t sql_randompick(sql_database* db, const sql_code* random, sql_table* table,
                       sql_param* params, CSqlCandidates& rows);
// The value of a LIMIT code taken as unsigned and capped, or the cap.
int32_t sql_limitvalue(sql_database* db, const sql_code* code, sql_table* table,
                       sql_param* params, int32_t cap);

// ---- Executors (the statement is the top frame's) ----

int32_t sql_execstatement(sql_database* db, sql_statement* statement);
int32_t sql_runselect(sql_database* db, sql_selectstatement* statement);
int32_t sql_insert(sql_database* db, sql_insertstatement* statement);
void sql_update(sql_database* db, sql_updatestatement* statement);
void sql_delete(sql_database* db, sql_deletestatement* statement);
void sql_execexpression(sql_database* db, sql_exprstatement* statement);
int32_t sql_execcall(sql_database* db, sql_callstatement* statement);

// Orders of SORT over result rows.
int sql_compareint(int32_t a, int32_t b);
int sql_compareintdesc(int32_t a, int32_t b);
int sql_comparetext(const char* a, const char* b);
int sql_comparetextdesc(const char* a, const char* b);

// ---- Statement cache and external databases ----

// The database a text is meant for: a text beginning with ':' names an
// external database; raises when it cannot be found.
// A counted text (length >= 0) is read no further than its length.
sql_database* sql_resolvedatabase(sql_database* db, const char* text, int32_t length = -1);
// The cached statement compiled from an equal text, or null.  Texts are equal
// when they match ignoring letter case outside quoted literals and exactly
// inside them.
sql_statement* sql_findstatement(sql_database* db, const char* text);
// Adds a statement whose text is set; raises when the cache is full.
void sql_addstatement(sql_database* db, sql_statement* statement);
