// The video mode's drawing members: the composition canvas, the entry points
// relative to the draw rectangle, and screenshots.
//
// Screenshot file (24-bit BMP, all fields little-endian):
//   offset size field
//   0      2    "BM"
//   2      4    file size
//   6      4    two reserved u16, 0
//   10     4    offset of the pixels: 54
//   14     4    information header size: 40
//   18     4    width
//   22     4    height (positive: rows bottom-up)
//   26     2    planes: 1
//   28     2    bits per pixel: 24
//   30     4    compression: 0
//   34     4    image size: 0
//   38     8    horizontal and vertical resolution: 0
//   46     4    colours used: 0 (no colour table)
//   50     4    important colours: 0
//   54     ...  rows of blue, green, red bytes, each padded with zeros to a
//               multiple of 4

#include "video/VidMode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL2/SDL_log.h>

#include "foundation/CString.h"
#include "foundation/File.h"
#include "resource/ResourceIndex.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidFont.h"
#include "video/VidPolygon.h"

namespace {

constexpr uint32_t kBmpHeaderSize = 54;
// Colours used: a true-colour picture has no colour table, and a count
// there (2^24 was once written) makes readers look for one and refuse the file.
constexpr uint32_t kBmpColorsUsed = 0;
// The application's short name, which begins every screenshot's name.
const char kShotPrefix[] = "Ostrl";
const char kShotFolder[] = "home:/ScrnShot/";

CRect Offset(const CRect& r, int32_t dx, int32_t dy)
{
    return CRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

void PutU16(uint8_t*& p, uint16_t n)
{
    *p++ = uint8_t(n);
    *p++ = uint8_t(n >> 8);
}

void PutU32(uint8_t*& p, uint32_t n)
{
    PutU16(p, uint16_t(n));
    PutU16(p, uint16_t(n >> 16));
}

void WriteBmpHeaders(uint8_t* p, int32_t nWidth, int32_t nHeight, uint32_t nSize)
{
    PutU16(p, 0x4D42); // "BM"
    PutU32(p, nSize);
    PutU16(p, 0);
    PutU16(p, 0);
    PutU32(p, kBmpHeaderSize);
    PutU32(p, 40);
    PutU32(p, uint32_t(nWidth));
    PutU32(p, uint32_t(nHeight));
    PutU16(p, 1);
    PutU16(p, 24);
    PutU32(p, 0);
    PutU32(p, 0);
    PutU32(p, 0);
    PutU32(p, 0);
    PutU32(p, kBmpColorsUsed);
    PutU32(p, 0);
}

} // namespace

void CVidMode::SetViewRect(const CRect& r)
{
    // The canvas is one scratch area: a view larger than the scratch texture
    // composes into as much of it as fits (the composing calls clip to it).
    const int32_t nWidth = std::clamp(r.Width(), 0, DRAW_SCRATCH_SIZE);
    const int32_t nHeight = std::clamp(r.Height(), 0, DRAW_SCRATCH_SIZE - 2);
    if ((nWidth != r.Width() || nHeight != r.Height()) &&
        (r.Width() != m_rDraw.Width() || r.Height() != m_rDraw.Height()))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "view %d x %d composed in its top-left %d x %d only", r.Width(),
                    r.Height(), nWidth, nHeight);
    DrawAllocScratch(nWidth, nHeight, GL_NEAREST);
    m_rDraw = r;
}

int32_t CVidMode::RenderCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency)
{
    return pCell->RenderShaded(x, y, m_rDraw, dwFlags | VID_DRAW_DECODE_ONLY, nTransparency, false);
}

int32_t CVidMode::RenderCellShadedKeepPalette(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags,
                                              int32_t nTransparency)
{
    return pCell->RenderShaded(x, y, m_rDraw, dwFlags | VID_DRAW_DECODE_ONLY, nTransparency, true);
}

int32_t CVidMode::RenderCellInRect(CVidCell* pCell, int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags)
{
    return pCell->RenderPolygons(x, y, m_rDraw, rClip, dwFlags | VID_DRAW_DECODE_ONLY, false);
}

int32_t CVidMode::DrawPolygon(CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour, uint32_t nFlags,
                              CPoint ptOffset, bool bAlternate)
{
    DrawSetWhite(0);
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(m_rDraw, rCanvas);
    // The fill's buffer starts at its clip's corner: cut the clip to the
    // canvas and start there.
    const CRect r = ClampToClip(rClip, rCanvas);
    if (r.Width() <= 0 || r.Height() <= 0)
        return 0;
    const int32_t nPitch = DrawGetScratchPitch();
    uint32_t* pStart = pCanvas + r.top * (nPitch / 4) + r.left;
    if (bAlternate)
        return pPolygon->FillDithered(pStart, nPitch, r, nColour, nFlags, ptOffset);
    return pPolygon->Fill(pStart, nPitch, r, nColour, nFlags, ptOffset);
}

int32_t CVidMode::FillQuad(uint32_t dwFlags, const CRect* pRect, CPoint ptOffset)
{
    if (pRect == nullptr)
        return 0;
    const CVidPolygonVertex corners[4] = {
        {uint16_t(pRect->left), uint16_t(pRect->top)},
        {uint16_t(pRect->right), uint16_t(pRect->top)},
        {uint16_t(pRect->right), uint16_t(pRect->bottom)},
        {uint16_t(pRect->left), uint16_t(pRect->bottom)},
    };
    CVidPolygon polygon;
    polygon.SetVertices16(corners, 4);
    uint32_t nFlags = 2;
    if (dwFlags & VID_DRAW_MIRROR_X)
        nFlags |= POLYGON_MIRROR_X;
    if (dwFlags & VID_DRAW_MIRROR_Y)
        nFlags |= POLYGON_MIRROR_Y;
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(m_rDraw, rCanvas);
    if (rCanvas.Width() <= 0 || rCanvas.Height() <= 0)
        return 0;
    return polygon.Fill(pCanvas, DrawGetScratchPitch(), rCanvas, 0, nFlags, ptOffset);
}

int32_t CVidMode::RenderCell(const CRect& rTexture, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                             const CRect& rClip, uint32_t dwFlags)
{
    if (dwFlags & VID_DRAW_MIRROR_X)
        nCenterX = rTexture.Width() - nCenterX;
    if (dwFlags & VID_DRAW_MIRROR_Y)
        nCenterY = rTexture.Height() - nCenterY;
    DrawAllocScratch(0, 0, GL_NEAREST);
    DrawTextureFromScratch(x - nCenterX, y - nCenterY, rTexture, CSize(m_rDraw.Width(), m_rDraw.Height()), rClip,
                           dwFlags | VID_DRAW_BLEND_ALPHA);
    return 1;
}

int32_t CVidMode::RenderCellClipped(CVidCell* pCell, int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags)
{
    return pCell->RenderClipped(m_rDraw.left + x, m_rDraw.top + y, Offset(rClip, m_rDraw.left, m_rDraw.top),
                                dwFlags | VID_DRAW_BORDER | VID_DRAW_KEEP_TRANSPARENT | VID_DRAW_BLEND_ALPHA);
}

int32_t CVidMode::RenderCellAt(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency)
{
    return pCell->RenderAt(m_rDraw.left + x, m_rDraw.top + y,
                           dwFlags | VID_DRAW_KEEP_TRANSPARENT | VID_DRAW_BLEND_ALPHA, nTransparency);
}

void CVidMode::DrawEllipse(CPoint ptCentre, CSize radii, const CRect& rClip, uint32_t nColour)
{
    DrawEllipseRing(CPoint(ptCentre.x + m_rDraw.left, ptCentre.y + m_rDraw.top), radii,
                    Offset(rClip, m_rDraw.left, m_rDraw.top), nColour);
}

int32_t CVidMode::DrawPolygonOutline(CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour)
{
    return pPolygon->DrawOutline(rClip, nColour);
}

void CVidMode::DrawPolylineLoop(const CPoint* pPoints, int32_t nCount, const CRect& rClip, uint32_t nColour,
                                CPoint ptOffset)
{
    if (nCount < 1)
        return;
    ::DrawPolylineLoop(pPoints, nCount, rClip, nColour, ptOffset);
}

int32_t CVidMode::TextOut(CVidFont* pFont, const char* pszText, int32_t x, int32_t y, const CRect& rClip)
{
    if (pszText == nullptr || pszText[0] == '\0')
        return 0;
    return pFont->TextOut(pszText, m_rDraw.left + x, m_rDraw.top + y, Offset(rClip, m_rDraw.left, m_rDraw.top));
}

bool CVidMode::SaveScreenShot()
{
    CreateFolders(kShotFolder);
    CString strName;
    strName.Format("%s%s%03u.bmp", kShotFolder, kShotPrefix, m_nScreenShotNumber);
    while (FileExistsAlias(strName)) {
        ++m_nScreenShotNumber;
        strName.Format("%s%s%03u.bmp", kShotFolder, kShotPrefix, m_nScreenShotNumber);
    }
    uint8_t* pBuffer = nullptr;
    uint32_t nSize = 0;
    if (!SaveBitmap(pBuffer, CRect(0, 0, m_nWindowWidth, m_nWindowHeight), nSize, 1))
        return false;
    // The resolved path lives in a ring of the SQL engine: keep a copy.
    const CString strPath = ResolveAliasPath(strName);
    CFile file;
    bool bWritten = false;
    if (file.Open(strPath, FILE_MODE_CREATE | FILE_MODE_WRITE)) {
        bWritten = file.Write(pBuffer, nSize);
        file.Close();
    }
    delete[] pBuffer;
    return bWritten;
}

bool CVidMode::SaveBitmap(uint8_t*& pBuffer, const CRect& rWindow, uint32_t& nSize, int32_t nReduction)
{
    return BuildBitmap(pBuffer, rWindow, nSize, nReduction);
}

bool CVidMode::BuildBitmap(uint8_t*& pBuffer, const CRect& rWindow, uint32_t& nSize, int32_t nReduction)
{
    pBuffer = nullptr;
    nSize = 0;
    const int32_t nReadWidth = rWindow.Width();
    const int32_t nReadHeight = rWindow.Height();
    if (nReduction < 1 || nReadWidth < nReduction || nReadHeight < nReduction)
        return false;
    const int32_t w = nReadWidth / nReduction;
    const int32_t h = nReadHeight / nReduction;
    const int32_t nPadding = (4 - (3 * w) % 4) % 4;
    const int32_t nRow = 3 * w + nPadding;
    const uint32_t nBytes = uint32_t(nRow) * uint32_t(h) + kBmpHeaderSize;

    DrawDisable(GL_TEXTURE_2D);
    std::vector<uint32_t> read(size_t(nReadWidth) * size_t(nReadHeight), 0xFFFFFFFF);
    DrawReadPixels(rWindow.left, m_nWindowHeight - rWindow.bottom, nReadWidth, nReadHeight, read.data());
    if (std::all_of(read.begin(), read.end(), [](uint32_t n) { return n == 0xFFFFFFFF; }))
        return false;

    uint8_t* pImage = new uint8_t[nBytes];
    WriteBmpHeaders(pImage, w, h, nBytes);
    const int32_t nShifts[3] = {m_nBlueShift, m_nGreenShift, m_nRedShift};
    uint8_t* pOut = pImage + kBmpHeaderSize;
    // GL reads rows bottom-up, as the file stores them.
    for (int32_t row = 0; row < h; ++row) {
        const uint32_t* pBlock = read.data() + size_t(row) * nReduction * nReadWidth;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t x0 = col * nReduction;
            // The last column's block takes every column that is left.
            const int32_t x1 = col == w - 1 ? nReadWidth : x0 + nReduction;
            const uint32_t nCount = uint32_t((x1 - x0) * nReduction);
            for (int32_t c = 0; c < 3; ++c) {
                uint32_t nSum = 0;
                for (int32_t dy = 0; dy < nReduction; ++dy)
                    for (int32_t x = x0; x < x1; ++x)
                        nSum += (pBlock[size_t(dy) * nReadWidth + x] >> nShifts[c]) & 0xFF;
                *pOut++ = uint8_t(nSum / nCount);
            }
        }
        std::memset(pOut, 0, size_t(nPadding));
        pOut += nPadding;
    }
    pBuffer = pImage;
    nSize = nBytes;
    return true;
}
