#include "libsql/sql_text.h"

#include "foundation/Utf8Case.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Utf8NextCase
{
    const char *bytes;
    int expected;
    int advance;
};

TEST(SqlText, Utf8NextDecodesAndStopsOnBrokenSequences)
{
    const Utf8NextCase cases[] = {
        {"", 0, 0},
        {"a", 'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC3" "A", 0, 0},        // bad continuation: the text ends here
        {"\xE2\x82", 0, 0},        // the NUL is no continuation either
        {"\x80", -65, 1},          // stray continuation byte
        {"\xF8\x80", -65, 1},      // no five-byte lead
        {"\xFF", -65, 1},
    };
    for (const auto &c : cases) {
        const char *cursor = c.bytes;
        EXPECT_EQ(sql_utf8next(&cursor), c.expected) << c.bytes;
        EXPECT_EQ(cursor - c.bytes, c.advance) << c.bytes;
    }
}

struct Utf8PutCase
{
    int cp;
    const char *bytes; // what lands in the buffer
    int result;        // 0 when rejected: the cursor stays
};

TEST(SqlText, Utf8PutWritesShortestFormAndRejectsNonCharacters)
{
    const Utf8PutCase cases[] = {
        {0x41, "A", 1},
        {-65, "\xBF", 1},
        {0xE9, "\xC3\xA9", 2},
        {0x7FF, "\xDF\xBF", 2},
        {0x800, "\xE0\xA0\x80", 3},
        {0xFFFD, "\xEF\xBF\xBD", 3},
        {0xFFFE, "\xEF\xBF\xBE", 0},
        {0xFFFF, "\xEF\xBF\xBF", 0},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", 4},
        {0x110000, "\xF4\x90\x80\x80", 0},
        {0x200000, "\xF8\x88\x80\x80\x80", 0},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80", 0},
    };
    for (const auto &c : cases) {
        char buffer[8] = {};
        char *cursor = buffer;
        EXPECT_EQ(sql_utf8put(&cursor, c.cp), c.result) << std::hex << c.cp;
        EXPECT_EQ(cursor - buffer, c.result) << std::hex << c.cp;
        EXPECT_STREQ(buffer, c.bytes) << std::hex << c.cp;
    }
}

struct CaseCase
{
    const char *input;
    const char *upper;
    const char *lower;
};

TEST(SqlText, CaseMappingInPlace)
{
    const CaseCase cases[] = {
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},   // sharp s has no pair
        {"\xC3\x80\xC3\x89", "\xC3\x80\xC3\x89", "\xC3\xA0\xC3\xA9"},   // ÀÉ / àé
        {"I", "I", "i"},                                                // first row with upper 0x49
        {"\xC4\xB1" "a", "IA", "\xC4\xB1" "a"},                         // dotless i shortens the text
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},                           // ÿ / Ÿ
        {"\xCE\xB1\xCF\x89", "\xCE\x91\xCE\xA9", "\xCE\xB1\xCF\x89"},   // Greek alpha, omega
        {"\xE1\x83\x90", "\xE1\x82\xA0", "\xE1\x83\x90"},               // Georgian an
        {"\xE2\x93\x90", "\xE2\x92\xB6", "\xE2\x93\x90"},               // circled a
        {"\xEF\xBD\x81", "\xEF\xBC\xA1", "\xEF\xBD\x81"},               // fullwidth a
        {"ab\xC3" "Acd", "AB", "ab"},                                   // broken sequence ends the text
        {"a\x80" "b", "A\xBF" "B", "a\xBF" "b"},                        // stray byte becomes 0xBF
        {"a\xEF\xBF\xBF" "b", "AB", "ab"},                              // U+FFFF is dropped
        {"", "", ""},
    };
    for (const auto &c : cases) {
        std::string upper = c.input, lower = c.input;
        sql_utf8toupper(upper.data());
        sql_utf8tolower(lower.data());
        EXPECT_STREQ(upper.c_str(), c.upper) << c.input;
        EXPECT_STREQ(lower.c_str(), c.lower) << c.input;
    }
}

TEST(SqlText, PairCompareSearchesTheCaseTable)
{
    const CCasePair key = {0x131, 0};
    auto *row = static_cast<const CCasePair *>(
        bsearch(&key, g_aCasePairs, kCasePairCount, sizeof key, sql_paircmp));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nUpper, 0x49u);
    const CCasePair missing = {0xDF, 0}; // sharp s has no capital
    EXPECT_EQ(bsearch(&missing, g_aCasePairs, kCasePairCount, sizeof key, sql_paircmp), nullptr);
}

TEST(SqlText, ReadHex)
{
    EXPECT_EQ(sql_readhex("  1f"), 31u);
    EXPECT_EQ(sql_readhex("\tABCdef"), 0xABCDEFu);
    EXPECT_EQ(sql_readhex("ffffffffff"), 0xFFFFFFFFu); // wraps in 32 bits
    EXPECT_EQ(sql_readhex("12 34"), 0x12u);
    EXPECT_EQ(sql_readhex("0x1F"), 0u); // the x stops the digits
    EXPECT_EQ(sql_readhex("\n1"), 0u);  // only blanks and tabs are skipped
    EXPECT_EQ(sql_readhex(""), 0u);
}

struct FormatCase
{
    int32_t value;
    uint32_t flags;
    const char *text;
};

TEST(SqlText, FormatIntFlags)
{
    const FormatCase cases[] = {
        {0, SQL_FMT_NORM, "0"},
        {999, SQL_FMT_NORM, "999"},
        {1000, SQL_FMT_NORM, "1,000"},
        {1234567, SQL_FMT_NORM, "1,234,567"},
        {-1234, SQL_FMT_NORM, "-1,234"},
        {1234567, SQL_FMT_PLAI, "1234567"},
        {-42, SQL_FMT_PLAI, "-42"},
        {INT_MIN, SQL_FMT_NORM, "-2,147,483,648"},
        // colour marks
        {-1500, SQL_FMT_CURR, "^1-$1,500^-"},
        {1500, SQL_FMT_CURR, "$1,500"},
        {5, SQL_FMT_GOOD, "^25^-"},
        {-5, SQL_FMT_GOOD, "^2-5^-"},
        {-5, SQL_FMT_GOOD | SQL_FMT_CURR, "^1-$5^-"},
        {5, SQL_FMT_GOOD | SQL_FMT_BAD, "^15^-"},
        {5, SQL_FMT_DISA | SQL_FMT_BAD | SQL_FMT_GOOD, "^85^-"},
        {1000, SQL_FMT_CHAN, "^2$1,000^-"},
        // abbreviations
        {99999, SQL_FMT_SHOR, "99,999"},
        {123456, SQL_FMT_SHOR, "123k"},
        {1234567, SQL_FMT_SHOR, "1.23M"},
        {12345678, SQL_FMT_SHOR, "12.3M"},
        {123456789, SQL_FMT_SHOR, "123M"},
        {1234567890, SQL_FMT_SHOR, "1.23B"},
        {2500000, SQL_FMT_MONE, "$2.50M"},
        // ordinals
        {0, SQL_FMT_RANK, "0"},
        {1, SQL_FMT_RANK, "1st"},
        {2, SQL_FMT_RANK, "2nd"},
        {3, SQL_FMT_RANK, "3rd"},
        {4, SQL_FMT_RANK, "4th"},
        {11, SQL_FMT_RANK, "11th"},
        {12, SQL_FMT_RANK, "12th"},
        {13, SQL_FMT_RANK, "13th"},
        {21, SQL_FMT_RANK, "21st"},
        {22, SQL_FMT_RANK, "22nd"},
        {111, SQL_FMT_RANK, "111th"},
        {1002, SQL_FMT_RANK, "1,002nd"},
        // times
        {0, SQL_FMT_TIME, ":00"},
        {5, SQL_FMT_TIME, ":05"},
        {65, SQL_FMT_TIME, "01:05"},
        {3725, SQL_FMT_TIME, "1:02:05"},
        {3605, SQL_FMT_TIME, "1:00:05"},
        {36000, SQL_FMT_TIME, "10:00:00"},
        // months
        {0, SQL_FMT_MONT, "January"},
        {3, SQL_FMT_MONT, "April"},
        {11, SQL_FMT_MONT, "December"},
        {3, SQL_FMT_MONT | SQL_FMT_SHOR, "Apr"},
        {3, SQL_FMT_MONT | SQL_FMT_SHOR | SQL_FMT_GOOD, "^2A^-"}, // the cut counts the mark
        {12, SQL_FMT_MONT, "12"},                                  // no such month
        // percent
        {50, SQL_FMT_PERC | SQL_FMT_PLAI, "50%"},
        {-2000, SQL_FMT_PERC | SQL_FMT_BAD, "^1-2,000%^-"},
        // the longest result
        {INT_MIN, SQL_FMT_CURR | SQL_FMT_RANK | SQL_FMT_PERC, "^1-$2,147,483,648th%^-"},
    };
    for (const auto &c : cases) {
        char buffer[SQL_FORMATINT_MAX];
        memset(buffer, 'x', sizeof buffer);
        int used = sql_formatint(buffer, c.value, c.flags);
        EXPECT_STREQ(buffer, c.text) << c.value << " flags " << c.flags;
        EXPECT_EQ(used, static_cast<int>(strlen(c.text)) + 1) << c.text;
    }
}

TEST(SqlText, TempStringRotatesFourBuffers)
{
    char *first = sql_tempstring(1, SQL_FMT_PLAI);
    char *second = sql_tempstring(-22, SQL_FMT_PLAI);
    char *third = sql_tempstring(3000, SQL_FMT_PLAI);
    char *fourth = sql_tempstring(4000, SQL_FMT_NORM);
    EXPECT_STREQ(first, "1");
    EXPECT_STREQ(second, "-22");
    EXPECT_STREQ(third, "3000");
    EXPECT_STREQ(fourth, "4,000");
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(first, fourth);
    char *fifth = sql_tempstring(5, SQL_FMT_PLAI);
    EXPECT_EQ(fifth, first);
    EXPECT_STREQ(first, "5");
    EXPECT_STREQ(second, "-22");
}

TEST(SqlText, SprintfPlacesTextsOneAfterAnother)
{
    char *a = sql_sprintf("%s-%d", "a", 5);
    char *b = sql_sprintf("%x", 255);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a, "a-5");
    EXPECT_STREQ(b, "ff");
    if (b > a) { // unless the ring came round between the two
        EXPECT_EQ(b, a + 4);
    }
    EXPECT_EQ(sql_sprintf(nullptr), b + 3);
}

TEST(SqlText, SprintfWrapsAndRefusesTextsLargerThanTheRing)
{
    const std::string largest(32766, 'r');
    char *start = sql_sprintf("%s", largest.c_str()); // only fits at the ring's start
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(sql_sprintf(nullptr), start + 32767);
    EXPECT_EQ(sql_sprintf("%s", (largest + "r").c_str()), nullptr);
    EXPECT_EQ(sql_sprintf("%s", std::string(40000, 'x').c_str()), nullptr);

    // Fill the ring with 1,000-character texts: the 33rd no longer fits at
    // the end and goes to the start again.
    const std::string chunk(1000, 'c');
    char *previous = sql_sprintf("%s", chunk.c_str());
    ASSERT_EQ(previous, start);
    for (int i = 1; i < 32; ++i) {
        char *next = sql_sprintf("%s", chunk.c_str());
        ASSERT_EQ(next, previous + 1001) << i;
        previous = next;
    }
    char *wrapped = sql_sprintf("%d%s", 7, chunk.c_str());
    EXPECT_EQ(wrapped, start);
    EXPECT_EQ(std::string(wrapped), "7" + chunk);
    EXPECT_EQ(std::string(previous), chunk);
}

} // namespace
