// Reading and writing options, and the settings file that keeps them.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>

#include "app/OptionSnapshot.h"
#include "foundation/PtrList.h"
#include "options_fixture.h"

namespace {

// The file that a run with these two values writes.
const char kTwoRows[] = "CREATE TABLE options (\n"
                        "\tsection string,\n"
                        "\tname string,\n"
                        "\tvalue string\n"
                        ");\n"
                        "INSERT INTO options ROWS (\n"
                        "\t'Graphics',\t'Width',\t'1024',\n"
                        "\t'Program Options',\t'Font Name',\t'it''s'\n"
                        ");\n";

struct CReadCase {
    const char* m_pszSection;  // section asked for
    const char* m_pszName;     // name asked for
    int32_t m_nInt;            // ReadOptionInt with default -7
    const char* m_pszText;     // ReadOptionString with default "(default)"
};

void PrintTo(const CReadCase& c, std::ostream* pOut)
{
    *pOut << c.m_pszSection << "/" << c.m_pszName;
}

class OptionsReadTest : public OptionsTest, public ::testing::WithParamInterface<CReadCase> {};

TEST_P(OptionsReadTest, OverrideWinsOverValueAndMissingGivesDefault)
{
    LoadOptions(g_pszSettingsFile);
    ASSERT_NE(sql_exec(g_pDatabase, "INSERT INTO options VALUES('Graphics', 'Width', '1024', '');"
                                    "INSERT INTO options VALUES('Graphics', 'Height', '768', '600');"
                                    "INSERT INTO options VALUES('Graphics', 'Theme', 'VSRA', 'DARK');"
                                    "INSERT INTO options VALUES('Mouse', 'Width', '3', '');"),
              0)
        << sqltest::Messages().size();
    const CReadCase& c = GetParam();
    EXPECT_EQ(ReadOptionInt(c.m_pszSection, c.m_pszName, -7), c.m_nInt);
    EXPECT_EQ(ReadText(c.m_pszSection, c.m_pszName), c.m_pszText);
    EXPECT_EQ(g_nOptionsChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsReadTest,
                         ::testing::Values(CReadCase{"Graphics", "Width", 1024, "1024"},
                                           CReadCase{"Graphics", "Height", 600, "600"},
                                           CReadCase{"Graphics", "Theme", 0, "DARK"},
                                           CReadCase{"Mouse", "Width", 3, "3"},
                                           CReadCase{"Graphics", "Depth", -7, "(default)"},
                                           CReadCase{"Window", "Width", -7, "(default)"}));

// Several rows of one option, told apart only by case and shuffled by a
// delete and an insert: a snapshot must give what each single read gives.
TEST_F(OptionsTest, SnapshotAnswersAsTheSingleReads)
{
    LoadOptions(g_pszSettingsFile);
    ASSERT_NE(sql_exec(g_pDatabase, "INSERT INTO options VALUES('Graphics', 'Width', '1024', '');"
                                    "INSERT INTO options VALUES('graphics', 'WIDTH', '800', '');"
                                    "INSERT INTO options VALUES('GRAPHICS', 'width', '640', '1280');"
                                    "INSERT INTO options VALUES('Mouse', 'Depth', '3', '');"
                                    "INSERT INTO options VALUES('Graphics', 'Height', '768', '600');"
                                    "DELETE FROM options WHERE value like '800';"
                                    "INSERT INTO options VALUES('Graphics', 'wIdth', '700', '');"),
              0);
    const COptionSnapshot graphics("graphics");
    for (const char* pszName : {"Width", "WIDTH", "height", "Depth"}) {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(graphics.ReadInt(pszName, -7), ReadOptionInt("Graphics", pszName, -7));
    }
    EXPECT_EQ(graphics.ReadInt("Height", -7), 600);
    EXPECT_EQ(graphics.ReadInt("Depth", -7), -7);  // only in another section
}

TEST_F(OptionsTest, TextIsCutToTheBuffer)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Language", "Text", "abcdefghijklmnopqrst", false);
    EXPECT_EQ(ReadText("Language", "Text", 16), "abcdefghijklmno");
    EXPECT_EQ(ReadText("Language", "Missing", 4), "(de");
    char cUntouched = 'x';
    EXPECT_EQ(ReadOptionString("Language", "Text", "", &cUntouched, 0), &cUntouched);
    EXPECT_EQ(cUntouched, 'x');
}

TEST_F(OptionsTest, WritesUpdateOneRowAndOnlyValuesMarkAChange)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Width", "1024", false);
    EXPECT_EQ(g_nOptionsChanged, 1);
    SaveOptions();
    EXPECT_EQ(g_nOptionsChanged, 0);

    // The same text again is still a write of the value.
    WriteOption("Graphics", "Width", "1024", false);
    EXPECT_EQ(g_nOptionsChanged, 1);
    SaveOptions();

    WriteOption("Graphics", "Width", "800", true);
    EXPECT_EQ(g_nOptionsChanged, 0);
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 0), 800);

    sql_query(g_pDatabase, "SELECT value, override FROM options;");
    int32_t nRows = 0;
    while (sql_query(g_pDatabase, nullptr) != 0) {
        ++nRows;
        EXPECT_STREQ(sql_columnastext(g_pDatabase, 0), "1024");
        EXPECT_STREQ(sql_columnastext(g_pDatabase, 1), "800");
    }
    EXPECT_EQ(nRows, 1);
}

TEST_F(OptionsTest, OverridesNeverReachTheFile)
{
    WriteHome(g_pszSettingsFile, kTwoRows);
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Width", "800", true);
    WriteOption("Graphics", "Fresh", "5", true);
    WriteOption("Mouse", "Speed", "2", false);
    SaveOptions();

    std::string strText = SettingsText();
    EXPECT_EQ(strText.find("800"), std::string::npos) << strText;
    EXPECT_EQ(strText.find("'5'"), std::string::npos) << strText;
    EXPECT_NE(strText.find("'Graphics',\t'Width',\t'1024'"), std::string::npos) << strText;
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 0), 800);

    Restart();
    LoadOptions(g_pszSettingsFile);
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 0), 1024);
    EXPECT_EQ(ReadOptionInt("Mouse", "Speed", 0), 2);
}

// An override of an option the file does not hold leaves no empty row in the
// file, which would read as 0 instead of the default next time; once the game
// gives the option a value of its own, that value is saved.
TEST_F(OptionsTest, OverrideOnlyOptionsStayOutOfTheFile)
{
    WriteHome(g_pszSettingsFile, kTwoRows);
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Height", "600", true);
    WriteOption("Graphics", "Height", "640", true);
    WriteOption("Window", "Left", "7", true);
    WriteOption("Window", "Left", "9", false);
    WriteOption("Mouse", "Speed", "2", false);
    SaveOptions();

    std::string strText = SettingsText();
    EXPECT_EQ(strText.find("Height"), std::string::npos) << strText;
    EXPECT_NE(strText.find("'Window',\t'Left',\t'9'"), std::string::npos) << strText;
    // The override still holds for the rest of the run, and a second save
    // leaves the row out again.
    EXPECT_EQ(ReadOptionInt("Graphics", "Height", 768), 640);
    EXPECT_EQ(ReadOptionInt("Window", "Left", 0), 7);
    WriteOption("Mouse", "Speed", "3", false);
    SaveOptions();
    EXPECT_EQ(SettingsText().find("Height"), std::string::npos);

    Restart();
    LoadOptions(g_pszSettingsFile);
    EXPECT_EQ(ReadOptionInt("Graphics", "Height", 768), 768);
    EXPECT_EQ(ReadOptionInt("Window", "Left", 0), 9);
}

TEST_F(OptionsTest, DefaultsAreAddedOnlyWhenMissingAndNotSaved)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Fonts", "ko_KR", "MINE", false);
    SaveOptions();
    std::string strSaved = SettingsText();

    SetOptionDefault("Fonts", "ko_KR", "UNBOM");
    SetOptionDefault("Fonts", "zh_CN", "SIMSUN");
    EXPECT_EQ(ReadText("Fonts", "ko_KR"), "MINE");
    EXPECT_EQ(ReadText("Fonts", "zh_CN"), "SIMSUN");
    EXPECT_EQ(g_nOptionsChanged, 0);
    SaveOptions();
    EXPECT_EQ(SettingsText(), strSaved);

    CStringList fonts;
    ReadOptionSection("Fonts", fonts);
    ASSERT_EQ(fonts.GetCount(), 2);
    std::set<std::string> values = {std::string(fonts.GetHead()), std::string(fonts.GetTail())};
    EXPECT_EQ(values, (std::set<std::string>{"MINE", "SIMSUN"}));
}

TEST_F(OptionsTest, SavedFileIsTheTableDumpAndReadsBack)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Width", "1024", false);
    WriteOption("Program Options", "Font Name", "it's", false);
    SaveOptions();
    EXPECT_EQ(SettingsText(), kTwoRows);
    EXPECT_FALSE(CTempFolder::Exists(Home("Ostrel.ini.tmp")));
    EXPECT_FALSE(CTempFolder::Exists(Home("Ostrel.ini.bak")));

    Restart();
    LoadOptions(g_pszSettingsFile);
    EXPECT_EQ(ReadText("Program Options", "Font Name"), "it's");
    WriteOption("Graphics", "Width", "1024", false);
    SaveOptions();
    EXPECT_EQ(SettingsText(), kTwoRows);
    EXPECT_TRUE(sqltest::Messages().empty());
}

// Writing again the value a row holds may be spared, but never once the
// table changed since, whatever the spelling of the section and name; a
// spared write still marks the options as changed, as the write would.
TEST_F(OptionsTest, RepeatedWritesLandAfterTheTableChanged)
{
    LoadOptions(g_pszSettingsFile);
    auto rows = [] {
        std::string strRows;
        sql_query(g_pDatabase, "SELECT section, name, value FROM options;");
        while (sql_query(g_pDatabase, nullptr) != 0) {
            for (int n = 0; n < 3; n++)
                strRows += std::string(sql_columnastext(g_pDatabase, n)) + (n < 2 ? "/" : ";");
        }
        return strRows;
    };
    WriteOption("Graphics", "Width", "1024", false);
    WriteOption("Graphics", "Width", "1024", false);
    EXPECT_EQ(rows(), "Graphics/Width/1024;");

    ASSERT_NE(sql_exec(g_pDatabase, "UPDATE options SET value='640' SEARCH name 'Width';"), 0);
    WriteOption("Graphics", "Width", "1024", false);
    EXPECT_EQ(rows(), "Graphics/Width/1024;");

    ASSERT_NE(sql_exec(g_pDatabase, "UPDATE options SET value='640' SEARCH name 'Width';"), 0);
    WriteOption("GRAPHICS", "width", "1024", false);
    EXPECT_EQ(rows(), "Graphics/Width/1024;");
    SaveOptions();
    WriteOption("Graphics", "Width", "1024", false);
    EXPECT_EQ(g_nOptionsChanged, 1);
}

TEST_F(OptionsTest, NothingIsWrittenWithoutAChange)
{
    LoadOptions(g_pszSettingsFile);
    SetOptionDefault("Graphics", "Width", "1024");
    SaveOptions();
    EXPECT_FALSE(CTempFolder::Exists(Home(g_pszSettingsFile)));
}

// A settings file that does not run must survive the defaults written over it.
struct CBrokenCase {
    const char* m_pszLabel;    // what is wrong
    const char* m_pszText;     // the file
    const char* m_pszWidth;    // Graphics/Width read afterwards
};

void PrintTo(const CBrokenCase& c, std::ostream* pOut)
{
    *pOut << c.m_pszLabel;
}

class OptionsBrokenFileTest : public OptionsTest, public ::testing::WithParamInterface<CBrokenCase> {};

TEST_P(OptionsBrokenFileTest, ErrorIsReportedAndTheOldFileIsKept)
{
    const CBrokenCase& c = GetParam();
    WriteHome(g_pszSettingsFile, c.m_pszText);
    LoadOptions(g_pszSettingsFile);
    EXPECT_EQ(sqltest::Messages().size(), 1u);
    EXPECT_EQ(ReadText("Graphics", "Width"), c.m_pszWidth);

    // The table and its override column exist all the same.
    sqltest::Messages().clear();
    WriteOption("Graphics", "Height", "600", true);
    WriteOption("Graphics", "Height", "768", false);
    EXPECT_EQ(ReadOptionInt("Graphics", "Height", 0), 600);
    EXPECT_TRUE(sqltest::Messages().empty());

    SaveOptions();
    EXPECT_EQ(g_nOptionsChanged, 0);
    EXPECT_EQ(CTempFolder::ReadFile(Home("Ostrel.ini.bak")), c.m_pszText);
    EXPECT_NE(SettingsText().find("'768'"), std::string::npos);

    // Only the first rewrite keeps the old file.
    WriteOption("Graphics", "Height", "700", false);
    SaveOptions();
    EXPECT_EQ(CTempFolder::ReadFile(Home("Ostrel.ini.bak")), c.m_pszText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsBrokenFileTest,
    ::testing::Values(
        CBrokenCase{"CompileError",
                    "CREATE TABLE options( section string, name string, value string );\n"
                    "INSERT INTO options VALUES('Graphics', 'Width', '640');\n"
                    "INSERT INTO options VALUES('Graphics' 'Height', '480');\n",
                    "(default)"},
        CBrokenCase{"RunTimeError",
                    "CREATE TABLE options( section string, name string, value string );\n"
                    "INSERT INTO options VALUES('Graphics', 'Width', '640');\n"
                    "CREATE TABLE zero( n integer );\n"
                    "INSERT INTO zero VALUES(0);\n"
                    "UPDATE zero SET n = 1 / n;\n"
                    "INSERT INTO options VALUES('Graphics', 'Height', '480');\n",
                    "640"}),
    [](const ::testing::TestParamInfo<CBrokenCase>& info) { return info.param.m_pszLabel; });

// Something in the way of the new file: the write fails, the old file stays
// and the change is written once the way is clear.
struct CBlockCase {
    const char* m_pszLabel;   // what is in the way
    const char* m_pszFolder;  // a folder made under this name in the home folder
};

void PrintTo(const CBlockCase& c, std::ostream* pOut)
{
    *pOut << c.m_pszFolder;
}

class OptionsSaveFailureTest : public OptionsTest, public ::testing::WithParamInterface<CBlockCase> {};

TEST_P(OptionsSaveFailureTest, FailedWriteKeepsTheFileAndTheChange)
{
    const CBlockCase& c = GetParam();
    bool bBlocksTarget = std::string(c.m_pszFolder) == g_pszSettingsFile;
    if (!bBlocksTarget)
        WriteHome(g_pszSettingsFile, kTwoRows);
    LoadOptions(g_pszSettingsFile);
    m_dir.MakeFolder("docs/" + std::string(g_pszProgramTitle) + "/" + c.m_pszFolder + "/inside");

    WriteOption("Graphics", "Width", "640", false);
    SaveOptions();
    EXPECT_EQ(g_nOptionsChanged, 1);
    if (!bBlocksTarget) {
        EXPECT_EQ(SettingsText(), kTwoRows);
    }
    EXPECT_FALSE(bBlocksTarget && CTempFolder::Exists(Home("Ostrel.ini.tmp")));

    ASSERT_EQ(rmdir(Home(std::string(c.m_pszFolder) + "/inside").c_str()), 0);
    ASSERT_EQ(rmdir(Home(c.m_pszFolder).c_str()), 0);
    SaveOptions();
    EXPECT_EQ(g_nOptionsChanged, 0);
    EXPECT_NE(SettingsText().find("'640'"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsSaveFailureTest,
                         ::testing::Values(CBlockCase{"TemporaryFile", "Ostrel.ini.tmp"},
                                           CBlockCase{"SettingsFile", "Ostrel.ini"}),
                         [](const ::testing::TestParamInfo<CBlockCase>& info) { return info.param.m_pszLabel; });

TEST_F(OptionsTest, HomeFilesOpenInTheHomeFolder)
{
    WriteHome("notes.txt", "hello");
    FILE* pFile = OpenHomeFile("notes.txt", "rb");
    ASSERT_NE(pFile, nullptr);
    char szText[8] = {};
    EXPECT_EQ(fread(szText, 1, sizeof szText - 1, pFile), 5u);
    fclose(pFile);
    EXPECT_STREQ(szText, "hello");
    EXPECT_EQ(OpenHomeFile("missing.txt", "rb"), nullptr);
}

} // namespace
