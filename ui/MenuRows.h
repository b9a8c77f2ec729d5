#pragma once

// Row helpers shared by the menu walks: starting a query that may fail and
// running a control's statement list row by row.

#include <cstdint>

#include "libsql/sql.h"

// Starts a query and tells whether it runs: a statement that could not
// start (the engine reported why) must not be stepped, or the loop would
// step a statement of its callers.
template <class... A>
bool MenuStartQuery(sql_database* db, const char* pszText, A... args)
{
    sql_query(db, pszText, args...);
    return sql_errormessage(db)[0] == '\0';
}

// Steps the current statement to its end.
inline void MenuStepToEnd(sql_database* db)
{
    while (sql_query(db, nullptr) != 0) {
    }
}

// Runs a statement list and calls f for each row it yields.
template <class F>
void MenuForEachRow(sql_database* db, int32_t nStatements, F&& f)
{
    if (nStatements == 0)
        return;
    auto* pList = static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, nStatements));
    if (pList == nullptr)
        return;  // freed with a table it used
    // Each step goes on from the statement that gave the last row, so the
    // statements before it in the list run once.
    int32_t nRow = 0;
    for (sql_statement* pAt = sql_runstatementlist(db, pList); pAt != nullptr; pAt = sql_runstatementlist(db, pAt))
        f(nRow++);
}
