#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/PtrList.h"
#include "index_fixture.h"
#include "key_writer.h"
#include "resource/OverrideFileNames.h"
#include "resource/ResRef.h"
#include "zip_fixture.h"

namespace {

TEST_F(ResourceIndexTest, AliasesResolveAndFoldersAreMadeAndRemoved)
{
    ASSERT_TRUE(InitResourceManager());
    CString home = GetHomeFolder();
    EXPECT_EQ(std::string(ResolveAliasPath("home:/save/x")), std::string(home) + "/save/x");
    EXPECT_EQ(std::string(ResolveAliasPath("install:/a.bif")), Install("a.bif"));
    EXPECT_STREQ(ResolveAliasPath("C:/games/a.bif"), "C:/games/a.bif");  // no alias of one letter
    EXPECT_STREQ(ResolveAliasPath("plain/path"), "plain/path");
    EXPECT_TRUE(std::filesystem::is_directory(std::string(home)));

    EXPECT_TRUE(CreateFolders("home:/save/000000001-Quick/sub"));
    EXPECT_TRUE(std::filesystem::is_directory(Home("save/000000001-Quick/sub")));
    EXPECT_TRUE(CreateFolders("home:/save/000000001-Quick"));  // already there
    EXPECT_TRUE(CreateFolders("relative/without/alias"));
    EXPECT_FALSE(std::filesystem::exists("relative"));

    m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/save/000000001-Quick/a.gam", std::string("x"));
    std::string ro = m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/save/000000001-Quick/b.bmp",
                                 std::string("y"));
    chmod(ro.c_str(), 0444);
    EXPECT_TRUE(FileExistsAlias("home:/save/000000001-Quick/*.gam"));
    EXPECT_FALSE(FileExistsAlias("home:/save/*.*"));  // folders only
    EXPECT_TRUE(DeleteFileAlias("home:/save/000000001-Quick/B.BMP"));
    EXPECT_TRUE(DeleteFileAlias("home:/save/000000001-Quick/b.bmp"));  // already gone
    EXPECT_FALSE(DeleteFolderContents("home:/save/000000001-Quick"));  // a folder is left inside
    std::filesystem::remove(Home("save/000000001-Quick/sub"));
    EXPECT_TRUE(DeleteFolderContents("home:/save/000000001-Quick"));
    EXPECT_FALSE(std::filesystem::exists(Home("save/000000001-Quick")));
    EXPECT_TRUE(DeleteFolderContents("home:/save/never-made"));
}

TEST_F(ResourceIndexTest, HighestPriorityFolderSuppliesEachResource)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, {{"AR0602", 1010, 3}, {"MIRE07", 1010, 4}}));
    m_dir.Write("install/override/ar0602.are", std::string("install override"));
    m_dir.Write("install/override/MIRE07.ARE", std::string("install override"));
    m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/override/Ar0602.Are", std::string("home override"));
    m_dir.Write("install/override/notes.txt", std::string("no type"));
    m_dir.Write("install/override/longername9.itm", std::string("kept as found"));
    m_dir.Write("mods/mine/ar0602.are", std::string("user"));
    m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/movies/ar0602.are", std::string("movies"));
    SetOption("OVERRIDES", "Empty", "");
    SetOption("OVERRIDES", "Mine", (m_dir / "mods/mine/").c_str());
    SetOption("OVERRIDES", "Temp", "", (m_dir / "mods/temp").c_str());
    ASSERT_TRUE(InitResourceManager());

    // Each user folder got a priority of its own from 20 up, the one given
    // with a trailing "/" is stored without it, and the empty option used
    // no number.
    std::map<std::string, int32_t> users;  // path -> priority
    for (int32_t n = StartQuery(g_pDatabase, "SELECT path, priority FROM overrides WHERE priority >= 20 AND priority < 999;"); n != 0;
         n = sql_query(g_pDatabase, nullptr))
        users[sql_columnastext(g_pDatabase, 0)] = sql_columnasint(g_pDatabase, 1);
    const std::string mine = m_dir / "mods/mine", temp = m_dir / "mods/temp";
    ASSERT_EQ(users.size(), 2u);
    ASSERT_EQ(users.count(mine), 1u);
    ASSERT_EQ(users.count(temp), 1u);
    EXPECT_EQ(users[mine] + users[temp], 20 + 21);
    int32_t nUser = -1;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT id FROM overrides SEARCH path $1;", mine.c_str()); n != 0;
         n = sql_query(g_pDatabase, nullptr))
        nUser = sql_columnasint(g_pDatabase, 0);
    EXPECT_EQ(Source("AR0602", 1010), "override " + std::to_string(nUser));
    EXPECT_EQ(Source("MIRE07", 1010), "override 17");
    EXPECT_EQ(Source("longername9", 1005), "override 17");
    EXPECT_EQ(Source("notes", 1012), "none");

    // Without the user folder, home:/movies (16) beats home:/override (11).
    std::filesystem::remove_all(m_dir / "mods/mine");
    RescanOverrides("*", "*");
    EXPECT_EQ(Source("AR0602", 1010), "override 1");
    std::filesystem::remove(Home("movies/ar0602.are"));
    ReleaseOverrideResources(1);
    EXPECT_EQ(Source("AR0602", 1010), "override 6");
    std::filesystem::remove(Home("override/Ar0602.Are"));
    std::filesystem::remove(Install("override/ar0602.are"));
    ReleaseOverrideResources(6);
    EXPECT_EQ(Source("AR0602", 1010), "key 00000003");
}

TEST_F(ResourceIndexTest, ReleasingAnOverrideSetDropsItsLoadedObjects)
{
    static std::vector<int32_t> released;
    released.clear();
    g_pfnReleaseResource = [](int32_t hRes) { released.push_back(hRes); };
    m_dir.Write("install/override/glaive.itm", std::string("from disk"));
    ASSERT_TRUE(InitResourceManager());
    ASSERT_EQ(Source("GLAIVE", 1005), "override 17");

    // The game puts changed bytes in memory (set 0) for a loaded object.
    int32_t hRes = 1234;
    Run("UPDATE resources SET pRes=?1 SEARCH name 'GLAIVE';", hRes);
    RegisterOverrideFile("glaive", 1005, 0, -1);
    EXPECT_EQ(Source("GLAIVE", 1005), "override 0");
    EXPECT_EQ(released, std::vector<int32_t>{hRes});  // moved away from set 17

    RegisterOverrideFile("glaive", 1005, 0, -1);  // same set again: nothing to drop
    EXPECT_EQ(released.size(), 1u);

    // Dropped with set 0, and again when set 17 takes the resource back.
    ReleaseOverrideResources(0);
    EXPECT_EQ(released, (std::vector<int32_t>{hRes, hRes, hRes}));
    EXPECT_EQ(Source("GLAIVE", 1005), "override 17");
}

struct LanguageCase {
    const char* option;       // "Text" of section "Language"
    bool hasTalkTable;        // lang/<option>/dialog.tlk exists
    const char* expected;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.option;
}

class LanguageTest : public ResourceIndexTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, LanguageIsAnInstalledLocale)
{
    const LanguageCase& c = GetParam();
    m_dir.Write("install/lang/en_US/dialog.tlk", std::string("en"));
    m_dir.Write("install/lang/xx_YY/readme.txt", std::string("no talk table"));
    if (c.hasTalkTable)
        m_dir.Write(std::string("install/lang/") + c.option + "/dialog.tlk", std::string("tlk"));
    SetOption("Language", "Text", c.option);
    ASSERT_TRUE(InitResourceManager());
    EXPECT_STREQ(GetLanguage(), c.expected);

    std::map<int32_t, std::string> paths;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT id, path FROM overrides SEARCH id;"); n != 0;
         n = sql_query(g_pDatabase, nullptr))
        paths[sql_columnasint(g_pDatabase, 0)] = sql_columnastext(g_pDatabase, 1);
    const std::string &path7 = paths[7], &path12 = paths[12], &path14 = paths[14];
    std::string lang = c.expected;
    EXPECT_EQ(path12, "install:/lang/" + lang + "/sounds");
    EXPECT_EQ(path14, "install:/lang/" + lang + "/fonts");
    EXPECT_EQ(path7.rfind("install:/lang/" + lang + "/movies", 0), 0u) << path7;

    int32_t nLanguages = 0;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT locale FROM languages;"); n != 0;
         n = sql_query(g_pDatabase, nullptr))
        ++nLanguages;
    EXPECT_EQ(nLanguages, c.hasTalkTable && IsLocaleName(c.option) ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest,
                         ::testing::Values(LanguageCase{"de_DE", true, "de_DE"}, LanguageCase{"fr_FR", false, "en_US"},
                                           LanguageCase{"../../etc", true, "en_US"},
                                           LanguageCase{"de'DE", true, "en_US"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(LocaleNameTest, AcceptsOnlyLocaleCharacters)
{
    EXPECT_TRUE(IsLocaleName("en_US"));
    EXPECT_TRUE(IsLocaleName("zh-Hans_CN"));
    EXPECT_FALSE(IsLocaleName(""));
    EXPECT_FALSE(IsLocaleName(nullptr));
    EXPECT_FALSE(IsLocaleName("en/US"));
    EXPECT_FALSE(IsLocaleName("en US"));
    EXPECT_FALSE(IsLocaleName("1234567890123456"));  // one more than the buffer holds
    EXPECT_TRUE(IsLocaleName("123456789012345"));
}

TEST_F(ResourceIndexTest, MembersOfEachZipAreReadFromTheirOwnArchive)
{
    m_dir.Write("src1/assets/data/one.2da", std::string("from the first archive"));
    m_dir.Write("src1/dialog.tlk", std::string("zipped talk table"));
    m_dir.Write("src2/data/two.2da", std::string("from the second"));
    m_dir.Write("src2/override/spwi101.spl", std::string("zipped spell"));
    m_dir.Write("src2/lang/en_US/sounds/hello.wav", std::string("zipped sound"));
    ASSERT_TRUE(MakeZip(m_dir / "src1", Install("a.zip"), {"assets/data/one.2da", "dialog.tlk"}, true));
    ASSERT_TRUE(MakeZip(m_dir / "src2", Install("b.zip"),
                        {"data/two.2da", "override/spwi101.spl", "lang/en_US/sounds/hello.wav"}, true));
    m_dir.Write("install/lang/en_US/dialog.tlk", std::string("loose talk table"));
    m_dir.Write("install/lang/en_US/only.txt", std::string("language folder"));
    m_dir.Write("install/plain.txt", std::string("installation folder"));
    ASSERT_TRUE(InitResourceManager());
    ASSERT_EQ(g_archiveFiles.GetSize(), 2);

    EXPECT_EQ(Contents("install:/data/one.2da"), "from the first archive");
    EXPECT_EQ(Contents("install:/data/two.2da"), "from the second");
    EXPECT_EQ(Contents("INSTALL:/Data/Two.2DA"), "from the second");
    EXPECT_EQ(Contents("install:/sounds/hello.wav"), "zipped sound");
    EXPECT_EQ(Contents("install:/dialog.tlk"), "zipped talk table");  // the zip comes first
    EXPECT_EQ(Contents("install:/only.txt"), "language folder");
    EXPECT_EQ(Contents("install:/plain.txt"), "installation folder");
    EXPECT_EQ(Contents("install:/nowhere.txt"), "(missing)");

    // A zip member under an override folder supplies its resource...
    EXPECT_EQ(Source("spwi101", 1006), "override 17 zip");
    // ...until a loose file of the same folder beats it.
    m_dir.Write("install/override/SPWI101.SPL", std::string("loose spell"));
    RescanOverrides("*", "spl");
    EXPECT_EQ(Source("spwi101", 1006), "override 17");
}

TEST_F(ResourceIndexTest, KeyEntriesMapFromTheirArchivesLazily)
{
    Bytes areas = WriteBif({{'f', '0'}, {'f', '1', '!'}}, {{3, 2, {'t', '1', 'a', 't', '2', 'b'}}});
    m_dir.Write("install/mesoth.key",
                WriteKeyFile({"data\\Areas.bif", "data\\missing.bif", "inzip.bif"},
                             {{"ar0602", 1010, MakeLocator(0, 0, 1)},
                              {"OSTAR1TS", 1003, MakeLocator(0, 1, 9)},
                              {"LATER", 1005, MakeLocator(1, 0, 0)},
                              {"ZIPPED", 1005, MakeLocator(2, 0, 0)},
                              {"BADFILE", 1005, MakeLocator(0, 0, 2)},
                              {"BADARCH", 1005, MakeLocator(7, 0, 0)}}));
    m_dir.Write("install/DATA/areas.BIF", areas);  // case differs from the key
    m_dir.Write("src/inzip.bif", WriteBif({{'z', 'z'}}, {}));
    ASSERT_TRUE(MakeZip(m_dir / "src", Install("bifs.zip"), {"inzip.bif"}, true));
    ASSERT_TRUE(InitResourceManager());

    EXPECT_EQ(Source("AR0602", 1010), "key 00000001");
    CResRef ref;
    ref = "ostar1ts";
    EXPECT_EQ(GetResLocator(ref, 1003), int32_t(MakeLocator(0, 1, 9)));
    ref = "nothing";
    EXPECT_EQ(GetResLocator(ref, 1003), -1);

    auto Map = [](uint32_t nLocator) {
        uint64_t nOffset;
        uint32_t nSize, nCount;
        CFileView view;
        uint8_t* pData = MapBifResource(nLocator, nOffset, nSize, nCount, view);
        if (pData == nullptr)
            return std::string("(null)");
        std::string data(reinterpret_cast<char*>(pData), size_t(nSize) * nCount);
        UnmapFileView(view);
        return data;
    };
    CLogCapture log;
    EXPECT_EQ(Map(MakeLocator(0, 0, 1)), "f1!");
    EXPECT_EQ(Map(MakeLocator(0, 1, 9)), "t1at2b");
    EXPECT_EQ(Map(MakeLocator(2, 0, 0)), "zz");      // an archive inside a zip
    EXPECT_EQ(Map(MakeLocator(0, 0, 2)), "(null)");  // no such file entry
    EXPECT_EQ(Map(MakeLocator(7, 0, 0)), "(null)");  // no such archive
    EXPECT_EQ(Map(MakeLocator(1, 0, 0)), "(null)");  // archive not there yet
    m_dir.Write("install/data/missing.bif", WriteBif({{'l', 'a', 't', 'e'}}, {}));
    EXPECT_EQ(Map(MakeLocator(1, 0, 0)), "late");  // tried again on the next load
    EXPECT_NE(log.Text().find("missing.bif"), std::string::npos);

    CStringList* pItems = GetResRefsOfType(1005);
    EXPECT_EQ(pItems->GetCount(), 4);
    delete pItems;
}

struct KeyCase {
    const char* what;
    size_t at;       // 32-bit field to change
    uint32_t value;
    size_t at2;      // a second one, or 0
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedKeyTest : public ResourceIndexTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DamagedKeyTest, LeavesTheKeyPartEmptyAndStartsAnyway)
{
    Bytes key = WriteKeyFile({"a.bif"}, {{"GLAIVE", 1005, 0}});
    SetU32(key, GetParam().at, GetParam().value);
    if (GetParam().at2 != 0)
        SetU32(key, GetParam().at2, GetParam().value);
    m_dir.Write("install/mesoth.key", key);
    m_dir.Write("install/override/halberd.itm", std::string("x"));
    CLogCapture log;
    ASSERT_TRUE(InitResourceManager());
    EXPECT_EQ(Source("GLAIVE", 1005), "none");
    EXPECT_EQ(Source("HALBERD", 1005), "override 17");
    EXPECT_TRUE(g_bifArchives.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, DamagedKeyTest,
                         ::testing::Values(KeyCase{"signature", 0, 0x2059454C, 0}, KeyCase{"zero counts", 8, 0, 12},
                                           KeyCase{"archives outside", 16, 0x7FFFFFFF, 0},
                                           KeyCase{"resources outside", 20, 1000, 0},
                                           KeyCase{"name outside", 28, 4096, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ResourceIndexTest, MissingKeyFileLeavesTheKeyPartEmpty)
{
    ASSERT_TRUE(InitResourceManager());
    EXPECT_TRUE(g_bifArchives.empty());
    CStringList* pList = GetResRefsOfType(1010);
    EXPECT_EQ(pList->GetCount(), 0);
    delete pList;
}

// A full walk takes every entry of a folder but the folders, a link by what
// it leads to (one that leads nowhere counts as a file), and of two
// spellings of one file the one a sorted search meets first names the row.
TEST_F(ResourceIndexTest, FullWalkTakesFilesAndLinksButNotFolders)
{
    m_dir.Write("install/override/glaive.itm", std::string("lower"));
    m_dir.Write("install/override/GLAIVE.ITM", std::string("upper"));
    m_dir.Write("install/override/ostar1.are/inner.itm", std::string("inside a folder"));
    m_dir.Write("install/elsewhere/OSTAR2.ARE", std::string("linked"));
    ASSERT_EQ(symlink(Install("elsewhere/OSTAR2.ARE").c_str(), Install("override/ostar2.are").c_str()), 0);
    ASSERT_EQ(symlink(Install("elsewhere").c_str(), Install("override/ostar3.are").c_str()), 0);
    ASSERT_EQ(symlink(Install("missing.itm").c_str(), Install("override/ghost.itm").c_str()), 0);
    ASSERT_TRUE(InitResourceManager());

    EXPECT_EQ(Source("GLAIVE", 1005), "override 17");
    std::vector<std::string> names;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT name FROM resources SEARCH name 'glaive';"); n != 0;
         n = sql_query(g_pDatabase, nullptr))
        names.push_back(sql_columnastext(g_pDatabase, 0));
    EXPECT_EQ(names, std::vector<std::string>{"GLAIVE"});
    EXPECT_EQ(Source("OSTAR2", 1010), "override 17");
    EXPECT_EQ(Source("GHOST", 1005), "override 17");
    EXPECT_EQ(Source("OSTAR1", 1010), "none");
    EXPECT_EQ(Source("OSTAR3", 1010), "none");
    EXPECT_EQ(Source("INNER", 1005), "none");
}

} // namespace

namespace {

// The walk keeps what it read of the override, alias, type and zip tables
// from one walk to the next: a change to any of them is seen by the next.
TEST_F(ResourceIndexTest, WalkSeesChangedSourcesTypesAndAliases)
{
    m_dir.Write("install/override/ostar1.are", std::string("install"));
    m_dir.Write("install/override/ostbn01.osx", std::string("new type"));
    m_dir.Write("mods/late/ostar1.are", std::string("late folder"));
    m_dir.Write("moved/override/ostar1.are", std::string("moved home"));
    ASSERT_TRUE(InitResourceManager());
    EXPECT_EQ(Source("OSTAR1", 1010), "override 17");
    EXPECT_EQ(Source("OSTBN01", 1010), "none");

    Exec("INSERT INTO types( ext, type ) VALUES( 'OSX', 1010 );");
    RescanOverrides("*", "*");
    EXPECT_EQ(Source("OSTBN01", 1010), "override 17");

    const std::string late = m_dir / "mods/late";
    for (int32_t n = StartQuery(g_pDatabase, "INSERT INTO overrides( id, path, priority ) VALUES( 40, $1, 30 );",
                                late.c_str());
         n != 0; n = sql_query(g_pDatabase, nullptr)) {
    }
    RescanOverrides("*", "*");
    EXPECT_EQ(Source("OSTAR1", 1010), "override 40");

    Exec("DELETE FROM overrides WHERE id == 40;");
    const std::string moved = m_dir / "moved";
    for (int32_t n = StartQuery(g_pDatabase, "UPDATE aliases SET path = $1 WHERE name LIKE 'home';", moved.c_str());
         n != 0; n = sql_query(g_pDatabase, nullptr)) {
    }
    RescanOverrides("*", "*");
    EXPECT_EQ(Source("OSTAR1", 1010), "override 6");
    EXPECT_EQ(std::string(ResolveAliasPath("HOME:/override")), moved + "/override");
    Exec("DELETE FROM aliases WHERE name LIKE 'home';");
    EXPECT_STREQ(ResolveAliasPath("home:/override"), "home:/override");
}

}  // namespace

namespace {

// A folder's names are kept from one walk to the next once its times have
// settled; a file or folder made in it since changes its times, so the next
// walk reads it again, and a folder found without regard to case through
// its parent's kept names is found again after a folder appears beside it.
TEST_F(ResourceIndexTest, WalkKeepsSettledFolderNamesUntilTheFolderChanges)
{
    m_dir.Write("install/override/ostar1.are", std::string("install"));
    m_dir.Write("install/override/ostar1.ARE/inner.itm", std::string("a folder, not a file"));
    m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/OverRide/glaive.itm", std::string("home"));
    ASSERT_TRUE(InitResourceManager());
    EXPECT_EQ(Source("GLAIVE", 1005), "override 6");
    // Past the time a folder's clock tick can last: the next walks keep and
    // then reuse every folder's names.
    usleep(250 * 1000);
    for (int nWalk = 0; nWalk < 2; nWalk++) {
        RescanOverrides("*", "*");
        EXPECT_EQ(Source("OSTAR1", 1010), "override 17") << nWalk;
        EXPECT_EQ(Source("GLAIVE", 1005), "override 6") << nWalk;
        EXPECT_EQ(Source("INNER", 1005), "none") << nWalk;
    }

    m_dir.Write("install/override/ostbn01.are", std::string("new file"));
    m_dir.Write("install/override/glaive.itm", std::string("lower priority"));
    m_dir.Write("docs/" + std::string(g_pszProgramTitle) + "/scripts/ostbn02.are", std::string("new folder"));
    RescanOverrides("*", "*");
    EXPECT_EQ(Source("OSTBN01", 1010), "override 17");
    EXPECT_EQ(Source("OSTBN02", 1010), "override 5");
    EXPECT_EQ(Source("GLAIVE", 1005), "override 6");

    // A walk for one name takes its files from the names kept, and reads
    // them again when the folder changed since, however long ago: each
    // file below is written after a full walk of a settled folder.
    const auto writeAfterSettledWalk = [&](const char* pszFile, const char* pszText) {
        usleep(250 * 1000);
        RescanOverrides("*", "*");
        m_dir.Write(std::string("install/override/") + pszFile, std::string(pszText));
        usleep(250 * 1000);
    };
    writeAfterSettledWalk("ostbn03.are", "after the walk");
    RescanOverrides("OSTBN03", "are");
    EXPECT_EQ(Source("OSTBN03", 1010), "override 17");
    RescanOverrides("GLAIVE", "itm");
    EXPECT_EQ(Source("GLAIVE", 1005), "override 6");
    m_dir.Write("install/override/OSTBN04.Are", std::string("a mask"));
    writeAfterSettledWalk("ostbn05.are", "another");
    RescanOverrides("ostbn0?", "ARE");
    EXPECT_EQ(Source("OSTBN04", 1010), "override 17");
    EXPECT_EQ(Source("OSTBN05", 1010), "override 17");
}

// A task that opens several files of one folder reads its names once: a
// file is found without regard to case, under the name the folder holds
// when it holds it as asked; a folder is no file.
TEST_F(ResourceIndexTest, FolderFileNamesFindFilesAsACaseBlindOpenFinds)
{
    m_dir.Write("install/saved/OSTREL.gam", std::string("game"));
    m_dir.Write("install/saved/worldmap.WMP", std::string("map"));
    m_dir.Write("install/saved/WORLDMAP.wmp", std::string("map too"));
    m_dir.Write("install/saved/ostrel.sav/inner", std::string("a folder"));
    const struct {
        const char* pszName;
        const char* pszFound;  // null: not found
    } kCases[] = {
        {"OSTREL.GAM", "OSTREL.gam"},
        {"WORLDMAP.wmp", "WORLDMAP.wmp"},
        {"WorldMap.Wmp", "WORLDMAP.wmp"},  // the first by byte order
        {"OSTREL.SAV", nullptr},
        {"WORLDM25.WMP", nullptr},
    };
    for (const char* pszFolder : {"saved", "missing"}) {
        CFolderFileNames files(Install(pszFolder).c_str());
        for (const auto& item : kCases) {
            CString strNative;
            const bool bFound = files.FindFile(item.pszName, strNative);
            const bool bExpected = item.pszFound != nullptr && strcmp(pszFolder, "saved") == 0;
            EXPECT_EQ(bFound, bExpected) << pszFolder << " " << item.pszName;
            if (bFound && bExpected) {
                EXPECT_EQ(std::string(strNative), Install("saved/") + item.pszFound) << item.pszName;
            }
        }
    }
}

}  // namespace
