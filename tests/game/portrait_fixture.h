#pragma once

// Portrait pictures for tests, and the screen they are drawn on: a real GL
// context of 256 x 256 window pixels (= UI units) and a video mode of that
// size whose pixel layout matches the BGRA read-back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/video/gl_context.h"
#include "tests/video/mos_writer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace portrait_fixture {

constexpr int32_t kScreen = 256;

// A picture of one colour (0xRRGGBB) at 24 bits.
inline std::string SolidBmp24(int32_t nWidth, int32_t nHeight, uint32_t rgb)
{
    Bytes row;
    for (int32_t x = 0; x < nWidth; x++)
        row.insert(row.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
    Bytes bmp = WriteBmp(nWidth, 24, std::vector<Bytes>(size_t(nHeight), row));
    return std::string(bmp.begin(), bmp.end());
}

// The same at 8 bits: every pixel colour-table entry 1.
inline std::string SolidBmp8(int32_t nWidth, int32_t nHeight, uint32_t rgb)
{
    Bytes bmp = WriteBmp(nWidth, 8, std::vector<Bytes>(size_t(nHeight), Bytes(size_t(nWidth), 1)), {0, rgb});
    return std::string(bmp.begin(), bmp.end());
}

// The same at 32 bits, a depth that portraits do not come in.
inline std::string SolidBmp32(int32_t nWidth, int32_t nHeight, uint32_t rgb)
{
    Bytes row;
    for (int32_t x = 0; x < nWidth; x++)
        row.insert(row.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0xFF});
    Bytes bmp = WriteBmp(nWidth, 32, std::vector<Bytes>(size_t(nHeight), row));
    return std::string(bmp.begin(), bmp.end());
}

// The GL screen with the draw layer started and a video mode over it,
// kScreen square unless a size is given.
class CScreen {
public:
    void Open(int32_t nWidth = kScreen, int32_t nHeight = kScreen)
    {
        s_nWidth = nWidth;
        s_nHeight = nHeight;
        ASSERT_TRUE(glctx::Open(nWidth, nHeight));
        glctx::StartDrawLayer(nWidth, nHeight);
        // Interface units are window pixels here, as the video mode sets
        // them up at that window size.
        DrawSetOrtho(0, nWidth, nHeight, 0, 0);
        DrawSetWindowProjection();
        m_mode.m_nWindowWidth = nWidth;
        m_mode.m_nWindowHeight = nHeight;
        m_mode.m_nRedShift = 16;  // the read-back's BGRA order
        m_mode.m_nGreenShift = 8;
        m_mode.m_nBlueShift = 0;
        m_pOld = g_pVidMode;
        g_pVidMode = &m_mode;
    }
    void Close()
    {
        g_pVidMode = m_pOld;
        DrawShutdown();
    }
    // Fills the whole frame with an opaque colour (0xRRGGBB).
    static void Fill(uint32_t rgb)
    {
        DrawDisable(GL_BLEND);
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(0xFF000000u | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
        DrawRect(CRect(0, 0, s_nWidth, s_nHeight), CRect(0, 0, s_nWidth, s_nHeight));
        DrawFlush();
    }
    // Pixels of a window rectangle as 0xRRGGBB, rows top down.
    static std::vector<uint32_t> Read(const CRect& r)
    {
        DrawFlush();
        std::vector<uint32_t> px = glctx::ReadBack(r.left, r.top, r.Width(), r.Height(), s_nHeight);
        for (uint32_t& n : px)
            n = (n & 0xFF) << 16 | (n & 0xFF00) | (n >> 16 & 0xFF);
        return px;
    }

private:
    static inline int32_t s_nWidth = kScreen;
    static inline int32_t s_nHeight = kScreen;
    CVidMode m_mode;
    CVidMode* m_pOld = nullptr;
};

// The pixels of a 24-bit bitmap file as 0xRRGGBB, rows top down; its size
// in nWidth and nHeight. Empty for anything else.
inline std::vector<uint32_t> ReadBmp24(const std::string& file, int32_t& nWidth, int32_t& nHeight)
{
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
               uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
    };
    nWidth = nHeight = 0;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || uint8_t(file[28]) != 24)
        return {};
    nWidth = int32_t(u32(18));
    nHeight = int32_t(u32(22));
    const size_t nRow = (size_t(nWidth) * 3 + 3) / 4 * 4;
    if (nWidth <= 0 || nHeight <= 0 || file.size() < u32(10) + nRow * size_t(nHeight))
        return {};
    std::vector<uint32_t> px;
    for (int32_t y = nHeight - 1; y >= 0; y--) {
        const char* p = file.data() + u32(10) + nRow * size_t(y);
        for (int32_t x = 0; x < nWidth; x++, p += 3)
            px.push_back(uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16);
    }
    return px;
}

} // namespace portrait_fixture
