// The visibility map of an area: its ray trees, sight over the search
// map's walls, viewer slots and moves, the saved explored bits and the fog
// corner codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_fixture.h"
#include "area/search_bitmap.h"

namespace {

using search_bitmap::Grid;

// Sight stops at terrain 0, 10 and 13.
constexpr uint8_t kSightCosts[16] = {255, 1, 1, 1, 1, 1, 1, 1, 1, 1, 255, 1, 1, 255, 1, 1};

class VisibilityFixture : public AreaTest {
protected:
    // An area of that size in pixels whose search map is the grid, one cell
    // per 16 x 12 pixels.
    std::unique_ptr<CGameArea> MakeArea(int32_t nWidth, int32_t nHeight, const Grid& grid)
    {
        area_writer::Area a;
        a.header.Ref(0x08, "OSTAR4").U16(0x10, uint16_t(nWidth)).U16(0x12, uint16_t(nHeight));
        std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a), "OSTAR4");
        if (pArea != nullptr)
            search_bitmap::Install(*pArea, grid);
        return pArea;
    }

    void TearDown() override
    {
        CAreaVisibility::s_pfnAllocate = malloc;
        AreaTest::TearDown();
    }
};

TEST(SightRayTreeTest, SightRayTreesLinkEveryRayBackToTheViewer)
{
    CAreaVisibility vis;
    for (int32_t r = 1; r <= CAreaVisibility::kMaxRadius; r++) {
        SCOPED_TRACE(r);
        const int32_t d = 2 * r;
        const CAreaVisibility::CRayNode* pTree = vis.GetRayTree(r);
        auto node = [&](int32_t x, int32_t y) -> const CAreaVisibility::CRayNode& { return pTree[y * d + x]; };
        // Both axis rays are straight lines of d cells.
        for (int32_t k = 1; k < d; k++) {
            EXPECT_EQ(node(k, 0).x, k);
            EXPECT_EQ(node(k, 0).parent, k == 1 ? 0 : k - 1);
            EXPECT_EQ(node(0, k).parent, k == 1 ? 0 : (k - 1) * d);
        }
        EXPECT_EQ(node(0, d).y, d);
        // Every child names its parent, and every filled node leads back to
        // the root within d steps.
        int32_t nFilled = 0;
        for (int32_t n = 0; n < d * (d + 1); n++) {
            for (uint16_t nChild : pTree[n].children)
                if (nChild != 0) {
                    EXPECT_EQ(pTree[nChild].parent, n);
                }
            if (pTree[n].x == 0 && pTree[n].y == 0)
                continue;
            nFilled++;
            int32_t nUp = n, nSteps = 0;
            while (nUp != 0 && nSteps++ <= d)
                nUp = pTree[nUp].parent;
            EXPECT_EQ(nUp, 0) << pTree[n].x << "," << pTree[n].y;
        }
        EXPECT_GE(nFilled, 2 * d - 1);
    }
}

TEST_F(VisibilityFixture, SightWalkStopsAtWallsAndSeesTallerOnesBehind)
{
    // The viewer at pixel (200, 240): search cell (12, 20), visibility cell
    // (6, 7). Walls are whole columns of search cells; columns 16 and 17
    // make visibility column 8, 18 and 19 column 9, 20 and 21 column 10.
    struct Wall {
        int32_t nColumn;  // first of two search-cell columns
        uint8_t nTerrain;
    };
    struct Case {
        const char* pszName;
        std::vector<Wall> walls;
        std::vector<int32_t> seen;    // visibility columns of row 7 seen
        std::vector<int32_t> unseen;
    } const cases[] = {
        {"no wall", {}, {6, 7, 8, 9, 10, 11}, {}},
        {"wall of 0", {{16, 0}}, {6, 7, 8}, {9, 10, 11}},
        {"13 behind 0", {{16, 0}, {18, 13}}, {8, 9}, {10, 11}},
        {"10 behind 0", {{16, 0}, {18, 10}}, {8, 9}, {10, 11}},
        {"0 behind 13", {{16, 13}, {18, 0}}, {8}, {9, 10}},
        {"13 behind open cells", {{16, 0}, {20, 13}}, {8}, {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Grid grid(40, 40, 1);
        for (const Wall& w : c.walls)
            grid.Fill(w.nColumn, 0, w.nColumn + 1, 39, w.nTerrain);
        std::unique_ptr<CGameArea> pArea = MakeArea(640, 480, grid);
        ASSERT_NE(pArea, nullptr);
        CAreaVisibility& vis = pArea->GetVisibility();
        vis.RevealFrom(CPoint{200, 240}, 0x01, kSightCosts, 10, 0);
        for (int32_t x : c.seen)
            EXPECT_EQ(vis.GetCellValue(7 * vis.GetWidth() + x), 0x8001) << x;
        for (int32_t x : c.unseen)
            EXPECT_EQ(vis.GetCellValue(7 * vis.GetWidth() + x), 0) << x;
    }
}

TEST_F(VisibilityFixture, SightWalkCoversTheRadiusAndRadiiAboveTwentyThreeActAsIt)
{
    // 1280 x 960 pixels: 41 x 31 cells; the viewer in cell (20, 15), search
    // cell (40, 40).
    std::unique_ptr<CGameArea> pArea = MakeArea(1280, 960, Grid(80, 80, 1));
    ASSERT_NE(pArea, nullptr);
    CAreaVisibility& vis = pArea->GetVisibility();
    ASSERT_EQ(vis.GetWidth(), 41);
    ASSERT_EQ(vis.GetHeight(), 31);
    const CPoint pt{640, 480};
    vis.RevealFrom(pt, 0x04, kSightCosts, 10, 0);
    // Radius 10 reaches 19 search cells sideways (10 visibility cells) and
    // 20 up and down (7.5).
    auto seen = [&](int32_t x, int32_t y) { return CAreaVisibility::IsTileVisible(vis.GetCellValue(y * 41 + x)); };
    for (int32_t x = 0; x < 41; x++)
        EXPECT_EQ(seen(x, 15), x >= 10 && x <= 29) << x;
    for (int32_t y = 0; y < 31; y++)
        EXPECT_EQ(seen(20, y), y >= 7 && y <= 22) << y;

    auto cells = [&] {
        std::vector<uint16_t> values;
        for (int32_t n = 0; n < 41 * 31; n++)
            values.push_back(vis.GetCellValue(n));
        return values;
    };
    auto snapshot = [&](int32_t nRadius) {
        vis.ResetMap(pArea.get());
        vis.RevealFrom(pt, 0x01, kSightCosts, nRadius, 0);
        return cells();
    };
    const std::vector<uint16_t> at23 = snapshot(23);
    EXPECT_EQ(snapshot(40), at23);
    EXPECT_NE(snapshot(22), at23);
    // A viewer's range above 23 is cut the same way.
    vis.ResetMap(pArea.get());
    vis.AddViewer(pt, 7, kSightCosts, 40, 0);
    EXPECT_EQ(cells(), at23);
}

TEST_F(VisibilityFixture, SightViewerSlotsGiveMasksAndTheSixteenthOnlyExplores)
{
    std::unique_ptr<CGameArea> pArea = MakeArea(1280, 960, Grid(80, 80, 1));
    ASSERT_NE(pArea, nullptr);
    CAreaVisibility& vis = pArea->GetVisibility();
    for (int32_t nId = 1; nId <= 15; nId++)
        EXPECT_TRUE(vis.AddViewer(CPoint{100, 100}, nId, kSightCosts, 3, 0));
    EXPECT_TRUE(vis.AddViewer(CPoint{1200, 900}, 16, kSightCosts, 3, 0));
    struct Case {
        int32_t nId;
        uint8_t nMask;
    } const cases[] = {{1, 0x01}, {3, 0x04}, {8, 0x80}, {9, 0}, {15, 0}, {16, 255}, {-1, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(vis.GetViewerMask(c.nId), c.nMask) << c.nId;
    EXPECT_EQ(vis.GetViewer(14), 15);
    EXPECT_EQ(vis.GetViewer(15), -1);
    EXPECT_FALSE(vis.HasViewer(16));
    EXPECT_EQ(vis.GetCellValue(vis.PointToCell(CPoint{100, 100})), 0x80FF);
    EXPECT_EQ(vis.GetCellValue(vis.PointToCell(CPoint{1200, 900})), 0x8000);  // explored, not seen

    // A released slot is the first free one again; an id keeps its slot.
    vis.ClearViewer(CPoint{100, 100}, 3, 0, 3, 0, 1);
    EXPECT_EQ(vis.GetCellValue(vis.PointToCell(CPoint{100, 100})), 0x80FB);
    vis.AddViewer(CPoint{100, 100}, 2, kSightCosts, 3, 0);
    EXPECT_EQ(vis.GetViewer(2), -1);
    vis.AddViewer(CPoint{100, 100}, 16, kSightCosts, 3, 0);
    EXPECT_EQ(vis.GetViewerMask(16), 0x04);
}

TEST_F(VisibilityFixture, SightViewerMovesRecomputeUnlessUnchangedWithoutForce)
{
    std::unique_ptr<CGameArea> pArea = MakeArea(640, 480, Grid(40, 40, 1));
    ASSERT_NE(pArea, nullptr);
    CAreaVisibility& vis = pArea->GetVisibility();
    const CPoint pt{200, 240};
    vis.AddViewer(pt, 5, kSightCosts, 4, 0);
    const int32_t nCell = vis.PointToCell(CPoint{260, 240});
    struct Step {
        CPoint ptNew;
        int32_t nId;
        int32_t bForce;
        bool bSeenAgain;
    } const steps[] = {
        {pt, 5, 0, false},            // unchanged: nothing
        {pt, 5, 1, true},             // forced
        {{201, 240}, 5, 0, true},     // one pixel, same cell
        {{201, 240}, 6, 1, false},    // an unknown id
    };
    CPoint ptOld = pt;
    for (const Step& s : steps) {
        vis.ClearCellBits(nCell, 0xFF);
        vis.UpdateViewer(ptOld, s.ptNew, s.nId, kSightCosts, 4, 0, s.bForce);
        EXPECT_EQ(vis.GetCellValue(nCell), s.bSeenAgain ? 0x8001 : 0x8000) << s.ptNew.x << " force " << s.bForce;
        if (s.nId == 5)
            ptOld = s.ptNew;
    }
    // Moving away clears the old square.
    vis.UpdateViewer(ptOld, CPoint{600, 460}, 5, kSightCosts, 4, 0, 0);
    EXPECT_EQ(vis.GetCellValue(vis.PointToCell(pt)), 0x8000);
    EXPECT_EQ(vis.GetCellValue(vis.PointToCell(CPoint{600, 460})), 0x8001);
}

TEST_F(VisibilityFixture, ExploredBitsAreWrittenEmptiedAndRestoredExactly)
{
    std::unique_ptr<CGameArea> pArea = MakeArea(640, 480, Grid(40, 40, 1));
    ASSERT_NE(pArea, nullptr);
    CAreaVisibility& vis = pArea->GetVisibility();  // 21 x 16 = 336 cells, 42 bytes
    for (int32_t n : {0, 3, 8, 20, 335})
        vis.SetCellExplored(n);
    vis.MarkCellSeen(100, 0x02);
    uint8_t* pBits = nullptr;
    uint32_t nSize = 0;
    vis.GetExploredBits(pBits, nSize);
    ASSERT_EQ(nSize, 42u);
    std::vector<uint8_t> bits(pBits, pBits + nSize);
    free(pBits);
    std::vector<uint8_t> expected(42, 0);
    expected[0] = 0x09, expected[1] = 0x01, expected[2] = 0x10, expected[12] = 0x10, expected[41] = 0x80;
    EXPECT_EQ(bits, expected);

    vis.UnexploreAll();
    EXPECT_EQ(vis.GetCellValue(100), 0x0002);
    vis.SetExploredBits(bits.data(), uint32_t(bits.size()));
    for (int32_t n = 0; n < 336; n++) {
        bool bExplored = n == 0 || n == 3 || n == 8 || n == 20 || n == 100 || n == 335;
        EXPECT_EQ(CAreaVisibility::IsTileExplored(vis.GetCellValue(n)), bExplored) << n;
    }
    // A short array explores what it holds and no more; bits are never
    // cleared by it.
    vis.UnexploreAll();
    vis.SetCellExplored(300);
    const uint8_t shortBits[2] = {0xFF, 0x01};
    vis.SetExploredBits(shortBits, 2);
    for (int32_t n = 0; n < 336; n++)
        EXPECT_EQ(CAreaVisibility::IsTileExplored(vis.GetCellValue(n)), n <= 8 || n == 300) << n;
    // A longer one is read only as far as the map goes.
    std::vector<uint8_t> longBits(100, 0xFF);
    vis.SetExploredBits(longBits.data(), uint32_t(longBits.size()));
    vis.GetExploredBits(pBits, nSize);
    EXPECT_EQ(std::vector<uint8_t>(pBits, pBits + nSize), std::vector<uint8_t>(42, 0xFF));
    free(pBits);
}

TEST_F(VisibilityFixture, ExploredBitsSurviveTheAreaFileAndAFailedAllocationRefusesTheSave)
{
    std::unique_ptr<CGameArea> pArea = MakeArea(640, 480, Grid(40, 40, 1));
    ASSERT_NE(pArea, nullptr);
    // The map is 21 x 16 cells, the file 20 x 15: the last column and row
    // lie past the area and are not saved.
    for (int32_t n : {1, 21, 42, 313, 20, 335})
        pArea->GetVisibility().SetCellExplored(n);
    const std::vector<uint8_t> file = pArea->Marshal();
    std::unique_ptr<CGameArea> pLoaded = LoadBytes(file, "OSTAR4");
    ASSERT_NE(pLoaded, nullptr);
    for (int32_t n = 0; n < 336; n++)
        EXPECT_EQ(pLoaded->GetVisibility().GetCellValue(n), n == 1 || n == 21 || n == 42 || n == 313 ? 0x8000 : 0)
            << n;
    EXPECT_EQ(pLoaded->Marshal(), file);

    // No memory for the bits: the area is not saved without them.
    CAreaVisibility::s_pfnAllocate = [](size_t) -> void* { return nullptr; };
    uint8_t* pBits = nullptr;
    uint32_t nSize = 7;
    pLoaded->GetVisibility().GetExploredBits(pBits, nSize);
    EXPECT_EQ(pBits, nullptr);
    EXPECT_EQ(nSize, 0u);
    EXPECT_TRUE(pLoaded->Marshal().empty());
    EXPECT_FALSE(pLoaded->SaveToResource());
}

TEST_F(VisibilityFixture, FogCornerCodesCopyBitZeroOnTheLastRowAndColumn)
{
    std::unique_ptr<CGameArea> pArea = MakeArea(640, 480, Grid(40, 40, 1));
    ASSERT_NE(pArea, nullptr);
    CAreaVisibility& vis = pArea->GetVisibility();  // 21 x 16
    const int32_t w = vis.GetWidth();
    // Cell values: seen and explored, explored only, or nothing.
    vis.MarkCellSeen(0, 1);          // (0, 0)
    vis.SetCellExplored(w);          // (0, 1)
    vis.MarkCellSeen(w - 1, 1);      // (20, 0), the last column
    vis.SetCellExplored(2 * w - 1);  // (20, 1)
    vis.MarkCellSeen(15 * w + 3, 1); // (3, 15), the last row
    vis.SetCellExplored(15 * w + 4); // (4, 15)
    struct Case {
        int32_t nIndex;
        uint8_t nCode;
    } const cases[] = {
        {0, 0xEC},            // (1, 1) and (1, 0) unexplored; only (0, 0) seen
        {w - 1, 0x20},        // last column: bits 2 and 3 copy bit 0; (20, 1) not seen
        {15 * w + 3, 0x80},   // last row: bits 1 and 2 copy bit 0; (4, 15) explored, not seen
        {16 * w - 1, 0xFF},   // the last cell: all copy bit 0
        {-1, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vis.GetFogCornerCode(c.nIndex), c.nCode) << c.nIndex;
    // Blocks of 2 x 2 cells, 10 to a row of blocks.
    EXPECT_EQ(vis.GetFogBlockCell(0), 0);
    EXPECT_EQ(vis.GetFogBlockCell(11), 2 * w + 2);
    uint8_t codes[4] = {0x11, 0x22, 0x33, 0x44};
    vis.GetFogBlockCodes(79, codes);  // top-left cell (18, 14): all four exist
    EXPECT_EQ(codes[3], vis.GetFogCornerCode(15 * w + 19));
    codes[1] = 0x22;
    vis.GetFogBlockCodes(80, codes);  // row 16 lies past the map: nothing is written
    EXPECT_EQ(codes[1], 0x22);
}

TEST(FogCornerQuadrantTest, FogCornerQuadrantsUseACentreForOddCornerCounts)
{
    struct Case {
        uint8_t nCorners;
        int32_t nIndexes;
        uint32_t nCentre;
    } const cases[] = {{0x1, 12, 0}, {0x7, 12, 0xFF}, {0x3, 6, 0}, {0xF, 6, 0}, {0x5, 6, 0}};
    for (const Case& c : cases) {
        CPoint points[5];
        uint32_t colours[5];
        uint16_t indexes[12];
        EXPECT_EQ(CAreaVisibility::BuildFogQuadrant(CRect(0, 0, 32, 16), c.nCorners, 0xFF, 0, points, colours,
                                                     indexes),
                  c.nIndexes)
            << int(c.nCorners);
        if (c.nIndexes == 12) {
            EXPECT_EQ(colours[4], c.nCentre) << int(c.nCorners);
        }
        for (int n = 0; n < 4; n++)
            EXPECT_EQ(colours[n], (c.nCorners >> n & 1) != 0 ? 0xFFu : 0u);
        EXPECT_EQ(points[2], CPoint(32, 16));
        EXPECT_EQ(points[4], CPoint(16, 8));
    }
}

}  // namespace

namespace {

// The explored section of an area file.
std::vector<uint8_t> ExploredSection(const std::vector<uint8_t>& file)
{
    const uint8_t* pEntry = file.data() + AreaFile::kOffSections + 8 * AreaFile::kExplored;
    const uint32_t nAt = ReadLE32(pEntry), nCount = ReadLE32(pEntry + 4);
    return std::vector<uint8_t>(file.begin() + nAt, file.begin() + nAt + nCount);
}

}  // namespace

// The file's rows are (width + 31) / 32 cells long, the map's width / 32 + 1:
// at a width that is a multiple of 32 they differ, and the bits must still
// land on their cells and go back to the same bytes, padding bits and bytes
// past the cells included.
TEST_F(VisibilityFixture, ExploredBitsRoundTripByteForByteAtWidthsOnAndOffTheCellSize)
{
    struct Case {
        uint16_t nWidth, nHeight;
        uint32_t nColumns, nRows;  // the file's cells
        uint32_t nBytes;           // explored bytes in the file
        uint32_t nSaved;           // bytes a save writes
    } const cases[] = {
        {640, 480, 20, 15, 38, 38},   // one column and row fewer than the map
        {650, 490, 21, 16, 42, 42},   // as many as the map
        {640, 480, 20, 15, 300, 300}, // bytes past the cells kept
        {650, 490, 21, 16, 5, 42},    // too few: grown to every cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight << ", " << c.nBytes << " bytes");
        area_writer::Area a;
        a.header.Ref(0x08, "OSTAR4").U16(0x10, c.nWidth).U16(0x12, c.nHeight);
        std::vector<uint8_t> bits(c.nBytes);
        for (uint32_t n = 0; n < c.nBytes; n++) {
            bits[n] = uint8_t(n * 37 + 11);
            a.records[area_writer::kExplored].push_back({bits[n]});
        }
        std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a), "OSTAR4");
        ASSERT_NE(pArea, nullptr);
        const CAreaVisibility& vis = pArea->GetVisibility();
        ASSERT_EQ(vis.GetWidth(), c.nWidth / 32 + 1);
        for (int32_t y = 0; y < vis.GetHeight(); y++) {
            for (int32_t x = 0; x < vis.GetWidth(); x++) {
                const uint32_t b = uint32_t(y) * c.nColumns + uint32_t(x);
                const bool bInFile = uint32_t(x) < c.nColumns && uint32_t(y) < c.nRows && b / 8 < c.nBytes;
                const bool bSet = bInFile && (bits[b / 8] >> (b % 8) & 1) != 0;
                ASSERT_EQ(CAreaVisibility::IsTileExplored(vis.GetCellValue(y * vis.GetWidth() + x)), bSet)
                    << x << ", " << y;
            }
        }
        std::vector<uint8_t> expected = bits;
        expected.resize(c.nSaved, 0);
        EXPECT_EQ(ExploredSection(pArea->Marshal()), expected);
    }
}
