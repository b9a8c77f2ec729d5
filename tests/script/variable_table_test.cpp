// Game variables by name: lookup without regard to case, overwrite, limits.
#include <gtest/gtest.h>

#include <string>

#include "script/VariableTable.h"

namespace {

CGameVariable Variable(const char* pszName, int32_t nValue)
{
    CGameVariable variable;
    variable.SetName(pszName);
    variable.m_nValue = nValue;
    return variable;
}

TEST(VariableTableTest, NamesMatchWithoutCaseAndAddOverwrites)
{
    CVariableTable table;
    ASSERT_TRUE(table.Add(Variable("Chapter", 2)));
    ASSERT_TRUE(table.Add(Variable("DREAM", -1)));
    ASSERT_TRUE(table.Add(Variable("CHAPTER", 3)));
    EXPECT_EQ(table.GetCount(), 2);
    ASSERT_NE(table.Find("chapter"), nullptr);
    EXPECT_EQ(table.Find("chapter")->m_nValue, 3);
    EXPECT_EQ(table.Find("CHAPTE"), nullptr);
    EXPECT_FALSE(table.Add(Variable("", 1)));

    table.Clear();
    EXPECT_EQ(table.Find("DREAM"), nullptr);
}

TEST(VariableTableTest, FullNamesAndTheCapacity)
{
    const std::string strLong(32, 'Q');
    CGameVariable variable = Variable((strLong + "TAIL").c_str(), 5);
    EXPECT_EQ(std::string(variable.GetName()), strLong);  // cut to the record's 32 bytes

    CVariableTable table;
    ASSERT_TRUE(table.Add(variable));
    ASSERT_NE(table.Find(strLong.c_str()), nullptr);
    for (int i = 1; i < CVariableTable::kCapacity; i++)
        ASSERT_TRUE(table.Add(Variable(("V" + std::to_string(i)).c_str(), i)));
    EXPECT_FALSE(table.Add(Variable("ONEMORE", 1)));
    EXPECT_TRUE(table.Add(Variable("v7", 70)));  // an existing name still updates
    EXPECT_EQ(table.Find("V7")->m_nValue, 70);
}

}  // namespace
