// The GL start-up leaves the shader programs and the scratch images to the
// first flush that uses them, and that flush draws as an eager start would.

#include <gtest/gtest.h>

#include <SDL.h>

#include "gl_context.h"
#include "glsl_fixture.h"
#include "video/DrawLayer.h"
#include "video/Shaders.h"

namespace {

// The width of the GL image of a slot's texture; 0 while it has none.
GLint ImageWidth(int32_t nSlot)
{
    using GetLevelFn = void (*)(GLenum, GLint, GLenum, GLint*);
    auto pfnGetLevel = reinterpret_cast<GetLevelFn>(SDL_GL_GetProcAddress("glGetTexLevelParameteriv"));
    GLint nWidth = -1;
    g_gl.BindTexture(GL_TEXTURE_2D, g_draw.slots[nSlot].nName);
    if (pfnGetLevel != nullptr)
        pfnGetLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    return nWidth;
}

class LazyStartTest : public GlslInstallTest {
protected:
    void TearDown() override
    {
        // The programs the test left to their first use are made now, while
        // their sources are installed: one left pending would be made by a
        // later test's first draw, from sources that are no longer there.
        for (int32_t i = 0; i < 4; ++i)
            DrawEnsureProgram(i);
        DrawShutdown();
        g_gl.UseProgram(0);
        for (GLuint i = 0; i < 3; ++i)
            g_gl.DisableVertexAttribArray(i);
        for (DrawProgram& p : g_draw.programs)
            p = DrawProgram{};
        GlslInstallTest::TearDown();
    }
};

TEST_F(LazyStartTest, ProgramsAndScratchImagesWaitForTheirFirstUse)
{
    Install();
    ASSERT_TRUE(glctx::Open());
    DrawStartup(nullptr, "test");
    ASSERT_TRUE(g_draw.caps.bShaders);
    for (const DrawProgram& p : g_draw.programs)
        EXPECT_EQ(p.nName, 0u);
    EXPECT_EQ(ImageWidth(g_draw.scratch[0].nSlot), 0);
    EXPECT_EQ(ImageWidth(g_draw.scratch[1].nSlot), 0);
    EXPECT_EQ(g_draw.slots[g_draw.scratch[0].nSlot].nWidth, 1024);  // reservations see the size at once

    // An untextured white rectangle: the plain program and the nearest
    // scratch image (its white texel) are made, nothing else.
    g_draw.nWindowWidth = g_draw.nUIWidth = 256;
    g_draw.nWindowHeight = g_draw.nUIHeight = 256;
    g_draw.viewport[0] = -1;
    DrawViewport(0, 0, 256, 256);
    DrawSetWindowProjection();
    DrawClear();
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(0xFFFFFFFF);
    DrawMode(DRAW_TRIANGLES);
    const int16_t c[6][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 0}, {8, 8}, {0, 8}};
    for (const auto& k : c)
        DrawVertex(k[0], k[1]);
    DrawEnd();
    DrawFlush();
    EXPECT_NE(g_draw.programs[0].nName, 0u);
    for (int i : {1, 2, 3})
        EXPECT_EQ(g_draw.programs[i].nName, 0u) << i;
    EXPECT_EQ(ImageWidth(g_draw.scratch[0].nSlot), 1024);
    EXPECT_EQ(ImageWidth(g_draw.scratch[1].nSlot), 0);
    EXPECT_EQ(glctx::ReadBack(2, 2, 1, 1)[0], 0xFFFFFFFFu);
    EXPECT_EQ(CHECK_GL_ERROR("lazy start"), GLenum(GL_NO_ERROR));
}

} // namespace
