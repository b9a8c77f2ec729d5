// The area view's ground: tile uses counted in the shared tile cache, tiles
// drawn at their screen places on a real GL context, the held tile
// rectangle following the view, and areas whose layout or tile set is
// missing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/AreaTiles.h"
#include "area/GameArea.h"
#include "area/TileCache.h"
#include "area/TileSwitch.h"
#include "area/Visibility.h"
#include "area/AreaObjects.h"
#include "area/FloatingText.h"
#include "area/area_fixture.h"
#include "area/area_writer.h"
#include "area/wed_writer.h"
#include "foundation/ByteOrder.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/fnt_writer.h"
#include "video/gl_context.h"
#include "video/mos_writer.h"
#include "video/pvrz_writer.h"
#include "video/tis_writer.h"

namespace {

// Palette words (blue in the low byte) and the read-back pixels they give
// (red in the low byte).
constexpr uint32_t RED = 0xFF0000u, BLUE = 0x0000FFu, GREY = 0x808080u, YELLOW = 0xFFFF00u;
constexpr uint32_t PX_RED = 0xFF0000FFu, PX_BLUE = 0xFFFF0000u, PX_GREY = 0xFF808080u, PX_YELLOW = 0xFF00FFFFu;
constexpr uint32_t PX_BLACK = 0xFF000000u, PX_WHITE = 0xFFFFFFFFu;
constexpr uint32_t PX_FOG = 0xFF030103u; // unexplored ground

// A tile of one colour (palette entry 0 is the transparent key).
Bytes Solid(uint32_t nColour)
{
    return PaletteTile({0, nColour}, {}, 1);
}

std::string Text(const std::vector<uint8_t>& b)
{
    return std::string(b.begin(), b.end());
}

class AreaViewTest : public AreaTest {
protected:
    void SetUp() override { VisGameTest::SetUp(); }
    void TearDown() override
    {
        m_pArea.reset();
        m_pTileSet.reset();
        AreaTest::TearDown();
        if (m_bGL)
            DrawShutdown();
    }

    // Starts the game over the files written so far, a GL context and a
    // tile cache of nEntries.
    void StartDrawing(int32_t nEntries = 64)
    {
        Start();
        ASSERT_TRUE(glctx::StartRealContext());
        m_bGL = true;
        m_pGame->GetTileCache().Init(nEntries);
        DrawFillRect(CRect(0, 0, 256, 256), CRect(0, 0, 256, 256), 0xFFFFFFFFu);
    }

    // Area "OSTAR1" over the layout of that name, every cell seen.
    CGameArea* LoadArea(const char* pszLayout, uint16_t nType = 0)
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszLayout).U16(0x14, nType);
        m_pArea = LoadBytes(area_writer::Write(a));
        SeeAll();
        return m_pArea.get();
    }

    // No fog over the area: its every visibility cell is seen.
    void SeeAll()
    {
        if (m_pArea == nullptr)
            return;
        CAreaVisibility& vis = m_pArea->GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); ++i)
            vis.MarkCellSeen(i, 1);
    }

    CTileSet* TileSetOf(const char* pszName)
    {
        CResRef resRef;
        resRef = pszName;
        m_pTileSet = std::make_unique<CTileSet>(&m_pGame->GetTileCache());
        m_pTileSet->Load(resRef, CResRef());
        return m_pTileSet.get();
    }

    std::unique_ptr<CGameArea> m_pArea;
    std::unique_ptr<CTileSet> m_pTileSet;
    CVidMode m_target;
    bool m_bGL = false;
};

std::vector<int32_t> Edges(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

uint32_t At(const std::vector<uint32_t>& px, int32_t nWidth, int32_t x, int32_t y)
{
    return px[size_t(y * nWidth + x)];
}

TEST(WedWriterTest, MatchesAHandMadeLayout)
{
    wed_writer::Layer layer{1, 1, "AB", 1, {{2, 3, -1, 0x04, 5}}, {7}};
    const std::vector<uint8_t> expected = {
        'W', 'E', 'D', ' ', 'V', '1', '.', '3', 1, 0, 0, 0, 0, 0, 0, 0,  // one layer, no doors
        32, 0, 0, 0, 56, 0, 0, 0, 88, 0, 0, 0, 88, 0, 0, 0,              // layers, secondary, doors, door cells
        1, 0, 1, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,              // 1 x 1, "AB", flags 1
        76, 0, 0, 0, 86, 0, 0, 0,                                        // tile map, lookup
        0, 0, 0, 0, 88, 0, 0, 0, 88, 0, 0, 0, 88, 0, 0, 0, 88, 0, 0, 0,  // no polygons
        2, 0, 3, 0, 0xFF, 0xFF, 0x04, 5, 0, 0,                           // the cell
        7, 0};                                                           // the lookup
    EXPECT_EQ(wed_writer::Write({layer}), expected);
}

TEST_F(AreaViewTest, TileUsesHoldTheirCacheEntryUntilTheLastIsGivenUp)
{
    WriteOverride("ostv01.tis", Text(WriteTis({Solid(RED), Solid(BLUE), Solid(GREY)})));
    StartDrawing(2);
    CTileSet* pSet = TileSetOf("OSTV01");
    ASSERT_EQ(pSet->GetTileCount(), 3u);

    EXPECT_EQ(pSet->AcquireTile(0), 1);
    EXPECT_EQ(pSet->AcquireTile(0), 2);
    EXPECT_EQ(pSet->ReleaseTile(0), 1);
    EXPECT_EQ(pSet->GetRecord(0)->m_nCacheSlot, 0);
    EXPECT_EQ(pSet->ReleaseTile(0), 0);
    EXPECT_EQ(pSet->GetRecord(0)->m_nCacheSlot, -1);
    EXPECT_EQ(pSet->ReleaseTile(0), -1);

    // Two entries: the third tile waits for one to be given up.
    EXPECT_EQ(pSet->AcquireTile(0), 1);
    EXPECT_EQ(pSet->AcquireTile(1), 1);
    EXPECT_EQ(pSet->AcquireTile(2), 0);
    EXPECT_EQ(pSet->GetRecord(2)->m_nCacheSlot, -1);
    EXPECT_EQ(pSet->ReleaseTile(0), 0);
    EXPECT_EQ(pSet->AcquireTile(2), 1);
    EXPECT_EQ(pSet->GetRecord(2)->m_nCacheSlot, 0);

    // Bad indexes and a layer without a cache.
    EXPECT_EQ(pSet->AcquireTile(3), -1);
    EXPECT_EQ(pSet->ReleaseTile(-1), -1);
    CTileSet loose;
    CResRef resRef;
    resRef = "OSTV01";
    loose.Load(resRef, CResRef());
    EXPECT_EQ(loose.AcquireTile(0), -1);
}

TEST_F(AreaViewTest, DetachedEntriesKeepTheirTexturesForTheNextTile)
{
    WriteOverride("ostv01.tis", Text(WriteTis({Solid(RED), Solid(BLUE)})));
    StartDrawing(1);
    CTileSet* pSet = TileSetOf("OSTV01");
    CTileCache& cache = m_pGame->GetTileCache();
    ASSERT_EQ(pSet->AcquireTile(0), 1);
    ASSERT_TRUE(pSet->RenderTile(0, -1, CRect(0, 0, 256, 256), 0, 0, nullptr, 0, 0));
    const int32_t nTexture = cache.GetEntry(0)->m_nTexture;
    ASSERT_NE(nTexture, 0);
    EXPECT_TRUE(pSet->GetRecord(0)->m_nState & CTileSet::kUpToDate);

    cache.DetachAll();
    EXPECT_EQ(pSet->GetRecord(0)->m_nCacheSlot, -1);
    EXPECT_EQ(cache.GetEntry(0)->m_pOwner, nullptr);
    EXPECT_EQ(pSet->AcquireTile(1), 1);
    EXPECT_EQ(cache.GetEntry(0)->m_nTexture, nTexture);
    EXPECT_FALSE(pSet->GetRecord(1)->m_nState & CTileSet::kUpToDate);

    // Giving the last use up deletes the texture.
    EXPECT_EQ(pSet->ReleaseTile(1), 0);
    EXPECT_EQ(cache.GetEntry(0)->m_nTexture, 0);
    EXPECT_FALSE(cache.ReleaseSlot(1));
    EXPECT_TRUE(cache.Destroy());
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST_F(AreaViewTest, TilesWhollyOutsideTheClipDrawNothing)
{
    WriteOverride("ostv01.tis", Text(WriteTis({Solid(RED)})));
    StartDrawing();
    CTileSet* pSet = TileSetOf("OSTV01");
    const CRect rClip(100, 100, 200, 200);
    const int32_t nVertices = g_draw.nOpenFirst + g_draw.nOpenCount;
    EXPECT_TRUE(pSet->RenderTile(0, -1, rClip, 100 - 65, 120, nullptr, 0, 0));
    EXPECT_TRUE(pSet->RenderTile(0, -1, rClip, 201, 120, nullptr, 0, 0));
    EXPECT_TRUE(pSet->RenderTile(7, -1, rClip, 120, 100 - 65, nullptr, 0, 0)); // not even looked at
    EXPECT_EQ(g_draw.nOpenFirst + g_draw.nOpenCount, nVertices);
    EXPECT_FALSE(pSet->RenderTile(7, -1, rClip, 120, 120, nullptr, 0, 0));
}

TEST_F(AreaViewTest, AreaDrawsItsTilesAtTheirScreenPlacesAndBlackBeyondIt)
{
    WriteOverride("ostv01.tis", Text(WriteTis({Solid(RED), Solid(BLUE), Solid(GREY), Solid(YELLOW)})));
    WriteOverride("ostv01.wed", Text(wed_writer::Write({wed_writer::Grid(2, 2, "OSTV01")})));
    StartDrawing();
    CGameArea* pArea = LoadArea("OSTV01");
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(10, 20, 170, 160)));
    EXPECT_EQ(pArea->Render(&m_target), 1);
    DrawFlush();

    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    struct Probe {
        int32_t x, y;
        uint32_t nExpected;
    };
    // Clear of the dark bands along the area's bottom and sides (the area
    // is narrower than the view), 16 pixels each.
    const Probe probes[] = {
        {30, 20, PX_RED},       {73, 83, PX_RED},        {74, 20, PX_BLUE},  {121, 83, PX_BLUE},
        {30, 84, PX_GREY},      {121, 131, PX_YELLOW},   {138, 20, PX_FOG}, // right of the area
        {169, 159, PX_FOG},     {9, 20, PX_WHITE},       {170, 100, PX_WHITE}, // outside the view
        {100, 160, PX_WHITE},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(At(px, 256, p.x, p.y), p.nExpected) << p.x << "," << p.y;
    // Every cell of the tile map holds one use of its tile.
    for (int32_t n = 0; n < 4; ++n)
        EXPECT_NE(view.GetTileSet(0)->GetRecord(n)->m_nCacheSlot, -1) << n;
}

TEST_F(AreaViewTest, TilesBeyondTheCacheAreDrawnAllTheSameAndCutToTheView)
{
    WriteOverride("ostv01.tis", Text(WriteTis({Solid(RED), Solid(BLUE), Solid(GREY), Solid(YELLOW)})));
    WriteOverride("ostv01.wed", Text(wed_writer::Write({wed_writer::Grid(2, 2, "OSTV01")})));
    StartDrawing(1);
    CGameArea* pArea = LoadArea("OSTV01");
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(10, 20, 110, 100)));
    view.SetViewPosition(10, 10, true);
    ASSERT_EQ(pArea->Render(&m_target), 1);
    DrawFlush();

    // Only the first tile has an entry; the view shows 100 x 80 pixels from
    // (10, 10) of the area.
    EXPECT_NE(view.GetTileSet(0)->GetRecord(0)->m_nCacheSlot, -1);
    EXPECT_EQ(view.GetTileSet(0)->GetRecord(3)->m_nCacheSlot, -1);
    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_EQ(At(px, 256, 10, 20), PX_RED);
    EXPECT_EQ(At(px, 256, 64, 20), PX_BLUE);
    EXPECT_EQ(At(px, 256, 10, 74), PX_GREY);
    EXPECT_EQ(At(px, 256, 109, 99), PX_YELLOW);
    EXPECT_EQ(At(px, 256, 110, 99), PX_WHITE); // the tiles stop at the view's edges
    EXPECT_EQ(At(px, 256, 109, 100), PX_WHITE);
}

TEST_F(AreaViewTest, HeldTilesFollowTheView)
{
    std::vector<Bytes> tiles;
    for (int32_t n = 0; n < 8 * 4; ++n)
        tiles.push_back(Solid(n % 2 == 0 ? RED : BLUE));
    WriteOverride("ostv01.tis", Text(WriteTis(tiles)));
    WriteOverride("ostv01.wed", Text(wed_writer::Write({wed_writer::Grid(8, 4, "OSTV01")})));
    StartDrawing();
    CGameArea* pArea = LoadArea("OSTV01");
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    CTileSet* pBase = view.GetTileSet(0);
    ASSERT_TRUE(view.Activate(CRect(0, 0, 128, 128)));
    ASSERT_EQ(view.Render(&m_target, 0, nullptr), 1);
    EXPECT_EQ(Edges(view.GetHeldTiles()), (std::vector<int32_t>{0, 0, 2, 2}));

    // 74 pixels in: column 1 shows its right 54 pixels at the left edge.
    view.SetViewPosition(74, 0, true);
    DrawFillRect(CRect(0, 0, 256, 256), CRect(0, 0, 256, 256), 0xFFFFFFFFu);
    ASSERT_EQ(view.Render(&m_target, 0, nullptr), 1);
    DrawFlush();
    EXPECT_EQ(view.GetFirstTile(), CPoint(1, 0));
    EXPECT_EQ(view.GetFirstTileSize().cx, 54);
    EXPECT_EQ(view.GetFirstTileSize().cy, 64);
    EXPECT_EQ(Edges(view.GetHeldTiles()), (std::vector<int32_t>{1, 0, 4, 2}));
    EXPECT_EQ(pBase->GetRecord(0)->m_nCacheSlot, -1); // column 0 left the view
    EXPECT_NE(pBase->GetRecord(1)->m_nCacheSlot, -1);
    EXPECT_NE(pBase->GetRecord(4)->m_nCacheSlot, -1); // column 4 came in
    EXPECT_EQ(pBase->GetRecord(8 * 3)->m_nCacheSlot, -1); // row 3 never showed

    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_EQ(At(px, 256, 0, 5), PX_BLUE);   // tile 1
    EXPECT_EQ(At(px, 256, 53, 5), PX_BLUE);
    EXPECT_EQ(At(px, 256, 54, 5), PX_RED);   // tile 2
    EXPECT_EQ(At(px, 256, 128, 5), PX_WHITE); // the view ends

    // Deactivating gives every use up.
    EXPECT_TRUE(view.Deactivate());
    EXPECT_EQ(Edges(view.GetHeldTiles()), (std::vector<int32_t>{-1, -1, -1, -1}));
    for (int32_t n = 0; n < m_pGame->GetTileCache().GetEntryCount(); ++n)
        EXPECT_EQ(m_pGame->GetTileCache().GetEntry(n)->m_pOwner, nullptr);
}

TEST_F(AreaViewTest, MissingLayoutOrTileSetDrawsNoTiles)
{
    WriteOverride("ostv02.wed", Text(wed_writer::Write({wed_writer::Grid(2, 2, "OSTNONE")})));
    StartDrawing();

    CGameArea* pArea = LoadArea("OSTNONE");
    ASSERT_NE(pArea, nullptr);
    EXPECT_FALSE(pArea->GetAreaView().Activate(CRect(0, 0, 128, 128)));
    EXPECT_EQ(pArea->Render(&m_target), 0);

    pArea = LoadArea("OSTV02");
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(pArea->GetAreaView().Activate(CRect(0, 0, 192, 128)));
    EXPECT_EQ(pArea->Render(nullptr), 0);
    EXPECT_EQ(pArea->Render(&m_target), 1);
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_EQ(At(px, 256, 40, 10), PX_WHITE);  // the tile map, without tiles
    EXPECT_EQ(At(px, 256, 130, 10), PX_FOG); // beyond it

    CVistaron view;
    EXPECT_FALSE(view.InitTileSets(nullptr, 0, 1));
    EXPECT_FALSE(view.SetTileCache(nullptr));
    EXPECT_FALSE(view.Deactivate());
}

TEST_F(AreaViewTest, WaterShowsThroughTheBaseTileWhereItsStencilIsZero)
{
    // Base cell 0 lies over water: its tile is drawn translucent where the
    // stencil tile (its secondary) is 0, i.e. on its left half.
    Bytes halves(64 * 64, 1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 32; ++x)
            halves[size_t(y * 64 + x)] = 0;
    // A tile's image is decoded with its stencil: cell 1 has a tile of its own.
    WriteOverride("ostv05.tis", Text(WriteTis({Solid(RED), PaletteTile({0, BLUE}, halves), Solid(RED)})));
    WriteOverride("ostw05.tis", Text(WriteTis({Solid(BLUE), Solid(GREY)})));
    wed_writer::Layer base{2, 1, "OSTV05", 0, {{0, 1, 1, 0x02, 0}, {1, 1, -1, 0, 0}}, {0, 2}};
    wed_writer::Layer water{1, 1, "OSTW05", 0, {{0, 2, -1, 0, 0}}, {0, 1}};
    WriteOverride("ostv05.wed", Text(wed_writer::Write({base, water})));
    StartDrawing();
    // Overlays step one frame every two ticks: tick 2 shows the second.
    m_pGame->GetWorldTimer().SetGameTime(2);
    CGameArea* pArea = LoadArea("OSTV05");
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(pArea->GetAreaView().Activate(CRect(0, 0, 128, 64)));
    ASSERT_EQ(pArea->Render(&m_target), 1);
    DrawFlush();

    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_TRUE(glctx::Near(At(px, 256, 10, 10), 0xFF4040BFu, 2)) << std::hex << At(px, 256, 10, 10); // red over grey
    EXPECT_EQ(At(px, 256, 40, 10), PX_RED);
    EXPECT_EQ(At(px, 256, 70, 10), PX_RED); // no water under cell 1
    // The overlay's frames hold uses while a cell that shows it is in view.
    for (int32_t n = 0; n < 2; ++n)
        EXPECT_NE(pArea->GetAreaView().GetTileSet(1)->GetRecord(n)->m_nCacheSlot, -1) << n;
}

TEST_F(AreaViewTest, PageTilesDrawFromTheirPageAndBlackWithoutOne)
{
    PvrPage page;
    page.nWidth = page.nHeight = 64;
    for (int32_t n = 0; n < 16 * 16; ++n) {
        PutU16(page.blocks, 0xFFE0); // yellow in 5:6:5
        PutU16(page.blocks, 0xFFE0);
        PutU32(page.blocks, 0);
    }
    WriteOverride("otv0600.pvrz", Text(WritePvrzFile(WritePvrTexture(page))));
    WriteOverride("ostv06.tis", Text(WriteTis({PageTile(0, 0, 0), PageTile(-1, 0, 0)})));
    WriteOverride("ostv06.wed", Text(wed_writer::Write({wed_writer::Grid(2, 1, "OSTV06")})));
    StartDrawing();
    CGameArea* pArea = LoadArea("OSTV06");
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(pArea->GetAreaView().Activate(CRect(0, 0, 128, 64)));
    ASSERT_EQ(pArea->Render(&m_target), 1);
    DrawFlush();

    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 256, 256);
    EXPECT_EQ(At(px, 256, 5, 5), PX_YELLOW);
    EXPECT_EQ(At(px, 256, 63, 47), PX_YELLOW); // above the bottom's dark band
    EXPECT_EQ(At(px, 256, 64, 5), PX_BLACK);
    EXPECT_EQ(At(px, 256, 127, 63), PX_BLACK);
    EXPECT_EQ(At(px, 256, 128, 5), PX_WHITE);
}

TEST_F(AreaViewTest, ExtendedNightAreaDrawsItsNightLayoutUnderNightLight)
{
    WriteOverride("ostv07.tis", Text(WriteTis({Solid(RED)})));
    WriteOverride("ostv07n.tis", Text(WriteTis({Solid(BLUE)})));
    WriteOverride("ostv07.wed", Text(wed_writer::Write({wed_writer::Grid(1, 1, "OSTV07")})));
    WriteOverride("ostv07n.wed", Text(wed_writer::Write({wed_writer::Grid(1, 1, "OSTV07N")})));
    StartDrawing();
    CGameArea* pArea = LoadArea("OSTV07", CVistaron::kTypeDayNight | CVistaron::kTypeExtendedNight);
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(0, 0, 64, 64)));

    const uint32_t expected[] = {PX_RED, PX_BLUE, PX_RED};
    for (int32_t nStep = 0; nStep < 3; ++nStep) {
        if (nStep == 1)
            view.SetNightLight();
        if (nStep == 2)
            view.SetDayLight();
        ASSERT_EQ(pArea->Render(&m_target), 1);
        DrawFlush();
        EXPECT_EQ(glctx::ReadBack(5, 5, 1, 1)[0], expected[nStep]) << nStep;
        // The night layout is drawn as painted: the light stays white.
        EXPECT_EQ(m_target.m_rgbLightColor, 0xFFFFFFu) << nStep;
        EXPECT_EQ(view.IsOutsideExtendedNight(), nStep != 1) << nStep;
    }
    EXPECT_EQ(view.GetLightColor(false), 0xFFFFFFu);
    view.SetNightLight();
    EXPECT_EQ(view.GetLightColor(false), 0xC86464u);
    EXPECT_EQ(view.GetShadowColor(), 0x5A4646u);
    EXPECT_EQ(pArea->GetLayout(), view.GetLayout());

    // A dawn that finds the day lighting turns to night first, and to day
    // at its middle; a dusk the other way round.
    view.SetDayLight();
    view.UpdateTimeOfDayLight(100, false);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectNight);
    EXPECT_EQ(view.GetTimeOfDayColor(), BlendColor(0xFFC8B4, 0xC86464, 200));
    view.UpdateTimeOfDayLight(200, false);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectDay);
    EXPECT_EQ(view.GetTimeOfDayColor(), BlendColor(0xFFFFFF, 0xFFC8B4, 144));
    EXPECT_EQ(view.GetLightMapBlend(), 200);
    pArea->FadeAmbientsDusk(100, true);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectNight);
    EXPECT_EQ(view.GetTimeOfDayColor(), BlendColor(0xC8C8FF, 0xC86464, 200));
    pArea->StartDayAmbient();
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectDay);
}

// The flags byte of polygon n of a door's open (0) or closed (1) list.
uint8_t PolygonFlags(CResWED* pLayout, uint32_t nDoor, int32_t nList, uint32_t n)
{
    const uint8_t* pDoor = pLayout->GetDoor(nDoor);
    const uint32_t nOffset = ReadLE32(pDoor + (nList == 0 ? 18 : 22));
    return pLayout->GetData()[nOffset + 18 * n + 8];
}

TEST_F(AreaViewTest, DoorCellsShowTheTilesOfTheDoorsState)
{
    // Cell 0 is the door's: tile 0 open, tile 1 (its secondary) closed.
    WriteOverride("ostv08.tis", Text(WriteTis({Solid(RED), Solid(BLUE), Solid(GREY)})));
    wed_writer::Layer base{2, 1, "OSTV08", 0, {{0, 1, 1, 0, 0}, {1, 1, -1, 0, 0}}, {0, 2}};
    wed_writer::Door gate{"Gate01", 0, 1, {0x02}, {0x00}, false};
    wed_writer::Door odd{"GATE02", 0, 1, {0x02}, {}, true};
    WriteOverride("ostv08.wed", Text(wed_writer::Write({base}, {gate, odd}, {0})));
    StartDrawing();
    area_writer::Area a;
    a.header.Ref(0x08, "OSTV08");
    a.records[area_writer::kDoors].push_back(area_writer::Rec(256).Name(0, "Gate").Ref(0x20, "GATE01").b);
    m_pArea = LoadBytes(area_writer::Write(a));
    ASSERT_NE(m_pArea, nullptr);
    SeeAll();
    ASSERT_EQ(m_pArea->GetDoors().size(), 1u);
    CGameDoor& door = *m_pArea->GetDoors()[0];
    CResWED* pLayout = m_pArea->GetLayout();
    CTileSet* pBase = m_pArea->GetAreaView().GetTileSet(0);
    ASSERT_EQ(door.m_tileSwitch.GetDoorIndex(), 0);
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 128, 64)));

    // Closed from the start: the first draw takes the secondary tile.
    ASSERT_EQ(m_pArea->Render(&m_target), 1);
    DrawFlush();
    EXPECT_EQ(glctx::ReadBack(5, 5, 1, 1)[0], PX_BLUE);
    EXPECT_EQ(ReadLE16(pLayout->GetTileMapEntry(0, 0u) + 8), CTileSwitch::kClosed);
    EXPECT_EQ(pBase->GetRecord(0)->m_nCacheSlot, -1);
    EXPECT_EQ(PolygonFlags(pLayout, 0, 0, 0), 0x02);
    EXPECT_EQ(PolygonFlags(pLayout, 0, 1, 0), 0x00);

    // Opened: the use moves to the primary tile, the polygons swap.
    door.SetFlags(door.GetStoredFlags() | CGameDoor::kFlagOpen);
    ASSERT_EQ(m_pArea->Render(&m_target), 1);
    DrawFlush();
    EXPECT_EQ(glctx::ReadBack(5, 5, 1, 1)[0], PX_RED);
    EXPECT_EQ(glctx::ReadBack(69, 5, 1, 1)[0], PX_GREY);
    EXPECT_NE(pBase->GetRecord(0)->m_nCacheSlot, -1);
    EXPECT_EQ(pBase->GetRecord(1)->m_nCacheSlot, -1);
    EXPECT_EQ(PolygonFlags(pLayout, 0, 0, 0), 0x00);
    EXPECT_EQ(PolygonFlags(pLayout, 0, 1, 0), 0x02);

    // A door the layout lacks does nothing; a closed list counted 65535 is
    // passed over.
    CTileSwitch missing, odd2;
    CResRef name;
    name = "GATE09";
    missing.Init(pLayout, name, 1, CTileSwitch::kClosed);
    EXPECT_EQ(missing.GetDoorIndex(), -1);
    missing.Update(m_pArea->GetAreaView());
    EXPECT_EQ(missing.GetAppliedState(), CTileSwitch::kOpen);
    name = "gate02";
    odd2.Init(pLayout, name, 2, CTileSwitch::kOpen);
    EXPECT_EQ(odd2.GetDoorIndex(), 1);
    EXPECT_EQ(PolygonFlags(pLayout, 1, 0, 0), 0x00);
}

TEST_F(AreaViewTest, TiledObjectToggleSwitchesItsTilesAtTheNextDraw)
{
    // The tiled object's tile id names the layout's door entry of cell 0:
    // tile 0 with its state set, tile 1 (the secondary) without.
    WriteOverride("ostv10.tis", Text(WriteTis({Solid(RED), Solid(BLUE)})));
    wed_writer::Layer base{1, 1, "OSTV10", 0, {{0, 1, 1, 0, 0}}, {0}};
    WriteOverride("ostv10.wed", Text(wed_writer::Write({base}, {{"HATCH01", 0, 1, {0x00}, {0x02}, false}}, {0})));
    StartDrawing();
    area_writer::Area a;
    a.header.Ref(0x08, "OSTV10");
    a.records[area_writer::kTiledObjects].push_back(area_writer::Rec(64).Name(0, "Hatch").Ref(0x20, "HATCH01").b);
    m_pArea = LoadBytes(area_writer::Write(a));
    ASSERT_NE(m_pArea, nullptr);
    SeeAll();
    CGameTiledObject& hatch = *m_pArea->GetTiledObjects()[0];
    ASSERT_EQ(hatch.m_tileSwitch.GetDoorIndex(), 0);
    CResWED* pLayout = m_pArea->GetLayout();
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 64, 64)));

    struct Step {
        uint16_t nState;   // the door state of the cell after the draw
        uint32_t nPixel;   //
    };
    // Loaded in state 0: its closed tiles; each toggle shows at the next draw.
    for (const Step& step : {Step{CTileSwitch::kClosed, PX_BLUE}, Step{CTileSwitch::kOpen, PX_RED},
                             Step{CTileSwitch::kClosed, PX_BLUE}}) {
        SCOPED_TRACE(step.nState);
        ASSERT_EQ(m_pArea->Render(&m_target), 1);
        DrawFlush();
        EXPECT_EQ(ReadLE16(pLayout->GetTileMapEntry(0, 0u) + 8), step.nState);
        EXPECT_EQ(glctx::ReadBack(20, 20, 1, 1)[0], step.nPixel);
        EXPECT_EQ(PolygonFlags(pLayout, 0, 0, 0), step.nState == CTileSwitch::kOpen ? 0x00 : 0x02);
        hatch.ToggleState();
    }
}

TEST_F(AreaViewTest, FloatingTextObjectDrawsItsLinesInWhiteAboveItsPoint)
{
    // Line height 8; 'a' is a 4 x 6 quad of a white page, advancing 5.
    WriteOverride("floattxt.fnt", Text(WriteFnt(BoxGlyphFnt())));
    WriteOverride("floattxt.bmp", Text(WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF)))));
    WriteOverride("ostv11.tis", Text(WriteTis({Solid(RED), Solid(RED), Solid(RED), Solid(RED)})));
    WriteOverride("ostv11.wed", Text(wed_writer::Write({wed_writer::Grid(2, 2, "OSTV11")})));
    StartDrawing();
    ASSERT_NE(LoadArea("OSTV11"), nullptr);
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 128, 128)));
    // The interface as large as the window: the font draws at its own size.
    const int32_t nUIWidth = g_draw.nUIWidth, nUIHeight = g_draw.nUIHeight;
    g_draw.nUIWidth = GetPixelVidMode().m_nWindowWidth;
    g_draw.nUIHeight = GetPixelVidMode().m_nWindowHeight;
    auto* pText = new CGameFloatingText(m_pArea.get(), CPoint(64, 64), 10, 30, 29, "a\na", 1);
    ASSERT_TRUE(pText->IsBuilt());
    EXPECT_EQ(pText->GetObjectType(), CGameObject::kTypeNone);
    m_pArea->UpdateObjectLists();
    ASSERT_EQ(m_pArea->Render(&m_target), 1);
    DrawFlush();
    g_draw.nUIWidth = nUIWidth, g_draw.nUIHeight = nUIHeight;

    // The second line ends 10 pixels over the point (its glyph rows 46..51),
    // the first a line above it (38..43); each centred: columns 62..65.
    const std::vector<uint32_t> px = glctx::ReadBack(0, 0, 128, 128);
    struct Probe {
        int32_t x, y;
        uint32_t nExpected;
    };
    for (const Probe& p : {Probe{63, 48, PX_WHITE}, Probe{64, 40, PX_WHITE}, Probe{63, 45, PX_RED},
                           Probe{63, 58, PX_RED}, Probe{58, 48, PX_RED}, Probe{68, 40, PX_RED}})
        EXPECT_EQ(At(px, 128, p.x, p.y), p.nExpected) << p.x << "," << p.y;
    AreaObject_RemoveFromArea(pText);
}

TEST_F(AreaViewTest, DoorsNeverWriteIntoTheLayoutsTables)
{
    // A damaged door whose closed polygon and whose cell point into the
    // header: switching it must leave the header as it was.
    WriteOverride("ostv09.tis", Text(WriteTis({Solid(RED), Solid(BLUE)})));
    wed_writer::Layer base{1, 1, "OSTV09", 0, {{0, 1, 1, 0, 0}}, {0}};
    Bytes wed = wed_writer::Write({base}, {{"GATE01", 0, 1, {}, {0x00}, false}}, {0});
    const uint32_t nDoor = ReadLE32(wed.data() + 24);
    wed_writer::Put(wed, nDoor + 22, 8, 4); // closed polygon's flags at byte 16
    wed_writer::Put(wed, 32 + 16, 8, 4);    // the tile map, its door state at byte 16
    WriteOverride("ostv09.wed", Text(wed));
    StartDrawing();
    CGameArea* pArea = LoadArea("OSTV09");
    ASSERT_NE(pArea, nullptr);
    CResWED* pLayout = pArea->GetLayout();
    ASSERT_NE(pLayout, nullptr);
    const Bytes header(pLayout->GetData(), pLayout->GetData() + 32 + 24);
    CTileSwitch sw;
    CResRef name;
    name = "GATE01";
    sw.Init(pLayout, name, 0, CTileSwitch::kClosed);
    sw.Update(pArea->GetAreaView());
    EXPECT_EQ(sw.GetAppliedState(), CTileSwitch::kClosed);
    EXPECT_EQ(Bytes(pLayout->GetData(), pLayout->GetData() + 32 + 24), header);
}

TEST(AreaLightTest, BlendColorMovesEachChannelFromTheSecondTowardTheFirst)
{
    struct Case {
        uint32_t a, b;
        uint8_t nWeight;
        uint32_t nExpected;
    };
    const Case cases[] = {
        {0xFFFFFF, 0xC86464, 0, 0xC86464},
        {0xFFFFFF, 0xC86464, 128, 0xE3B1B1},
        {0xFFFFFF, 0xC86464, 255, 0xFEFEFE},
        {0x000000, 0x0000FF, 128, 0x00007F}, // downward: the shift rounds toward the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColor(c.a, c.b, c.nWeight), c.nExpected) << std::hex << c.a << " " << c.b;
}

} // namespace
