// Tile sets: parsing of loose files and bare archive tiles, refusal of
// damaged data, page names, and the drawing of palette tiles, page tiles,
// page-based animation frames and mosaics on a real GL context.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bam_writer.h"
#include "gl_context.h"
#include "mos_writer.h"
#include "pvrz_writer.h"
#include "resource/index_fixture.h"
#include "resource/res_with_data.h"
#include "tis_writer.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/ResMediaVideo.h"
#include "video/ResPVR.h"
#include "video/TileSet.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMosaic.h"

namespace {

constexpr uint32_t RED = 0xFF0000u;   // colour words as palettes store them: blue in the low byte
constexpr uint32_t BLUE = 0x0000FFu;
constexpr uint32_t GREEN = 0x00FF00u;
// Read-back pixels: red in the low byte.
constexpr uint32_t PX_RED = 0xFF0000FFu;
constexpr uint32_t PX_BLUE = 0xFFFF0000u;
constexpr uint32_t PX_WHITE = 0xFFFFFFFFu;
constexpr uint32_t PX_BLACK = 0xFF000000u;

// A 128 x 64 DXT1 page: its left half red, its right half blue.
Bytes RedBluePage()
{
    PvrPage page;
    page.nWidth = 128;
    page.nHeight = 64;
    for (int32_t by = 0; by < 16; ++by) {
        for (int32_t bx = 0; bx < 32; ++bx) {
            uint16_t nColor = bx < 16 ? 0xF800 : 0x001F;
            PutU16(page.blocks, nColor);
            PutU16(page.blocks, nColor);
            PutU32(page.blocks, 0);
        }
    }
    return WritePvrzFile(WritePvrTexture(page));
}

// Tile indices: left half 1, right half 2, the top-left 8 x 8 corner 0.
Bytes HalvesWithCorner()
{
    Bytes indices(64 * 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            indices[size_t(y * 64 + x)] = x < 8 && y < 8 ? 0 : x < 32 ? 1 : 2;
    return indices;
}

uint32_t At(const std::vector<uint32_t>& px, int32_t nWidth, int32_t x, int32_t y)
{
    return px[size_t(y * nWidth + x)];
}

using glctx::Near;
using glctx::StartRealContext;

void FillWhite()
{
    DrawFillRect(CRect(0, 0, 256, 256), CRect(0, 0, 256, 256), 0xFFFFFFFFu);
}

void BlendOn()
{
    DrawSetWhite(0);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
}

// ---- Parsing ----

TEST(TileSet, LooseFileKeepsItsHeaderAndRecordsInOrder)
{
    auto pSet = ResWithData<CResTileSet>(WriteTis({PageTile(5, 64, 128), PageTile(-1, 192, 0)}));
    ASSERT_NE(pSet->Demand(), nullptr);
    EXPECT_EQ(pSet->GetTileCount(), 2u);
    EXPECT_EQ(pSet->GetTileLength(), 12u);
    EXPECT_EQ(pSet->GetHeader(), pSet->GetData());
    EXPECT_EQ(pSet->GetTileRecord(1), pSet->GetData() + 24 + 12);
    EXPECT_EQ(pSet->GetTileRecord(2), nullptr);

    // Accessors of page tiles, including one without a page.
    CTileRef tile;
    pSet->GetTileTexture(tile, 1);
    EXPECT_EQ(tile.m_pTileSet, pSet.get());
    EXPECT_EQ(tile.m_nTile, 1u);
    EXPECT_EQ(tile.m_pPage, nullptr);
    int32_t x = -1, y = -1;
    tile.GetTilePagePosition(x, y);
    EXPECT_EQ(x, 192);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(tile.GetTilePalette(), nullptr);
    EXPECT_EQ(tile.GetTilePixels(), nullptr);
    EXPECT_EQ(tile.GetTileSize(), 64);
    // A tile past the count reads as no tile.
    tile.m_nTile = 2;
    tile.GetTilePagePosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    pSet->Release();
    EXPECT_EQ(pSet->GetHeader(), nullptr);
    EXPECT_EQ(pSet->GetTileCount(), 0u);
}

TEST(TileSet, PaletteTilesExposeTheirPaletteAndIndices)
{
    auto pSet = ResWithData<CResTileSet>(WriteTis({PaletteTile({RED}, {}, 1), PaletteTile({BLUE}, {}, 2)}));
    CTileRef tile;
    pSet->GetTileTexture(tile, 1);
    EXPECT_EQ(tile.m_pPage, nullptr);
    ASSERT_NE(tile.GetTilePalette(), nullptr);
    EXPECT_EQ(tile.GetTilePalette(), pSet->GetTileRecord(1));
    EXPECT_EQ(tile.GetTilePixels(), pSet->GetTileRecord(1) + 1024);
    EXPECT_EQ(tile.GetTilePixels()[4095], 2);
    int32_t x = -1, y = -1;
    tile.GetTilePagePosition(x, y);
    EXPECT_EQ(x + y, 0);
    tile.m_nTile = 7;
    EXPECT_EQ(tile.GetTilePixels(), nullptr);
}

TEST(TileSet, DamagedFilesAreRefused)
{
    Bytes shortHeader = WriteTis({});
    shortHeader.resize(20);
    Bytes notTis = WriteTis({PageTile(0, 0, 0)});
    notTis[5] = '2';
    const std::pair<const char*, Bytes> cases[] = {
        {"short header", shortHeader},
        {"other version, owned data", notTis},
        {"count past the data", WriteTis({PageTile(0, 0, 0)}, 2)},
        {"huge count", WriteTis({PageTile(0, 0, 0)}, 0xFFFFFFFF, 12)},
        {"huge length", WriteTis({PageTile(0, 0, 0)}, 1, 0xFFFFFFFF)},
        {"length too short for a page number", WriteTis({Bytes{1, 2}}, 1, 2)},
        {"bare tiles in a file", BareTiles({PageTile(0, 0, 0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto pSet = ResWithData<CResTileSet>(c.second);
        EXPECT_EQ(pSet->Demand(), nullptr);
        EXPECT_EQ(pSet->GetTileRecord(0), nullptr);
        CTileRef tile;
        pSet->GetTileTexture(tile, 0);
        EXPECT_EQ(tile.m_pPage, nullptr);
        EXPECT_EQ(tile.GetTilePixels(), nullptr);
    }
    // An empty tile set is no damage.
    EXPECT_NE(ResWithData<CResTileSet>(WriteTis({}))->Demand(), nullptr);
}

struct PageNameCase {
    const char* pszTileSet;
    int32_t nPage;
    const char* pszPage;
};

TEST(TileSet, PageNamesSkipTheSecondCharacterAndKeepEightCharacters)
{
    const PageNameCase cases[] = {
        {"ABCDEF", 5, "ACDEF05"},
        {"ABCDEFG", 3, "ACDEFG03"},
        {"ABCDEFGH", 12, "ACDEFGH1"}, // "ACDEFGH12" cut to a name
        {"ABCDEF", 123, "ACDEF123"},
        {"AB", 1, "A01"},
        {"A", 99, "A99"},
        {"ABCDEFGH", 2147483647, "ACDEFGH2"}, // the longest page number cannot overflow
    };
    for (const PageNameCase& c : cases) {
        CResRef resTileSet;
        resTileSet = c.pszTileSet;
        EXPECT_TRUE(MakeTilePageName(resTileSet, c.nPage) == c.pszPage) << c.pszTileSet << " " << c.nPage;
    }
}

// ---- Drawing on a real context ----

class TileDrawTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartRealContext()); }
    void TearDown() override { DrawShutdown(); }
};

TEST_F(TileDrawTest, PaletteTileLandsWhereItsQuadIsDrawnInScratchOrItsOwnSlot)
{
    auto pSet = ResWithData<CResTileSet>(WriteTis({PaletteTile({GREEN, RED, BLUE}, HalvesWithCorner())}));
    CTileRef ref;
    pSet->GetTileTexture(ref, 0);
    CVidTile tile;
    tile.m_pTileSet = &ref;
    int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
    ASSERT_NE(nSlot, 0);

    FillWhite();
    BlendOn();
    ASSERT_TRUE(tile.Render(-1, 0x1, 255));
    EXPECT_EQ(tile.m_nTile, 0x1u);
    tile.RenderQuad(-1, 40, 50);
    ASSERT_TRUE(tile.Render(nSlot, 0, 255));
    tile.RenderQuad(nSlot, 120, 150);
    DrawFlush();

    for (CPoint pt : {CPoint(40, 50), CPoint(120, 150)}) {
        std::vector<uint32_t> px = glctx::ReadBack(pt.x - 1, pt.y - 1, 66, 66);
        EXPECT_EQ(At(px, 66, 0, 0), PX_WHITE);       // outside the quad
        EXPECT_EQ(At(px, 66, 1, 1), PX_WHITE);       // index 0: pure green, transparent
        EXPECT_EQ(At(px, 66, 8, 8), PX_WHITE);
        EXPECT_EQ(At(px, 66, 9, 9), PX_RED);
        EXPECT_EQ(At(px, 66, 32, 64), PX_RED);
        EXPECT_EQ(At(px, 66, 33, 1), PX_BLUE);
        EXPECT_EQ(At(px, 66, 64, 64), PX_BLUE);
        EXPECT_EQ(At(px, 66, 65, 65), PX_WHITE);
    }
}

TEST_F(TileDrawTest, PageTilesHaveNoPixelsToConvert)
{
    auto pSet = ResWithData<CResTileSet>(WriteTis({PageTile(0, 0, 0)}));
    CTileRef ref;
    pSet->GetTileTexture(ref, 0);
    CVidTile tile;
    EXPECT_FALSE(tile.Render(-1, 0, 255)); // no tile at all
    tile.m_pTileSet = &ref;
    EXPECT_FALSE(tile.Render(-1, 0, 255));
    EXPECT_FALSE(tile.RenderStencilled(-1, ref, 0, 255));
}

TEST_F(TileDrawTest, QuadOfSlotZeroIsOpaqueBlackAndKeepsTheColour)
{
    FillWhite();
    int32_t nSlot = DrawCreateTexture(GL_NEAREST, false);
    DrawBindTexture(nSlot);
    DrawDisable(GL_BLEND);
    DrawColor(0x12345678u);
    CVidTile tile;
    tile.RenderQuad(0, 30, 30);
    EXPECT_EQ(g_draw.nColour, 0x12345678u);
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(29, 29, 66, 66);
    EXPECT_EQ(At(px, 66, 0, 0), PX_WHITE);
    EXPECT_EQ(At(px, 66, 1, 1), PX_BLACK);
    EXPECT_EQ(At(px, 66, 64, 64), PX_BLACK);
    EXPECT_EQ(At(px, 66, 65, 65), PX_WHITE);
}

TEST_F(TileDrawTest, StencilledTileIsHalfTransparentExactlyWhereTheStencilIsZero)
{
    Bytes stencil(64 * 64, 1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 20; ++x)
            stencil[size_t(y * 64 + x)] = 0;
    Bytes indices(64 * 64, 1);
    indices[63] = 0; // a keyed pixel stays keyed whatever the stencil says
    auto pSet = ResWithData<CResTileSet>(
        WriteTis({PaletteTile({GREEN, RED}, indices), PaletteTile({GREEN, BLUE}, stencil)}));
    CTileRef ref, refStencil;
    pSet->GetTileTexture(ref, 0);
    pSet->GetTileTexture(refStencil, 1);
    CVidTile tile;
    tile.m_pTileSet = &ref;

    // The conversion itself: alpha 128 only where the stencil is 0.
    tile.m_cPalette.SetPalette(const_cast<uint8_t*>(ref.GetTilePalette()), 256, 0);
    tile.m_cPalette.Realize(g_drawPalette, VID_FLAG_KEY_ENTRY0, &tile, 255);
    std::vector<uint32_t> out(64 * 64, 7);
    CombineStencilTile(out.data(), 256, ref.GetTilePixels(), refStencil.GetTilePixels(), 128);
    EXPECT_EQ(out[0], 0x800000FFu);
    EXPECT_EQ(out[19], 0x800000FFu);
    EXPECT_EQ(out[20], 0xFF0000FFu);
    EXPECT_EQ(out[63], 0u);

    FillWhite();
    BlendOn();
    ASSERT_TRUE(tile.RenderStencilled(-1, refStencil, 0, 128));
    tile.RenderQuad(-1, 10, 10);
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(10, 10, 64, 64);
    EXPECT_TRUE(Near(At(px, 64, 0, 5), 0xFF7F7FFFu)) << std::hex << At(px, 64, 0, 5);
    EXPECT_TRUE(Near(At(px, 64, 19, 40), 0xFF7F7FFFu));
    EXPECT_EQ(At(px, 64, 20, 5), PX_RED);
    EXPECT_EQ(At(px, 64, 63, 0), PX_WHITE);
}

TEST_F(TileDrawTest, V1MosaicIsDrawnAtItsPlaceAndClipped)
{
    // 70 x 20 in blocks of 64: a red block whose corner keys out, a blue one.
    Bytes left(64 * 20, 1);
    for (int32_t x = 0; x < 4; ++x)
        left[size_t(x)] = 0;
    Bytes data = WriteMosV1(70, 20, 64, 2, 1, {{{GREEN, RED}, left}, {{BLUE}, Bytes(6 * 20, 0)}});
    auto pRes = ResWithData<CResMosaic>(data);
    CVidMosaic mosaic;
    EXPECT_FALSE(mosaic.Render(0, 0, CRect(), CRect(0, 0, 256, 256), 0));
    mosaic.m_cResMosaic.m_pRes = pRes.get();
    CSize size;
    mosaic.GetSize(size);
    EXPECT_EQ(size.cx, 70);
    EXPECT_EQ(size.cy, 20);

    FillWhite();
    EXPECT_TRUE(mosaic.Render(20, 30, CRect(), CRect(0, 0, 256, 0), 0)); // empty clip: nothing
    EXPECT_TRUE(mosaic.Render(20, 30, CRect(), CRect(0, 0, 256, 256), 0));
    EXPECT_TRUE(mosaic.Render(20, 100, CRect(), CRect(30, 0, 256, 256), 0));
    EXPECT_NE(g_draw.nState & DRAW_BLEND_BIT, 0u); // left on
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(19, 29, 72, 22);
    EXPECT_EQ(At(px, 72, 0, 0), PX_WHITE);
    EXPECT_EQ(At(px, 72, 1, 1), PX_WHITE); // keyed index 0
    EXPECT_EQ(At(px, 72, 5, 1), PX_RED);
    EXPECT_EQ(At(px, 72, 64, 20), PX_RED);
    EXPECT_EQ(At(px, 72, 65, 1), PX_BLUE);
    EXPECT_EQ(At(px, 72, 70, 20), PX_BLUE);
    EXPECT_EQ(At(px, 72, 71, 21), PX_WHITE);
    std::vector<uint32_t> clipped = glctx::ReadBack(28, 105, 4, 1);
    EXPECT_EQ(clipped, (std::vector<uint32_t>{PX_WHITE, PX_WHITE, PX_RED, PX_RED}));

    int32_t nSlot = pRes->GetTexture();
    EXPECT_NE(nSlot, 0);
    pRes->Release();
    EXPECT_EQ(g_draw.slots[nSlot].bDelete, 1);
    EXPECT_EQ(pRes->GetTexture(), 0);
}

// A V2 animation of one frame in one sequence.
std::unique_ptr<CResCell> PageAnimation(const BamV2Frame& frame, const std::vector<BamBlock>& blocks)
{
    BamV2 bam;
    bam.frames.push_back(frame);
    bam.sequences.push_back({1, 0});
    bam.blocks = blocks;
    return ResWithData<CResCell>(WriteBamV2(bam));
}

// Page resources are found by name through the index.
class TilePageTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        ASSERT_TRUE(StartRealContext());
        ClearPageTable();
        g_pfnResourceFactory = &CreateVideoResObject;
    }
    void TearDown() override
    {
        FreeAllTextures();
        ClearPageTable();
        FreeResObjects();
        g_pfnResourceFactory = nullptr;
        DrawShutdown();
        ResourceIndexTest::TearDown();
    }
    // An index whose only resource is page 0, the red and blue page.
    bool StartWithPageZero()
    {
        m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
        m_dir.Write("install/override/mos0000.pvrz", RedBluePage());
        return InitResourceManager();
    }
    CResTileSet* TileSet(const char* pszName)
    {
        CResRef resRef;
        resRef = pszName;
        return dynamic_cast<CResTileSet*>(GetResObject(resRef, RES_TYPE_TIS, false));
    }
};

TEST_F(TilePageTest, PageTilesNameTheirPagesAndSampleTheirRectangle)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
    m_dir.Write("install/override/abcdef.tis",
                WriteTis({PageTile(5, 64, 0), PageTile(-1, 64, 0), PageTile(7, 0, 0)}));
    m_dir.Write("install/override/acdef05.pvrz", RedBluePage());
    ASSERT_TRUE(InitResourceManager());
    CResTileSet* pSet = TileSet("ABCDEF");
    ASSERT_NE(pSet, nullptr);

    CTileRef refs[3];
    for (uint32_t i = 0; i < 3; ++i)
        pSet->GetTileTexture(refs[i], i);
    ASSERT_NE(refs[0].m_pPage, nullptr);
    EXPECT_STREQ(refs[0].m_pPage->GetName(), "ACDEF05");
    EXPECT_EQ(refs[1].m_pPage, nullptr); // page -1
    EXPECT_EQ(refs[2].m_pPage, nullptr); // no such page, and no row made for it
    CResRef resMissing;
    resMissing = "ACDEF07";
    EXPECT_FALSE(ResourceExists(resMissing, RES_TYPE_PVRZ));

    ASSERT_NE(refs[0].m_pPage->GetTexture(), nullptr);
    CVidTile tile;
    tile.m_pTileSet = &refs[0];
    DrawSetWhite(0);
    tile.RenderQuad(refs[0].m_pPage->GetTextureSlot(), 10, 20);
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(10, 20, 64, 64);
    EXPECT_EQ(px, std::vector<uint32_t>(64 * 64, PX_BLUE));
}

TEST_F(TilePageTest, ArchiveTileSetEntryIsBareTiles)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"data/t.bif"}, {{"OS7310", 1003, MakeLocator(0, 1, 0)}}));
    Bytes tiles = BareTiles({PageTile(3, 0, 64), PageTile(4, 64, 0)});
    m_dir.Write("install/data/t.bif", WriteBif({}, {{12, 2, tiles}}));
    m_dir.Write("install/override/o731004.pvrz", RedBluePage());
    ASSERT_TRUE(InitResourceManager());
    CResTileSet* pSet = TileSet("OS7310");
    ASSERT_NE(pSet, nullptr);
    ASSERT_NE(pSet->Demand(), nullptr);
    EXPECT_FALSE(pSet->IsOwned());
    EXPECT_EQ(pSet->GetHeader(), nullptr);
    EXPECT_EQ(pSet->GetTileCount(), 2u);
    CTileRef ref;
    pSet->GetTileTexture(ref, 1);
    ASSERT_NE(ref.m_pPage, nullptr);
    EXPECT_STREQ(ref.m_pPage->GetName(), "O731004");
    int32_t x = 0, y = 0;
    ref.GetTilePagePosition(x, y);
    EXPECT_EQ(x, 64);
}

TEST_F(TilePageTest, V2MosaicBlocksComeFromTheirPages)
{
    ASSERT_TRUE(StartWithPageZero());
    auto pRes = ResWithData<CResMosaic>(WriteMosV2(100, 64, {{0, 64, 0, 64, 64, 0, 0}, {0, 0, 0, 36, 64, 64, 0}}));
    CVidMosaic mosaic;
    mosaic.m_cResMosaic.m_pRes = pRes.get();
    FillWhite();
    ASSERT_TRUE(mosaic.Render(10, 10, CRect(), CRect(0, 0, 256, 256), 0));
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(9, 10, 102, 1);
    EXPECT_EQ(px[0], PX_WHITE);
    EXPECT_EQ(px[1], PX_BLUE);
    EXPECT_EQ(px[64], PX_BLUE);
    EXPECT_EQ(px[65], PX_RED);
    EXPECT_EQ(px[100], PX_RED);
    EXPECT_EQ(px[101], PX_WHITE);
}

TEST_F(TilePageTest, PageFrameCoversItsBlocksFromTheTopLeftCorner)
{
    ASSERT_TRUE(StartWithPageZero());
    // A blue block and a red one beside it.
    auto pRes = PageAnimation({48, 32, 16, 16, 0, 2}, {{0, 64, 0, 32, 32, 0, 0}, {0, 0, 0, 16, 32, 32, 0}});
    CVidCell cell;
    cell.m_cResCell.m_pRes = pRes.get();
    ASSERT_TRUE(cell.GetFrame());

    // Drawn at (100, 100) with centre (16, 16): the corner is (84, 84).
    FillWhite();
    ASSERT_TRUE(cell.RenderPages(100 - 16, 100 - 16, CRect(0, 0, 256, 256), 0, 255));
    EXPECT_EQ(cell.m_pFrame, nullptr);
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(83, 83, 50, 34);
    EXPECT_EQ(At(px, 50, 0, 0), PX_WHITE);
    EXPECT_EQ(At(px, 50, 1, 1), PX_BLUE);
    EXPECT_EQ(At(px, 50, 32, 32), PX_BLUE);
    EXPECT_EQ(At(px, 50, 33, 1), PX_RED);
    EXPECT_EQ(At(px, 50, 48, 32), PX_RED);
    EXPECT_EQ(At(px, 50, 49, 33), PX_WHITE);
}

struct ToneCase {
    uint32_t dwFlags;
    uint32_t nTone;
};

TEST_F(TilePageTest, PageFrameTakesTheToneTintAndAlphaOfItsDraw)
{
    ASSERT_TRUE(StartWithPageZero());
    auto pRes = PageAnimation({16, 16, 0, 0, 0, 1}, {{0, 0, 0, 16, 16, 0, 0}});
    CVidCell cell;
    cell.m_cResCell.m_pRes = pRes.get();
    cell.m_rgbTint = 0x336699;
    const ToneCase cases[] = {{0, 0}, {VID_FLAG_GREY, 1}, {VID_FLAG_SEPIA, 2}, {VID_FLAG_GREY | VID_FLAG_SEPIA, 1}};
    for (const ToneCase& c : cases) {
        DrawResetLists();
        ASSERT_TRUE(cell.RenderPages(0, 0, CRect(0, 0, 256, 256), c.dwFlags, 0x80));
        ASSERT_EQ(g_draw.nCommands, 1);
        EXPECT_EQ((g_draw.commands[0].nState & DRAW_TONE_MASK) >> DRAW_TONE_SHIFT, c.nTone) << c.dwFlags;
        EXPECT_EQ(g_draw.vertices[0].colour, 0x80336699u);
        EXPECT_EQ(g_draw.nState & DRAW_TONE_MASK, 0u); // tone off again
    }
    DrawResetLists();

    // A V1 animation is drawn from its own pixels, not from pages.
    BamV1 v1;
    v1.frames.push_back(BamFrame{});
    v1.frames[0].nWidth = 1;
    v1.frames[0].nHeight = 1;
    v1.frames[0].bRaw = true;
    v1.frames[0].data = {1};
    v1.sequences.push_back({1, 0});
    v1.lookup = {0};
    auto pV1 = ResWithData<CResCell>(WriteBamV1(v1));
    cell.m_cResCell.m_pRes = pV1.get();
    EXPECT_FALSE(cell.RenderPages(0, 0, CRect(0, 0, 256, 256), 0, 255));
}

} // namespace
