// Animation cells drawn through the scratch textures on a real context:
// placement at the frame's centre, mirroring, the border that keeps
// neighbouring texels out, the size limit, and the composition canvas in
// which walls cut the creature out.

#include <gtest/gtest.h>

#include <vector>

#include "bam_writer.h"
#include "tests/video/gl_context.h"
#include "tests/video/grey_readback.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPolygon.h"

namespace {

class CTestCellRes : public CRes, public CCellData {
public:
    bool Parse(void* pData) override { return ParseCell(static_cast<const uint8_t*>(pData), GetSize()); }
    void OnRelease() override { ReleaseCell(); }
};

// A cell over an animation resource of its own.
struct STestCell {
    explicit STestCell(const BamV1& bam)
    {
        Bytes data = WriteBamV1(bam);
        res.SetData(data.data(), uint32_t(data.size()), -1, true);
        cell.m_cResCell.m_pRes = &res;
    }
    CTestCellRes res;
    CVidCell cell;
};

// One sequence of one frame with its centre at (0, 0).
BamV1 OneFrame(uint16_t nWidth, uint16_t nHeight, const Bytes& pixels)
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{nWidth, nHeight, 0, 0, true, pixels});
    bam.sequences = {{1, 0}};
    bam.lookup = {0};
    return bam;
}

constexpr int32_t kCanvasSize = 256;
constexpr uint8_t kDark = 0x40, kLight = 0xC0, kMid = 0x80;

// Sequence 0: one 4 x 2 frame with its centre at (2, 1): the top row dark,
// dark, light, light; the bottom row mid grey. Sequence 1: an empty frame.
// Sequence 2: a frame 513 pixels wide.
Bytes GreyCell()
{
    BamV1 bam;
    bam.nTransparent = 0;
    bam.frames.push_back(BamFrame{4, 2, 2, 1, true, {10, 10, 11, 11, 12, 12, 12, 12}});
    bam.frames.push_back(BamFrame{0, 0, 0, 0, true, {}});
    bam.frames.push_back(BamFrame{513, 1, 0, 0, true, Bytes(513, 10)});
    bam.sequences = {{1, 0}, {1, 1}, {1, 2}};
    bam.lookup = {0, 1, 2};
    bam.palette[10] = kDark * 0x010101u;
    bam.palette[11] = kLight * 0x010101u;
    bam.palette[12] = kMid * 0x010101u;
    return WriteBamV1(bam);
}

class CellDrawTest : public GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        // The fixed pipeline samples only with texturing on, as the GL
        // start-up leaves it.
        g_gl.Enable(GL_TEXTURE_2D);
        Bytes data = GreyCell();
        m_res.SetData(data.data(), uint32_t(data.size()), -1, true);
        m_cell.m_cResCell.m_pRes = &m_res;
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
    }
    void TearDown() override
    {
        g_pVidMode = m_pOldVidMode;
        GLContextTest::TearDown();
    }

    CTestCellRes m_res;
    CVidCell m_cell;
    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

} // namespace

// Drawn at (100, 50) the frame's top-left corner is (98, 49); the ring of
// pixels around it stays black, so the border texels do not bleed in.
TEST_F(CellDrawTest, FrameLandsAtItsCentreMirroredAsAsked)
{
    using Rows = std::vector<uint32_t>;
    struct Case {
        uint32_t dwFlags;
        Rows inner; // the 4 x 2 frame as drawn
    };
    const Case cases[] = {
        {0, {kDark, kDark, kLight, kLight, kMid, kMid, kMid, kMid}},
        {VID_DRAW_MIRROR_X, {kLight, kLight, kDark, kDark, kMid, kMid, kMid, kMid}},
        {VID_DRAW_MIRROR_Y, {kMid, kMid, kMid, kMid, kDark, kDark, kLight, kLight}},
        {VID_DRAW_MIRROR_X | VID_DRAW_MIRROR_Y, {kMid, kMid, kMid, kMid, kLight, kLight, kDark, kDark}},
    };
    for (const Case& c : cases) {
        DrawClear();
        m_cell.SequenceSet(0);
        EXPECT_TRUE(m_cell.Render(100, 50, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, c.dwFlags, -1));
        EXPECT_EQ(m_cell.m_pFrame, nullptr) << "the cached frame is dropped after a draw";
        Rows px = Grey(97, 48, 6, 4);
        Rows expected(24, 0);
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t col = 0; col < 4; ++col)
                expected[size_t(r + 1) * 6 + col + 1] = c.inner[size_t(r) * 4 + col];
        EXPECT_EQ(px, expected) << "flags " << c.dwFlags;
    }
}

// A wall over the screen columns 98..99 halves the alpha there, mirrored or
// not: the fill mirrors the wall into the unmirrored frame.
TEST_F(CellDrawTest, WallPolygonsHalveTheAlphaWhereTheyStand)
{
    const CVidPolygonVertex corners[4] = {{98, 40}, {99, 40}, {99, 60}, {98, 60}};
    CVidPolygon wall;
    wall.SetVertices16(corners, 4);
    const uint32_t nHalfDark = kDark * 127 / 255, nHalfLight = kLight * 127 / 255;
    struct Case {
        uint32_t dwFlags;
        std::vector<uint32_t> top; // the frame's top row as drawn
    };
    const Case cases[] = {
        {0, {nHalfDark, nHalfDark, kLight, kLight}},
        {VID_DRAW_MIRROR_X, {nHalfLight, nHalfLight, kDark, kDark}},
    };
    for (const Case& c : cases) {
        DrawClear();
        ASSERT_TRUE(m_cell.Render(100, 50, CRect(0, 0, kCanvasSize, kCanvasSize), &wall, 1, c.dwFlags, -1));
        std::vector<uint32_t> px = Grey(98, 49, 4, 1);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(double(px[i]), double(c.top[i]), 2.0) << "flags " << c.dwFlags << " column " << i;
    }
}

TEST_F(CellDrawTest, ClipCutsTheFrame)
{
    EXPECT_TRUE(m_cell.Render(100, 50, CRect(0, 0, 100, kCanvasSize), nullptr, 0, 0, -1));
    EXPECT_EQ(Grey(98, 49, 4, 1), (std::vector<uint32_t>{kDark, kDark, 0, 0}));
}

TEST_F(CellDrawTest, EmptyAndOversizedFrames)
{
    const int32_t nBefore = g_draw.nCommands;
    m_cell.SequenceSet(1);
    EXPECT_TRUE(m_cell.Render(100, 50, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1)) << "empty: nothing to draw";
    m_cell.SequenceSet(2);
    EXPECT_FALSE(m_cell.Render(100, 50, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1)) << "wider than 512";
    EXPECT_EQ(g_draw.nCommands, nBefore);

    CVidCell none;
    EXPECT_FALSE(none.Render(100, 50, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1)) << "no resource";
}

// A 20 x 20 frame with the border flag takes a 22 x 22 area and samples it
// one texel in.
TEST_F(CellDrawTest, BorderAreaIsTwoLargerAndSampledOneIn)
{
    BamV1 bam = OneFrame(20, 20, Bytes(400, 10));
    bam.palette[10] = 0x00FFFFFF;
    STestCell test(bam);
    ASSERT_TRUE(test.cell.Render(0, 0, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1));
    const DrawScratchTexture& linear = g_draw.scratch[1];
    EXPECT_EQ(linear.nCursorX - linear.nAreaX, 22);
    EXPECT_EQ(linear.nRowHeight, 22);
    const DrawCommand& cmd = g_draw.commands[g_draw.nCommands - 1];
    const DrawVertexEntry& first = g_draw.vertices[cmd.nFirst];
    EXPECT_EQ(first.u, linear.nAreaX + 1);
    EXPECT_EQ(first.v, linear.nAreaY + 1);
}

TEST_F(CellDrawTest, EntryPointsAreRelativeToTheDrawRectangle)
{
    m_vidMode.SetDrawRect(CRect(50, 60, 200, 200));
    EXPECT_TRUE(m_vidMode.RenderCellAt(&m_cell, 10, 10, 0, -1));
    // Top-left (50 + 10 - 2, 60 + 10 - 1).
    EXPECT_EQ(Grey(58, 69, 4, 1), (std::vector<uint32_t>{kDark, kDark, kLight, kLight}));

    DrawClear();
    // The clip moves with the rectangle: (0, 0, 11, ...) becomes (50, 60, 61, ...).
    EXPECT_TRUE(m_vidMode.RenderCellClipped(&m_cell, 10, 10, CRect(0, 0, 11, 100), 0));
    EXPECT_EQ(Grey(58, 69, 4, 1), (std::vector<uint32_t>{kDark, kDark, kLight, 0}));
}

// The creature is composed in the canvas at (8, 9); a wall quad over its
// left half halves the alpha there; the canvas is then drawn as one quad.
TEST_F(CellDrawTest, CanvasCompositionWithWallCutOut)
{
    m_vidMode.SetViewRect(CRect(0, 0, 64, 64));
    EXPECT_EQ(m_vidMode.m_rDraw.Width(), 64);
    EXPECT_TRUE(m_vidMode.RenderCellShaded(&m_cell, 10, 10, 0, -1));
    EXPECT_EQ(g_draw.nCommands, 0) << "composing draws nothing by itself";
    const CRect rWall(8, 9, 9, 11); // columns 8..9 and rows 9..11, edges inclusive
    EXPECT_TRUE(m_vidMode.FillQuad(0, &rWall, CPoint()));
    EXPECT_TRUE(m_vidMode.RenderCell(CRect(0, 0, 64, 64), 100, 100, 0, 0, CRect(0, 0, kCanvasSize, kCanvasSize), 0));
    std::vector<uint32_t> px = Grey(108, 109, 4, 2);
    const uint32_t nHalfDark = kDark * 127 / 255, nHalfMid = kMid * 127 / 255;
    const std::vector<uint32_t> expected{nHalfDark, nHalfDark, kLight, kLight, nHalfMid, nHalfMid, kMid, kMid};
    ASSERT_EQ(px.size(), expected.size());
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_NEAR(double(px[i]), double(expected[i]), 2.0) << i;

    // Mirrored, the canvas comes out turned around its centre column.
    DrawClear();
    m_vidMode.SetViewRect(CRect(0, 0, 16, 16));
    m_vidMode.RenderCellShaded(&m_cell, 2, 1, 0, -1); // frame at (0, 0) of the canvas
    m_vidMode.RenderCell(CRect(0, 0, 16, 16), 100, 100, 0, 0, CRect(0, 0, kCanvasSize, kCanvasSize), VID_DRAW_MIRROR_X);
    // Centre x becomes 16 - 0: the canvas spans 84..99 and its column 0 is at 99.
    EXPECT_EQ(Grey(96, 100, 4, 1), (std::vector<uint32_t>{kLight, kLight, kDark, kDark}));
}

// A cell whose shadow is off draws its shadow entry (index 1) transparent.
TEST_F(CellDrawTest, ShadowEntryOffIsNotDrawn)
{
    BamV1 bam = OneFrame(2, 1, {1, 10});
    bam.palette[1] = 0x00202020;
    bam.palette[10] = kDark * 0x010101u;
    STestCell test(bam);
    CVidCell& cell = test.cell;
    ASSERT_TRUE(cell.Render(10, 10, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1));
    EXPECT_NE(Grey(10, 10, 1, 1)[0], 0u) << "shadow on";
    DrawClear();
    cell.m_bShadow = 0;
    ASSERT_TRUE(cell.Render(10, 10, CRect(0, 0, kCanvasSize, kCanvasSize), nullptr, 0, 0, -1));
    EXPECT_EQ(Grey(10, 10, 2, 1), (std::vector<uint32_t>{0, kDark}));
}

// Composing within a rectangle of the canvas keeps the rest of the frame out.
TEST_F(CellDrawTest, ComposeInRectClipsTheFrame)
{
    m_vidMode.SetViewRect(CRect(0, 0, 32, 32));
    m_cell.RealizePalette(0);
    EXPECT_TRUE(m_vidMode.RenderCellInRect(&m_cell, 10, 10, CRect(0, 0, 10, 32), 0));
    m_vidMode.RenderCell(CRect(0, 0, 32, 32), 100, 100, 0, 0, CRect(0, 0, kCanvasSize, kCanvasSize), 0);
    EXPECT_EQ(Grey(108, 109, 4, 1), (std::vector<uint32_t>{kDark, kDark, 0, 0}));
}

TEST_F(CellDrawTest, CanvasNeverWrittenOutsideItsArea)
{
    m_vidMode.SetViewRect(CRect(0, 0, 8, 8));
    const DrawScratchTexture& nearest = g_draw.scratch[0];
    // Sentinels right of the canvas and below it.
    auto texel = [&](int32_t x, int32_t y) -> uint32_t& {
        return nearest.pPixels[size_t(nearest.nAreaY + y) * DRAW_SCRATCH_SIZE + nearest.nAreaX + x];
    };
    for (int32_t i = 0; i < 16; ++i) {
        texel(8 + i, 0) = texel(8 + i, 7) = 0xFFFFFFFF;
        texel(i, 8) = 0xFFFFFFFF;
    }
    // A creature across the canvas's right edge, with the border flag, and
    // wall quads reaching far past the canvas on every side.
    EXPECT_TRUE(m_vidMode.RenderCellShaded(&m_cell, 7, 7, VID_DRAW_BORDER, -1));
    const CRect rHuge(0, 0, 5000, 5000);
    EXPECT_TRUE(m_vidMode.FillQuad(0, &rHuge, CPoint()));
    EXPECT_EQ(m_vidMode.FillQuad(0, nullptr, CPoint()), 0);
    EXPECT_EQ(texel(5, 6) & 0xFF, kDark) << "the part inside is composed";
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(texel(8 + i, 0), 0xFFFFFFFFu) << i;
        EXPECT_EQ(texel(8 + i, 7), 0xFFFFFFFFu) << i;
        EXPECT_EQ(texel(i, 8), 0xFFFFFFFFu) << i;
    }
}

// A view taller than the scratch texture composes into the part that fits,
// and the flush that uploads the canvas stays inside the pixel buffer.
TEST_F(CellDrawTest, ViewTallerThanTheScratchTextureIsClipped)
{
    m_vidMode.SetViewRect(CRect(0, 0, 100, 1100));
    const DrawScratchTexture& nearest = g_draw.scratch[0];
    EXPECT_EQ(nearest.nRowHeight, DRAW_SCRATCH_SIZE - 2);
    EXPECT_TRUE(m_vidMode.RenderCellShaded(&m_cell, 10, 1010, 0, -1));
    const CRect rHuge(0, 0, 5000, 5000);
    EXPECT_TRUE(m_vidMode.FillQuad(0, &rHuge, CPoint()));
    EXPECT_TRUE(m_vidMode.RenderCell(CRect(0, 0, 100, 1100), 0, 0, 0, 0, CRect(0, 0, kCanvasSize, kCanvasSize), 0));
    DrawFlush();
    EXPECT_EQ(nearest.nRowTop + nearest.nRowHeight, 0);
}

// A wall polygon goes into the canvas by the general fill, or with the
// alternate flag by the convex fill; the two differ for a notched shape
// that is not monotone in y.
TEST_F(CellDrawTest, AlternateWallPolygonUsesTheConvexFill)
{
    const CVidPolygonVertex notch[] = {{0, 0}, {2, 0}, {2, 3}, {4, 3}, {4, 0}, {6, 0}, {6, 5}, {0, 5}};
    CVidPolygon polygon;
    polygon.SetVertices(notch, 8);
    const CRect rClip(0, 0, 8, 8);
    const uint32_t nInk = 0xFF123456;
    auto reference = [&](bool bAlternate) {
        std::vector<uint32_t> pixels(64, 0);
        if (bAlternate)
            polygon.FillDithered(pixels.data(), 32, rClip, nInk, 1, CPoint());
        else
            polygon.Fill(pixels.data(), 32, rClip, nInk, 1, CPoint());
        return pixels;
    };
    ASSERT_NE(reference(false), reference(true));
    for (bool bAlternate : {false, true}) {
        m_vidMode.SetViewRect(CRect(0, 0, 16, 16));
        const DrawScratchTexture& nearest = g_draw.scratch[0];
        auto texel = [&](int32_t x, int32_t y) -> uint32_t& {
            return nearest.pPixels[size_t(nearest.nAreaY + y) * DRAW_SCRATCH_SIZE + nearest.nAreaX + x];
        };
        std::vector<uint32_t> drawn(64);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                texel(x, y) = 0;
        EXPECT_TRUE(m_vidMode.DrawPolygon(&polygon, rClip, nInk, 1, CPoint(), bAlternate));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                drawn[size_t(y * 8 + x)] = texel(x, y);
        EXPECT_EQ(drawn, reference(bAlternate)) << (bAlternate ? "alternate" : "general");
        DrawFlush();
    }
}
