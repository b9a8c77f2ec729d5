#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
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
    if ((!m_bAimsAtHeight && (m_dwHeaderFlags & kHeaderAimsAtHeight) == 0) || pObject == nullptr)
        return 0;
    if (pObject->GetObjectType() != kTypeSprite)
        return kObjectHeight;
    // A creature is met where its animation says projectiles meet it.
    CCreatureAnimation* pAnimation = static_cast<const CGameSprite*>(pObject)->GetAnimation().GetAnimation();
    return pAnimation != nullptr ? pAnimation->GetHeightOffset() : 0;
}

void CProjectile::ClearEffects()
{
    m_carried.clear();
}
