#include <cstring>

#include "key_writer.h"
#include "resource/KeyFile.h"
#include "resource_fixture.h"

namespace {

// Dumps checked by hand against the layout in resource/KeyFile.h.
TEST(KeyWriterTest, KeyFileBytesMatchTheLayout)
{
    Bytes key = WriteKeyFile({"a.bif"}, {{"GLAIVE", 1005, 0x00100005}});
    const Bytes expected = {
        'K', 'E', 'Y', ' ', 'V', '1', ' ', ' ',          // signature, version
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 1 archive, 1 resource
        0x18, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00,  // archives at 24, resources at 36
        0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,  // archive 0: name at 50
        0x06, 0x00, 0x00, 0x00,                          //   name length 6 with its zero
        'G', 'L', 'A', 'I', 'V', 'E', 0x00, 0x00,        // resource 0: name
        0xED, 0x03, 0x05, 0x00, 0x10, 0x00,              //   type 1005, locator 0x00100005
        'a', '.', 'b', 'i', 'f', 0x00,                   // archive name
    };
    EXPECT_EQ(key, expected);
}

TEST(KeyWriterTest, BifBytesMatchTheLayout)
{
    Bytes bif = WriteBif({{'x', 'y', 'z'}}, {{2, 2, {'A', 'B', 'C', 'D'}}});
    const Bytes expected = {
        'B', 'I', 'F', 'F', 'V', '1', ' ', ' ',
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 1 file, 1 tile set
        0x14, 0x00, 0x00, 0x00,                          // entries at 20
        0x00, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00,  // file 0: data at 56
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //   3 bytes
        0x00, 0x40, 0x00, 0x00, 0x3B, 0x00, 0x00, 0x00,  // tile set 1: data at 59
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  //   2 tiles of 2 bytes
        0xEB, 0x03, 0x00, 0x00,                          //   type 1003
        'x', 'y', 'z', 'A', 'B', 'C', 'D',
    };
    EXPECT_EQ(bif, expected);
}

TEST(KeyFileTest, ParsesArchivesAndEntries)
{
    Bytes key = WriteKeyFile({"data\\areas.bif", "", "x.bif"},
                             {{"ar0602", 1010, MakeLocator(0, 0, 7)},
                              {"AR0602", 1010, MakeLocator(2, 0, 1)},
                              {"TILES123", 1003, MakeLocator(1, 3, 0)}});
    CKeyContents contents;
    ASSERT_TRUE(ParseKeyFile(key.data(), key.size(), "test.key", contents));
    ASSERT_EQ(contents.m_archives.size(), 3u);
    EXPECT_EQ(contents.m_archives[0], CString("data/areas.bif"));
    EXPECT_EQ(contents.m_archives[1], CString(""));  // a name of length 1
    ASSERT_EQ(contents.m_resources.size(), 3u);
    EXPECT_EQ(memcmp(contents.m_resources[0].m_name, "ar0602\0\0", 8), 0);  // case as stored
    EXPECT_EQ(contents.m_resources[1].m_nLocator, MakeLocator(2, 0, 1));
    EXPECT_EQ(memcmp(contents.m_resources[2].m_name, "TILES123", 8), 0);
    EXPECT_EQ(contents.m_resources[2].m_nType, 1003);
}

TEST(KeyFileTest, RejectsDamagedKeyFilesWhole)
{
    const Bytes good = WriteKeyFile({"a.bif"}, {{"A", 1, 0}});
    struct Case {
        const char* what;
        size_t at;       // byte to overwrite, or the new size when value < 0
        int64_t value;
    };
    const Case cases[] = {
        {"bad signature", 0, 'k'},
        {"bad version", 5, '2'},
        {"header cut short", 23, -1},
        {"archive entries outside", 16, 0xFFFFFFF0},
        {"resource entries outside", 20, 50},
        {"resource count too large", 12, 3},
        {"archive count too large", 8, 200},
        {"name outside", 28, 1000},
        {"name length past the end", 32, 40},
        {"name cut short", good.size() - 2, -1},
    };
    for (const Case& c : cases) {
        Bytes key = good;
        if (c.value < 0)
            key.resize(c.at);
        else if (c.at == 16 || c.at == 20 || c.at == 28 || c.at == 12 || c.at == 8)
            SetU32(key, c.at, uint32_t(c.value));
        else
            key[c.at] = uint8_t(c.value);
        CLogCapture log;
        CKeyContents contents;
        EXPECT_FALSE(ParseKeyFile(key.data(), key.size(), "bad.key", contents)) << c.what;
        EXPECT_TRUE(contents.m_archives.empty() && contents.m_resources.empty()) << c.what;
        EXPECT_NE(log.Text().find("bad.key"), std::string::npos) << c.what;
    }
    Bytes empty = WriteKeyFile({}, {});
    CKeyContents contents;
    CLogCapture log;
    EXPECT_FALSE(ParseKeyFile(empty.data(), empty.size(), "empty.key", contents));
    EXPECT_FALSE(ParseKeyFile(nullptr, 0, "none.key", contents));
}

class BifTest : public ::testing::Test {
protected:
    void Open(const Bytes& bif)
    {
        std::string path = m_dir.Write("a.bif", bif);
        ASSERT_TRUE(OpenFileForMapping(path.c_str(), m_archive.m_located));
    }
    void TearDown() override
    {
        UnmapFileView(m_archive.m_tables);
        CloseFileHandles(m_archive.m_located);
    }
    std::string Map(uint32_t nLocator, uint64_t* pOffset = nullptr, uint32_t* pSize = nullptr,
                    uint32_t* pCount = nullptr)
    {
        uint64_t nOffset = 0;
        uint32_t nSize = 0, nCount = 0;
        CFileView view;
        uint8_t* pData = MapBifEntry(m_archive, nLocator, nOffset, nSize, nCount, view);
        if (pData == nullptr)
            return "(null)";
        std::string data(reinterpret_cast<char*>(pData), size_t(nSize) * nCount);
        UnmapFileView(view);
        if (pOffset)
            *pOffset = nOffset;
        if (pSize)
            *pSize = nSize;
        if (pCount)
            *pCount = nCount;
        return data;
    }

    CTempFolder m_dir;
    CBifArchive m_archive;
    CLogCapture m_log;
};

TEST_F(BifTest, MapsFilesAndWholeTileSets)
{
    Open(WriteBif({{'o', 'n', 'e'}, {'t', 'w', 'o', '!'}}, {{2, 3, {'a', 'a', 'b', 'b', 'c', 'c'}}}));
    ASSERT_TRUE(MapBifTables(m_archive, "a.bif"));
    EXPECT_EQ(m_archive.m_nFiles, 2u);
    EXPECT_EQ(m_archive.m_nTileSets, 1u);

    uint64_t nOffset;
    uint32_t nSize, nCount;
    EXPECT_EQ(Map(MakeLocator(0, 0, 1), &nOffset, &nSize, &nCount), "two!");
    EXPECT_EQ(nOffset, 20u + 2 * 16 + 20 + 3);
    EXPECT_EQ(nCount, 1u);
    // A tile-set locator ignores its file-index bits and maps every tile.
    EXPECT_EQ(Map(MakeLocator(0, 1, 5), &nOffset, &nSize, &nCount), "aabbcc");
    EXPECT_EQ(nSize, 2u);
    EXPECT_EQ(nCount, 3u);
    // The archive-index bits are the caller's business.
    EXPECT_EQ(Map(MakeLocator(7, 0, 0)), "one");
}

TEST_F(BifTest, EntriesOutOfRangeOrOutsideTheArchiveFail)
{
    Bytes bif = WriteBif({{'o', 'n', 'e'}, {}}, {{4, 2, {'1', '2', '3', '4', '5', '6', '7', '8'}}});
    Bytes broken = bif;
    SetU32(broken, 20 + 4, 5000);                // file 0's data far past the end
    SetU32(broken, 20 + 2 * 16 + 8, 0x40000000); // tile set 1: 2^30 tiles
    Open(broken);
    ASSERT_TRUE(MapBifTables(m_archive, "a.bif"));
    EXPECT_EQ(Map(MakeLocator(0, 0, 2)), "(null)");  // no file 2
    EXPECT_EQ(Map(MakeLocator(0, 2, 0)), "(null)");  // no tile set 2
    EXPECT_EQ(Map(MakeLocator(0, 0, 1)), "(null)");  // an empty file
    EXPECT_EQ(Map(MakeLocator(0, 0, 0)), "(null)");
    EXPECT_EQ(Map(MakeLocator(0, 1, 0)), "(null)");
}

TEST_F(BifTest, DamagedHeadersAreRefused)
{
    const Bytes good = WriteBif({{'o', 'n', 'e'}}, {});
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"file count past the end", 8, 1000},
        {"tile-set count past the end", 12, 0x10000000},
        {"tables past the end", 16, 0xFFFFFFF0},
        {"no entries at all", 8, 0},
    };
    for (const Case& c : cases) {
        CTempFolder dir;
        Bytes bif = good;
        SetU32(bif, c.at, c.value);
        CBifArchive archive;
        ASSERT_TRUE(OpenFileForMapping(dir.Write("b.bif", bif).c_str(), archive.m_located));
        EXPECT_FALSE(MapBifTables(archive, "b.bif")) << c.what;
        EXPECT_FALSE(archive.m_tables.IsMapped()) << c.what;
        CloseFileHandles(archive.m_located);
    }
    Open(Bytes(good.begin(), good.begin() + 12));  // header cut short
    EXPECT_FALSE(MapBifTables(m_archive, "a.bif"));
}

} // namespace
