// The searches beyond the nearest object: outward from a list node, in a
// polygon and a rectangle, the back list's flags, sight at its default
// range and for a looker's size, travel regions; and the light maps.
#include <gtest/gtest.h>

#include <fstream>

#include "area/AreaObjects.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "area_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "resource/ResourceIndex.h"
#include "area/wed_writer.h"
#include "video/mos_writer.h"

namespace {

constexpr uint8_t kQuerySight[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
constexpr uint8_t kQueryOpen = 1;
constexpr uint8_t kQueryWall = 0;

class AreaQueryTest : public AreaTest {
protected:
    // An open 640 x 480 area (40 x 40 search cells), its header filled by
    // the test's own writer changes.
    void Build(area_writer::Area a = area_writer::Area())
    {
        a.header.U16(0x10, 640).U16(0x12, 480);
        m_pArea = LoadBytes(area_writer::Write(a), "OSTAR9");
        ASSERT_NE(m_pArea, nullptr);
        search_bitmap::Install(*m_pArea, m_grid);
    }

    void TearDown() override
    {
        m_pArea.reset();
        AreaTest::TearDown();
    }

    // A creature of side 200 at a point of a list, listed at once.
    CGameSprite* Place(int x, int y, uint8_t nList = CGameArea::kListFront, uint32_t nState = 0)
    {
        cre_writer::Creature c;
        c.enemyAlly = 200;
        c.state = nState;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "queried");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea.get(), CPoint{x, y}, 0, nList);
        m_pArea->UpdateObjectLists();
        return pSprite;
    }

    static CObjectSpecifier Side200()
    {
        CObjectSpecifier pattern;
        pattern.SetEnemyAlly(200);
        return pattern;
    }

    search_bitmap::Grid m_grid{40, 40, kQueryOpen};
    std::unique_ptr<CGameArea> m_pArea;
};

}  // namespace

TEST_F(AreaQueryTest, AreaQueriesFromNodeGoOutwardOneStepEachWay)
{
    Build();
    // List order c0 c1 N c3 c4 c5, all in range, all as near.
    CGameSprite* c[6];
    for (int i = 0; i < 6; i++)
        c[i] = Place(100 + 10 * (i % 2), 100);
    std::vector<int32_t> ids;
    m_pArea->GetAllInRangeFromNode(c[2]->GetListPosition(), CPoint{100, 100}, Side200(), 200, kQuerySight, ids,
                                   false, 0);
    const std::vector<int32_t> expected = {c[2]->GetId(), c[1]->GetId(), c[3]->GetId(),
                                           c[0]->GetId(), c[4]->GetId(), c[5]->GetId()};
    EXPECT_EQ(ids, expected);
    // From the head when the object holds no node; out of range is left.
    ids.clear();
    m_pArea->GetAllInRangeFromNode(nullptr, CPoint{100, 100}, Side200(), 5, kQuerySight, ids, false, 0);
    EXPECT_EQ(ids, (std::vector<int32_t>{c[0]->GetId(), c[2]->GetId(), c[4]->GetId()}));
}

TEST_F(AreaQueryTest, AreaQueriesConcavePolygonWithItsEdges)
{
    Build();
    // An L: the notch at the upper right is outside.
    const CPoint shape[] = {{100, 100}, {200, 100}, {200, 150}, {150, 150}, {150, 200}, {100, 200}};
    struct Case {
        CPoint pt;
        bool bInside;
    } cases[] = {
        {{120, 120}, true},  {{120, 180}, true},  {{180, 180}, false}, {{100, 150}, true},
        {{150, 125}, true},  {{200, 120}, true},  {{175, 150}, true},  {{120, 200}, true},
        {{160, 100}, true},  {{250, 120}, false}, {{125, 210}, false}, {{150, 175}, true},  // the notch's side
    };
    std::vector<int32_t> expected;
    for (const Case& k : cases) {
        CGameSprite* pSprite = Place(k.pt.x, k.pt.y);
        if (k.bInside)
            expected.push_back(pSprite->GetId());
    }
    std::vector<int32_t> ids;
    m_pArea->GetAllInPolygon(CRect(100, 100, 200, 200), shape, 6, Side200(), kQuerySight, ids);
    EXPECT_EQ(ids, expected);
}

TEST_F(AreaQueryTest, AreaQueriesRectanglesAndTheBackListFlags)
{
    Build();
    CGameSprite* pFront = Place(50, 50);
    CGameSprite* pEdge = Place(100, 50);
    CGameSprite* pDead = Place(60, 60, CGameArea::kListBack, 0x800);
    CGameSprite* pBehind = Place(200, 60, CGameArea::kListBack);
    std::vector<int32_t> ids;
    m_pArea->GetAllInRange(CRect(0, 0, 100, 100), ids);
    EXPECT_EQ(ids, std::vector<int32_t>{pFront->GetId()});
    ids.clear();
    m_pArea->GetAllInRangeBack(CRect(0, 0, 300, 100), ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{pDead->GetId(), pBehind->GetId()}));
    (void)pEdge;

    // A wall between (60, 60) and (200, 60): the dead one needs its flag,
    // the one behind the wall is out of sight.
    for (int y = 0; y < 40; y++)
        m_grid.Set(8, y, kQueryWall);
    search_bitmap::Install(*m_pArea, m_grid);
    struct Case {
        bool bSight, bDead;
        std::vector<int32_t> expected;
    } cases[] = {
        {false, false, {pBehind->GetId()}},
        {false, true, {pDead->GetId(), pBehind->GetId()}},
        {true, true, {pDead->GetId()}},
    };
    for (const Case& c : cases) {
        ids.clear();
        m_pArea->GetAllInRangeBack(CPoint{70, 60}, Side200(), 300, kQuerySight, ids, c.bSight, c.bDead, 0);
        EXPECT_EQ(ids, c.expected) << c.bSight << c.bDead;
    }
}

TEST_F(AreaQueryTest, AreaQueriesSightRangeZeroReaches448)
{
    m_grid = search_bitmap::Grid(60, 60, kQueryOpen);
    area_writer::Area a;
    Build(a);
    const CPoint from{8, 6};
    struct Case {
        CPoint to;
        bool bSeen;
    } cases[] = {
        {{8 + 447, 6}, true}, {{8 + 449, 6}, false},  // 448 scaled: 336 pixels down
        {{8, 6 + 336}, true}, {{8, 6 + 337}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_pArea->HasLineOfSight(from, c.to, kQuerySight, false, 0), c.bSeen) << c.to.x << "," << c.to.y;
        EXPECT_EQ(m_pArea->HasLineOfSightForSize(from, c.to, kQuerySight, 3, 0), c.bSeen) << c.to.x << "," << c.to.y;
    }
}

TEST_F(AreaQueryTest, AreaQueriesSightForSizeNeedsRoomBesideTheLine)
{
    Build();
    // A wall cell just above the line of row 5: a small looker passes, one
    // that fills the 3 x 3 cells round each step does not.
    m_grid.Set(10, 4, kQueryWall);
    search_bitmap::Install(*m_pArea, m_grid);
    const CPoint from{8, 5 * 12 + 6}, to{20 * 16 + 8, 5 * 12 + 6};
    EXPECT_TRUE(m_pArea->HasLineOfSight(from, to, kQuerySight, false, 0));
    EXPECT_TRUE(m_pArea->HasLineOfSightForSize(from, to, kQuerySight, 3, 0));
    EXPECT_FALSE(m_pArea->HasLineOfSightForSize(from, to, kQuerySight, 5, 0));
    EXPECT_EQ(m_pArea->GetSightTerrainTable()[0], 255);
    EXPECT_EQ(m_pArea->GetSightTerrainTable()[1], 5);
}

TEST_F(AreaQueryTest, NearestTravelRegionPassesOverOneOutOfSight)
{
    area_writer::Area a;
    auto region = [&](uint16_t nKind, uint16_t x, const char* pszTo) {
        area_writer::Rec r(area_writer::kSize[area_writer::kRegions]);
        r.Name(0, "OSTEXIT").U16(0x20, nKind).Pt(0x22, x, 100).Pt(0x26, uint16_t(x + 20), 120).Ref(0x3C, pszTo);
        a.records[area_writer::kRegions].push_back(r.b);
    };
    region(2, 200, "OSTAR2");  // behind the wall, nearest
    region(1, 90, "OSTAR2");   // an info region, nearer still
    region(2, 20, "OSTAR3");   // farther, in sight
    Build(a);
    for (int y = 0; y < 40; y++)
        m_grid.Set(9, y, kQueryWall);
    search_bitmap::Install(*m_pArea, m_grid);
    CGameSprite* pLooker = Place(120, 100);
    const auto& regions = m_pArea->GetRegions();
    ASSERT_EQ(regions.size(), 3u);
    const int32_t nId = pLooker->GetId();
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(nId, 400, kQuerySight, false, false), regions[0]->GetId());
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(nId, 400, kQuerySight, false, true), regions[2]->GetId());
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(nId, 50, kQuerySight, false, true), -1);
    EXPECT_EQ(m_pArea->FindNearestTravelRegion(CPoint{0, 100}, "ostar2"), regions[0]->GetId());
    EXPECT_EQ(m_pArea->FindNearestTravelRegion(CPoint{0, 100}, "OSTAR3"), regions[2]->GetId());
    EXPECT_EQ(m_pArea->FindNearestTravelRegion(CPoint{0, 100}, "OSTAR4"), -1);
}

namespace {

// A light map of 3 x 2 cells: red, blue, green over index 3, 0, 12; the
// second row black, index 9.
void InstallLightMap(const char* pszName)
{
    std::vector<uint32_t> palette(16, 0);
    palette[3] = 0xFF0000;
    palette[0] = 0x0000FF;
    palette[12] = 0x00FF00;
    const std::vector<area_writer::Bytes> rows = {{3, 0, 12}, {9, 9, 9}};
    search_bitmap::InstallBmp(pszName, WriteBmp(3, 8, rows, palette));
}

}  // namespace

TEST_F(AreaQueryTest, LightAtPointFromTheLightMap)
{
    InstallLightMap("OSTLM1");
    area_writer::Area a;
    Build(a.LightMaps("OSTLM1", ""));
    struct Case {
        CPoint pt;
        uint32_t nColour;
    } cases[] = {
        {{8, 6}, 0x0000FF},    // centre of the red cell
        {{24, 6}, 0xFF0000},   // centre of the blue cell
        {{16, 6}, 0x7F007F},   // half way
        {{0, 0}, 0x0000FF},    // before the first centre: the edge cell
        {{40, 6}, 0x00FF00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pArea->GetLightColour(c.pt, 0), c.nColour) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(m_pArea->GetLightColour(CPoint{8, 6}, 2), 0xFFFFFFu);
    EXPECT_EQ(m_pArea->GetLightColour(CPoint{700, 6}, 0), 0xFFFFFFu);

    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{8, 6}, 1), 5);
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{24, 6}, 1), 7);   // 8 kept to 7
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{40, 6}, 1), -4);
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{8, 6}, 2), 0);
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{-1, 6}, 1), 0);
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{8, 480}, 1), 0);
    // Terrain 1 reads 0x10 at 8 bits: above 15, lower by 7 in list kind 0.
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{8, 6}, 0), -2);
}

TEST_F(AreaQueryTest, LightAtPointMixesTheNightMapOnlyInAnExtendedNightArea)
{
    InstallLightMap("OSTLM1");
    // The night map: one colour over index 5 everywhere.
    std::vector<uint32_t> palette(16, 0);
    palette[5] = 0x102030;
    search_bitmap::InstallBmp("OSTLM2", WriteBmp(3, 8, {{5, 5, 5}, {5, 5, 5}}, palette));
    // A layout, so that the view follows day and night.
    const wed_writer::Bytes wed = wed_writer::Write({wed_writer::Grid(1, 1, "OSTLW")});
    std::ofstream("override/OSTLW.wed", std::ios::binary)
        .write(reinterpret_cast<const char*>(wed.data()), std::streamsize(wed.size()));
    RescanOverrides("OSTLW", "wed");
    const CPoint red{8, 6};
    for (const uint16_t nType : {uint16_t(0x42), uint16_t(0x02)}) {
        area_writer::Area a;
        a.header.Ref(0x08, "OSTLW").U16(0x14, nType);
        Build(a.LightMaps("OSTLM1", "OSTLM2"));
        const bool bExtended = nType == 0x42;
        CVistaron& view = m_pArea->GetAreaView();
        // By day (weight 255) the day map alone; by night (weight 0) the
        // night map alone, in an extended-night area only.
        EXPECT_EQ(view.GetLightMapBlend(), 255);
        EXPECT_EQ(m_pArea->GetLightColour(red, 0), 0x0000FFu) << nType;
        view.SetNightLight();
        EXPECT_EQ(view.GetLightMapBlend(), 0);
        EXPECT_EQ(m_pArea->GetLightColour(red, 0), bExtended ? 0x302010u : 0x0000FFu) << nType;
        EXPECT_EQ(m_pArea->GetLightColour(red, 2), 0xFFFFFFu) << nType;
        // The heights stay the day map's.
        EXPECT_EQ(m_pArea->GetLightModifier(red, 1), 5) << nType;
        // At dawn each channel goes from the night's toward the day's by the
        // weight: red 0x10 -> 0xFF, green 0x20 -> 0, blue 0x30 -> 0.
        const struct {
            uint8_t nWeight;
            uint32_t nMixed;
        } mixes[] = {{100, 0x1D136D}, {200, 0x0A07CA}, {1, 0x2F1F10}};
        for (const auto& m : mixes) {
            view.UpdateTimeOfDayLight(m.nWeight, false);
            ASSERT_EQ(view.GetLightMapBlend(), m.nWeight);
            EXPECT_EQ(m_pArea->GetLightColour(red, 0), bExtended ? m.nMixed : 0x0000FFu) << nType << " " << int(m.nWeight);
        }
        m_pArea.reset();
    }
}

TEST_F(AreaQueryTest, LightAtPointWithoutALightMapIsWhite)
{
    Build();
    EXPECT_EQ(m_pArea->GetLightColour(CPoint{8, 6}, 0), 0xFFFFFFu);
    EXPECT_EQ(m_pArea->GetLightModifier(CPoint{8, 6}, 0), 0);
    EXPECT_TRUE(m_pArea->GetLightMapName(false).IsEmpty());
}
