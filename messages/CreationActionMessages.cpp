// Runs of the messages that items given, taken and replaced, and visual
// effects made by scripts travel in.

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"
#include "script/CreationActions.h"

using namespace creation_actions;

namespace {

constexpr int kFirstGeneralSlot = 18;
constexpr int kLastGeneralSlot = 33;
constexpr int kFirstWeaponSlot = 35;
constexpr int kLastWeaponSlot = 38;
constexpr uint16_t kFeedbackInventoryFull = 48;

void QueueForDeletion(CItem* pItem)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        pGame->QueueObjectForDeletion(pItem);
    else
        delete pItem;
}

void PostEquipmentState(CGameSprite& creature)
{
    PostObjectMessage(new CMessageEquipmentState(&creature, creature.GetId(), creature.GetId()));
}

// Adds the item to an equal stack that can hold it whole; false when none.
bool StackOnto(CGameSprite& creature, const CItem& item)
{
    if (!item.IsStackable())
        return false;
    for (int nSlot = kFirstGeneralSlot; nSlot <= kLastGeneralSlot; nSlot++) {
        CItem* pHeld = creature.GetEquipment().m_items[nSlot];
        if (pHeld == nullptr || pHeld->GetResRef() != item.GetResRef() ||
            pHeld->IsIdentified() != item.IsIdentified())
            continue;
        if (uint32_t(pHeld->GetStack()) + item.GetStack() > pHeld->GetMaxStackCount())
            continue;
        pHeld->SetStack(uint16_t(pHeld->GetStack() + item.GetStack()));
        return true;
    }
    return false;
}

// Puts the item (owned from then on) into the first free general slot, or
// at the creature's feet when all are taken.
void PutInFreeSlot(CGameSprite& creature, CItem* pItem)
{
    for (int nSlot = kFirstGeneralSlot; nSlot <= kLastGeneralSlot; nSlot++) {
        if (creature.GetEquipment().m_items[nSlot] == nullptr) {
            creature.GetEquipment().m_items[nSlot] = pItem;
            return;
        }
    }
    if (CVisGame* pGame = Game())
        pGame->FeedbackEvent(kFeedbackInventoryFull, 0);
    if (!creature.DropItemAtFeet(pItem))
        delete pItem;
}

// The item of a slot comes off the creature and is queued for deletion.
void TakeOutOfSlot(CGameSprite& creature, int nSlot)
{
    creature.UnequipSlot(nSlot);
    CItem*& pItem = creature.GetEquipment().m_items[nSlot];
    if (creature.GetItemOnState(nSlot) != 0)
        pItem->Unequip(&creature, nSlot, true, false);
    QueueForDeletion(pItem);
    pItem = nullptr;
}

// A new item of the carried name with the counts and flags of the old one.
CItem* Successor(const CMessageItemRecord& carried, const CItem& old)
{
    CMessageItemRecord record = RecordOf(old);
    std::memcpy(record.m_resRef, carried.m_resRef, sizeof(record.m_resRef));
    return ItemOf(record);
}

}  // namespace

void CMessageGiveItem::Run()
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->IsInCreatureList2(GetTarget())) {
        PostObjectMessage(new CMessageGiveItem(m_item, GetSource(), pGame->GetProtagonistId()));
        return;
    }
    auto* pCreature = ResolveAs<CGameSprite>(GetTarget());
    if (pCreature == nullptr)
        return;
    std::unique_ptr<CItem> item(ItemOf(m_item));
    if (!StackOnto(*pCreature, *item))
        PutInFreeSlot(*pCreature, item.release());
    PostEquipmentState(*pCreature);
}

void CMessageRemoveSlotItem::Run()
{
    auto* pCreature = ResolveAs<CGameSprite>(GetTarget());
    int nSlot = m_value;
    if (pCreature == nullptr || nSlot >= CGameSpriteEquipment::kSlots ||
        pCreature->GetEquipment().m_items[nSlot] == nullptr)
        return;
    const bool bSelected = pCreature->GetEquipment().m_selectedWeapon == nSlot;
    TakeOutOfSlot(*pCreature, nSlot);
    if (bSelected) {
        // A created weapon stays selected through the unequipping; an empty
        // slot never does.
        if (pCreature->GetEquipment().m_selectedWeapon == nSlot)
            pCreature->SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
        pCreature->EquipBestMeleeWeapon();
    }
    PostEquipmentState(*pCreature);
}

void CMessageEquipmentState::Run()
{
    auto* pCreature = ResolveAs<CGameSprite>(GetTarget());
    if (pCreature == nullptr)
        return;
    CGameSpriteEquipment& equipment = pCreature->GetEquipment();
    // What is on comes off whole, looks and effects, while the old items
    // are still there to say what that is.
    pCreature->UnequipAll(false);
    for (int n = 0; n < kSlots; n++) {
        CItem* pNew = nullptr;
        if (m_slotUsed[n] != 0) {
            CItemRecord record;
            std::memcpy(record.m_bytes, &m_items[n], CItemRecord::kSize);
            pNew = new CItem(record);
            if (pNew->GetResRef().IsEmpty()) {
                delete pNew;
                pNew = nullptr;
            }
        }
        // The creature never goes without a fist.
        if (n == CGameSpriteEquipment::kFistSlot && pNew == nullptr)
            continue;
        QueueForDeletion(equipment.m_items[n]);
        equipment.m_items[n] = pNew;
    }
    const bool bFits = m_nSelectedWeapon < kSlots && equipment.m_items[m_nSelectedWeapon] != nullptr;
    equipment.m_selectedWeapon = bFits ? m_nSelectedWeapon : CGameSpriteEquipment::kFistSlot;
    equipment.m_selectedWeaponAbility = bFits ? m_nSelectedAbility : 0;
    pCreature->EquipAll(false);
}

void CMessageGiveItemReplacing::Run()
{
    auto* pCreature = ResolveAs<CGameSprite>(GetTarget());
    if (pCreature == nullptr)
        return;
    std::unique_ptr<CItem> item(ItemOf(m_item));
    int16_t nSlot = pCreature->FindItemSlot(m_replaced, 0, false, false);
    if (nSlot != -1) {
        TakeOutOfSlot(*pCreature, nSlot);
        pCreature->GetEquipment().m_items[nSlot] = item.release();
    } else {
        CVisGame* pGame = Game();
        int16_t nBag = pCreature->FindBagSlotReachingCount(m_replaced, 1, false);
        const CItem* pBag = nBag > 0 ? pCreature->GetEquipment().m_items[nBag] : nullptr;
        if (pGame == nullptr || pBag == nullptr ||
            !pGame->ReplaceStoreItem(pBag->GetResRef(), m_replaced, item->GetResRef()))
            PutInFreeSlot(*pCreature, item.release());
    }
    PostEquipmentState(*pCreature);
}

void CMessageReplaceItem::Run()
{
    CGameObject* pTarget = Resolve(GetTarget());
    if (auto* pCreature = dynamic_cast<CGameSprite*>(pTarget)) {
        int16_t nSlot = pCreature->FindItemSlot(m_old, 0, false, false);
        if (nSlot == -1)
            return;
        std::unique_ptr<CItem> next(Successor(m_item, *pCreature->GetEquipment().m_items[nSlot]));
        TakeOutOfSlot(*pCreature, nSlot);
        if (nSlot >= kFirstWeaponSlot && nSlot <= kLastWeaponSlot)
            pCreature->SetQuickWeaponButton(nSlot - kFirstWeaponSlot, CButtonData());
        pCreature->GetEquipment().m_items[nSlot] = next.release();
        return;
    }
    auto* pContainer = dynamic_cast<CGameContainer*>(pTarget);
    for (int n = 0; pContainer != nullptr && n < pContainer->GetItemCount(); n++) {
        CItem* pOld = pContainer->PeekItem(n);
        if (pOld == nullptr || pOld->GetResRef() != m_old)
            continue;
        pContainer->SetItem(uint16_t(n), Successor(m_item, *pOld));
        QueueForDeletion(pOld);
        return;
    }
}

void CMessageCreateVisualEffect::Run()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetLoadedArea(ResRefOf(m_strArea)) : nullptr;
    if (pArea != nullptr)
        CVEFObject::CreateAt(m_resRef, pArea, m_pt, GetTarget(), m_pt2, m_nValue, false, -1);
}
