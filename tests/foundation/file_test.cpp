#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "foundation/File.h"
#include "foundation/FileError.h"
#include "foundation/NativePath.h"
#include "platform_fixture.h"

namespace {

TEST(FileError, SystemCodesGiveCauses)
{
    const int cases[][2] = {
        {0, 0},    {2, 2},     {6, 2},    {107, 2},  {3, 3},    {123, 3},  {267, 3},
        {4, 4},    {113, 4},   {5, 5},    {183, 5},  {999, 5},  {11, 6},   {193, 6},
        {16, 7},   {145, 7},   {62, 8},   {24, 9},   {132, 9},  {20, 10},  {997, 10},
        {32, 11},  {33, 12},   {167, 12}, {39, 13},  {112, 13}, {38, 14},  {1, 1},
        {87, 1},   {1117, 1},  {-1, 1},   {SYSTEM_ERROR_UNMAPPED_ERRNO | EPROTO, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorCause(c[0]), c[1]) << "system error " << c[0];
}

TEST(FileError, ErrnoGivesSystemCodes)
{
    CTempFolder tmp;
    const struct {
        int err;
        int code;
        int cause;
    } cases[] = {
        {0, 0, FILE_ERROR_NONE},
        {EACCES, 5, FILE_ERROR_ACCESS_DENIED},
        {EROFS, 19, FILE_ERROR_ACCESS_DENIED},
        {EEXIST, 183, FILE_ERROR_ACCESS_DENIED},
        {ENOTDIR, 3, FILE_ERROR_BAD_PATH},
        {ENAMETOOLONG, 206, FILE_ERROR_BAD_PATH},
        {EMFILE, 4, FILE_ERROR_TOO_MANY_OPEN},
        {EBADF, 6, FILE_ERROR_NOT_FOUND},
        {ENOTEMPTY, 145, FILE_ERROR_REMOVE_CURRENT_DIR},
        {ESPIPE, 132, FILE_ERROR_BAD_SEEK},
        {EBUSY, 32, FILE_ERROR_SHARING_VIOLATION},
        {ENOSPC, 112, FILE_ERROR_DISK_FULL},
        {EDQUOT, 112, FILE_ERROR_DISK_FULL},
        {EPROTO, SYSTEM_ERROR_UNMAPPED_ERRNO | EPROTO, FILE_ERROR_GENERIC},
    };
    for (const auto& c : cases) {
        int code = SystemErrorFromErrno(c.err);
        EXPECT_EQ(code, c.code) << "errno " << c.err;
        EXPECT_EQ(FileErrorCause(code), c.cause) << "errno " << c.err;
    }
    // A missing file in a folder that exists is "file not found"; below a
    // missing folder it is "path not found".
    EXPECT_EQ(SystemErrorFromErrno(ENOENT, (tmp / "nothing.txt").c_str()), 2);
    EXPECT_EQ(SystemErrorFromErrno(ENOENT, (tmp / "no/nothing.txt").c_str()), 3);
    EXPECT_EQ(SystemErrorFromErrno(ENOENT), 3);
}

class FileTest : public ::testing::Test {
protected:
    CTempFolder tmp;
};

TEST_F(FileTest, OpenFlagsCreateTruncateOrKeep)
{
    tmp.WriteFile("save.gam", "old contents");
    CFile file;
    // 0x9011: binary, create, no sharing, write: an existing file starts empty.
    ASSERT_TRUE(file.Open((tmp / "save.gam").c_str(), 0x9011));
    EXPECT_TRUE(file.Write("new", 3));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(CTempFolder::ReadFile(tmp / "save.gam"), "new");

    // Create without truncation opens an existing file as it is.
    ASSERT_TRUE(file.Open((tmp / "save.gam").c_str(), FILE_MODE_CREATE | FILE_MODE_NO_TRUNCATE |
                                                          FILE_MODE_READ_WRITE));
    EXPECT_EQ(file.GetLength(), 3);
    file.SeekToEnd();
    EXPECT_TRUE(file.Write("er", 2));
    file.Close();
    EXPECT_EQ(CTempFolder::ReadFile(tmp / "save.gam"), "newer");

    // Without the create bit the file must exist; reading cannot write.
    ASSERT_TRUE(file.Open((tmp / "save.gam").c_str(), 0x8000));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(FileTest, FailedOpenFillsTheErrorRecord)
{
    tmp.MakeFolder("folder");
    const struct {
        std::string path;
        uint32_t flags;
        int cause;
    } cases[] = {
        {tmp / "missing.txt", 0x8000, FILE_ERROR_NOT_FOUND},
        {tmp / "nowhere/missing.txt", 0x8000, FILE_ERROR_BAD_PATH},
        {tmp / "nowhere/new.txt", 0x9011, FILE_ERROR_BAD_PATH},
        {tmp / "folder", 0x8000, FILE_ERROR_ACCESS_DENIED},
        {tmp / "bad\xff.txt", 0x9011, FILE_ERROR_BAD_PATH},  // not UTF-8: no path at all
    };
    for (const auto& c : cases) {
        CFile file;
        CFileError error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error)) << c.path;
        EXPECT_EQ(error.m_cause, c.cause) << c.path;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(file.GetFilePath().IsEmpty());
    }
    CFile file;
    CFileError error;
    file.Open((tmp / "missing.txt").c_str(), 0x8000, &error);
    EXPECT_EQ(error.m_lOsError, SYSTEM_ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(error.m_strFileName, (tmp / "missing.txt").c_str());
    EXPECT_FALSE(file.Open((tmp / "missing.txt").c_str(), 0x8000));  // no record: still false
}

TEST_F(FileTest, ReadsStopAtTheEndAndLengthKeepsThePosition)
{
    tmp.WriteFile("data.bin", std::string(200, 'x'));
    CFile file;
    ASSERT_TRUE(file.Open((tmp / "data.bin").c_str(), 0x8000));
    EXPECT_EQ(file.GetLength(), 200);
    EXPECT_EQ(file.Seek(-40, FILE_END_ORIGIN), 160);
    EXPECT_EQ(file.GetLength(), 200);
    EXPECT_EQ(file.GetPosition(), 160);
    char buf[100];
    EXPECT_EQ(file.Read(buf, 100), 40u);
    EXPECT_EQ(file.Read(buf, 100), 0u);
    EXPECT_EQ(file.Read(buf, 0), 0u);
    EXPECT_EQ(file.Seek(10, FILE_BEGIN_ORIGIN), 10);
    EXPECT_EQ(file.Seek(5, FILE_CURRENT_ORIGIN), 15);
    EXPECT_EQ(file.Seek(-20, FILE_BEGIN_ORIGIN), -1);
    EXPECT_EQ(file.Seek(0, 7), -1);
    EXPECT_EQ(file.GetPosition(), 15);
}

TEST_F(FileTest, SetLengthCutsAndExtends)
{
    CFile file;
    ASSERT_TRUE(file.Open((tmp / "f.bin").c_str(), 0x1002));
    ASSERT_TRUE(file.Write("abcdef", 6));
    EXPECT_TRUE(file.SetLength(2));
    EXPECT_EQ(file.GetLength(), 2);
    EXPECT_TRUE(file.SetLength(4));
    file.Seek(0, FILE_BEGIN_ORIGIN);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), std::string("ab\0\0", 4));
}

TEST_F(FileTest, WriteReportsAFullDisk)
{
    CFile file;
    ASSERT_TRUE(file.Open("/dev/full", FILE_MODE_WRITE));
    char block[4096] = {};
    errno = 0;
    EXPECT_FALSE(file.Write(block, sizeof block));
    EXPECT_EQ(FileErrorCause(SystemErrorFromErrno(errno)), FILE_ERROR_DISK_FULL);
    EXPECT_TRUE(file.Write(block, 0));  // nothing to write is no failure
    file.Close();

    CFile closed;
    EXPECT_FALSE(closed.Write("x", 1));
    EXPECT_EQ(closed.Read(block, 1), 0u);
    EXPECT_EQ(closed.GetPosition(), -1);
    EXPECT_EQ(closed.GetLength(), -1);
}

TEST_F(FileTest, PathsResolveWithoutRegardToCase)
{
    tmp.WriteFile("Data/Override/spwi101.SPL", "spell");
    CFile file;
    ASSERT_TRUE(file.Open((tmp / "data\\OVERRIDE\\SPWI101.spl").c_str(), 0x8000));
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
    file.Close();

    // A new file goes into the folder that exists, under the name as given;
    // writing an existing one in another case replaces it, not a twin.
    ASSERT_TRUE(file.Open((tmp / "DATA/override/New.TXT").c_str(), 0x9011));
    file.Close();
    EXPECT_TRUE(CTempFolder::Exists(tmp / "Data/Override/New.TXT"));
    ASSERT_TRUE(file.Open((tmp / "data/override/SPWI101.SPL").c_str(), 0x9011));
    file.Close();
    EXPECT_EQ(CTempFolder::ReadFile(tmp / "Data/Override/spwi101.SPL"), "");
    EXPECT_FALSE(CTempFolder::Exists(tmp / "Data/Override/SPWI101.SPL"));

    EXPECT_TRUE(CFile::Remove((tmp / "DATA/OVERRIDE/new.txt").c_str()));
    EXPECT_FALSE(CTempFolder::Exists(tmp / "Data/Override/New.TXT"));
    EXPECT_FALSE(CFile::Remove((tmp / "DATA/OVERRIDE/new.txt").c_str()));
}

TEST_F(FileTest, NativePathResolution)
{
    tmp.WriteFile("Music/Theme.ACM", "");
    const struct {
        std::string given;
        std::string native;
    } cases[] = {
        {tmp / "music/theme.acm", tmp / "Music/Theme.ACM"},
        {tmp / "MUSIC\\THEME.acm", tmp / "Music/Theme.ACM"},
        {tmp / "MUSIC/new/THEME.acm", tmp / "Music/new/THEME.acm"},
        {tmp / "music/", tmp / "Music/"},
        {tmp / "music/../MUSIC/theme.acm", tmp / "Music/../Music/Theme.ACM"},
        {"bad\xc0\xaf", ""},  // an overlong "/" is not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CNativePath(c.given.c_str()), c.native.c_str()) << c.given;

    CScopedCwd cwd(tmp.Path());
    ASSERT_TRUE(cwd.Ok());
    EXPECT_STREQ(CNativePath("MUSIC/theme.ACM"), "Music/Theme.ACM");
    EXPECT_STREQ(GetFullPathName("a/./b/../c\\d.txt"), (tmp / "a/c/d.txt").c_str());
    EXPECT_STREQ(GetFullPathName("/x/../../y/"), "/y/");
    // Absolute paths with and without something to fold.
    const std::pair<const char*, const char*> full[] = {
        {"/", "/"},         {"/a/b", "/a/b"},   {"/a/b/", "/a/b/"}, {"/a//b", "/a/b"},
        {"/a/b/.", "/a/b"}, {"/a/b/..", "/a"},  {"/a/..", "/"},     {"/a\\b", "/a/b"},
        {"/a/./b", "/a/b"}, {"/.hidden/x", "/.hidden/x"},
    };
    for (const auto& [pszGiven, pszFull] : full)
        EXPECT_STREQ(GetFullPathName(pszGiven), pszFull) << pszGiven;
}

// Texts long and short, with the first byte beyond ASCII early, late, or
// in the last few bytes, where the text no longer fills a word.
TEST(Utf8Check, AcceptsWellFormedTextOnly)
{
    const std::string kLong = "/var/tmp/ostrel-bench/install/override/";
    const struct {
        std::string text;
        bool bValid;
    } cases[] = {
        {"", true},
        {kLong + "OSTAR1.ARE", true},
        {kLong + "caf\xC3\xA9.wav", true},
        {"\xE2\x82\xAC" + kLong, true},
        {kLong + "\xF0\x9F\x98\x80", true},
        {kLong + "bad\xC3", false},
        {kLong + "\xC0\xAF", false},          // overlong "/"
        {kLong + "1234567\xED\xA0\x80", false},  // a surrogate
        {"ab\xFF", false},
        {"\x80" + kLong, false},
        {kLong + "\xF4\x90\x80\x80", false},   // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text.c_str()), c.bValid) << c.text;
}

TEST_F(FileTest, NamesComeFromTheFullPath)
{
    tmp.WriteFile("dir/report.v2.txt", "");
    CScopedCwd cwd(tmp.Path());
    ASSERT_TRUE(cwd.Ok());
    CFile file;
    ASSERT_TRUE(file.Open("sub/../dir/report.v2.txt", 0x8000));
    EXPECT_STREQ(file.GetFilePath(), (tmp / "dir/report.v2.txt").c_str());
    EXPECT_STREQ(file.GetFileName(), "report.v2.txt");
    EXPECT_STREQ(file.GetFileTitle(), "report.v2");
    file.SetFilePath("C:\\games\\x:y.bmp");
    EXPECT_STREQ(file.GetFileName(), "y.bmp");
    file.Close();
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
}

class FileTimeTest : public FileTest {
protected:
    void SetUp() override { tzset(); }
    CScopedEnv tz{"TZ", "UTC"};
};

TEST_F(FileTimeTest, StatusFillsUnknownTimesFromTheModification)
{
    tmp.WriteFile("status.txt", "12345");
    // Access time at the epoch reads as unknown.
    const struct timespec times[2] = {{0, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "status.txt").c_str(), times, 0), 0);
    CFile file;
    ASSERT_TRUE(file.Open((tmp / "status.txt").c_str(), 0x8000));
    CFileInfo info;
    ASSERT_TRUE(file.GetStatus(info));
    EXPECT_EQ(info.m_mtime, 1700000000);
    EXPECT_EQ(info.m_atime, 1700000000);
    EXPECT_GT(info.m_ctime, 0);  // the birth time where kept, else the modification time
    EXPECT_EQ(info.m_size, 5u);
    EXPECT_EQ(info.m_attribute, FILE_ATTRIBUTE_NORMAL_BIT);
    EXPECT_STREQ(info.m_szFullName, (tmp / "status.txt").c_str());

    file.Close();
    ASSERT_TRUE(file.GetStatus(info));
    EXPECT_EQ(info.m_mtime, 0);
    EXPECT_EQ(info.m_size, 0u);
    EXPECT_TRUE(info.m_szFullName.IsEmpty());
}

TEST_F(FileTimeTest, AttributesAndTimeConversion)
{
    tmp.MakeFolder("sub");
    tmp.WriteFile(".hidden", "");
    tmp.WriteFile("locked", "");
    chmod((tmp / "locked").c_str(), 0444);
    EXPECT_EQ(GetFileAttributesUtf8((tmp / "SUB").c_str()), FILE_ATTRIBUTE_DIRECTORY_BIT);
    EXPECT_EQ(GetFileAttributesUtf8((tmp / ".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN_BIT);
    EXPECT_EQ(GetFileAttributesUtf8((tmp / "locked").c_str()), FILE_ATTRIBUTE_READONLY_BIT);
    EXPECT_EQ(GetFileAttributesUtf8((tmp / "none").c_str()), 0);
    EXPECT_EQ(GetFileAttributesUtf8(""), 0);

    EXPECT_EQ(FileTimeToFileTimeValue(1700000000, -1), 1700000000);
    EXPECT_EQ(FileTimeToFileTimeValue(-2208988800LL, -1), -2208988800LL);  // 1900-01-01
    EXPECT_EQ(FileTimeToFileTimeValue(-2208988801LL, -1), 0);              // 1899-12-31
}

}  // namespace
