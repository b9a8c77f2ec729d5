// Substrings, searching, replacing, trimming, case mapping and formatting.
#include "foundation/CString.h"
#include "foundation/StringDBCS.h"
#include "foundation/Utf8Case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const CString& s)
{
    return std::string(static_cast<const char*>(s), size_t(s.GetLength()));
}

} // namespace

TEST(CStringSubstrings, ArgumentsAreClamped)
{
    const CString s("abcdef");
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(2), "cdef"},      {s.Mid(-3, 2), "ab"}, {s.Mid(4, 10), "ef"}, {s.Mid(9, 1), ""},
        {s.Mid(2, -1), ""},      {s.Left(-1), ""},     {s.Left(2), "ab"},    {s.Right(2), "ef"},
        {s.Right(-5), ""},       {s.SpanIncluding("cba"), "abc"},            {s.SpanExcluding("dx"), "abc"},
        {s.SpanIncluding("x"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.got), c.want);
}

TEST(CStringSubstrings, WholeStringIsSharedNotCopied)
{
    const CString s("abcdef");
    for (const CString& sub : {s.Mid(0, 6), s.Mid(0), s.Left(99), s.Right(99), s.Left(6)})
        EXPECT_EQ(sub.GetData(), s.GetData());
}

TEST(CStringFind, CharactersTextsAndStarts)
{
    const CString s("abcabc");
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.Find('b', 2), 4);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find('a', -4), 0);
    EXPECT_EQ(s.Find('a', 6), -1);
    EXPECT_EQ(s.Find("ca"), 2);
    EXPECT_EQ(s.Find("bc", 3), 4);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xy"), -1);

    const CString t("abc");
    EXPECT_EQ(t.Find('x', 3), -1);
    EXPECT_EQ(t.Find("", 3), 3);
    EXPECT_EQ(t.Find("", 4), -1);

    const CString z("ab\0cd", 5);  // searches stop at the first zero byte
    EXPECT_EQ(z.Find('c'), -1);
    EXPECT_EQ(z.Find("cd"), -1);
}

TEST(CStringReplace, TextReplacementTable)
{
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* want;
        int count;
    } cases[] = {
        {"aaaa", "aa", "a", "aa", 2},
        {"aa", "a", "aa", "aaaa", 2},  // inserted text is not searched again
        {"abc", "", "x", "abc", 0},
        {"abc", nullptr, "x", "abc", 0},
        {"abcb", "b", nullptr, "ac", 2},
        {"hello world", "o", "0", "hell0 w0rld", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"a.b.c", ".", "::", "a::b::c", 2},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.text;
        EXPECT_EQ(Bytes(s), c.want) << c.text;
    }
}

TEST(CStringReplace, TextAfterZeroByteIsReplacedToo)
{
    CString s("ab\0ab", 5);
    EXPECT_EQ(s.Replace("b", "xyz"), 2);
    EXPECT_EQ(Bytes(s), std::string("axyz\0axyz", 9));
    EXPECT_EQ(s.Replace("xyz", "b"), 2);
    EXPECT_EQ(Bytes(s), std::string("ab\0ab", 5));
}

TEST(CStringReplace, SharingRules)
{
    CString a("abc");
    CString b(a);
    EXPECT_EQ(b.Replace("x", "y"), 0);  // nothing found: still shared
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(b.Replace('c', 'c'), 0);  // same character: still shared
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(b.Replace('x', 'y'), 0);  // un-shared even without a match
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_EQ(b.Replace('b', 'B'), 1);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "aBc");
}

TEST(CStringDelete, RemovesWithinTheLength)
{
    CString s("abcde");
    EXPECT_EQ(s.Delete(1, 2), 3);
    EXPECT_EQ(s, "ade");
    CString t("abcde");
    EXPECT_EQ(t.Delete(5, 1), 5);
    EXPECT_EQ(t.Delete(-2, 1), 4);
    EXPECT_EQ(t, "bcde");
    EXPECT_EQ(t.Delete(0, 0), 4);
}

TEST(CStringTrim, RunsOfWhiteSpaceCharactersAndSets)
{
    CString s(" \t\r\nab c \t ");
    s.TrimRight();
    EXPECT_EQ(s, " \t\r\nab c");
    s.TrimLeft();
    EXPECT_EQ(s, "ab c");
    EXPECT_EQ(s.GetLength(), 4);

    CString t("a x xxx");
    t.TrimRight('x');
    EXPECT_EQ(t, "a x ");
    CString u("keep.;.;");
    u.TrimRight(";.");
    EXPECT_EQ(u, "keep");

    CString v("same");
    CString w(v);
    w.TrimLeft();  // un-shares even when nothing goes
    EXPECT_NE(v.GetData(), w.GetData());
}

TEST(CStringMultibyte, TrailBytesAreNeverMatched)
{
    // In the Japanese code page 0x82 leads a two-byte character; its trail
    // bytes here are a blank and an 'a'. The application flag plays no part.
    SetSystemCodePage(932);
    CString s("x\x82 \x82" "a");
    EXPECT_EQ(s.Find(' '), -1);
    EXPECT_EQ(s.Find('a'), -1);
    EXPECT_EQ(s.Find("a"), -1);
    EXPECT_EQ(s.FindOneOf(" a"), -1);
    EXPECT_EQ(s.Replace('a', 'b'), 0);
    s.TrimRight();
    EXPECT_EQ(s.GetLength(), 5);
    CString t("\x82 \x82 ");
    t.MakeUpper();
    t.TrimRight(" ");
    EXPECT_EQ(t.GetLength(), 4);
    CString u("a\x82" "ab\x82");  // a lead byte last has no trail and maps alone
    u.MakeUpper();
    EXPECT_EQ(Bytes(u), "A\x82" "aB\x82");
    u.MakeLower();
    EXPECT_EQ(Bytes(u), "a\x82" "ab\x82");
    SetSystemCodePage(1252);
    EXPECT_EQ(s.Find('a'), 4);
}

TEST(CStringCase, CodePageLettersAndLength)
{
    CString s("abc\xe9\xff XYZ\xc9");
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), "ABC\xc9\x9f XYZ\xc9");
    s.MakeLower();
    EXPECT_EQ(Bytes(s), "abc\xe9\xff xyz\xe9");
}

TEST(CStringCase, Utf8Mapping)
{
    struct Case {
        const char* text;
        bool upper;
        const char* want;
    } cases[] = {
        {"\xc4\xb1" "a", true, "IA"},                    // dotless i shortens the text
        {"I", false, "i"},
        {"stra\xc3\x9f" "e \xc3\xa9t\xc3\xa9", true, "STRA\xc3\x9f" "E \xc3\x89T\xc3\x89"},
        {"\xd0\xb4\xd0\xb0", true, "\xd0\x94\xd0\x90"},  // Cyrillic
        {"\xe2\x93\x90", true, "\xe2\x92\xb6"},          // circled a
        {"\xef\xbd\x9a", true, "\xef\xbc\xba"},          // fullwidth z
        {"a\xc3" "bc", true, "A"},                       // bad continuation ends the text
        {"a\x80" "b", true, "A\xbf" "B"},                // stray continuation byte
        {"a\xf8" "b", false, "a\xbf" "b"},
        {"x\xef\xbf\xbey", true, "XY"},                  // non-character dropped
    };
    for (const Case& c : cases) {
        CString s(c.text);
        if (c.upper)
            s.MakeUpperUTF8();
        else
            s.MakeLowerUTF8();
        EXPECT_EQ(Bytes(s), c.want) << c.text;
    }
}

TEST(Utf8CaseTable, OrderedWithTheKnownRows)
{
    EXPECT_EQ(g_aCasePairs[0].nLower, 0x61u);
    EXPECT_EQ(g_aCasePairs[kCasePairCount - 1].nLower, 0xFF5Au);
    for (int i = 1; i < kCasePairCount; i++)
        ASSERT_LT(g_aCasePairs[i - 1].nLower, g_aCasePairs[i].nLower) << i;
    struct Pair {
        uint32_t lower, upper;
    } rows[] = {{0xFF, 0x178}, {0x131, 0x49}, {0x1C6, 0x1C4}, {0x258, 0x18E},
                {0x10D0, 0x10A0}, {0x10F5, 0x10C5}, {0x24D0, 0x24B6}, {0x24E9, 0x24CF}};
    for (const Pair& r : rows)
        EXPECT_EQ(Utf8UpperCodePoint(r.lower), r.upper) << std::hex << r.lower;
    EXPECT_EQ(Utf8LowerCodePoint(0x49), 0x69u);
    EXPECT_EQ(Utf8LowerCodePoint(0x178), 0xFFu);
    EXPECT_EQ(Utf8UpperCodePoint(0x4E00), 0x4E00u);
}

TEST(CStringFormat, ResultsAndMeasuredBounds)
{
    CString s;
    s.Format("%d-%s-%c-%%-%x", 42, "ab", 'z', 255u);
    EXPECT_EQ(s, "42-ab-z-%-ff");

    // A fresh string's capacity shows the measured bound.
    const char* volatile pNull = nullptr;  // hidden from the compiler's format check
    CString n;
    n.Format("%s", pNull);
    EXPECT_EQ(n, "(null)");
    EXPECT_EQ(n.GetAllocLength(), 8);  // measured 6

    CString f;
    f.Format("%5.2f", 3.14159);  // bound 10: the value with 8 decimals
    EXPECT_EQ(f, " 3.14");
    EXPECT_EQ(f.GetAllocLength(), 16);

    CString t;
    const char* pszFormat = "%.3s|%*d|%lld|%I64d";  // not checked by the compiler: I64
    t.Format(pszFormat, "abcdef", 4, 7, 1LL << 40, 5LL);
    EXPECT_EQ(t, "abc|   7|1099511627776|5");

    CString u('x', 100);
    CString v(u);
    v.Format("%s%s", static_cast<const char*>(u), "!");
    EXPECT_EQ(v.GetLength(), 101);
    EXPECT_EQ(u.GetLength(), 100);
}
