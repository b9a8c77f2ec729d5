// The shipped GLSL programs on the test context: the tone program's grey
// and sepia, and the YUV program's conversion of the three planes of a
// movie frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gl_context.h"
#include "glsl_fixture.h"
#include "video/DrawLayer.h"
#include "video/Shaders.h"

namespace {

class ShaderProgramsGLTest : public GlslInstallTest {
protected:
    void SetUp() override
    {
        GlslInstallTest::SetUp();
        Install();
        ASSERT_TRUE(glctx::Open());
        DrawCaps caps;
        caps.bShaders = true;
        caps.nGLVersion = 45;
        DrawInit(caps);
        DrawBuildPrograms(nullptr, "test");
        g_draw.nWindowWidth = g_draw.nUIWidth = 256;
        g_draw.nWindowHeight = g_draw.nUIHeight = 256;
        g_draw.viewport[0] = -1;
        DrawViewport(0, 0, 256, 256);
        DrawSetWindowProjection();
        DrawClear();
    }
    void TearDown() override
    {
        DrawShutdown();
        // Later tests on this context draw through the fixed pipeline.
        g_gl.UseProgram(0);
        for (GLuint i = 0; i < 3; ++i)
            g_gl.DisableVertexAttribArray(i);
        for (DrawProgram& p : g_draw.programs)
            p = DrawProgram{};
        GlslInstallTest::TearDown();
    }
    // A w x h rectangle at (x, y) with texture coordinates 0..tw, 0..th;
    // with tw 0 the current coordinate is kept (the white texel).
    static void Rect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t tw, int16_t th)
    {
        const int16_t c[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        DrawMode(DRAW_TRIANGLES);
        for (const auto& k : c) {
            if (tw != 0)
                DrawTexCoord(int16_t(k[0] * tw), int16_t(k[1] * th));
            DrawVertex(int16_t(x + k[0] * w), int16_t(y + k[1] * h));
        }
        DrawEnd();
    }
    static void ExpectNear(uint32_t nPixel, const double rgb[3], const char* pszWhat)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(double((nPixel >> (8 * c)) & 0xFF), rgb[c], 1.5) << pszWhat << " channel " << c;
    }
};

TEST_F(ShaderProgramsGLTest, ToneProgramDrawsGreyAndSepia)
{
    const uint32_t nColour = 0xFF326496; // red 150, green 100, blue 50
    for (int32_t nTone = 0; nTone < 3; ++nTone) {
        DrawDisable(GL_TEXTURE_2D);
        DrawSetTone(nTone);
        DrawColor(nColour);
        Rect(int16_t(8 * nTone), 0, 8, 8, 0, 0);
    }
    DrawSetTone(0);
    DrawFlush();
    EXPECT_EQ(CHECK_GL_ERROR("tone"), GLenum(GL_NO_ERROR));
    std::vector<uint32_t> pixels = glctx::ReadBack(0, 0, 24, 8);
    const double grey = 0.299 * 150 + 0.587 * 100 + 0.114 * 50;
    const double plain[3] = {150, 100, 50}, greyRgb[3] = {grey, grey, grey},
                 sepia[3] = {1.2 * grey, grey, 0.8 * grey};
    ExpectNear(pixels[4 * 24 + 4], plain, "no tone");
    ExpectNear(pixels[4 * 24 + 12], greyRgb, "grey");
    ExpectNear(pixels[4 * 24 + 20], sepia, "sepia");
}

TEST_F(ShaderProgramsGLTest, YuvProgramConvertsThePlanes)
{
    // A 4 x 4 frame: Y fills rows 0-3, U the left and V the right half of
    // rows 4-5, each chroma texel covering 2 x 2 luma texels.
    const uint8_t y[4] = {16, 82, 145, 235};
    const uint8_t u[4] = {128, 90, 54, 240};
    const uint8_t v[4] = {128, 240, 34, 110};
    std::vector<uint8_t> planes(4 * 6);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 4; ++col)
            planes[size_t(row * 4 + col)] = y[(row / 2) * 2 + col / 2];
    for (int32_t i = 0; i < 4; ++i) {
        planes[size_t(16 + (i / 2) * 4 + i % 2)] = u[i];
        planes[size_t(16 + (i / 2) * 4 + 2 + i % 2)] = v[i];
    }
    int32_t nSlot = DrawCreateTexture(GL_NEAREST, true);
    DrawBindTexture(nSlot);
    DrawTextureImage(4, 6, planes.data());
    DrawBindTexture(nSlot);
    DrawSetTone(3);
    DrawColor(0xFFFFFFFF);
    Rect(0, 0, 32, 32, 4, 4); // each luma texel 8 x 8 pixels
    DrawSetTone(0);
    g_draw.nState &= ~DRAW_PROGRAM_MASK;
    DrawFlush();
    std::vector<uint32_t> pixels = glctx::ReadBack(0, 0, 32, 32);
    for (int32_t i = 0; i < 4; ++i) {
        const double l = 1.164 * (y[i] / 255.0 - 0.0625), cb = u[i] / 255.0 - 0.5, cr = v[i] / 255.0 - 0.5;
        double rgb[3] = {l + 1.596 * cr, l - 0.391 * cb - 0.813 * cr, l + 2.018 * cb};
        for (double& c : rgb)
            c = std::round(std::min(1.0, std::max(0.0, c)) * 255.0);
        const int32_t x = (i % 2) * 16 + 4, yy = (i / 2) * 16 + 4;
        ExpectNear(pixels[size_t(yy * 32 + x)], rgb, "block");
    }
    DrawDeleteTexture(nSlot);
    DrawSwapBuffers();
}

} // namespace
