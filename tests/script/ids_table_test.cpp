// Symbol tables: scanning the lines, names of signatures, lookups by name
// and by id with and without the index.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "script/IdsTable.h"

namespace {

void Parse(CIdsTable& table, const std::string& text, bool bIndex)
{
    table.ParseText(text.data(), uint32_t(text.size()), bIndex);
}

TEST(IdsTableTest, LinesGiveIdsTextsAndNames)
{
    CIdsTable table;
    Parse(table, "IDS V1.0\r\n0 NONE\r\n0x4001 See(O:Object*)\r\n-3 Low\n017 Octal", false);
    ASSERT_EQ(table.GetCount(), 4);
    const CIdsEntry* pSee = table.FindById(16385);
    ASSERT_NE(pSee, nullptr);
    EXPECT_STREQ(pSee->m_strText, "See(O:Object*)");
    EXPECT_STREQ(pSee->m_strName, "See");
    EXPECT_STREQ(table.FindById(0)->m_strName, "NONE");
    EXPECT_STREQ(table.FindById(-3)->m_strName, "Low");
    EXPECT_STREQ(table.FindById(15)->m_strName, "Octal");
}

TEST(IdsTableTest, NameSearchTrimsAndIgnoresCaseUnlessAsked)
{
    CIdsTable table;
    Parse(table, "IDS\n0x4001 See(O:Object*)\n", false);
    EXPECT_NE(table.FindByName("  see ", false), nullptr);
    EXPECT_EQ(table.FindByName("  see ", true), nullptr);
    EXPECT_NE(table.FindByName("See", true), nullptr);
}

TEST(IdsTableTest, TheIndexAnswersTheLastEntryAndNeverIdZero)
{
    const std::string text = "IDS\n0 NONE\n5 FIRST\n5 SECOND\n";
    CIdsTable indexed;
    Parse(indexed, text, true);
    EXPECT_TRUE(indexed.IsIndexed());
    EXPECT_EQ(indexed.FindById(0), nullptr);
    EXPECT_STREQ(indexed.FindById(5)->m_strName, "SECOND");
    EXPECT_EQ(indexed.FindById(6), nullptr);

    CIdsTable walked;
    Parse(walked, text, false);
    EXPECT_STREQ(walked.FindById(0)->m_strName, "NONE");
    EXPECT_STREQ(walked.FindById(5)->m_strName, "FIRST");

    CIdsTable negative;
    Parse(negative, "IDS\n-1 MINUS\n0 NONE\n", true);
    EXPECT_FALSE(negative.IsIndexed());
    EXPECT_STREQ(negative.FindById(0)->m_strName, "NONE");

    // The index is keyed, not an array by the largest id.
    for (bool bIndex : {false, true}) {
        CIdsTable huge;
        Parse(huge, "IDS\n2147483647 FAR\n3 NEAR\n", bIndex);
        EXPECT_EQ(huge.IsIndexed(), bIndex);
        EXPECT_STREQ(huge.FindById(2147483647)->m_strName, "FAR");
        EXPECT_STREQ(huge.FindById(3)->m_strName, "NEAR");
        EXPECT_EQ(huge.FindById(4), nullptr);
    }
}

TEST(IdsTableTest, LongWordsAreCutWithOneLogLine)
{
    std::string strLog;
    SDL_LogOutputFunction pfnOld;
    void* pOld;
    SDL_LogGetOutputFunction(&pfnOld, &pOld);
    SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) { *static_cast<std::string*>(p) += psz; },
                             &strLog);
    CIdsTable table;
    Parse(table, "IDS\n1 " + std::string(300, 'W') + "\n2 " + std::string(256, 'V') + "\n", false);
    SDL_LogSetOutputFunction(pfnOld, pOld);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.FindById(1)->m_strText.GetLength(), 255);
    EXPECT_EQ(table.FindById(2)->m_strText.GetLength(), 255);
    EXPECT_NE(strLog.find("Symbol table"), std::string::npos);
    EXPECT_EQ(strLog.find("Symbol table", 1), std::string::npos);
}

TEST(IdsTableTest, UnreadableLinesRepeatTheEntryBefore)
{
    CIdsTable table;
    Parse(table, "IDS\n\n7 SEVEN\n\nword\n8\n", false);
    ASSERT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.FindById(8), nullptr);  // a number without a word repeats the entry before
    EXPECT_EQ(table.FindById(0)->m_strName, CString(""));  // the first has nothing to repeat
    CIdsTable none;
    Parse(none, "no line feed", false);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(IdsTableTest, ActionSetsHoldTheListedSixteenBitIds)
{
    CIdsTable table;
    Parse(table, "IDS\n0 NoAction()\n3 Wait(I:Time*)\n130 Sleep()\n-2 Backwards()\n70000 TooFar()\n", false);
    CActionIdSet plain;
    plain.Build(table);
    CActionIdSet withZero;
    withZero.Build(table, true);
    struct {
        int16_t nId;
        bool bPlain, bWithZero;
    } const cases[] = {
        {0, false, true},      {3, true, true},    {130, true, true}, {-2, true, true},
        {4, false, false},     {131, false, false}, {192, false, false},
        {int16_t(70000 - 65536), false, false},  // beyond 16 bits: not a member under its low bits
        {-1, false, false},    {INT16_MAX, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain.Contains(c.nId), c.bPlain) << c.nId;
        EXPECT_EQ(withZero.Contains(c.nId), c.bWithZero) << c.nId;
    }
    CActionIdSet empty;
    EXPECT_FALSE(empty.Contains(0));
    empty.Build(CIdsTable());
    EXPECT_FALSE(empty.Contains(3));
}

}  // namespace
