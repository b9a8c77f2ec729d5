#include "video/CellData.h"

#include "video/PackedData.h"

#include <algorithm>
#include <bit>
#include <cstring>


static_assert(std::endian::native == std::endian::little, "the records are read in place as little-endian");

namespace {

// True when nPixels pixels of run-length code starting at p end within the
// data (the count byte of a run included).
bool RleFits(const uint8_t* p, const uint8_t* pEnd, uint64_t nPixels, uint8_t nTransparent)
{
    uint64_t nRun = 0;
    while (nPixels > 0) {
        if (nRun > 0) {
            uint64_t n = std::min(nRun, nPixels);
            nRun -= n;
            nPixels -= n;
            continue;
        }
        if (p >= pEnd)
            return false;
        uint8_t b = *p++;
        --nPixels;
        if (b == nTransparent) {
            if (p >= pEnd)
                return false;
            nRun = *p++;
        }
    }
    return true;
}

} // namespace

bool CCellData::ParseCell(const uint8_t* pData, uint32_t nSize)
{
    ReleaseCell();
    if (pData == nullptr)
        return false;
    m_pData = pData;
    m_nSize = nSize;
    if (nSize >= 4 && pData[3] == 'C') {
        uint32_t nUnpacked = 0;
        if (!UnpackContainer(pData, nSize, m_decompressed, nUnpacked)) {
            ReleaseCell();
            return false;
        }
        m_pData = m_decompressed.data();
        m_nSize = nUnpacked;
    }
    bool bParsed = false;
    if (m_nSize >= 8 && std::memcmp(m_pData, "BAM ", 4) == 0) {
        if (std::memcmp(m_pData + 4, "V2  ", 4) == 0)
            bParsed = ParseV2();
        else if (std::memcmp(m_pData + 4, "V1  ", 4) == 0)
            bParsed = ParseV1();
    }
    if (!bParsed)
        ReleaseCell();
    return bParsed;
}

void CCellData::ReleaseCell()
{
    std::vector<uint8_t>().swap(m_decompressed);
    std::vector<uint8_t>().swap(m_frameFits);
    m_pData = nullptr;
    m_nSize = 0;
    m_pHeader = nullptr;
    m_pHeaderV2 = nullptr;
    m_pBlocks = nullptr;
    m_pFrames = nullptr;
    m_pSequences = nullptr;
    m_pFrameLookup = nullptr;
    m_pPalette = nullptr;
    m_nFrames = m_nSequences = m_nLookup = 0;
}

bool CCellData::ParseV1()
{
    if (m_nSize < sizeof(CCellHeaderV1))
        return false;
    auto pHeader = reinterpret_cast<const CCellHeaderV1*>(m_pData);
    uint64_t nFramesOffset = pHeader->nFramesOffset;
    uint32_t nSequences = GetEffectiveSequenceCount(pHeader->nSequences);
    uint64_t nSequencesOffset = nFramesOffset + 12ull * pHeader->nFrames;
    if (!Fits(nFramesOffset, 12ull * pHeader->nFrames) || !Fits(nSequencesOffset, 4ull * nSequences) ||
        !Fits(pHeader->nPaletteOffset, 4 * 256))
        return false;
    m_pHeader = pHeader;
    m_pFrames = reinterpret_cast<const CCellFrameEntry*>(m_pData + nFramesOffset);
    m_pSequences = reinterpret_cast<const CCellSequence*>(m_pData + nSequencesOffset);
    m_pPalette = m_pData + pHeader->nPaletteOffset;
    if (pHeader->nLookupOffset <= m_nSize) {
        m_pFrameLookup = m_pData + pHeader->nLookupOffset;
        m_nLookup = (m_nSize - pHeader->nLookupOffset) / 2;
    }
    m_nFrames = pHeader->nFrames;
    m_nSequences = nSequences;
    m_frameFits.resize(m_nFrames);
    for (uint32_t i = 0; i < m_nFrames; ++i)
        m_frameFits[i] = FitsV1Frame(m_pFrames[i]);
    return true;
}

bool CCellData::FitsV1Frame(const CCellFrameEntry& frame) const
{
    uint64_t nPixels = uint64_t(frame.nWidth) * frame.nHeight;
    uint32_t nOffset = frame.GetDataOffset();
    if (frame.IsRaw())
        return Fits(nOffset, nPixels);
    return nOffset <= m_nSize && RleFits(m_pData + nOffset, m_pData + m_nSize, nPixels, m_pHeader->nTransparent);
}

bool CCellData::ParseV2()
{
    if (m_nSize < sizeof(CCellHeaderV2))
        return false;
    auto pHeader = reinterpret_cast<const CCellHeaderV2*>(m_pData);
    uint32_t nSequences = GetEffectiveSequenceCount(pHeader->nSequences);
    if (!Fits(pHeader->nFramesOffset, 12ull * pHeader->nFrames) ||
        !Fits(pHeader->nSequencesOffset, 4ull * nSequences) || !Fits(pHeader->nBlocksOffset, 28ull * pHeader->nBlocks))
        return false;
    m_pHeaderV2 = pHeader;
    m_pFrames = reinterpret_cast<const CCellFrameEntry*>(m_pData + pHeader->nFramesOffset);
    m_pSequences = reinterpret_cast<const CCellSequence*>(m_pData + pHeader->nSequencesOffset);
    m_pBlocks = reinterpret_cast<const CCellBlock*>(m_pData + pHeader->nBlocksOffset);
    m_nFrames = pHeader->nFrames;
    m_nSequences = nSequences;
    m_frameFits.resize(m_nFrames);
    for (uint32_t i = 0; i < m_nFrames; ++i)
        m_frameFits[i] = uint64_t(m_pFrames[i].GetFirstBlock()) + m_pFrames[i].GetBlockCount() <= pHeader->nBlocks;
    return true;
}

const CCellFrameEntry* CCellData::GetFrameEntry(uint16_t nSequence, uint16_t nFrame) const
{
    if (m_pSequences == nullptr || nSequence >= m_nSequences)
        return nullptr;
    uint32_t nElement = uint32_t(m_pSequences[nSequence].nFirst) + nFrame;
    uint32_t nIndex = nElement;
    if (m_pHeader != nullptr) {
        if (nElement >= m_nLookup)
            return nullptr;
        uint16_t nLookup;
        std::memcpy(&nLookup, m_pFrameLookup + 2 * nElement, 2);
        nIndex = nLookup;
    }
    if (nIndex >= m_nFrames || !m_frameFits[nIndex])
        return nullptr;
    return m_pFrames + nIndex;
}

const uint8_t* CCellData::GetFrameData(const CCellFrameEntry* pFrame) const
{
    if (m_pHeader == nullptr || pFrame == nullptr)
        return nullptr;
    return m_pData + pFrame->GetDataOffset();
}

uint32_t CCellData::GetSequenceCount() const
{
    if (m_pHeaderV2 != nullptr)
        return m_pHeaderV2->nSequences;
    return m_pHeader != nullptr ? m_pHeader->nSequences : 0;
}

// ---- Frame decoding ----

namespace {

// How one decoded pixel reaches the destination. Put writes a pixel of a
// palette index; Run writes n pixels of the transparent index.
struct PutOpaque { // transparent pixels are written as 0 too
    const uint32_t* pTable;
    void Put(uint32_t& d, uint8_t i) const { d = pTable[i]; }
    void Run(uint32_t* d, int64_t n) const { std::fill_n(d, n, 0u); }
};

struct PutKeyed { // colour 0 leaves the destination alone
    const uint32_t* pTable;
    void Put(uint32_t& d, uint8_t i) const
    {
        uint32_t c = pTable[i];
        if (c != 0)
            d = c;
    }
    void Run(uint32_t*, int64_t) const {}
};

struct PutMask { // only the destination's alpha changes
    uint8_t nTransparent;
    bool bRaw;
    void Fade(uint32_t& d) const { d = (d & 0x00FFFFFF) | (((d >> 24) * nTransparent) >> 8) << 24; }
    void Put(uint32_t& d, uint8_t i) const
    {
        if (i == nTransparent)
            Fade(d);
        else if (bRaw)
            d &= 0x00FFFFFF;
    }
    void Run(uint32_t* d, int64_t n) const
    {
        for (int64_t k = 0; k < n; ++k)
            Fade(d[k]);
    }
};

template <typename TPut>
void DecodeRaw(const TPut& put, const uint8_t* pData, int32_t nWidth, const CRect& rVisible, uint32_t* pFirstRow,
               int64_t nRowStep)
{
    for (int32_t y = rVisible.top; y < rVisible.bottom; ++y) {
        const uint8_t* pSrc = pData + int64_t(y) * nWidth + rVisible.left;
        uint32_t* pDst = pFirstRow + (y - rVisible.top) * nRowStep;
        for (int32_t x = 0, n = rVisible.Width(); x < n; ++x)
            put.Put(pDst[x], pSrc[x]);
    }
}

// A run-length stream: the next byte and the transparent pixels still owed.
struct RleStream {
    const uint8_t* p;
    uint8_t nTransparent;
    uint32_t nRun = 0;

    void Skip(int64_t nPixels)
    {
        while (nPixels > 0) {
            if (nRun > 0) {
                uint32_t n = uint32_t(std::min<int64_t>(nRun, nPixels));
                nRun -= n;
                nPixels -= n;
                continue;
            }
            if (*p++ == nTransparent)
                nRun = *p++;
            --nPixels;
        }
    }

    template <typename TPut>
    void Emit(const TPut& put, uint32_t* pDst, int32_t nPixels)
    {
        int32_t x = 0;
        while (x < nPixels) {
            if (nRun > 0) {
                int32_t n = int32_t(std::min<int64_t>(nRun, nPixels - x));
                put.Run(pDst + x, n);
                nRun -= uint32_t(n);
                x += n;
                continue;
            }
            uint8_t b = *p++;
            if (b == nTransparent)
                nRun = *p++;
            put.Put(pDst[x++], b);
        }
    }
};

template <typename TPut>
void DecodeRle(const TPut& put, const uint8_t* pData, uint8_t nTransparent, int32_t nWidth, const CRect& rVisible,
               uint32_t* pFirstRow, int64_t nRowStep)
{
    RleStream stream{pData, nTransparent};
    stream.Skip(int64_t(rVisible.top) * nWidth);
    for (int32_t y = rVisible.top; y < rVisible.bottom; ++y) {
        stream.Skip(rVisible.left);
        stream.Emit(put, pFirstRow + (y - rVisible.top) * nRowStep, rVisible.Width());
        stream.Skip(nWidth - rVisible.right);
    }
}

template <typename TPut>
void DecodeWith(const TPut& put, const CCellData& cell, const CCellFrameEntry* pFrame, const CRect& rVisible,
                uint32_t* pFirstRow, int64_t nRowStep)
{
    const uint8_t* pData = cell.GetFrameData(pFrame);
    if (cell.IsFrameRle(pFrame))
        DecodeRle(put, pData, cell.GetTransparentIndex(), pFrame->nWidth, rVisible, pFirstRow, nRowStep);
    else
        DecodeRaw(put, pData, pFrame->nWidth, rVisible, pFirstRow, nRowStep);
}

// Copies the outermost pixels of the W x H area at p one pixel outward, so
// that filtering at the edges samples the frame's own colours.
void FillCellBorder(uint32_t* p, int64_t nRowStep, int32_t nWidth, int32_t nHeight)
{
    uint32_t* pLast = p + (nHeight - 1) * nRowStep;
    for (int32_t i = 0; i < nWidth; ++i) {
        p[i - nRowStep] = p[i];
        pLast[i + nRowStep] = pLast[i];
    }
    for (int32_t j = 0; j < nHeight; ++j) {
        uint32_t* pRow = p + j * nRowStep;
        pRow[-1] = pRow[0];
        pRow[nWidth] = pRow[nWidth - 1];
    }
    p[-nRowStep - 1] = p[0];
    p[-nRowStep + nWidth] = p[nWidth - 1];
    pLast[nRowStep - 1] = pLast[0];
    pLast[nRowStep + nWidth] = pLast[nWidth - 1];
}

} // namespace

bool DecodeCellFrame(const CCellData& cell, const CCellFrameEntry* pFrame, uint32_t* pPixels, int32_t nPitch,
                     CPoint ptDest, const CRect& rClip, uint32_t dwFlags, CPoint ptOffset, bool bMask,
                     const uint32_t* pPalette)
{
    if (cell.GetHeader() == nullptr || cell.GetFrameData(pFrame) == nullptr)
        return false;
    int32_t nWidth = pFrame->nWidth;
    int32_t nHeight = pFrame->nHeight;
    CRect rVisible(std::max(rClip.left - ptDest.x - ptOffset.x, ptOffset.x),
                   std::max(rClip.top - ptDest.y - ptOffset.y, ptOffset.y),
                   std::min(rClip.right - ptDest.x - ptOffset.x, nWidth - ptOffset.x),
                   std::min(rClip.bottom - ptDest.y - ptOffset.y, nHeight - ptOffset.y));
    if (rVisible.Width() < 1 || rVisible.Height() <= 0)
        return false;
    if (dwFlags & CELL_FLAG_BORDER) {
        ptDest.x += 1;
        ptDest.y += 1;
    }
    int64_t nRowStep = nPitch / 4;
    uint32_t* pFirstRow = pPixels + (ptDest.y + rVisible.top) * nRowStep + ptDest.x + rVisible.left;
    uint8_t nTransparent = cell.GetTransparentIndex();
    if (bMask) {
        DecodeWith(PutMask{nTransparent, !cell.IsFrameRle(pFrame)}, cell, pFrame, rVisible, pFirstRow, nRowStep);
    } else {
        // The transparent index and the key colour (pure green, alpha 0) draw as 0.
        uint32_t table[256];
        for (int32_t i = 0; i < 256; ++i)
            table[i] = (i == nTransparent || pPalette[i] == 0x0000FF00) ? 0 : pPalette[i];
        if (dwFlags & CELL_FLAG_WRITE_TRANSPARENT)
            DecodeWith(PutOpaque{table}, cell, pFrame, rVisible, pFirstRow, nRowStep);
        else
            DecodeWith(PutKeyed{table}, cell, pFrame, rVisible, pFirstRow, nRowStep);
    }
    if (dwFlags & CELL_FLAG_BORDER)
        FillCellBorder(pPixels + ptDest.y * nRowStep + ptDest.x, nRowStep, rVisible.Width(), rVisible.Height());
    return true;
}
