#include "video/ResCell.h"

#include "video/ResFont.h"
#include "video/ResMediaVideo.h"
#include "video/ResPVR.h"
#include "video/ResWebm.h"

bool CResCell::Parse(void* pData)
{
    ReleaseCell();
    if (pData == nullptr)
        return false;
    return ParseCell(static_cast<const uint8_t*>(pData), GetSize());
}

void CResCell::OnRelease()
{
    ReleaseCell();
}

CRes* CreateVideoResObject(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_BAM: return new CResCell;
    case RES_TYPE_PVRZ: return new CResPVR;
    case RES_TYPE_FNT: return new CResFont;
    case RES_TYPE_WBM: return new CResWebm;
    default: return CreateImageResObject(nType);
    }
}
