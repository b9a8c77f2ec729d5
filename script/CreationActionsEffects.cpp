// Visual effects made by scripts, items replaced on creatures and the
// stock of stores.

#include "area/GameArea.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"
#include "script/CreationActions.h"
#include "script/GameAIObject.h"

using namespace creation_actions;

namespace {

constexpr uint16_t kMessageHeight = 32;

}  // namespace

void creation_actions::ShowVisualEffect(CGameAIObject& actor, const CString& strName, CGameArea* pArea,
                                        const CPoint& pt, int32_t nSourceId, const CPoint& ptTarget,
                                        const CString& strMessageArea, uint16_t nHeight)
{
    CVEFObject::CreateAt(ResRefOf(strName), pArea, pt, nSourceId, ptTarget, 0, false, -1);
    PostObjectMessage(new CMessageCreateVisualEffect(ResRefOf(strName), strMessageArea, pt, pt.x, pt.y, nHeight, actor.GetId(),
                                        actor.GetId()));
}

int16_t CGameAIObject::CreateVisualEffectAction()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;
    CVisGame* pGame = Game();
    if (GetObjectType() == kTypeGameScriptRunner && pGame != nullptr)
        pArea = pGame->GetVisibleArea();
    const CScriptAction& action = GetCurrentAction();
    CString strArea = pArea != nullptr ? pArea->GetResRef().GetResRefStr() : CString();
    ShowVisualEffect(*this, action.GetString1(), pArea, action.GetDest(), -1, CPoint(-1, -1), strArea,
                     kMessageHeight);
    return kActionDone;
}

int16_t CGameAIObject::CreateVisualEffectOnTargetAction(CGameAIObject* pTarget)
{
    if (pTarget == nullptr || GetArea() == nullptr)
        return kActionFailed;
    CVisGame* pGame = Game();
    ShowVisualEffect(*this, GetCurrentAction().GetString1(), pGame != nullptr ? pGame->GetVisibleArea() : nullptr,
                     pTarget->GetPosition(), -1, CPoint(-1, -1), GetArea()->GetResRef().GetResRefStr(),
                     kMessageHeight);
    return kActionDone;
}

int16_t CGameAIObject::ReplaceItemAction()
{
    const CScriptAction& action = GetCurrentAction();
    const CString strOld = action.GetString1();
    const CString strNew = action.GetString2();
    if (!HasResource(strOld, RES_TYPE_ITM) || !HasResource(strNew, RES_TYPE_ITM))
        return kActionFailed;
    auto* pCreature = dynamic_cast<CGameSprite*>(this);
    if (pCreature == nullptr)
        return kActionFailed;
    const CResRef old = ResRefOf(strOld);
    if (pCreature->FindItemSlot(old, 0, false, false) == -1 && pCreature->FindBagSlotReachingCount(old, 1, false) <= 0)
        return kActionFailed;
    CItem item(ResRefOf(strNew), 0, 0, 0, 0, 0);
    PostObjectMessage(new CMessageReplaceItem(RecordOf(item), old, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::RemoveStoreItemAction()
{
    const CScriptAction& action = GetCurrentAction();
    CVisGame* pGame = Game();
    if (pGame == nullptr || !HasResource(action.GetString1(), RES_TYPE_STO) ||
        !HasResource(action.GetString2(), RES_TYPE_ITM))
        return kActionFailed;
    const CResRef store = ResRefOf(action.GetString1());
    const CResRef item = ResRefOf(action.GetString2());
    uint32_t nCount = action.GetInt1() < 1 ? pGame->CountStoreItem(store, item, false) : uint32_t(action.GetInt1());
    pGame->RemoveStoreItem(store, item, nCount);
    return kActionDone;
}

int16_t CGameAIObject::AddStoreItemAction()
{
    const CScriptAction& action = GetCurrentAction();
    CVisGame* pGame = Game();
    if (pGame == nullptr || !HasResource(action.GetString1(), RES_TYPE_STO) ||
        !HasResource(action.GetString2(), RES_TYPE_ITM) || action.GetInt1() < 0)
        return kActionFailed;
    pGame->AddStoreItem(ResRefOf(action.GetString1()), ResRefOf(action.GetString2()), uint32_t(action.GetInt1()),
                        uint32_t(action.GetInt2()));
    return kActionDone;
}
