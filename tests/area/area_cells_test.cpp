// Objects drawn into the area view on a real GL context: the cell protocol
// from decoding to the quad on the screen, the halt's tones, the walls cut
// out of the composed frame (which stand in front, which blocks are looked
// at, how often a polygon is cut, damaged wall data), outlines and the
// ground glow. Composed pixels are read from the canvas, drawn ones from the
// window, and the draw layer's commands are read where nothing is flushed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "area/Vistaron.h"
#include "area/area_fixture.h"
#include "area/wed_writer.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"
#include "video/gl_context.h"
#include "video/grey_readback.h"

namespace {

using wed_writer::Vertex;
using wed_writer::Wall;
using wed_writer::Walls;

constexpr uint32_t kCellsInk = 0xFF336699u;       // canvas pixel before a cut
constexpr uint32_t kCellsHalfInk = 0x7F336699u;   // the same, alpha halved
constexpr int32_t kCellsAreaWidth = 1280;          // 2 x 2 blocks of 640 x 480
constexpr int32_t kCellsAreaHeight = 960;          //
constexpr uint8_t kDark = 0x40, kLight = 0xC0, kMid = 0x80;
// The same drawn under the view's tint of white: (v x 255) >> 8.
constexpr uint32_t kDrawnDark = 63, kDrawnLight = 191, kDrawnMid = 127;

// A wall over (l, t)-(r, b) whose first two vertices are its bottom edge.
Wall CellsBox(uint16_t l, uint16_t t, uint16_t r, uint16_t b, uint8_t nFlags = 0)
{
    return Wall{nFlags, {{l, b}, {r, b}, {r, t}, {l, t}}, -1, -1};
}

// A palette word (red in the high byte of the three) for a grey level.
uint32_t CellsGrey(uint8_t n)
{
    return n * 0x010101u;
}

// Sequence 0 of "OSTCL1": one 4 x 2 frame, centre (2, 1), the top row dark,
// dark, light, light and the bottom row mid grey; palette entry 20 white.
BamV1 CellsFrame()
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{4, 2, 2, 1, true, {10, 10, 11, 11, 12, 12, 12, 12}});
    bam.frames.push_back(BamFrame{1, 1, 0, 0, true, {20}});
    bam.sequences = {{1, 0}, {1, 1}};
    bam.lookup = {0, 1};
    bam.palette[10] = CellsGrey(kDark);
    bam.palette[11] = CellsGrey(kLight);
    bam.palette[12] = CellsGrey(kMid);
    bam.palette[20] = 0xFFFFFF;
    return bam;
}

// "GRNDGLOW": frame 0 2 x 2 and frame 1 4 x 4, both white, centred.
BamV1 CellsGlow()
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{2, 2, 1, 1, true, Bytes(4, 20)});
    bam.frames.push_back(BamFrame{4, 4, 2, 2, true, Bytes(16, 20)});
    bam.sequences = {{2, 0}};
    bam.lookup = {0, 1};
    bam.palette[20] = 0xFFFFFF;
    return bam;
}

// Collects the resource log's lines while it lives.
class CCellsLog {
public:
    CCellsLog() : m_pfnPrevious(g_pfnResourceLog)
    {
        s_pCurrent = this;
        g_pfnResourceLog = [](const char* pszLine) { s_pCurrent->m_text += pszLine; };
    }
    ~CCellsLog() { g_pfnResourceLog = m_pfnPrevious; }
    const std::string& Text() const { return m_text; }

private:
    static inline CCellsLog* s_pCurrent = nullptr;
    ResourceLogFunction m_pfnPrevious;
    std::string m_text;
};

std::vector<int32_t> CellsEdges(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

std::string CellsText(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

class CellProtocolTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("OSTCL1.bam", CellsText(WriteBamV1(CellsFrame())));
        WriteOverride("GRNDGLOW.bam", CellsText(WriteBamV1(CellsGlow())));
        Start();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
    }
    void TearDown() override
    {
        m_views.clear();
        m_pCell.reset();
        g_pVidMode = m_pOldVidMode;
        VisGameTest::TearDown();
        DrawShutdown();
    }

    // A view of a 2 x 2 block area over a layout of that name with the
    // walls, shown at the screen rectangle.
    CVistaron& Bind(const Walls& walls, const char* pszName = "OSTWL1", const CRect& rScreen = CRect(0, 0, 256, 256))
    {
        const Bytes bytes = wed_writer::Write({wed_writer::Grid(1, 1, "OSTWL1")}, {}, {}, walls);
        CResRef resRef;
        resRef = pszName;
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resRef, RES_TYPE_WED, true));
        EXPECT_NE(pLayout, nullptr);
        pLayout->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
        CVistaron& view = *m_views.emplace_back(std::make_unique<CVistaron>());
        EXPECT_TRUE(view.InitTileSets(pLayout, 0, CVistaron::kSelectDay));
        EXPECT_TRUE(view.Activate(rScreen));
        view.SetWorldSize(CSize(kCellsAreaWidth, kCellsAreaHeight));
        return view;
    }

    CVidCell& Cell()
    {
        CResRef resRef;
        resRef = "OSTCL1";
        m_pCell = std::make_unique<CVidCell>(resRef, true);
        return *m_pCell;
    }

    // Reserves the canvas for the world rectangle and paints it with the ink.
    void Paint(CVistaron& view, const CRect& r)
    {
        ASSERT_TRUE(view.SetCellRect(r, 0));
        for (int32_t y = 0; y < r.Height(); ++y)
            for (int32_t x = 0; x < r.Width(); ++x)
                Texel(x, y) = kCellsInk;
    }

    static uint32_t& Texel(int32_t x, int32_t y)
    {
        const DrawScratchTexture& s = g_draw.scratch[0];
        return s.pPixels[size_t(s.nAreaY + y) * size_t(s.nWidth) + size_t(s.nAreaX + x)];
    }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
    std::vector<std::unique_ptr<CVistaron>> m_views; // every view bound so far
    std::unique_ptr<CVidCell> m_pCell;
};

} // namespace

// The whole protocol for a frame at world (100, 50), the view's zoomed
// rectangle at (16, 8): a wall over world columns 98 and 99 clears those
// columns of the frame, which lands with its centre at screen (116, 58),
// mirrored as asked; the wall stays on its world columns.
TEST_F(CellProtocolTest, CellProtocolComposesCutsAndPlacesTheFrame)
{
    Walls walls;
    walls.polygons = {CellsBox(98, 40, 99, 60)};
    wed_writer::SetBlocks(walls, {{0}});
    CVistaron& view = Bind(walls, "OSTWL1", CRect(16, 8, 240, 248));
    CVidCell& cell = Cell();
    struct Case {
        uint32_t dwFlags;
        std::vector<uint32_t> rows; // screen (113, 56) to (118, 59)
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, kDrawnLight, kDrawnLight, 0, 0, 0, 0, kDrawnMid, kDrawnMid}},
        {CVistaron::kCellMirrorX, {0, 0, 0, 0, kDrawnDark, kDrawnDark, 0, 0, 0, 0, kDrawnMid, kDrawnMid}},
    };
    for (const Case& c : cases) {
        DrawClear();
        CRect rFrame(98, 49, 102, 51);
        ASSERT_TRUE(view.BlitVidCellClipped(rFrame, c.dwFlags | CVistaron::kCellFirstCall, CPoint(100, 50), CPoint(2, 1)));
        EXPECT_EQ(CellsEdges(rFrame), CellsEdges(CRect(98, 49, 102, 51)));
        ASSERT_TRUE(view.SetCellRect(rFrame, c.dwFlags));
        ASSERT_TRUE(view.BlitVidCellShaded(&cell, 2, 1, c.dwFlags, 0));
        EXPECT_TRUE(view.CutWallsFromCell(100, 50, 0, CPoint(2, 1), rFrame, false, c.dwFlags));
        EXPECT_FALSE(view.FillCellQuad(c.dwFlags, nullptr, CPoint()));
        ASSERT_TRUE(view.BlitVidCell(rFrame, 100, 50, 2, 1, c.dwFlags));
        EXPECT_EQ(Grey(112, 57, 6, 2), c.rows) << "flags " << c.dwFlags;
    }
}

// Fully faded out, the drawing steps answer true and touch neither the
// canvas nor the draw list.
TEST_F(CellProtocolTest, CellProtocolDrawsNothingWhileFadedOut)
{
    Walls walls;
    walls.polygons = {CellsBox(0, 0, 200, 200)};
    wed_writer::SetBlocks(walls, {{0}});
    CVistaron& view = Bind(walls);
    CVidCell& cell = Cell();
    const CRect rFrame(98, 49, 102, 51);
    Paint(view, rFrame);
    m_vidMode.m_nFade = 0;
    const int32_t nCommands = g_draw.nCommands;
    EXPECT_TRUE(view.BlitVidCellShaded(&cell, 2, 1, 0, 0));
    EXPECT_TRUE(view.RenderCellShadedKeepPalette(&cell, 2, 1, 0, 0));
    EXPECT_TRUE(view.CutWallsFromCell(100, 50, 0, CPoint(2, 1), rFrame, false, 0));
    EXPECT_TRUE(view.BlitVidCell(rFrame, 100, 50, 2, 1, 0));
    EXPECT_EQ(g_draw.nCommands, nCommands);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Texel(x, y), kCellsInk) << x << ", " << y;
}

// A white pixel of a cell tinted (100, 50, 30), whose brightness is
// L = 180 / 4 = 45: no tone draws it in its tint; grey tints it (45, 45,
// 45), the second tone (66, 45, 13), each over the toned white. 0x800 and
// 0x1000 exempt a cell from their tone; 0x10000 keeps the cell's tint out.
// The cell's tint is back after every draw.
TEST_F(CellProtocolTest, CellToneTintsAgainstHandValues)
{
    CVistaron& view = Bind(Walls{});
    CVidCell& cell = Cell();
    cell.SequenceSet(1);
    struct Case {
        int32_t nGrey, nSecond;
        uint32_t dwFlags;
        uint32_t rgbPixel; // composed pixel, red in the low byte
    };
    // The palette tones first (grey 765 >> 2 = 191; the second tone 212,
    // 191, 159), then tints by (v t) >> 8.
    const Case cases[] = {
        {0, 0, 0, 0x1D3163},                            // (99, 49, 29)
        {5, 0, 0, 0x212121},                            // 191 x 45 >> 8 = 33
        {5, 0, CVistaron::kCellNoGrey, 0x1D3163},       // its own colours
        {5, 5, CVistaron::kCellNoGrey, 0x082136},       // (54, 33, 8)
        {0, 5, 0, 0x082136},                            //
        {0, 5, CVistaron::kCellNoSecondTone, 0x1D3163}, //
        {5, 0, CVistaron::kCellKeepTint, 0xBEBEBE},     // grey under the white light only
    };
    for (const Case& c : cases) {
        m_pGame->SetGreyCountdown(c.nGrey);
        m_pGame->SetSecondToneCountdown(c.nSecond);
        cell.m_rgbTint = 0x1E3264; // (100, 50, 30)
        ASSERT_TRUE(view.SetCellRect(CRect(0, 0, 1, 1), 0));
        Texel(0, 0) = 0;
        ASSERT_TRUE(view.BlitVidCellShaded(&cell, 0, 0, c.dwFlags, 0));
        EXPECT_EQ(Texel(0, 0) & 0xFFFFFFu, c.rgbPixel) << c.nGrey << " " << c.nSecond << " flags " << c.dwFlags;
        EXPECT_EQ(cell.m_rgbTint, 0x1E3264u);
    }
}

// Which walls cover an object, one wall over the whole frame each time.
TEST_F(CellProtocolTest, WallInFrontFollowsTheBaseLine)
{
    struct Case {
        const char* pszWhat;
        Wall wall;
        CPoint ptFeet;
        uint32_t dwFlags;
        bool bCut;
    };
    const Wall diagonal{0x01, {{100, 400}, {300, 200}, {300, 100}, {100, 100}}, -1, -1};
    const Case cases[] = {
        {"no base line", CellsBox(100, 100, 300, 300), CPoint(200, 400), 0, true},
        {"above a level base line", CellsBox(100, 100, 300, 300, 0x01), CPoint(200, 299), 0, true},
        {"on a level base line", CellsBox(100, 100, 300, 300, 0x01), CPoint(200, 300), 0, false},
        {"on the near side of x + y = 500", diagonal, CPoint(150, 200), 0, true},
        {"beyond x + y = 500", diagonal, CPoint(250, 300), 0, false},
        {"on x + y = 500", diagonal, CPoint(200, 300), 0, true},
        {"upright base line", Wall{0x01, {{200, 300}, {200, 100}, {100, 100}, {100, 300}}, -1, -1}, CPoint(100, 50), 0,
         false},
        {"inactive", CellsBox(100, 100, 300, 300, 0x02), CPoint(200, 200), 0, false},
        {"two vertices", Wall{0, {{100, 100}, {300, 300}}, -1, -1}, CPoint(200, 200), 0, false},
        {"0x400 and a base line", CellsBox(100, 100, 300, 300, 0x01), CPoint(200, 150), 0x400, false},
        {"0x400 without a base line", CellsBox(100, 100, 300, 300), CPoint(200, 150), 0x400, true},
    };
    const CRect rFrame(150, 150, 160, 160);
    for (const Case& c : cases) {
        Walls walls;
        walls.polygons = {c.wall};
        wed_writer::SetBlocks(walls, {{0}});
        CVistaron& view = Bind(walls);
        Paint(view, rFrame);
        EXPECT_EQ(view.CutWallsFromCell(c.ptFeet.x, c.ptFeet.y, 0, CPoint(), rFrame, false, c.dwFlags), c.bCut)
            << c.pszWhat;
        EXPECT_EQ(Texel(5, 5), c.bCut ? 0u : kCellsInk) << c.pszWhat;
    }
}

// Translucent cuts keep the colour and halve the alpha; flag 0x04 leaves
// the base line out of the shape (else its box would be cut whole); the y
// shift moves the clip, not the box test; mirrored cells get mirrored
// fills; a frame outside every wall box cuts nothing.
TEST_F(CellProtocolTest, WallBlockFillsAndShapes)
{
    Walls walls;
    walls.polygons = {
        CellsBox(100, 100, 101, 140),                                          // columns 100-101
        Wall{0x05, {{0, 400}, {600, 400}, {110, 100}, {111, 100}, {111, 140}, {110, 140}}, -1, -1},
        // Convex fill, shape rows 100-105, its box reaching down to 130.
        Wall{0x0C, {{106, 130}, {107, 130}, {106, 100}, {107, 100}, {107, 105}, {106, 105}}, -1, -1},
    };
    wed_writer::SetBlocks(walls, {{0, 1, 2}});
    CVistaron& view = Bind(walls);
    const CRect rFrame(100, 110, 112, 120);
    struct Case {
        const char* pszWhat;
        bool bTranslucent;
        uint32_t dwFlags;
        int32_t nShift;
        std::vector<int32_t> cut; // canvas columns of row 0 that the walls reach
    };
    const Case cases[] = {
        {"solid", false, 0, 0, {0, 1, 10, 11}},
        {"translucent", true, 0, 0, {0, 1, 10, 11}},
        {"shifted up to the convex wall", false, 0, -10, {0, 1, 6, 7, 10, 11}},
    };
    for (const Case& c : cases) {
        Paint(view, rFrame);
        EXPECT_TRUE(view.CutWallsFromCell(105, 200, c.nShift, CPoint(), rFrame, c.bTranslucent, c.dwFlags))
            << c.pszWhat;
        for (int32_t x = 0; x < 12; ++x) {
            const bool bCut = std::find(c.cut.begin(), c.cut.end(), x) != c.cut.end();
            EXPECT_EQ(Texel(x, 0), !bCut ? kCellsInk : c.bTranslucent ? kCellsHalfInk : 0u) << c.pszWhat << " " << x;
        }
    }
    // Mirrored both ways, a wall over the left columns lands on the right
    // ones and one over the top rows on the bottom ones.
    Walls corner;
    corner.polygons = {CellsBox(100, 100, 101, 111)};
    wed_writer::SetBlocks(corner, {{0}});
    CVistaron& mirrored = Bind(corner, "OSTWL2");
    Paint(mirrored, rFrame);
    EXPECT_TRUE(mirrored.CutWallsFromCell(105, 200, 0, CPoint(), rFrame, false,
                                          CVistaron::kCellMirrorX | CVistaron::kCellMirrorY));
    EXPECT_EQ(Texel(11, 9), 0u);
    EXPECT_EQ(Texel(10, 8), 0u);
    EXPECT_EQ(Texel(0, 0), kCellsInk);
    EXPECT_EQ(Texel(11, 7), kCellsInk);
    // A frame below every box.
    Paint(view, CRect(200, 410, 212, 420));
    EXPECT_FALSE(view.CutWallsFromCell(205, 500, 0, CPoint(), CRect(200, 410, 212, 420), false, 0));
}

// A frame over the corner where four blocks meet looks at all four groups;
// a polygon listed in two of them is cut once, as are the first five of a
// cut, and a sixth listed twice is cut twice.
TEST_F(CellProtocolTest, WallBlockCornerCutsEachPolygonOnce)
{
    Walls walls;
    for (uint16_t i = 0; i < 6; ++i)
        walls.polygons.push_back(CellsBox(uint16_t(630 + 2 * i), 470, uint16_t(631 + 2 * i), 490));
    // Block 0 lists them all, block 3 lists them again; block 1 and 2 one each.
    wed_writer::SetBlocks(walls, {{0, 1, 2, 3, 4, 5}, {0}, {1}, {5, 4, 3, 2, 1, 0}});
    CVistaron& view = Bind(walls);
    const CRect rFrame(630, 470, 650, 490);
    Paint(view, rFrame);
    EXPECT_TRUE(view.CutWallsFromCell(640, 600, 0, CPoint(), rFrame, true, 0));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Texel(2 * i, 10), kCellsHalfInk) << "polygon " << i;
    EXPECT_EQ(Texel(10, 10), 0x3F336699u) << "the sixth, not remembered, is halved twice";
    EXPECT_EQ(Texel(12, 10), kCellsInk);

    // Blocks that do not exist are skipped: a frame reaching past the
    // area's right and bottom edges, and one left of and above it.
    Paint(view, CRect(1270, 950, 1300, 980));
    EXPECT_FALSE(view.CutWallsFromCell(1280, 960, 0, CPoint(), CRect(1270, 950, 1300, 980), false, 0));
    Paint(view, CRect(-700, -500, -690, -490));
    EXPECT_FALSE(view.CutWallsFromCell(-695, -495, 0, CPoint(), CRect(-700, -500, -690, -490), false, 0));
}

// Damaged wall data of a layout is skipped entry by entry, with one log
// line per layout, while the sound walls around it still cut.
TEST_F(CellProtocolTest, WallBlockSkipsDamagedEntries)
{
    struct Case {
        const char* pszName;
        Walls walls;
    };
    auto sound = [](Walls w) {
        w.polygons.insert(w.polygons.begin(), CellsBox(100, 100, 101, 140));
        return w;
    };
    Walls groupPastTable = sound({{}, {{0, 1}, {0, 9}}, {0}});          // block 1 reads past the table
    Walls indexPastCount = sound({{}, {{0, 2}, {0, 0}}, {7, 0}});       // polygon 7 of 1
    const Wall small{0, {{0, 0}, {9, 0}, {9, 9}}, -1, -1};
    auto damaged = [&](int64_t nFirst, int64_t nCount) {
        Wall w = small;
        w.nFirstVertex = nFirst, w.nVertexCount = nCount;
        return sound({{w}, {{0, 2}, {0, 0}}, {1, 0}});
    };
    Walls farVertices = damaged(0xFFFFFFF0, 4);  // past the data
    Walls longVertices = damaged(0, 70000);      // more than 65535
    Walls wrapVertices = damaged(0xFFFFFFFF, 3); // 4 x first wraps in 32 bits
    const Case cases[] = {
        {"OSTWD1", groupPastTable}, {"OSTWD2", indexPastCount}, {"OSTWD3", farVertices},
        {"OSTWD4", longVertices}, {"OSTWD5", wrapVertices},
    };
    for (const Case& c : cases) {
        CCellsLog log;
        CVistaron& view = Bind(c.walls, c.pszName);
        const CRect rFrame(95, 110, 700, 120); // blocks 0 and 1
        for (int32_t nTimes = 0; nTimes < 2; ++nTimes) {
            Paint(view, rFrame);
            EXPECT_TRUE(view.CutWallsFromCell(105, 200, 0, CPoint(), rFrame, false, 0)) << c.pszName;
            EXPECT_EQ(Texel(5, 0), 0u) << c.pszName;
            EXPECT_EQ(Texel(7, 0), kCellsInk) << c.pszName;
        }
        const std::string& text = log.Text();
        EXPECT_NE(text.find(c.pszName), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    }
    // A group table that ends before the block: the area is larger than
    // the layout's groups (two) say.
    CCellsLog log;
    Walls two = sound({{}, {{0, 1}, {0, 1}}, {0}});
    CVistaron& view = Bind(two, "OSTWD6");
    view.SetWorldSize(CSize(640 * 100, 480 * 100));
    const CRect rFar(60000, 40000, 60010, 40010);
    Paint(view, rFar);
    EXPECT_FALSE(view.CutWallsFromCell(60005, 40005, 0, CPoint(), rFar, false, 0));
    EXPECT_NE(log.Text().find("OSTWD6"), std::string::npos);
}

TEST(WallBlockWriter, MatchesAHandMadeDump)
{
    wed_writer::Layer layer{1, 1, "AB", 0, {{0, 1, -1, 0, 0}}, {0}};
    Walls walls;
    walls.polygons = {Wall{0x05, {{1, 2}, {3, 2}, {3, 0}}, -1, -1}};
    wed_writer::SetBlocks(walls, {{0}});
    const std::vector<uint8_t> expected = {
        'W', 'E', 'D', ' ', 'V', '1', '.', '3', 1, 0, 0, 0, 0, 0, 0, 0,    // one layer, no doors
        32, 0, 0, 0, 56, 0, 0, 0, 88, 0, 0, 0, 88, 0, 0, 0,                // layers, secondary, doors, door cells
        1, 0, 1, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 1 x 1, "AB"
        76, 0, 0, 0, 86, 0, 0, 0,                                          // tile map, lookup
        1, 0, 0, 0, 88, 0, 0, 0, 106, 0, 0, 0, 118, 0, 0, 0, 122, 0, 0, 0, // one polygon; polygons, vertices, groups, index table
        0, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0,                                // the cell
        0, 0,                                                              // the lookup
        0, 0, 0, 0, 3, 0, 0, 0, 0x05, 0, 1, 0, 3, 0, 0, 0, 2, 0,           // first 0, 3 vertices, flags, box 1-3 x 0-2
        1, 0, 2, 0, 3, 0, 2, 0, 3, 0, 0, 0,                                // the vertices
        0, 0, 1, 0,                                                        // block 0: entry 0, one
        0, 0};                                                             // polygon 0
    EXPECT_EQ(wed_writer::Write({layer}, {}, {}, walls), expected);
}

// Outlines at world points with the view scrolled: a convex one gets a fan
// at alpha 0x40 and its closed outline, a concave one only the outline;
// the lines stay inside the view less its last column and row.
TEST_F(CellProtocolTest, AreaOutlineFillsOnlyConvexOnes)
{
    CVistaron& view = Bind(Walls{}, "OSTWL1", CRect(16, 8, 240, 248));
    const CPoint square[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const CPoint notched[] = {{10, 10}, {50, 10}, {50, 50}, {30, 20}, {10, 50}};
    const CPoint wide[] = {{-100, 10}, {1000, 10}};
    struct Case {
        const CPoint* pPoints;
        int16_t nCount;
        int32_t nFan;   // triangle vertices
        int32_t nLines; // line vertices
    };
    const Case cases[] = {{square, 4, 6, 8}, {notched, 5, 0, 10}, {wide, 2, 0, 4}};
    for (const Case& c : cases) {
        DrawResetLists();
        ASSERT_TRUE(view.DrawOutline(c.pPoints, c.nCount, CRect(0, 0, 2000, 2000), 0x00FF00));
        DrawEnd();
        int32_t nFan = 0, nLines = 0;
        for (int32_t i = 0; i < g_draw.nCommands; ++i) {
            const DrawCommand& cmd = g_draw.commands[i];
            const int32_t nPrimitive = int32_t((cmd.nState & DRAW_PRIMITIVE_MASK) >> DRAW_PRIMITIVE_SHIFT);
            for (int32_t v = cmd.nFirst; v < cmd.nFirst + cmd.nCount; ++v) {
                const DrawVertexEntry& e = g_draw.vertices[v];
                if (nPrimitive == DRAW_TRIANGLES) {
                    ++nFan;
                    EXPECT_EQ(e.colour, 0x4000FF00u);
                } else if (nPrimitive == DRAW_LINES) {
                    ++nLines;
                    EXPECT_GE(e.x, 16);
                    EXPECT_LE(e.x, 239);
                }
            }
        }
        EXPECT_EQ(nFan, c.nFan) << c.nCount;
        EXPECT_EQ(nLines, c.nLines) << c.nCount;
    }
    // The first fan vertex is the first point on the screen.
    DrawResetLists();
    view.DrawOutline(square, 4, CRect(0, 0, 2000, 2000), 0x00FF00);
    EXPECT_EQ(g_draw.vertices[0].x, 26);
    EXPECT_EQ(g_draw.vertices[0].y, 18);
    EXPECT_FALSE(view.DrawOutline(square, 1, CRect(0, 0, 2000, 2000), 0x00FF00));
    // A world rectangle given corners first-last is outlined normalised, on
    // the screen, cut to the view less its last column and row.
    DrawResetLists();
    view.DrawWorldRect(CRect(300, 40, 20, 10), 0x00FF00);
    DrawEnd();
    int32_t nLeft = 9999, nTop = 9999, nRight = -1, nBottom = -1;
    for (int32_t i = 0; i < g_draw.nCommands; ++i)
        for (int32_t v = g_draw.commands[i].nFirst; v < g_draw.commands[i].nFirst + g_draw.commands[i].nCount; ++v) {
            const DrawVertexEntry& e = g_draw.vertices[v];
            nLeft = std::min<int32_t>(nLeft, e.x), nRight = std::max<int32_t>(nRight, e.x);
            nTop = std::min<int32_t>(nTop, e.y), nBottom = std::max<int32_t>(nBottom, e.y);
        }
    EXPECT_EQ((std::vector<int32_t>{nLeft, nTop, nRight, nBottom}), (std::vector<int32_t>{36, 18, 239, 48}));
    EXPECT_FALSE(view.DrawOutline(nullptr, 4, CRect(0, 0, 2000, 2000), 0x00FF00));
}

// The glow's colour: glow + (255 - light) / 2 per channel, a channel of 64
// or less dropped; a tinted view darkens the light first. Frame (size - 3)
// / 5 is drawn at the point, then the caller's frame is reserved. The glow
// brightens what lies under it (blend: destination x (1 + source)), here
// a grey of 128.
TEST_F(CellProtocolTest, GroundGlowDropsChannelsOf64)
{
    CVistaron& view = Bind(Walls{});
    struct Case {
        uint32_t rgbGlow, rgbLight, rgbViewTint;
        int32_t nSize;
        uint32_t rgbOver; // the grey under the frame afterwards, red in the low byte
        int32_t nHalf;    // half the frame's width
    };
    // The glow's white is drawn (255 c) >> 8: 65 gives 64, which takes
    // 128 to 160; 200 gives 199 (228); 127 gives 126 (191); 95 gives 94 (175).
    const Case cases[] = {
        {0x000040, 0xFFFFFF, 0xFFFFFF, 8, 0x808080, 2}, // 64 dropped: nothing
        {0x000041, 0xFFFFFF, 0xFFFFFF, 8, 0x8080A0, 2}, // 65 kept
        {0x00C841, 0xFFFFFF, 0xFFFFFF, 3, 0x80E4A0, 1}, // frame 0
        {0x000100, 0xFFFFFF, 0x808080, 8, 0x80A080, 2}, // light 127: 0 + 64 dropped, 1 + 64 kept
        {0x000000, 0x000000, 0xFFFFFF, 8, 0x808080, 2}, // a black glow draws nothing
        {0x000020, 0x404040, 0xFFFFFF, 12, 0xAFAFBF, 2}, // 32 + 95, 0 + 95
    };
    for (const Case& c : cases) {
        DrawClear();
        DrawFillRect(CRect(0, 0, 256, 256), CRect(0, 0, 256, 256), 0xFF808080u);
        m_vidMode.m_rgbLightColor = c.rgbViewTint;
        CRect rFrame(10, 10, 14, 13);
        EXPECT_TRUE(view.PrepareGlowCell(rFrame, CPoint(100, 100), CPoint(2, 1), c.nSize, c.rgbGlow, c.rgbLight, 0));
        EXPECT_EQ(CellsEdges(m_vidMode.m_rDraw), CellsEdges(CRect(10, 10, 14, 13))) << "the caller's frame is reserved last";
        DrawFlush();
        const std::vector<uint32_t> px = glctx::ReadBack(100 - c.nHalf, 100, 2 * c.nHalf + 1, 1);
        EXPECT_TRUE(glctx::Near(px[0], 0xFF000000u | c.rgbOver, 2)) << std::hex << c.rgbGlow << ": " << px[0];
        EXPECT_TRUE(glctx::Near(px[size_t(2 * c.nHalf - 1)], 0xFF000000u | c.rgbOver, 2)) << std::hex << c.rgbGlow;
        EXPECT_TRUE(glctx::Near(px[size_t(2 * c.nHalf)], 0xFF808080u, 2)) << "right of the frame";
    }
}
