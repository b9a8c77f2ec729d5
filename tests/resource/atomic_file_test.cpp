#include "resource/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/File.h"
#include "resource_fixture.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

EReplaceResult WriteText(const std::string& path, const std::string& text)
{
    return ReplaceFileContents(path.c_str(), [&](CFile& file) {
        return file.Write(text.data(), uint32_t(text.size()));
    });
}

// The name asked for and the file it must land in, whatever the letter case
// of either; the folder holds nothing else afterwards (no temporary file).
TEST(ReplaceFileContents, LandsOnTheFileWhateverItsLetterCase)
{
    struct Case {
        const char* pszExisting;  // file present before, or null
        const char* pszAsked;
        const char* pszLands;
    };
    const Case cases[] = {
        {nullptr, "Vault/OSTAR1.gam", "Vault/OSTAR1.gam"},
        {"Vault/OSTAR1.GAM", "Vault/ostar1.gam", "Vault/OSTAR1.GAM"},
        {"Vault/ostar1.gam", "vault/OSTAR1.GAM", "Vault/ostar1.gam"},
    };
    for (const Case& c : cases) {
        CTempFolder dir;
        std::filesystem::create_directories(dir / "Vault");
        if (c.pszExisting != nullptr)
            dir.Write(c.pszExisting, std::string("previous"));
        EXPECT_EQ(WriteText(dir / c.pszAsked, "GLAIVE"), EReplaceResult::Replaced) << c.pszAsked;
        EXPECT_EQ(Contents(dir / c.pszLands), "GLAIVE") << c.pszAsked;
        const std::string strLeaf = std::filesystem::path(c.pszLands).filename().string();
        EXPECT_EQ(Names(dir / "Vault"), std::set<std::string>{strLeaf}) << c.pszAsked;
    }
}

// A refused write keeps the previous contents and takes the temporary file
// away, also when the temporary name was found in another letter case.
TEST(ReplaceFileContents, RefusedWriteKeepsThePreviousFile)
{
    CTempFolder dir;
    const std::string path = dir.Write("Vault/OSTAR1.gam", std::string("previous"));
    dir.Write("Vault/OSTAR1.gam.TMP", std::string("leftover"));
    EReplaceResult result =
        ReplaceFileContents((dir / "Vault/OSTAR1.gam").c_str(), [](CFile&) { return false; });
    EXPECT_EQ(result, EReplaceResult::CannotWrite);
    EXPECT_EQ(Contents(path), "previous");
    EXPECT_EQ(Names(dir / "Vault"), std::set<std::string>{"OSTAR1.gam"});
}

// Inside a folder whose flushes wait, a file gets its name at once and its
// flush later; a file that can no longer be flushed then fails the batch.
TEST(ReplaceFileContents, DeferredFlushesWaitForTheirFolder)
{
    CTempFolder dir;
    std::filesystem::create_directories(dir / "Vault");
    CDeferredFileFlushes flushes((dir / "Vault").c_str());
    EXPECT_EQ(WriteText(dir / "Vault/OSTAR1.gam", "GLAIVE"), EReplaceResult::Replaced);
    EXPECT_EQ(WriteText(dir / "OSTAR1.gam", "GLAIVE"), EReplaceResult::Replaced);
    EXPECT_EQ(Contents(dir / "Vault/OSTAR1.gam"), "GLAIVE");
    EXPECT_EQ(Names(dir / "Vault"), std::set<std::string>{"OSTAR1.gam"});
    EXPECT_TRUE(flushes.Flush());

    CDeferredFileFlushes lost((dir / "Vault").c_str());
    EXPECT_EQ(WriteText(dir / "Vault/OSTAR2.gam", "GLAIVE"), EReplaceResult::Replaced);
    std::filesystem::remove(dir / "Vault/OSTAR2.gam");
    EXPECT_FALSE(lost.Flush());
}

// A folder made empty for the batch holds only what the batch replaced in
// it, so a later name in another letter case still lands on the file the
// first one made, and a refused write leaves nothing behind.
TEST(ReplaceFileContents, FolderMadeEmptyFindsItsOwnFilesWhateverTheirCase)
{
    CTempFolder dir;
    std::filesystem::create_directories(dir / "Vault");
    CDeferredFileFlushes flushes((dir / "Vault").c_str(), true);
    EXPECT_EQ(WriteText(dir / "Vault/OSTAR1.gam", "first"), EReplaceResult::Replaced);
    EXPECT_EQ(WriteText(dir / "Vault/ostar1.GAM", "second"), EReplaceResult::Replaced);
    EXPECT_EQ(WriteText(dir / "Vault/GLAIVE.itm", "third"), EReplaceResult::Replaced);
    EXPECT_EQ(ReplaceFileContents((dir / "Vault/glaive.ITM").c_str(), [](CFile&) { return false; }),
              EReplaceResult::CannotWrite);
    EXPECT_EQ(Names(dir / "Vault"), (std::set<std::string>{"OSTAR1.gam", "GLAIVE.itm"}));
    EXPECT_EQ(Contents(dir / "Vault/OSTAR1.gam"), "second");
    EXPECT_EQ(Contents(dir / "Vault/GLAIVE.itm"), "third");
    EXPECT_TRUE(flushes.Flush());
}

}  // namespace
