#include <cstdlib>
#include <cstring>

#include "resource/ZipArchive.h"
#include "resource_fixture.h"
#include "zip_fixture.h"

namespace {

TEST(ZipArchiveTest, SplitsMemberNamesAfterRemovingPrefixes)
{
    struct Case {
        const char* entry;
        bool registered;
        const char* full;
        const char* path;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {
        {"assets/data/areas/ar0602.are", true, "data/areas/ar0602.are", "data/areas", "ar0602", "are"},
        {"lang/de_DE/dialog.tlk", true, "dialog.tlk", "", "dialog", "tlk"},
        {"assets/lang/de_DE/sounds/a.wav", true, "sounds/a.wav", "sounds", "a", "wav"},
        {"lang/fr_FR/dialog.tlk", true, "lang/fr_FR/dialog.tlk", "lang/fr_FR", "dialog", "tlk"},
        {"movies/intro.x.wbm", true, "movies/intro.x.wbm", "movies", "intro.x", "wbm"},
        {"readme", false, "", "", "", ""},
        {".hidden", false, "", "", "", ""},
        {"data.d/noext", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        CZipMemberName name;
        ASSERT_EQ(SplitZipMemberName(c.entry, "de_DE", name), c.registered) << c.entry;
        if (!c.registered)
            continue;
        EXPECT_EQ(name.m_strFull, CString(c.full)) << c.entry;
        EXPECT_EQ(name.m_strPath, CString(c.path)) << c.entry;
        EXPECT_EQ(name.m_strName, CString(c.name)) << c.entry;
        EXPECT_EQ(name.m_strExt, CString(c.ext)) << c.entry;
    }
}

// Members written by the common zip tool carry extra fields whose local
// length differs from the central directory's; the data must still be found.
TEST(ZipArchiveTest, ListsStoredMembersAtTheirLocalDataOffset)
{
    CTempFolder dir;
    dir.Write("src/assets/a.txt", std::string("first member"));
    dir.Write("src/b.bin", Bytes(5000, 0x5A));
    std::string zip = dir / "game.zip";
    ASSERT_TRUE(MakeZip(dir / "src", zip, {"assets/a.txt", "b.bin"}, true));

    std::vector<CZipMember> members;
    ASSERT_TRUE(ListZipArchive(zip.c_str(), members));
    ASSERT_EQ(members.size(), 2u);
    CMappedFile file;
    ASSERT_TRUE(file.Open(zip.c_str()));
    EXPECT_EQ(members[0].m_strEntry, CString("assets/a.txt"));
    ASSERT_EQ(members[0].m_nSize, 12u);
    EXPECT_EQ(memcmp(file.GetData(members[0].m_nOffset), "first member", 12), 0);
    EXPECT_EQ(members[1].m_nSize, 5000u);
    EXPECT_EQ(file.GetData(members[1].m_nOffset)[0], 0x5A);
    EXPECT_EQ(file.GetData(members[1].m_nOffset)[4999], 0x5A);
}

TEST(ZipArchiveTest, RefusesCompressedMembersAndNonArchives)
{
    CTempFolder dir;
    dir.Write("src/packed.txt", std::string(4000, 'a'));
    dir.Write("src/plain.txt", std::string("plain"));
    std::string zip = dir / "mixed.zip";
    ASSERT_TRUE(MakeZip(dir / "src", zip, {"packed.txt"}, false));
    ASSERT_TRUE(MakeZip(dir / "src", zip, {"plain.txt"}, true));  // added to the same archive

    CLogCapture log;
    std::vector<CZipMember> members;
    ASSERT_TRUE(ListZipArchive(zip.c_str(), members));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].m_strEntry, CString("plain.txt"));
    EXPECT_NE(log.Text().find("packed.txt is compressed"), std::string::npos) << log.Text();

    std::string notZip = dir.Write("fake.zip", std::string("PK but not really"));
    EXPECT_FALSE(ListZipArchive(notZip.c_str(), members));
    EXPECT_TRUE(members.empty());
    EXPECT_FALSE(ListZipArchive((dir / "missing.zip").c_str(), members));
}

} // namespace
