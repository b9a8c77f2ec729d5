#include "video/VidMosaic.h"

#include "video/MosData.h"

#include <cstring>

#include "video/DrawLayer.h"
#include "video/ResMediaVideo.h"
#include "video/TileSet.h"
#include "video/VidDraw.h"

const CMosData* CVidMosaic::GetMosData() const
{
    CRes* pRes = m_cResMosaic.m_pRes;
    if (pRes == nullptr || pRes->Demand() == nullptr)
        return nullptr;
    // The mosaic resource class carries the parsed form; an object of
    // another class has none.
    auto pMos = dynamic_cast<const CMosData*>(pRes);
    return pMos != nullptr && pMos->IsParsed() ? pMos : nullptr;
}

void CVidMosaic::GetSize(CSize& size) const
{
    const CMosData* pMos = GetMosData();
    size = pMos != nullptr ? CSize(uint16_t(pMos->GetWidth()), uint16_t(pMos->GetHeight())) : CSize(0, 0);
}

bool CVidMosaic::Render(int32_t x, int32_t y, const CRect&, const CRect& rClip, uint32_t dwFlags)
{
    if (m_cResMosaic.m_pRes == nullptr)
        return false;
    if (rClip.Width() <= 0 || rClip.Height() <= 0)
        return true;
    auto pMos = dynamic_cast<CResMosaic*>(m_cResMosaic.m_pRes);
    if (pMos == nullptr || pMos->Demand() == nullptr)
        return true; // nothing to draw
    if ((dwFlags & kDrawTinted) != 0)
        DrawColor(0xFF000000u | m_rgbTint);
    else
        DrawSetWhite(0);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    if (pMos->GetVersion() == 2) {
        for (uint32_t n = 0; n < pMos->GetDataBlockCount(); ++n) {
            CCellBlock block;
            std::memcpy(&block, pMos->GetDataBlock(n), sizeof block);
            DrawPageBlock(block, x, y, rClip);
        }
        return true;
    }
    int32_t nTexture = pMos->GetTexture();
    if (nTexture == 0)
        return true;
    DrawBindTexture(nTexture);
    DrawTexturedRect(x, y, CSize(int32_t(pMos->GetWidth()), int32_t(pMos->GetHeight())), rClip, CPoint(0, 0), 0);
    return true;
}
