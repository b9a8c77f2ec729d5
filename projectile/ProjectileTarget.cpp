#include "game/ObjectTable.h"
#include "projectile/ProjectileArea.h"

CPoint CProjectile::GetTargetPoint(int32_t nId, const CPoint& pt, bool bCreatureOffset)
{
    (void)bCreatureOffset;
    CGameObject* pObject;
    if (CObjectTable::GetObject(nId, pObject) != 0)
        return pt;
    return pObject->GetPosition();
}
