// The video mode without a window of its own: the UI and window spaces, the
// swap rule of Flip, the fade, the cursor image sizes and the pointer; and,
// on the test context, a compressed page through GL and through the
// software decoder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bam_writer.h"
#include "gl_context.h"
#include "gl_recorder.h"
#include "glsl_fixture.h"
#include "video/DrawLayer.h"
#include "video/DxtPage.h"
#include "video/ResCell.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

std::string Str(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class VidModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nOldUIW = g_draw.nUIWidth;
        m_nOldUIH = g_draw.nUIHeight;
        m_nOldWinW = g_draw.nWindowWidth;
        m_nOldWinH = g_draw.nWindowHeight;
    }
    void TearDown() override
    {
        g_draw.nUIWidth = m_nOldUIW;
        g_draw.nUIHeight = m_nOldUIH;
        g_draw.nWindowWidth = m_nOldWinW;
        g_draw.nWindowHeight = m_nOldWinH;
        g_vidModeApp = SVidModeApp{};
        g_pfnDrawPresent = nullptr;
        g_nFadeLength = 30;
    }
    // A video mode with the window and UI sizes, current for the helpers.
    void Sizes(int32_t nWinW, int32_t nWinH, int32_t nUIW, int32_t nUIH)
    {
        m_mode.SetWindowSize(nWinW, nWinH);
        g_draw.nUIWidth = nUIW;
        g_draw.nUIHeight = nUIH;
    }
    CVidMode m_mode;
    int32_t m_nOldUIW = 0, m_nOldUIH = 0, m_nOldWinW = 0, m_nOldWinH = 0;
};

TEST_F(VidModeTest, WindowAndUISpacesConvertByIntegerRatios)
{
    struct Case {
        int32_t nWinW, nWinH, nUIW, nUIH; // sizes
        int32_t x, y;                     // a window point
        CPoint ptUI;                      // WindowToUI
        int32_t nToWindow;                // ScaleXToWindow(x)
        float fHeightScale;               // GetUIHeightScale
    };
    const Case cases[] = {
        {2048, 1536, 1024, 768, 100, 100, CPoint(50, 50), 200, 1.0f + 768.0f / 768.0f},
        {1024, 768, 1024, 768, 1023, 767, CPoint(1023, 767), 1023, 1.0f},
        {1366, 768, 1365, 768, 1365, 767, CPoint(1364, 767), 1366, 1.0f},
        {800, 600, 1024, 768, 799, 599, CPoint(1022, 766), 624, 1.0f - 168.0f / 768.0f},
    };
    for (const Case& c : cases) {
        Sizes(c.nWinW, c.nWinH, c.nUIW, c.nUIH);
        g_pVidMode = &m_mode;
        EXPECT_EQ(m_mode.WindowToUI(c.x, c.y), c.ptUI) << c.nWinW;
        EXPECT_EQ(CVidMode::ScaleXToWindow(c.x), c.nToWindow) << c.nWinW;
        EXPECT_EQ(CVidMode::ScaleXToUI(c.x), c.ptUI.x) << c.nWinW;
        EXPECT_EQ(CVidMode::ScaleYToUI(c.y), c.ptUI.y) << c.nWinW;
        EXPECT_FLOAT_EQ(m_mode.GetUIHeightScale(), c.fHeightScale) << c.nWinW;
    }
    Sizes(2048, 1536, 1024, 768);
    CRect r = CVidMode::ScaleRectToWindow(CRect(1, 3, 11, 13));
    EXPECT_EQ(Str(r), "2,6,22,26");
    g_pVidMode = nullptr;
}

TEST_F(VidModeTest, ResetViewportCoversTheWindowWithTheUIProjection)
{
    glrec::Install();
    Sizes(800, 600, 1024, 768);
    g_draw.viewport[0] = -1; // whatever an earlier test left, send it
    m_mode.ResetViewport();
    EXPECT_EQ(glrec::Log(), (std::vector<std::string>{"Viewport 0 0 800 600"}));
    EXPECT_EQ(g_draw.nState & DRAW_PROJECTION_MASK, 0u);
    // UI (0, 0) is the top-left corner of clip space, (1024, 768) the other.
    const float* p = g_draw.projection[0];
    EXPECT_FLOAT_EQ(p[2], -1.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    EXPECT_FLOAT_EQ(p[0] * 1024 + p[2], 1.0f);
    EXPECT_FLOAT_EQ(p[1] * 768 + p[3], -1.0f);
}

TEST_F(VidModeTest, FlipSwapsOnlyForMoviesOrAHardwarePointerWithoutFullRedraw)
{
    glrec::Install();
    static int s_nSwaps;
    g_pfnDrawPresent = [] { ++s_nSwaps; };
    int32_t bMovie = 0;
    int32_t bRequest = 1;
    g_vidModeApp.pbMoviePlaying = &bMovie;
    g_vidModeApp.pbPointerDrawRequest = &bRequest;
    struct Case {
        int32_t bMovie;
        uint8_t bRedrawEntire, bHardware;
        int nSwaps;
    };
    const Case cases[] = {{0, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}};
    for (const Case& c : cases) {
        s_nSwaps = 0;
        bMovie = c.bMovie;
        m_mode.m_bRedrawEntireScreen = c.bRedrawEntire;
        m_mode.m_bHardwareMouseCursor = c.bHardware;
        m_mode.Flip(false);
        EXPECT_EQ(s_nSwaps, c.nSwaps) << c.bMovie << int(c.bRedrawEntire) << int(c.bHardware);
    }
    EXPECT_EQ(bRequest, 1); // untouched without drawing the pointer
    // Drawing the pointer clears the request.
    m_mode.m_rPointer = CRect(1, 2, 3, 4);
    m_mode.Flip(true);
    EXPECT_EQ(bRequest, 0);
    EXPECT_EQ(Str(m_mode.m_rPointer), "0,0,0,0");
}

TEST_F(VidModeTest, FadeStepsBetweenBlackAndTheFadeLength)
{
    EXPECT_EQ(m_mode.m_nFade, 30);
    EXPECT_FALSE(m_mode.IsFadeActive());
    m_mode.SetFade(1, 0); // out, keeping the length
    EXPECT_EQ(m_mode.m_nFade, 30);
    for (int i = 0; i < 31; ++i)
        m_mode.StepFade();
    EXPECT_EQ(m_mode.m_nFade, 0);
    EXPECT_TRUE(m_mode.IsFadeActive());
    m_mode.SetFade(0, 4); // in, over four steps
    EXPECT_EQ(g_nFadeLength, 4);
    EXPECT_EQ(m_mode.m_nFade, 0);
    for (int i = 0; i < 3; ++i)
        m_mode.StepFade();
    EXPECT_TRUE(m_mode.IsFadeActive());
    m_mode.StepFade();
    m_mode.StepFade();
    EXPECT_EQ(m_mode.m_nFade, 4);
    EXPECT_FALSE(m_mode.IsFadeActive());
    m_mode.SetFade(1, 0x100); // only the low byte counts: 0 keeps the length
    EXPECT_EQ(g_nFadeLength, 4);
}

TEST(CursorSizeTest, SurfaceAtLeast32ImageAtMost55HotspotWithin32)
{
    struct Case {
        CSize frame;     // pointer frame
        CPoint ptCenter; // its centre
        CSize surface;   // expected cursor surface
        CSize image;     // expected image after shrinking
        CPoint ptHot;    // expected hotspot
    };
    const Case cases[] = {
        {CSize(20, 10), CPoint(10, 5), CSize(32, 32), CSize(32, 32), CPoint(10, 5)},
        {CSize(80, 40), CPoint(40, 20), CSize(80, 40), CSize(55, 27), CPoint(32, 20)},
        {CSize(40, 110), CPoint(-3, 50), CSize(40, 110), CSize(20, 55), CPoint(0, 32)},
        {CSize(55, 55), CPoint(27, 27), CSize(55, 55), CSize(55, 55), CPoint(27, 27)},
        {CSize(56, 8), CPoint(0, 0), CSize(56, 32), CSize(55, 31), CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        CSize surface = CVidMode::CursorSurfaceSize(c.frame);
        CSize image = CVidMode::CursorImageSize(surface);
        EXPECT_EQ(surface.cx, c.surface.cx) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(surface.cy, c.surface.cy) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(image.cx, c.image.cx) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(image.cy, c.image.cy) << c.frame.cx << "x" << c.frame.cy;
        EXPECT_EQ(CVidMode::CursorHotspot(c.ptCenter), c.ptHot) << c.frame.cx << "x" << c.frame.cy;
    }
}

// 8 x 8 DXT1 pages of four blocks each. The first uses only the two stored
// colours of each block, in both colour modes, with colours that need
// rounding when widened; the second every index, so also the colours
// between them.
const uint8_t kDxt1Stored[32] = {
    0x00, 0xF8, 0x1F, 0x00, 0x44, 0x11, 0x14, 0x41, 0xE0, 0x07, 0xFF, 0xFF, 0x11, 0x44, 0x41, 0x14,
    0x41, 0x8A, 0x10, 0x21, 0x45, 0x51, 0x54, 0x15, 0x10, 0x21, 0x41, 0x8A, 0x05, 0x50, 0x05, 0x50,
};
const uint8_t kDxt1Mixed[32] = {
    0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0x1B, 0x1B, 0xE0, 0x07, 0xFF, 0xFF, 0x00, 0x55, 0xAA, 0x00,
    0x41, 0x8A, 0x10, 0x21, 0x1B, 0x4E, 0x93, 0xE4, 0xFF, 0xFF, 0x00, 0x00, 0x27, 0x72, 0x8D, 0xD8,
};

class CompressedPageTest : public GLContextTest {
protected:
    // The page drawn 1:1 at (x, 0) through GL or the decoder, read back.
    static std::vector<uint32_t> Draw(const uint8_t* pPage, bool bSoftware, int16_t x)
    {
        g_draw.caps.bSoftwareDecode = bSoftware;
        int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
        DrawBindTexture(nSlot);
        DrawCompressedTextureImage(8, 8, DXT_PAGE_DXT1, 32, pPage);
        g_draw.caps.bSoftwareDecode = false;
        DrawBindTexture(nSlot);
        DrawColor(0xFFFFFFFF);
        DrawMode(DRAW_TRIANGLES);
        const int16_t c[6][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 0}, {8, 8}, {0, 8}};
        for (const auto& k : c) {
            DrawTexCoord(k[0], k[1]);
            DrawVertex(int16_t(x + k[0]), k[1]);
        }
        DrawEnd();
        DrawFlush();
        DrawDeleteTexture(nSlot);
        return glctx::ReadBack(x, 0, 8, 8);
    }
};

TEST_F(CompressedPageTest, Dxt1ThroughGLAndThroughTheDecoderMatch)
{
    // The stored colours and the block and index layout agree exactly.
    std::vector<uint32_t> gl = Draw(kDxt1Stored, false, 0);
    EXPECT_EQ(gl[0], 0xFF0000FFu); // red, index 0 of the first block
    EXPECT_EQ(gl, Draw(kDxt1Stored, true, 16));
    // The driver rounds the colours between the stored two its own way.
    gl = Draw(kDxt1Mixed, false, 32);
    std::vector<uint32_t> decoded = Draw(kDxt1Mixed, true, 48);
    for (size_t i = 0; i < gl.size(); ++i)
        for (int nShift = 0; nShift < 32; nShift += 8)
            EXPECT_LE(std::abs(int((gl[i] >> nShift) & 0xFF) - int((decoded[i] >> nShift) & 0xFF)), 1)
                << "texel " << i << " byte " << nShift / 8;
    DrawSwapBuffers();
}

} // namespace

namespace {

// A pointer animation: sequence 0 is a 20 x 10 frame centred at (10, 5),
// sequence 1 an 80 x 40 frame centred at (40, 20); every pixel index 1.
Bytes PointerAnimation()
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{20, 10, 10, 5, true, Bytes(200, 1)});
    bam.frames.push_back(BamFrame{80, 40, 40, 20, true, Bytes(3200, 1)});
    bam.sequences = {{1, 0}, {1, 1}};
    bam.lookup = {0, 1};
    bam.palette[1] = 0x00FF0000; // red
    return WriteBamV1(bam);
}

class PointerTest : public GlslInstallTest {
protected:
    void SetUp() override
    {
        GlslInstallTest::SetUp();
        ASSERT_TRUE(glctx::Open()); // SDL video for the cursor, GL for the software pointer
        glctx::StartDrawLayer();
        m_mode.ChangeVideoMode(); // pixels in the layer's transfer format
        Bytes data = PointerAnimation();
        m_res.SetData(data.data(), uint32_t(data.size()), -1, true);
        m_cell.m_cResCell.m_pRes = &m_res;
    }
    void TearDown() override
    {
        DrawShutdown();
        g_vidModeApp = SVidModeApp{};
        GlslInstallTest::TearDown();
    }
    CResCell m_res;
    CVidCell m_cell;
    CVidMode m_mode;
};

// What the colour-cursor maker was given; the offscreen driver makes no
// cursors, so the test's maker stands in for the platform's.
struct SCursorMade {
    int32_t nCalls = 0;
    int32_t nWidth = 0, nHeight = 0;
    CPoint ptHot;
    uint32_t corner = 0, inside = 0, outside = 0; // texels (0, 0), (19, 9), (20, 10)
};
SCursorMade g_cursorMade;
alignas(16) uint8_t g_fakeCursor[64]; // never looked into: SDL only compares it with its own

SDL_Cursor* RecordCursor(SDL_Surface* pImage, int nHotX, int nHotY)
{
    SCursorMade& m = g_cursorMade;
    ++m.nCalls;
    m.nWidth = pImage->w;
    m.nHeight = pImage->h;
    m.ptHot = CPoint(nHotX, nHotY);
    const auto* pPixels = static_cast<const uint32_t*>(pImage->pixels);
    const int32_t nPitch = pImage->pitch / 4;
    m.corner = pPixels[0];
    m.inside = pPixels[9 * nPitch + 19];
    m.outside = pPixels[10 * nPitch + 20];
    return reinterpret_cast<SDL_Cursor*>(g_fakeCursor);
}

// The colour cursor is made from an image of the frame with its centre on
// the hotspot; the same image is not made twice; a platform that refuses
// the cursor is not asked again for that image.
TEST_F(PointerTest, CursorImageFitsTheFrameAndRefusalsAreRemembered)
{
    g_cursorMade = SCursorMade{};
    g_pfnCreateColorCursor = RecordCursor;
    const bool bMade = m_mode.SetHardwareCursor(&m_cell, 0);
    EXPECT_TRUE(bMade);
    EXPECT_EQ(m_mode.m_pCursor, reinterpret_cast<SDL_Cursor*>(g_fakeCursor));
    ASSERT_EQ(g_cursorMade.nCalls, 1);
    EXPECT_EQ(g_cursorMade.nWidth, 32);
    EXPECT_EQ(g_cursorMade.nHeight, 32);
    EXPECT_EQ(g_cursorMade.ptHot, CPoint(10, 5));
    // The frame's centre sits on the hotspot (10, 5): its top-left texel is
    // at the image's corner and nothing lies outside it.
    EXPECT_NE(g_cursorMade.corner, 0u);
    EXPECT_NE(g_cursorMade.inside, 0u);
    EXPECT_EQ(g_cursorMade.outside, 0u);
    ASSERT_NE(m_mode.m_pCursorSurface, nullptr);
    EXPECT_EQ(m_mode.m_pCursorSurface->w, 32);
    // The same pointer again builds nothing.
    EXPECT_TRUE(m_mode.SetHardwareCursor(&m_cell, 0));
    EXPECT_EQ(g_cursorMade.nCalls, 1);

    // The platform's own maker refuses under the offscreen driver: the
    // pointer is drawn in software, and the refusal is remembered.
    g_pfnCreateColorCursor = SDL_CreateColorCursor;
    m_cell.SequenceSet(1);
    EXPECT_FALSE(m_mode.SetHardwareCursor(&m_cell, 0));
    EXPECT_EQ(m_mode.m_pCursor, nullptr);
    g_pfnCreateColorCursor = RecordCursor;
    EXPECT_FALSE(m_mode.SetHardwareCursor(&m_cell, 0));
    EXPECT_EQ(g_cursorMade.nCalls, 1);
    g_pfnCreateColorCursor = SDL_CreateColorCursor;

    EXPECT_EQ(m_mode.m_pCursorSurface->w, 80);
    EXPECT_EQ(m_mode.m_pCursorSurface->h, 40);
    m_cell.SequenceSet(0);
    m_mode.SetHardwareCursor(&m_cell, 0);
    EXPECT_EQ(m_mode.m_pCursorSurface->w, 80); // the image never shrinks

    EXPECT_TRUE(m_mode.SetHardwareCursor(nullptr, 0));
    m_cell.m_bSoftwarePointer = 1;
    EXPECT_FALSE(m_mode.SetHardwareCursor(&m_cell, 0));
    m_cell.m_bSoftwarePointer = 0;
    m_mode.m_bHardwareMouseCursor = 0;
    EXPECT_FALSE(m_mode.SetHardwareCursor(&m_cell, 0));
}

TEST_F(PointerTest, EraseScreenFillsTheUIWithCorrectedBlack)
{
    m_mode.m_nGammaCorrection = 5;
    EXPECT_EQ(m_mode.EraseScreen(), 1);
    DrawFlush();
    std::vector<uint32_t> pixels = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_EQ(pixels.front(), 0xFF060606u);
    EXPECT_EQ(pixels.back(), 0xFF060606u);
}

TEST_F(PointerTest, FlipTakesADueScreenshotOnce)
{
    Install(); // the home folder's alias
    m_mode.SetWindowSize(256, 256);
    m_mode.m_bScreenShot = 1;
    m_mode.Flip(false);
    m_mode.Flip(false);
    EXPECT_EQ(m_mode.m_bScreenShot, 0);
    int nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(Home("ScrnShot")))
        nFiles += e.path().extension() == ".bmp";
    EXPECT_EQ(nFiles, 1);
}

TEST_F(PointerTest, PointerIsDrawnOncePerRequest)
{
    int32_t bRequest = 0;
    CPoint ptMouse(100, 100);
    static CRect s_rDrawn;
    s_rDrawn = CRect(0, 0, 0, 0);
    g_vidModeApp.pbPointerDrawRequest = &bRequest;
    g_vidModeApp.pptMouse = &ptMouse;
    g_vidModeApp.pfnPointerDrawn = [](const CRect& r) { s_rDrawn = r; };
    EXPECT_FALSE(m_mode.DrawPointer()); // no pointer cell
    m_mode.SetPointer(&m_cell, 0);
    EXPECT_FALSE(m_mode.DrawPointer()); // the game's cursor hides it
    m_mode.m_bPointerShown = 1;
    m_mode.m_bHardwareMouseCursor = 0; // software
    EXPECT_TRUE(m_mode.DrawPointer());
    EXPECT_EQ(bRequest, 1);
    EXPECT_EQ(Str(s_rDrawn), "90,95,110,105"); // the frame around its centre
    EXPECT_EQ(Str(m_mode.m_rPointer), Str(s_rDrawn));
    EXPECT_FALSE(m_mode.DrawPointer()); // already drawn this frame
    DrawFlush();
    std::vector<uint32_t> pixels = glctx::ReadBack(90, 95, 20, 10);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0000FFu); // red
}

} // namespace
