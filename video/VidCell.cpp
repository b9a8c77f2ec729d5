#include "video/VidCell.h"

#include <algorithm>

#include "app/Options.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPolygon.h"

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

bool CVidCell::Render(int32_t x, int32_t y, const CRect& rClip, const void* pWallPolygons, int32_t nPolygons,
                      uint32_t dwFlags, int32_t nAlpha)
{
    // The wall polygons are only read by the fill; its edge lists are scratch.
    auto pWalls = static_cast<CVidPolygon*>(const_cast<void*>(pWallPolygons));
    return RenderTexture(x, y, rClip, pWalls, nPolygons, dwFlags | VID_DRAW_BORDER | VID_DRAW_BLEND_ALPHA, nAlpha);
}

namespace {

// The whole UI area: the clip of the draws that name none.
CRect UIArea()
{
    return CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
}

uint8_t AlphaOfTransparency(int32_t nTransparency)
{
    return nTransparency == -1 ? 255 : uint8_t(255 - nTransparency);
}

} // namespace

void CVidCell::PrepareDrawPalette(uint32_t dwFlags, uint8_t nAlpha)
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || pCell->GetPalette() == nullptr)
        return;
    if (!m_bPaletteSet)
        m_cPalette.SetPalette(const_cast<uint8_t*>(pCell->GetPalette()), VID_PALETTE_SIZE, 0);
    m_cPalette.Realize(g_drawPalette, dwFlags, this, nAlpha);
    if (!m_bShadow)
        g_drawPalette[1] = 0;
    if (m_nCurrentFrame == 0 && ReadOptionInt("Program Options", "First Frame Outline", 0) != 0) {
        // Opaque, or the blend would hide the outline altogether.
        const uint32_t nRed = GetPixelVidMode().ConvertColor(0xFF) | 0xFF000000;
        std::fill(g_drawPalette + 2, g_drawPalette + VID_PALETTE_SIZE, nRed);
    }
}

uint32_t* CVidCell::DecodeIntoScratch(uint32_t dwFlags)
{
    const int32_t nWidth = m_pFrame->nWidth;
    const int32_t nHeight = m_pFrame->nHeight;
    const int32_t nBorder = (dwFlags & VID_DRAW_BORDER) ? 2 : 0;
    if (nWidth + nBorder > DRAW_SCRATCH_SIZE || nHeight + nBorder > DRAW_SCRATCH_SIZE - 2)
        return nullptr;
    uint32_t* pArea = DrawAllocScratch(nWidth + nBorder, nHeight + nBorder, GL_LINEAR);
    DecodeFrame(pArea, DrawGetScratchPitch(), CPoint(), CRect(0, 0, nWidth, nHeight),
                dwFlags | VID_DRAW_KEEP_TRANSPARENT, CPoint(), false);
    return pArea;
}

bool CVidCell::RenderTexture(int32_t x, int32_t y, const CRect& rClip, CVidPolygon* pWallPolygons,
                             int32_t nPolygons, uint32_t dwFlags, int32_t nAlpha)
{
    if (m_pFrame == nullptr && !GetFrame())
        return false;
    const int32_t nWidth = m_pFrame->nWidth;
    const int32_t nHeight = m_pFrame->nHeight;
    const CSize maxSize = CVidMode::GetMaxCellSize();
    if (nWidth == 0 || nHeight == 0 || nWidth > maxSize.cx || nHeight > maxSize.cy) {
        m_pFrame = nullptr;
        return nWidth == 0 || nHeight == 0;
    }
    const uint8_t nDrawAlpha = nAlpha == -1 ? 255 : uint8_t(nAlpha);
    const CPoint ptTopLeft(x - m_pFrame->nCenterX, y - m_pFrame->nCenterY);
    if (RenderPages(ptTopLeft.x, ptTopLeft.y, rClip, dwFlags, nDrawAlpha))
        return true;
    PrepareDrawPalette(dwFlags, nDrawAlpha);
    uint32_t* pArea = DecodeIntoScratch(dwFlags);
    if (pArea != nullptr && pWallPolygons != nullptr) {
        // Walls stand in screen coordinates; the area holds the frame
        // unmirrored, so the fill mirrors where the draw will.
        const int32_t nPitch = DrawGetScratchPitch();
        if (dwFlags & VID_DRAW_BORDER)
            pArea += nPitch / 4 + 1;
        const CRect rFrame(ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + nWidth, ptTopLeft.y + nHeight);
        uint32_t nFillFlags = 2;
        if (dwFlags & VID_DRAW_MIRROR_X)
            nFillFlags |= POLYGON_MIRROR_X;
        if (dwFlags & VID_DRAW_MIRROR_Y)
            nFillFlags |= POLYGON_MIRROR_Y;
        for (int32_t i = 0; i < nPolygons; ++i)
            pWallPolygons[i].Fill(pArea, nPitch, rFrame, 0, nFillFlags, CPoint());
    }
    if (pArea != nullptr && !(dwFlags & VID_DRAW_DECODE_ONLY)) {
        DrawSetWhite(dwFlags);
        DrawTextureFromScratch(ptTopLeft.x, ptTopLeft.y, CRect(0, 0, nWidth, nHeight), CSize(nWidth, nHeight),
                               rClip, dwFlags);
    }
    m_pFrame = nullptr;
    return true;
}

bool CVidCell::RenderAt(int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency)
{
    PrepareDrawPalette(dwFlags, AlphaOfTransparency(nTransparency));
    return RenderClipped(x, y, UIArea(), dwFlags);
}

bool CVidCell::RenderClipped(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags)
{
    if (m_pFrame == nullptr && !GetFrame())
        return false;
    // Composing goes into the canvas, where the other composing draws put it.
    if (dwFlags & VID_DRAW_DECODE_ONLY)
        return RenderPolygons(x, y, GetPixelVidMode().m_rDraw, rClip, dwFlags, false);
    const int32_t nWidth = m_pFrame->nWidth;
    const int32_t nHeight = m_pFrame->nHeight;
    const CPoint ptTopLeft(x - m_pFrame->nCenterX, y - m_pFrame->nCenterY);
    if (RenderPages(ptTopLeft.x, ptTopLeft.y, rClip, dwFlags, 255))
        return true;
    if (nWidth > 0 && nHeight > 0 && DecodeIntoScratch(dwFlags) != nullptr) {
        DrawSetWhite(dwFlags);
        DrawTextureFromScratch(ptTopLeft.x, ptTopLeft.y, CRect(0, 0, nWidth, nHeight), CSize(nWidth, nHeight),
                               rClip, dwFlags);
    }
    m_pFrame = nullptr;
    return true;
}

bool CVidCell::RenderShaded(int32_t x, int32_t y, const CRect& rDraw, uint32_t dwFlags, int32_t nTransparency,
                            bool bKeepPalette)
{
    if (!bKeepPalette)
        PrepareDrawPalette(dwFlags, AlphaOfTransparency(nTransparency));
    return RenderPolygons(x, y, rDraw, UIArea(), dwFlags, bKeepPalette);
}

bool CVidCell::RenderPolygons(int32_t x, int32_t y, const CRect& rSize, const CRect& rClip, uint32_t dwFlags,
                              bool bMask)
{
    if (m_pFrame == nullptr && !GetFrame())
        return false;
    const int32_t nWidth = m_pFrame->nWidth;
    const int32_t nHeight = m_pFrame->nHeight;
    const CPoint ptTopLeft(x - m_pFrame->nCenterX, y - m_pFrame->nCenterY);
    // The canvas is the last reserved nearest area; nothing is written past
    // it or past the scratch texture, whatever the positions.
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(rSize, rCanvas);
    // A border would spill one pixel around the frame, outside the canvas.
    const uint32_t dwDecode = dwFlags & ~VID_DRAW_BORDER;
    if (dwFlags & VID_DRAW_DECODE_ONLY) {
        const CRect rFrame(ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + nWidth, ptTopLeft.y + nHeight);
        DecodeFrame(pCanvas, DrawGetScratchPitch(), ptTopLeft, ClampToClip(ClampToClip(rFrame, rClip), rCanvas),
                    dwDecode, CPoint(), bMask);
    } else {
        DecodeFrame(pCanvas, DrawGetScratchPitch(), CPoint(), ClampToClip(CRect(0, 0, nWidth, nHeight), rCanvas),
                    dwDecode, CPoint(), bMask);
    }
    DrawSetWhite(dwFlags);
    if (!(dwFlags & VID_DRAW_DECODE_ONLY))
        DrawTextureFromScratch(ptTopLeft.x, ptTopLeft.y, CRect(0, 0, nWidth, nHeight),
                               CSize(rSize.Width(), rSize.Height()), rClip, dwFlags & ~VID_DRAW_BORDER);
    m_pFrame = nullptr;
    return true;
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
