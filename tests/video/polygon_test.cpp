// Polygon scan conversion into small buffers read back pixel by pixel, the
// span functions, the outline through the draw layer, and the geometric
// tests as tables.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "gl_recorder.h"
#include "video/DrawLayer.h"
#include "video/VidPolygon.h"

namespace {

constexpr uint32_t kBack = 0xA0123456;
constexpr uint32_t kInk = 0x00C0FFEE;

using Verts = std::vector<CVidPolygonVertex>;
using Picture = std::vector<std::string>;

// A buffer exactly the clip's size, so a write past it is a sanitizer report.
struct Canvas {
    int32_t nWidth;
    int32_t nHeight;
    std::vector<uint32_t> pixels;

    explicit Canvas(const CRect& clip)
        : nWidth(clip.Width()), nHeight(clip.Height()), pixels(size_t(nWidth * nHeight), kBack)
    {
    }
    int32_t Pitch() const { return nWidth * 4; }
    Picture Read() const
    {
        Picture rows;
        for (int32_t y = 0; y < nHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < nWidth; ++x) {
                uint32_t n = pixels[size_t(y * nWidth + x)];
                row += n == kBack ? '.' : (n == kInk ? '#' : '?');
            }
            rows.push_back(row);
        }
        return rows;
    }
};

enum Filler { kEdgeTable = 1, kConvex = 2, kBoth = 3 };

struct FillCase {
    const char* pszName;
    Verts verts;
    CRect clip;
    uint32_t nFlags;
    int nFillers;
    Picture expected;
};

const CRect kClip8(0, 0, 8, 8);

const Verts kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const Verts kTriangle = {{0, 0}, {6, 0}, {0, 6}};
const Verts kDiamond = {{3, 0}, {6, 3}, {3, 6}, {0, 3}};

const Picture kTrianglePicture = {
    "#######.", "######..", "#####...", "####....", "###.....", "##......", "#.......", "........",
};

Picture Flipped(Picture p)
{
    return Picture(p.rbegin(), p.rend());
}

Picture Mirrored(Picture p)
{
    for (std::string& row : p)
        row = std::string(row.rbegin(), row.rend());
    return p;
}

std::vector<FillCase> FillCases()
{
    return {
        {"Square", kSquare, kClip8, 1, kBoth,
         {"#####...", "#####...", "#####...", "#####...", "#####...", "........", "........", "........"}},
        {"SquareUpsideDown", kSquare, kClip8, 1 | 8, kBoth,
         {"........", "........", "........", "#####...", "#####...", "#####...", "#####...", "#####..."}},
        {"Triangle", kTriangle, kClip8, 1, kBoth, kTrianglePicture},
        {"TriangleUpsideDown", kTriangle, kClip8, 1 | 8, kBoth, Flipped(kTrianglePicture)},
        {"TriangleMirrored", kTriangle, kClip8, 1 | 4, kBoth, Mirrored(kTrianglePicture)},
        {"ShallowSlope", {{0, 0}, {3, 6}, {0, 6}}, kClip8, 1, kBoth,
         {"#.......", "#.......", "##......", "##......", "###.....", "###.....", "####....", "........"}},
        // The upper half's edges end where the lower half's are still pending.
        {"Diamond", kDiamond, kClip8, 1, kBoth,
         {"...#....", "..###...", ".#####..", "#######.", ".#####..", "..###...", "...#....", "........"}},
        // Every edge is cut: top and bottom rows, left and right columns.
        {"DiamondClippedAllRound", kDiamond, CRect(1, 1, 6, 6), 1, kBoth,
         {".###.", "#####", "#####", "#####", ".###."}},
        {"ClipOffset", kSquare, CRect(3, 2, 7, 5), 1, kBoth, {"##..", "##..", "##.."}},
        {"ClippedAwayRight", kSquare, CRect(5, 0, 8, 3), 1, kBoth, {"...", "...", "..."}},
        {"ClippedAwayBelow", kSquare, CRect(0, 5, 3, 8), 1, kBoth, {"...", "...", "..."}},
        // Two spans per row; all edges start together, so the notch keeps
        // its bottom row.
        {"Notch", {{0, 0}, {2, 0}, {2, 3}, {4, 3}, {4, 0}, {6, 0}, {6, 5}, {0, 5}}, kClip8, 1, kEdgeTable,
         {"###.###.", "###.###.", "###.###.", "###.###.", "#######.", "#######.", "........", "........"}},
        // Two triangles meeting at one vertex.
        {"SelfTouching", {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}}, CRect(0, 0, 5, 5), 1, kEdgeTable,
         {"#####", ".###.", "..#..", ".###.", "#####"}},
    };
}

void PrintTo(const FillCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class PolygonFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(PolygonFill, FillsExactPixels)
{
    const FillCase& c = GetParam();
    for (int nFiller : {kEdgeTable, kConvex}) {
        if (!(c.nFillers & nFiller))
            continue;
        SCOPED_TRACE(nFiller == kEdgeTable ? "Fill" : "FillDithered");
        Canvas canvas(c.clip);
        CVidPolygon poly;
        poly.SetVertices(c.verts.data(), uint16_t(c.verts.size()));
        bool bDone = nFiller == kEdgeTable
                         ? poly.Fill(canvas.pixels.data(), canvas.Pitch(), c.clip, kInk, c.nFlags, CPoint(7, 7))
                         : poly.FillDithered(canvas.pixels.data(), canvas.Pitch(), c.clip, kInk, c.nFlags, CPoint());
        EXPECT_TRUE(bDone);
        EXPECT_EQ(canvas.Read(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonFill, ::testing::ValuesIn(FillCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(PolygonFillTest, DegeneratePolygonsDrawNothing)
{
    const Verts flat = {{0, 2}, {5, 2}, {3, 2}, {1, 2}};
    struct Case {
        size_t nCount;
        const Verts* pVerts;
        bool bFill;
        bool bConvex;
    } cases[] = {
        {0, &kSquare, false, false},
        {1, &kSquare, false, false},
        {2, &kSquare, false, false},
        {4, &flat, false, true}, // zero height: convex fill reports done, draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCount);
        Canvas canvas(kClip8);
        Picture blank = canvas.Read();
        CVidPolygon poly;
        EXPECT_FALSE(poly.Fill(canvas.pixels.data(), canvas.Pitch(), kClip8, kInk, 1, CPoint()));
        poly.SetVertices16(c.pVerts->data(), int16_t(c.nCount));
        EXPECT_EQ(poly.Fill(canvas.pixels.data(), canvas.Pitch(), kClip8, kInk, 1, CPoint()), c.bFill);
        EXPECT_EQ(poly.FillDithered(canvas.pixels.data(), canvas.Pitch(), kClip8, kInk, 1, CPoint()), c.bConvex);
        EXPECT_EQ(canvas.Read(), blank);
    }
}

TEST(PolygonFillTest, FlagsChooseTheSpanEffect)
{
    // The square over a row of half-transparent pixels, with each effect.
    struct Case {
        uint32_t nFlags;
        uint32_t nInside;
    } cases[] = {
        {1, kInk}, {1 | 16, kInk}, {16, kInk | 0x4F000000}, {0, 0x50123456}, {2, 0x50123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        Canvas canvas(kClip8);
        CVidPolygon poly;
        poly.SetVertices(kSquare.data(), 4);
        ASSERT_TRUE(poly.Fill(canvas.pixels.data(), canvas.Pitch(), kClip8, kInk, c.nFlags, CPoint()));
        EXPECT_EQ(canvas.pixels[2 * 8 + 4], c.nInside);
        EXPECT_EQ(canvas.pixels[2 * 8 + 5], kBack);
    }
}

// ---------------------------------------------------------------------------
// Span functions

TEST(PolygonSpanTest, EachSpanFunctionChangesItsPixels)
{
    const uint32_t kPixel = 0x80112233;
    const uint32_t kHalved = 0x40112233;
    const uint32_t kTinted = kInk | 0x4F000000;
    // Inclusive clip 0..5 wide: W = 5, a row of 6 pixels; span 1..3.
    struct Case {
        PFN_FILL_SPAN pfn;
        uint32_t nFlags;
        std::vector<uint32_t> expected;
    } cases[] = {
        {FillSpanColor, 1, {kPixel, kInk, kInk, kInk, kPixel, kPixel}},
        {FillSpanColorMirrored, 1 | 4, {kPixel, kPixel, kInk, kInk, kInk, kPixel}},
        {FillSpanAlpha4F, 16, {kPixel, kTinted, kTinted, kTinted, kPixel, kPixel}},
        {FillSpanAlpha4FMirrored, 16 | 4, {kPixel, kPixel, kTinted, kTinted, kTinted, kPixel}},
        {FillSpanHalveAlpha, 0, {kPixel, kHalved, kHalved, kHalved, kPixel, kPixel}},
        {FillSpanHalveAlphaMirrored, 4, {kPixel, kPixel, kHalved, kHalved, kHalved, kPixel}},
    };
    const CRect clip(0, 0, 5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        EXPECT_EQ(GetFillSpan(c.nFlags), c.pfn);
        std::vector<uint32_t> row(6, kPixel);
        c.pfn(nullptr, row.data(), 1, 3, kInk, clip, CPoint());
        EXPECT_EQ(row, c.expected);

        std::vector<uint32_t> untouched(6, kPixel);
        c.pfn(nullptr, untouched.data(), 3, 2, kInk, clip, CPoint());
        EXPECT_EQ(untouched, std::vector<uint32_t>(6, kPixel));

        // Out-of-range ends are held to the row.
        std::vector<uint32_t> whole(6, kPixel);
        c.pfn(nullptr, whole.data(), -4, 40, kInk, clip, CPoint());
        EXPECT_EQ(whole[0], c.expected[2]);
        EXPECT_EQ(whole[5], c.expected[2]);
    }
}

// ---------------------------------------------------------------------------
// Outline

class PolygonOutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        glrec::Install();
        DrawCaps caps;
        caps.bShaders = true;
        caps.nGLVersion = 21;
        DrawInit(caps);
        DrawEnable(GL_BLEND);
    }
    void TearDown() override { DrawShutdown(); }

    static std::vector<std::pair<int, int>> Emitted()
    {
        std::vector<std::pair<int, int>> out;
        for (int32_t i = 0; i < g_draw.nCommands; ++i)
            for (int32_t v = 0; v < g_draw.commands[i].nCount; ++v) {
                const DrawVertexEntry& e = g_draw.vertices[g_draw.commands[i].nFirst + v];
                out.emplace_back(e.x, e.y);
            }
        return out;
    }
};

TEST_F(PolygonOutlineTest, DrawsClippedOpenOutlineAsLines)
{
    const Verts tri = {{0, 5}, {20, 5}, {10, 20}};
    CVidPolygon poly;
    poly.SetVertices(tri.data(), 3);
    ASSERT_TRUE(poly.DrawOutline(CRect(2, 0, 12, 30), 0xFF00FF00));
    // Two segments; the closing edge back to the first vertex is not drawn.
    using P = std::pair<int, int>;
    EXPECT_EQ(Emitted(), (std::vector<P>{P(2, 5), P(12, 5), P(12, 17), P(10, 20)}));
    ASSERT_EQ(g_draw.nCommands, 1);
    uint32_t nState = g_draw.commands[0].nState;
    EXPECT_EQ((nState & DRAW_PRIMITIVE_MASK) >> DRAW_PRIMITIVE_SHIFT, uint32_t(DRAW_LINES));
    EXPECT_EQ(nState & DRAW_BLEND_BIT, 0u);
    EXPECT_EQ(g_draw.vertices[0].colour, 0xFF00FF00);
}

TEST_F(PolygonOutlineTest, SkipsEdgesOutsideAndTooFewVertices)
{
    const Verts square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    CVidPolygon poly;
    poly.SetVertices(square.data(), 2);
    EXPECT_FALSE(poly.DrawOutline(CRect(0, 0, 30, 30), 0xFFFFFFFF));
    poly.SetVertices(square.data(), 4);
    EXPECT_TRUE(poly.DrawOutline(CRect(5, 5, 15, 15), 0xFFFFFFFF));
    EXPECT_TRUE(Emitted().empty());
}

// ---------------------------------------------------------------------------
// Geometric tests

TEST(PolygonGeometryTest, PointInside)
{
    const std::vector<CPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<CPoint> diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const std::vector<CPoint> one = {{3, 4}};
    const std::vector<CPoint> segment = {{0, 0}, {10, 5}};
    // Concave: the column x = 150 meets the top edge and both ends of the
    // inner vertical edge, so a point on that edge counts two crossings
    // above it.
    const std::vector<CPoint> ell = {{100, 100}, {200, 100}, {200, 150}, {150, 150}, {150, 250}, {100, 250}};
    struct Case {
        const std::vector<CPoint>* pPoints;
        CPoint pt;
        bool bInside;
    } cases[] = {
        {&square, {5, 5}, true},   {&square, {15, 5}, false}, {&square, {5, -1}, false},
        {&square, {5, 0}, true},   {&square, {0, 5}, true},   {&square, {10, 5}, true},
        {&diamond, {5, 7}, true},  {&diamond, {8, 3}, true},  // on a slanted edge
        {&diamond, {0, 8}, false}, {&diamond, {10, 8}, false}, // columns through tips: no crossing there
        {&diamond, {5, 12}, false}, {&diamond, {9, 9}, false},
        {&diamond, {0, 5}, true},  {&diamond, {10, 5}, true},  // the tips themselves
        {&one, {3, 4}, true},      {&one, {3, 5}, false},
        {&segment, {4, 2}, true},  {&segment, {4, 3}, false},
        {&ell, {150, 175}, true},  {&ell, {150, 250}, true},  {&ell, {150, 150}, true},  // the inner vertical edge
        {&ell, {150, 120}, true},  {&ell, {151, 175}, false}, {&ell, {149, 175}, true},
        {&ell, {175, 150}, true},  {&ell, {150, 251}, false}, {&ell, {100, 175}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pPoints->size() << " points, (" << c.pt.x << ", " << c.pt.y << ")");
        EXPECT_EQ(CVidPolygon::IsPointInside(c.pPoints->data(), int16_t(c.pPoints->size()), c.pt), c.bInside);
    }
    EXPECT_FALSE(CVidPolygon::IsPointInside(square.data(), 0, CPoint(5, 5)));
}

TEST(PolygonGeometryTest, MonotoneAndConvex)
{
    struct Case {
        std::vector<CPoint> points;
        bool bConvex;
        bool bMonotone;
    } cases[] = {
        {{{0, 0}, {6, 0}, {0, 6}}, true, true},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, true},
        {{{0, 2}, {5, 2}, {3, 2}, {1, 2}}, true, true},                   // flat
        {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}}, false, true},       // notch on the right
        {{{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 8}, {0, 8}}, false, false},  // zigzag top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        bool bConvex = false, bMonotone = false;
        CVidPolygon::TestMonotone(c.points.data(), uint16_t(c.points.size()), bConvex, bMonotone);
        EXPECT_EQ(bConvex, c.bConvex);
        EXPECT_EQ(bMonotone, c.bMonotone);
    }
}

TEST(PolygonGeometryTest, AngleInArc)
{
    struct Case {
        CPoint d;
        uint16_t nArc;
        CPoint r;
        bool bIn;
    } cases[] = {
        {{-1000, -176}, 40, {-1000, 176}, true}, // -170 and 170 degrees: 20 apart
        {{-1000, -176}, 38, {-1000, 176}, false},
        {{5, 9}, 0, {0, 0}, true},                // no reference direction
        {{3, 3}, 0, {7, 7}, true},
        {{0, 1}, 180, {1, 0}, true},
        {{0, 1}, 179, {1, 0}, false},             // halving truncates: 89 < 90
        {{-1, 0}, 360, {1, 0}, true},
        {{-1, 0}, 358, {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y << " arc " << c.nArc);
        EXPECT_EQ(IsAngleInArc(c.d, c.nArc, c.r), c.bIn);
    }
}

} // namespace
