// The search map over SR bitmaps in a temporary installation: costs with
// marks and terrain scaling, both footprints, occupant counts, the search
// copy and reachability, and the nearest open point's rings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_fixture.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"

namespace {

using search_bitmap::Grid;

// Terrain 0 and 8 stop walkers as a walker's table normally does; the
// others cost their code plus 10, terrain 1 costs 100 and 2 costs 2.
struct SearchCosts {
    uint8_t c[16];
};
constexpr SearchCosts kWalker{{255, 100, 2, 13, 14, 15, 16, 17, 255, 19, 20, 21, 22, 23, 24, 25}};
// A table that lets the marks through with costs of their own.
constexpr SearchCosts kMarkCosts{{40, 1, 2, 3, 4, 5, 6, 7, 80, 9, 10, 11, 12, 13, 14, 15}};

class SearchMapFixture : public AreaTest {
protected:
    // A map of its own over a bitmap of that name, not bound to an area.
    void LoadMap(CAreaSearchMap& map, const std::string& strName, const Grid& grid)
    {
        search_bitmap::InstallBitmap(strName, grid);
        map.Load(nullptr, strName.c_str());
    }

    // An area of 640 x 480 pixels (a 21 x 16 visibility map) whose search
    // map is the grid.
    std::unique_ptr<CGameArea> MakeArea(const Grid& grid, const char* pszName = "OSTAR5")
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480);
        std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a), pszName);
        if (pArea != nullptr)
            search_bitmap::Install(*pArea, grid);
        return pArea;
    }

    void TearDown() override
    {
        m_pGame->GetOptions().m_bTerrainHugging = 0;
        AreaTest::TearDown();
    }
};

// Cells marked in a mask drawn row by row, 'x' marked, centred on the
// middle character.
std::vector<CPoint> MaskCells(const std::vector<std::string>& rows, CPoint centre)
{
    std::vector<CPoint> cells;
    const int32_t r = int32_t(rows.size()) / 2;
    for (int32_t y = 0; y < int32_t(rows.size()); y++)
        for (int32_t x = 0; x < int32_t(rows[size_t(y)].size()); x++)
            if (rows[size_t(y)][size_t(x)] == 'x')
                cells.push_back(CPoint{centre.x + x - r, centre.y + y - r});
    return cells;
}

TEST_F(SearchMapFixture, SearchMapCostScalesEightBitCellsOnlyWithTerrainHugging)
{
    Grid eight(4, 1, 1, 8), four(4, 1, 1, 4);
    eight.Set(0, 0, 1, 3);
    eight.Set(1, 0, 1, 4);
    eight.Set(2, 0, 1, 15);
    eight.Set(3, 0, 2, 15);
    four.Set(3, 0, 2);
    CAreaSearchMap map8, map4;
    LoadMap(map8, "OSTAR8SR", eight);
    LoadMap(map4, "OSTAR4SR", four);
    struct Case {
        int32_t x;
        uint8_t bHugging;
        uint8_t nEight;  // GetCostWithPersonalSpace on the 8-bit map
    } const cases[] = {
        {0, 0, 100}, {1, 0, 100}, {3, 0, 2},      // off: the same as 4 bits
        {0, 1, 250}, {1, 1, 254}, {2, 1, 254},   // 100 x 5 / 2; 100 x 3 cut to 254
        {3, 1, 17},                               // 2 x 17 / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " hugging " << int(c.bHugging));
        m_pGame->GetOptions().m_bTerrainHugging = c.bHugging;
        uint16_t nTerrain = 99;
        EXPECT_EQ(map8.GetCostWithPersonalSpace(CPoint{c.x, 0}, kWalker.c, 3, nTerrain, 0), c.nEight);
        EXPECT_EQ(nTerrain, c.x == 3 ? 2 : 1);
        // The 4-bit map and the plain cost never scale.
        EXPECT_EQ(map4.GetCostWithPersonalSpace(CPoint{c.x, 0}, kWalker.c, 3, nTerrain, 0), c.x == 3 ? 2 : 100);
        EXPECT_EQ(map8.GetCost(CPoint{c.x, 0}, kWalker.c, nTerrain, 0), c.x == 3 ? 2 : 100);
    }
    EXPECT_EQ(map4.GetWidth(), 4);
    EXPECT_EQ(map4.GetTerrainCode(CPoint{3, 0}), 2);
    EXPECT_EQ(map4.GetTerrainCode(CPoint{4, 0}), 0);  // outside
}

TEST_F(SearchMapFixture, SearchMapCostCountsDoorAndWalkMarksAsTerrainZeroAndEight)
{
    Grid grid(8, 8, 3);
    grid.Set(5, 5, 0);  // a wall under a mark stays a wall
    CAreaSearchMap map;
    LoadMap(map, "OSTAR3SR", grid);
    const CPoint door{2, 2}, walk{4, 4}, wall{5, 5}, plain{6, 6};
    map.MarkCells(&door, 1, 0);
    map.MarkCells(&walk, 1, 1);
    map.MarkCells(&wall, 1, 0);
    struct Case {
        CPoint cell;
        uint8_t bDoorAsWalk;
        uint8_t nCost;
        uint16_t nTerrain;
    } const cases[] = {
        {door, 0, 40, 0}, {door, 1, 80, 8}, {walk, 0, 80, 8}, {walk, 1, 80, 8}, {plain, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << " door as walk " << int(c.bDoorAsWalk));
        uint16_t nTerrain = 99;
        EXPECT_EQ(map.GetCost(c.cell, kMarkCosts.c, nTerrain, c.bDoorAsWalk), c.nCost);
        EXPECT_EQ(nTerrain, c.nTerrain);
    }
    uint16_t nTerrain = 0;
    EXPECT_EQ(map.GetCost(wall, kWalker.c, nTerrain, 0), 255);
    // The path test reports the first mark; a personal space 5 reaches one
    // cell round the centre.
    EXPECT_EQ(map.IsPathClear(door, kMarkCosts.c, 3, 0), 40);
    EXPECT_EQ(map.IsPathClear(CPoint{3, 3}, kMarkCosts.c, 3, 0), 0);
    EXPECT_EQ(map.IsPathClear(CPoint{3, 3}, kMarkCosts.c, 5, 0), 40);
    EXPECT_EQ(map.IsPathClear(CPoint{3, 4}, kMarkCosts.c, 5, 0), 80);
    EXPECT_EQ(map.GetCostWithPersonalSpace(CPoint{3, 4}, kMarkCosts.c, 5, nTerrain, 0), 80);
    // Unmarking gives the cells back.
    map.MarkDoorCells(&door, 1, 0);
    map.MarkDoorCells(&walk, 1, 1);
    EXPECT_EQ(map.GetCost(door, kMarkCosts.c, nTerrain, 0), 3);
    EXPECT_EQ(map.GetCost(walk, kMarkCosts.c, nTerrain, 0), 3);
    EXPECT_EQ(CAreaSearchMap::GetBlockingLevel(0), 1);
    EXPECT_EQ(CAreaSearchMap::GetBlockingLevel(10), 2);
    EXPECT_EQ(CAreaSearchMap::GetBlockingLevel(13), 3);
    EXPECT_EQ(CAreaSearchMap::GetBlockingLevel(8), 0);
}

TEST_F(SearchMapFixture, SearchMapFootprintsMatchHandDrawnMasks)
{
    CAreaSearchMap map;
    LoadMap(map, "OSTAR2SR", Grid(20, 20, 3));
    const CPoint centre{10, 10};
    struct Case {
        uint8_t nSpace;
        std::vector<std::string> occupancy;
        std::vector<std::string> clearance;
    } const cases[] = {
        {3, {"xxx", "xxx", "xxx"}, {"...", ".x.", "..."}},
        {5, {".xxx.", "xxxxx", "xxxxx", "xxxxx", ".xxx."}, {".....", ".xxx.", ".xxx.", ".xxx.", "....."}},
        {7, {"..xxx..", ".xxxxx.", "xxxxxxx", "xxxxxxx", "xxxxxxx", ".xxxxx.", "..xxx.."},
         {".......", "..xxx..", ".xxxxx.", ".xxxxx.", ".xxxxx.", "..xxx..", "......."}},
        {0, {"x"}, {"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.nSpace));
        map.AddObject(centre, 200, c.nSpace, 0);
        const std::vector<CPoint> occupied = MaskCells(c.occupancy, centre);
        const std::vector<CPoint> clear = MaskCells(c.clearance, centre);
        for (int32_t y = 5; y <= 15; y++) {
            for (int32_t x = 5; x <= 15; x++) {
                const CPoint cell{x, y};
                bool bOccupied = std::find(occupied.begin(), occupied.end(), cell) != occupied.end();
                EXPECT_EQ(map.GetCellFlags(cell), bOccupied ? 0x10 : 0) << x << "," << y;
            }
        }
        map.RemoveObject(centre, 200, c.nSpace, 0);
        // The clearance footprint: a walk mark on a cell stops the walker
        // exactly when the cell is in it.
        for (int32_t y = 5; y <= 15; y++) {
            for (int32_t x = 5; x <= 15; x++) {
                const CPoint cell{x, y};
                map.MarkCells(&cell, 1, 1);
                bool bInside = std::find(clear.begin(), clear.end(), cell) != clear.end();
                EXPECT_EQ(map.IsPathClear(centre, kMarkCosts.c, c.nSpace, 0), bInside ? 80 : 0) << x << "," << y;
                map.MarkDoorCells(&cell, 1, 1);
            }
        }
    }
}

TEST_F(SearchMapFixture, SearchMapFootprintClipsToTheMapAndWideBitmapsAreCut)
{
    CAreaSearchMap wide, none;
    LoadMap(wide, "OSTARWSR", Grid(321, 2, 3));
    EXPECT_EQ(wide.GetWidth(), 320);
    EXPECT_EQ(wide.GetHeight(), 2);
    EXPECT_EQ(wide.GetTerrainCode(CPoint{319, 0}), 3);
    EXPECT_EQ(wide.GetTerrainCode(CPoint{320, 0}), 0);  // cut off: terrain 0
    // A footprint over the edge marks the cells inside only.
    wide.AddObject(CPoint{319, 0}, 0, 3, 1);
    EXPECT_EQ(wide.GetCellFlags(CPoint{318, 1}), 0x02);
    EXPECT_EQ(wide.GetCellFlags(CPoint{319, 0}), 0x02);
    wide.AddObject(CPoint{320, 0}, 0, 3, 1);  // centre beyond 319: nothing
    EXPECT_EQ(wide.GetCellFlags(CPoint{319, 0}), 0x02);

    // No bitmap: a 0 x 0 map of terrain 0 that answers every question.
    none.Load(nullptr, "OSTARNSR");
    EXPECT_EQ(none.GetWidth(), 0);
    uint16_t nTerrain = 99;
    EXPECT_EQ(none.GetCost(CPoint{0, 0}, kMarkCosts.c, nTerrain, 0), 40);
    EXPECT_EQ(nTerrain, 0);
    none.AddObject(CPoint{0, 0}, 0, 3, 0);
    EXPECT_EQ(none.GetCellFlags(CPoint{0, 0}), 0);
    CPoint found;
    none.FindNearestOpenPoint(found, 4, 5, kMarkCosts.c, 3, 0);
    EXPECT_EQ(found, CPoint(4, 5));
    std::vector<uint8_t> copy(1);
    none.SetCostTable(kMarkCosts.c, copy.data(), 200, 3);
    EXPECT_EQ(none.IsReachable(CPoint{0, 0}, 0), 40);
}

TEST_F(SearchMapFixture, SearchMapOccupancyCountsSaturateAndKeepTheOtherBits)
{
    CAreaSearchMap map;
    LoadMap(map, "OSTAR1SR", Grid(4, 4, 3));
    const CPoint cell{1, 1};
    map.MarkCells(&cell, 1, 0);
    struct Step {
        int32_t nAdds;      // negative: removals
        int32_t bYielding;
        uint8_t nFlags;     // the cell's flags after the step
    } const steps[] = {
        {-1, 0, 0x80},      // a removal at 0 leaves 0
        {-1, 1, 0x80},
        {8, 0, 0xF0},       // an eighth occupant keeps 7
        {9, 1, 0xFE},
        {-6, 0, 0x9E},
        {-7, 1, 0x90},
        {-3, 0, 0x80},
    };
    for (const Step& s : steps) {
        for (int32_t n = 0; n < std::abs(s.nAdds); n++) {
            if (s.nAdds > 0)
                map.AddObject(cell, 0, 1, s.bYielding);
            else
                map.RemoveObject(cell, 0, 1, s.bYielding);
        }
        EXPECT_EQ(map.GetCellFlags(cell), s.nFlags) << s.nAdds << " yielding " << s.bYielding;
    }
}

TEST_F(SearchMapFixture, SearchMapOccupancyDoorCellsOutsideTheMapAreSkipped)
{
    CAreaSearchMap map;
    LoadMap(map, "OSTAR1SR", Grid(4, 4, 3));
    const CPoint cells[] = {{-1, 0}, {4, 0}, {0, 4}, {2, 2}, {1000, -7}};
    map.MarkCells(cells, 5, 0);
    EXPECT_EQ(map.GetCellFlags(CPoint{2, 2}), 0x80);
    EXPECT_TRUE(map.AreCellsFree(cells, 5));
    map.AddObject(CPoint{2, 2}, 0, 1, 1);
    EXPECT_FALSE(map.AreCellsFree(cells, 5));
    EXPECT_TRUE(map.AreCellsFree(cells, 3));
    map.MarkDoorCells(cells, 5, 0);
    EXPECT_EQ(map.GetCellFlags(CPoint{2, 2}), 0x02);
}

TEST_F(SearchMapFixture, SearchMapOccupancyOpenedDoorsMakeThePartyLookAgain)
{
    CAreaSearchMap map;
    LoadMap(map, "OSTAR1SR", Grid(4, 4, 3));
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
    CGameSprite* pMember = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
    CGameSprite* pStranger = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stranger");
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    const CPoint door{1, 1};
    map.MarkCells(&door, 1, 1);
    map.MarkDoorCells(&door, 1, 1);  // walk marks: no one looks again
    EXPECT_FALSE(pMember->GetSightRefresh());
    map.MarkCells(&door, 1, 0);
    map.MarkDoorCells(&door, 1, 0);
    EXPECT_TRUE(pMember->GetSightRefresh());
    EXPECT_FALSE(pStranger->GetSightRefresh());
}

TEST_F(SearchMapFixture, SearchMapOccupancyCopyLiftsWalkersAndAddsCorners)
{
    CAreaSearchMap map;
    LoadMap(map, "OSTAR1SR", Grid(10, 10, 3));
    map.AddObject(CPoint{5, 5}, 0, 3, 0);
    std::vector<uint8_t> copy(100, 0xEE);
    map.SetCostTable(kMarkCosts.c, copy.data(), 200, 3);
    EXPECT_EQ(copy[55], 0x10);
    map.RemoveObjectFromCopy(5, 5, 3, 0);
    EXPECT_EQ(copy[55], 0);
    EXPECT_EQ(map.GetCellFlags(CPoint{5, 5}), 0x10);  // the live flags stay
    map.RemoveObjectFromCopy(5, 5, 0, 0);             // personal space 0: nothing
    map.AddCornersToCopy(1, 8, 5, 1);                 // r 2: (-1, 6) and (-1, 10) are out
    std::vector<int32_t> cornered;
    for (int32_t n = 0; n < 100; n++)
        if (copy[size_t(n)] == 0x02)
            cornered.push_back(n);
    EXPECT_EQ(cornered, (std::vector<int32_t>{63}));  // (3, 6); (3, 10) is out
}

TEST_F(SearchMapFixture, SearchMapCostReachabilityPricesYieldingOccupantsAndUnexploredCells)
{
    Grid grid(40, 40, 2);
    std::unique_ptr<CGameArea> pArea = MakeArea(grid);
    ASSERT_NE(pArea, nullptr);
    CAreaSearchMap& map = pArea->GetSearchMap();
    CAreaVisibility& vis = pArea->GetVisibility();
    const CPoint cell{10, 10};  // pixel (160, 120): visibility cell (5, 3)
    map.AddObject(cell, 0, 1, 1);
    map.AddObject(CPoint{10, 11}, 0, 1, 1);
    std::vector<uint8_t> copy(1600);
    struct Case {
        uint8_t nEnemyAlly;
        bool bExplored;
        int32_t bYieldingPassable;
        uint8_t nSpace;
        uint8_t nCost;
    } const cases[] = {
        {200, false, 1, 5, 42},  // 2 + 2 x 10 x 2
        {200, false, 0, 5, 80},  // yielding occupants stop it: entry 8
        {200, false, 1, 3, 22},  // the centre's one only
        {2, false, 1, 5, 255},   // the party walks only where it has been
        {2, true, 1, 5, 42},
        {15, false, 1, 3, 255},
        {16, false, 1, 3, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nEnemyAlly) << " explored " << c.bExplored << " passable "
                                        << c.bYieldingPassable << " space " << int(c.nSpace));
        vis.UnexploreAll();
        if (c.bExplored)
            vis.SetCellExplored(3 * vis.GetWidth() + 5);
        map.SetCostTable(kMarkCosts.c, copy.data(), c.nEnemyAlly, c.nSpace);
        EXPECT_EQ(map.IsReachable(cell, c.bYieldingPassable), c.nCost);
    }
    // A cell beyond the visibility map counts as unexplored.
    vis.ExploreAll();
    map.SetCostTable(kMarkCosts.c, copy.data(), 2, 3);
    EXPECT_EQ(map.IsReachable(CPoint{39, 39}, 0), 2);
    EXPECT_EQ(map.IsReachable(CPoint{-50, 5}, 0), 255);
}

TEST_F(SearchMapFixture, OpenPointRingSearchesTheDirectionsHalfRingsFirst)
{
    Grid grid(21, 21, 0);
    CAreaSearchMap map;
    struct Case {
        std::vector<CPoint> open;
        int16_t nDirection;
        CPoint expected;
    } const cases[] = {
        {{{10, 10}}, 0, {10, 10}},                     // radius 0: the cell itself
        {{{10, 8}, {10, 12}}, 0, {10, 12}},            // south before north
        {{{10, 8}, {10, 12}}, 8, {10, 8}},             // north before south
        {{{10, 8}}, 0, {10, 8}},                       // no southern cell: full rings
        {{{7, 10}, {13, 10}}, 4, {7, 10}},             // west
        {{{7, 10}, {13, 10}}, 12, {13, 10}},           // east
        {{{11, 8}, {8, 11}}, -1, {11, 8}},             // full rings go top row first
        {{{11, 8}, {8, 11}}, 3, {11, 8}},              // odd directions search full rings
        {{{8, 9}, {12, 9}}, -1, {8, 9}},               // middle rows: left end first
        {{}, 0, {10, 10}},                             // nothing fits: the input cell
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Grid g = grid;
        for (const CPoint& cell : c.open)
            g.Set(cell.x, cell.y, 3);
        LoadMap(map, "OSTR" + std::to_string(n++) + "SR", g);
        CPoint found{-1, -1};
        EXPECT_EQ(map.FindNearestOpenPoint(found, 10, 10, kWalker.c, 3, c.nDirection), c.expected);
        EXPECT_EQ(found, c.expected);
    }
    // A yielding occupant counts as blocking here.
    Grid open(21, 21, 3);
    LoadMap(map, "OSTRYSR", open);
    map.AddObject(CPoint{10, 10}, 0, 1, 1);
    CPoint found;
    EXPECT_EQ(map.FindNearestOpenPoint(found, 10, 10, kWalker.c, 3, 0), CPoint(9, 10));
}

}  // namespace
