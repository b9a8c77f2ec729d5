#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// Numbers as the compiled-text readers scan them: C-locale spaces skipped,
// one sign, digits up to the first other byte, and a magnitude past the
// 64-bit range held at the limit of its sign.
struct ScanCase {
    const char* pszText;
    bool bFound;
    int64_t nValue;
    size_t nEnd;
};

class TextScanNumberTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TextScanNumberTest, ScansOneNumber)
{
    const ScanCase& c = GetParam();
    size_t nPos = 0;
    int64_t nValue = -77;
    EXPECT_EQ(ScanNumber(c.pszText, nPos, nValue), c.bFound);
    EXPECT_EQ(nValue, c.bFound ? c.nValue : -77);
    EXPECT_EQ(nPos, c.nEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TextScanNumberTest,
    ::testing::Values(ScanCase{" \t\n\v\f\r42x", true, 42, 8}, ScanCase{"+7 ", true, 7, 2},
                      ScanCase{"-0", true, 0, 2}, ScanCase{"-", false, 0, 0}, ScanCase{"x1", false, 0, 0},
                      ScanCase{"", false, 0, 0}, ScanCase{"\xA0" "5", false, 0, 0},
                      ScanCase{"9223372036854775807", true, INT64_MAX, 19},
                      ScanCase{"9223372036854775808", true, INT64_MAX, 19},
                      ScanCase{"-9223372036854775808", true, INT64_MIN, 20},
                      ScanCase{"-9223372036854775809", true, INT64_MIN, 20},
                      ScanCase{"184467440737095516161", true, INT64_MAX, 21},
                      ScanCase{"-922337203685477580 ", true, -922337203685477580, 19},
                      ScanCase{"999999999999999999", true, 999999999999999999, 18},
                      ScanCase{"9999999999999999999", true, INT64_MAX, 19},
                      ScanCase{"00000000000000000000000001 ", true, 1, 26}));

// A run of numbers: each read as ScanNumber reads it, the first missing one
// ending the run with the position after the last number read.
TEST(TextScanNumbers, StopsAtTheFirstMissingNumber)
{
    int64_t values[4] = {-1, -1, -1, -1};
    size_t nPos = 0;
    EXPECT_EQ(ScanNumbers(" 3 -4 +5 \"x\" 6", nPos, values, 4), 3);
    EXPECT_EQ(nPos, size_t(8));
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], -4);
    EXPECT_EQ(values[2], 5);
    EXPECT_EQ(values[3], -1);
    nPos = 0;
    EXPECT_EQ(ScanNumbers("1 2 3", nPos, values, 2), 2);
    EXPECT_EQ(nPos, size_t(3));
}

// Tokens found where they first begin at or after the start, whatever
// partial matches and repeated first bytes come before them.
TEST(TextFindToken, FindsTheFirstWholeToken)
{
    struct Case {
        const char* pszText;
        size_t nFrom;
        const char* pszToken;
        size_t nFound;
    };
    const Case cases[] = {
        {"CO\nCCR\n", 0, "CR\n", 4}, {"CR\nCR\n", 1, "CR\n", 3},  {"xCR", 0, "CR\n", std::string_view::npos},
        {"abCR\n", 2, "CR\n", 2},    {"CR\n", 4, "CR\n", std::string_view::npos}, {"OB\nOB", 1, "OB\n", std::string_view::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindToken(c.pszText, c.nFrom, c.pszToken), c.nFound) << c.pszText << " from " << c.nFrom;
}

} // namespace
