// Bitmap fonts drawn on a real GL context: alignment, vertical placement,
// line limits, clipping, shadow, selection and cursor, read back as pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnt_writer.h"
#include "foundation/Geometry.h"
#include "gl_context.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kNothing = 0xFF808080; // the grey ground
constexpr uint32_t kFill = 0xFF303094;    // the selection colour over the ground

// Line height 8; 'a' is a 4 x 6 white quad advancing 5, '|' a 1 x 8 one.
Fnt DrawFnt()
{
    Fnt fnt = BoxGlyphFnt();
    FntGlyph bar;
    bar.fAdvance = 1;
    bar.nWidth = 1;
    bar.nHeight = 8;
    FntGlyph blank;
    blank.fAdvance = 3;
    AddFntGlyph(fnt, '|', bar);
    AddFntGlyph(fnt, ' ', blank);
    return fnt;
}

struct Probe {
    int32_t x;
    int32_t y;
    uint32_t nColour;
};

struct DrawCase {
    const char* pszName;
    const char* pszText;
    CRect rText;
    CRect rClip;
    int32_t nAlign;
    uint32_t nFlags;
    int32_t nCursor;
    int32_t nSelStart;
    int32_t nSelEnd;
    bool bShadow;
    int32_t nUsed;  // the returned height
    std::vector<Probe> probes;
};

const CRect kRect(10, 20, 110, 120);
const CRect kWhole(0, 0, 256, 256);

class FontDraw : public GLContextTest, public ::testing::WithParamInterface<DrawCase> {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        // Window and UI of the same size: no scaling.
        m_mode.m_nWindowWidth = m_mode.m_nWindowHeight = 256;
        g_pVidMode = &m_mode;
        const Bytes data = WriteFnt(DrawFnt());
        m_pFont.reset(CBitmapFont::Create("DRAWFONT", data.data(), uint32_t(data.size())));
        ASSERT_NE(m_pFont, nullptr);
        // The page comes from here rather than from a bitmap resource.
        const int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
        DrawBindTexture(nSlot);
        const std::vector<uint32_t> white(64, 0xFFFFFFFF);
        DrawTextureImage(8, 8, white.data());
        m_pFont->m_pPages[0] = {uint32_t(nSlot), 8, 8};
    }
    void TearDown() override
    {
        m_pFont.reset();
        g_pVidMode = nullptr;
        GLContextTest::TearDown();
    }
    CVidMode m_mode;
    std::unique_ptr<CBitmapFont> m_pFont;
};

bool Near(uint32_t a, uint32_t b)
{
    for (int32_t nShift = 0; nShift < 32; nShift += 8) {
        const int32_t d = int32_t((a >> nShift) & 0xFF) - int32_t((b >> nShift) & 0xFF);
        if (d < -2 || d > 2)
            return false;
    }
    return true;
}

} // namespace

TEST_P(FontDraw, PutsThePixelsWhereTheTableSays)
{
    const DrawCase& c = GetParam();
    DrawFillRect(kWhole, kWhole, kNothing);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_ONE, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    DrawColor(kRed);
    EXPECT_EQ(m_pFont->DrawText(c.pszText, c.rText, c.rClip, c.nAlign, c.nFlags, 0, c.nCursor, '|', c.nSelStart,
                                c.nSelEnd, c.bShadow),
              c.nUsed);
    EXPECT_EQ(g_draw.nColour, kRed) << "the draw colour is restored";
    DrawFlush();
    const std::vector<uint32_t> pixels = glctx::ReadBack(0, 0, 256, 256);
    for (const Probe& p : c.probes) {
        const uint32_t nGot = pixels[size_t(p.y) * 256 + size_t(p.x)];
        EXPECT_TRUE(Near(nGot, p.nColour)) << "at (" << p.x << ", " << p.y << ") got " << std::hex << nGot
                                           << " want " << p.nColour;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontDraw,
    ::testing::Values(
        DrawCase{"LeftTop", "aa", kRect, kWhole, 0, 0, -1, -1, -1, false, 8,
                 {{10, 20, kRed}, {13, 25, kRed}, {14, 20, kNothing}, {15, 20, kRed}, {10, 26, kNothing},
                  {9, 20, kNothing}, {10, 19, kNothing}}},
        DrawCase{"Right", "aa", kRect, kWhole, 1, 0, -1, -1, -1, false, 8,
                 {{100, 20, kRed}, {99, 20, kNothing}, {108, 20, kRed}, {109, 20, kNothing}}},
        DrawCase{"Centre", "aa", kRect, kWhole, 2, 0, -1, -1, -1, false, 8, {{55, 20, kRed}, {54, 20, kNothing}}},
        DrawCase{"Bottom", "aa", kRect, kWhole, 0, 1, -1, -1, -1, false, 100,
                 {{10, 112, kRed}, {10, 111, kNothing}, {10, 20, kNothing}}},
        DrawCase{"VerticalCentre", "aa", kRect, kWhole, 0, 2, -1, -1, -1, false, 54,
                 {{10, 66, kRed}, {10, 65, kNothing}}},
        DrawCase{"UnboundedHeightIsTop", "aa", CRect(10, 20, 110, 20 + 0xFFFFFF), kWhole, 0, 1, -1, -1, -1, false, 8,
                 {{10, 20, kRed}}},
        DrawCase{"SecondLine", "a\na", kRect, kWhole, 0, 0, -1, -1, -1, false, 16, {{10, 28, kRed}}},
        DrawCase{"MaxLinesInFlags", "a\na", kRect, kWhole, 0, 1u << 16, -1, -1, -1, false, 8,
                 {{10, 20, kRed}, {10, 28, kNothing}}},
        DrawCase{"ClippedAtTheRightEdge", "aa", kRect, CRect(0, 0, 12, 256), 0, 0, -1, -1, -1, false, 8,
                 {{11, 20, kRed}, {12, 20, kNothing}, {15, 20, kNothing}}},
        DrawCase{"Shadow", "aa", kRect, kWhole, 0, 0, -1, -1, -1, true, 8,
                 {{10, 20, kRed}, {14, 21, kBlack}, {11, 26, kBlack}, {14, 20, kNothing}}},
        DrawCase{"Selection", "aa", kRect, kWhole, 0, 0, -1, 1, 2, false, 8,
                 {{10, 20, kBlack}, {14, 20, kFill}, {10, 26, kFill}, {19, 27, kFill}, {20, 20, kNothing},
                  {10, 28, kNothing}}},
        DrawCase{"SelectionOfTheSecondGlyph", "aa", kRect, kWhole, 0, 0, -1, 2, 2, false, 8,
                 {{10, 20, kRed}, {14, 20, kNothing}, {15, 20, kBlack}, {15, 26, kFill}}},
        DrawCase{"CursorBeforeTheFirstGlyph", "aa", kRect, kWhole, 0, 0, 0, -1, -1, false, 8,
                 {{10, 27, 0xFF1010FF}, {10, 20, 0xFF1010FF}, {11, 20, kRed}, {20, 27, kNothing}}},
        DrawCase{"CursorAtTheEnd", "aa", kRect, kWhole, 0, 0, 2, -1, -1, false, 8,
                 {{20, 27, 0xFF1010FF}, {10, 27, kNothing}}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.pszName); });
