#include "video/VidBitmap.h"

#include <algorithm>
#include <typeinfo>

#include "video/MosData.h"
#include "video/ResMediaVideo.h"
#include "video/VidImage.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr uint32_t HALF_ALPHA = 0x80000000u;

uint32_t* NextBitmapRow(uint32_t* pRow, int32_t nPitch)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pRow) + nPitch);
}

bool IsKeyGreen(const uint8_t* p) { return p[0] == 0 && p[1] == 255 && p[2] == 0; }
bool IsBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

uint32_t Channel(uint32_t nPixel, int32_t nShift) { return (nPixel >> nShift) & 0xFF; }

// Each channel of the destination pixel averaged with the colour word's
// (red in the low byte), at half alpha.
uint32_t Blend(const CVidMode& mode, uint32_t nDest, uint32_t rgbColor)
{
    uint32_t r = (Channel(nDest, mode.m_nRedShift) + ColorChannel(rgbColor, 0)) / 2;
    uint32_t g = (Channel(nDest, mode.m_nGreenShift) + ColorChannel(rgbColor, 1)) / 2;
    uint32_t b = (Channel(nDest, mode.m_nBlueShift) + ColorChannel(rgbColor, 2)) / 2;
    return mode.PackPixel(r, g, b) | HALF_ALPHA;
}

// Step 1 of the 24-bit conversions: the key colour rule. True when the pixel
// was dealt with (skipped or shadowed); else it goes on opaque.
bool ApplyKey(const CVidMode& mode, uint32_t& nDest, const uint8_t* p, uint32_t dwFlags, uint32_t rgbShadow)
{
    if ((dwFlags & VID_FLAG_TRANSPARENT) == 0)
        return false;
    if (IsKeyGreen(p))
        return true;
    if ((dwFlags & VID_FLAG_SHADOW) != 0 && IsBlack(p)) {
        nDest = Blend(mode, nDest, rgbShadow);
        return true;
    }
    return false;
}

void FillBorder(uint32_t* pArea, int32_t nPitch, int32_t nWidth, int32_t nHeight)
{
    auto row = [&](int32_t y) { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pArea) + int64_t(y) * nPitch); };
    for (int32_t y = 1; y <= nHeight; ++y) {
        uint32_t* p = row(y);
        p[0] = p[1];
        p[nWidth + 1] = p[nWidth];
    }
    std::copy_n(row(1), nWidth + 2, row(0));
    std::copy_n(row(nHeight), nWidth + 2, row(nHeight + 1));
}

} // namespace

int32_t ConvertBitmap8(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                       int32_t nHeight, int32_t nPadding, uint32_t dwFlags, const uint8_t* pColorTable,
                       int32_t nColors)
{
    image.m_cPalette.SetPalette(const_cast<uint8_t*>(pColorTable), nColors, 0);
    image.m_cPalette.Realize(g_drawPalette, dwFlags | VID_FLAG_NO_FIXED, &image, 255);
    for (int32_t y = 0; y < nHeight; ++y, pDest = NextBitmapRow(pDest, nPitch), pSource += nPadding) {
        for (int32_t x = 0; x < nWidth; ++x)
            pDest[x] = g_drawPalette[*pSource++];
    }
    return 1;
}

int32_t ConvertBitmap32(CVidImage&, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                        int32_t nHeight, int32_t nPadding, uint32_t)
{
    const CVidMode& mode = GetPixelVidMode();
    for (int32_t y = 0; y < nHeight; ++y, pDest = NextBitmapRow(pDest, nPitch), pSource += nPadding) {
        for (int32_t x = 0; x < nWidth; ++x, pSource += 4)
            pDest[x] = mode.PackPixel(pSource[2], pSource[1], pSource[0]) | uint32_t(pSource[3]) << 24;
    }
    return 1;
}

int32_t ConvertBitmap24(CVidImage&, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                        int32_t nHeight, int32_t nPadding, uint32_t dwFlags)
{
    const CVidMode& mode = GetPixelVidMode();
    for (int32_t y = 0; y < nHeight; ++y, pDest = NextBitmapRow(pDest, nPitch), pSource += nPadding) {
        for (int32_t x = 0; x < nWidth; ++x, pSource += 3) {
            if (!ApplyKey(mode, pDest[x], pSource, dwFlags, 0))
                pDest[x] = mode.PackPixel(pSource[2], pSource[1], pSource[0]) | OPAQUE;
        }
    }
    return 1;
}

int32_t ConvertBitmap24Shaded(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource,
                              int32_t nWidth, int32_t nHeight, int32_t nPadding, uint32_t dwFlags)
{
    const CVidMode& mode = GetPixelVidMode();
    int32_t tr = 255, tg = 255, tb = 255, nTintShift = 0;
    int32_t wr = 1, wg = 1, wb = 1, nWhitenShift = 0;
    int32_t br = 8, bg = 8, bb = 8;
    bool bTint = image.GetTintFactors(tr, tg, tb, nTintShift, dwFlags);
    bool bWhiten = image.GetWhitenFactors(wr, wg, wb, nWhitenShift, dwFlags);
    bool bBrighten = image.GetBrightenFactors(br, bg, bb, dwFlags);
    uint32_t rgbShadow = mode.ApplyColorCorrection(0);
    for (int32_t y = 0; y < nHeight; ++y, pDest = NextBitmapRow(pDest, nPitch), pSource += nPadding) {
        for (int32_t x = 0; x < nWidth; ++x, pSource += 3) {
            if (ApplyKey(mode, pDest[x], pSource, dwFlags, rgbShadow))
                continue;
            // 64-bit channels: tint and light with a tint effect make factors
            // up to 65025 * 255, whose product with a channel passes 2^31.
            int64_t r = pSource[2], g = pSource[1], b = pSource[0];
            if ((dwFlags & VID_FLAG_GREY) != 0)
                r = g = b = (r + g + b) / 4;
            if (bTint) {
                r = (r * tr) >> nTintShift;
                g = (g * tg) >> nTintShift;
                b = (b * tb) >> nTintShift;
            }
            if (bWhiten) {
                r = 255 - (((255 - r) * wr) >> nWhitenShift);
                g = 255 - (((255 - g) * wg) >> nWhitenShift);
                b = 255 - (((255 - b) * wb) >> nWhitenShift);
            }
            if (bBrighten) {
                r = std::min<int64_t>(255, (r * br) >> 3);
                g = std::min<int64_t>(255, (g * bg) >> 3);
                b = std::min<int64_t>(255, (b * bb) >> 3);
                // A brightened pixel must not turn into the key colour.
                if ((dwFlags & VID_FLAG_TRANSPARENT) != 0 && r == 0 && g == 255 && b == 0)
                    g = 254;
            }
            pDest[x] = mode.PackPixel(uint32_t(r), uint32_t(g), uint32_t(b)) | OPAQUE;
        }
    }
    return 1;
}

int32_t ConvertTile(CVidImage&, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                    int32_t nHeight, int32_t nPadding, uint32_t)
{
    if ((nWidth & 1) != 0)
        return 0;
    const CVidMode& mode = GetPixelVidMode();
    uint32_t nColorMask = mode.PackPixel(255, 255, 255);
    uint32_t nKey = mode.PackPixel(0, 255, 0);
    for (int32_t y = 0; y < nHeight; ++y, pDest = NextBitmapRow(pDest, nPitch), pSource += nPadding) {
        for (int32_t x = 0; x < nWidth; ++x) {
            uint32_t nPixel = g_drawPalette[*pSource++];
            pDest[x] = (nPixel & nColorMask) == nKey ? 0 : nPixel;
        }
    }
    return 1;
}

bool DecodeBitmap(CVidImage& image, const CBmpData& bitmap, uint32_t* pArea, int32_t nPitch, uint32_t dwFlags)
{
    if (!bitmap.IsParsed() || bitmap.GetBitCount() == 4)
        return false;
    int32_t nWidth = bitmap.GetWidth();
    int32_t nHeight = bitmap.GetHeight();
    bool bBorder = (dwFlags & VID_FLAG_BITMAP_BORDER) != 0;
    uint32_t* pTop = pArea;
    if (bBorder)
        pTop = NextBitmapRow(pArea, nPitch) + 1;
    // Stored rows run bottom-up unless the header says otherwise: start at
    // the picture's last row and climb.
    uint32_t* pFirst = pTop;
    int32_t nStep = nPitch;
    if (!bitmap.IsTopDown()) {
        pFirst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pTop) + int64_t(nHeight - 1) * nPitch);
        nStep = -nPitch;
    }
    const uint8_t* pSource = bitmap.GetPixelData();
    int32_t nPadding = int32_t(bitmap.GetRowPadding());
    switch (bitmap.GetBitCount()) {
    case 8:
        ConvertBitmap8(image, pFirst, nStep, pSource, nWidth, nHeight, nPadding, dwFlags, bitmap.GetColorTable(),
                       bitmap.GetColorCount());
        break;
    case 32:
        ConvertBitmap32(image, pFirst, nStep, pSource, nWidth, nHeight, nPadding, dwFlags);
        break;
    default:
        if (dwFlags < 0x10000)
            ConvertBitmap24(image, pFirst, nStep, pSource, nWidth, nHeight, nPadding, dwFlags);
        else
            ConvertBitmap24Shaded(image, pFirst, nStep, pSource, nWidth, nHeight, nPadding, dwFlags);
        break;
    }
    if (bBorder)
        FillBorder(pArea, nPitch, nWidth, nHeight);
    return true;
}

CVidBitmap::CVidBitmap(const CResRef& resRef, uint16_t nBitCount) : m_nBitCount(nBitCount)
{
    SetResRef(resRef);
}

const CBmpData* CVidBitmap::GetBmpData() const
{
    // The bitmap resource class carries the parsed form; an object of
    // another class has none. The class has no subclasses, so its exact type
    // tells, without the search of a cast across the hierarchy (palettes ask
    // once per colour range of every creature made).
    CRes* pRes = m_cResBitmap.m_pRes;
    if (pRes == nullptr || typeid(*pRes) != typeid(CResBitmap))
        return nullptr;
    return static_cast<CResBitmap*>(pRes)->DemandBitmap();
}

uint16_t CVidBitmap::GetBitCount() const
{
    const CBmpData* pBmp = GetBmpData();
    return pBmp != nullptr ? pBmp->GetBitCount() : 0;
}

bool CVidBitmap::GetImageDimensions(CSize& size) const
{
    const CBmpData* pBmp = GetBmpData();
    if (pBmp == nullptr)
        return false;
    size = CSize(pBmp->GetWidth(), pBmp->GetHeight());
    return true;
}

bool CVidBitmap::GetPixelColor(uint32_t& nColor, int32_t x, int32_t y) const
{
    const CBmpData* pBmp = GetBmpData();
    if (pBmp == nullptr)
        return false;
    pBmp->GetPixelColor(nColor, x, y);
    return true;
}

bool CVidBitmap::GetPixelValue(uint8_t& nValue, int32_t x, int32_t y) const
{
    if (m_nBitCount != 8 && m_nBitCount != 4)
        return false;
    const CBmpData* pBmp = GetBmpData();
    if (pBmp == nullptr)
        return false;
    nValue = pBmp->GetPixelValue(x, y);
    return true;
}

uint8_t CVidBitmap::GetPixelValue(int32_t x, int32_t y) const
{
    uint8_t nValue = 0;
    return GetPixelValue(nValue, x, y) ? nValue : 0;
}
