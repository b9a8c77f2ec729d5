#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "resource/ResRef.h"

namespace {


std::string Raw(const CResRef& r)
{
    return std::string(reinterpret_cast<const char*>(r.GetBytes()), 8);
}

TEST(ResRefTest, AssignmentUpperCasesAndPads)
{
    CResRef r;
    EXPECT_EQ(Raw(r), std::string(8, '\0'));
    EXPECT_TRUE(r.IsEmpty());

    r = CString("ar0602");
    EXPECT_EQ(Raw(r), std::string("AR0602\0\0", 8));
    r = "spwi101long";  // cut to 8, no terminator
    EXPECT_EQ(Raw(r), "SPWI101L");
    r = CString("\xe9t\xc9!", 4);  // bytes of 128 and above are kept
    EXPECT_EQ(Raw(r), std::string("\xe9T\xc9!\0\0\0\0", 8));

    r = "";
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.IsValid());
    r = CString();
    EXPECT_TRUE(r.IsEmpty());
    r = static_cast<const char*>(nullptr);
    EXPECT_TRUE(r.IsEmpty());
}

TEST(ResRefTest, RawBytesWithStrayTextAfterTheTerminator)
{
    const uint8_t raw[8] = {'a', 'b', 0, 'x', 'y', 'z', 0, 0};
    CResRef set;
    set.SetResRef(raw);
    EXPECT_EQ(Raw(set), std::string("AB\0\0\0\0\0\0", 8));

    CResRef copy;
    copy.CopyResRef(raw);
    EXPECT_EQ(memcmp(copy.GetBytes(), raw, 8), 0);
    EXPECT_EQ(copy.GetResRefStr(), CString("ab"));
    copy.MakeUpper();
    EXPECT_EQ(Raw(copy), Raw(set));

    uint8_t out[8];
    set.GetResRef(out);
    EXPECT_EQ(memcmp(out, set.GetBytes(), 8), 0);
    CString str;
    set.CopyToString(str);
    EXPECT_EQ(str, CString("AB"));
}

TEST(ResRefTest, ExactAndFoldedComparisonsDiffer)
{
    CResRef upper;
    upper = "spwi101";
    const uint8_t lowerRaw[8] = {'s', 'p', 'w', 'i', '1', '0', '1', 0};
    CResRef lower;
    lower.CopyResRef(lowerRaw);

    // Against a text: folded.
    EXPECT_TRUE(upper == "spwi101");
    EXPECT_TRUE(upper == CString("SpWi101"));
    EXPECT_FALSE(upper != "spwi101");
    EXPECT_FALSE(upper != lower);  // another name read as text: folded too
    // Against raw bytes: exact.
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper != lowerRaw);
    EXPECT_FALSE(lower != lowerRaw);

    struct Case {
        const char* name;
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {"ABCDEFGH", "abcdefghij", true},   // 8 matching positions are enough
        {"ABC", "abcd", false},             // the text goes on
        {"ABCD", "abc", false},             // the name goes on
        {"", "", true},
        {"", "a", false},
        {"A1_#", "a1_#", true},             // only letters fold
    };
    for (const Case& c : cases) {
        CResRef r;
        r = c.name;
        EXPECT_EQ(r == c.text, c.equal) << c.name << " / " << c.text;
        EXPECT_EQ(r != CString(c.text), !c.equal) << c.name << " / " << c.text;
    }
}

TEST(ResRefTest, BeginsWithAndAppend)
{
    CResRef r;
    r = "SPWI101";
    EXPECT_TRUE(r.BeginsWith("spwi"));
    EXPECT_TRUE(r.BeginsWith(""));
    EXPECT_TRUE(r.BeginsWith("SPWI101"));
    EXPECT_FALSE(r.BeginsWith("spwj"));
    EXPECT_FALSE(r.BeginsWith("SPWI1010"));
    EXPECT_TRUE(CResRef().BeginsWith(""));

    r.Append(CString("ab"));
    EXPECT_EQ(Raw(r), "SPWI101A");
    r = "ar";
    r.Append(CString("0602"));
    EXPECT_EQ(Raw(r), std::string("AR0602\0\0", 8));
}

TEST(ResRefTest, TypeTableHasEveryTypeOnce)
{
    std::set<int32_t> types;
    std::set<std::string> exts;
    for (const CResTypeRow& row : g_aResTypes) {
        types.insert(row.m_nType);
        exts.insert(row.m_pszExt);
    }
    EXPECT_EQ(types.size(), 37u);
    EXPECT_EQ(exts.size(), 37u);
    EXPECT_EQ(types.count(1025), 0u);
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 1031);
}

} // namespace
