// The shader path against a recording dispatch table: how programs are
// built from the 'glsl' resources, which path the options and the driver
// choose, the fatal message for a missing source, and the render target of
// a zoomed view.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "gl_recorder.h"
#include "glsl_fixture.h"
#include "video/DrawLayer.h"
#include "video/Shaders.h"

namespace {

class ShaderTest : public GlslInstallTest {
protected:
    void StartLayer(bool bPostProcessing)
    {
        glrec::Install();
        DrawCaps caps;
        caps.bShaders = true;
        caps.bPostProcessing = bPostProcessing;
        caps.nGLVersion = 45;
        caps.bBGRA = false;
        DrawInit(caps);
        glrec::Clear();
    }
    void TearDown() override
    {
        DrawShutdown();
        for (DrawProgram& p : g_draw.programs)
            p = DrawProgram{};
        g_renderTarget = DrawRenderTarget{};
        GlslInstallTest::TearDown();
    }
};

TEST_F(ShaderTest, ProgramIsLinkedFromBothSourcesWithBoundAttributes)
{
    Install();
    StartLayer(false);
    ASSERT_TRUE(DrawCompileProgram(1, "vpDraw", "fpTone"));
    const std::vector<std::string> expected = {
        "CreateShader 0x8B31",
        "ShaderSource 300 3 // vpDraw.glsl",
        "CompileShader 300",
        "CreateShader 0x8B30",
        "ShaderSource 301 3 // fpTone.glsl",
        "CompileShader 301",
        "CreateProgram",
        "AttachShader 200 300",
        "AttachShader 200 301",
        "BindAttribLocation 200 1 aTc",
        "BindAttribLocation 200 2 aColor",
        "BindAttribLocation 200 0 aPos",
        "LinkProgram 200",
        "DeleteShader 301",
        "DeleteShader 300",
        "UseProgram 200",
        "Uniform1i 2 0",
    };
    EXPECT_EQ(glrec::Log(), expected);
    const DrawProgram& p = g_draw.programs[1];
    EXPECT_EQ(p.nName, 200u);
    EXPECT_EQ(p.nST, 0);
    EXPECT_EQ(p.nTcScale, 1);
    EXPECT_EQ(p.nColorTone, 3);
    EXPECT_EQ(p.nZoomStrength, -1); // the tone program has no post-processing uniforms
    EXPECT_EQ(p.nTcClamp, -1);
}

TEST_F(ShaderTest, MissingSourceBuildsNothing)
{
    Install({"fpTone"});
    StartLayer(false);
    EXPECT_FALSE(DrawCompileProgram(1, "vpDraw", "fpTone"));
    EXPECT_EQ(g_draw.programs[1].nName, 0u);
    EXPECT_TRUE(glrec::Calls("Create").empty());
    // A vertex shader the driver refuses stops before the fragment shader.
    g_gl.CreateShader = [](GLenum) -> GLuint { return 0; };
    EXPECT_EQ(DrawLinkProgram("vpDraw", "fpDraw"), 0u);
    EXPECT_TRUE(glrec::Calls("CreateProgram").empty());
}

int ReportBox(EMessageBoxKind, const char* pszCaption, const char* pszText, SDL_Window*)
{
    std::fprintf(stderr, "box [%s] %s", pszCaption, pszText);
    return 1;
}

// Its test that ends the program in a forked child: such suites run alone, outside the shards.
using ShaderDeathTest = ShaderTest;

TEST_F(ShaderDeathTest, MissingSourceShowsTheMessageAndExitsWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Install({"fpYUV"});
    StartLayer(false);
    EXPECT_EXIT(
        {
            // The child made its own folder and ends without the fixture's
            // teardown: its exit removes the folder instead.
            static std::string s_strChildFolder = m_dir.Path();
            std::atexit([] {
                std::error_code error;
                std::filesystem::remove_all(s_strChildFolder, error);
            });
            SetMessageBoxHook(ReportBox);
            DrawBuildPrograms(nullptr, "Title");
        },
        ::testing::ExitedWithCode(1), "box \\[Title\\] Could not compile OpenGL shaders.");
}

TEST_F(ShaderTest, ShippedSourcesBuildAllFourPrograms)
{
    Install();
    StartLayer(true);
    SetMessageBoxHook(ReportBox);
    DrawBuildPrograms(nullptr, "Title");
    DrawCreateRenderTarget();
    SetMessageBoxHook(nullptr);
    for (int32_t i : {0, 1, 3})
        EXPECT_NE(g_draw.programs[i].nName, 0u) << i;
    const DrawProgram& blit = g_draw.programs[2];
    EXPECT_NE(blit.nName, 0u);
    EXPECT_GE(blit.nZoomStrength, 0);
    EXPECT_GE(blit.nTcClamp, 0);
    EXPECT_EQ(g_renderTarget.nScreenFramebuffer, 7);
    EXPECT_EQ(g_draw.slots[g_renderTarget.nSlot].nWidth, 4);
    std::vector<std::string> fbo = glrec::Calls("BindFramebuffer");
    EXPECT_EQ(fbo, (std::vector<std::string>{"BindFramebuffer 50", "BindFramebuffer 7"}));
    EXPECT_EQ(glrec::Calls("FramebufferTexture2D").size(), 1u);
}

TEST_F(ShaderTest, PathsFollowOptionsVersionAndDriver)
{
    struct Case {
        const char* pszShaders;        // option values; "" leaves the default
        const char* pszPostprocessing; //
        int32_t nMajor;                // GL major version
        const char* pszExtensions;     // extension string
        bool bCreateProgram;           // the driver has glCreateProgram
        bool bFramebuffer;             // the driver has glBindFramebuffer
        bool bShaders;                 // expected
        bool bPost;                    //
    };
    const Case cases[] = {
        {"", "", 4, "", true, true, true, true},
        {"0", "1", 4, "", true, true, false, false},
        {"1", "0", 4, "", true, true, true, false},
        {"", "", 1, "GL_ARB_multitexture", true, true, false, false},
        {"", "", 1, "GL_ARB_shader_objects", true, true, true, true},
        {"", "", 4, "", false, true, false, false},
        {"", "", 4, "", true, false, true, false},
    };
    Install();
    for (const Case& c : cases) {
        Exec("DELETE FROM options WHERE section like 'Graphics';");
        if (*c.pszShaders)
            SetOption("Graphics", "Shaders", c.pszShaders);
        if (*c.pszPostprocessing)
            SetOption("Graphics", "Postprocessing", c.pszPostprocessing);
        glrec::Install();
        if (!c.bCreateProgram)
            g_gl.CreateProgram = nullptr;
        if (!c.bFramebuffer)
            g_gl.BindFramebuffer = nullptr;
        SetGLExtensions(c.pszExtensions);
        bool bShaders = DrawChooseShaders(c.nMajor);
        EXPECT_EQ(bShaders, c.bShaders) << c.pszShaders << c.nMajor << c.pszExtensions;
        EXPECT_EQ(DrawChoosePostProcessing(bShaders), c.bPost) << c.pszPostprocessing;
    }
    // Compressed pages go to GL only when the driver lists S3TC.
    SetGLExtensions("GL_ARB_texture_compression GL_EXT_texture_compression_s3tc");
    EXPECT_FALSE(DrawChooseSoftwareDecode());
    SetGLExtensions("GL_ARB_texture_compression");
    EXPECT_TRUE(DrawChooseSoftwareDecode());
    SetGLExtensions("");
}

TEST(ZoomStrengthTest, SmoothStepOverMagnification)
{
    struct Case {
        int32_t nDest, nRegion; // sizes
        float fStrength;        // expected
    };
    const Case cases[] = {{100, 100, 0.0f}, {80, 100, 0.0f}, {140, 100, 0.5f}, {180, 100, 1.0f}, {300, 100, 1.0f},
                          {100, 0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DrawZoomStrength(c.nDest, c.nRegion), c.fStrength) << c.nDest << "/" << c.nRegion;
}

TEST_F(ShaderTest, RenderTargetGrowsAndTheBlitSendsZoomAndClamp)
{
    Install();
    StartLayer(true);
    DrawBuildPrograms(nullptr, "Title");
    DrawCreateRenderTarget();
    DrawViewport(0, 0, 800, 600);
    glrec::Clear();

    DrawBeginRenderTarget(10, 20, 300, 200, 0, 0, 420, 200);
    const DrawTextureSlot& target = g_draw.slots[g_renderTarget.nSlot];
    EXPECT_EQ(target.nWidth, 300);
    EXPECT_EQ(target.nHeight, 200);
    EXPECT_GE(glrec::IndexOf("BindFramebuffer 50"), 0);
    EXPECT_GE(glrec::IndexOf("Viewport 0 0 300 200"), 0);
    EXPECT_EQ((g_draw.nState & DRAW_PROJECTION_MASK) >> DRAW_PROJECTION_SHIFT, 1u);
    // Projection 1 maps the region onto the whole target.
    EXPECT_FLOAT_EQ(g_draw.projection[1][0] * 10 + g_draw.projection[1][2], -1.0f);
    EXPECT_FLOAT_EQ(g_draw.projection[1][1] * 20 + g_draw.projection[1][3], 1.0f);
    DrawMode(DRAW_TRIANGLES);
    DrawVertex(10, 20);
    DrawVertex(20, 20);
    DrawVertex(10, 30);
    DrawEnd();
    glrec::Clear();
    DrawEndRenderTarget();
    int nScreen = glrec::IndexOf("BindFramebuffer 7");
    ASSERT_GE(nScreen, 0);
    EXPECT_EQ(glrec::IndexOf("Viewport 0 0 800 600"), nScreen + 1);
    int nUse = glrec::IndexOf("UseProgram " + std::to_string(g_draw.programs[2].nName));
    ASSERT_GT(nUse, nScreen);
    // Magnification 1.4 across, 1 down; clamp at the region's last texel.
    EXPECT_EQ(glrec::Log()[size_t(nUse) + 1], "Uniform2fv 4 0.5 0");
    EXPECT_EQ(glrec::Log()[size_t(nUse) + 2], "Uniform2fv 5 299 199");
    EXPECT_EQ(glrec::Calls("DrawArrays").back(), "DrawArrays 4 0 6");
    EXPECT_EQ(g_draw.nState & DRAW_PROGRAM_MASK, 0u);

    // A smaller region keeps the larger texture and clamps inside its part.
    DrawBeginRenderTarget(0, 0, 100, 250, 0, 0, 100, 250);
    EXPECT_EQ(target.nWidth, 300);
    EXPECT_EQ(target.nHeight, 250);
    EXPECT_FLOAT_EQ(g_draw.tcClamp[0], 99.0f);
    DrawEndRenderTarget();
}

TEST_F(ShaderTest, WithoutPostProcessingTheProjectionIsScaled)
{
    Install();
    StartLayer(false);
    DrawSetOrtho(0, 1024, 768, 0, 0);
    glrec::Clear();
    DrawBeginRenderTarget(0, 0, 512, 384, 0, 0, 1024, 768);
    EXPECT_TRUE(glrec::Log().empty()); // nothing flushed, no framebuffer
    EXPECT_TRUE(g_draw.nState & DRAW_SCISSOR_BIT);
    EXPECT_FLOAT_EQ(g_draw.projection[1][0], 2.0f * g_draw.projection[0][0]);
    EXPECT_FLOAT_EQ(g_draw.projection[1][1], 2.0f * g_draw.projection[0][1]);
    EXPECT_FLOAT_EQ(g_draw.projection[1][2], g_draw.projection[0][2]);
    EXPECT_EQ((g_draw.nState & DRAW_PROJECTION_MASK) >> DRAW_PROJECTION_SHIFT, 1u);
    DrawEndRenderTarget();
    EXPECT_FALSE(g_draw.nState & DRAW_SCISSOR_BIT);
    EXPECT_EQ(g_draw.nState & DRAW_PROJECTION_MASK, 0u);
}

} // namespace
