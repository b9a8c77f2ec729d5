#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include "foundation/StringDBCS.h"

namespace {

struct CutCase {
    const char* pszText;
    char ch;
    const char* pszBefore;
    const char* pszAfter;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << '"' << c.pszText << "\" at '" << c.ch << "'";
}

class TextCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCutTest, CutsAtFirstOccurrence)
{
    const CutCase& c = GetParam();
    EXPECT_STREQ(TextBeforeChar(CString(c.pszText), c.ch), c.pszBefore);
    EXPECT_STREQ(TextAfterChar(CString(c.pszText), c.ch), c.pszAfter);
}

INSTANTIATE_TEST_SUITE_P(SingleByte, TextCutTest,
                         ::testing::Values(CutCase{"ROW 1 2", ' ', "ROW", "1 2"},
                                           CutCase{"NOBLANK", ' ', "NOBLANK", ""},
                                           CutCase{"", ' ', "", ""},
                                           CutCase{" lead", ' ', "", "lead"},
                                           CutCase{"end\n", '\n', "end", ""}));

// A trail byte equal to the separator belongs to its character while
// double-byte text is on, and is an ordinary match while it is off.
TEST(TextCutDoubleByte, TrailByteNeverMatches)
{
    SetSystemCodePage(932);
    const CString str("\x81\\a\\b");  // lead 0x81 with trail '\\', then a\b
    SetDoubleByteText(true);
    EXPECT_STREQ(TextBeforeChar(str, '\\'), "\x81\\a");
    EXPECT_STREQ(TextAfterChar(str, '\\'), "b");
    SetDoubleByteText(false);
    EXPECT_STREQ(TextBeforeChar(str, '\\'), "\x81");
    EXPECT_STREQ(TextAfterChar(str, '\\'), "a\\b");
    SetSystemCodePage(1252);
}

} // namespace
