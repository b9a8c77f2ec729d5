// Items passing between a creature and others: a store opened for a party
// member, a creature's belongings handed to the party, and a slot filled
// from the creature's own backpack.
#include <utility>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kTextNotInParty = 7489;
constexpr uint32_t kStoreRefusedTextColor = 0xBED7D7;
constexpr int kPartyBackpackFirst = 18, kPartyBackpackLast = 33;
constexpr int kOtherBackpackFirst = 15, kOtherBackpackLast = 34;

CGameSprite* HandOverMember(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

}  // namespace

// ---- A store

int16_t CGameSprite::OpenStoreWith(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(pTarget->GetId()) == -1) {
        PostMessage(new CMessageDisplayText(int32_t(GetNameStrRef()), kTextNotInParty, GetNameColor(),
                                            kStoreRefusedTextColor, -1, GetId(), GetId()));
        return kActionDone;
    }
    CResRef store;
    store = GetCurrentAction().GetString1();
    auto* pCustomer = static_cast<CGameSprite*>(pTarget);
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->StartStore(GetStoredAIType(), pCustomer->GetStoredAIType(), store, 1, 1, 1);
    return kActionDone;
}

// ---- Belongings handed to the party

int16_t CGameSprite::GiveItemsToParty()
{
    CVisGame* pGame = Game();
    CItem** items = m_equipment.m_items;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem* pItem = items[nSlot];
        if (nSlot == CGameSpriteEquipment::kFistSlot || pItem == nullptr ||
            (pItem->GetFlags() & CItem::kMovable) == 0 || (pItem->GetInstanceFlags() & CItem::kNotMovable) != 0)
            continue;
        UnequipSlot(nSlot);
        items[nSlot] = nullptr;

        bool bTaken = false;
        for (int32_t n = 0; pGame != nullptr && n < CVisGame::kMaxPartySize && !bTaken; n++) {
            CGameSprite* pMember = HandOverMember(pGame->GetPartyOrderId(n));
            if (pMember == nullptr || !pMember->IsControllable(1))
                continue;
            bTaken = static_cast<CGameAIObject*>(pMember)->GiveItem(pItem, false, false, 1, true);
            if (bTaken && pGame->GetPartySlot(pMember->GetId()) != -1)
                pGame->FeedbackEvent(CVisGame::kFeedbackItemTaken, 0);
        }
        if (bTaken || DropItemAtFeet(pItem))
            continue;
        // With no ground to drop it on the creature keeps it.
        items[nSlot] = pItem;
        EquipSlot(nSlot);
    }
    return kActionDone;
}

// ---- A slot filled from the backpack

int16_t CGameSprite::SwapSlotWithInventory()
{
    // The slot comes from a script: one outside the equipment is no slot.
    const int32_t nTarget = GetCurrentAction().GetInt1();
    CVisGame* pGame = Game();
    if (nTarget < 0 || nTarget >= CGameSpriteEquipment::kSlots || pGame == nullptr)
        return kActionDone;
    const bool bParty = pGame->GetPartySlot(GetId()) != -1;
    const int nFirst = bParty ? kPartyBackpackFirst : kOtherBackpackFirst;
    const int nLast = bParty ? kPartyBackpackLast : kOtherBackpackLast;
    CItem** items = m_equipment.m_items;
    for (int nSlot = nFirst; nSlot <= nLast; nSlot++) {
        if (items[nSlot] == nullptr || !pGame->CanPlaceInSlot(*items[nSlot], int16_t(nTarget)))
            continue;
        if (items[nTarget] != nullptr)
            UnequipSlot(nTarget);
        std::swap(items[nSlot], items[nTarget]);
        EquipSlot(nTarget);
        break;
    }
    return kActionDone;
}
