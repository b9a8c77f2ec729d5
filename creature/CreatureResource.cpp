#include "creature/CreatureResource.h"

#include "creature/GameSprite.h"
#include "resource/Res.h"

CGameSprite* BuildCreatureFromResource(const CString& strName, const CCreaturePlacement& placement)
{
    CResHelper<RES_TYPE_CRE> res;
    CResRef resRef;
    resRef = strName;
    res.SetResRef(resRef);
    if (res.Demand() == nullptr)
        return nullptr;
    const CCreaturePlacement& a = placement;
    auto* pSprite = new CGameSprite(res.m_pRes->GetData(), res.m_pRes->GetSize(), a.m_bSpawned, a.m_nExpiryTime,
                                    a.m_nMoveRestriction, a.m_nMoveToObjectRestriction, a.m_dwSchedule, a.m_nDestX,
                                    a.m_nDestY, a.m_nFacing, strName);
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return nullptr;
    }
    pSprite->SetResRef(resRef);
    return pSprite;
}
