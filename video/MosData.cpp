#include "video/MosData.h"

#include "foundation/ByteOrder.h"

#include "video/PackedData.h"

#include <algorithm>
#include <cstring>

#include "video/VidMode.h"

namespace {

constexpr uint32_t MOS_HEADER = 24;
constexpr uint32_t BLOCK_PALETTE = 256 * 4;
constexpr uint32_t BMP_HEADERS = 54;

// The pixel extent of block n along an edge of nTotal pixels.
uint32_t BlockExtent(uint32_t n, uint32_t nBlockSize, uint32_t nTotal)
{
    uint64_t nStart = uint64_t(n) * nBlockSize;
    return nStart >= nTotal ? 0 : uint32_t(std::min<uint64_t>(nBlockSize, nTotal - nStart));
}

} // namespace

bool CMosData::ParseMosaic(const uint8_t* pData, uint32_t nSize)
{
    ReleaseMosaic();
    if (pData == nullptr)
        return false;
    m_pData = pData;
    m_nSize = nSize;
    // The compressed container is known by its fourth byte alone, as for
    // animations.
    if (nSize >= 4 && pData[3] == 'C') {
        uint32_t nUnpacked = 0;
        if (!UnpackContainer(pData, nSize, m_unpacked, nUnpacked))
            return ReleaseMosaic(), false;
        m_pData = m_unpacked.data();
        m_nSize = nUnpacked;
    }
    bool bParsed = false;
    if (m_nSize >= MOS_HEADER && std::memcmp(m_pData, "MOS ", 4) == 0) {
        // An image without pixels has nothing to convert or draw.
        if (std::memcmp(m_pData + 4, "V1  ", 4) == 0)
            bParsed = ParseV1();
        else if (std::memcmp(m_pData + 4, "V2  ", 4) == 0)
            bParsed = ParseV2();
        bParsed = bParsed && m_nWidth != 0 && m_nHeight != 0;
    }
    if (!bParsed)
        ReleaseMosaic();
    return bParsed;
}

void CMosData::ReleaseMosaic()
{
    std::vector<uint8_t>().swap(m_unpacked);
    m_pData = nullptr;
    m_nSize = 0;
    m_nVersion = 0;
    m_nWidth = m_nHeight = m_nColumns = m_nRows = m_nBlockSize = 0;
    m_pPalettes = m_pOffsets = m_pBlockData = nullptr;
    m_nDataBlocks = 0;
    m_pDataBlocks = nullptr;
}

bool CMosData::ParseV1()
{
    m_nWidth = ReadLE16(m_pData + 8);
    m_nHeight = ReadLE16(m_pData + 10);
    m_nColumns = ReadLE16(m_pData + 12);
    m_nRows = ReadLE16(m_pData + 14);
    m_nBlockSize = ReadLE16(m_pData + 16);
    uint64_t nPalettes = ReadLE32(m_pData + 20);
    uint64_t nBlocks = uint64_t(m_nColumns) * m_nRows;
    // Pixels that no block covers stay transparent; blocks past the image's
    // edge cover nothing.
    uint64_t nOffsets = nPalettes + nBlocks * BLOCK_PALETTE;
    uint64_t nBlockData = nOffsets + nBlocks * 4;
    if (nPalettes < MOS_HEADER || !Fits(nPalettes, nBlockData - nPalettes))
        return false;
    m_pPalettes = m_pData + nPalettes;
    m_pOffsets = m_pData + nOffsets;
    m_pBlockData = m_pData + nBlockData;
    for (uint32_t r = 0; r < m_nRows; ++r) {
        for (uint32_t c = 0; c < m_nColumns; ++c) {
            uint64_t nPixels = uint64_t(GetBlockWidth(c)) * GetBlockHeight(r);
            if (!Fits(nBlockData + ReadLE32(m_pOffsets + 4 * (uint64_t(r) * m_nColumns + c)), nPixels))
                return false;
        }
    }
    m_nVersion = 1;
    return true;
}

bool CMosData::ParseV2()
{
    m_nWidth = ReadLE32(m_pData + 8);
    m_nHeight = ReadLE32(m_pData + 12);
    m_nDataBlocks = ReadLE32(m_pData + 16);
    uint32_t nOffset = ReadLE32(m_pData + 20);
    if (!Fits(nOffset, uint64_t(m_nDataBlocks) * sizeof(CCellBlock)))
        return false;
    m_pDataBlocks = m_pData + nOffset;
    // A block must land within the mosaic.
    for (uint32_t n = 0; n < m_nDataBlocks; ++n) {
        CCellBlock block;
        std::memcpy(&block, m_pDataBlocks + uint64_t(n) * sizeof(CCellBlock), sizeof block);
        if (uint64_t(block.nTargetX) + block.nWidth > m_nWidth || uint64_t(block.nTargetY) + block.nHeight > m_nHeight)
            return false;
    }
    m_nVersion = 2;
    return true;
}

uint32_t CMosData::GetBlockWidth(uint32_t nColumn) const
{
    return nColumn < m_nColumns ? BlockExtent(nColumn, m_nBlockSize, m_nWidth) : 0;
}

uint32_t CMosData::GetBlockHeight(uint32_t nRow) const
{
    return nRow < m_nRows ? BlockExtent(nRow, m_nBlockSize, m_nHeight) : 0;
}

const uint8_t* CMosData::GetBlockPalette(uint32_t nBlock) const
{
    if (m_nVersion != 1 || nBlock >= uint64_t(m_nColumns) * m_nRows)
        return nullptr;
    return m_pPalettes + uint64_t(nBlock) * BLOCK_PALETTE;
}

const uint8_t* CMosData::GetBlockPixels(uint32_t nBlock) const
{
    if (m_nVersion != 1 || nBlock >= uint64_t(m_nColumns) * m_nRows)
        return nullptr;
    return m_pBlockData + ReadLE32(m_pOffsets + 4 * uint64_t(nBlock));
}

const CCellBlock* CMosData::GetDataBlock(uint32_t n) const
{
    if (m_nVersion != 2 || n >= m_nDataBlocks)
        return nullptr;
    return reinterpret_cast<const CCellBlock*>(m_pDataBlocks + uint64_t(n) * sizeof(CCellBlock));
}

bool CMosData::ConvertToPixels(std::vector<uint32_t>& pixels) const
{
    if (m_nVersion != 1)
        return false;
    const CVidMode& mode = GetPixelVidMode();
    pixels.assign(size_t(m_nWidth) * m_nHeight, 0);
    for (uint32_t r = 0; r < m_nRows; ++r) {
        for (uint32_t c = 0; c < m_nColumns; ++c) {
            uint32_t nW = GetBlockWidth(c);
            uint32_t nH = GetBlockHeight(r);
            if (nW == 0 || nH == 0)
                continue; // past the image's edge
            uint32_t nBlock = r * m_nColumns + c;
            const uint8_t* pPalette = GetBlockPalette(nBlock);
            const uint8_t* pSource = GetBlockPixels(nBlock);
            uint32_t table[256];
            for (int32_t i = 0; i < 256; ++i) {
                const uint8_t* e = pPalette + 4 * i;
                table[i] = mode.PackPixel(e[2], e[1], e[0]) | 0xFF000000u;
            }
            if (pPalette[0] == 0 && pPalette[1] == 255 && pPalette[2] == 0)
                table[0] = 0;
            for (uint32_t y = 0; y < nH; ++y) {
                uint32_t* pDest = &pixels[(size_t(r) * m_nBlockSize + y) * m_nWidth + size_t(c) * m_nBlockSize];
                for (uint32_t x = 0; x < nW; ++x)
                    pDest[x] = table[*pSource++];
            }
        }
    }
    return true;
}

bool CBmpData::ParseBitmap(const uint8_t* pData, uint32_t nSize)
{
    ReleaseBitmap();
    if (pData == nullptr || nSize < BMP_HEADERS || pData[0] != 'B' || pData[1] != 'M')
        return false;
    int32_t nWidth, nHeight;
    std::memcpy(&nWidth, pData + 18, 4);
    std::memcpy(&nHeight, pData + 22, 4);
    uint16_t nBits = ReadLE16(pData + 28);
    if (nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32)
        return false;
    if (nWidth <= 0 || nHeight == 0 || nHeight == INT32_MIN)
        return false;
    uint64_t nStride = ((uint64_t(nWidth) * nBits + 31) / 32) * 4;
    uint64_t nRows = uint64_t(nHeight < 0 ? -int64_t(nHeight) : nHeight);
    uint64_t nOffset = ReadLE32(pData + 10);
    if (nOffset > nSize || nStride * nRows > nSize - nOffset)
        return false;
    if (nBits <= 8) {
        uint32_t nUsed = ReadLE32(pData + 46);
        uint32_t nAll = 1u << nBits;
        m_nColors = int32_t(nUsed == 0 || nUsed > nAll ? nAll : nUsed);
        if (uint64_t(m_nColors) * 4 > nSize - BMP_HEADERS)
            return false;
        m_pColors = pData + BMP_HEADERS;
    }
    m_nWidth = nWidth;
    m_nHeight = int32_t(nRows);
    m_bTopDown = nHeight < 0;
    m_nBitCount = nBits;
    m_nStride = uint32_t(nStride);
    m_pPixels = pData + nOffset;
    return true;
}

uint32_t CBmpData::GetRowPadding() const
{
    return m_nStride - uint32_t((uint64_t(m_nWidth) * m_nBitCount + 7) / 8);
}

const uint8_t* CBmpData::GetRow(int32_t y) const
{
    if (m_pPixels == nullptr || y < 0 || y >= m_nHeight)
        return nullptr;
    int32_t nStored = m_bTopDown ? y : m_nHeight - 1 - y;
    return m_pPixels + uint64_t(nStored) * m_nStride;
}

uint8_t CBmpData::GetPixelValue(int32_t x, int32_t y) const
{
    const uint8_t* pRow = GetRow(y);
    if (pRow == nullptr || x < 0 || x >= m_nWidth)
        return 0;
    if (m_nBitCount == 8)
        return pRow[x];
    if (m_nBitCount == 4)
        return (x & 1) == 0 ? pRow[x / 2] >> 4 : pRow[x / 2] & 0x0F;
    return 0;
}

bool CBmpData::GetPixelColor(uint32_t& nColor, int32_t x, int32_t y) const
{
    const uint8_t* pRow = GetRow(y);
    if (pRow == nullptr || x < 0 || x >= m_nWidth || m_nBitCount == 32)
        return false;
    nColor = ColorInRow(pRow, x);
    return true;
}

int32_t CBmpData::GetRowColors(uint32_t* pColors, int32_t nCount, int32_t y) const
{
    const uint8_t* pRow = GetRow(y);
    if (pRow == nullptr || m_nBitCount == 32)
        return 0;
    const int32_t nRead = std::max(0, std::min(nCount, m_nWidth));
    // One loop per pixel format: a creature fills a dozen colour ranges as
    // it is built, and asking the format again for every pixel cost as much
    // as reading it.
    if (m_nBitCount == 24) {
        for (int32_t x = 0; x < nRead; x++) {
            const uint8_t* p = pRow + 3 * x;
            pColors[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
        return nRead;
    }
    const uint32_t nColors = uint32_t(std::max(0, m_nColors));
    auto colorOf = [this, nColors](uint8_t nIndex) {
        return nIndex < nColors ? ReadLE32(m_pColors + 4 * nIndex) : 0;
    };
    if (m_nBitCount == 8) {
        for (int32_t x = 0; x < nRead; x++)
            pColors[x] = colorOf(pRow[x]);
    } else if (m_nBitCount == 4) {
        for (int32_t x = 0; x < nRead; x++)
            pColors[x] = colorOf(uint8_t((x & 1) == 0 ? pRow[x / 2] >> 4 : pRow[x / 2] & 0x0F));
    } else {
        for (int32_t x = 0; x < nRead; x++)
            pColors[x] = colorOf(0);
    }
    return nRead;
}

// x is inside the row and the bitmap is not 32-bit.
uint32_t CBmpData::ColorInRow(const uint8_t* pRow, int32_t x) const
{
    if (m_nBitCount == 24) {
        const uint8_t* p = pRow + 3 * x;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    uint8_t nIndex = 0;
    if (m_nBitCount == 8)
        nIndex = pRow[x];
    else if (m_nBitCount == 4)
        nIndex = (x & 1) == 0 ? pRow[x / 2] >> 4 : pRow[x / 2] & 0x0F;
    // An index past the colour table reads black rather than beyond it.
    return nIndex < m_nColors ? ReadLE32(m_pColors + 4 * nIndex) : 0;
}
