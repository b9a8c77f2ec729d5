// The area view's ground beyond its tiles: where the first tile column
// falls, the halt's frozen tiles, doors scrolled into view, the fog of war
// and the bands along the area's edges, the scissor, the rain variants of
// the overlays, the dawn and dusk movies, the full-view picture and the
// overlays drawn over the area's objects. Drawn on a real GL context and
// read back, or read from the draw layer's vertices.

#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/AreaTiles.h"
#include "area/GameArea.h"
#include "area/TileSwitch.h"
#include "area/Visibility.h"
#include "area/area_fixture.h"
#include "area/area_writer.h"
#include "area/wed_writer.h"
#include "foundation/ByteOrder.h"
#include "game/GameMode.h"
#include "resource/GameResources.h"
#include "resource/tlk_writer.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/gl_context.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"
#include "video/tis_writer.h"

namespace {

// Palette words (blue in the low byte) and the read-back pixels they give
// (red in the low byte).
constexpr uint32_t GROUND_RED = 0xFF0000u, GROUND_BLUE = 0x0000FFu, GROUND_GREY = 0x808080u;
constexpr uint32_t GROUND_YELLOW = 0xFFFF00u;
constexpr uint32_t GROUND_PX_RED = 0xFF0000FFu, GROUND_PX_BLUE = 0xFFFF0000u, GROUND_PX_GREY = 0xFF808080u;
constexpr uint32_t GROUND_PX_YELLOW = 0xFF00FFFFu, GROUND_PX_WHITE = 0xFFFFFFFFu;
constexpr uint32_t GROUND_PX_BLACK = 0xFF000000u;
// The fog's dark colour 0x030103, opaque.
constexpr uint32_t GROUND_PX_FOG = 0xFF030103u;

Bytes GroundSolid(uint32_t nColour)
{
    return PaletteTile({0, nColour}, {}, 1);
}

// A tile whose 63 colours change from pixel to pixel across and down, so
// that a part of it drawn out of place shows.
Bytes GroundPattern()
{
    std::vector<uint32_t> palette(64, 0);
    for (uint32_t i = 1; i < 64; ++i)
        palette[i] = (i * 4) << 16 | ((i * 37) & 0xFF) << 8 | ((i * 11) & 0xFF);
    Bytes indices(64 * 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            indices[size_t(y) * 64 + size_t(x)] = uint8_t((x * 7 + y * 13) % 63 + 1);
    return PaletteTile(palette, indices);
}

std::string GroundText(const std::vector<uint8_t>& b)
{
    return std::string(b.begin(), b.end());
}

// A layer of w x h cells over tile set "OSTG06", every cell its tile 0.
wed_writer::Layer GroundUniform(uint16_t w, uint16_t h)
{
    wed_writer::Layer layer{w, h, "OSTG06", 0, {}, {0}};
    layer.cells.assign(size_t(w) * h, wed_writer::Cell{0, 1, -1, 0, 0});
    return layer;
}

// A millisecond clock the tests move by hand.
uint32_t g_nGroundTicks = 0;
uint32_t GroundTicks()
{
    return g_nGroundTicks;
}

class GroundDrawTest : public AreaTest {
protected:
    void SetUp() override { VisGameTest::SetUp(); }
    void TearDown() override
    {
        CVistaron::SetScrollClock(nullptr);
        g_pVidMode = m_pKeptVidMode;
        m_pArea.reset();
        AreaTest::TearDown();
        if (m_bGL)
            DrawShutdown();
    }

    // Starts the game over the files written so far, a GL context and a
    // tile cache, the frame white.
    void StartDrawing(int32_t nEntries = 64)
    {
        Start();
        ASSERT_TRUE(glctx::StartRealContext());
        m_bGL = true;
        m_pKeptVidMode = g_pVidMode;
        m_pGame->GetTileCache().Init(nEntries);
        Clear();
    }

    static void Clear() { DrawFillRect(CRect(0, 0, 256, 256), CRect(0, 0, 256, 256), 0xFFFFFFFFu); }

    // Area "OSTAR1" over the layout, its size in the header; every cell of
    // its visibility map seen unless bSeen is false.
    CGameArea* LoadArea(const char* pszLayout, uint16_t nWidth, uint16_t nHeight, uint16_t nType = 0,
                        bool bSeen = true)
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszLayout).U16(0x10, nWidth).U16(0x12, nHeight).U16(0x14, nType);
        return Adopt(area_writer::Write(a), bSeen);
    }

    CGameArea* Adopt(const area_writer::Bytes& bytes, bool bSeen)
    {
        m_pArea = LoadBytes(bytes);
        if (m_pArea != nullptr && bSeen) {
            CAreaVisibility& vis = m_pArea->GetVisibility();
            for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); ++i)
                vis.MarkCellSeen(i, 1);
        }
        return m_pArea.get();
    }

    // Renders and reads the frame back.
    std::vector<uint32_t> Frame(int32_t nExpected = 1)
    {
        Clear();
        EXPECT_EQ(m_pArea->Render(&m_target), nExpected);
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }

    // The vertices emitted since the mark.
    static int32_t VertexMark() { return g_draw.nOpenFirst + g_draw.nOpenCount; }

    std::unique_ptr<CGameArea> m_pArea;
    CVidMode m_target;
    CVidMode* m_pKeptVidMode = nullptr;
    bool m_bGL = false;
};

uint32_t GroundAt(const std::vector<uint32_t>& px, int32_t x, int32_t y)
{
    return px[size_t(y * 256 + x)];
}

TEST_F(GroundDrawTest, GroundDrawFirstColumnFollowsTheViewX)
{
    std::vector<Bytes> tiles;
    for (int32_t n = 0; n < 18; ++n)
        tiles.push_back(GroundSolid(n == 0 ? GROUND_RED : GROUND_BLUE));
    WriteOverride("ostg01.tis", GroundText(WriteTis(tiles)));
    WriteOverride("ostg01.wed", GroundText(wed_writer::Write({wed_writer::Grid(18, 1, "OSTG01")})));
    WriteOverride("ostg02.wed", GroundText(wed_writer::Write({wed_writer::Grid(2, 1, "OSTG01")})));
    StartDrawing();
    struct Case {
        const char* pszLayout;
        uint16_t nWidth;      // area, pixels
        int32_t nViewWidth;   // screen rectangle
        int32_t nViewX;       // asked for
        int32_t nFirst, nFirstWidth, nColumns;
    } const cases[] = {
        {"OSTG01", 18 * 64, 1024, 128, 2, 64, 17},
        // 20 pixels narrower than the view: centred at -10.
        {"OSTG02", 2 * 64, 148, 0, -1, 10, 5},
    };
    for (const Case& c : cases) {
        ASSERT_NE(LoadArea(c.pszLayout, c.nWidth, 64), nullptr);
        CVistaron& view = m_pArea->GetAreaView();
        ASSERT_TRUE(view.Activate(CRect(0, 0, c.nViewWidth, 64)));
        view.SetViewPosition(c.nViewX, 0, true);
        Frame();
        EXPECT_EQ(view.GetFirstTile().x, c.nFirst) << c.pszLayout;
        EXPECT_EQ(view.GetFirstTileSize().cx, c.nFirstWidth) << c.pszLayout;
        EXPECT_EQ(view.GetVisibleTiles().cx, c.nColumns) << c.pszLayout;
    }
    // At -10 the column before the area starts 54 pixels left of the view,
    // so tile 0 starts at 10: unexplored ground before it.
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(GroundAt(px, 9, 30), GROUND_PX_FOG);
    EXPECT_EQ(GroundAt(px, 40, 30), GROUND_PX_RED);
    EXPECT_EQ(GroundAt(px, 148, 30), GROUND_PX_WHITE); // beyond the view
}

TEST_F(GroundDrawTest, GroundDrawHaltFreezesAnimatedTilesOnTickZero)
{
    WriteOverride("ostg03.tis", GroundText(WriteTis({GroundSolid(GROUND_RED), GroundSolid(GROUND_BLUE)})));
    wed_writer::Layer base{1, 1, "OSTG03", 0, {{0, 2, -1, 0, 1}}, {0, 1}};
    WriteOverride("ostg03.wed", GroundText(wed_writer::Write({base})));
    StartDrawing();
    ASSERT_NE(LoadArea("OSTG03", 64, 64), nullptr);
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 64, 64)));
    m_pGame->GetWorldTimer().SetGameTime(1);
    EXPECT_EQ(GroundAt(Frame(), 5, 5), GROUND_PX_BLUE);
    // A halt without its tones: the frame of tick 0.
    m_pGame->StartHalt(10, -1);
    m_pGame->SetGreyCountdown(0);
    m_pGame->SetSecondToneCountdown(0);
    EXPECT_EQ(GroundAt(Frame(), 5, 5), GROUND_PX_RED);
}

TEST_F(GroundDrawTest, GroundDrawDoorClosedOutOfViewShowsItsSecondaryTileWhenScrolledIn)
{
    // Column 2 is the door's: tile 2 open, tile 3 (its secondary) closed.
    WriteOverride("ostg04.tis", GroundText(WriteTis({GroundSolid(GROUND_RED), GroundSolid(GROUND_RED),
                                                     GroundSolid(GROUND_GREY), GroundSolid(GROUND_BLUE)})));
    wed_writer::Layer base{3, 1, "OSTG04", 0, {{0, 1, -1, 0, 0}, {1, 1, -1, 0, 0}, {2, 1, 3, 0, 0}}, {0, 1, 2}};
    wed_writer::Door gate{"GATE01", 0, 1, {0x00}, {0x02}, false};
    wed_writer::Door shutter{"GATE02", 0, 0, {0x00}, {0x02}, false};
    WriteOverride("ostg04.wed", GroundText(wed_writer::Write({base}, {gate, shutter}, {2})));
    StartDrawing();
    area_writer::Area a;
    a.header.Ref(0x08, "OSTG04").U16(0x10, 192).U16(0x12, 64);
    a.records[area_writer::kDoors].push_back(area_writer::Rec(256).Name(0, "Gate").Ref(0x20, "GATE01").b);
    ASSERT_NE(Adopt(area_writer::Write(a), true), nullptr);
    CGameDoor& door = *m_pArea->GetDoors()[0];
    CResWED* pLayout = m_pArea->GetLayout();
    CTileSet* pBase = m_pArea->GetAreaView().GetTileSet(0);
    door.SetFlags(door.GetStoredFlags() | CGameDoor::kFlagOpen);
    // A switch of another owner joins the area's list after the door's.
    CTileSwitch shutterSwitch;
    CResRef name;
    name = "GATE02";
    shutterSwitch.Init(pLayout, name, m_pArea->AddTileSwitch(&shutterSwitch), CTileSwitch::kClosed);
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 64, 64)));

    EXPECT_EQ(GroundAt(Frame(), 5, 5), GROUND_PX_RED);
    EXPECT_EQ(shutterSwitch.GetAppliedState(), CTileSwitch::kClosed); // applied by the draw
    door.SetFlags(door.GetStoredFlags() & ~CGameDoor::kFlagOpen);
    Frame();
    EXPECT_EQ(ReadLE16(pLayout->GetTileMapEntry(0, 2u) + 8), CTileSwitch::kClosed);
    EXPECT_EQ(pBase->GetRecord(2)->m_nCacheSlot, -1); // no use moved
    EXPECT_EQ(pBase->GetRecord(3)->m_nCacheSlot, -1);

    m_pArea->SetViewPosition(CPoint(128, 0), true);
    EXPECT_EQ(GroundAt(Frame(), 5, 5), GROUND_PX_BLUE);
    EXPECT_NE(pBase->GetRecord(3)->m_nCacheSlot, -1);
    EXPECT_EQ(pBase->GetRecord(2)->m_nCacheSlot, -1);

    // A new layout rebinds every listed switch to its open tiles.
    m_pArea->SetLayout(pLayout);
    EXPECT_EQ(shutterSwitch.GetAppliedState(), CTileSwitch::kOpen);
}

TEST_F(GroundDrawTest, FogOfWarCornerCodesDrawTheirTrianglesAndColours)
{
    StartDrawing();
    struct Case {
        uint8_t nCode;
        int32_t nVertices;     // shade triangles, then dark ones
        uint32_t nFirstAlpha;  // the highest alpha of the first pass
    } const cases[] = {
        {0x00, 0, 0},
        {0x01, 12, 0xFF},   // one corner unexplored: four triangles round a clear centre
        {0x07, 12, 0xFF},   // three: round a dark centre
        {0x03, 6, 0xFF},    // two: two triangles
        {0x0F, 6, 0xFF},
        {0x10, 12, 0x80},   // explored, one corner not seen: shade only
        {0x11, 12, 0xFF},   // the same corner unexplored too: dark only
        {0x31, 18, 0x80},   // shade on two corners, dark on one
    };
    for (const Case& c : cases) {
        const uint8_t codes[4] = {c.nCode, 0, 0, 0};
        const int32_t nMark = VertexMark();
        CAreaVisibility::DrawFogBlock(0, 0, 0, codes, 64, 64, 1);
        ASSERT_EQ(VertexMark() - nMark, c.nVertices) << int(c.nCode);
        for (int32_t n = nMark; n < VertexMark(); ++n)
            EXPECT_EQ(g_draw.vertices[n].colour & 0xFFFFFF, 0x030103u) << int(c.nCode);
        if (c.nVertices == 0)
            continue;
        // The triangles' first index is a corner (pairs) or the centre.
        uint32_t nMax = 0;
        for (int32_t n = nMark; n < nMark + (c.nCode == 0x31 ? 6 : c.nVertices); ++n)
            nMax = std::max(nMax, g_draw.vertices[n].colour >> 24);
        EXPECT_EQ(nMax, c.nFirstAlpha) << int(c.nCode);
    }
    // Without the shade flag the high nibble draws nothing.
    const uint8_t shade[4] = {0x10, 0x10, 0x10, 0x10};
    const int32_t nMark = VertexMark();
    CAreaVisibility::DrawFogBlock(0, 0, 0, shade, 64, 64, 0);
    EXPECT_EQ(VertexMark(), nMark);

    // A faded screen fades the fog's colour with it.
    m_pApp->SelectEngine(m_pApp->GetWorldScreen());
    CVidMode* pMode = m_pApp->GetVideoMode();
    ASSERT_NE(pMode, nullptr);
    pMode->SetFade(0, 0);
    const uint8_t dark[4] = {0x0F, 0, 0, 0};
    const int32_t nFaded = VertexMark();
    CAreaVisibility::DrawFogBlock(0, 0, 0, dark, 64, 64, 1);
    ASSERT_EQ(VertexMark() - nFaded, 6);
    for (int32_t n = nFaded; n < VertexMark(); ++n)
        EXPECT_EQ(g_draw.vertices[n].colour, 0xFF000000u);
}

TEST_F(GroundDrawTest, FogOfWarCoversWhatWasNotSeenAndShadesWhatIsNotSeenNow)
{
    // Three by two tiles, red; cell (2, 0) has no base tile and no overlay.
    WriteOverride("ostg05.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    wed_writer::Layer base{3, 2, "OSTG05", 0, {}, {0}};
    for (int32_t n = 0; n < 6; ++n)
        base.cells.push_back(wed_writer::Cell{0, 1, -1, uint8_t(n == 2 ? 0x01 : 0), 0});
    WriteOverride("ostg05.wed", GroundText(wed_writer::Write({base})));
    StartDrawing();
    ASSERT_NE(LoadArea("OSTG05", 192, 128), nullptr);
    CAreaVisibility& vis = m_pArea->GetVisibility(); // 7 x 5 cells
    const int32_t w = vis.GetWidth();
    // Tile (1, 0), cells (2..3, 0..1): never explored. Tile (0, 1), cells
    // (0..1, 2..3): explored, seen by nobody now.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 2; x < 4; ++x)
            vis.ClearCellExplored(y * w + x), vis.ClearCellBits(y * w + x, 0xFF);
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 0; x < 2; ++x)
            vis.ClearCellBits(y * w + x, 0xFF);
    // The map's last column, which only the corner codes of the last tile
    // column read: unexplored below the first row of tiles.
    for (int32_t y = 2; y < 5; ++y)
        vis.ClearCellExplored(y * w + 6), vis.ClearCellBits(y * w + 6, 0xFF);
    ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 192, 128)));
    std::vector<uint32_t> px = Frame();

    EXPECT_EQ(GroundAt(px, 80, 16), GROUND_PX_FOG);   // unexplored
    EXPECT_TRUE(glctx::Near(GroundAt(px, 16, 80), 0xFF010080u, 2)) << std::hex << GroundAt(px, 16, 80); // shaded
    EXPECT_EQ(GroundAt(px, 16, 16), GROUND_PX_RED);   // seen
    EXPECT_EQ(GroundAt(px, 150, 16), GROUND_PX_FOG);  // a cell without a tile
    // The unexplored tile's fog fades in over the quadrant whose right
    // corners it shares.
    EXPECT_TRUE(glctx::Near(GroundAt(px, 63, 16), GROUND_PX_FOG, 12)) << std::hex << GroundAt(px, 63, 16);
    EXPECT_GT(GroundAt(px, 40, 16) & 0xFF, GroundAt(px, 56, 16) & 0xFF);
    // The last row darkens toward the area's bottom edge.
    EXPECT_EQ(GroundAt(px, 150, 100), GROUND_PX_RED);
    EXPECT_TRUE(glctx::Near(GroundAt(px, 150, 127), GROUND_PX_BLACK, 12)) << std::hex << GroundAt(px, 150, 127);
    // The last tile column darkens toward the unexplored column beyond it.
    EXPECT_TRUE(glctx::Near(GroundAt(px, 191, 80), GROUND_PX_FOG, 12)) << std::hex << GroundAt(px, 191, 80);
    EXPECT_EQ(GroundAt(px, 150, 80), GROUND_PX_RED);

    // Without a visibility map the ground shows as it is.
    Clear();
    ASSERT_EQ(m_pArea->GetAreaView().Render(&m_target, 0, nullptr), 1);
    DrawFlush();
    EXPECT_EQ(glctx::ReadBack(80, 16, 1, 1)[0], GROUND_PX_RED);
}

TEST_F(GroundDrawTest, FogOfWarFrameMatchesItsBlocksDrawnOneByOne)
{
    // The view draws quadrants of one colour together and after the rest,
    // and no ground where the dark of unexplored ground will lie; the pixels
    // must be those of the whole ground with each block drawn over it in
    // turn. The tile's pattern shows any part of the ground drawn out of
    // place.
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundPattern()})));
    WriteOverride("ostg08.wed", GroundText(wed_writer::Write({GroundUniform(4, 4)})));
    StartDrawing();
    ASSERT_NE(LoadArea("OSTG08", 256, 256, 0, false), nullptr);
    CAreaVisibility& vis = m_pArea->GetVisibility();
    // Squares of 2 x 2 cells, unexplored, explored or seen, in a pattern
    // that gives whole quadrants of each kind and mixed ones beside them.
    for (int32_t y = 0; y < vis.GetHeight(); ++y) {
        for (int32_t x = 0; x < vis.GetWidth(); ++x) {
            const int32_t i = y * vis.GetWidth() + x;
            vis.ClearCellExplored(i), vis.ClearCellBits(i, 0xFF);
            const int32_t nKind = (x / 2 + 2 * (y / 2) + (x / 4) * (y / 4)) % 3;
            if (nKind == 1)
                vis.SetCellExplored(i);
            else if (nKind == 2)
                vis.MarkCellSeen(i, 1);
        }
    }
    CVistaron& view = m_pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(0, 0, 256, 256)));
    Clear();
    ASSERT_EQ(view.Render(&m_target, 0, &vis), 1);
    DrawFlush();
    const std::vector<uint32_t> batched = glctx::ReadBack(0, 0, 256, 256);

    Clear();
    ASSERT_EQ(view.Render(&m_target, 0, nullptr), 1);
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            uint8_t codes[4] = {};
            vis.GetFogBlockCodes(r * 4 + c, codes);
            CAreaVisibility::DrawFogBlock(c * 64, r * 64, 0, codes, 64, 64, 1);
        }
    }
    DrawFlush();
    const std::vector<uint32_t> single = glctx::ReadBack(0, 0, 256, 256);
    // The last row of tiles also has the area's bottom band.
    int32_t nDiffering = 0;
    for (int32_t y = 0; y < 192; ++y)
        for (int32_t x = 0; x < 256; ++x)
            nDiffering += GroundAt(batched, x, y) != GroundAt(single, x, y) ? 1 : 0;
    EXPECT_EQ(nDiffering, 0);
    // The pattern has ground of all three kinds in view: the dark, and the
    // tile's colours, whole or shaded.
    EXPECT_NE(std::count(batched.begin(), batched.end(), GROUND_PX_FOG), 0);
    EXPECT_GT(std::set<uint32_t>(batched.begin(), batched.end()).size(), 63u);
}

TEST_F(GroundDrawTest, BorderBandsEdgeTheSidesOnlyOfAnAreaNarrowerThanTheView)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg06.wed", GroundText(wed_writer::Write({GroundUniform(2, 1)})));
    WriteOverride("ostg07.wed", GroundText(wed_writer::Write({GroundUniform(4, 1)})));
    StartDrawing();
    struct Case {
        const char* pszLayout;
        uint16_t nWidth;
        int32_t nLeft;  // where the area starts on the screen
        bool bSides;
    } const cases[] = {{"OSTG06", 128, 64, true}, {"OSTG07", 256, 0, false}};
    for (const Case& c : cases) {
        ASSERT_NE(LoadArea(c.pszLayout, c.nWidth, 64), nullptr);
        ASSERT_TRUE(m_pArea->GetAreaView().Activate(CRect(0, 0, 256, 64)));
        m_pArea->SetViewPosition(CPoint(0, 0), true);
        std::vector<uint32_t> px = Frame();
        const int32_t nRight = c.nLeft + c.nWidth - 1;
        EXPECT_EQ(GroundAt(px, c.nLeft + 40, 20), GROUND_PX_RED) << c.pszLayout;
        // Opaque black at the edge, clear 16 pixels in.
        EXPECT_TRUE(glctx::Near(GroundAt(px, c.nLeft + 40, 63), GROUND_PX_BLACK, 12)) << c.pszLayout;
        EXPECT_TRUE(glctx::Near(GroundAt(px, c.nLeft + 40, 48), GROUND_PX_RED, 12)) << c.pszLayout;
        for (int32_t x : {c.nLeft, nRight}) {
            if (c.bSides)
                EXPECT_TRUE(glctx::Near(GroundAt(px, x, 20), GROUND_PX_BLACK, 12)) << c.pszLayout << " " << x;
            else
                EXPECT_EQ(GroundAt(px, x, 20), GROUND_PX_RED) << c.pszLayout << " " << x;
        }
        if (c.bSides) {
            EXPECT_TRUE(glctx::Near(GroundAt(px, c.nLeft + 15, 20), GROUND_PX_RED, 12));
            EXPECT_EQ(GroundAt(px, c.nLeft - 1, 20), GROUND_PX_FOG); // beyond the area
        }
    }
}

TEST_F(GroundDrawTest, ViewScissorNarrowsToTheAreaWhenTheViewRectangleChanges)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg08.wed", GroundText(wed_writer::Write({GroundUniform(2, 2)})));
    WriteOverride("ostg09.wed", GroundText(wed_writer::Write({GroundUniform(4, 4)})));
    StartDrawing();
    struct Case {
        const char* pszLayout;
        uint16_t nSize;    // area, pixels each way
        CRect rScreen;
        float fZoom;
        CRect rScissor;    // UI units, the window's y down
    } const cases[] = {
        // Centred on the area's width, cut at its height.
        {"OSTG08", 128, CRect(0, 0, 256, 256), 1.0f, CRect(64, 0, 192, 128)},
        {"OSTG09", 256, CRect(10, 20, 138, 148), 1.0f, CRect(10, 20, 138, 148)},
        // The area's height is counted from the view's top.
        {"OSTG08", 128, CRect(0, 40, 256, 200), 1.0f, CRect(64, 40, 192, 168)},
        // Zoomed out, the area covers 128 / 0.55 = 232 screen pixels, and
        // from the view's top at -6, 134 / 0.55 = 243.
        {"OSTG08", 128, CRect(0, 0, 256, 256), 0.55f, CRect(12, 0, 244, 243)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(LoadArea(c.pszLayout, c.nSize, c.nSize), nullptr);
        CVistaron& view = m_pArea->GetAreaView();
        ASSERT_TRUE(view.Activate(c.rScreen));
        view.SetZoom(c.fZoom);
        Frame();
        GLint box[4] = {};
        g_gl.GetIntegerv(GL_SCISSOR_BOX, box);
        const CRect& r = c.rScissor;
        EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{r.left, 256 - r.bottom, r.Width(), r.Height()}))
            << c.pszLayout << " " << c.rScreen.top << " " << c.fZoom;
        view.SetZoom(1.0f);
    }
    // A still view leaves the scissor to whoever set it last.
    Frame();
    SetScissorRect(CRect(1, 2, 3, 4));
    Frame();
    GLint box[4] = {};
    g_gl.GetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{1, 252, 2, 2}));
}

TEST_F(GroundDrawTest, GroundDrawRainDecodesOverlaysAgainFromTheirRainVariant)
{
    // Cell 0 shows overlay 1 (blue, grey in the rain), cell 1 overlay 2
    // (yellow, without a rain variant); neither has a base tile.
    WriteOverride("ostg10.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostw10.tis", GroundText(WriteTis({GroundSolid(GROUND_BLUE)})));
    WriteOverride("ostw10r.tis", GroundText(WriteTis({GroundSolid(GROUND_GREY)})));
    WriteOverride("ostw11.tis", GroundText(WriteTis({GroundSolid(GROUND_YELLOW)})));
    wed_writer::Layer base{2, 1, "OSTG10", 0, {{0, 1, -1, 0x03, 0}, {0, 1, -1, 0x05, 0}}, {0}};
    wed_writer::Layer water{1, 1, "OSTW10", 0, {{0, 1, -1, 0, 0}}, {0}};
    wed_writer::Layer lava{1, 1, "OSTW11", 0, {{0, 1, -1, 0, 0}}, {0}};
    WriteOverride("ostg10.wed", GroundText(wed_writer::Write({base, water, lava})));
    StartDrawing();
    for (uint16_t nType : {uint16_t(CVistaron::kTypeWeather), uint16_t(0)}) {
        ASSERT_NE(LoadArea("OSTG10", 128, 64, nType), nullptr);
        CVistaron& view = m_pArea->GetAreaView();
        ASSERT_TRUE(view.Activate(CRect(0, 0, 128, 64)));
        const bool bWeather = nType != 0;
        struct Step {
            int32_t nWanted;
            uint32_t nWater;
        } const steps[] = {{0, GROUND_PX_BLUE}, {8, bWeather ? GROUND_PX_GREY : GROUND_PX_BLUE},
                           {12, bWeather ? GROUND_PX_GREY : GROUND_PX_BLUE}, {0, GROUND_PX_BLUE}};
        for (const Step& s : steps) {
            view.SetWantedRainLevel(s.nWanted);
            std::vector<uint32_t> px = Frame();
            EXPECT_EQ(view.GetHeldRainLevel(), bWeather ? s.nWanted : 0) << nType << " " << s.nWanted;
            EXPECT_EQ(GroundAt(px, 5, 5), s.nWater) << nType << " " << s.nWanted;
            EXPECT_EQ(GroundAt(px, 69, 5), GROUND_PX_YELLOW) << nType << " " << s.nWanted;
        }
    }
}

TEST_F(GroundDrawTest, DawnDuskMoviesStandInForTheSwitchOfTheLight)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg12.wed", GroundText(wed_writer::Write({GroundUniform(1, 1)})));
    // The dawn movie must exist for the player to come to the front.
    std::ifstream movie(std::string(OSTREL_SOURCE_DIR) + "/tests/resource/data/webm/solid.webm", std::ios::binary);
    WriteOverride("NITEDAY.wbm", std::string(std::istreambuf_iterator<char>(movie), {}));
    StartDrawing();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_NE(pWorld, nullptr);
    ASSERT_NE(LoadArea("OSTG12", 64, 64, CVistaron::kTypeDayNight | CVistaron::kTypeExtendedNight), nullptr);
    CVistaron& view = m_pArea->GetAreaView();
    struct Case {
        bool bDawn, bPlayMovie, bWorldActive;
        int32_t nMode;
        bool bMovie;
    } const cases[] = {
        {true, false, true, CGameMode::kModeNone, false},
        {true, true, false, CGameMode::kModeNone, false},
        {true, true, true, CGameMode::kModeNone, true},
        {true, true, true, CGameMode::kModeGameOver, false},
        {true, true, true, CGameMode::kModeHidden, false},
        {false, true, true, CGameMode::kModeNone, true},
        {false, true, true, CGameMode::kModeGameOver, true}, // the dusk asks no mode
        {false, false, true, CGameMode::kModeNone, false},
    };
    for (const Case& c : cases) {
        if (c.bDawn)
            view.SetNightLight();
        else
            view.SetDayLight();
        pWorld->SetDawnMoviePlaying(false);
        pWorld->SetDuskMoviePlaying(false);
        // The player without a movie goes back at once: another screen stands in.
        m_pApp->SelectEngine(c.bWorldActive ? static_cast<CEngine*>(pWorld)
                                            : static_cast<CEngine*>(m_pApp->GetInventoryScreen()));
        m_pGame->GetGameMode().m_nMode = c.nMode;
        const uint8_t nStateBefore = view.GetLightState();
        if (c.bDawn)
            view.UpdateTimeOfDayLight(200, c.bPlayMovie);
        else
            view.UpdateDuskLight(50, c.bPlayMovie);
        const auto label = ::testing::Message() << c.bDawn << c.bPlayMovie << c.bWorldActive << " " << c.nMode;
        EXPECT_EQ(c.bDawn ? pWorld->IsDawnMoviePlaying() : pWorld->IsDuskMoviePlaying(), c.bMovie) << label;
        if (c.bMovie) {
            EXPECT_STREQ(static_cast<const char*>(pWorld->GetMovieAsked()), c.bDawn ? "NITEDAY" : "DAYNITE") << label;
        }
        // The movie stands in for the switch; without it the light switches.
        EXPECT_EQ(view.GetLightState(), c.bMovie ? nStateBefore : (c.bDawn ? 1 : 2)) << label;
    }
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;

    // Dawn 100 on the day lighting turns to night; 200 then starts the
    // movie while the world screen is in front, and the next step, with the
    // movie player in front, switches to day.
    m_pApp->SelectEngine(pWorld);
    view.SetDayLight();
    view.UpdateTimeOfDayLight(100, true);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectNight);
    view.UpdateTimeOfDayLight(200, true);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectNight);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetMoviePlayerScreen()));
    view.UpdateTimeOfDayLight(201, true);
    EXPECT_EQ(view.GetLightMapSelect(), CVistaron::kSelectDay);
}

TEST_F(GroundDrawTest, DawnDuskMovieOfAnAreaWithoutDayAndNightPlaysOncePerSwitchOnTheHost)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg12.wed", GroundText(wed_writer::Write({GroundUniform(1, 1)})));
    StartDrawing();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_NE(LoadArea("OSTG12", 64, 64), nullptr);
    CVistaron& view = m_pArea->GetAreaView();
    // The game holds an extended-night area.
    area_writer::Area night;
    night.header.Ref(0x08, "OSTG12").U16(0x14, CVistaron::kTypeExtendedNight);
    std::unique_ptr<CGameArea> pNight = LoadBytes(area_writer::Write(night), "OSTAR2");
    ASSERT_NE(pNight, nullptr);
    EXPECT_FALSE(m_pGame->IsAreaFlag40Loaded());
    m_pGame->SetArea(1, pNight.release());
    EXPECT_TRUE(m_pGame->IsAreaFlag40Loaded());
    auto asked = [&]() { return std::string(static_cast<const char*>(pWorld->GetMovieAsked())); };
    auto forget = [&]() { pWorld->PlayNamedMovie(CResRef() = "OSTNONE", 0, 1); };

    view.UpdateTimeOfDayLight(200, false); // no session
    EXPECT_FALSE(view.IsMoviePlayed());
    OpenSession(1); // a client
    view.UpdateTimeOfDayLight(200, false);
    EXPECT_FALSE(view.IsMoviePlayed());
    m_pApp->GetNetwork().CloseSession(true);
    OpenSession(0); // the host
    view.UpdateTimeOfDayLight(100, false); // before the middle of the dawn
    EXPECT_FALSE(view.IsMoviePlayed());
    view.UpdateTimeOfDayLight(200, false);
    EXPECT_TRUE(view.IsMoviePlayed());
    EXPECT_EQ(asked(), "NITEDAY");
    forget();
    view.UpdateTimeOfDayLight(220, false);
    EXPECT_EQ(asked(), "OSTNONE"); // once per switch
    view.SetNightLight();           // the switch clears the flag, and only it
    EXPECT_EQ(view.GetLightState(), 1);
    view.UpdateDuskLight(50, false);
    EXPECT_EQ(asked(), "DAYNITE");
    EXPECT_EQ(view.GetTimeOfDayColor(), 0xFFFFFFu);
}

TEST_F(GroundDrawTest, ViewPictureShowsInPlaceOfTheAreaUntilItEnds)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg12.wed", GroundText(wed_writer::Write({GroundUniform(1, 1)})));
    // A 24-bit picture, blue (bytes blue, green, red).
    Bytes row;
    for (int32_t x = 0; x < 32; ++x)
        row.insert(row.end(), {0xFF, 0, 0});
    WriteOverride("ostpic.bmp", GroundText(WriteBmp(32, 24, std::vector<Bytes>(32, row))));
    // The picture's text: string 7 in the picture font, whose 'a' is a 4 x 6
    // quad of a white page.
    std::vector<tlk_writer::Entry> strings(8, tlk_writer::Entry(1, "filler"));
    strings[7] = tlk_writer::Entry(1, "aaaa");
    tlk_writer::Bytes talk = tlk_writer::MakeTalkFile(strings);
    m_dir.WriteFile("install/dialog.tlk", std::string(talk.begin(), talk.end()));
    WriteOverride("TREVAN.fnt", GroundText(WriteFnt(BoxGlyphFnt())));
    WriteOverride("TREVAN.bmp", GroundText(WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF)))));
    StartDrawing();
    CVistaron::SetScrollClock(&GroundTicks);
    g_nGroundTicks = 1000;
    ASSERT_NE(LoadArea("OSTG12", 64, 64), nullptr);
    CVistaron& view = m_pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(10, 10, 74, 74)));
    CResRef picture, missing;
    picture = "OSTPIC";
    missing = "OSTNONE";

    // Until stopped: the picture at the view's corner, nothing of the area.
    view.StartPicture(picture, uint32_t(-1), -1);
    std::vector<uint32_t> px = Frame(2);
    EXPECT_EQ(GroundAt(px, 10, 10), GROUND_PX_BLUE);
    EXPECT_EQ(GroundAt(px, 41, 41), GROUND_PX_BLUE);
    EXPECT_EQ(GroundAt(px, 50, 50), GROUND_PX_WHITE);
    g_nGroundTicks = 1000000;
    view.AIUpdate();
    EXPECT_TRUE(view.IsPictureShown());
    view.StartPicture(picture, 7, -1);
    EXPECT_EQ(view.GetPictureCount(), 2);
    EXPECT_EQ(view.GetPictureText(), 7u);
    view.StopPicture();
    EXPECT_EQ(view.GetPictureCount(), 0);
    DrawSetWindowProjection(); // a text draw ends in the interface's projection
    EXPECT_EQ(GroundAt(Frame(), 50, 50), GROUND_PX_RED);

    // 2000 milliseconds: the per-tick update ends it once they have passed.
    g_nGroundTicks = 5000;
    view.StartPicture(picture, uint32_t(-1), 2000);
    g_nGroundTicks = 7000;
    view.AIUpdate();
    EXPECT_TRUE(view.IsPictureShown());
    g_nGroundTicks = 7001;
    view.AIUpdate();
    EXPECT_FALSE(view.IsPictureShown());

    // A picture that is no resource draws nothing.
    view.StartPicture(missing, uint32_t(-1), -1);
    EXPECT_EQ(GroundAt(Frame(0), 50, 50), GROUND_PX_WHITE);

    // The text is drawn centred over the view (below the picture here), in
    // the font's colour, and only while the picture has one. The font draws
    // at its own size when the interface is as large as the window.
    const auto textPixels = [](const std::vector<uint32_t>& frame) {
        int32_t n = 0;
        for (int32_t y = 10; y < 74; ++y)
            for (int32_t x = 10; x < 74; ++x)
                n += GroundAt(frame, x, y) != GROUND_PX_BLUE && GroundAt(frame, x, y) != GROUND_PX_WHITE ? 1 : 0;
        return n;
    };
    const int32_t nUIWidth = g_draw.nUIWidth, nUIHeight = g_draw.nUIHeight;
    g_draw.nUIWidth = GetPixelVidMode().m_nWindowWidth;
    g_draw.nUIHeight = GetPixelVidMode().m_nWindowHeight;
    view.StartPicture(picture, uint32_t(-1), -1);
    EXPECT_EQ(textPixels(Frame(2)), 0);
    view.StartPicture(picture, 7, -1);
    px = Frame(2);
    EXPECT_EQ(textPixels(px), 4 * 4 * 6) << "four letters";
    EXPECT_EQ(GroundAt(px, 32, 38), 0xFF0EADE2u) << "the picture font's colour";
    g_draw.nUIWidth = nUIWidth, g_draw.nUIHeight = nUIHeight;
}

TEST_F(GroundDrawTest, ViewOverlaysCoverTheWeatherRectangleAndTheFade)
{
    WriteOverride("ostg06.tis", GroundText(WriteTis({GroundSolid(GROUND_RED)})));
    WriteOverride("ostg09.wed", GroundText(wed_writer::Write({GroundUniform(4, 4)})));
    StartDrawing();
    ASSERT_NE(LoadArea("OSTG09", 256, 256), nullptr);
    CVistaron& view = m_pArea->GetAreaView();
    ASSERT_TRUE(view.Activate(CRect(0, 0, 128, 128)));
    view.SetViewPosition(32, 16, true);
    Frame();
    EXPECT_EQ(view.RenderOverlays(nullptr), 0);

    // The world screen's side panel at x 100 widens the rectangle by 50
    // while it is shown and the interface is not kept hidden.
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    CUIManager* pManager = pWorld->GetManager();
    pManager->AddPanel(new CUIPanel(pManager, 0, CPoint(100, 0), CSize(20, 20)));
    struct Case {
        uint8_t bPanelShown;
        uint32_t nStatus;
        int32_t nLeft;
    } const cases[] = {{1, 0, 32 - 50}, {0, 0, 32}, {1, 1, 32}};
    for (const Case& c : cases) {
        pWorld->SetPanelSwitch(0, c.bPanelShown);
        pManager->SetStatusWord(c.nStatus);
        EXPECT_EQ(view.RenderOverlays(&m_target), 1);
        const CRect& r = view.GetWeatherRect();
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.nLeft, 16, 32 + 128, 16 + 128}))
            << int(c.bPanelShown) << c.nStatus;
    }
    pManager->SetStatusWord(0);

    // While the screen fades, the fade lies over the view.
    EXPECT_EQ(GroundAt(Frame(), 64, 64), GROUND_PX_RED);
    g_pVidMode = &m_target;
    m_target.SetFade(0, 0); // fully faded out, fading in
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(GroundAt(px, 64, 64), GROUND_PX_BLACK);
    EXPECT_EQ(GroundAt(px, 200, 64), GROUND_PX_WHITE);
}

} // namespace
