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
        CVEFVidCell* pCell = nullptr;
        const bool bVVC = ResourceExists(resRef, RES_TYPE_VVC);
        if (bVVC) {
            pCell = CVidCellResLink(resRef).CreateVidCell();
            if (pCell != nullptr)
                pCell->SetKind(CVEFVidCell::kKindVVC);
        } else if (ResourceExists(resRef, RES_TYPE_BAM)) {
            pCell = new CVEFVidCell(resRef);
            pCell->SetKind(CVEFVidCell::kKindBAM);
        } else {
            // Neither resource: no group is made, so none is left over.
            return;
        }
        CVEFObject* pGroup = CVEFObject::CreateGroup(GetId());
        if (pGroup == nullptr) {
            delete pCell;
            return;
        }
        const CPoint& pos = GetPosition();
        pGroup->SetTargetId(-1);
        pGroup->AddToArea(pArea, pos, kGroupHeight, CVEFObject::kEffectList);
        if (pCell != nullptr) {
            const CPoint pt(pos.x + pCell->GetOffset().x, pos.y + pCell->GetOffset().y);
            if (pCell->AddToArea(pArea, pt, pCell->GetHeight(), CVEFObject::kEffectList, 0))
                pGroup->AppendComponent(pCell->GetId());
        }
        m_idVisualEffect = pGroup->GetId();
        if (IsLocallyControlled())
            PostMessage(new CMessageAttachVisualEffect(resRef, GetId(), GetId()));
    }
    CVEFObject* pGroup = ResolveGroup(m_idVisualEffect);
    if (pGroup != nullptr && !pGroup->AddComponent(resRef) && IsLocallyControlled())
        PostMessage(new CMessageAttachVisualEffect(resRef, GetId(), GetId()));
}

void CGameSprite::DetachVisualEffect(const CResRef& resRef, uint8_t nKind)
{
    if (CVEFObject* pGroup = ResolveGroup(m_idVisualEffect))
        pGroup->RemoveComponent(resRef, nKind);
}
