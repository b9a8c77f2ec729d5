// The string table's bucket chains with their stored hashes: every text sits
// in exactly one chain, the one its hash picks, chains keep the order in which
// their texts arrived, and a text asked for again is the same one.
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
    for (int i = 0; i < 12000; ++i)
    {
        std::string text = "key" + std::to_string(i * 7919 % 12007);
        const char* a = sql_internstring(m_pDb, text.c_str());
        arrival.emplace(a, (int)arrival.size());
        if (i % 3 == 0)
        {
            std::string longer = text + "tail";
            EXPECT_EQ(sql_internstringn(m_pDb, longer.c_str(), (int32_t)text.size()), a);
        }
    }
    sql_stringtable* strings = m_pDb->schema->strings;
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
