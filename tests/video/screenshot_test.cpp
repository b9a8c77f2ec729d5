// Screenshots: the BMP built from the read-back frame (headers, padding,
// reduction, channel order), the numbering past existing files under
// "home:/ScrnShot/", and a file that ImageMagick's identify accepts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "foundation/Folders.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "tests/video/gl_context.h"
#include "tests/video/gl_recorder.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kSize = 256;

class ScreenshotTest : public GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        // The read-back comes in the BGRA transfer order: blue in the low byte.
        m_vidMode.m_nRedShift = 16;
        m_vidMode.m_nGreenShift = 8;
        m_vidMode.m_nBlueShift = 0;
        m_vidMode.m_nWindowWidth = kSize;
        m_vidMode.m_nWindowHeight = kSize;
        char szTemplate[] = "/tmp/shotXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
        const char* pszDocs = getenv("XDG_DOCUMENTS_DIR");
        if (pszDocs != nullptr)
            m_strOldDocs = pszDocs;
        m_bHadDocs = pszDocs != nullptr;
        setenv("XDG_DOCUMENTS_DIR", m_dir.c_str(), 1);
        // Only the "home" alias is needed: point it at the temporary documents.
        m_pOldDatabase = g_pDatabase;
        g_pDatabase = sql_open(nullptr, 0);
        sql_exec(g_pDatabase, "CREATE TABLE aliases( id unique, name string, path string );");
        m_home = std::string(GetHomeFolder());
        fs::create_directories(m_home);
        sql_query(g_pDatabase, "INSERT into aliases( name, path ) VALUES( 'home',$ );", m_home.c_str());
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
    }
    void TearDown() override
    {
        sql_close(g_pDatabase);
        g_pDatabase = m_pOldDatabase;
        if (m_bHadDocs)
            setenv("XDG_DOCUMENTS_DIR", m_strOldDocs.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        fs::remove_all(m_dir);
        GLContextTest::TearDown();
    }

    std::string Shot(int32_t n) const
    {
        char sz[32];
        snprintf(sz, sizeof sz, "Ostrl%03d.bmp", n);
        return m_home + "/ScrnShot/" + sz;
    }
    // identify's description of a file: format, width, height and depth.
    static std::string Identify(const std::string& path)
    {
        const std::string command = "identify -format '%m %w %h %z' '" + path + "' 2>&1";
        FILE* pPipe = popen(command.c_str(), "r");
        if (pPipe == nullptr)
            return "(no identify)";
        std::string out;
        char sz[256];
        while (fgets(sz, sizeof sz, pPipe) != nullptr)
            out += sz;
        const int nStatus = pclose(pPipe);
        return nStatus == 0 ? out : "(identify failed) " + out;
    }

    CVidMode m_vidMode;
    std::string m_dir;
    std::string m_home;
    std::string m_strOldDocs;
    bool m_bHadDocs = false;
    sql_database* m_pOldDatabase = nullptr;
};

} // namespace

TEST_F(ScreenshotTest, BitmapHeadersAndRowPadding)
{
    DrawFillRect(CRect(0, 0, 10, 10), CRect(0, 0, kSize, kSize), 0xFF0000FF);
    uint8_t* pBuffer = nullptr;
    uint32_t nSize = 0;
    // 255 pixels: rows of 765 bytes plus 3 of padding.
    ASSERT_TRUE(m_vidMode.BuildBitmap(pBuffer, CRect(0, 0, 255, 4), nSize, 1));
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(nSize, 768u * 4 + 54);
    EXPECT_EQ(pBuffer[0], 'B');
    EXPECT_EQ(pBuffer[1], 'M');
    EXPECT_EQ(ReadLE32(pBuffer + 2), nSize);
    EXPECT_EQ(ReadLE32(pBuffer + 6), 0u);
    EXPECT_EQ(ReadLE32(pBuffer + 10), 54u);
    EXPECT_EQ(ReadLE32(pBuffer + 14), 40u);
    EXPECT_EQ(ReadLE32(pBuffer + 18), 255u);
    EXPECT_EQ(ReadLE32(pBuffer + 22), 4u);
    EXPECT_EQ(ReadLE16(pBuffer + 26), 1u);
    EXPECT_EQ(ReadLE16(pBuffer + 28), 24u);
    EXPECT_EQ(ReadLE32(pBuffer + 30), 0u);
    EXPECT_EQ(ReadLE32(pBuffer + 46), 0u) << "no colour table: readers refuse a count there";
    // The first file row is the window's top row 3 (rows bottom-up): red
    // pixels written blue, green, red, then the padding.
    const uint8_t* pRow = pBuffer + 54;
    EXPECT_EQ(pRow[0], 0);
    EXPECT_EQ(pRow[1], 0);
    EXPECT_EQ(pRow[2], 255);
    EXPECT_EQ(pRow[30], 0) << "past the red square";
    EXPECT_EQ(pRow[765] | pRow[766] | pRow[767], 0);
    delete[] pBuffer;
}

TEST_F(ScreenshotTest, ReductionAveragesBlocks)
{
    // One white pixel in the bottom-left 2 x 2 block; a white column at the
    // right edge of an odd width, which the last block takes in.
    DrawFillRect(CRect(0, kSize - 1, 1, kSize), CRect(0, 0, kSize, kSize), 0xFFFFFFFF);
    DrawFillRect(CRect(4, kSize - 2, 5, kSize), CRect(0, 0, kSize, kSize), 0xFFFFFFFF);
    uint8_t* pBuffer = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(m_vidMode.BuildBitmap(pBuffer, CRect(0, kSize - 2, 5, kSize), nSize, 2));
    // 2 x 1 pixels: 6 bytes and 2 of padding.
    EXPECT_EQ(nSize, 8u + 54);
    EXPECT_EQ(ReadLE32(pBuffer + 18), 2u);
    EXPECT_EQ(ReadLE32(pBuffer + 22), 1u);
    const uint8_t* p = pBuffer + 54;
    EXPECT_EQ(p[0], 255 / 4);
    EXPECT_EQ(p[3], 2 * 255 / 6) << "the last block is 3 columns wide";
    delete[] pBuffer;
}

TEST_F(ScreenshotTest, UnreadableFrameGivesNoBitmap)
{
    // Every byte 0xFF is taken for a failed read.
    DrawFillRect(CRect(0, 0, kSize, kSize), CRect(0, 0, kSize, kSize), 0xFFFFFFFF);
    uint8_t* pBuffer = reinterpret_cast<uint8_t*>(this);
    uint32_t nSize = 1;
    EXPECT_FALSE(m_vidMode.BuildBitmap(pBuffer, CRect(0, 0, kSize, kSize), nSize, 1));
    EXPECT_EQ(pBuffer, nullptr);
    EXPECT_FALSE(m_vidMode.SaveScreenShot());
    EXPECT_FALSE(fs::exists(Shot(0)));
}

TEST_F(ScreenshotTest, NumberedPastExistingFilesAndAcceptedByIdentify)
{
    fs::create_directories(m_home + "/ScrnShot");
    std::ofstream(Shot(0)) << "x";
    std::ofstream(Shot(1)) << "x";
    DrawFillRect(CRect(20, 20, 60, 60), CRect(0, 0, kSize, kSize), 0xFF00FF00);
    ASSERT_TRUE(m_vidMode.SaveScreenShot());
    ASSERT_TRUE(fs::exists(Shot(2)));
    EXPECT_EQ(fs::file_size(Shot(2)), 256u * 3 * 256 + 54);
    EXPECT_EQ(Identify(Shot(2)), "BMP3 256 256 8") << "a version 3 BMP of 8 bits per channel";

    // The number is kept: with 000 gone the next one is still 003.
    fs::remove(Shot(0));
    ASSERT_TRUE(m_vidMode.SaveScreenShot());
    EXPECT_TRUE(fs::exists(Shot(3)));
    EXPECT_FALSE(fs::exists(Shot(0)));
    EXPECT_EQ(m_vidMode.m_nScreenShotNumber, 3u);
}

TEST_F(ScreenshotTest, FolderThatCannotBeMadeWritesNothing)
{
    // A file where the folder should be.
    std::ofstream(m_home + "/ScrnShot") << "x";
    DrawFillRect(CRect(20, 20, 60, 60), CRect(0, 0, kSize, kSize), 0xFF00FF00);
    EXPECT_FALSE(m_vidMode.SaveScreenShot());
}

// The read-back asks GL for the rectangle in its lower-left origin, in the
// transfer format, after texturing was turned off; lines are one GL_LINES
// pair.
TEST(ScreenshotCallsTest, ReadBackRectangleAndLinePair)
{
    const SGLDispatch saved = g_gl;
    glrec::Install();
    DrawCaps caps;
    caps.nGLVersion = 21;
    caps.bBGRA = false;
    DrawInit(caps);
    CVidMode vidMode;
    vidMode.m_nWindowWidth = 256;
    vidMode.m_nWindowHeight = 256;
    glrec::Clear();

    uint8_t* pBuffer = nullptr;
    uint32_t nSize = 0;
    // The recorder reads nothing back: every byte stays 0xFF and no image is made.
    EXPECT_FALSE(vidMode.BuildBitmap(pBuffer, CRect(10, 20, 110, 70), nSize, 1));
    EXPECT_EQ(glrec::Calls("ReadPixels"),
              std::vector<std::string>{"ReadPixels 10 186 100 50 0x1908 0x1401"}); // GL_RGBA, GL_UNSIGNED_BYTE

    glrec::Clear();
    ASSERT_TRUE(DrawLine(0, 0, 50, 50, CRect(0, 0, 100, 100), 0xFF));
    DrawFlush();
    EXPECT_EQ(glrec::Calls("DrawArrays"), std::vector<std::string>{"DrawArrays 1 0 2"}); // GL_LINES
    DrawShutdown();
    g_gl = saved;
}
