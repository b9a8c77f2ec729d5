#include "video/DxtPage.h"

#include <algorithm>
#include <cstring>

#include "video/Dxt1.h"

namespace {

// The colour block of DXT3 and DXT5 has four colours whatever the order of
// c0 and c1. The DXT1 decoder picks its three-colour mode when c0 <= c1, so
// such blocks are rewritten into an equal four-colour block first: with
// c0 < c1 the two ends swap and every index flips its low bit; with c0 == c1
// every colour is c0, i.e. index 0.
void DecodeFourColourBlock(const uint8_t* pColour, uint32_t* pDest, const uint8_t* pAlpha)
{
    uint16_t c0 = uint16_t(pColour[0] | pColour[1] << 8);
    uint16_t c1 = uint16_t(pColour[2] | pColour[3] << 8);
    if (c0 > c1) {
        DecodeDXT1Block(pColour, pDest, 4, pAlpha);
        return;
    }
    uint8_t block[8];
    if (c0 == c1) {
        std::memcpy(block, pColour, 4);
        std::memset(block + 4, 0, 4);
        // Lowering c1 by one picks the four-colour mode while index 0 still
        // names c0; with both ends 0, index 0 of either mode is black.
        if (c0 != 0) {
            block[2] = uint8_t((c0 - 1) & 0xFF);
            block[3] = uint8_t((c0 - 1) >> 8);
        }
    } else {
        std::memcpy(block, pColour + 2, 2);
        std::memcpy(block + 2, pColour, 2);
        for (int32_t i = 4; i < 8; ++i)
            block[i] = uint8_t(pColour[i] ^ 0x55);
    }
    DecodeDXT1Block(block, pDest, 4, pAlpha);
}

void Dxt3Alpha(const uint8_t* pBlock, uint8_t* pAlpha)
{
    for (int32_t k = 0; k < 16; ++k) {
        uint8_t n = uint8_t(pBlock[k / 2] >> (4 * (k & 1)) & 0xF);
        pAlpha[k] = uint8_t(n * 17);
    }
}

void Dxt5Alpha(const uint8_t* pBlock, uint8_t* pAlpha)
{
    uint32_t a0 = pBlock[0], a1 = pBlock[1];
    uint32_t table[8] = {a0, a1};
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i)
            table[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i)
            table[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    uint64_t nBits = 0;
    for (int32_t i = 0; i < 6; ++i)
        nBits |= uint64_t(pBlock[2 + i]) << (8 * i);
    for (int32_t k = 0; k < 16; ++k)
        pAlpha[k] = uint8_t(table[(nBits >> (3 * k)) & 7]);
}

// One block into its 16 texels, row step 4.
void DecodeBlock(int32_t nPageFormat, const uint8_t* pBlock, uint32_t* pTexels)
{
    uint8_t alpha[16];
    switch (nPageFormat) {
    case DXT_PAGE_DXT1:
        std::memset(alpha, 255, sizeof alpha);
        DecodeDXT1Block(pBlock, pTexels, 4, alpha);
        break;
    case DXT_PAGE_DXT3:
        Dxt3Alpha(pBlock, alpha);
        DecodeFourColourBlock(pBlock + 8, pTexels, alpha);
        break;
    default:
        Dxt5Alpha(pBlock, alpha);
        DecodeFourColourBlock(pBlock + 8, pTexels, alpha);
        break;
    }
}

} // namespace

int32_t DxtBlockBytes(int32_t nPageFormat)
{
    switch (nPageFormat) {
    case DXT_PAGE_DXT1:
        return 8;
    case DXT_PAGE_DXT3:
    case DXT_PAGE_DXT5:
        return 16;
    default:
        return 0;
    }
}

int64_t DxtPageBytes(int32_t nPageFormat, int32_t nWidth, int32_t nHeight)
{
    return int64_t(DxtBlockBytes(nPageFormat)) * ((nWidth + 3) / 4) * ((nHeight + 3) / 4);
}

bool DecodeDxtPage(int32_t nPageFormat, int32_t nWidth, int32_t nHeight, const uint8_t* pData, int64_t nSize,
                   uint32_t* pPixels)
{
    std::memset(pPixels, 0, size_t(nWidth) * size_t(nHeight) * 4);
    int32_t nBlockBytes = DxtBlockBytes(nPageFormat);
    if (nBlockBytes == 0)
        return false;
    int32_t nBlocksX = (nWidth + 3) / 4;
    int32_t nBlocksY = (nHeight + 3) / 4;
    int64_t nOffset = 0;
    for (int32_t by = 0; by < nBlocksY; ++by) {
        for (int32_t bx = 0; bx < nBlocksX; ++bx, nOffset += nBlockBytes) {
            if (nOffset + nBlockBytes > nSize)
                return false;
            uint32_t texels[16];
            DecodeBlock(nPageFormat, pData + nOffset, texels);
            // Blocks on the right and bottom edges may hang over the page.
            int32_t nCols = std::min(4, nWidth - 4 * bx);
            int32_t nRows = std::min(4, nHeight - 4 * by);
            for (int32_t r = 0; r < nRows; ++r)
                std::memcpy(pPixels + size_t(4 * by + r) * size_t(nWidth) + 4 * bx, texels + 4 * r,
                            size_t(nCols) * 4);
        }
    }
    return true;
}
