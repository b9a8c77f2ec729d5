// Double-byte scanners and the line breaker.
#include "foundation/StringDBCS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Japanese code page with double-byte text on, restored afterwards.
class DoubleByteText : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSystemCodePage(932);
        SetDoubleByteText(true);
    }
    void TearDown() override
    {
        SetSystemCodePage(1252);
        SetDoubleByteText(false);
    }
};

// Every character is 10 pixels wide.
class CFixedWidthFont : public CTextMeasure {
public:
    bool bLoads = true;
    int nDemands = 0;
    bool Demand() override
    {
        nDemands++;
        return bLoads;
    }
    int GetStringWidth(const CString& text, int) override { return 10 * text.GetLength(); }
};

std::vector<std::string> Wrap(const char* text, int nWidth, int nLines, bool bBreakAnywhere = false,
                              bool bCutLastNewline = false, int nSoftWidth = 100000)
{
    CFixedWidthFont font;
    std::vector<CString> lines(static_cast<size_t>(nLines));
    int n = WrapTextToLines(font, text, nWidth, nLines, lines.data(), bBreakAnywhere, true,
                            bCutLastNewline, nSoftWidth);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++)
        out.emplace_back(lines[size_t(i)]);
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(LeadBytes, ByCodePage)
{
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
    SetSystemCodePage(932);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_FALSE(IsDBCSLeadByte(0xA0));
    SetSystemCodePage(936);
    EXPECT_TRUE(IsDBCSLeadByte(0xA0));
    SetSystemCodePage(1252);
}

TEST_F(DoubleByteText, FindCharSkipsTrailBytes)
{
    const CString s("\x82\x61" "a");  // the trail byte 0x61 is an 'a'
    EXPECT_EQ(FindCharDBCS(s, 'a', 0), 2);
    EXPECT_EQ(FindCharDBCS(s, '\x82', 0), -1);  // a lead byte is never searched
    EXPECT_EQ(FindCharDBCS(s, 'b', 0), -1);
    SetDoubleByteText(false);
    EXPECT_EQ(FindCharDBCS(s, 'a', 0), 1);
}

TEST_F(DoubleByteText, FindOneOfDropsLeadBytesFromTheSet)
{
    const CString s("\x82\x0a" "x\n");
    EXPECT_EQ(FindOneOfDBCS(s, "\n\r", 0), 3);
    EXPECT_EQ(FindOneOfDBCS(s, "\x82", 0), -1);  // nothing left of the set
    EXPECT_EQ(FindOneOfDBCS(s, "\x82x", 0), 2);
}

TEST_F(DoubleByteText, ReverseKeepsDoubleByteCharacters)
{
    CString s("ab\x82\xa0" "c");
    CString keep(s);
    ReverseTextDBCS(s);
    EXPECT_EQ(std::string(s), "c\x82\xa0" "ba");
    EXPECT_EQ(std::string(keep), "ab\x82\xa0" "c");
}

TEST_F(DoubleByteText, TrimsKeepCarriageReturnsAndDoubleBytes)
{
    CString a(" \t\n\rx ");
    TrimLeftDBCS(a);
    EXPECT_EQ(std::string(a), "\rx ");
    CString b("x\x82 \t\n");  // 0x82 0x20 is one character
    TrimRightDBCS(b);
    EXPECT_EQ(std::string(b), "x\x82 ");
    CString c(" \x82\xa0 ");
    TrimLeftDBCS(c);
    TrimRightDBCS(c);
    EXPECT_EQ(std::string(c), "\x82\xa0");
}

TEST_F(DoubleByteText, TrailByteScanIgnoresTheFlag)
{
    SetDoubleByteText(false);
    const CString s("a\x82\xa0\x82\x82");
    struct Case {
        int index;
        bool trail;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDBCSTrailByte(s, c.index), c.trail) << c.index;
}

TEST(WrapTextToLines, LineBreakCharacters)
{
    EXPECT_EQ(Wrap("a\nb", 100, 4), (Lines{"a", "b"}));
    EXPECT_EQ(Wrap("a\r\nb", 100, 4), (Lines{"a", "", "b"}));
    EXPECT_EQ(Wrap("a\nb\nc", 100, 2), (Lines{"a", "b\nc"}));
    EXPECT_EQ(Wrap("a\nb\nc", 100, 2, false, true), (Lines{"a", "b"}));
    // On the last line an over-wide character ends the scan before the next line feed.
    EXPECT_EQ(Wrap("x\nabcdefghijkl\nzz", 50, 2, false, true), (Lines{"x", "abcdefghijkl\nzz"}));
}

TEST(WrapTextToLines, WidthBreaksAtTheLastBlank)
{
    EXPECT_EQ(Wrap("aaa bbb ccc", 60, 3), (Lines{"aaa", "bbb", "ccc"}));
    EXPECT_EQ(Wrap("aaa bbb", 50, 3, true), (Lines{"aaa b", "bb"}));
    EXPECT_EQ(Wrap("abcdefgh", 30, 3), (Lines{"abc", "def", "gh"}));
    EXPECT_EQ(Wrap("abcdefgh", 30, 2), (Lines{"abc", "defgh"}));  // the last line stays whole
    EXPECT_EQ(Wrap("ab cd", 1000, 3, false, false, 20), (Lines{"ab", "cd"}));  // soft width at a blank
}

TEST(WrapTextToLines, Refusals)
{
    CFixedWidthFont font;
    CString lines[2];
    EXPECT_EQ(WrapTextToLines(font, "", 100, 2, lines, false, true, false, 0), 0);
    EXPECT_EQ(WrapTextToLines(font, "a", 0, 2, lines, false, true, false, 0), 0);
    EXPECT_EQ(WrapTextToLines(font, "a", 100, 0, lines, false, true, false, 0), 0);
    EXPECT_EQ(WrapTextToLines(font, "a", 100, 2, nullptr, false, true, false, 0), 0);
    font.bLoads = false;
    EXPECT_EQ(WrapTextToLines(font, "a", 100, 2, lines, false, false, false, 100), 0);
    EXPECT_EQ(font.nDemands, 1);
    EXPECT_EQ(WrapTextToLines(font, "a", 100, 2, lines, false, true, false, 100), 1);
    EXPECT_EQ(font.nDemands, 1);
}
