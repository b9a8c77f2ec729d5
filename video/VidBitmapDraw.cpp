// Bitmaps drawn through the GL layer: the picture is converted into a
// linear scratch area at every draw and drawn from there.

#include "video/VidBitmap.h"

#include "video/DrawLayer.h"
#include "video/MosData.h"
#include "video/VidDraw.h"

namespace {

// Blending by source alpha for flag 1; true when it was turned on.
bool BeginBlend(uint32_t dwFlags)
{
    if (!(dwFlags & VID_DRAW_BLEND_ALPHA))
        return false;
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    return true;
}

} // namespace

bool CVidBitmap::PrepareTexture(uint32_t dwFlags)
{
    const CBmpData* pBitmap = GetBmpData();
    if (pBitmap == nullptr)
        return false;
    m_nBitCount = pBitmap->GetBitCount();
    const int32_t nBorder = (dwFlags & VID_FLAG_BITMAP_BORDER) ? 2 : 0;
    const int32_t nWidth = pBitmap->GetWidth() + nBorder;
    const int32_t nHeight = pBitmap->GetHeight() + nBorder;
    if (nWidth <= nBorder || nHeight <= nBorder || nWidth > DRAW_SCRATCH_SIZE || nHeight > DRAW_SCRATCH_SIZE - 2)
        return false;
    uint32_t* pArea = DrawAllocScratch(nWidth, nHeight, GL_LINEAR);
    // Refused when the draw layer has not started (no window yet).
    if (pArea == nullptr)
        return false;
    return DecodeBitmap(*this, *pBitmap, pArea, DrawGetScratchPitch(), dwFlags);
}

void CVidBitmap::RenderPrepared(int32_t x, int32_t y, CSize size, const CRect& rClip, uint32_t dwFlags)
{
    if (!RectsMeet(CRect(x, y, x + size.cx, y + size.cy), rClip))
        return;
    DrawSetWhite(dwFlags);
    const bool bBlend = BeginBlend(dwFlags);
    if (dwFlags & VID_DRAW_STRETCH) {
        CSize picture;
        GetImageDimensions(picture);
        DrawTexturedRectQuad(rClip, 0, 0, picture.cx, picture.cy);
    } else {
        DrawTexturedRect(x, y, size, rClip, CPoint(), dwFlags);
    }
    if (bBlend)
        DrawDisable(GL_BLEND);
}

bool CVidBitmap::Render(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags)
{
    if (!PrepareTexture(dwFlags))
        return false;
    CSize size;
    GetImageDimensions(size);
    RenderPrepared(x, y, size, rClip, dwFlags);
    return true;
}

bool CVidBitmap::RenderDirect(const CRect& rDest, const CRect& rClip, uint32_t dwFlags)
{
    if (rDest.left >= rClip.right || rDest.right <= rClip.left || rDest.top >= rClip.bottom ||
        rDest.bottom <= rClip.top)
        return false;
    if (!PrepareTexture(dwFlags))
        return false;
    CSize size;
    GetImageDimensions(size);
    DrawSetWhite(dwFlags);
    const bool bBlend = BeginBlend(dwFlags);
    DrawTexturedRectScaled(rDest, CRect(0, 0, size.cx, size.cy), rClip);
    if (bBlend)
        DrawDisable(GL_BLEND);
    return true;
}
