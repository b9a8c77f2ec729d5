// Drawing primitives over the draw layer: the texel arithmetic of textured
// rectangles, blend modes, and pixels read back from a real context for
// fills, clipped lines, both ellipses and the fade overlay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/video/gl_context.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kSize = 256;

// The first and last corner of the last command, a textured quad, as
// "(x,y)/(u,v) (x,y)/(u,v)": top-left and bottom-right.
std::string QuadCorners()
{
    const DrawCommand& cmd = g_draw.commands[g_draw.nCommands - 1];
    if (cmd.nCount != 6)
        return "not a quad";
    const DrawVertexEntry& a = g_draw.vertices[cmd.nFirst];
    const DrawVertexEntry& b = g_draw.vertices[cmd.nFirst + 5];
    char sz[96];
    snprintf(sz, sizeof sz, "(%d,%d)/(%d,%d) (%d,%d)/(%d,%d)", a.x, a.y, a.u, a.v, b.x, b.y, b.u, b.v);
    return sz;
}

uint32_t Red(uint32_t px)
{
    return px & 0xFF;
}

class DrawPrimitivesTest : public GLContextTest {
protected:
    std::vector<uint32_t> Frame()
    {
        DrawFlush();
        return glctx::ReadBack(0, 0, kSize, kSize);
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y) { return px[size_t(y) * kSize + x]; }
    // Red somewhere within one pixel of (x, y): points and lines on pixel
    // corners may land on either side.
    static bool RedNear(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (Red(At(px, x + dx, y + dy)) > 0)
                    return true;
        return false;
    }
    static uint32_t MaxRedNear(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        uint32_t nMax = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                nMax = std::max(nMax, Red(At(px, x + dx, y + dy)));
        return nMax;
    }
    // Red anywhere in a rectangle.
    static bool RedIn(const std::vector<uint32_t>& px, const CRect& r)
    {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (Red(At(px, x, y)) > 0)
                    return true;
        return false;
    }
};

} // namespace

TEST(EllipseStepsTest, FirstRegionOfTheMidpointEllipse)
{
    struct Case {
        int32_t a, b;
        std::vector<uint8_t> pattern;
    };
    const Case cases[] = {
        {4, 4, {0, 1, 0}},
        {10, 5, {0, 0, 0, 0, 1, 0, 0, 1, 1}},
        {1, 1, {1}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> steps;
        EXPECT_EQ(GetEllipseSteps(c.a, c.b, steps), int32_t(c.pattern.size())) << c.a << "," << c.b;
        EXPECT_EQ(steps, c.pattern) << c.a << "," << c.b;
    }
}

// A 100 x 50 picture at (-20, 0) clipped to the screen: the cut-off 20
// columns become the first texel, mirroring turns u around the width and
// the border shifts every coordinate by one texel.
TEST_F(DrawPrimitivesTest, TexturedRectTexelsFollowClipMirrorAndBorder)
{
    struct Case {
        uint32_t dwFlags;
        const char* pszCorners;
    };
    const Case cases[] = {
        {0, "(0,0)/(20,0) (80,50)/(100,50)"},
        {VID_DRAW_MIRROR_X, "(0,0)/(80,0) (80,50)/(0,50)"},
        {VID_DRAW_MIRROR_Y, "(0,0)/(20,50) (80,50)/(100,0)"},
        {VID_DRAW_BORDER, "(0,0)/(21,1) (80,50)/(101,51)"},
    };
    for (const Case& c : cases) {
        DrawBindTexture(0);
        DrawTexturedRect(-20, 0, CSize(100, 50), CRect(0, 0, 640, 480), CPoint(), c.dwFlags);
        EXPECT_EQ(QuadCorners(), c.pszCorners) << c.dwFlags;
        DrawResetLists();
    }
}

TEST_F(DrawPrimitivesTest, ScaledRectMovesCutTexelsInProportion)
{
    DrawBindTexture(0);
    // Texture twice the destination's width and height: each cut pixel
    // moves the texture edge by two texels.
    DrawTexturedRectScaled(CRect(-10, 0, 90, 50), CRect(0, 0, 200, 100), CRect(0, 0, 60, 25));
    EXPECT_EQ(QuadCorners(), "(0,0)/(20,0) (60,25)/(140,50)");
    DrawResetLists();
    DrawTexturedRectScaled(CRect(100, 100, 120, 120), CRect(0, 0, 20, 20), CRect(0, 0, 60, 60));
    EXPECT_EQ(g_draw.nCommands, 0) << "a destination that misses the clip draws nothing";
}

TEST_F(DrawPrimitivesTest, ScratchDrawBlendModes)
{
    struct Case {
        uint32_t dwFlags;
        uint32_t nSource, nDest;
    };
    const Case cases[] = {
        {0, DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA},
        {VID_DRAW_BLEND_INVERT, DRAW_BF_ONE_MINUS_DST_COLOR, DRAW_BF_ONE},
        {VID_DRAW_BLEND_MULTIPLY | VID_DRAW_BLEND_INVERT, DRAW_BF_DST_COLOR, DRAW_BF_ONE},
    };
    for (const Case& c : cases) {
        DrawAllocScratch(16, 16, GL_LINEAR);
        DrawTextureFromScratch(0, 0, CRect(0, 0, 16, 16), CSize(16, 16), CRect(0, 0, 100, 100), c.dwFlags);
        const uint32_t nState = g_draw.commands[g_draw.nCommands - 1].nState;
        EXPECT_TRUE(nState & DRAW_BLEND_BIT);
        EXPECT_EQ((nState & DRAW_BLEND_SRC_MASK) >> DRAW_BLEND_SRC_SHIFT, c.nSource) << c.dwFlags;
        EXPECT_EQ((nState & DRAW_BLEND_DST_MASK) >> DRAW_BLEND_DST_SHIFT, c.nDest) << c.dwFlags;
        EXPECT_FALSE(g_draw.nState & DRAW_BLEND_BIT) << "blending is off afterwards";
        DrawFlush();
    }
}

TEST_F(DrawPrimitivesTest, FillRectBlendsWithItsAlphaInsideTheClip)
{
    DrawFillRect(CRect(0, 0, kSize, kSize), CRect(0, 0, kSize, kSize), 0xFFFFFFFF);
    DrawFillRect(CRect(10, 10, 100, 100), CRect(0, 0, 50, 50), 0x80000000);
    std::vector<uint32_t> px = Frame();
    const uint32_t nHalf = Red(At(px, 20, 20));
    EXPECT_GE(nHalf, 120u);
    EXPECT_LE(nHalf, 135u);
    EXPECT_EQ(Red(At(px, 49, 20)), nHalf);
    EXPECT_EQ(At(px, 50, 20), 0xFFFFFFFFu) << "clipped at the clip's right edge";
    EXPECT_EQ(At(px, 9, 20), 0xFFFFFFFFu);
    EXPECT_EQ(At(px, 20, 60), 0xFFFFFFFFu);
}

TEST_F(DrawPrimitivesTest, LineIsCutToTheClip)
{
    EXPECT_TRUE(DrawLine(-10, 100, 300, 100, CRect(20, 0, 200, kSize - 1), 0x0000FF));
    EXPECT_FALSE(DrawLine(0, 10, 200, 10, CRect(0, 50, 200, 200), 0x0000FF)) << "wholly above";
    std::vector<uint32_t> px = Frame();
    for (int32_t x = 22; x < 198; x += 11)
        EXPECT_TRUE(RedNear(px, x, 100)) << x;
    EXPECT_FALSE(RedIn(px, CRect(0, 90, 18, 110)));
    EXPECT_FALSE(RedIn(px, CRect(202, 90, kSize, 110)));
    EXPECT_EQ(At(px, 100, 100) >> 24, 0xFFu) << "lines are opaque";
}

TEST_F(DrawPrimitivesTest, RingEllipseIsDrawnAroundItsCentre)
{
    DrawEllipseRing(CPoint(128, 128), CSize(60, 30), CRect(), 0x0000FF);
    std::vector<uint32_t> px = Frame();
    // The ring's steps start 0.1 radians past straight down.
    EXPECT_GT(MaxRedNear(px, 133, 157), 150u) << "below";
    EXPECT_GT(MaxRedNear(px, 187, 130), 150u) << "right";
    EXPECT_GT(MaxRedNear(px, 69, 126), 150u) << "left";
    EXPECT_FALSE(RedIn(px, CRect(100, 115, 156, 141))) << "the inside stays empty";
    EXPECT_FALSE(RedIn(px, CRect(0, 0, kSize, 94))) << "nothing beyond the outer radius";
}

TEST_F(DrawPrimitivesTest, ClassicEllipseStaysInsideItsClip)
{
    CVidEllipse e{128, 128, 20, 10, 0, 0, 0, 0, 0, 0};
    DrawEllipseClassic(e, CRect(0, 0, kSize, kSize), 0x0000FF);
    std::vector<uint32_t> px = Frame();
    EXPECT_TRUE(RedNear(px, 128, 118)) << "top";
    EXPECT_TRUE(RedNear(px, 128, 138)) << "bottom";
    EXPECT_TRUE(RedNear(px, 108, 128)) << "left";
    EXPECT_TRUE(RedNear(px, 148, 128)) << "right";
    EXPECT_FALSE(RedIn(px, CRect(118, 124, 139, 133))) << "centre";
    EXPECT_FALSE(RedIn(px, CRect(0, 0, kSize, 116)));
    EXPECT_FALSE(RedIn(px, CRect(151, 0, kSize, kSize)));

    // Clipped at column 128: the clip loses its last column for points, so
    // nothing reaches column 128 or beyond (lines included).
    DrawClear();
    DrawEllipseClassic(e, CRect(0, 0, 128, kSize), 0x0000FF);
    px = Frame();
    EXPECT_TRUE(RedNear(px, 108, 128));
    EXPECT_FALSE(RedIn(px, CRect(129, 0, kSize, kSize)));
}

TEST_F(DrawPrimitivesTest, ClassicEllipseGapsLeaveTheArcEndsOpen)
{
    // Large gaps cut every arc short of the diagonals: the points there stay
    // dark while the ends of the axes are drawn.
    CVidEllipse e{128, 128, 40, 40, 0, 0, 0, 0, 12, 12};
    DrawEllipseClassic(e, CRect(0, 0, kSize, kSize), 0x0000FF);
    std::vector<uint32_t> px = Frame();
    EXPECT_TRUE(RedNear(px, 128, 88));
    EXPECT_TRUE(RedNear(px, 88, 128));
    // 45 degrees: (128 - 28, 128 - 28).
    EXPECT_FALSE(RedIn(px, CRect(97, 97, 104, 104)));
}

TEST_F(DrawPrimitivesTest, FadeOverlayDarkensByTheFadeCounter)
{
    CVidMode vidMode;
    CVidMode* pOld = g_pVidMode;
    g_pVidMode = &vidMode;
    const uint8_t nOldLength = g_nFadeLength;
    g_nFadeLength = 30;
    vidMode.m_nFade = 15;
    DrawFillRect(CRect(0, 0, kSize, kSize), CRect(0, 0, kSize, kSize), 0xFFFFFFFF);
    DrawFadeOverlay(CRect(0, 0, 100, 100));
    std::vector<uint32_t> px = Frame();
    EXPECT_NEAR(double(Red(At(px, 50, 50))), 128.0, 3.0);
    EXPECT_EQ(At(px, 150, 150), 0xFFFFFFFFu);

    vidMode.m_nFade = 0; // fully faded: black
    DrawFadeOverlay(CRect(0, 0, 100, 100));
    px = Frame();
    EXPECT_EQ(At(px, 50, 50) & 0xFFFFFF, 0u);
    g_nFadeLength = nOldLength;
    g_pVidMode = pOld;
}
