// The video mode on a real GL context: one scene (fills, blend modes,
// scissor, scratch areas, textures, a compressed page and a zoomed pass)
// must read back the same on every path the start-up can choose. Each path
// needs its own context made under its own environment, so every variant
// runs the scene in a fresh copy of this test program.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "gl_context.h"
#include "glsl_fixture.h"
#include "video/DrawLayer.h"
#include "video/DxtPage.h"
#include "video/Shaders.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kSize = 128; // window and UI, both square

// A DXT1 page of 8 x 8 whose texels all take one of their block's two
// stored colours, in both colour modes: the driver and the decoder round
// the colours between those their own ways.
std::vector<uint8_t> Dxt1Page()
{
    return {
        0x00, 0xF8, 0x1F, 0x00, 0x44, 0x11, 0x14, 0x41, 0xE0, 0x07, 0xFF, 0xFF, 0x11, 0x44, 0x41, 0x14,
        0x41, 0x8A, 0x10, 0x21, 0x45, 0x51, 0x54, 0x15, 0x10, 0x21, 0x41, 0x8A, 0x05, 0x50, 0x05, 0x50,
    };
}

// Two triangles over (x, y, w, h) with texture coordinates from (u, v).
void Quad(int16_t x, int16_t y, int16_t w, int16_t h, int16_t u = -1, int16_t v = -1)
{
    const int16_t c[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    DrawMode(DRAW_TRIANGLES);
    for (const auto& k : c) {
        if (u >= 0)
            DrawTexCoord(int16_t(u + k[0] * w), int16_t(v + k[1] * h));
        DrawVertex(int16_t(x + k[0] * w), int16_t(y + k[1] * h));
    }
    DrawEnd();
}

void Fill(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t nColour)
{
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(nColour);
    Quad(x, y, w, h);
}

// A pixel in the pixel transfer format from red, green, blue and alpha.
uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return g_draw.caps.bBGRA ? b | g << 8 | r << 16 | a << 24 : r | g << 8 | b << 16 | a << 24;
}

void DrawScene()
{
    DrawClear();
    // Fills and blend modes.
    Fill(8, 8, 32, 32, 0xFF0000FF);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    Fill(24, 24, 32, 32, 0x8000FF00);
    DrawBlendFunc(DRAW_BF_ONE, DRAW_BF_ONE);
    Fill(16, 32, 48, 8, 0xFF400000);
    DrawDisable(GL_BLEND);
    // Scissor: only the box of the big quad shows.
    SetScissorRect(CRect(72, 8, 104, 24));
    DrawEnableScissor();
    Fill(60, 0, 68, 40, 0xFF00FFFF);
    DrawDisableScissor();
    DrawFlush(); // the box is not part of the state word: flush before changing it
    // Two scratch areas, one drawn twice its size with nearest texels.
    for (int32_t n = 0; n < 2; ++n) {
        uint32_t* p = DrawAllocScratch(8, 8, GL_NEAREST);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                p[y * (DrawGetScratchPitch() / 4) + x] =
                    (x + y) % 2 ? Pixel(255, uint32_t(32 * x), uint32_t(n * 200), 255) : Pixel(0, 0, 0, 255);
        DrawColor(0xFFFFFFFF);
        Quad(int16_t(8 + 24 * n), 48, int16_t(8 << n), int16_t(8 << n), 0, 0);
    }
    // A texture whose size is no power of two, blended by its alpha.
    std::vector<uint32_t> image(20 * 12);
    for (int32_t i = 0; i < 20 * 12; ++i)
        image[size_t(i)] = Pixel(uint32_t(i * 7 % 256), uint32_t(i * 3 % 256), 90, i % 3 ? 255 : 128);
    int32_t nTexture = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nTexture);
    DrawTextureImage(20, 12, image.data());
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    DrawBindTexture(nTexture);
    Quad(64, 48, 20, 12, 0, 0);
    DrawDisable(GL_BLEND);
    // A compressed page: through GL or the software decoder.
    std::vector<uint8_t> page = Dxt1Page();
    int32_t nPage = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nPage);
    DrawCompressedTextureImage(8, 8, DXT_PAGE_DXT1, int32_t(page.size()), page.data());
    DrawBindTexture(nPage);
    Quad(96, 48, 8, 8, 0, 0);
    // A view at its own size: through the render target or the projection.
    SetScissorRect(CRect(8, 80, 72, 120));
    DrawBeginRenderTarget(8, 80, 64, 40, 8, 80, 64, 40);
    Fill(8, 80, 64, 40, 0xFF302010);
    Fill(20, 90, 30, 20, 0xFFFFFFFF);
    DrawBindTexture(nTexture);
    Quad(40, 96, 20, 12, 0, 0);
    DrawEndRenderTarget();
    DrawFlush();
    DrawDeleteTexture(nTexture);
    DrawDeleteTexture(nPage);
}

// A zoomed view through the post-processing pass: a 4 x 4 region whose
// columns are grey 64, 64, 192, 192, shown twice as wide at (16, 16) and at
// its own height, so that only the filter across matters.
void DrawZoomedPass()
{
    DrawClear();
    SetScissorRect(CRect(16, 16, 24, 20));
    DrawBeginRenderTarget(0, 0, 4, 4, 16, 16, 8, 4);
    const uint32_t greys[4] = {64, 64, 192, 192};
    for (int16_t x = 0; x < 4; ++x)
        Fill(x, 0, 1, 4, 0xFF000000u | greys[x] * 0x010101u);
    DrawColor(0xFFFFFFFF);
    DrawEndRenderTarget();
    DrawFlush();
}

class GLSceneChild : public GlslInstallTest {};

// The scene on the path the environment chooses; runs only when a parent
// test names the output file.
TEST_F(GLSceneChild, Draw)
{
    const char* pszOut = std::getenv("OSTREL_SCENE_OUT");
    if (pszOut == nullptr)
        GTEST_SKIP() << "runs as a child of GLSceneTest";
    Install();
    SetOption("Window", "Full Screen", "0");
    SetOption("Window", "w", "128");
    SetOption("Window", "h", "128");
    SetOption("Graphics", "Shaders", std::getenv("OSTREL_SCENE_SHADERS"));
    SetOption("Graphics", "Postprocessing", std::getenv("OSTREL_SCENE_POST"));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_draw.nUIWidth = g_draw.nUIHeight = kSize;
    {
        // Window, context and driver stay until the process ends, as in
        // the program: the driver does not free all it made at shutdown.
        static CVidMode& mode = *new CVidMode;
        ASSERT_EQ(mode.CreateWindow(), 1);
        ASSERT_EQ(mode.m_nWindowWidth, kSize);
        mode.ResetViewport();
        mode.ChangeVideoMode();
        if (std::getenv("OSTREL_SCENE_ZOOM") != nullptr)
            DrawZoomedPass();
        else
            DrawScene();
        std::vector<uint32_t> pixels = glctx::ReadBack(0, 0, kSize, kSize, kSize);
        EXPECT_EQ(CHECK_GL_ERROR("scene"), GLenum(GL_NO_ERROR));
        std::ofstream out(pszOut, std::ios::binary);
        const DrawCaps& caps = g_draw.caps;
        out << caps.bShaders << caps.bPostProcessing << caps.bSoftwareDecode << ' ' << caps.nGLVersion << '\n';
        out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size() * 4));
    }
}

struct SceneResult {
    std::string strCaps;          // shaders, post-processing, software decode, version
    std::vector<uint32_t> pixels; // kSize x kSize
};

// Runs the child test in a new process of this program with extra
// environment variables; false when it failed.
bool RunScene(const std::vector<std::string>& env, SceneResult& result)
{
    char szOut[] = "/tmp/ostrel-scene-XXXXXX";
    int fd = mkstemp(szOut);
    if (fd < 0)
        return false;
    close(fd);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("OSTREL_SCENE_OUT", szOut, 1);
        // A sharded run must not leave the child's one test to another shard.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        // The child only draws: the other GL tests check the same code for
        // leaks in process. On two cores the software driver's threads can
        // still be running when the leak check stops the world at exit, and
        // its tracer then crashes on them.
        const char* pszAsan = getenv("ASAN_OPTIONS");
        std::string strAsan = std::string(pszAsan != nullptr ? pszAsan : "") + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", strAsan.c_str(), 1);
        for (const std::string& s : env)
            putenv(const_cast<char*>(s.c_str()));
        const char* args[] = {"/proc/self/exe", "--gtest_filter=GLSceneChild.Draw", nullptr};
        execv(args[0], const_cast<char* const*>(args));
        _exit(127);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    std::ifstream in(szOut, std::ios::binary);
    std::getline(in, result.strCaps);
    result.pixels.resize(size_t(kSize) * kSize);
    in.read(reinterpret_cast<char*>(result.pixels.data()), std::streamsize(result.pixels.size() * 4));
    bool bRead = bool(in);
    std::remove(szOut);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 && bRead;
}

TEST(GLSceneTest, EveryPathReadsBackTheSameImage)
{
    struct Variant {
        const char* pszName;           // for messages
        std::vector<std::string> env;  // what the child's context is made under
        const char* pszCaps;           // the path the start-up must choose
    };
    const Variant variants[] = {
        {"shaders and post-processing", {"OSTREL_SCENE_SHADERS=1", "OSTREL_SCENE_POST=1"}, "110"},
        {"shaders only", {"OSTREL_SCENE_SHADERS=1", "OSTREL_SCENE_POST=0"}, "100"},
        {"fixed pipeline", {"OSTREL_SCENE_SHADERS=0", "OSTREL_SCENE_POST=1"}, "000"},
        {"GL 1.5 without S3TC",
         {"OSTREL_SCENE_SHADERS=1", "OSTREL_SCENE_POST=1", "MESA_GL_VERSION_OVERRIDE=1.5",
          "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc -GL_ARB_shader_objects"},
         "001 15"},
    };
    std::vector<SceneResult> results;
    for (const Variant& v : variants) {
        SceneResult r;
        ASSERT_TRUE(RunScene(v.env, r)) << v.pszName;
        EXPECT_EQ(r.strCaps.substr(0, std::string(v.pszCaps).size()), v.pszCaps) << v.pszName;
        results.push_back(r);
    }
    const std::vector<uint32_t>& ref = results[0].pixels;
    // The scene is as drawn: the red fill, the cleared background (the
    // window has no alpha channel), the scissor box, the zoomed view.
    EXPECT_EQ(ref[10 * kSize + 10], 0xFF0000FFu);
    EXPECT_EQ(ref[4 * kSize + 100], 0xFF000000u);
    EXPECT_EQ(ref[12 * kSize + 80], 0xFF00FFFFu);
    EXPECT_EQ(ref[4 * kSize + 70], 0xFF000000u);
    EXPECT_EQ(ref[82 * kSize + 10], 0xFF302010u);
    EXPECT_EQ(ref[92 * kSize + 22], 0xFFFFFFFFu);
    for (size_t i = 1; i < results.size(); ++i) {
        int nDiffer = 0;
        for (size_t k = 0; k < ref.size(); ++k) {
            if (results[i].pixels[k] == ref[k])
                continue;
            if (nDiffer++ < 8)
                ADD_FAILURE() << variants[i].pszName << ": pixel " << k % kSize << "," << k / kSize << " is "
                              << std::hex << results[i].pixels[k] << ", not " << ref[k];
        }
        EXPECT_EQ(nDiffer, 0) << variants[i].pszName;
    }
}

// Magnified twice across, the pass filters with the full Catmull-Rom
// weights: at the two sample phases f = 1/4 and 3/4 the taps at -1, 0, 1, 2
// weigh (-9, 111, 29, -3) / 128 and (-3, 29, 111, -9) / 128, taps clamped to
// the region. Over 64, 64, 192, 192 that undershoots before the step and
// overshoots after it, where bilinear weights would give 64, 64, 96, 160,
// 192, 192.
TEST(GLSceneTest, ZoomedPassReadsBackTheCatmullRomFilter)
{
    SceneResult r;
    ASSERT_TRUE(RunScene({"OSTREL_SCENE_SHADERS=1", "OSTREL_SCENE_POST=1", "OSTREL_SCENE_ZOOM=1"}, r));
    ASSERT_EQ(r.strCaps.substr(0, 2), "11");
    const int32_t expected[8] = {64, 61, 55, 90, 166, 201, 195, 192};
    for (int32_t y = 16; y < 20; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t nPixel = r.pixels[size_t(y * kSize + 16 + x)];
            for (int32_t nShift = 0; nShift < 24; nShift += 8)
                EXPECT_NEAR(int32_t(nPixel >> nShift & 0xFF), expected[x], 1) << x << ", " << y;
        }
    }
}

} // namespace
