#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/File.h"
#include "foundation/FileFind.h"
#include "foundation/NativePath.h"
#include "platform_fixture.h"

namespace {

TEST(FileMask, WildcardRules)
{
    const struct {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything.at.all", true},
        {"*", ".", true},
        {"*.*", "noextension", true},
        {"*.*", "a.b", true},
        {"*.zip", "DATA.ZIP", true},
        {"*.zip", "data.zip.bak", false},
        {"*.zip", "a.b.zip", true},
        {"*.zip", "zip", false},
        {"*.", "README", true},
        {"*.", "readme.txt", false},
        {"a?.txt", "a.txt", true},
        {"a?.txt", "AB.TXT", true},
        {"a?.txt", "abc.txt", false},
        {"???", "ab", true},
        {"???", "abcd", false},
        {"a.*", "a", true},
        {"a.*", "A.Bmp", true},
        {"a.*", "ab", false},
        {"a.", "a", true},
        {"a.", "a.", true},
        {"ar*", "ARBOR1.are", true},
        {"*1??.spl", "SPWI101.SPL", true},
        {"*1??.spl", "SPWI10.SPL", true},
        {"*1??.spl", "SPWI2.SPL", false},
        {"exact.TXT", "Exact.txt", true},
        {"exact.txt", "exact.txt2", false},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFileMask(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp.WriteFile("Saves/B.txt", "");
        tmp.WriteFile("Saves/a.TXT", "");
        tmp.WriteFile("Saves/c.dat", "");
        tmp.MakeFolder("Saves/Sub.dir");
    }

    // Every name the search serves, in order.
    static std::vector<std::string> Names(CFileFind& finder, const std::string& pattern)
    {
        std::vector<std::string> names;
        bool more = finder.FindFile(pattern.c_str());
        while (more) {
            more = finder.FindNextFile();
            names.push_back(static_cast<const char*>(finder.GetFileName()));
        }
        return names;
    }

    CTempFolder tmp;
};

TEST_F(FileFindTest, ServesMatchesSortedWithoutRegardToCase)
{
    CFileFind finder;
    EXPECT_EQ(Names(finder, tmp / "saves/*.*"),
              (std::vector<std::string>{".", "..", "a.TXT", "B.txt", "c.dat", "Sub.dir"}));
    EXPECT_EQ(Names(finder, tmp / "SAVES\\*.txt"), (std::vector<std::string>{"a.TXT", "B.txt"}));
    EXPECT_EQ(Names(finder, tmp / "Saves/C.DAT"), (std::vector<std::string>{"c.dat"}));
}

TEST_F(FileFindTest, ReadsOneEntryAhead)
{
    CFileFind finder;
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    ASSERT_TRUE(finder.FindFile((tmp / "Saves/*.txt").c_str()));
    EXPECT_TRUE(finder.GetFileName().IsEmpty());  // nothing is current before the first step
    EXPECT_FALSE(finder.MatchesMask(0xff));
    EXPECT_TRUE(finder.FindNextFile());  // a.TXT current, B.txt fetched
    EXPECT_STREQ(finder.GetFileName(), "a.TXT");
    EXPECT_FALSE(finder.FindNextFile());  // B.txt current, nothing after it
    EXPECT_STREQ(finder.GetFileName(), "B.txt");
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "B.txt");
    finder.Close();
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(FileFindTest, EntryKindsAndNames)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((tmp / "saves/*").c_str()));
    int dots = 0, folders = 0;
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) {
            ++dots;
            EXPECT_TRUE(finder.IsDirectory());
        } else if (finder.IsDirectory()) {
            ++folders;
            EXPECT_STREQ(finder.GetFileName(), "Sub.dir");
            EXPECT_STREQ(finder.GetFileTitle(), "Sub");
        } else {
            EXPECT_TRUE(finder.MatchesMask(FILE_ATTRIBUTE_NORMAL_BIT));
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(folders, 1);

    tmp.WriteFile("Saves/quick.save.gam", "");
    ASSERT_TRUE(finder.FindFile((tmp / "SAVES/QUICK*").c_str()));
    finder.FindNextFile();
    CString title, extension;
    finder.SplitFileName(title, extension);
    EXPECT_STREQ(title, "quick.save");
    EXPECT_STREQ(extension, ".gam");
    EXPECT_STREQ(finder.GetRoot(), (tmp / "Saves").c_str());
    EXPECT_STREQ(finder.GetFilePath(), (tmp / "Saves/quick.save.gam").c_str());
    EXPECT_STREQ(finder.GetFileURL(), ("file://" + tmp / "Saves/quick.save.gam").c_str());

    ASSERT_TRUE(finder.FindFile((tmp / "saves/b.*").c_str()));
    finder.FindNextFile();
    finder.SplitFileName(title, extension);
    EXPECT_STREQ(title, "B");
    EXPECT_STREQ(extension, ".txt");
}

TEST_F(FileFindTest, RootAtTheTopGetsNoSecondSeparator)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("/TM?"));
    finder.FindNextFile();
    EXPECT_STREQ(finder.GetFilePath(), "/tmp");
}

TEST_F(FileFindTest, NoPatternSearchesTheCurrentFolder)
{
    CScopedCwd cwd(tmp / "Saves");
    ASSERT_TRUE(cwd.Ok());
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile());
    EXPECT_STREQ(finder.GetRoot(), (tmp / "Saves").c_str());
    EXPECT_EQ(Names(finder, "*.dat"), (std::vector<std::string>{"c.dat"}));
}

// A run of searches sharing one memo answers as the same searches made
// alone: folders found in any case, missing ones refused, siblings under one
// parent told apart.
TEST_F(FileFindTest, SearchesThroughOneMemoFindWhatSearchesAloneFind)
{
    tmp.WriteFile("Saves/Sub.dir/Deep.txt", "");
    tmp.WriteFile("Other/z.txt", "");
    const std::string patterns[] = {
        "missing/*.*",   "SAVES/*.*",        "saves/sub.DIR/*.*", "Saves/missing/*.*", "OTHER/*.TXT",
        "saves/*.txt",   "missing/deeper/*", "Saves/B.txt/*",     "Saves/c.dat",       "other/Z.txt",
        "SAVES/SUB.DIR/deep.TXT", "saves/SUB.dir/missing/*.*", "SAVES/Sub.DIR/*.*",
    };
    CPathLookupMemo memo;
    for (const std::string& pattern : patterns) {
        CFileFind alone;
        CFileFind shared;
        std::vector<std::string> expected = Names(alone, tmp / pattern);
        std::vector<std::string> found;
        bool more = shared.FindFile((tmp / pattern).c_str(), memo);
        while (more) {
            more = shared.FindNextFile();
            found.push_back(static_cast<const char*>(shared.GetFileName()));
        }
        EXPECT_EQ(found, expected) << pattern;
        EXPECT_STREQ(shared.GetRoot(), alone.GetRoot()) << pattern;
    }
}

// A folder's listing gives what the listing of "<folder>/*.*" gives, for
// plain absolute folders and for every other way of writing one.
TEST_F(FileFindTest, FolderListingMatchesThePatternListing)
{
    tmp.WriteFile("Saves/Sub.dir/Deep.txt", "");
    tmp.WriteFile("Other/z.txt", "");
    const std::string& root = tmp.Path();
    CScopedCwd cwd(root);
    ASSERT_TRUE(cwd.Ok());
    const std::string folders[] = {
        root + "/Saves",     root + "/SAVES",         root + "/saves/sub.DIR", root + "/missing",
        root + "/Saves/c.dat", root + "/missing/deeper", root + "/Saves/",    root + "/Other/../saves",
        root + "\\OTHER",    "saves",                 "",
    };
    CPathLookupMemo byFolder;
    CPathLookupMemo byPattern;
    for (const std::string& folder : folders) {
        std::vector<std::string> expected;
        std::vector<std::string> found = {"stale"};
        errno = 0;
        const bool bExpected = ListFileNames((folder + "/*.*").c_str(), byPattern, expected);
        const int nExpectedError = errno;
        errno = 0;
        EXPECT_EQ(ListFolderFileNames(folder.c_str(), byFolder, found), bExpected) << folder;
        EXPECT_EQ(found, expected) << folder;
        if (!bExpected) {
            EXPECT_EQ(errno, nExpectedError) << folder;
        }
    }
}

TEST_F(FileFindTest, FailuresKeepTheSystemError)
{
    CFileFind finder;
    errno = 0;
    EXPECT_FALSE(finder.FindFile((tmp / "missing/*.*").c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(finder.FindFile((tmp / "Saves/*.none").c_str()));
    EXPECT_FALSE(finder.FindFile((tmp / "Saves/").c_str()));
    EXPECT_FALSE(finder.FindFile((tmp / "Saves/B.txt/*").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
}

}  // namespace
