// Helpers for tests that run statement text: a fixture that executes
// scripts and collects the rows of queries as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libsql/sql.h"
#include "sql_fixture.h"

namespace sqltest
{

class CExecTest : public CDatabaseTest
{
protected:
    // Runs a script that must succeed.
    void Exec(const char* text)
    {
        ASSERT_EQ(sql_exec(m_pDb, text), 1) << text << "\n" << sql_errormessage(m_pDb);
    }

    // Every row of a query through the program's loop, columns joined by
    // '|'.  Extra arguments are the query's parameters.
    template <class... Args>
    std::vector<std::string> Rows(const char* text, Args... args)
    {
        std::vector<std::string> rows;
        sql_query(m_pDb, text, args...);
        while (sql_query(m_pDb, nullptr))
        {
            std::string row;
            int32_t columns = sql_columncount(m_pDb);
            for (int32_t c = 0; c < columns; ++c)
                row += (c > 0 ? "|" : "") + std::string(sql_columnastext(m_pDb, c));
            rows.push_back(row);
        }
        return rows;
    }
};

} // namespace sqltest
