// The menu walk drawn on the real context from compiled menu scripts:
// window areas and row indexes, stacks, hidden types, instances, the depth
// cap, texts and their cursor, pictures and handles, and a pan's spring-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/install/install_writer.h"
#include "control_files.h"
#include "resource/ResourceIndex.h"
#include "ui/Menu.h"
#include "ui/MenuLayout.h"
#include "ui_fixture.h"
#include "video/ResMediaVideo.h"
#include "video/VidBitmap.h"

namespace {

constexpr uint32_t kTextWhite = 0xFFFFFF;  // the font's boxes
constexpr uint32_t kGreen = 0x00FF00;      // fills as layer colour words: red in the low byte
constexpr uint32_t kCursor = 0x1010FF;     // the font's cursor colour
constexpr int32_t kFillGreen = -16711936;  // 0xFF00FF00 as a row's integer

uint32_t g_nClock = 0;
uint32_t TestClock() { return g_nClock; }

// STONESML: 4 x 6 white boxes for the letters the tests write, and '|'.
Bytes MenuFont()
{
    Fnt fnt = BoxGlyphFnt();
    const FntGlyph box = fnt.sizes[0].glyphs[0];
    for (char c : std::string("Sbrt|"))
        AddFntGlyph(fnt, c, box);
    return WriteFnt(fnt);
}

}  // namespace

class MenuDrawTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("STONESML.fnt", uitest::Text(MenuFont()));
        WriteOverride("STONESML.bmp", uitest::Text(uitest::BoxFontPage()));
        // GTCELL: one 6 x 4 frame of red whose centre point is (3, 2).
        BamV1 bam;
        bam.nTransparent = 0;
        bam.frames.push_back(BamFrame{6, 4, 3, 2, true, Bytes(24, 1)});
        bam.lookup.push_back(0);
        bam.sequences = {{1, 0}};
        bam.palette[1] = uitest::kRed;
        WriteOverride("GTCELL.bam", uitest::Text(WriteBamV1(bam)));
        // GTRANGE: a 2 x 1 frame of entry 4, the first of colour range 0,
        // white in the animation's own palette.
        BamV1 ranged;
        ranged.nTransparent = 0;
        ranged.frames.push_back(BamFrame{2, 1, 0, 0, true, Bytes(2, 4)});
        ranged.lookup.push_back(0);
        ranged.sequences = {{1, 0}};
        ranged.palette[4] = 0xFFFFFF;
        WriteOverride("GTRANGE.bam", uitest::Text(WriteBamV1(ranged)));
        // The colour gradients: row y is (blue 3y, green 200, red 50).
        std::vector<Bytes> rows;
        for (int y = 0; y < 66; y++) {
            Bytes row;
            for (int x = 0; x < 12; x++)
                row.insert(row.end(), {uint8_t(3 * y), 200, 50});
            rows.push_back(row);
        }
        WriteOverride("MPALETTE.bmp", uitest::Text(WriteBmp(12, 24, rows)));
        WriteOverride("GTPICT.bmp", uitest::Text(WriteBmp(8, 24, std::vector<Bytes>(5, Bytes(24, 0xFF)))));
    }
    void SetUp() override
    {
        UITest::SetUp();
        m_pApp->ResetDefaultFont();  // as the video mode's start does
        sql_exec(g_pDatabase, install_writer::kSchema);
        sql_exec(g_pDatabase, install_writer::kThemeSql);
        sql_exec(g_pDatabase, "CREATE TABLE log( v integer );");
        g_nClock = 0;
        MenuSetClock(&TestClock);
    }
    void TearDown() override
    {
        MenuSetClock(nullptr);
        MenuFreeDrawState();
        UITest::TearDown();
    }

    // Compiles a script and returns the id of its last top-level block.
    int32_t Load(const std::string& script)
    {
        MenuLoadScript(g_pDatabase, script.c_str());
        const std::vector<std::string> menus = Rows("SELECT id FROM controls SEARCH parent -1;");
        return menus.empty() ? -1 : std::stoi(menus.back());
    }
    std::vector<uint32_t> Draw(int32_t nMenu, const CMenuRect& area = CMenuRect{0, 0, 256, 256})
    {
        DrawClear();
        MenuDraw(g_pDatabase, nMenu, area.x, area.y, area.w, area.h);
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    std::vector<std::string> Rows(const char* pszQuery)
    {
        std::vector<std::string> rows;
        sql_query(g_pDatabase, pszQuery);
        while (sql_query(g_pDatabase, nullptr) != 0) {
            std::string row;
            for (int32_t c = 0; c < sql_columncount(g_pDatabase); c++)
                row += (c > 0 ? "|" : "") + std::string(sql_columnastext(g_pDatabase, c));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> rows = Rows("SELECT v FROM log;");
        sql_exec(g_pDatabase, "DELETE FROM log;");
        return rows;
    }
    static std::string Fill() { return "fill { \"SELECT " + std::to_string(kFillGreen) + ";\" }"; }

    uitest::CScopedWindow m_window;  // the font drawn unscaled
};

// ---- Layout walk ----

TEST_F(MenuDrawTest, MenuLayoutWalkDrawsTheExampleButtonTextCentredInItsWindow)
{
    const int32_t nMenu = Load(
        "menu\n{\n    name 'MAIN'\n    wind\n    {\n        \"SELECT 10 AS x, 20 AS y, 200 AS w, 30 AS h;\"\n"
        "        butt\n        {\n            text { \"SELECT 'Start' AS t;\" }\n"
        "            OnUp { \"goto('');\" }\n        }\n    }\n}\n");
    const CRect r = uitest::Extent(Draw(nMenu), kTextWhite);
    ASSERT_LE(r.left, r.right) << "no text drawn";
    // Five boxes advancing 5: 24 pixels wide, 6 high, centred in (10, 20, 200, 30).
    EXPECT_EQ(r.Width() + 1, 24);
    EXPECT_EQ(r.Height() + 1, 6);
    EXPECT_NEAR((r.left + r.right) / 2.0, 10 + 100, 2.0);  // the line's width holds the last bearing
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 20 + 15, 1.5);
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

TEST_F(MenuDrawTest, MenuLayoutWalkWindowRowsPlaceCountAndClip)
{
    sql_exec(g_pDatabase, "CREATE TABLE spots( x integer, y integer ); INSERT INTO spots ROWS (-90, 0, 0, 0, 20, 0);");
    struct Case {
        const char* pszWindow;  // the window's statement
        CRect expected;         // inclusive extent of the green fill; right -1 for none
        std::vector<std::string> indexes;  // @3 logged by the drawn rows
    };
    const Case cases[] = {
        // Only x and y: the child area reaches the parent area's edges.
        {"SELECT 30 AS x, 40 AS y;", CRect(30, 40, 99, 79), {"0"}},
        // The row outside the clip draws nothing but is row 0.
        {"SELECT x, y, 10 AS w, 10 AS h FROM spots;", CRect(0, 0, 29, 9), {"1", "2"}},
        // INDE columns from the fifth on name the row's index.
        {"SELECT 0 AS x, 0 AS y, 5 AS w, 5 AS h, 7 AS index;", CRect(0, 0, 4, 4), {"7"}},
        // A width of 0x7FFFFFFF reaches the clip's edge without wrapping.
        {"SELECT 10 AS x, 0 AS y, 2147483647 AS w, 20 AS h;", CRect(10, 0, 99, 19), {"0"}},
        {"SELECT 2147483647 AS x, 0 AS y, 2147483647 AS w, 20 AS h;", CRect(256, 256, -1, -1), {}},
        // -1 is unbounded.
        {"SELECT 50 AS x, 60 AS y, -1 AS w, -1 AS h;", CRect(50, 60, 99, 79), {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWindow);
        const int32_t nMenu = Load(std::string("menu { wind { \"") + c.pszWindow +
                                   "\" " + Fill() + " grou { \"INSERT INTO log VALUES( @3 );\" } } }");
        const CRect r = uitest::Extent(Draw(nMenu, CMenuRect{0, 0, 100, 80}), kGreen);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(Log(), c.indexes);
    }
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

TEST_F(MenuDrawTest, MenuLayoutWalkStackOccurrencesFollowEachOtherAndStartOverEachFrame)
{
    const int32_t nMenu = Load("menu { wind { \"SELECT 5 AS x, 5 AS y, 100 AS w, 100 AS h; "
                               "SELECT 5 AS x, 5 AS y, 100 AS w, 100 AS h;\" stac { wind { "
                               "\"SELECT 0 AS x, 0 AS y, 50 AS w, 10 AS h;\" " + Fill() + " } } } }");
    for (int nFrame = 0; nFrame < 2; nFrame++) {
        EXPECT_EQ(uitest::Extent(Draw(nMenu), kGreen), CRect(5, 5, 54, 24)) << nFrame;
        EXPECT_EQ(Rows("SELECT index, y, h FROM stacks;"), (std::vector<std::string>{"0|5|10", "1|15|10"})) << nFrame;
    }
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

TEST_F(MenuDrawTest, MenuLayoutWalkEventBlocksAndUnknownTypesHideTheirChildren)
{
    struct Case {
        const char* pszBlock;
        bool bDrawn;
    };
    const Case cases[] = {{"OnUp", false}, {"update", false}, {"frob", false}, {"butt", true}, {"enable", true}};
    for (const Case& c : cases) {
        const int32_t nMenu = Load(std::string("menu { ") + c.pszBlock + " { " + Fill() + " } }");
        const CRect r = uitest::Extent(Draw(nMenu, CMenuRect{0, 0, 10, 10}), kGreen);
        EXPECT_EQ(r.left <= r.right, c.bDrawn) << c.pszBlock;
    }
}

// The generated installation's theme: goto picks the current menu by name,
// %menu yields it (-1 for none) without a message, global keeps keyed values.
TEST_F(MenuDrawTest, MenuLayoutWalkThemeFunctionsPickTheCurrentMenu)
{
    const int32_t nMenu = Load("menu { name 'MAIN' } menu { name 'OTHER' }");
    EXPECT_EQ(MenuGetCurrent(g_pDatabase), -1);
    sql_exec(g_pDatabase, "goto('OTHER');");
    EXPECT_EQ(MenuGetCurrent(g_pDatabase), nMenu);
    sql_exec(g_pDatabase, "goto('');");
    EXPECT_EQ(MenuGetCurrent(g_pDatabase), -1);
    sql_exec(g_pDatabase, "global('keybinding', 12); global('keybinding', 13);");
    EXPECT_EQ(Rows("SELECT value FROM gui SEARCH key 'keybinding';"), std::vector<std::string>{"13"});
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

// ---- Instances ----

TEST(MenuInstanceMix, MixesAsTheSevenStepsWithSignCopyingRotation)
{
    struct Case {
        uint32_t u, v, w, expected;
    };
    // Worked out apart from the engine, with 32-bit words and arithmetic
    // right shifts in the rotation.
    const Case cases[] = {
        {0, 0, 0, 0x00000000u},
        {1, 2, 3, 0x2E00EFE0u},
        {0x80000000u, 1, 0, 0x053E970Fu},
        {12345, 1, 0, 0x6403777Cu},
        {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000001u, 0x22A8065Eu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuMixInstance(c.u, c.v, c.w), c.expected) << c.u << " " << c.v << " " << c.w;
}

TEST_F(MenuDrawTest, MenuInstanceMixEqualBetweenWalksAndNewForAnotherStatementHandle)
{
    const int32_t nMenu = Load("menu { fill { \"INSERT INTO log VALUES( @1 ); SELECT 0;\" } }");
    Draw(nMenu);
    const std::vector<std::string> first = Log();
    Draw(nMenu);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Log(), first);
    // The instance of the menu's one child, as the input walk computes it.
    const std::vector<std::string> row =
        Rows(("SELECT id, stmt FROM controls SEARCH parent " + std::to_string(nMenu) + ";").c_str());
    ASSERT_EQ(row.size(), 1u);
    const int32_t nFill = std::stoi(row[0].substr(0, row[0].find('|')));
    const int32_t nStatements = std::stoi(row[0].substr(row[0].find('|') + 1));
    EXPECT_EQ(std::stoi(first[0]), MenuChildInstance(MenuGetRootInstance(), 1, 0, nFill, nStatements));

    // The same text under another statement handle: another instance.
    auto* pList = sql_handleget(SQL_HANDLE_STATEMENT, nStatements);
    ASSERT_NE(pList, nullptr);
    const int32_t nOther = sql_handlenew(SQL_HANDLE_STATEMENT, pList);
    sql_query(g_pDatabase, "UPDATE controls SET stmt=?2 SEARCH id ?1;", nFill, nOther);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
    Draw(nMenu);
    const std::vector<std::string> other = Log();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other[0], first[0]);
    sql_handlefree(SQL_HANDLE_STATEMENT, nOther);
}

// A template whose body instances the template again ends: the walk goes
// no deeper than the path of the input walk (the SQL engine's own call
// stack may stop it first), and every frame ends the same way.
TEST_F(MenuDrawTest, MenuInstanceMixSelfInstancingTemplateStopsAtTheCap)
{
    const int32_t nMenu = Load("\"INSERT INTO templates( id, name ) VALUES( -5, 'loop' );\"\n"
                               "menu { butt { fill { \"INSERT INTO log VALUES( 1 ); SELECT 0;\" } loop { } } }");
    const std::vector<std::string> body = Rows(("SELECT id FROM controls SEARCH parent " + std::to_string(nMenu) + ";").c_str());
    ASSERT_EQ(body.size(), 1u);
    // The instance's template is its own enclosing block.
    sql_exec(g_pDatabase, ("UPDATE loops SET template = " + body[0] + ";").c_str());
    EXPECT_EQ(Rows("SELECT template FROM loops;"), body);
    sqltest::Messages().clear();
    Draw(nMenu);
    const size_t nFills = Log().size(), nMessages = sqltest::Messages().size();
    EXPECT_GT(nFills, 1u);
    EXPECT_LE(nFills, size_t(MENU_MAX_DEPTH));
    Draw(nMenu);
    EXPECT_EQ(Log().size(), nFills);
    EXPECT_EQ(sqltest::Messages().size(), 2 * nMessages);
    EXPECT_EQ(Rows("SELECT @1, @4;"), std::vector<std::string>{std::to_string(MenuGetRootInstance()) + "|" + std::to_string(nMenu)});
}

// ---- Text ----

TEST_F(MenuDrawTest, MenuTextDrawWithoutRowsOrCursorDrawsAndAddsNothing)
{
    sql_exec(g_pDatabase, "CREATE TABLE words( t string );");
    const int32_t nMenu = Load("menu { stac { text { \"SELECT t FROM words;\" } } }");
    EXPECT_EQ(glctx::LitPixels(0, 0, 256, 256), 0);
    const std::vector<uint32_t> px = Draw(nMenu);
    EXPECT_EQ(uitest::Extent(px, kTextWhite).right, -1);
    EXPECT_EQ(Rows("SELECT y, h FROM stacks;"), std::vector<std::string>{"0|0"});
}

TEST_F(MenuDrawTest, MenuTextDrawHaliFlushesTheTextGatheredSoFar)
{
    // "bb" centred in 100 x 20, then "b" on the left after the flush.
    const int32_t nMenu =
        Load("menu { wind { \"SELECT 0 AS x, 0 AS y, 100 AS w, 20 AS h;\" stac { text { "
             "\"SELECT 'bb' AS t, 0 AS halign, 'b' AS u;\" } } } }");
    const std::vector<uint32_t> px = Draw(nMenu);
    EXPECT_EQ(uitest::Extent(px, kTextWhite, CRect(0, 0, 20, 40)).left, 0) << "left after the flush";
    const CRect centred = uitest::Extent(px, kTextWhite, CRect(20, 0, 256, 40));
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 50, 1.0);
    // The flush counts its height + 2: line height 8 centred in 20 ends at 14.
    const std::vector<std::string> stack = Rows("SELECT y, h FROM stacks;");
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0], "0|16");
}

TEST_F(MenuDrawTest, MenuTextDrawCursorBlinksAndIsClampedToTheText)
{
    EXPECT_TRUE(MenuCursorShown(0));
    EXPECT_TRUE(MenuCursorShown(349));
    EXPECT_FALSE(MenuCursorShown(350));
    EXPECT_FALSE(MenuCursorShown(1049));
    EXPECT_TRUE(MenuCursorShown(1050));
    EXPECT_TRUE(MenuCursorShown(1399));

    struct Case {
        uint32_t nClock;
        const char* pszCursor;
        bool bShown;
        int32_t nLeft;  // where the cursor starts, when shown
    };
    // "bb" left-aligned at x 0: its two boxes end at 8; the cursor after the
    // last character stands at the pen position 10.
    const Case cases[] = {
        {100, "1", true, 5}, {400, "1", false, 0}, {1100, "1", true, 5},
        {100, "99", true, 10}, {100, "-7", true, 0}, {100, "-1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszCursor) + " at " + std::to_string(c.nClock));
        const int32_t nMenu = Load(std::string("menu { text { \"SELECT 0 AS halign, 'bb' AS t, ") + c.pszCursor +
                                   " AS cursor;\" } }");
        g_nClock = c.nClock;
        const CRect r = uitest::Extent(Draw(nMenu, CMenuRect{0, 0, 100, 20}), kCursor);
        EXPECT_EQ(r.left <= r.right, c.bShown);
        if (c.bShown) {
            EXPECT_EQ(r.left, c.nLeft);
        }
    }
}

// ---- Pictures ----

TEST_F(MenuDrawTest, MenuPictureDrawBamAndBamcLieTheCentreOffsetApartWithEqualRectangles)
{
    for (const char* pszType : {"bam", "bamc"}) {
        const int32_t nMenu = Load(std::string("menu { wind { \"SELECT 20 AS x, 30 AS y, 50 AS w, 50 AS h;\" stac { ") +
                                   pszType + " { \"SELECT 'GTCELL', 0, 0;\" } } } }");
        const CRect r = uitest::Extent(Draw(nMenu), uitest::kRed);
        // The frame's centre (3, 2) at the corner: BAM shows only the part of
        // the frame right of and below its centre, cut by the window.
        const bool bCentre = std::string(pszType) == "bamc";
        EXPECT_EQ(r, bCentre ? CRect(20, 30, 25, 33) : CRect(20, 30, 22, 31)) << pszType;
        EXPECT_EQ(Rows("SELECT y, h FROM stacks;"), std::vector<std::string>{"30|4"}) << pszType;
    }
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}

// Colour pairs go through one palette shared by every menu BAM: a range a
// row does not name keeps what an earlier row set; a row without pairs
// draws with the animation's own palette.
TEST_F(MenuDrawTest, MenuPictureDrawBamColourPairsShareOnePalette)
{
    auto Gradient = [&](int32_t nRow) {
        uint32_t nColour = 0;  // the word as the palette takes it
        EXPECT_TRUE(m_pGame->GetColorGradientBitmap().GetPixelColor(nColour, 0, nRow));
        return nColour & 0xFFFFFF;
    };
    struct Case {
        const char* pszPairs;
        uint32_t nExpected;
    };
    const Case cases[] = {
        {", 0, 7", Gradient(7)}, {", 1, 3", Gradient(7)}, {"", 0xFFFFFF}, {", 0, 9, 2, 40", Gradient(9)},
    };
    ASSERT_NE(Gradient(7), Gradient(9));
    for (const Case& c : cases) {
        const int32_t nMenu = Load(std::string("menu { bam { \"SELECT 'GTRANGE', 0, 0") + c.pszPairs + ";\" } }");
        const std::vector<uint32_t> px = Draw(nMenu);
        EXPECT_EQ(px[0] & 0xFFFFFF, c.nExpected) << c.pszPairs;
        EXPECT_EQ(px[1] & 0xFFFFFF, c.nExpected) << c.pszPairs;
    }
}

TEST_F(MenuDrawTest, MenuPictureDrawBitmapByNameOrCheckedHandle)
{
    CResHelper<RES_TYPE_BMP> keep;  // holds the resource while its handle lives
    CResRef name;
    name = "GTPICT";
    keep.SetResRef(name);
    ASSERT_NE(keep.Demand(), nullptr);
    auto* pRes = static_cast<CResBitmap*>(keep.m_pRes);
    const int32_t nLive = sql_handlenew(SQL_HANDLE_BITMAP, pRes);
    const int32_t nStale = sql_handlenew(SQL_HANDLE_BITMAP, pRes);
    sql_handlefree(SQL_HANDLE_BITMAP, nStale);
    const int32_t nForeign = sql_handlenew(SQL_HANDLE_RESOURCE, pRes);
    struct Case {
        std::string value;
        bool bDrawn;
    };
    const Case cases[] = {
        {"'GTPICT'", true},  {std::to_string(nLive), true},     {"0", false},           {"-4", false},
        {"'NOSUCH'", false}, {std::to_string(nStale), false}, {std::to_string(nForeign), false},
        {"2147480000", false},  // never issued
    };
    for (const Case& c : cases) {
        const int32_t nMenu = Load("menu { wind { \"SELECT 4 AS x, 6 AS y;\" bmp { \"SELECT " + c.value + ";\" } } }");
        const CRect r = uitest::Extent(Draw(nMenu), kTextWhite);
        EXPECT_EQ(r, c.bDrawn ? CRect(4, 6, 11, 10) : CRect(256, 256, -1, -1)) << c.value;
    }
    sql_handlefree(SQL_HANDLE_BITMAP, nLive);
    sql_handlefree(SQL_HANDLE_RESOURCE, nForeign);
}

TEST_F(MenuDrawTest, MenuPictureDrawMosaicFillAndColour)
{
    const int32_t nMenu = Load("menu { wind { \"SELECT 10 AS x, 10 AS y, 30 AS w, 30 AS h;\" mosa { \"SELECT 'GTBACK1';\" } } "
                               "wind { \"SELECT 150 AS x, 10 AS y, 20 AS w, 20 AS h;\" " + Fill() + " } }");
    const std::vector<uint32_t> px = Draw(nMenu);
    // The 100 x 100 mosaic is drawn whole at the area's corner, cut to the clip.
    EXPECT_EQ(uitest::Extent(px, uitest::kGreen & 0xFFFFFF, CRect(0, 0, 140, 256)), CRect(10, 10, 39, 39)) << "cut to the window";
    EXPECT_EQ(uitest::Extent(px, kGreen, CRect(140, 0, 256, 256)), CRect(150, 10, 169, 29));
}

// ---- Pan and view ----

TEST_F(MenuDrawTest, MenuPanViewContentDraggedDownSpringsBackByHalves)
{
    const int32_t nMenu = Load(
        "menu { view { \"SELECT 1;\" pan { \"SELECT 7 AS viewport, 0 AS panx, 10 AS pany;\" "
        "wind { \"SELECT .panx AS x, .pany AS y, 50 AS w, 200 AS h;\" " + Fill() + " } } } }");
    std::vector<std::string> offsets;
    for (int nFrame = 0; nFrame < 7; nFrame++) {
        Draw(nMenu, CMenuRect{0, 0, 100, 100});
        offsets.push_back(Rows("SELECT y FROM views SEARCH instance 7;").at(0));
    }
    EXPECT_EQ(offsets, (std::vector<std::string>{"5", "3", "2", "1", "0", "0", "0"}));
    EXPECT_EQ(Rows("SELECT width, height FROM views;"), std::vector<std::string>{"50|200"});
    EXPECT_TRUE(sqltest::Messages().empty()) << sqltest::Messages().front();
}
