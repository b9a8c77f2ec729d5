#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "projectile/ProjectileArea.h"

CProjectile* CProjectile::DecodeProjectile(uint16_t nType, CGameObject* pCaster)
{
    (void)pCaster;
    auto* pProjectile = new CProjectile;
    pProjectile->m_nProjectileType = nType;
    return pProjectile;
}

void CProjectile::Fire(CGameArea* pArea, int32_t nSource, int32_t nTarget, int32_t x, int32_t y, int32_t nHeight,
                       int32_t nFlag)
{
    (void)nFlag;
    m_nFiredSource = nSource;
    m_nFiredTarget = nTarget;
    m_ptFired = CPoint(x, y);
    m_nFiredHeight = nHeight;
    int32_t nId;
    if (pArea == nullptr || CObjectTable::Add(nId, this) != 0) {
        delete this;
        return;
    }
    SetArea(pArea);
    SetPosition(CPoint(x, y));
    pArea->AdoptProjectile(this);
}

int32_t CProjectile::GetTargetHeight(const CGameObject* pObject) const
{
    if (!m_bAimsAtHeight || pObject == nullptr)
        return 0;
    // Creatures' height offsets come with their animations.
    return pObject->GetObjectType() == kTypeSprite ? 0 : 32;
}
