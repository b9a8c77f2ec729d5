// The string table's bucket chains with their stored hashes: every text sits
// in exactly one chain, the one its hash picks, chains keep the order in which
// their texts arrived, and a text asked for again is the same one, also after
// the table has grown.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"
#include "sql_fixture.h"

using sqltest::CDatabaseTest;

TEST_F(CDatabaseTest, ChainsHoldEveryTextOnceInArrivalOrder)
{
    // Chains far longer than one entry; every third text asked for again
    // through the length-limited form.
    std::map<const char*, int> arrival;   // text -> order of first interning
    std::vector<std::pair<std::string, const char*>> first;   // each text as first handed out
    for (int i = 0; i < 12000; ++i)
    {
        std::string text = "key" + std::to_string(i * 7919 % 12007);
        const char* a = sql_internstring(m_pDb, text.c_str());
        if (arrival.emplace(a, (int)arrival.size()).second)
            first.emplace_back(text, a);
        if (i % 3 == 0)
        {
            std::string longer = text + "tail";
            EXPECT_EQ(sql_internstringn(m_pDb, longer.c_str(), (int32_t)text.size()), a);
        }
    }
    sql_stringtable* strings = m_pDb->schema->strings;
    EXPECT_GT(strings->bucketcount, 2333);   // grown with its load
    for (const auto& [text, address] : first)
    {
        std::string longer = text + "x";
        EXPECT_EQ(sql_internstring(m_pDb, text.c_str()), address);
        EXPECT_EQ(sql_internstringn(m_pDb, longer.c_str(), (int32_t)text.size()), address);
    }
    EXPECT_EQ(sql_internstring(m_pDb, nullptr), sql_internstring(m_pDb, "NULL"));
    std::map<const char*, int> seen;
    for (int32_t b = 0; b < strings->bucketcount; ++b)
    {
        int last = -1;
        for (sql_stringentry* e = strings->heads[b]; e != nullptr; e = e->link)
        {
            const char* text = sql_entrytext(e);
            EXPECT_EQ(e->hash % (uint32_t)strings->bucketcount, (uint32_t)b) << text;
            EXPECT_EQ(++seen[text], 1) << text;
            auto it = arrival.find(text);
            if (it == arrival.end())
                continue;   // texts the database interned on its own
            EXPECT_GT(it->second, last) << text;
            last = it->second;
        }
    }
    for (const auto& [text, order] : arrival)
        EXPECT_EQ(seen.count(text), 1u) << text;
}
