// Taking one named item out of a container: the container in sight that
// holds it is found once and kept as the action's target; the creature
// walks until it stands within reach, then takes the item.
#include <cstdint>
#include <vector>

#include "app/Mesoth.h"
#include "app/ScreenBase.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"

namespace {

// The container of an id; null when the id resolves to nothing else.
CGameContainer* PickUpContainerOf(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeContainer)
        return nullptr;
    return static_cast<CGameContainer*>(pObject);
}

CObjectSpecifier PickUpTargetOf(const CGameContainer& container)
{
    CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
    target.SetInstance(container.GetId());
    return target;
}

// Whether a slot of the container holds an item of that name.
bool PickUpHolds(const CGameContainer& container, const CResRef& item)
{
    for (int nSlot = 0; nSlot < container.GetItemCount(); nSlot++) {
        const CItem* pItem = container.PeekItem(nSlot);
        if (pItem != nullptr && pItem->GetResRef() == item)
            return true;
    }
    return false;
}

// The squared distance in search-map cells between two pixel points.
int64_t PickUpCellDistance2(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x / 16) - int64_t(b.x / 16);
    const int64_t dy = int64_t(a.y / 12) - int64_t(b.y / 12);
    return dx * dx + dy * dy;
}

}  // namespace

int16_t CGameSprite::TakeItemFromContainer()
{
    if (g_pMesoth != nullptr)
        if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()))
            pScreen->RefreshGroundItems();

    CScriptAction& action = GetCurrentAction();
    CResRef item;
    item = action.GetString1();
    CGameArea* pArea = GetArea();
    if (action.GetTarget().GetInstance() == -1) {
        if (pArea == nullptr)
            return kActionFailed;
        std::vector<int32_t> ids;
        pArea->GetAllInRangeBack(GetPosition(), CObjectSpecifier::AnySideSpecifier(), int32_t(GetDefaultVisualRange()),
                                 SightTable(), ids, true, true, 0);
        const CGameContainer* pFound = nullptr;
        for (const int32_t nId : ids) {
            const CGameContainer* pContainer = PickUpContainerOf(nId);
            if (pContainer != nullptr && PickUpHolds(*pContainer, item)) {
                pFound = pContainer;
                break;
            }
        }
        if (pFound == nullptr)
            return kActionFailed;
        action.SetTarget(PickUpTargetOf(*pFound));
    }

    // A target that is no container leaves nothing to take from.
    CGameContainer* pContainer = PickUpContainerOf(action.GetTarget().GetInstance());
    if (pContainer == nullptr)
        return kActionFailed;
    const CPoint location = pContainer->GetLocation();
    // The reach grows with the creature's size; the smallest (personal
    // space 0) reach as far as those of space 1 and 2.
    const uint8_t nSpace = GetAnimation().GetPersonalSpace();
    const int64_t nReach = nSpace == 0 ? 0 : (nSpace - 1) >> 1;
    if (PickUpCellDistance2(location, GetPosition()) > (nReach + 2) * (nReach + 2)) {
        const int16_t nWalk = MoveToPoint(location);
        return nWalk == kActionDone ? kActionInterruptible : nWalk;
    }

    const int nSlot = pContainer->FindItem(item);
    // The item may have expired into nothing as it was taken out.
    CItem* pTaken = nSlot >= 0 ? pContainer->GetItem(uint16_t(nSlot)) : nullptr;
    if (pTaken == nullptr) {
        action.SetTarget(PickUpTargetOf(*pContainer));
        return kActionInterruptible;
    }
    pContainer->SetItem(uint16_t(nSlot), nullptr);
    pContainer->CompactItems();
    CGameAIObject::GiveItem(pTaken, true, true, 1, true);
    return kActionDone;
}
