// Bitmaps drawn through a scratch area on a real context: placement at
// their size, the border, stretching onto a destination, clipping, and a
// bitmap without a resource.

#include <gtest/gtest.h>

#include <vector>

#include "mos_writer.h"
#include "tests/video/gl_context.h"
#include "tests/video/grey_readback.h"
#include "video/ResMediaVideo.h"
#include "video/VidBitmap.h"
#include "video/VidDraw.h"

namespace {

constexpr int32_t kSize = 256;

Bytes Grey24(std::initializer_list<uint8_t> levels)
{
    Bytes row;
    for (uint8_t n : levels)
        row.insert(row.end(), {n, n, n});
    return row;
}

class BitmapDrawTest : public GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        g_gl.Enable(GL_TEXTURE_2D);
    }
    // Links a 24-bit picture given as rows of grey levels.
    void Load(const std::vector<Bytes>& rows, int32_t nWidth)
    {
        m_data = WriteBmp(nWidth, 24, rows);
        m_res.SetData(m_data.data(), uint32_t(m_data.size()), -1, true);
        m_bitmap.SetRes(&m_res);
    }
    Bytes m_data;
    CResBitmap m_res;
    CVidBitmap m_bitmap;
};

} // namespace

TEST_F(BitmapDrawTest, DrawnAtItsSizeWithAndWithoutBorder)
{
    Load({Grey24({0x40, 0x80, 0xC0}), Grey24({0xC0, 0x80, 0x40})}, 3);
    const std::vector<uint32_t> expected{0,    0,    0,    0,    0, //
                                         0,    0x40, 0x80, 0xC0, 0, //
                                         0,    0xC0, 0x80, 0x40, 0, //
                                         0,    0,    0,    0,    0};
    for (uint32_t dwFlags : {0u, VID_FLAG_BITMAP_BORDER}) {
        DrawClear();
        EXPECT_TRUE(m_bitmap.Render(10, 10, CRect(0, 0, kSize, kSize), dwFlags));
        EXPECT_EQ(Grey(9, 9, 5, 4), expected) << "flags " << dwFlags;
    }
    EXPECT_EQ(m_bitmap.m_nBitCount, 24);
}

TEST_F(BitmapDrawTest, DirectDrawStretchesOntoTheClippedDestination)
{
    Load({Grey24({0x80, 0x80, 0x80}), Grey24({0x80, 0x80, 0x80})}, 3);
    EXPECT_TRUE(m_bitmap.RenderDirect(CRect(50, 50, 56, 54), CRect(0, 0, 53, kSize), 0));
    std::vector<uint32_t> px = Grey(49, 49, 8, 6);
    // Columns 50..52 of 50..55 and rows 50..53; the last row is filtered
    // with the texels below the area, which only a border would hold.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t n = px[size_t(y) * 8 + x];
            if (x < 1 || x > 3 || y < 1 || y > 4)
                EXPECT_EQ(n, 0u) << x << "," << y;
            else if (y < 4)
                EXPECT_EQ(n, 0x80u) << x << "," << y;
            else
                EXPECT_GT(n, 0u) << x << "," << y;
        }
    EXPECT_FALSE(m_bitmap.RenderDirect(CRect(50, 50, 56, 54), CRect(60, 0, 100, 100), 0)) << "no overlap";
}

TEST_F(BitmapDrawTest, WithoutResourceNothingIsPrepared)
{
    CVidBitmap none;
    EXPECT_FALSE(none.PrepareTexture(0));
    EXPECT_FALSE(none.Render(10, 10, CRect(0, 0, kSize, kSize), 0));
    EXPECT_EQ(g_draw.nCommands, 0);
}
