#include "creature/CreatureResource.h"

#include "creature/GameSprite.h"
#include "resource/Res.h"

CGameSprite* BuildCreatureFromResource(const CString& strName)
{
    CResHelper<RES_TYPE_CRE> res;
    CResRef resRef;
    resRef = strName;
    res.SetResRef(resRef);
    if (res.Demand() == nullptr)
        return nullptr;
    auto* pSprite = new CGameSprite(res.m_pRes->GetData(), res.m_pRes->GetSize(), strName);
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return nullptr;
    }
    pSprite->SetResRef(resRef);
    return pSprite;
}
