#include "video/VidMosaic.h"

#include "video/MosData.h"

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

bool CVidMosaic::Render(uint32_t*, int32_t, int32_t, int32_t, const CRect&, const CRect&, uint32_t)
{
    return false; // not built yet: needs the tile-set pages
}

bool CVidTile::Render(uint32_t*, int32_t, const CRect&, uint32_t)
{
    return false; // not built yet: needs the tile-set pages
}
