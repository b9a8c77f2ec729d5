// Bitmap fonts without drawing: reading and refusing font files, glyph and
// kerning lookups, size choice and the layout of text with UTF-8, kerning,
// word wrap, newlines and the entry and line limits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fnt_writer.h"
#include "resource/res_with_data.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/ResFont.h"
#include "video/VidMode.h"

namespace {

FntGlyph Metric(float fLeft, float fAdvance, float fRight)
{
    FntGlyph g;
    g.fLeft = fLeft;
    g.fAdvance = fAdvance;
    g.fRight = fRight;
    return g;
}

// One size of line height 10. 'V' kerns after 'A'.
Fnt LayoutFnt()
{
    Fnt fnt;
    fnt.sizes.push_back({6, 4, {}});
    AddFntGlyph(fnt, ' ', Metric(0, 3, 0));
    AddFntGlyph(fnt, 'A', Metric(0, 6, 0));
    FntGlyph v = Metric(0, 6, 0);
    v.kerning = {{'A', -2.5f}};
    AddFntGlyph(fnt, 'V', v);
    AddFntGlyph(fnt, 'a', Metric(1, 5, 0.5f));
    AddFntGlyph(fnt, 'b', Metric(0, 4, 1));
    AddFntGlyph(fnt, 'c', Metric(-1, 6, 0));
    AddFntGlyph(fnt, 'd', Metric(0.5f, 4.5f, 0));
    AddFntGlyph(fnt, 0xE9, Metric(0, 7, 0));
    AddFntGlyph(fnt, 0x20AC, Metric(0, 8, 0));
    return fnt;
}

struct FontDeleter {
    void operator()(CBitmapFont* p) const { delete p; }
};
using FontPtr = std::unique_ptr<CBitmapFont, FontDeleter>;

FontPtr MakeFont(const Fnt& fnt)
{
    const Bytes data = WriteFnt(fnt);
    return FontPtr(CBitmapFont::Create("TESTFONT", data.data(), uint32_t(data.size())));
}

// Entries as (character code or -1 for a line, x).
using Entries = std::vector<std::pair<int32_t, int32_t>>;

struct LayoutCase {
    const char* pszName;
    const char* pszText;
    int32_t nLimit;
    int32_t nMaxLines;
    int32_t nCapacity;
    int32_t nLines;
    Entries entries;
};

class FontLayout : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(FontLayout, LaysTextOutAsTheTableSays)
{
    const LayoutCase& c = GetParam();
    FontPtr pFont = MakeFont(LayoutFnt());
    ASSERT_NE(pFont, nullptr);
    std::vector<CFontLayoutEntry> out(size_t(c.nCapacity) + 1, CFontLayoutEntry{77, 77});
    int32_t nCount = -1;
    EXPECT_EQ(pFont->LayoutText(out.data(), c.nCapacity, nCount, c.pszText, c.nLimit, 0, c.nMaxLines), c.nLines);
    Entries got;
    for (int32_t i = 0; i < nCount; ++i)
        got.emplace_back(out[size_t(i)].nGlyph < 0 ? -1 : pFont->m_pCodes[size_t(out[size_t(i)].nGlyph)],
                         out[size_t(i)].x);
    EXPECT_EQ(got, c.entries);
    EXPECT_EQ(out[size_t(c.nCapacity)].nGlyph, 77) << "written past the capacity";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontLayout,
    ::testing::Values(
        LayoutCase{"Empty", "", 100, 0, 64, 1, {{-1, 0}}},
        // 'a' starts at its left bearing; 'b' at 6 + 0.5 + 0, truncated.
        LayoutCase{"Bearings", "ab", 100, 0, 64, 1, {{-1, 10}, {'a', 1}, {'b', 6}}},
        LayoutCase{"NegativeBearingAtLineStart", "ca", 100, 0, 64, 1, {{-1, 12}, {'c', 0}, {'a', 7}}},
        LayoutCase{"KerningAfterA", "AV", 100, 0, 64, 1, {{-1, 9}, {'A', 0}, {'V', 3}}},
        LayoutCase{"NoKerningOtherWay", "VA", 100, 0, 64, 1, {{-1, 12}, {'V', 0}, {'A', 6}}},
        LayoutCase{"Utf8TwoAndThreeBytes", "\xC3\xA9\xE2\x82\xAC", 100, 0, 64, 1,
                   {{-1, 15}, {0xE9, 0}, {0x20AC, 7}}},
        LayoutCase{"MissingGlyphLeavesNoGap", "a?b", 100, 0, 64, 1, {{-1, 10}, {'a', 1}, {'b', 6}}},
        LayoutCase{"BadUtf8IsSkipped", "a\xFF" "b", 100, 0, 64, 1, {{-1, 10}, {'a', 1}, {'b', 6}}},
        LayoutCase{"BrokenSequenceEndsTheText", "a\xE2\x82" "b", 100, 0, 64, 1, {{-1, 6}, {'a', 1}}},
        // "ab c" reaches 19 > 16: the blank becomes the second line, which
        // starts at 'c''s left bearing (clamped to 0).
        LayoutCase{"WrapAtBlank", "ab cd", 16, 0, 64, 2, {{-1, 11}, {'a', 1}, {'b', 6}, {-1, 10}, {'c', 0}, {'d', 6}}},
        LayoutCase{"WrapStopsAtMaxLines", "ab cd", 16, 1, 64, 1,
                   {{-1, 11}, {'a', 1}, {'b', 6}, {' ', 11}, {'c', 13}}},
        LayoutCase{"LongWordOverflows", "abab", 5, 0, 64, 1, {{-1, 21}, {'a', 1}, {'b', 6}, {'a', 12}, {'b', 17}}},
        LayoutCase{"TwoNewlinesGiveAnEmptyLine", "a\n\nb", 100, 0, 64, 3,
                   {{-1, 6}, {'a', 1}, {-1, 0}, {-1, 4}, {'b', 0}}},
        LayoutCase{"TrailingNewlineStartsALine", "a\n", 100, 0, 64, 2, {{-1, 6}, {'a', 1}, {-1, 0}}},
        LayoutCase{"MaxLinesNeverStartsAThird", "a\nb\nc", 100, 2, 64, 2, {{-1, 6}, {'a', 1}, {-1, 4}, {'b', 0}}},
        LayoutCase{"CutAtCapacity", "abcd", 100, 0, 3, 1, {{-1, 10}, {'a', 1}, {'b', 6}}},
        LayoutCase{"CapacityOfTheLineEntryOnly", "ab", 100, 0, 1, 1, {{-1, 0}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.pszName); });

TEST(BitmapFont, WriterMatchesAHandDumpAndTheFieldsReadBack)
{
    Fnt fnt;
    fnt.sizes.push_back({1.0f, 2.0f, {}});
    FntGlyph g = Metric(0.5f, 4.0f, 0.25f);
    g.kerning = {{'B', -1.0f}};
    g.x = 1;
    g.y = -2;
    g.u = 3;
    g.v = 4;
    g.nWidth = 5;
    g.nHeight = 6;
    AddFntGlyph(fnt, 'A', g);
    const Bytes expected = {
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0xEF, 0xBE, 0xAD, 0xDE, 0x01, 0x00, 0x00, 0x00, // header
        0x41, 0x00, 0x00, 0x00,                                                                         // codes
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, // sizes
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x80, 0x3E, 0x01, 0x00, 0x00, 0x00, // metrics
        0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,                                                 // kerning
        0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00};            // quads
    ASSERT_EQ(WriteFnt(fnt), expected);

    FontPtr pFont(CBitmapFont::Create("A", expected.data(), uint32_t(expected.size())));
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetSizeLineHeight(0), 3);
    const CFontMetric& m = pFont->GetMetric(0, 0);
    EXPECT_EQ(m.fLeft, 0.5f);
    EXPECT_EQ(m.fAdvance, 4.0f);
    EXPECT_EQ(m.fRight, 0.25f);
    ASSERT_NE(pFont->m_ppKerning[0], nullptr);
    EXPECT_EQ(pFont->m_ppKerning[0]->nCode, 'B');
    EXPECT_EQ(pFont->m_ppKerning[0]->fAdjustment, -1.0f);
    const CFontQuad& q = pFont->GetQuad(0, 0);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, -2);
    EXPECT_EQ(q.u, 3);
    EXPECT_EQ(q.v, 4);
    EXPECT_EQ(q.nWidth, 5);
    EXPECT_EQ(q.nHeight, 6);
    EXPECT_EQ(pFont->GetPageCount(), 1);
}

TEST(BitmapFont, BinarySearchesGiveIndexOrInsertionPoint)
{
    const int32_t codes[] = {10, 20, 30};
    const std::pair<int32_t, int32_t> glyphs[] = {{5, -1}, {10, 0}, {15, -2}, {30, 2}, {35, -4}};
    for (const auto& [nCode, nExpected] : glyphs)
        EXPECT_EQ(CBitmapFont::FindGlyph(codes, 3, nCode), nExpected) << nCode;
    EXPECT_EQ(CBitmapFont::FindGlyph(codes, 0, 10), -1);

    const CFontKernPair pairs[] = {{65, 1.0f}, {70, 2.0f}};
    EXPECT_EQ(CBitmapFont::FindKerning(pairs, 2, 65), &pairs[0]);
    EXPECT_EQ(CBitmapFont::FindKerning(pairs, 2, 70), &pairs[1]);
    EXPECT_EQ(CBitmapFont::FindKerning(pairs, 2, 66), nullptr);
    EXPECT_EQ(CBitmapFont::FindKerning(pairs, 0, 65), nullptr);
    EXPECT_EQ(CBitmapFont::FindKerning(pairs, 2, -1), nullptr);
}

TEST(BitmapFont, KerningPointersFollowTheMetricsOrderAcrossSizes)
{
    Fnt fnt;
    fnt.sizes = {{5, 5, {}}, {6, 6, {}}};
    AddFntGlyph(fnt, 'A', Metric(0, 1, 0));
    AddFntGlyph(fnt, 'B', Metric(0, 1, 0));
    fnt.sizes[0].glyphs[1].kerning = {{'A', 1}, {'B', 2}};
    fnt.sizes[1].glyphs[0].kerning = {{'B', 3}};
    FontPtr pFont = MakeFont(fnt);
    ASSERT_NE(pFont, nullptr);
    ASSERT_EQ(pFont->m_ppKerning.size(), 4u);
    EXPECT_EQ(pFont->m_ppKerning[0], nullptr);
    EXPECT_EQ(pFont->m_ppKerning[1], &pFont->m_pKerning[0]);
    EXPECT_EQ(pFont->m_ppKerning[2], &pFont->m_pKerning[2]);
    EXPECT_EQ(pFont->m_ppKerning[3], nullptr);
    EXPECT_EQ(pFont->m_nSpaceGlyph, -1);
    EXPECT_EQ(MakeFont(LayoutFnt())->m_nSpaceGlyph, 0);
}

namespace {

struct SizeCase {
    std::vector<float> heights; // line height of each size
    int32_t nWindowHeight;      // UI height is 768
    int32_t nSize;
    bool bNoScale;
    int32_t nLineHeight;        // GetLineHeight, UI units
};

// A video mode of that window size over a 1024 x 768 UI, for one scope.
class WindowSize {
public:
    WindowSize(int32_t nWidth, int32_t nHeight)
    {
        m_mode.m_nWindowWidth = nWidth;
        m_mode.m_nWindowHeight = nHeight;
        m_pOld = g_pVidMode;
        g_pVidMode = &m_mode;
        g_draw.nUIWidth = 1024;
        g_draw.nUIHeight = 768;
    }
    ~WindowSize() { g_pVidMode = m_pOld; }

private:
    CVidMode m_mode;
    CVidMode* m_pOld;
};

} // namespace

TEST(BitmapFont, PicksTheLargestSizeNoTallerThanTheNominalOne)
{
    const SizeCase cases[] = {
        {{10}, 768, 0, false, 10},
        {{10, 20}, 768, 0, false, 10},         // two sizes: size 0 is nominal
        {{10, 14, 20}, 768, 1, false, 14},     // three sizes: size 1 is nominal
        {{10, 14, 20}, 1536, 2, false, 10},    // a window twice the UI
        {{10, 20}, 384, 0, true, 10},          // every size too tall in UI units
    };
    for (const SizeCase& c : cases) {
        Fnt fnt;
        for (float f : c.heights)
            fnt.sizes.push_back({f - 0.5f, 0.75f, {}});
        FontPtr pFont = MakeFont(fnt);
        ASSERT_NE(pFont, nullptr);
        WindowSize window(c.nWindowHeight * 4 / 3, c.nWindowHeight);
        bool bNoScale = !c.bNoScale;
        EXPECT_EQ(pFont->PickSize(bNoScale), c.nSize) << c.heights.size() << " sizes, " << c.nWindowHeight;
        EXPECT_EQ(bNoScale, c.bNoScale);
        EXPECT_EQ(pFont->GetLineHeight(), c.nLineHeight);
    }
}

TEST(BitmapFont, MeasuresInUIUnitsThroughTheWindowScale)
{
    FontPtr pFont = MakeFont(LayoutFnt());
    ASSERT_NE(pFont, nullptr);
    {
        WindowSize window(2048, 1536);
        // 8 UI units are 16 pixels: "ab cd" wraps into widths 11 and 10.
        EXPECT_EQ(pFont->GetStringWidth(8, "ab cd"), 5);
        EXPECT_EQ(pFont->GetTextHeight(8, "ab cd"), 10);
    }
    WindowSize window(1024, 768);
    EXPECT_EQ(pFont->GetStringWidth(100, "ab cd"), 23);
    EXPECT_EQ(pFont->GetTextHeight(100, "a\nb"), 20);
}

TEST(BitmapFont, RefusesDamagedFiles)
{
    const Bytes good = WriteFnt(LayoutFnt());
    const size_t nQuads = 16 + 4 * 9 + 16 + 16 * 9 + 8 * 1;
    ASSERT_EQ(good.size(), nQuads + 14 * 9);
    struct Damage {
        const char* pszWhat;
        Bytes data;
    };
    std::vector<Damage> damages;
    auto add = [&](const char* pszWhat, auto change) {
        Bytes data = good;
        change(data);
        damages.push_back({pszWhat, data});
    };
    add("one byte short", [](Bytes& d) { d.pop_back(); });
    add("shorter than the header", [](Bytes& d) { d.resize(15); });
    add("huge glyph count", [](Bytes& d) { SetU32(d, 0, 0xFFFFFFFF); });
    add("no sizes", [](Bytes& d) { d[4] = d[5] = 0; });
    add("pairs beyond the kerning section", [](Bytes& d) {
        SetU32(d, 12, 0);
        d.resize(d.size() - 8);
    });
    add("quad on a missing page", [&](Bytes& d) { d[nQuads + 14 * 3] = 1; });
    add("no pages", [](Bytes& d) { d[6] = d[7] = 0; });
    for (const Damage& d : damages)
        EXPECT_EQ(CBitmapFont::Create("BAD", d.data.data(), uint32_t(d.data.size())), nullptr) << d.pszWhat;
    EXPECT_EQ(CBitmapFont::Create("BAD", nullptr, 0), nullptr);

    Bytes longer = good;
    longer.resize(good.size() + 5, 0);
    FontPtr pFont(CBitmapFont::Create("A_NAME_LONGER_THAN_EIGHT", longer.data(), uint32_t(longer.size())));
    ASSERT_NE(pFont, nullptr);
    EXPECT_STREQ(pFont->m_szName, "A_NAME_LONGER_THAN_EIGHT");
}

TEST(BitmapFont, FloatsOutOfRangeDoNotOverflowPositions)
{
    Fnt fnt = LayoutFnt();
    fnt.sizes[0].glyphs[3].fAdvance = 1e30f;            // 'a'
    fnt.sizes[0].glyphs[4].fLeft = __builtin_nanf("");  // 'b'
    fnt.sizes[0].fAbove = 1e30f;
    FontPtr pFont = MakeFont(fnt);
    ASSERT_NE(pFont, nullptr);
    WindowSize window(1024, 768);
    CFontLayoutEntry out[64];
    int32_t nCount = 0;
    EXPECT_EQ(pFont->LayoutText(out, 64, nCount, "aaaa bbbb aaaa", 100, 0, 0), 3);
    EXPECT_GT(pFont->GetTextHeight(100, "a\nb\nc"), 0);
}

TEST(ResFont, ParseBuildsTheFontAndRefusesDamage)
{
    const Bytes good = WriteFnt(LayoutFnt());
    auto pRes = ResWithData<CResFont>(good);
    ASSERT_NE(pRes->GetFont(), nullptr);
    EXPECT_EQ(pRes->GetFont()->GetGlyphCount(), 9);

    Bytes bad = good;
    bad.resize(40);
    auto pBad = ResWithData<CResFont>(bad);
    EXPECT_EQ(pBad->GetFont(), nullptr);
    EXPECT_FALSE(pBad->IsParsed());
}
