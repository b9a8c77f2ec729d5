#pragma once

// Private to the resource manager: running statements on the program's
// database with the calling convention of sql_query.

#include <cstdint>
#include <type_traits>

#include "libsql/sql.h"
#include "resource/ResourceIndex.h"

// Arguments reach sql_query through "...": only 32-bit integers and C texts
// may pass, never a CString object.
template <typename... Args>
constexpr bool AreQueryArguments()
{
    return ((std::is_same_v<Args, int32_t> || std::is_same_v<Args, const char*> ||
             std::is_same_v<Args, char*>) && ...);
}

// Runs a statement and steps it to its end. Returns the number of steps that
// produced a row or touched one.
template <typename... Args>
int32_t ResExec(const char* pszText, Args... args)
{
    static_assert(AreQueryArguments<Args...>(), "pass int32_t or const char* only");
    int32_t nRows = 0;
    if (g_pDatabase == nullptr)
        return 0;
    sql_query(g_pDatabase, pszText, args...);  // starts the statement
    while (sql_query(g_pDatabase, nullptr) != 0)
        ++nRows;
    return nRows;
}

// Starts a query and steps to its first row: false when there is none. The
// caller reads each row, then calls ResNextRow until it returns false, or
// ResEndQuery to stop early.
template <typename... Args>
bool ResQuery(const char* pszText, Args... args)
{
    static_assert(AreQueryArguments<Args...>(), "pass int32_t or const char* only");
    if (g_pDatabase == nullptr)
        return false;
    sql_query(g_pDatabase, pszText, args...);  // starts the statement
    return sql_query(g_pDatabase, nullptr) != 0;
}

inline bool ResNextRow()
{
    return sql_query(g_pDatabase, nullptr) != 0;
}

inline void ResEndQuery()
{
    sql_endquery(g_pDatabase);
}

inline int32_t ResColumnInt(int32_t nColumn)
{
    return sql_columnasint(g_pDatabase, nColumn);
}

inline const char* ResColumnText(int32_t nColumn)
{
    const char* psz = sql_columnastext(g_pDatabase, nColumn);
    return psz != nullptr ? psz : "";
}
