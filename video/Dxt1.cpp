#include "video/Dxt1.h"

#include <cstring>

namespace {

// Exact rounding of v * 255 / 31 and v * 255 / 63.
uint32_t Expand5(uint32_t v)
{
    uint32_t x = v * 255 + 16;
    return (x + (x >> 5)) >> 5;
}

uint32_t Expand6(uint32_t v)
{
    uint32_t x = v * 255 + 32;
    return (x + (x >> 6)) >> 6;
}

void Expand565(uint16_t nColor, uint32_t* pRgb)
{
    pRgb[0] = Expand5(nColor >> 11);
    pRgb[1] = Expand6((nColor >> 5) & 0x3F);
    pRgb[2] = Expand5(nColor & 0x1F);
}

} // namespace

void DecodeDXT1Block(const uint8_t* pBlock, uint32_t* pDest, int32_t nPitch, const uint8_t* pAlpha)
{
    uint16_t c0 = uint16_t(pBlock[0] | pBlock[1] << 8);
    uint16_t c1 = uint16_t(pBlock[2] | pBlock[3] << 8);
    uint32_t nIndexes = uint32_t(pBlock[4]) | uint32_t(pBlock[5]) << 8 | uint32_t(pBlock[6]) << 16 |
                        uint32_t(pBlock[7]) << 24;
    uint32_t rgb[4][3] = {};
    Expand565(c0, rgb[0]);
    Expand565(c1, rgb[1]);
    for (int32_t c = 0; c < 3; ++c) {
        uint32_t a = rgb[0][c], b = rgb[1][c];
        if (c0 <= c1) {
            rgb[2][c] = (a + b) >> 1;
            rgb[3][c] = 0;
        } else {
            rgb[2][c] = (2 * a + b) / 3;
            rgb[3][c] = (a + 2 * b) / 3;
        }
    }
    for (int32_t k = 0; k < 16; ++k) {
        const uint32_t* p = rgb[(nIndexes >> (2 * k)) & 3];
        pDest[(k / 4) * nPitch + k % 4] = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(pAlpha[k]) << 24;
    }
}

void DecodeDXT1BlockAt(int32_t x, int32_t y, int32_t nWidth, const uint8_t* pBlock, uint32_t* pPixels)
{
    uint8_t alpha[16];
    std::memset(alpha, 255, sizeof alpha);
    DecodeDXT1Block(pBlock, pPixels + y * nWidth + x, nWidth, alpha);
}
