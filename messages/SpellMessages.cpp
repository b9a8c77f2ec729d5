// Runs of the messages that a cast and a creature's look travel in: its
// animation, colours, facing and sequence, and the projectile shown to the
// players who do not run the caster.

#include <algorithm>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "creature/GameSprite.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "script/CreationActions.h"

using namespace creation_actions;

namespace {

CGameSprite* SpellTarget(int32_t nId)
{
    CGameObject* pObject = Resolve(nId);
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? dynamic_cast<CGameSprite*>(pObject)
               : nullptr;
}

CPoint CellOf(const CPoint& pt)
{
    return CPoint(pt.x / 16, pt.y / 12);
}

}  // namespace

void CMessageSetAnimation::Run()
{
    CGameSprite* pCreature = SpellTarget(GetTarget());
    if (pCreature == nullptr)
        return;
    CCreatureAnimation* pOld = pCreature->GetAnimation().GetAnimation();
    CCreatureAnimation* pNew = CCreatureAnimation::Create(m_value, pCreature->GetBaseColors(), pCreature->GetFacing());
    if (pNew == nullptr)
        return;
    // The worn items' looks belong to the old animation: off they come, and
    // on again once the new one stands; their effects stay.
    pCreature->UnequipAll(true);
    const bool bInArea = pCreature->GetArea() != nullptr;
    const CPoint cell = CellOf(pCreature->GetPosition());
    if (bInArea && pOld != nullptr)
        pCreature->RemoveFromSearchMap(cell, pCreature->GetAIType().GetEnemyAlly(), pOld->GetPersonalSpace());
    pNew->SetSequence(int16_t(pCreature->GetCurrentSequence()));
    pCreature->GetAnimation().Adopt(pNew);
    if (bInArea)
        pCreature->AddToSearchMap(cell);
    pCreature->EquipAll(true);
    // A walk under way is planned again for the new animation's footprint
    // and walk: to the pending request's goal, or to the path's end.
    const CPathRequest* pRequest = pCreature->GetPathRequest();
    if (pRequest != nullptr && !pRequest->m_goals.empty())
        pCreature->SetPathTo(pRequest->m_goals[0], 0);
    else if (pCreature->GetPath() != nullptr)
        pCreature->SetPathTo(pCreature->GetPos(), 0);
}

void CMessageSetColors::Run()
{
    CGameSprite* pCreature = SpellTarget(GetTarget());
    if (pCreature == nullptr)
        return;
    std::copy(m_colors, m_colors + 7, pCreature->GetBaseColors());
    for (uint8_t n = 0; n < CCreatureAnimation::kColorRanges; n++)
        pCreature->GetAnimation().SetColorRange(n, m_colors[n]);
}

void CMessageFacePoint::Run()
{
    if (CGameSprite* pCreature = SpellTarget(GetTarget()))
        pCreature->SetFacing(pCreature->GetDirectionTo(m_pt));
}

void CMessageSetSequence::Run()
{
    CGameSprite* pCreature = SpellTarget(GetTarget());
    if (pCreature != nullptr && pCreature->GetAnimation().GetAnimation() != nullptr)
        pCreature->SetSequence(m_value);
}

void CMessageFireProjectile::Run()
{
    // Where the caster runs, the cast fired the projectile itself.
    CGameObject* pCaster = Resolve(GetTarget());
    if (pCaster == nullptr || pCaster->IsLocallyControlled() || pCaster->GetArea() == nullptr)
        return;
    // The message carries the index; the factory takes the number.
    auto* pSource = (pCaster->GetObjectType() & CGameObject::kTypeAIObject) != 0 ? static_cast<CGameAIObject*>(pCaster)
                                                                                : nullptr;
    CProjectile* pProjectile = CProjectile::DecodeProjectile(uint16_t(GetProjectileType() + 1), pSource);
    pProjectile->Fire(pCaster->GetArea(), pCaster->GetId(), m_nTargetId, m_pt.x, m_pt.y, m_nHeight, 0);
}
