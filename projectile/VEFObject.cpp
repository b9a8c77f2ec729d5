#include "projectile/VEFObject.h"

#include "game/ObjectTable.h"

CVEFObject* CVEFObject::CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nSourceId,
                                 const CPoint& ptTarget, int32_t nHeight, int32_t nValue, int32_t nFlag)
{
    (void)nValue, (void)nFlag;
    if (pArea == nullptr || resRef.GetResRefStr().IsEmpty())
        return nullptr;
    auto* pEffect = new CVEFObject();
    pEffect->m_resRef = resRef;
    pEffect->m_nSourceId = nSourceId;
    pEffect->m_ptTarget = ptTarget == CPoint(-1, -1) ? pt : ptTarget;
    pEffect->m_nHeight = nHeight;
    int32_t nId;
    if (CObjectTable::Add(nId, pEffect) != 0) {
        delete pEffect;
        return nullptr;
    }
    pEffect->AddToArea(pArea, pt, 0, kEffectList);
    return pEffect;
}
