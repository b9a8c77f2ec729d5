#include "resource/2DArray.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "index_fixture.h"

namespace {

class TwoDArrayTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        m_pfnPreviousFactory = g_pfnResourceFactory;
    }
    void TearDown() override
    {
        FreeResObjects();
        g_pfnResourceFactory = m_pfnPreviousFactory;
        ResourceIndexTest::TearDown();
    }

    // Puts the tables in the installation's override folder and starts the
    // resource manager over them.
    void Start(std::initializer_list<std::pair<const char*, std::string>> tables)
    {
        for (const auto& [pszName, text] : tables)
            m_dir.Write(std::string("install/override/") + pszName + ".2da", text);
        ASSERT_TRUE(InitResourceManager());
    }

    static CResRef Name(const char* psz)
    {
        CResRef resRef;
        resRef = psz;
        return resRef;
    }

    // Every row of a query, cells joined by "|", rows by ";".
    static std::string Rows(const char* pszText)
    {
        std::string out;
        for (int32_t n = StartQuery(g_pDatabase, pszText); n != 0; n = sql_query(g_pDatabase, nullptr)) {
            for (int32_t c = 0; c < sql_columncount(g_pDatabase); ++c)
                out += std::string(c ? "|" : "") + sql_columnastext(g_pDatabase, c);
            out += ";";
        }
        return out;
    }

private:
    ResourceFactoryFunction m_pfnPreviousFactory = nullptr;
};

std::string Cells(const C2DArray& table, int y)
{
    std::string out;
    for (int x = 0; x < table.GetWidth(); ++x)
        out += std::string(x ? "|" : "") + static_cast<const char*>(table.GetAt(CPoint(x, y)));
    return out;
}

TEST_F(TwoDArrayTest, LoadersCountColumnsAndRowsDifferently)
{
    // Tabs are blanks, a line led by a blank is a comment to the common
    // loader, and words beyond the columns are dropped.
    Start({{"ROWTEST", "2DA V1.0\r\n  dflt \r\nA\tb  C\r\nr 1 2 3 4 5\r\n  skipped x y\r\n\r\nlast Low\r\n"}});

    C2DArray table;
    table.Load(Name("rowtest"));
    ASSERT_EQ(table.GetWidth(), 4);   // one more than the names
    ASSERT_EQ(table.GetHeight(), 2);  // the blank-led and the empty line are not rows
    EXPECT_STREQ(table.GetDefault(), "dflt");
    EXPECT_EQ(Cells(table, 0), "1|2|3|4");
    EXPECT_EQ(Cells(table, 1), "Low|||");  // cells no word fills are empty, not the default
    EXPECT_STREQ(table.GetAt(CString("b"), CString("LAST")), "");
    EXPECT_STREQ(table.GetAt(CString("a"), CString("last")), "Low");

    C2DArray lines;
    lines.LoadRowLines(Name("rowtest"));
    ASSERT_EQ(lines.GetWidth(), 3);   // exactly the names
    ASSERT_EQ(lines.GetHeight(), 4);  // every line counts, empty ones too
    EXPECT_EQ(Cells(lines, 0), "1 2 3 4 5|2|3");
    EXPECT_EQ(Cells(lines, 1), "skipped x y|x|y");  // its name is empty: it began with a blank
    EXPECT_STREQ(lines.GetAt(CString("A"), CString("")), "skipped x y");
    EXPECT_EQ(Cells(lines, 2), "||");
    EXPECT_EQ(Cells(lines, 3), "Low||");
    EXPECT_STREQ(lines.GetAt(CString("c"), CString("LAST")), "");
}

TEST_F(TwoDArrayTest, ContentCountLeavesScratchTablesOut)
{
    Start({{"ROWTEST", "2DA V1.0\n*\nA B\nr 1 2\n"}});
    const uint64_t nBefore = C2DArray::GetContentGeneration();
    {
        C2DArray scratch{C2DArray::CScratch()};
        scratch.Load(Name("rowtest"));
        scratch.LoadRowLines(Name("rowtest"));
        EXPECT_EQ(Cells(scratch, 0), "1 2|2");
    }
    EXPECT_EQ(C2DArray::GetContentGeneration(), nBefore) << "a scratch table loaded twice and dropped";
    {
        C2DArray kept;
        kept.Load(Name("rowtest"));
        const uint64_t nLoaded = C2DArray::GetContentGeneration();
        EXPECT_NE(nLoaded, nBefore) << "a table loaded";
        kept.LoadRowLines(Name("rowtest"));
        EXPECT_NE(C2DArray::GetContentGeneration(), nLoaded) << "a table loaded again";
    }
}

TEST_F(TwoDArrayTest, LookupsOutsideTheTableGiveTheDefault)
{
    Start({{"LEVELS", "2DA V1.0\n-1\nXP HP\nL1 12abc 8\nL2 -7 9\n"}});
    C2DArray table;
    table.Load(Name("LEVELS"));

    // By names, the row given as a string or as plain text alike.
    const struct {
        const char* pszColumn;
        const char* pszRow;
        const char* pszCell;
    } named[] = {{"xp", "l2", "-7"}, {"HP", "L1", "8"}, {"MP", "L1", "-1"}, {"XP", "L9", "-1"}, {"XP", "", "-1"}};
    for (const auto& c : named) {
        SCOPED_TRACE(std::string(c.pszColumn) + "/" + c.pszRow);
        EXPECT_STREQ(table.GetAt(CString(c.pszColumn), CString(c.pszRow)), c.pszCell);
        EXPECT_STREQ(table.CellAt(CString(c.pszColumn), c.pszRow), c.pszCell);
    }
    const struct {
        CPoint pt;
        int32_t nValue;
    } cases[] = {{{0, 0}, 12}, {{0, 1}, -7}, {{-1, 0}, -1}, {{0, -1}, -1}, {{3, 0}, -1}, {{0, 2}, -1}, {{2, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(table.GetAtInt(c.pt), c.nValue) << c.pt.x << "," << c.pt.y;

    // A missing table is empty; it keeps the default it had.
    table.Load(Name("NOSUCH"));
    EXPECT_EQ(table.GetWidth(), 0);
    EXPECT_EQ(table.GetHeight(), 0);
    EXPECT_STREQ(table.GetAt(CPoint(0, 0)), "-1");
    C2DArray fresh;
    fresh.Load(Name("NOSUCH"));
    EXPECT_STREQ(fresh.GetAt(CString("XP"), CString("L1")), "");
}

TEST_F(TwoDArrayTest, NumbersReadAsAtolReadsThem)
{
    // Plain short numbers take a quicker road than the rest: both must
    // agree with atol, at the nine-digit edge and past it.
    const char* const cells[] = {"0",        "-0",          "7",   "-42",       "00012", "999999999", "-999999999",
                                 "1234567890", "4294967297", "+5", "-",         "x9",    "9x",        "--3"};
    std::string text = "2DA V1.0\n0\n";
    for (size_t i = 0; i < std::size(cells); ++i)
        text += "C" + std::to_string(i) + " ";
    text += "\nR";
    for (const char* psz : cells)
        text += std::string(" ") + psz;
    Start({{"NUMBERS", text + "\n"}});
    C2DArray table;
    table.Load(Name("NUMBERS"));
    for (size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(table.GetAtInt(CPoint(int(i), 0)), int32_t(atol(cells[i]))) << cells[i];
}

TEST_F(TwoDArrayTest, SearchFindsUpperCaseCellsAndNames)
{
    Start({{"FINDME", "2DA V1.0\n*\nNAME KIT\nROW1 lower TWIN\nROW2 TWIN KIT\n"}});
    C2DArray table;
    table.Load(Name("FINDME"));

    CPoint pt;
    CString strColumn;
    CString strRow;
    EXPECT_FALSE(table.FindPoint(CString("lower"), pt, false));  // the value is upper-cased, the cell is not
    ASSERT_TRUE(table.FindPoint(CString("twin"), pt, false));
    EXPECT_EQ(pt, CPoint(0, 1));  // column by column: column 0 first
    ASSERT_TRUE(table.FindNames(CString("kit"), strColumn, strRow, false));
    EXPECT_STREQ(strColumn, "KIT");
    EXPECT_STREQ(strRow, "ROW2");

    // With names: a column name wins before its cells, a row name is looked
    // at while column 0 is searched.
    ASSERT_TRUE(table.FindNames(CString("kit"), strColumn, strRow, true));
    EXPECT_STREQ(strColumn, "KIT");
    EXPECT_STREQ(strRow, "");
    ASSERT_TRUE(table.FindPoint(CString("row2"), pt, true));
    EXPECT_EQ(pt, CPoint(-1, 1));
    EXPECT_FALSE(table.FindPoint(CString("row2"), pt, false));
}

TEST_F(TwoDArrayTest, SongListIsCopiedWithCellsAsTheyStand)
{
    Start({{"SONGLIST", "2DA V1.0\n*\nTITLE FILE\nS1 It's_mine main.ogg 7\nS2 \"q\" x);DROP\n"},
           {"EXTSPEED", "2DA V1.0\n0\nSPEED BAD'NAME\nR 1 2\n"},
           {"OTHER", "2DA V1.0\n0\nA\nR 1\n"}});
    C2DArray table;
    table.Load(Name("songlist"));
    EXPECT_EQ(Rows("SELECT * FROM SONGLIST;"), "S1|It's_mine|main.ogg|7;S2|\"q\"|x);DROP|0;");
    int32_t nColumns = 0;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT * FROM SONGLIST;"); n != 0; n = sql_query(g_pDatabase, nullptr))
        nColumns = sql_columncount(g_pDatabase);
    ASSERT_EQ(nColumns, 4);

    // Loading again replaces the rows.
    m_dir.Write("install/override/SONGLIST.2da", std::string("2DA V1.0\n*\nTITLE FILE\nS9 a b\n"));
    RescanOverrides("*", "*");
    CRes::Release(GetResObject(Name("SONGLIST"), RES_TYPE_2DA, false));
    table.Load(Name("SONGLIST"));
    EXPECT_EQ(Rows("SELECT row, TITLE FROM SONGLIST;"), "S9|a;");

    // A column name that is not a plain name never reaches the database.
    CLogCapture log;
    C2DArray bad;
    bad.Load(Name("EXTSPEED"));
    EXPECT_STREQ(bad.GetAt(CString("BAD'NAME"), CString("R")), "2");  // the table itself is fine
    EXPECT_NE(log.Text().find("BAD'NAME"), std::string::npos) << log.Text();
    EXPECT_EQ(Rows("SELECT * FROM EXTSPEED;"), "");

    // Other tables are not copied.
    C2DArray other;
    other.Load(Name("OTHER"));
    EXPECT_EQ(Rows("SELECT row, A FROM OTHER;"), "");
}

} // namespace
