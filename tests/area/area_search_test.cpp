// The live lists of an area and the searches over them: the n-th nearest
// object with y scaled by 4/3, ties, invisible creatures, sight over the
// search map's terrain, the back list and doors.
#include <gtest/gtest.h>

#include "area/AreaObjects.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "area_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "script/GameAIObject.h"
#include "video/mos_writer.h"

namespace {

constexpr uint8_t kSight[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
constexpr uint8_t kOpenTerrain = 1;
constexpr uint8_t kWall = 0;

class AreaSearchTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        area_writer::Area a;
        a.header.Ref(0x08, "OSTAR9").U16(0x10, 640).U16(0x12, 480);
        m_pArea = LoadBytes(area_writer::Write(a), "OSTAR9");
        ASSERT_NE(m_pArea, nullptr);
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, kOpenTerrain));
    }

    // The area goes before the game whose object table holds its objects.
    void TearDown() override
    {
        m_pArea.reset();
        AreaTest::TearDown();
    }

    // A creature of that side at a point of the front list; the object
    // table owns it.
    int32_t Place(int x, int y, uint8_t nSide = 200, uint32_t nState = 0)
    {
        cre_writer::Creature c;
        c.enemyAlly = nSide;
        c.state = nState;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "searched");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea.get(), CPoint{x, y}, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return pSprite->GetId();
    }

    static CObjectSpecifier Side(uint8_t nSide)
    {
        CObjectSpecifier pattern;
        pattern.SetEnemyAlly(nSide);
        return pattern;
    }

    std::unique_ptr<CGameArea> m_pArea;
};

TEST_F(AreaSearchTest, NthNearestScalesYAndPassesOverTheUnseen)
{
    int32_t nNear = Place(100, 100, 2);
    int32_t nEast = Place(210, 100);         // 110 away
    int32_t nSouth = Place(100, 190);        // 90 down, 120 scaled
    int32_t nHidden = Place(120, 100, 200, 0x10);  // invisible, 20 away
    Place(400, 100);                         // beyond the range
    Place(105, 100, 30);                     // the other side
    struct Case {
        uint8_t nSide;
        bool bSeesInvisible;
        int32_t n;
        int32_t nExpected;
    } cases[] = {
        {200, false, 0, nEast}, {200, false, 1, nSouth}, {200, false, 2, -1}, {200, true, 0, nHidden},
        {200, true, 2, nSouth}, {200, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(c.nSide), 250, kSight, true, c.bSeesInvisible, 0, c.n),
                  c.nExpected);
    }
    // The near object itself is never found, the point search has no such
    // exception.
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(2), 250, kSight, true, true, 0, 0), -1);
    EXPECT_EQ(m_pArea->GetNearestObjectToPoint(CPoint{100, 100}, Side(2), 250, kSight, true, true, 0), nNear);
}

TEST_F(AreaSearchTest, EquallyNearObjectsGoByTheirPlaceInTheList)
{
    int32_t nHeadSide = Place(150, 100);
    int32_t nNear = Place(100, 100, 2);
    int32_t nTailSide = Place(50, 100);
    int32_t nFarTail = Place(100, 62);  // 38 up, 50 scaled
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 0), nHeadSide);
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 1), nTailSide);
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 2), nFarTail);
    EXPECT_EQ(m_pArea->GetNearestObjectToPoint(CPoint{100, 100}, Side(200), 250, kSight, true, true, 0), nHeadSide);
}

TEST_F(AreaSearchTest, ACreatureThatLeftIsNotFoundAndReturnsOnce)
{
    int32_t nNear = Place(100, 100, 2);
    int32_t nWalker = Place(150, 100);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(nWalker, pObject), 0);
    auto* pWalker = static_cast<CGameSprite*>(pObject);
    pWalker->LeaveAreaForMove();  // on its way elsewhere: it lives on
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 0), -1);
    pWalker->AddToArea(m_pArea.get(), CPoint{160, 100}, 0, CGameArea::kListFront);
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 0), nWalker);
    EXPECT_EQ(m_pArea->GetNearestObject(nNear, Side(200), 250, kSight, true, true, 0, 1), -1);
}

TEST_F(AreaSearchTest, SightStopsAtBlockingTerrainOnly)
{
    search_bitmap::Grid grid(40, 40, kOpenTerrain);
    grid.Fill(10, 0, 10, 39, kWall);  // pixels 160..175
    grid.Set(20, 8, 8);               // stops walkers, not sight
    search_bitmap::Install(*m_pArea, grid);
    const CPoint a{50, 100};
    EXPECT_FALSE(m_pArea->HasLineOfSight(a, CPoint{300, 100}, kSight, false, 1000));
    EXPECT_TRUE(m_pArea->HasLineOfSight(a, CPoint{150, 300}, kSight, false, 1000));
    EXPECT_TRUE(m_pArea->HasLineOfSight(CPoint{200, 100}, CPoint{400, 100}, kSight, false, 1000));
    // The range counts y scaled: 300 down is 400 away.
    EXPECT_TRUE(m_pArea->HasLineOfSight(CPoint{300, 0}, CPoint{300, 300}, kSight, false, 400));
    EXPECT_FALSE(m_pArea->HasLineOfSight(CPoint{300, 0}, CPoint{300, 300}, kSight, false, 399));
    EXPECT_TRUE(m_pArea->HasLineOfSight(a, CPoint{300, 100}, nullptr, false, 1000));

    // Explored cells: 32 x 32 pixels, 21 to a row of this area.
    uint8_t explored[1] = {0x01};  // cell (0, 0)
    m_pArea->GetVisibility().SetExploredBits(explored, sizeof explored);
    EXPECT_FALSE(m_pArea->HasLineOfSight(CPoint{10, 10}, CPoint{40, 10}, kSight, true, 1000));
    explored[0] = 0x02;  // and (1, 0)
    m_pArea->GetVisibility().SetExploredBits(explored, sizeof explored);
    EXPECT_TRUE(m_pArea->HasLineOfSight(CPoint{10, 10}, CPoint{40, 10}, kSight, true, 1000));

    int32_t nLooker = Place(100, 100, 2);
    int32_t nBehind = Place(250, 100);
    EXPECT_EQ(m_pArea->GetNearestObject(nLooker, Side(200), 448, kSight, true, true, 0, 0), -1);
    EXPECT_EQ(m_pArea->GetNearestObject(nLooker, Side(200), 448, kSight, false, true, 0, 0), nBehind);
}

// The end cells count as every other cell of the line: nothing is seen in,
// or from, a cell that the table blocks, even one step away.
TEST_F(AreaSearchTest, SightEndCellsCountToo)
{
    search_bitmap::Grid grid(40, 40, kOpenTerrain);
    grid.Set(10, 8, kWall);  // pixels 160..175, 96..107
    grid.Set(12, 15, 10);    // pixels 192..207, 180..191: blocks sight by its table entry
    search_bitmap::Install(*m_pArea, grid);
    const struct {
        const char* pszWhat;
        CPoint from, to;
        bool bSeen;
    } cases[] = {
        {"looker in a wall", {165, 100}, {300, 100}, false},
        {"seen in a wall", {300, 100}, {165, 100}, false},
        {"seen in a blocking code", {100, 185}, {200, 185}, false},
        {"the same line one cell short", {100, 185}, {190, 185}, true},
        {"the next cell, in a wall", {150, 100}, {165, 100}, false},
        {"the same wall cell", {161, 100}, {170, 100}, false},
        {"both ends open beside the wall", {150, 100}, {150, 110}, true},
        {"open line past the wall's row", {165, 120}, {300, 120}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pArea->HasLineOfSight(c.from, c.to, kSight, false, 1000), c.bSeen) << c.pszWhat;

    int32_t nLooker = Place(100, 100, 2);
    int32_t nWalled = Place(165, 100);
    EXPECT_EQ(m_pArea->GetNearestObject(nLooker, Side(200), 448, kSight, true, true, 0, 0), -1);
    EXPECT_EQ(m_pArea->GetNearestObject(nLooker, Side(200), 448, kSight, false, true, 0, 0), nWalled);
}

TEST_F(AreaSearchTest, AreaFileObjectsStandInTheirLists)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(area_fixture::MakeArea()));
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(pArea->GetContainers().size(), 1u);
    const CGameContainer& chest = *pArea->GetContainers()[0];
    const CGameDoor& gate = *pArea->GetDoors()[0];
    auto listed = [&](int32_t nId, uint8_t nList) {
        return pArea->GetLiveList(nList).Find(intptr_t(nId)) != nullptr;
    };
    EXPECT_TRUE(listed(pArea->GetActors()[0]->GetId(), CGameArea::kListFront));
    for (int32_t nId : {chest.GetId(), gate.GetId(), pArea->GetRegions()[0]->GetId(),
                        pArea->GetTiledObjects()[0]->GetId(), pArea->GetSpawnPoints()[0]->GetId()})
        EXPECT_TRUE(listed(nId, CGameArea::kListBack));
    for (int32_t nId : {pArea->GetAmbients()[0]->GetId(), pArea->GetAnimations()[0]->GetId()})
        EXPECT_TRUE(listed(nId, CGameArea::kListAmbient));
    EXPECT_EQ(pArea->GetRegions()[0]->GetObjectType(), 0x41);
    EXPECT_EQ(pArea->GetTiledObjects()[0]->GetObjectType(), 0x51);

    // The back list by range; the chest stands at (300, 310). Area objects
    // carry the stand-in identifiers, which an empty pattern never matches.
    std::vector<int32_t> ids;
    pArea->GetAllInRangeBack(CPoint{300, 290}, CObjectSpecifier(), 30, nullptr, ids, true);
    EXPECT_TRUE(ids.empty());
    pArea->GetAllInRangeBack(CPoint{300, 290}, chest.GetAIType(), 30, nullptr, ids, true);
    EXPECT_EQ(ids, std::vector<int32_t>{chest.GetId()});
    ids.clear();
    pArea->GetAllInRangeBack(CPoint{300, 250}, chest.GetAIType(), 30, nullptr, ids, true);
    EXPECT_TRUE(ids.empty());

    // The gate's flags are 0x81: a mask with either bit passes it over.
    int32_t nFerrow = pArea->GetActors()[0]->GetId();
    EXPECT_EQ(pArea->GetNearestDoor(nFerrow, 1000, nullptr, 0x83, 0, false), -1);
    EXPECT_EQ(pArea->GetNearestDoor(nFerrow, 1000, nullptr, 0x02, 0, false), gate.GetId());
    EXPECT_EQ(pArea->GetNearestDoor(nFerrow, 1000, nullptr, 0x02, 1, false), -1);
    EXPECT_EQ(pArea->GetNearestDoor(nFerrow, 10, nullptr, 0x02, 0, false), -1);

    // A removal marks the node at once; a second one of the same node is
    // refused, so that the apply frees it once.
    const int nBack = pArea->GetLiveList(CGameArea::kListBack).GetCount();
    pArea->RemoveObject(chest.GetListPosition(), CGameArea::kListBack, chest.GetId());
    pArea->RemoveObject(chest.GetListPosition(), CGameArea::kListBack, chest.GetId());
    EXPECT_FALSE(listed(chest.GetId(), CGameArea::kListBack));
    EXPECT_EQ(pArea->GetLiveList(CGameArea::kListBack).GetCount(), nBack);
}

// The search maps come from the installation: written before it starts.
class SearchMapTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        const std::vector<uint32_t> greys(16, 0x808080);
        Bytes eightBit = WriteBmp(3, 8, {Bytes{0x10, 0x00, 0xA5}, Bytes{0x8F, 0x20, 0x3C}}, greys);
        Bytes fourBit = WriteBmp(4, 4, {Bytes{0x12, 0x70}}, greys);
        WriteOverride("OSTAR8SR.bmp", std::string(eightBit.begin(), eightBit.end()));
        WriteOverride("OSTAR7SR.bmp", std::string(fourBit.begin(), fourBit.end()));
        Start();
    }
};

TEST_F(SearchMapTest, TerrainCodesComeFromTheBitmapPixels)
{
    struct Case {
        const char* pszArea;
        std::vector<std::pair<CPoint, uint8_t>> cells;  // cell, terrain code
    } cases[] = {
        {"OSTAR8", {{{0, 0}, 1}, {{1, 0}, 0}, {{2, 0}, 10}, {{0, 1}, 8}, {{1, 1}, 2}, {{2, 1}, 3}, {{3, 0}, 0}}},
        {"OSTAR7", {{{0, 0}, 1}, {{1, 0}, 2}, {{2, 0}, 7}, {{3, 0}, 0}, {{0, 1}, 0}}},
        {"OSTAR6", {{{0, 0}, 0}}},  // no bitmap: terrain 0 everywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszArea);
        CAreaSearchMap map;
        map.Load(nullptr, (std::string(c.pszArea) + "SR").c_str());
        for (const auto& [cell, nCode] : c.cells)
            EXPECT_EQ(map.GetTerrainCode(cell), nCode) << cell.x << "," << cell.y;
    }
}

}  // namespace

// Sight needs both ends on the search map (40 x 40 cells: pixels 0..639 by
// 0..479), with or without a terrain table, however open the ground between.
TEST_F(AreaSearchTest, SightOffMapEndsAreRefused)
{
    search_bitmap::Grid grid(40, 40, kOpenTerrain);
    search_bitmap::Install(*m_pArea, grid);
    const struct {
        CPoint from, to;
        bool bSeen;
    } cases[] = {
        {{100, 100}, {639, 479}, true},   // the map's last cell
        {{100, 100}, {640, 100}, false},  // one pixel past the right edge
        {{100, 100}, {100, 480}, false},  // past the bottom
        {{100, 100}, {-1, 100}, false},   // left of the map (x / 16 is 0)
        {{100, -5}, {100, 100}, false},   // above it, as the start
        {{700, 100}, {600, 100}, false},
    };
    for (const auto& c : cases) {
        for (const uint8_t* pTable : {kSight, static_cast<const uint8_t*>(nullptr)}) {
            EXPECT_EQ(m_pArea->HasLineOfSight(c.from, c.to, pTable, false, 2000), c.bSeen)
                << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y << (pTable ? "" : " no table");
        }
    }
}
