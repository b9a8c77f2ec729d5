#include <cstring>

#include "resource/MappedFile.h"
#include "resource_fixture.h"

namespace {

Bytes Pattern(size_t n)
{
    Bytes data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = uint8_t(i * 7 + i / 251);
    return data;
}

TEST(MappedFileTest, MemberViewIsRoundedToPagesAndFindsItsData)
{
    CTempFolder dir;
    Bytes data = Pattern(70200);
    std::string path = dir.Write("archive.bin", data);
    CLocatedFile file;
    ASSERT_TRUE(OpenFileForMapping(path.c_str(), file));
    EXPECT_EQ(file.m_nFileSize, 70200u);
    CLocatedFile member = file;
    member.m_bMember = true;
    member.m_nMemberOffset = 70000;
    member.m_nMemberSize = 100;

    CFileView view;
    ASSERT_TRUE(CMappedFile::MapView(member, 0, 0, view));
    uint64_t g = GetMappingGranularity();
    EXPECT_EQ(view.m_nOffset, 70000 % g);
    EXPECT_EQ(view.m_nDataSize, 100u);
    // The view ends at a page boundary or at the end of the file.
    EXPECT_LE(70000 / g * g + view.m_nViewSize, 70200u);
    EXPECT_EQ(memcmp(GetViewData(view, 0), &data[70000], 100), 0);
    UnmapFileView(view);
    EXPECT_FALSE(view.IsMapped());

    // A range reaching past the member is refused, not served from its neighbour.
    CLogCapture log;
    EXPECT_FALSE(CMappedFile::MapView(member, 50, 51, view));
    EXPECT_FALSE(CMappedFile::MapView(member, 101, 0, view));
    EXPECT_NE(log.Text().find("[MapViewOfFile]"), std::string::npos);
    ASSERT_TRUE(CMappedFile::MapView(member, 50, 50, view));
    EXPECT_EQ(GetViewData(view, 0)[0], data[70050]);
    UnmapFileView(view);

    // A member whose range lies past the end of the file is never mapped.
    member.m_nMemberOffset = 70150;
    EXPECT_FALSE(CMappedFile::MapView(member, 0, 0, view));
    CloseFileHandles(file);
    EXPECT_FALSE(file.IsOpen());
}

TEST(MappedFileTest, ViewsAreCopyOnWrite)
{
    CTempFolder dir;
    std::string path = dir.Write("a.bin", std::string("original"));
    {
        CMappedFile file;
        ASSERT_TRUE(file.Open(path.c_str()));
        ASSERT_EQ(file.GetSize(), 8u);
        file.GetData()[0] = 'X';
        EXPECT_EQ(file.GetData()[0], 'X');
    }
    CMappedFile again;
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(memcmp(again.GetData(), "original", 8), 0);
}

TEST(MappedFileTest, ReadSeekAndReadLineStayInsideTheData)
{
    CTempFolder dir;
    std::string path = dir.Write("t.txt", std::string("ab\ncdefghijkl"));  // 13 bytes
    CMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str()));

    char line[16];
    EXPECT_STREQ(file.ReadLine(line, 5), "ab\n");
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_STREQ(file.ReadLine(line, 5), "cdef");  // n - 1 bytes
    EXPECT_EQ(file.Tell(), 7);
    EXPECT_STREQ(file.ReadLine(line, 16), "ghijkl");  // to the end
    EXPECT_STREQ(file.ReadLine(line, 16), "");

    char buffer[40];
    file.Seek(1, 0);
    EXPECT_EQ(file.Read(buffer, 4, 10), 12);  // 12 bytes left of 40 asked
    EXPECT_EQ(memcmp(buffer, "b\ncdefghijkl", 12), 0);
    EXPECT_EQ(file.Read(buffer, 1, 1), 0);

    file.Seek(-2, 2);
    EXPECT_EQ(file.Tell(), 11);
    file.Seek(1, 1);
    EXPECT_EQ(file.Read(buffer, 1, 4), 1);
    EXPECT_EQ(buffer[0], 'l');

    // Positions outside the data copy nothing.
    file.Seek(-5, 0);
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_STREQ(file.ReadLine(line, 16), "");
    file.Seek(100, 0);
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(file.Read(buffer, -1, -4), 0);
}

TEST(MappedFileTest, OpensThroughMixedCaseNamesAndFailsQuietlyWhenMissing)
{
    CTempFolder dir;
    dir.Write("Data/Lower.bin", std::string("xyz"));
    CLogCapture log;
    CMappedFile file;
    EXPECT_TRUE(file.Open((dir / "DATA/lower.BIN").c_str()));
    EXPECT_EQ(file.GetSize(), 3u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetData(), nullptr);

    EXPECT_FALSE(file.Open((dir / "missing.bin").c_str()));
    EXPECT_FALSE(file.Open((dir / "Data").c_str()));  // a folder is no file
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(MappedFileOpen((dir / "missing.bin").c_str()), nullptr);
    CMappedFile* pFile = MappedFileOpen((dir / "data/lower.bin").c_str());
    ASSERT_NE(pFile, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(MappedFileRead(buffer, 1, 3, pFile), 3u);
    EXPECT_EQ(MappedFileTell(pFile), 3);
    EXPECT_EQ(MappedFileSeek(pFile, 0, 0), 0);
    EXPECT_STREQ(MappedFileGets(buffer, 4, pFile), "xyz");
    EXPECT_EQ(MappedFileClose(pFile), 0);
}

TEST(MappedFileTest, EmptyFileMapsWithNoData)
{
    CTempFolder dir;
    std::string path = dir.Write("empty.bin", Bytes());
    CMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.GetSize(), 0u);
    char ch;
    EXPECT_EQ(file.Read(&ch, 1, 1), 0);
}

} // namespace
