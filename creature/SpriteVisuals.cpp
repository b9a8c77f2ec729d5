// The lasting visuals an effect hangs on a creature: every one is a cell of
// the creature's one visual-effect group in its area, made from a VVC or a
// BAM resource and placed at the creature.
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "messages/CreatureMessages.h"
#include "projectile/VEFObject.h"
#include "resource/Res.h"

namespace {

constexpr int32_t kGroupHeight = 32;

CVEFObject* ResolveGroup(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CVEFObject*>(pObject);
}

}  // namespace

void CGameSprite::AttachVisualEffect(const CResRef& resRef)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    if (m_idVisualEffect == -1) {
        // Neither resource: no group is made, so none is left over.
        if (!ResourceExists(resRef, RES_TYPE_VVC) && !ResourceExists(resRef, RES_TYPE_BAM))
            return;
        CVEFObject* pGroup = CVEFObject::CreateGroup(GetId());
        if (pGroup == nullptr)
            return;
        pGroup->AddToArea(pArea, GetPosition(), kGroupHeight, CVEFObject::kEffectList);
        m_idVisualEffect = pGroup->GetId();
    }
    // The group makes the cell; the peers hear of it once, when it is new.
    CVEFObject* pGroup = ResolveGroup(m_idVisualEffect);
    if (pGroup != nullptr && !pGroup->AddComponent(resRef) && IsLocallyControlled())
        PostMessage(new CMessageAttachVisualEffect(resRef, GetId(), GetId()));
}

void CGameSprite::DetachVisualEffect(const CResRef& resRef, uint8_t nKind)
{
    if (CVEFObject* pGroup = ResolveGroup(m_idVisualEffect))
        pGroup->RemoveComponent(resRef, nKind);
}
