#include "video/VidCell.h"

#include <algorithm>

CVidCell::CVidCell() = default;

CVidCell::CVidCell(const CResRef& resRef)
{
    m_cResCell.SetResRef(resRef);
}

CVidCell::CVidCell(const CResRef& resRef, bool bDemand) : CVidCell(resRef)
{
    if (bDemand)
        m_cResCell.Demand();
}

CVidCell::~CVidCell() = default;

const CCellData* CVidCell::GetCellData() const
{
    CRes* pRes = m_cResCell.m_pRes;
    if (pRes == nullptr || pRes->Demand() == nullptr)
        return nullptr;
    // The animation resource class carries the parsed form; an object of
    // another class (no animation class installed) has none.
    auto pCell = dynamic_cast<const CCellData*>(pRes);
    return pCell != nullptr && pCell->IsCellParsed() ? pCell : nullptr;
}

bool CVidCell::FrameAdvance()
{
    ++m_nCurrentFrame;
    return true;
}

bool CVidCell::FrameDecrement()
{
    --m_nCurrentFrame;
    return true;
}

bool CVidCell::SequenceSet(uint16_t nSequence)
{
    m_nCurrentSequence = nSequence;
    return true;
}

bool CVidCell::FrameSet(uint16_t nFrame)
{
    m_nCurrentFrame = int16_t(nFrame);
    return true;
}

uint16_t CVidCell::GetNumberSequences()
{
    const CCellData* pCell = GetCellData();
    return pCell != nullptr ? uint16_t(GetEffectiveSequenceCount(pCell->GetSequenceCount())) : 0;
}

uint8_t CVidCell::GetSequenceLength(uint16_t nSequence)
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || nSequence >= GetNumberSequences())
        return 0;
    return uint8_t(pCell->GetSequences()[nSequence].nFrames);
}

bool CVidCell::IsEndOfSequence()
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || m_nCurrentSequence >= GetNumberSequences())
        return false;
    int32_t nCount = pCell->GetSequences()[m_nCurrentSequence].nFrames;
    return m_nCurrentFrame == nCount - 1 || nCount == 0;
}

bool CVidCell::IsPastEndOfSequence()
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || m_nCurrentSequence >= GetNumberSequences())
        return false;
    int32_t nCount = pCell->GetSequences()[m_nCurrentSequence].nFrames;
    return m_nCurrentFrame > nCount - 1 || nCount == 0;
}

const CCellSequence* CVidCell::GetResHeader()
{
    const CCellData* pCell = GetCellData();
    return pCell != nullptr ? pCell->GetSequences() : nullptr;
}

const CCellFrameEntry* CVidCell::GetFrameHeader(uint16_t nSequence, uint16_t nFrame)
{
    const CCellData* pCell = GetCellData();
    return pCell != nullptr ? pCell->GetFrameEntry(nSequence, nFrame) : nullptr;
}

void CVidCell::Normalize(const CCellData& cell, uint16_t& nSequence, int16_t& nFrame) const
{
    if (nSequence >= GetEffectiveSequenceCount(cell.GetSequenceCount()))
        nSequence = 0;
    int32_t nCount = cell.GetSequences()[nSequence].nFrames;
    int32_t n = nFrame;
    if (n >= nCount)
        n = m_bLooping ? (nCount < 1 ? 0 : n % nCount) : nCount - 1;
    if (n < 0) {
        if (m_bLooping && nCount >= 1) {
            n = nCount + n % nCount;
            if (n == nCount)
                n = 0;
        } else {
            n = 0;
        }
    }
    nFrame = int16_t(n);
}

bool CVidCell::GetFrame()
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr)
        return false;
    Normalize(*pCell, m_nCurrentSequence, m_nCurrentFrame);
    m_pFrame = pCell->GetFrameEntry(m_nCurrentSequence, uint16_t(m_nCurrentFrame));
    return m_pFrame != nullptr;
}

const CCellFrameEntry* CVidCell::LookUpCurrentFrame(bool& bNoLink)
{
    bNoLink = m_cResCell.m_pRes == nullptr;
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr)
        return nullptr;
    uint16_t nSequence = m_nCurrentSequence;
    int16_t nFrame = m_nCurrentFrame;
    Normalize(*pCell, nSequence, nFrame);
    return pCell->GetFrameEntry(nSequence, uint16_t(nFrame));
}

bool CVidCell::GetCurrentCenterPoint(CPoint& ptCenter)
{
    bool bNoLink;
    const CCellFrameEntry* pFrame = LookUpCurrentFrame(bNoLink);
    if (bNoLink)
        ptCenter = CPoint(0, 0);
    else if (pFrame != nullptr)
        ptCenter = CPoint(pFrame->nCenterX, pFrame->nCenterY);
    return pFrame != nullptr;
}

bool CVidCell::GetCurrentFrameSize(CSize& size)
{
    bool bNoLink;
    const CCellFrameEntry* pFrame = LookUpCurrentFrame(bNoLink);
    if (bNoLink)
        size = CSize(0, 0);
    else if (pFrame != nullptr)
        size = CSize(pFrame->nWidth, pFrame->nHeight);
    return pFrame != nullptr;
}

void CVidCell::ResolveCurrent(uint16_t& nSequence, int16_t& nFrame) const
{
    if (nFrame == -1) {
        nSequence = m_nCurrentSequence;
        nFrame = m_nCurrentFrame;
    } else if (nSequence == 0xFFFF) {
        nSequence = m_nCurrentSequence;
    }
}

bool CVidCell::GetFrameCenterPoint(uint16_t nSequence, int16_t nFrame, CPoint& ptCenter)
{
    ResolveCurrent(nSequence, nFrame);
    const CCellFrameEntry* pFrame = GetFrameHeader(nSequence, uint16_t(nFrame));
    if (pFrame == nullptr)
        return false;
    ptCenter = CPoint(pFrame->nCenterX, pFrame->nCenterY);
    return true;
}

bool CVidCell::GetFrameSize(uint16_t nSequence, int16_t nFrame, CSize& size)
{
    ResolveCurrent(nSequence, nFrame);
    const CCellFrameEntry* pFrame = GetFrameHeader(nSequence, uint16_t(nFrame));
    if (pFrame == nullptr)
        return false;
    size = CSize(pFrame->nWidth, pFrame->nHeight);
    return true;
}

void CVidCell::SetPalette(uint8_t* pEntries, int32_t nEntries, uint16_t nType)
{
    if (pEntries != nullptr) {
        m_cPalette.SetPalette(pEntries, nEntries, nType);
        m_bPaletteSet = 1;
    } else {
        m_cPalette.SetPalette(nullptr, 0, 0);
        m_bPaletteSet = 0;
    }
}

void CVidCell::SetPalette(const CVidPalette& palette)
{
    m_cPalette.CopyFrom(palette);
    m_bPaletteSet = 1;
}

void CVidCell::RealizePalette(uint32_t dwFlags)
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || pCell->GetPalette() == nullptr)
        return;
    // The resource's palette is only read: plain palettes are never written
    // through by the realization.
    if (!m_bPaletteSet)
        m_cPalette.SetPalette(const_cast<uint8_t*>(pCell->GetPalette()), VID_PALETTE_SIZE, 0);
    m_cPalette.Realize(g_drawPalette, dwFlags, this, 255);
}

bool CVidCell::DecodeFrame(uint32_t* pPixels, int32_t nPitch, CPoint ptDest, const CRect& rClip, uint32_t dwFlags,
                           CPoint ptOffset, bool bMask)
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr)
        return false;
    return DecodeCellFrame(*pCell, m_pFrame, pPixels, nPitch, ptDest, rClip, dwFlags, ptOffset, bMask, g_drawPalette);
}

bool CVidCell::RenderToPixels(uint32_t* pPixels, int32_t nPitch, int32_t x, int32_t y, const CRect& rClip,
                              uint32_t dwFlags, CPoint ptOffset)
{
    if (m_pFrame == nullptr && !GetFrame())
        return false;
    if (m_cResCell.m_pRes == nullptr)
        return false;
    CPoint ptDest(x - m_pFrame->nCenterX, y - m_pFrame->nCenterY);
    DecodeFrame(pPixels, nPitch, ptDest, rClip, dwFlags, ptOffset, false);
    m_pFrame = nullptr;
    return true;
}

bool CVidCell::Render(int32_t, int32_t, const CRect&, const void*, int32_t, uint32_t, int32_t)
{
    // Drawing goes through the GL layer's scratch textures, which this
    // module does not have yet: nothing is drawn, and the cached frame is
    // dropped as after every draw.
    m_pFrame = nullptr;
    return false;
}

void CVidCell::GetFrameRect(int32_t x, int32_t y, const CRect& rClip, CRect& rFrame, bool bGrow)
{
    rFrame = CRect();
    if (m_pFrame == nullptr && !GetFrame())
        return;
    int32_t nLeft = x - m_pFrame->nCenterX;
    int32_t nTop = y - m_pFrame->nCenterY;
    CRect r(nLeft, nTop, nLeft + m_pFrame->nWidth, nTop + m_pFrame->nHeight);
    if (bGrow) {
        r.right = std::max(r.right, nLeft + m_pFrame->nCenterX + 16);
        r.bottom = std::max(r.bottom, nTop + m_pFrame->nCenterY + 16);
    }
    rFrame = CRect(std::clamp(r.left, rClip.left, rClip.right), std::clamp(r.top, rClip.top, rClip.bottom),
                   std::clamp(r.right, rClip.left, rClip.right), std::clamp(r.bottom, rClip.top, rClip.bottom));
    m_pFrame = nullptr;
}
