// CVidFont over the resource index: the choice between bitmap and BAM
// fonts, the language's "Fonts" override, colours, texture pages from
// bitmaps, BAM text with double-byte characters, and the text set-up of
// TextOut as it reaches the draw layer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bam_writer.h"
#include "fnt_writer.h"
#include "foundation/Geometry.h"
#include "foundation/StringDBCS.h"
#include "gl_recorder.h"
#include "mos_writer.h"
#include "resource/index_fixture.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidCell.h"
#include "video/VidFont.h"

namespace {

// Two pages; 'a' is a 3 x 4 quad at (1, 2) of page 0, offset (1, 1).
Bytes FontFile()
{
    Fnt fnt;
    fnt.nPages = 2;
    fnt.sizes.push_back({9, 3, {}});
    FntGlyph a;
    a.fAdvance = 4;
    a.x = 1;
    a.y = 1;
    a.u = 1;
    a.v = 2;
    a.nWidth = 3;
    a.nHeight = 4;
    AddFntGlyph(fnt, 'a', a);
    return WriteFnt(fnt);
}

// Frames: 0 (3 x 7, centre 1), 1 (5 x 9, centre 2), 2 (2 x 4, centre 0),
// 3 (6 x 11, centre 3). Every sequence shows frame 0 except 'A' - 1 (frame
// 1), 0 (frame 2), 1 (frame 3) and 0x80, the sequence of lead byte 0x81,
// whose three frames are 0, 2 and 3.
Bytes BamFont()
{
    BamV1 bam;
    const uint16_t sizes[4][3] = {{3, 7, 1}, {5, 9, 2}, {2, 4, 0}, {6, 11, 3}};
    for (const auto& s : sizes) {
        BamFrame f;
        f.nWidth = s[0];
        f.nHeight = s[1];
        f.nCenterX = int16_t(s[2]);
        f.data.assign(size_t(s[0]) * s[1], 1);
        bam.frames.push_back(f);
    }
    bam.lookup = {0, 1, 0, 2, 3, 2, 3};
    bam.sequences.assign(255, BamSequence{1, 0});
    bam.sequences['A' - 1] = {1, 1};
    bam.sequences[0x80] = {3, 2};
    bam.sequences[0] = {1, 5};
    bam.sequences[1] = {1, 6};
    return WriteBamV1(bam);
}

class VidFontTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        g_pfnResourceFactory = &CreateVideoResObject;
        g_draw.nUIWidth = 1024; // the window size of the default video mode
        g_draw.nUIHeight = 768;
        m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
        m_dir.Write("install/override/FONTA.fnt", FontFile());
        m_dir.Write("install/override/FONTA.bmp", WriteBmp(2, 32, m_page));
        m_dir.Write("install/override/STATES2.fnt", FontFile());
        m_dir.Write("install/override/STATES2.bam", BamFont());
        m_dir.Write("install/override/NOFNT.bam", BamFont());
    }
    void TearDown() override
    {
        SetDoubleByteText(false);
        SetSystemCodePage(1252);
        FreeResObjects();
        g_pfnResourceFactory = nullptr;
        ResourceIndexTest::TearDown();
    }
    static CResRef Name(const char* psz)
    {
        CResRef resRef;
        resRef = psz;
        return resRef;
    }

    const std::vector<Bytes> m_page = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
};

// A BAM cell that records its draws instead of drawing.
class RecordingCell : public CVidCell {
public:
    using CVidCell::CVidCell;
    bool Render(int32_t x, int32_t y, const CRect&, const void*, int32_t, uint32_t, int32_t) override
    {
        draws.push_back({x, y, m_nCurrentSequence, m_nCurrentFrame});
        return true;
    }
    struct Draw {
        int32_t x, y, nSequence, nFrame;
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> draws;
};

} // namespace

TEST_F(VidFontTest, ChoosesBitmapOrBamFontAndTheColourByName)
{
    ASSERT_TRUE(InitResourceManager());
    CVidFont font;
    EXPECT_EQ(font.m_rgbColor, 0u);
    EXPECT_EQ(font.m_rgbMultiply, 0xFFFFFFFFu);

    font.SetResRef(Name("FONTA"));
    EXPECT_EQ(font.m_pBamCell, nullptr);
    ASSERT_NE(font.GetBitmapFont(), nullptr);
    EXPECT_EQ(font.GetLineHeight(), 12);
    EXPECT_EQ(font.m_rgbColor, 0xFFFFFFu);

    font.SetResRef(Name("NOFNT"));
    ASSERT_NE(font.m_pBamCell, nullptr);
    EXPECT_EQ(font.GetBitmapFont(), nullptr);
    EXPECT_TRUE(font.Demand());

    // A symbol font draws from its animation even where a font file exists.
    font.SetResRef(Name("STATES2"));
    ASSERT_NE(font.m_pBamCell, nullptr);
    EXPECT_EQ(font.GetBitmapFont(), nullptr);
    EXPECT_EQ(font.GetLineHeight(), 4);   // sequence 0, frame 0
    EXPECT_EQ(font.GetFontHeight(), 11);  // sequence 1, frame 0
    EXPECT_EQ(font.GetStringHeight("AAA", 100), 11);

    const std::pair<const char*, uint32_t> colours[] = {
        {"TREVAN", 0x0EADE2}, {"STONESML", 0xCECECE}, {"STONEBIG", 0xBCBCBC}, {"INITIALS", 0x008CB9}, {"OTHER", 0xFFFFFF}};
    for (const auto& [pszName, rgbColor] : colours) {
        font.SetResRef(Name(pszName));
        EXPECT_EQ(font.m_rgbColor, rgbColor) << pszName;
        EXPECT_FALSE(font.Demand()) << pszName << " has no resource at all";
    }
}

TEST_F(VidFontTest, LanguageFontReplacesEveryFontButTheSymbolFonts)
{
    SetOption("Fonts", "en_US", "FONTA");
    SetOption("Fonts", "de_DE", "NOFNT");
    ASSERT_TRUE(InitResourceManager());
    CVidFont font;
    for (const char* pszName : {"NOFNT", "TREVAN", "MISSING"}) {
        font.SetResRef(Name(pszName));
        EXPECT_EQ(font.m_pBamCell, nullptr) << pszName;
        EXPECT_TRUE(font.m_cResFont.m_resRef == "FONTA") << pszName;
        EXPECT_NE(font.GetBitmapFont(), nullptr) << pszName;
    }
    EXPECT_EQ(font.m_rgbColor, 0xFFFFFFu);
    font.SetResRef(Name("TREVAN"));
    EXPECT_EQ(font.m_rgbColor, 0x0EADE2u);

    font.SetResRef(Name("STATES2"));
    ASSERT_NE(font.m_pBamCell, nullptr);
    EXPECT_TRUE(font.m_pBamCell->m_cResCell.m_resRef == "STATES2");
}

TEST_F(VidFontTest, PagesComeFromBitmapsNamedAfterTheFont)
{
    ASSERT_TRUE(InitResourceManager());
    glrec::Install();
    g_draw.caps.bBGRA = false;
    CVidFont font;
    font.SetResRef(Name("FONTA"));
    CBitmapFont* pFont = font.GetBitmapFont();
    ASSERT_NE(pFont, nullptr);
    ASSERT_EQ(pFont->GetPageCount(), 2);
    EXPECT_EQ(pFont->GetPage(0).nSlot, 0u) << "pages load on the first draw";

    glrec::Clear();
    pFont->LoadPages();
    // Page 0 goes up as stored (bottom row first); page 1 has no bitmap.
    ASSERT_EQ(glrec::Calls("TexImage2D").size(), 1u);
    const std::vector<uint32_t> stored = {0x0C0B0A09, 0x100F0E0D, 0x04030201, 0x08070605};
    EXPECT_EQ(glrec::LastRgbaUpload(), stored);
    EXPECT_EQ(pFont->GetPage(0).nWidth, 2u);
    EXPECT_EQ(pFont->GetPage(0).nHeight, 2u);
    EXPECT_NE(pFont->GetPage(1).nSlot, 0u);
    EXPECT_EQ(pFont->GetPage(1).nWidth, 0u);

    glrec::Clear();
    pFont->LoadPages();
    EXPECT_TRUE(glrec::Calls("TexImage2D").empty()) << "loaded once";
    DrawShutdown();
    g_draw.caps = DrawCaps{};
}

TEST_F(VidFontTest, TextOutDrawsInTheMixedColourAboveTheBaseline)
{
    ASSERT_TRUE(InitResourceManager());
    glrec::Install();
    CVidFont font;
    font.SetResRef(Name("FONTA"));
    font.SetColor(0x0000FF);
    font.m_rgbMultiply = 0xFFFF80;
    DrawResetLists();
    DrawColor(0x12345678);
    DrawDisable(GL_BLEND);

    EXPECT_EQ(font.TextOut("a", 10, 30, CRect(0, 0, 1024, 768)), 1);
    EXPECT_EQ(g_draw.nColour, 0x12345678u) << "the colour is restored";
    const uint32_t nState = g_draw.nState;
    EXPECT_NE(nState & DRAW_BLEND_BIT, 0u);
    EXPECT_EQ((nState & DRAW_BLEND_SRC_MASK) >> DRAW_BLEND_SRC_SHIFT, uint32_t(DRAW_BF_ONE));
    EXPECT_EQ((nState & DRAW_BLEND_DST_MASK) >> DRAW_BLEND_DST_SHIFT, uint32_t(DRAW_BF_ONE_MINUS_SRC_ALPHA));
    // Line height 12: the glyph's quad starts at (10 + 1, 30 - 12 + 1) and
    // shows texels (1, 2)-(4, 6).
    ASSERT_EQ(g_draw.nOpenFirst + g_draw.nOpenCount, 6);
    const DrawVertexEntry& v = g_draw.vertices[0];
    EXPECT_EQ(v.x, 11);
    EXPECT_EQ(v.y, 19);
    EXPECT_EQ(v.u, 1);
    EXPECT_EQ(v.v, 2);
    EXPECT_EQ(v.colour, 0xFF000080u);
    EXPECT_EQ(g_draw.vertices[5].x, 14);
    EXPECT_EQ(g_draw.vertices[5].y, 23);
    DrawResetLists();
    DrawShutdown();
}

TEST_F(VidFontTest, BamTextWithDoubleByteCharacters)
{
    ASSERT_TRUE(InitResourceManager());
    CVidFont font;
    font.SetResRef(Name("NOFNT"));
    ASSERT_NE(font.m_pBamCell, nullptr);
    SetSystemCodePage(936);

    // 0x81 then 0x02: without double-byte text two characters (sequences
    // 0x80 and 1); with it one, frame 1 of sequence 0x80.
    EXPECT_EQ(font.BamStringWidth("AA"), 10);
    EXPECT_EQ(font.BamStringWidth("\x81\x02"), 3 + 6);
    EXPECT_EQ(font.GetStringWidth("\x81\x02", 100), 9);
    SetDoubleByteText(true);
    EXPECT_EQ(font.BamStringWidth("\x81\x02"), 2);
    EXPECT_EQ(font.BamStringWidth("\x81"), 3) << "a lead byte at the end stands alone";

    delete font.m_pBamCell;
    auto pCell = new RecordingCell(Name("NOFNT"), true);
    font.m_pBamCell = pCell;
    EXPECT_EQ(font.TextOut("A\x81\x03" "A", 100, 50, CRect(0, 0, 640, 480)), 1);
    const std::vector<RecordingCell::Draw> expected = {
        {102, 50, 'A' - 1, 0}, {105 + 3, 50, 0x80, 2}, {111 + 2, 50, 'A' - 1, 0}};
    EXPECT_EQ(pCell->draws, expected);
}

TEST(VidFont, MixColorsMultipliesChannelsInSinglePrecision)
{
    const struct {
        uint32_t c, m, nExpected;
    } cases[] = {
        {0x6464C8, 0xC8C864, 0xFF4E4E4E}, // 100 x 200 = 78 either way round
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFFFF},
        {0x0EADE2, 0xFFFFFFFF, 0xFF0EADE2},
        {0xFF00FF, 0x000000, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVidFont::MultiplyColors(c.c, c.m), c.nExpected) << std::hex << c.c << " " << c.m;
    DrawColor(0x11223344);
    EXPECT_EQ(CVidFont::MixColors(0x6464C8, 0xC8C864), 0x11223344u);
    EXPECT_EQ(g_draw.nColour, 0xFF4E4E4Eu);
}
