#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/FileError.h"
#include "foundation/Folders.h"
#include "platform_fixture.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FoldersTest : public ::testing::Test {
protected:
    CTempFolder tmp;
};

TEST_F(FoldersTest, CreateReportsWhetherTheFolderExists)
{
    tmp.WriteFile("file", "");
    tmp.MakeFolder("Save");
    const struct {
        std::string path;
        bool ok;
        bool exists;
    } cases[] = {
        {tmp / "new", true, true},
        {tmp / "SAVE", true, true},              // already there, in another case
        {tmp / "save\\Slot1", true, true},       // made inside the folder that exists
        {tmp / "missing/child", false, false},   // one level only
        {tmp / "file", false, false},            // a file is in the way
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateDirectoryUtf8(c.path.c_str()), c.ok) << c.path;
    EXPECT_TRUE(IsFolder(tmp / "new"));
    EXPECT_TRUE(IsFolder(tmp / "Save/Slot1"));
    EXPECT_FALSE(IsFolder(tmp / "missing"));
}

TEST_F(FoldersTest, CreateRefusedByTheSystemIsAFailure)
{
    // Root may write almost anywhere; sysfs refuses new folders to everyone.
    if (!IsFolder("/sys/kernel"))
        GTEST_SKIP() << "no /sys";
    errno = 0;
    EXPECT_FALSE(CreateDirectoryUtf8("/sys/kernel/ostrel-test"));
    EXPECT_EQ(FileErrorCause(SystemErrorFromErrno(errno)), FILE_ERROR_ACCESS_DENIED);
    EXPECT_FALSE(IsFolder("/sys/kernel/ostrel-test"));
}

TEST_F(FoldersTest, RemoveTakesOnlyEmptyFolders)
{
    tmp.MakeFolder("Empty");
    tmp.WriteFile("Full/x.txt", "");
    EXPECT_TRUE(RemoveDirectoryUtf8((tmp / "empty").c_str()));
    EXPECT_FALSE(IsFolder(tmp / "Empty"));
    EXPECT_FALSE(RemoveDirectoryUtf8((tmp / "empty").c_str()));  // gone already: its parent is there
    EXPECT_TRUE(RemoveDirectoryUtf8((tmp / "no/such").c_str()));   // the path itself is missing
    EXPECT_FALSE(RemoveDirectoryUtf8((tmp / "full").c_str()));
    EXPECT_TRUE(IsFolder(tmp / "Full"));
}

TEST_F(FoldersTest, DocumentsFolderFollowsTheUserDirectories)
{
    CScopedEnv home("HOME", tmp.Path().c_str());
    CScopedEnv config("XDG_CONFIG_HOME", nullptr);
    {
        // Set in the environment: used as it is and made when missing.
        CScopedEnv docs("XDG_DOCUMENTS_DIR", (tmp / "env docs/").c_str());
        EXPECT_STREQ(GetDocumentsFolder(), (tmp / "env docs").c_str());
        EXPECT_TRUE(IsFolder(tmp / "env docs"));
        EXPECT_STREQ(GetHomeFolder(), (tmp / "env docs/Vessaria II").c_str());
    }
    CScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);

    // Nothing configured: ~/Documents, created.
    EXPECT_STREQ(GetDocumentsFolder(), (tmp / "Documents").c_str());
    EXPECT_TRUE(IsFolder(tmp / "Documents"));

    // The user-dirs file of the default configuration folder...
    tmp.WriteFile(".config/user-dirs.dirs",
                  "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_STREQ(GetDocumentsFolder(), (tmp / "Papers").c_str());

    // ...or of $XDG_CONFIG_HOME, with an absolute path.
    tmp.WriteFile("conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (tmp / "abs/docs") + "\"\n");
    CScopedEnv config2("XDG_CONFIG_HOME", (tmp / "conf").c_str());
    EXPECT_STREQ(GetHomeFolder(), (tmp / "abs/docs/Vessaria II").c_str());
    EXPECT_TRUE(IsFolder(tmp / "abs/docs"));
}

TEST_F(FoldersTest, DocumentsFolderThatCannotBeMadeIsEmpty)
{
    tmp.WriteFile("blocker", "");
    CScopedEnv docs("XDG_DOCUMENTS_DIR", (tmp / "blocker/docs").c_str());
    EXPECT_TRUE(GetDocumentsFolder().IsEmpty());
    EXPECT_TRUE(GetHomeFolder().IsEmpty());
}

TEST_F(FoldersTest, ProgramAndCurrentFolders)
{
    CScopedCwd keep(tmp.Path());
    ASSERT_TRUE(keep.Ok());
    EXPECT_STREQ(GetCurrentFolder(), tmp.Path().c_str());

    std::string program = static_cast<const char*>(GetProgramPath());
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program[0], '/');
    ASSERT_TRUE(ChangeToProgramFolder(program.c_str()));
    EXPECT_EQ(std::string(GetCurrentFolder()), program.substr(0, program.rfind('/')));

    tmp.MakeFolder("Game/Bin");
    EXPECT_TRUE(ChangeToProgramFolder((tmp / "game\\bin\\ostrel").c_str()));
    EXPECT_STREQ(GetCurrentFolder(), (tmp / "Game/Bin").c_str());
    EXPECT_FALSE(ChangeToProgramFolder("ostrel"));
    EXPECT_FALSE(ChangeToProgramFolder((tmp / "nowhere/ostrel").c_str()));
}

}  // namespace
