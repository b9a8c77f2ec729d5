#include "video/ResMediaVideo.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "resource/ResMedia.h"
#include "video/DrawLayer.h"
#include "video/TileSet.h"
#include "video/VidBitmap.h"

namespace {

void PutLE16(uint8_t* p, uint16_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
}

void PutLE32(uint8_t* p, uint32_t n)
{
    PutLE16(p, uint16_t(n));
    PutLE16(p + 2, uint16_t(n >> 16));
}

} // namespace

bool IsDrawLayerRunning()
{
    return g_draw.scratch[0].pPixels != nullptr;
}

// ---- Bitmaps ----

bool CResBitmap::Parse(void* pData)
{
    return ParseBitmap(static_cast<const uint8_t*>(pData), GetSize());
}

void CResBitmap::OnRelease()
{
    ReleaseBitmap();
}

const CBmpData* CResBitmap::DemandBitmap()
{
    if (Demand() == nullptr)
        return nullptr;
    if (!IsBitmapParsed())
        ParseBitmap(GetData(), GetSize());
    return IsBitmapParsed() ? this : nullptr;
}

// ---- Mosaics ----

CResMosaic::~CResMosaic()
{
    FreeTexture();
}

bool CResMosaic::Parse(void* pData)
{
    FreeTexture();
    if (!ParseMosaic(static_cast<const uint8_t*>(pData), GetSize()))
        return false;
    if (GetVersion() == 1 && IsDrawLayerRunning())
        BuildTexture();
    return true;
}

void CResMosaic::OnRelease()
{
    ReleaseMosaic();
    FreeTexture();
}

int32_t CResMosaic::GetTexture()
{
    // A slot emptied by a restart of the draw layer is made again.
    if (m_nTexture != 0 && g_draw.slots[m_nTexture].nName == 0)
        m_nTexture = 0;
    if (m_nTexture == 0 && GetVersion() == 1 && IsDrawLayerRunning())
        BuildTexture();
    return m_nTexture;
}

void CResMosaic::BuildTexture()
{
    std::vector<uint32_t> pixels;
    if (!ConvertToPixels(pixels) || pixels.empty())
        return;
    m_nTexture = DrawCreateTexture(GL_LINEAR, false);
    if (m_nTexture == 0) {
        ResourceLog("mosaic %s: no texture slot free\n", GetName());
        return;
    }
    DrawBindTexture(m_nTexture);
    DrawTextureImage(int32_t(GetWidth()), int32_t(GetHeight()), pixels.data());
}

void CResMosaic::FreeTexture()
{
    if (m_nTexture != 0)
        DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
}

// ---- Paper-doll images ----

int32_t CResPLT::MakeBitmap(const CResRef& resName, int32_t nOverride, const uint8_t* pGradientRows)
{
    // Colour range r takes its gradient from the caller's row order[r].
    static const uint8_t order[7] = {3, 6, 0, 5, 4, 1, 2};
    if (m_pPixels == nullptr || pGradientRows == nullptr)
        return 0;
    CResRef resGradient;
    resGradient = "mpal256";
    CVidBitmap gradient(resGradient);
    if (gradient.GetBmpData() == nullptr)
        return 0;
    uint64_t nWidth = GetWidth();
    uint64_t nHeight = GetHeight();
    uint64_t nPadding = (4 - (nWidth * 3) % 4) % 4;
    uint64_t nTotal = (nWidth * 3 + nPadding) * nHeight + 54;
    // The headers keep 32-bit sizes and a signed width and height.
    if (nTotal > UINT32_MAX || nWidth > INT32_MAX || nHeight > INT32_MAX)
        return 0;
    auto* pOut = static_cast<uint8_t*>(std::calloc(size_t(nTotal), 1));
    if (pOut == nullptr)
        return 0;
    pOut[0] = 'B';
    pOut[1] = 'M';
    PutLE32(pOut + 2, uint32_t(nTotal));
    PutLE32(pOut + 10, 54);
    PutLE32(pOut + 14, 40);
    PutLE32(pOut + 18, uint32_t(nWidth));
    PutLE32(pOut + 22, uint32_t(nHeight));
    PutLE16(pOut + 26, 1);
    PutLE16(pOut + 28, 24);
    PutLE32(pOut + 46, 1u << 24);
    const uint8_t* pIn = m_pPixels;
    uint8_t* pRow = pOut + 54;
    for (uint64_t y = 0; y < nHeight; ++y, pRow += nWidth * 3 + nPadding) {
        for (uint64_t x = 0; x < nWidth; ++x, pIn += 2) {
            uint8_t nIntensity = pIn[0];
            uint8_t nRange = pIn[1];
            if (nRange >= 7)
                continue; // black
            uint32_t nColor = 0;
            gradient.GetPixelColor(nColor, nIntensity, pGradientRows[order[nRange]]);
            pRow[3 * x] = uint8_t(nColor);
            pRow[3 * x + 1] = uint8_t(nColor >> 8);
            pRow[3 * x + 2] = uint8_t(nColor >> 16);
        }
    }
    CRes* pBitmap = GetResObject(resName, RES_TYPE_BMP, true);
    if (pBitmap == nullptr) {
        std::free(pOut);
        return 0;
    }
    pBitmap->SetData(pOut, uint32_t(nTotal), nOverride, false);
    return 1;
}

// ---- Factory ----

CRes* CreateImageResObject(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_BMP: return new CResBitmap;
    case RES_TYPE_MOS: return new CResMosaic;
    case RES_TYPE_TIS: return new CResTileSet;
    default: return nullptr;
    }
}
