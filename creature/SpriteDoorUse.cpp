// A door used through the selection: the selected party member opens or
// closes it from close by, and the rest of the selection stops walking.
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

// Within 4 search-map cells of 16 pixels; a vertical distance counts 4/3,
// as the view is drawn at that slant.
constexpr int64_t kDoorUseReach = 4 * 16;
constexpr int64_t kDoorUseReachSquared = kDoorUseReach * kDoorUseReach;
// A walk's second integer counts its retries: this many leaves none.
constexpr int32_t kWalkStopped = 5;

}  // namespace

int16_t CGameSprite::UseDoorForSelection()
{
    if (GetTicksInAction() > 0)
        return kActionInterruptible;
    CVisGame* pGame = Game();
    const int32_t nId = GetId();
    if (pGame == nullptr || pGame->GetPartySlot(nId) == -1 || !IsControllable(0) || m_bSelected == 0)
        return kActionDone;

    // An id that names something other than a door is no door either.
    CGameObject* pObject = nullptr;
    const int32_t nDoor = GetCurrentAction().GetInt1();
    if (CObjectTable::GetObject(nDoor, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != kTypeDoor)
        return kActionFailed;
    auto* pDoor = static_cast<CGameDoor*>(pObject);
    // The door runs its scripts at its next step whether or not it is
    // reached.
    PostMessage(new CMessageRequestScriptPass(1, nId, nDoor));

    const CPoint here = GetPosition(), use = pDoor->GetNearestApproachPoint(here);
    const int64_t dx = use.x - here.x, dy = use.y - here.y;
    if (dx * dx + (16 * dy * dy) / 9 > kDoorUseReachSquared)
        return kActionDone;

    if (!pDoor->IsLocallyControlled())
        PostMessage(new CMessageSetDoorOpen(pDoor->IsOpen() ? 0 : 1, nId, nDoor));
    else
        pDoor->SetOpenState(GetAIType(), false);
    StopOtherSelected();
    return kActionDone;
}

void CGameSprite::StopOtherSelected()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    // A copy: a member that stops may change the selection.
    const std::vector<int32_t> ids = pGame->GetSelectionGroup().GetIdArray();
    for (int32_t nMember : ids) {
        CGameObject* pObject = nullptr;
        if (nMember == GetId() || CObjectTable::GetObject(nMember, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != kTypeSprite)
            continue;
        auto* pMember = static_cast<CGameSprite*>(pObject);
        pMember->ClearActions(false);
        if (pMember->GetCurrentAction().GetActionId() == kActionMoveToPoint)
            pMember->GetCurrentAction().SetInt2(kWalkStopped);
        else
            pMember->SetCurrentAction(CScriptAction(0, CPoint(-1, -1), 0, 0));
    }
}
