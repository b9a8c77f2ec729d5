// A creature taking on another's look and name: its worn items come off the
// old body and go onto the new one, and every machine is told of the new
// animation. Its own colours stay its own; only the body built here starts
// in the other's.
#include "creature/GameSprite.h"
#include "messages/GameMessages.h"

namespace {

// The action that copies the other's natural look; the other copies the
// look it shows now (a shape change included).
constexpr int16_t kActionCopyBaseLook = 285;

}  // namespace

int16_t CGameSprite::CopyAppearance(CGameObject* pTarget)
{
    const auto* pModel = dynamic_cast<const CGameSprite*>(pTarget);
    if (pModel == nullptr)
        return kActionFailed;
    UnequipAll(true);
    const uint32_t nAnimationId = GetCurrentAction().GetActionId() == kActionCopyBaseLook
                                      ? pModel->m_baseStats.m_animationType
                                      : pModel->GetAnimation().GetAnimationId();
    m_baseStats.m_animationType = nAnimationId;
    m_animation.SetAnimationType(uint16_t(nAnimationId), pModel->GetBaseColors(), pModel->GetFacing());
    m_sName = pModel->GetName();
    SetNameStrRefs(pModel->GetOwnNameStrRef(), pModel->GetOwnNameStrRef());
    EquipAll(true);
    PostMessage(new CMessageSetAnimation(uint16_t(nAnimationId), GetId(), GetId()));
    PostMessage(new CMessageSetColors(GetBaseColors(), 1, GetId(), GetId()));
    return kActionDone;
}
