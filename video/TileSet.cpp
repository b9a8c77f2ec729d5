#include "video/TileSet.h"

#include <cstdio>
#include <cstring>

#include "foundation/ByteOrder.h"
#include "video/DrawLayer.h"
#include "video/ResPVR.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidMosaic.h"

namespace {

uint32_t s_staging[kTileSize * kTileSize];

uint32_t* NextRow(uint32_t* pRow, int32_t nPitch)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pRow) + nPitch);
}

// Demands the tile set of a reference; null when there is none or the
// index lies past its tiles.
CResTileSet* DemandTileSet(const CTileRef& tile)
{
    CResTileSet* pSet = tile.m_pTileSet;
    if (pSet == nullptr || pSet->Demand() == nullptr || tile.m_nTile >= pSet->GetTileCount())
        return nullptr;
    return pSet;
}

// Realizes the palette of a palette tile into the draw palette and returns
// where its pixels go: a fresh 64 x 64 scratch area for slot -1, else the
// staging buffer (nPitch receives the row pitch in bytes).
uint32_t* BeginTile(CVidTile& image, const CTileRef& tile, int32_t nSlot, uint32_t dwFlags, int32_t nAlpha,
                    int32_t& nPitch)
{
    image.m_nTile = dwFlags;
    image.m_cPalette.SetPalette(const_cast<uint8_t*>(tile.GetTilePalette()), 256, 0);
    image.m_cPalette.Realize(g_drawPalette, dwFlags | VID_FLAG_KEY_ENTRY0, &image, uint8_t(nAlpha));
    if (nSlot == -1) {
        nPitch = DrawGetScratchPitch();
        return DrawAllocScratch(kTileSize, kTileSize, GL_LINEAR);
    }
    DrawBindTexture(nSlot);
    nPitch = kTileSize * 4;
    return s_staging;
}

// A tile converted into the staging buffer goes to the caller's slot.
void EndTile(int32_t nSlot)
{
    if (nSlot != -1)
        DrawTextureImage(kTileSize, kTileSize, s_staging);
}

} // namespace

// ---- Tile references ----

void CTileRef::GetTilePagePosition(int32_t& x, int32_t& y) const
{
    x = y = 0;
    CResTileSet* pSet = DemandTileSet(*this);
    if (pSet == nullptr || pSet->GetTileLength() != kPageTileLength)
        return;
    const uint8_t* pRecord = pSet->GetTileRecord(m_nTile);
    x = int32_t(ReadLE32(pRecord + 4));
    y = int32_t(ReadLE32(pRecord + 8));
}

const uint8_t* CTileRef::GetTilePalette() const
{
    CResTileSet* pSet = DemandTileSet(*this);
    if (pSet == nullptr || pSet->GetTileLength() < kPaletteTileLength)
        return nullptr;
    return pSet->GetTileRecord(m_nTile);
}

const uint8_t* CTileRef::GetTilePixels() const
{
    const uint8_t* pPalette = GetTilePalette();
    return pPalette != nullptr ? pPalette + 256 * 4 : nullptr;
}

// ---- Tile-set resources ----

bool CResTileSet::Parse(void* pData)
{
    m_pHeader = m_pTiles = nullptr;
    m_nTileCount = m_nTileLength = 0;
    auto p = static_cast<const uint8_t*>(pData);
    if (p == nullptr)
        return false;
    uint64_t nCount, nLength, nAvailable;
    const uint8_t* pTiles;
    if (GetSize() >= kTisHeaderSize && std::memcmp(p, "TIS V1  ", 8) == 0) {
        nCount = ReadLE32(p + 8);
        nLength = ReadLE32(p + 12);
        nAvailable = GetSize() - kTisHeaderSize;
        pTiles = p + kTisHeaderSize;
    } else if (!IsOwned()) {
        // A key archive's tile-set entry: the bare tiles, the size being one
        // tile's length and the count the entry's (the view covers them all).
        nCount = GetCount();
        nLength = GetSize();
        nAvailable = nCount * nLength;
        pTiles = p;
    } else {
        return false;
    }
    // A page tile needs at least its page number.
    if (nCount != 0 && nLength < 4)
        return false;
    if (nCount * nLength > nAvailable)
        return false;
    if (pTiles != p)
        m_pHeader = p;
    m_pTiles = pTiles;
    m_nTileCount = uint32_t(nCount);
    m_nTileLength = uint32_t(nLength);
    return true;
}

void CResTileSet::OnRelease()
{
    m_pHeader = m_pTiles = nullptr;
    m_nTileCount = m_nTileLength = 0;
}

const uint8_t* CResTileSet::GetTileRecord(uint32_t nTile) const
{
    if (m_pTiles == nullptr || nTile >= m_nTileCount)
        return nullptr;
    return m_pTiles + uint64_t(nTile) * m_nTileLength;
}

void CResTileSet::GetTileTexture(CTileRef& rTile, uint32_t nTile)
{
    rTile.m_pTileSet = this;
    rTile.m_nTile = nTile;
    rTile.m_pPage = nullptr;
    if (Demand() == nullptr || m_nTileLength >= kPaletteTileLength)
        return;
    const uint8_t* pRecord = GetTileRecord(nTile);
    if (pRecord == nullptr)
        return;
    int32_t nPage = int32_t(ReadLE32(pRecord));
    if (nPage < 0)
        return;
    CResRef resTileSet;
    GetResRef(resTileSet);
    rTile.m_pPage = dynamic_cast<CResPVR*>(GetResObject(MakeTilePageName(resTileSet, nPage), RES_TYPE_PVRZ, false));
}

CResRef MakeTilePageName(const CResRef& resTileSet, int32_t nPage)
{
    // The name's eight bytes, zero padded: its third character on is always
    // within them.
    char szTileSet[9] = {};
    std::memcpy(szTileSet, resTileSet.GetBytes(), 8);
    // The made text may be longer than a name: the name keeps its first
    // eight characters.
    char szName[32];
    std::snprintf(szName, sizeof szName, "%c%.6s%02d", szTileSet[0], szTileSet + 2, nPage);
    CResRef resName;
    resName = szName;
    return resName;
}

uint32_t* GetTileStagingBuffer()
{
    return s_staging;
}

// ---- Tile drawing ----

void CombineStencilTile(uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, const uint8_t* pStencil,
                        uint8_t nAlpha)
{
    const CVidMode& mode = GetPixelVidMode();
    const uint32_t nColorMask = mode.PackPixel(255, 255, 255);
    const uint32_t nKey = mode.PackPixel(0, 255, 0);
    const uint32_t nLimit = uint32_t(nAlpha) << 24 | 0x00FFFFFF;
    for (int32_t y = 0; y < kTileSize; ++y, pDest = NextRow(pDest, nPitch)) {
        for (int32_t x = 0; x < kTileSize; ++x) {
            uint32_t nPixel = g_drawPalette[*pSource++];
            if (*pStencil++ == 0)
                nPixel &= nLimit;
            pDest[x] = (nPixel & nColorMask) == nKey ? 0 : nPixel;
        }
    }
}

bool CVidTile::Render(int32_t nSlot, uint32_t dwFlags, int32_t nAlpha)
{
    if (m_pTileSet == nullptr)
        return false;
    const uint8_t* pPixels = m_pTileSet->GetTilePixels();
    if (pPixels == nullptr)
        return false;
    int32_t nPitch = 0;
    uint32_t* pDest = BeginTile(*this, *m_pTileSet, nSlot, dwFlags, nAlpha, nPitch);
    ConvertTile(*this, pDest, nPitch, pPixels, kTileSize, kTileSize, 0, dwFlags);
    EndTile(nSlot);
    return true;
}

bool CVidTile::RenderStencilled(int32_t nSlot, const CTileRef& stencil, uint32_t dwFlags, int32_t nAlpha)
{
    if (m_pTileSet == nullptr)
        return false;
    const uint8_t* pPixels = m_pTileSet->GetTilePixels();
    const uint8_t* pStencil = stencil.GetTilePixels();
    if (pPixels == nullptr || pStencil == nullptr)
        return false;
    int32_t nPitch = 0;
    uint32_t* pDest = BeginTile(*this, *m_pTileSet, nSlot, dwFlags, nAlpha, nPitch);
    CombineStencilTile(pDest, nPitch, pPixels, pStencil, uint8_t(nAlpha));
    EndTile(nSlot);
    return true;
}

void CVidTile::RenderQuad(int32_t nSlot, int32_t x, int32_t y, int32_t, int32_t)
{
    RenderQuad(nSlot, x, y, CRect(x, y, x + kTileSize, y + kTileSize));
}

void CVidTile::RenderQuad(int32_t nSlot, int32_t x, int32_t y, const CRect& rClip)
{
    const CRect rQuad(x, y, x + kTileSize, y + kTileSize);
    if (nSlot == 0) {
        DrawDisable(GL_TEXTURE_2D);
        uint32_t nOld = DrawColor(0xFF000000);
        DrawRect(rQuad, rClip);
        DrawColor(nOld);
        return;
    }
    int32_t u = 0, v = 0;
    if (m_pTileSet != nullptr)
        m_pTileSet->GetTilePagePosition(u, v);
    if (nSlot != -1)
        DrawBindTexture(nSlot);
    DrawTexturedRectScaled(rQuad, CRect(u, v, u + kTileSize, v + kTileSize), rClip);
}

// ---- Page-based animation frames and mosaics ----

void DrawPageBlock(const CCellBlock& block, int32_t x, int32_t y, const CRect& rClip)
{
    CResPVR* pPage = GetPVRZResource(block.nPage);
    if (pPage == nullptr || pPage->GetTexture() == nullptr)
        return; // a missing or damaged page leaves its rectangle undrawn
    DrawBindTexture(pPage->GetTextureSlot());
    const int64_t nLeft = int64_t(x) + block.nTargetX;
    const int64_t nTop = int64_t(y) + block.nTargetY;
    const CRect rDest(int32_t(nLeft), int32_t(nTop), int32_t(nLeft + block.nWidth), int32_t(nTop + block.nHeight));
    const CRect rTexture(int32_t(block.nSourceX), int32_t(block.nSourceY), int32_t(block.nSourceX + block.nWidth),
                         int32_t(block.nSourceY + block.nHeight));
    DrawTexturedRectScaled(rDest, rTexture, rClip);
}

bool CVidCell::RenderPages(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags, int32_t nAlpha)
{
    const CCellData* pCell = GetCellData();
    if (pCell == nullptr || pCell->GetHeaderV2() == nullptr)
        return false;
    if (m_pFrame == nullptr && !GetFrame())
        return false;
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    DrawColor((m_rgbTint & 0x00FFFFFF) | uint32_t(uint8_t(nAlpha)) << 24);
    if (dwFlags & VID_FLAG_GREY)
        DrawSetTone(1);
    else if (dwFlags & VID_FLAG_SEPIA)
        DrawSetTone(2);
    else
        DrawSetTone(0);
    const CCellBlock* pBlocks = pCell->GetBlocks();
    for (uint32_t n = 0; n < m_pFrame->GetBlockCount(); ++n) {
        CCellBlock block;
        std::memcpy(&block, pBlocks + m_pFrame->GetFirstBlock() + n, sizeof block);
        DrawPageBlock(block, x, y, rClip);
    }
    DrawSetTone(0);
    m_pFrame = nullptr;
    return true;
}
