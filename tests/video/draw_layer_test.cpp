// The draw layer against a recording dispatch table: merging and sorting of
// commands, state applied by difference in a fixed order, texture slots and
// their deferred deletion, scratch areas, uploads and full stores.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "gl_recorder.h"
#include "video/DrawLayer.h"
#include "video/Dxt1.h"
#include "video/DxtPage.h"
#include "video/GLDispatch.h"

namespace {

std::string Fmt(const char* pszFormat, ...)
{
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    return buf;
}

class DrawLayerTest : public ::testing::Test {
protected:
    void Init(bool bShaders, int32_t nVersion = 21, bool bCompressed = true)
    {
        glrec::Install(bCompressed);
        DrawCaps caps;
        caps.bShaders = bShaders;
        caps.nGLVersion = nVersion;
        caps.bBGRA = false;
        caps.bSoftwareDecode = !bCompressed;
        DrawInit(caps);
        g_draw.nUIWidth = g_draw.nWindowWidth = 1024;
        g_draw.nUIHeight = g_draw.nWindowHeight = 768;
        for (int32_t i = 0; i < 4; ++i)
            g_draw.programs[i] = DrawProgram{GLuint(100 + i), 10, 11, 12, -1, -1};
        glrec::Clear();
    }
    void SetUp() override { Init(true); }
    void TearDown() override { DrawShutdown(); }

    // One closed triangle with the current state.
    static void Triangle()
    {
        DrawVertex(0, 0);
        DrawVertex(10, 0);
        DrawVertex(0, 10);
        DrawEnd();
    }
    static GLuint NameOf(int32_t nSlot) { return g_draw.slots[nSlot].nName; }
};

TEST_F(DrawLayerTest, RunsWithEqualWordsMergeAndAnyFieldChangeSplits)
{
    const std::vector<std::function<void()>> changes = {
        [] { DrawMode(DRAW_LINES); },
        [] { DrawBindTexture(5); },
        [] { DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA); },
        [] { DrawEnable(GL_BLEND); },
        [] { DrawSetTone(2); },
        [] { DrawSetOrtho(0, 100, 100, 0, 1); },
        [] { DrawEnableScissor(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        DrawResetLists();
        g_draw.nState = 0;
        DrawMode(DRAW_TRIANGLES);
        Triangle();
        Triangle();
        ASSERT_EQ(g_draw.nCommands, 1) << i;
        EXPECT_EQ(g_draw.commands[0].nCount, 6) << i;
        changes[i]();
        Triangle();
        EXPECT_EQ(g_draw.nCommands, 2) << "change " << i;
        EXPECT_EQ(g_draw.commands[1].nFirst, 6) << i;
    }
}

TEST_F(DrawLayerTest, ClearIsNeverExtendedAndEmptyRunsAddNothing)
{
    DrawMode(DRAW_TRIANGLES);
    DrawEnd();
    EXPECT_EQ(g_draw.nCommands, 0);
    DrawEnableScissor();
    DrawClear(); // turns the scissor off first
    Triangle();
    ASSERT_EQ(g_draw.nCommands, 2);
    EXPECT_EQ(g_draw.commands[0].nCount, -1);
    EXPECT_EQ(g_draw.commands[0].nState & DRAW_SCISSOR_BIT, 0u);
    EXPECT_EQ(g_draw.commands[1].nState, g_draw.commands[0].nState);
    EXPECT_EQ(g_draw.commands[1].nFirst, 0);
    EXPECT_EQ(g_draw.commands[1].nCount, 3);
}

TEST_F(DrawLayerTest, SortOrdersOnlyCommandsAfterTheMark)
{
    DrawMode(DRAW_TRIANGLES);
    DrawBindTexture(9);
    Triangle();
    DrawMarkSort();
    for (int32_t nSlot : {7, 3, 8, 3, 1}) {
        DrawBindTexture(nSlot);
        Triangle();
    }
    DrawSortFromMark();
    ASSERT_EQ(g_draw.nCommands, 6);
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < 6; ++i)
        slots.push_back(int32_t(g_draw.commands[i].nState >> DRAW_TEXTURE_SHIFT & 511));
    EXPECT_EQ(slots, (std::vector<int32_t>{9, 1, 3, 3, 7, 8}));
}

TEST_F(DrawLayerTest, FlushAppliesStateInOrderAndOnlyWhatDiffers)
{
    int32_t a = DrawCreateTexture(GL_NEAREST, false);
    int32_t b = DrawCreateTexture(GL_NEAREST, false);
    int32_t c = DrawCreateTexture(GL_NEAREST, false);
    for (auto [nSlot, w] : {std::pair{a, 64}, std::pair{b, 64}, std::pair{c, 32}}) {
        DrawBindTexture(nSlot);
        DrawTextureImage(w, 16, nullptr);
    }
    DrawSetOrtho(0, 1024, 768, 0, 0);
    DrawEnableScissor();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    DrawSetTone(1);
    DrawMode(DRAW_TRIANGLES);
    DrawBindTexture(a);
    Triangle();
    DrawBindTexture(b); // same size: no new scale
    Triangle();
    DrawBindTexture(c);
    Triangle();
    glrec::Clear();
    DrawFlush();
    const std::vector<std::string> expected = {
        Fmt("Enable 0x%X", GL_SCISSOR_TEST),
        Fmt("Enable 0x%X", GL_BLEND),
        Fmt("BlendFunc 0x%X 0x%X", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
        "UseProgram 101",
        "Uniform4fv 12 1 1 1 1",
        Fmt("Uniform4fv 10 %g %g -1 1", 2.0f / 1024, -2.0f / 768),
        Fmt("Uniform2fv 11 %g %g", 1.0f / 64, 1.0f / 16),
        Fmt("BindTexture %u", NameOf(a)),
        "DrawArrays 4 0 3",
        Fmt("BindTexture %u", NameOf(b)),
        "DrawArrays 4 3 3",
        Fmt("Uniform2fv 11 %g %g", 1.0f / 32, 1.0f / 16),
        Fmt("BindTexture %u", NameOf(c)),
        "DrawArrays 4 6 3",
    };
    EXPECT_EQ(glrec::Log(), expected);

    // The applied word survives the flush: an equal command sends nothing.
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    DrawFlush();
    EXPECT_EQ(glrec::Log(), (std::vector<std::string>{"DrawArrays 4 0 3"}));
}

TEST_F(DrawLayerTest, ProgramSwitchResendsUniformsAndPostProcessingValues)
{
    g_draw.programs[2].nZoomStrength = 20;
    g_draw.programs[2].nTcClamp = 21;
    g_draw.zoomStrength[0] = g_draw.zoomStrength[1] = 0.5f;
    g_draw.tcClamp[0] = 99;
    g_draw.tcClamp[1] = 49;
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    DrawFlush();
    // Program 2 with no other field changed.
    g_draw.nState |= 2;
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    DrawFlush();
    std::vector<std::string> log = glrec::Log();
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "UseProgram 102");
    EXPECT_EQ(log[1], "Uniform2fv 20 0.5 0.5");
    EXPECT_EQ(log[2], "Uniform2fv 21 99 49");
    EXPECT_EQ(log[3], "Uniform4fv 12 1 1 1 0");
    EXPECT_EQ(glrec::Calls("Uniform4fv 10").size(), 1u);
    EXPECT_EQ(glrec::Calls("Uniform2fv 11").size(), 1u);
    EXPECT_EQ(log.back(), "DrawArrays 4 0 3");
}

TEST_F(DrawLayerTest, UniformsGoToTheCommandsProgramAndFreeSlotsGetNoParams)
{
    // Slot 0 (no texture) is bound without filter or wrap params.
    DrawBindTexture(0);
    DrawClear();
    DrawFlush();
    EXPECT_GE(glrec::IndexOf("BindTexture 0"), 0);
    EXPECT_TRUE(glrec::Calls("TexParameteri").empty());
    // The texture scale and projection reach the locations of the program
    // the command uses; a program without them is sent nothing.
    g_draw.programs[2].nTcScale = 21;
    g_draw.programs[2].nST = -1;
    g_draw.nState |= 2;
    DrawBindTexture(g_draw.scratch[0].nSlot);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    DrawFlush();
    EXPECT_EQ(glrec::Calls("Uniform2fv 21").size(), 1u);
    EXPECT_TRUE(glrec::Calls("Uniform2fv 11").empty());
    EXPECT_TRUE(glrec::Calls("Uniform4fv 10").empty());
}

TEST_F(DrawLayerTest, FixedPipelineRoundsTexturesAndScalesByTheRoundedSize)
{
    Init(false);
    int32_t nSlot = DrawCreateTexture(GL_LINEAR, false);
    DrawBindTexture(nSlot);
    std::vector<uint32_t> pixels(300 * 200, 0x80402010);
    glrec::Clear();
    DrawTextureImage(300, 200, pixels.data());
    EXPECT_EQ(g_draw.slots[nSlot].nWidth, 512);
    EXPECT_EQ(g_draw.slots[nSlot].nHeight, 256);
    // Allocated empty at the rounded size, then filled with the real pixels
    // (the recorder reads every byte GL would).
    EXPECT_EQ(glrec::Calls("TexImage2D"),
              (std::vector<std::string>{Fmt("TexImage2D 0x%X 512 256 0x%X 0x%X null", GL_RGBA, GL_RGBA,
                                            GL_UNSIGNED_BYTE)}));
    EXPECT_EQ(glrec::Calls("TexSubImage2D"),
              (std::vector<std::string>{Fmt("TexSubImage2D 0 0 300 200 0x%X 0x%X", GL_RGBA, GL_UNSIGNED_BYTE)}));

    DrawSetOrtho(0, 1024, 768, 0, 0);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    DrawFlush();
    EXPECT_GE(glrec::IndexOf(Fmt("Scalef %g %g 1", 1.0f / 512, 1.0f / 256)), 0);
    int nMatrix = glrec::IndexOf(Fmt("MatrixMode 0x%X", GL_PROJECTION));
    ASSERT_GE(nMatrix, 0);
    EXPECT_EQ(glrec::Log()[size_t(nMatrix) + 1], Fmt("LoadMatrixf %g %g -1 1", 2.0f / 1024, -2.0f / 768));
    EXPECT_TRUE(glrec::Calls("UseProgram").empty());
}

TEST_F(DrawLayerTest, UploadsReadOnlyTheCallersBytes)
{
    // Narrow one-channel rows (3 bytes) need an unpack alignment of 1.
    int32_t nLum = DrawCreateTexture(GL_NEAREST, true);
    DrawBindTexture(nLum);
    std::vector<uint8_t> lum(3 * 5, 7);
    DrawTextureImage(3, 5, lum.data());
    DrawTextureSubImage(0, 0, 3, 5, lum.data());
    // With shaders nothing is rounded and the upload is direct.
    int32_t nRgba = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nRgba);
    std::vector<uint32_t> rgba(300 * 200);
    glrec::Clear();
    DrawTextureImage(300, 200, rgba.data());
    EXPECT_EQ(g_draw.slots[nRgba].nWidth, 300);
    EXPECT_EQ(glrec::Calls("TexImage2D").size(), 1u);
    EXPECT_TRUE(glrec::Calls("TexSubImage2D").empty());
}

TEST_F(DrawLayerTest, UploadBindsAtOnceAndForcesARebindAtTheNextFlush)
{
    int32_t nSlot = DrawCreateTexture(GL_LINEAR, false);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    DrawFlush(); // GL now has slot 0
    DrawBindTexture(nSlot);
    glrec::Clear();
    DrawTextureImage(4, 4, nullptr);
    std::vector<std::string> expected = {
        Fmt("BindTexture %u", NameOf(nSlot)),
        Fmt("TexParameteri 0x%X 0x%X", GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        Fmt("TexParameteri 0x%X 0x%X", GL_TEXTURE_MIN_FILTER, GL_LINEAR),
        Fmt("TexParameteri 0x%X 0x%X", GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
        Fmt("TexParameteri 0x%X 0x%X", GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
        Fmt("TexImage2D 0x%X 4 4 0x%X 0x%X null", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE),
    };
    EXPECT_EQ(glrec::Log(), expected);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    DrawFlush();
    EXPECT_GE(glrec::IndexOf(Fmt("BindTexture %u", NameOf(nSlot))), 0);
    EXPECT_EQ(glrec::Calls("Uniform2fv 11").size(), 1u);
}

TEST_F(DrawLayerTest, DeletedTextureSurvivesUntilAfterTheSwap)
{
    bool bPresented = false;
    static bool* s_pPresented;
    s_pPresented = &bPresented;
    g_pfnDrawPresent = [] { *s_pPresented = true; };
    int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
    GLuint nName = NameOf(nSlot);
    DrawBindTexture(nSlot);
    DrawTextureImage(8, 8, nullptr);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    DrawDeleteTexture(nSlot);
    EXPECT_EQ(DrawCreateTexture(GL_NEAREST, false), nSlot + 1); // still taken
    glrec::Clear();
    DrawSwapBuffers();
    g_pfnDrawPresent = nullptr;
    EXPECT_TRUE(bPresented);
    int nDraw = glrec::IndexOf("DrawArrays 4 0 3");
    int nDelete = glrec::IndexOf(Fmt("DeleteTextures %u", nName));
    ASSERT_GE(nDraw, 0);
    EXPECT_GT(nDelete, nDraw);
    EXPECT_EQ(glrec::Calls("DeleteTextures").size(), 1u);
    EXPECT_EQ(g_draw.slots[nSlot].nName, 0u);
    EXPECT_EQ(g_draw.slots[nSlot].nWidth, 0);
    EXPECT_EQ(DrawCreateTexture(GL_NEAREST, false), nSlot);
}

TEST_F(DrawLayerTest, SlotsRunOutAtTheLastOne)
{
    // Two slots hold the scratch textures.
    for (int32_t i = 0; i < DRAW_MAX_SLOTS - 3; ++i)
        ASSERT_NE(DrawCreateTexture(GL_NEAREST, false), 0) << i;
    EXPECT_NE(g_draw.slots[DRAW_MAX_SLOTS - 1].nName, 0u);
    EXPECT_EQ(DrawCreateTexture(GL_NEAREST, false), 0);
}

TEST_F(DrawLayerTest, ScratchAreasPackIntoRowsAndFlushWhenFull)
{
    DrawScratchTexture& s = g_draw.scratch[0];
    uint32_t* p0 = DrawAllocScratch(600, 10, GL_NEAREST);
    uint32_t* p1 = DrawAllocScratch(600, 20, GL_NEAREST);
    EXPECT_EQ(p0, s.pPixels);
    EXPECT_EQ(p1, s.pPixels + 10 * 1024);
    EXPECT_EQ(s.nRowTop, 10);
    EXPECT_EQ(DrawAllocScratch(0, 5, GL_NEAREST), p1); // nothing reserved

    // A row of height 500 with its cursor at 1020: a 10 x 600 area starts a
    // row at 500, finds 1100 > 1022, flushes and lands at (0, 0).
    s.nRowTop = 0;
    s.nRowHeight = 500;
    s.nCursorX = 1020;
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    glrec::Clear();
    EXPECT_EQ(DrawAllocScratch(10, 600, GL_NEAREST), s.pPixels);
    // The scratch image is made at this first upload, with its white texel.
    EXPECT_EQ(glrec::Calls("TexSubImage2D").size(), 2u);
    EXPECT_EQ(glrec::Calls("TexSubImage2D")[0], Fmt("TexSubImage2D 1022 1022 2 2 0x%X 0x%X", GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(s.nAreaX, 0);
    EXPECT_EQ(s.nAreaY, 0);
    EXPECT_EQ(s.nRowHeight, 600);
    EXPECT_EQ(g_draw.nState >> DRAW_TEXTURE_SHIFT & 511, uint32_t(s.nSlot));
}

// An area wider or taller than a scratch texture (less its two white rows)
// is refused and reserves nothing; the largest one that fits is reserved.
TEST_F(DrawLayerTest, ScratchAreaLargerThanTheTextureIsRefused)
{
    DrawScratchTexture& s = g_draw.scratch[1];
    const struct {
        int32_t nWidth, nHeight;
        bool bFits;
    } cases[] = {{DRAW_SCRATCH_SIZE + 1, 1, false}, {1, DRAW_SCRATCH_SIZE - 1, false}, {100, 1100, false},
                 {-1, 5, false}, {DRAW_SCRATCH_SIZE, DRAW_SCRATCH_SIZE - 2, true}};
    for (const auto& c : cases) {
        DrawFlush();
        s.nRowTop = s.nRowHeight = s.nCursorX = 0;
        uint32_t* p = DrawAllocScratch(c.nWidth, c.nHeight, GL_LINEAR);
        EXPECT_EQ(p != nullptr, c.bFits) << c.nWidth << " x " << c.nHeight;
        EXPECT_EQ(s.nRowHeight, c.bFits ? c.nHeight : 0) << c.nWidth << " x " << c.nHeight;
    }
}

TEST_F(DrawLayerTest, ScratchReachesGLOnlyWithAFlushThatDraws)
{
    DrawScratchTexture& s = g_draw.scratch[1];
    uint32_t* p = DrawAllocScratch(4, 3, GL_LINEAR);
    p[0] = 0x12345678;
    DrawFlush(); // nothing queued: nothing uploaded
    EXPECT_TRUE(glrec::Log().empty());
    DrawAllocScratch(4, 2, GL_LINEAR);
    DrawTexCoord(1, 1);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    EXPECT_EQ(g_draw.vertices[0].u, 5); // relative to the area at (4, 0)
    DrawFlush();
    EXPECT_EQ(glrec::Calls("TexSubImage2D"),
              (std::vector<std::string>{Fmt("TexSubImage2D 0 0 1024 3 0x%X 0x%X", GL_RGBA, GL_UNSIGNED_BYTE)}));
    EXPECT_EQ(glrec::LastRgbaUpload()[0], 0x12345678u);
    EXPECT_EQ(s.pPixels[0], 0u);
    EXPECT_EQ(s.nRowTop + s.nRowHeight + s.nCursorX, 0);
    // The upload happens before the first command.
    EXPECT_LT(glrec::IndexOf(Fmt("TexSubImage2D 0 0 1024 3 0x%X 0x%X", GL_RGBA, GL_UNSIGNED_BYTE)),
              glrec::IndexOf("DrawArrays 4 0 3"));
    // The primitive is points again after a flush.
    EXPECT_EQ(g_draw.nState & DRAW_PRIMITIVE_MASK, 0u);
}

TEST_F(DrawLayerTest, UntexturedDrawingSamplesTheWhiteCorner)
{
    DrawAllocScratch(100, 50, GL_NEAREST);
    DrawAllocScratch(100, 50, GL_NEAREST);
    DrawDisable(GL_TEXTURE_2D);
    DrawVertex(0, 0);
    // Past the last texel is clamped to it, and the corner 2 x 2 is white.
    EXPECT_GE(g_draw.vertices[0].u, 1023);
    EXPECT_GE(g_draw.vertices[0].v, 1023);
    EXPECT_EQ(g_draw.nState >> DRAW_TEXTURE_SHIFT & 511, uint32_t(g_draw.scratch[0].nSlot));
    EXPECT_EQ(g_draw.slots[g_draw.scratch[0].nSlot].nWrapS, GL_CLAMP_TO_EDGE);
}

TEST_F(DrawLayerTest, InitAttachesTheStoreAndTheFirstUntexturedDrawMakesTheWhiteTexel)
{
    glrec::Install();
    DrawCaps caps;
    caps.nGLVersion = 11; // before 1.2: GL_CLAMP and byte-wise BGRA
    caps.bBGRA = true;
    DrawInit(caps);
    EXPECT_EQ(glrec::Log().front(), Fmt("PixelStorei 0x%X 1", GL_UNPACK_ALIGNMENT));
    EXPECT_EQ(glrec::Calls("EnableClientState").size(), 3u);
    EXPECT_EQ(g_draw.nApplied, 0xFFFFFFFFu);
    EXPECT_EQ(g_draw.nForced, 0xFFFFFFFFu);
    // The scratch images wait: a flush that only clears makes neither.
    EXPECT_TRUE(glrec::Calls("TexImage2D").empty());
    DrawClear();
    DrawFlush();
    EXPECT_TRUE(glrec::Calls("TexImage2D").empty());
    EXPECT_TRUE(glrec::Calls("TexSubImage2D").empty());
    DrawDisable(GL_TEXTURE_2D);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    DrawFlush();
    EXPECT_EQ(glrec::Calls("TexImage2D"),
              (std::vector<std::string>{Fmt("TexImage2D 0x%X 1024 1024 0x%X 0x%X null", GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE)}));
    EXPECT_EQ(glrec::Calls("TexSubImage2D"),
              (std::vector<std::string>{Fmt("TexSubImage2D 1022 1022 2 2 0x%X 0x%X", GL_BGRA, GL_UNSIGNED_BYTE)}));
    EXPECT_EQ(g_draw.slots[g_draw.scratch[0].nSlot].nWrapT, GL_CLAMP);
}

TEST_F(DrawLayerTest, AClearLeavesTheProgramAndItsUniformsToTheNextDraw)
{
    DrawSetTone(1);
    DrawClear();
    DrawFlush();
    EXPECT_EQ(glrec::IndexOf("UseProgram 101"), -1);
    EXPECT_NE(glrec::IndexOf(Fmt("Clear 0x%X", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)), -1);
    DrawMode(DRAW_TRIANGLES);
    Triangle();
    DrawFlush();
    EXPECT_NE(glrec::IndexOf("UseProgram 101"), -1);
}

TEST_F(DrawLayerTest, FullStoresFlushEarlyAndTheStackRefuses)
{
    // Vertex store: every run is kept whole across the early flush.
    DrawMode(DRAW_TRIANGLES);
    const int32_t nRuns = DRAW_MAX_VERTICES / 4 + 10;
    for (int32_t r = 0; r < nRuns; ++r) {
        DrawVertex(int16_t(r), 0);
        DrawVertex(0, 0);
        DrawVertex(0, 0);
        DrawVertex(0, 0);
        DrawEnd();
    }
    EXPECT_EQ(glrec::Calls("DrawArrays").size(), 1u);
    EXPECT_EQ(g_draw.nCommands, 1);
    EXPECT_EQ(g_draw.commands[0].nCount, 4 * (nRuns - DRAW_MAX_VERTICES / 4));
    EXPECT_EQ(g_draw.vertices[0].x, DRAW_MAX_VERTICES / 4); // the straddling run, moved whole
    EXPECT_EQ(g_draw.nState & DRAW_PRIMITIVE_MASK, uint32_t(DRAW_TRIANGLES) << DRAW_PRIMITIVE_SHIFT);

    // Command store: alternating words never merge.
    DrawResetLists();
    glrec::Clear();
    for (int32_t i = 0; i <= DRAW_MAX_COMMANDS; ++i) {
        DrawMode(DRAW_TRIANGLES);
        DrawBindTexture(1 + i % 2);
        Triangle();
    }
    EXPECT_EQ(glrec::Calls("DrawArrays").size(), size_t(DRAW_MAX_COMMANDS));
    EXPECT_EQ(g_draw.nCommands, 1);
    EXPECT_EQ(g_draw.commands[0].nFirst, 0);

    // State stack: four deep.
    for (int32_t i = 0; i < DRAW_STACK_DEPTH; ++i) {
        DrawBindTexture(i);
        EXPECT_TRUE(DrawPushState());
    }
    EXPECT_FALSE(DrawPushState());
    for (int32_t i = DRAW_STACK_DEPTH - 1; i >= 0; --i) {
        EXPECT_TRUE(DrawPopState());
        EXPECT_EQ(g_draw.nState >> DRAW_TEXTURE_SHIFT & 511, uint32_t(i));
    }
    EXPECT_FALSE(DrawPopState());
}

TEST_F(DrawLayerTest, ViewportScissorAndReadBack)
{
    DrawViewport(0, 0, 800, 600);
    DrawViewport(0, 0, 800, 600);
    g_draw.nWindowWidth = 2048;
    g_draw.nWindowHeight = 1536;
    SetScissorRect(CRect(10, 20, 110, 70));
    uint32_t pixel = 0;
    DrawReadPixels(1, 2, 1, 1, &pixel);
    std::vector<std::string> expected = {
        "Viewport 0 0 800 600",
        "Scissor 20 1396 200 100",
        "Finish",
        Fmt("ReadPixels 1 2 1 1 0x%X 0x%X", GL_RGBA, GL_UNSIGNED_BYTE),
    };
    EXPECT_EQ(glrec::Log(), expected);
    DrawSetWindowProjection();
    const float* p = g_draw.projection[3];
    EXPECT_FLOAT_EQ(p[0] * 2048 + p[2], 1.0f);
    EXPECT_FLOAT_EQ(p[1] * 1536 + p[3], -1.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
}

TEST_F(DrawLayerTest, CompressedPagesGoToGLOrThroughTheDecoder)
{
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}; // red/blue, all index 0
    int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nSlot);
    glrec::Clear();
    DrawCompressedTextureImage(4, 4, DXT_PAGE_DXT5, 16, block);
    EXPECT_EQ(glrec::Calls("CompressedTexImage2D"),
              (std::vector<std::string>{Fmt("CompressedTexImage2D 0x%X 4 4 16", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)}));

    Init(true, 21, false);
    nSlot = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nSlot);
    DrawCompressedTextureImage(4, 4, DXT_PAGE_DXT1, 8, block);
    EXPECT_EQ(glrec::Calls("TexImage2D").back(),
              Fmt("TexImage2D 0x%X 4 4 0x%X 0x%X data", GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_EQ(glrec::LastRgbaUpload()[15], 0xFF0000FFu);
    EXPECT_EQ(g_draw.slots[nSlot].nWidth, 4);
}

TEST(GLDispatchTest, LoaderFillsEntriesByGLNameAndCountsTheMissing)
{
    static int s_nEnabled;
    s_nEnabled = 0;
    auto lookup = [](const char* pszName) -> void* {
        if (std::string(pszName) != "glEnable")
            return nullptr;
        void (*pfn)(GLenum) = [](GLenum) { ++s_nEnabled; };
        return reinterpret_cast<void*>(pfn);
    };
    EXPECT_EQ(LoadGLDispatch(lookup), int32_t(sizeof(SGLDispatch) / sizeof(void*)) - 1);
    ASSERT_NE(g_gl.Enable, nullptr);
    g_gl.Enable(GL_BLEND);
    EXPECT_EQ(s_nEnabled, 1);
    EXPECT_EQ(g_gl.CompressedTexImage2D, nullptr);
    // An entry missing under its core name is taken by its extension name.
    auto extension = [](const char* pszName) -> void* {
        void (*pfn)(GLenum, GLuint) = [](GLenum, GLuint) {};
        return std::string(pszName) == "glBindFramebufferEXT" ? reinterpret_cast<void*>(pfn) : nullptr;
    };
    LoadGLDispatch(extension);
    EXPECT_NE(g_gl.BindFramebuffer, nullptr);
    EXPECT_EQ(g_gl.GenFramebuffers, nullptr);
    // The error helper reports the first pending error and drains the rest.
    static int s_nPending;
    s_nPending = 2;
    g_gl.GetError = []() -> GLenum { return s_nPending-- > 0 ? GLenum(GL_INVALID_ENUM) : GLenum(GL_NO_ERROR); };
    EXPECT_EQ(CHECK_GL_ERROR("test"), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(CHECK_GL_ERROR("test"), GLenum(GL_NO_ERROR));
    g_gl = SGLDispatch{};
    EXPECT_EQ(CHECK_GL_ERROR("test"), GLenum(GL_NO_ERROR)); // no glGetError: nothing to report
}

// --- Software decoding of compressed pages ---------------------------------

// Colour block with c0 = pure blue and c1 = pure red, in the given order.
void PutColours(uint8_t* p, uint16_t c0, uint16_t c1, uint32_t nIndexes)
{
    p[0] = uint8_t(c0);
    p[1] = uint8_t(c0 >> 8);
    p[2] = uint8_t(c1);
    p[3] = uint8_t(c1 >> 8);
    for (int32_t i = 0; i < 4; ++i)
        p[4 + i] = uint8_t(nIndexes >> (8 * i));
}

TEST(DxtPageTest, Dxt3UsesExplicitAlphaAndFourColoursAlways)
{
    uint8_t block[16] = {};
    // Alpha nibbles: texel k gets k.
    for (int32_t k = 0; k < 16; ++k)
        block[k / 2] |= uint8_t(k << (4 * (k & 1)));
    // c0 < c1 would be the three-colour mode in DXT1; index 3 must not be black.
    PutColours(block + 8, 0x001F, 0xF800, 0xFFFFFFFF);
    uint32_t px[16];
    ASSERT_TRUE(DecodeDxtPage(DXT_PAGE_DXT3, 4, 4, block, sizeof block, px));
    for (int32_t k = 0; k < 16; ++k)
        EXPECT_EQ(px[k] >> 24, uint32_t(k * 17)) << k;
    // 1/3 blue + 2/3 red.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x5500AAu);
    // Equal ends: every index gives c0.
    PutColours(block + 8, 0x07E0, 0x07E0, 0xFFFFFFFF);
    ASSERT_TRUE(DecodeDxtPage(DXT_PAGE_DXT3, 4, 4, block, sizeof block, px));
    EXPECT_EQ(px[5] & 0xFFFFFF, 0x00FF00u);
}

TEST(DxtPageTest, Dxt5InterpolatesAlphaInBothModes)
{
    struct Case {
        uint8_t a0, a1;
        uint32_t expected[8];
    };
    const Case cases[] = {
        {210, 70, {210, 70, 190, 170, 150, 130, 110, 90}},
        {70, 210, {70, 210, 98, 126, 154, 182, 0, 255}},
    };
    for (const Case& c : cases) {
        uint8_t block[16] = {c.a0, c.a1};
        // Texel k takes alpha index k % 8.
        uint64_t nBits = 0;
        for (int32_t k = 0; k < 16; ++k)
            nBits |= uint64_t(k % 8) << (3 * k);
        for (int32_t i = 0; i < 6; ++i)
            block[2 + i] = uint8_t(nBits >> (8 * i));
        PutColours(block + 8, 0xF800, 0x001F, 0);
        uint32_t px[16];
        ASSERT_TRUE(DecodeDxtPage(DXT_PAGE_DXT5, 4, 4, block, sizeof block, px));
        for (int32_t k = 0; k < 16; ++k)
            EXPECT_EQ(px[k] >> 24, c.expected[k % 8]) << int(c.a0) << " texel " << k;
        EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu);
    }
}

TEST(DxtPageTest, Dxt1PagesMatchTheBlockDecoderAndEdgesAndShortDataAreSafe)
{
    // 6 x 6 page: 2 x 2 blocks, the right and bottom ones hanging over.
    uint8_t data[32];
    for (int32_t i = 0; i < 32; ++i)
        data[i] = uint8_t(i * 37 + 11);
    std::vector<uint32_t> page(36);
    ASSERT_TRUE(DecodeDxtPage(DXT_PAGE_DXT1, 6, 6, data, sizeof data, page.data()));
    std::vector<uint32_t> full(64);
    for (int32_t b = 0; b < 4; ++b)
        DecodeDXT1BlockAt(4 * (b % 2), 4 * (b / 2), 8, data + 8 * b, full.data());
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(page[size_t(y * 6 + x)], full[size_t(y * 8 + x)]) << x << "," << y;
    EXPECT_EQ(DxtPageBytes(DXT_PAGE_DXT5, 6, 6), 64);

    // Short data decodes what it covers; unknown formats decode nothing.
    EXPECT_FALSE(DecodeDxtPage(DXT_PAGE_DXT1, 6, 6, data, 20, page.data()));
    EXPECT_EQ(page[0], full[0]);
    EXPECT_EQ(page[5 * 6 + 5], 0u);
    EXPECT_FALSE(DecodeDxtPage(3, 6, 6, data, sizeof data, page.data()));
    EXPECT_EQ(page[0], 0u);
}

} // namespace
