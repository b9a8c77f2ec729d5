// Test helpers for the SQL engine: an open database whose messages are
// captured, and tables built straight through the storage layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"

namespace sqltest
{

// Every line the engine sent to the message callback, in order.
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureMessage(const char* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Messages().push_back(line);
}

class CDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages().clear();
        m_pDb = sql_open(nullptr, 0);
        ASSERT_NE(m_pDb, nullptr);
        sql_setmessagecallback(m_pDb, CaptureMessage);
    }

    void TearDown() override { sql_close(m_pDb); }

    // A table with the given (name, type) columns, added to the schema.
    // SQL_TYPE_UNIQUE makes an integer column the unique key.
    sql_table* MakeTable(const char* name,
                         std::initializer_list<std::pair<const char*, int32_t>> columns)
    {
        sql_table* table = nullptr;
        sql_table* added = sql_guarded(m_pDb, (sql_table*)nullptr, [&] {
            table = sql_newtable(m_pDb, name, -1);
            for (const auto& [columnName, type] : columns)
            {
                sql_column& column = table->columns[table->columncount];
                column.position = table->columncount++;
                column.name = sql_internstring(m_pDb, columnName);
                column.type = type == SQL_TYPE_UNIQUE ? SQL_TYPE_INT : type;
                if (type == SQL_TYPE_UNIQUE)
                    table->unique = column.position + 1;
            }
            sql_addtable(m_pDb, table);
            return table;
        });
        if (added == nullptr)
            sql_freetable(table);   // refused by the schema
        return added;
    }

    // Appends a row as INSERT does: defaults, the given cells, then indexes.
    int32_t AddRow(sql_table* table, std::initializer_list<sql_cell> cells)
    {
        return sql_guarded(m_pDb, -1, [&] {
            sql_cell* row = sql_newrow(m_pDb, table);
            int32_t c = 0;
            for (sql_cell cell : cells)
            {
                if (c != table->unique - 1)
                    row[c] = cell;
                ++c;
            }
            sql_indexnewrow(m_pDb, table);
            return table->rowcount - 1;
        });
    }

    sql_cell Text(const char* text) { return sql_textcell(sql_internstring(m_pDb, text)); }

    // Removes one row as DELETE with a WHERE clause does: later rows move
    // down and every present index goes stale.
    static void DeleteRow(sql_table* table, int32_t row)
    {
        sql_cell* rows = table->rows;
        const int32_t columns = table->columncount;
        for (int32_t r = row; r + 1 < table->rowcount; ++r)
            for (int32_t c = 0; c < columns; ++c)
                rows[r * columns + c] = rows[(r + 1) * columns + c];
        --table->rowcount;
        sql_staleindexes(table);
    }

    sql_database* m_pDb = nullptr;   // opened per test, closed in TearDown
};

} // namespace sqltest
