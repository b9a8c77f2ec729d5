// Moving items with the hand: area containers, ground piles and the
// backpack slots of party members, and what the screens draw of a slot.

#include <strings.h>

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kBackpackFirst = 18;
constexpr uint32_t kCriticalItem = 0x1;  // header flag: the item may never be destroyed
constexpr int16_t kBackpackLast = 33;
constexpr uint32_t kStrrefBackpackFull = 61794;
constexpr uint8_t kSoundBackpackFull = 40;
constexpr uint16_t kBagCategory = 36;

CMessageItemRecord RecordOf(const CItem* pItem)
{
    CMessageItemRecord record;
    if (pItem != nullptr)
        pItem->GetItemRecord(reinterpret_cast<uint8_t*>(&record));
    return record;
}

bool SameKind(const CItem& a, const CItem& b)
{
    return a.GetResRef() == b.GetResRef() && a.IsIdentified() == b.IsIdentified();
}

// What the screens show of an item: its name, icon, resource and stack.
void DescribeItem(const CItem* pItem, uint32_t& nNameStrref, CResRef& icon, CResRef& name, uint16_t& nCount)
{
    if (pItem == nullptr)
        return;
    nNameStrref = pItem->GetNameStrRef();
    icon = pItem->GetIcon();
    name = pItem->GetResRef();
    if (int16_t(pItem->GetMaxStackCount()) >= 2)
        nCount = pItem->GetStack();
}

}  // namespace

CGameContainer* CVisGame::ResolveContainer(int32_t nId)
{
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameContainer*>(pObject);
}

int32_t CVisGame::CreateGroundPile(int32_t nCreatureId)
{
    CGameSprite* pSprite = ResolveSprite(nCreatureId);
    CGameArea* pArea = pSprite != nullptr ? pSprite->GetArea() : nullptr;
    if (pArea == nullptr)
        return -1;
    CPoint pt = pSprite->GetPosition();
    int32_t nId = pArea->GetContainerAt(pt);
    if (nId != -1)
        return nId;
    CGameContainer* pPile = pArea->MakeGroundPile(pt);
    return pPile != nullptr ? pPile->GetId() : -1;
}

// Split and merge, the two exchanges that keep the slot's item in place;
// false when neither applies (the caller swaps).
bool CVisGame::MoveItemsOfStack(CItem* pSlotItem, CItem*& pHand, uint16_t nCount, bool bCopyAllFlags)
{
    if (pSlotItem == nullptr || !pSlotItem->IsStackable())
        return false;
    if (pHand == nullptr) {
        if (nCount >= pSlotItem->GetStack())
            return false;
        pSlotItem->SetStack(uint16_t(pSlotItem->GetStack() - nCount));
        auto* pSplit = new CItem(pSlotItem->GetResRef(), 0, 0, 0, 0, 0);
        pSplit->SetStack(nCount);
        uint32_t dwFlags = pSlotItem->GetInstanceFlags();
        pSplit->SetInstanceFlags(bCopyAllFlags ? dwFlags : dwFlags & CItem::kIdentified);
        pHand = pSplit;
        return true;
    }
    if (!SameKind(*pSlotItem, *pHand))
        return false;
    int32_t nRoom = int32_t(pSlotItem->GetMaxStackCount()) - pSlotItem->GetStack();
    int32_t nAmount = std::min<int32_t>({nCount, pHand->GetStack(), std::max(nRoom, 0)});
    pSlotItem->SetStack(uint16_t(pSlotItem->GetStack() + nAmount));
    pSlotItem->SetExpiry(std::min(pSlotItem->GetExpiry(), pHand->GetExpiry()));
    if (nAmount == pHand->GetStack()) {
        QueueObjectForDeletion(pHand);
        pHand = nullptr;
    } else {
        pHand->SetStack(uint16_t(pHand->GetStack() - nAmount));
    }
    return true;
}

bool CVisGame::MoveContainerItem(int32_t nContainerId, uint16_t nSlot, CItem*& pHand, uint32_t& nStrref,
                                 uint16_t nCount, bool bLocal)
{
    CGameContainer* pContainer = ResolveContainer(nContainerId);
    if (pContainer == nullptr)
        return false;
    if (!pContainer->IsLocallyControlled() && IsSessionOpen() && !bLocal)
        return g_pOstrelMesoth->GetMultiplayerMessages().RequestItem('G', nContainerId, nSlot, pHand, nStrref,
                                                                       nCount);
    CItem* pSlotItem = pContainer->GetItem(nSlot);
    if (!MoveItemsOfStack(pSlotItem, pHand, nCount, false)) {
        // The slot changes when the message runs where the container is
        // controlled; an emptied slot is emptied here at once as well.
        if (pHand != nullptr) {
            PostObjectMessage(new CMessageSetContainerItem(RecordOf(pHand), nSlot, 0, nContainerId, nContainerId));
            QueueObjectForDeletion(pHand);
        } else {
            pContainer->SetItem(nSlot, nullptr);
            PostObjectMessage(new CMessageSetContainerItem(RecordOf(nullptr), nSlot, 0, nContainerId, nContainerId));
        }
        pHand = pSlotItem;
    }
    nStrref = kNoMessage;
    return true;
}

uint32_t CVisGame::GetContainerItemCount(int32_t nContainerId) const
{
    CGameContainer* pContainer = ResolveContainer(nContainerId);
    return pContainer != nullptr ? uint32_t(pContainer->GetItemCount()) : 0;
}

void CVisGame::GetContainerItem(int32_t nContainerId, uint16_t nSlot, CItem*& pItem, uint32_t& nNameStrref,
                                CResRef& icon, CResRef& name, uint16_t& nCount)
{
    nNameStrref = kNoMessage, icon = CResRef(), name = CResRef(), nCount = 0;
    pItem = nullptr;
    CGameContainer* pContainer = ResolveContainer(nContainerId);
    if (pContainer == nullptr)
        return;
    pItem = pContainer->GetItem(nSlot);
    DescribeItem(pItem, nNameStrref, icon, name, nCount);
}

uint16_t CVisGame::GetContainerType(int32_t nContainerId) const
{
    CGameContainer* pContainer = ResolveContainer(nContainerId);
    return pContainer != nullptr ? pContainer->GetContainerType() : 65535;
}

void CVisGame::CompactContainerItems(int32_t nContainerId)
{
    if (CGameContainer* pContainer = ResolveContainer(nContainerId))
        pContainer->CompactItems();
}

void CVisGame::PlaceItemLastResort(CItem* pItem, int32_t nLooterId)
{
    if (pItem == nullptr)
        return;
    CGameSprite* pSprite = ResolveSprite(nLooterId);
    if ((pItem->GetFlags() & kCriticalItem) == 0 || pSprite == nullptr) {
        QueueObjectForDeletion(pItem);
        return;
    }
    CItem** items = pSprite->GetEquipment().m_items;
    for (int16_t n = kBackpackFirst; n <= kBackpackLast; n++) {
        if (items[n] == nullptr) {
            items[n] = pItem;
            OnItemsChanged(pSprite);
            return;
        }
    }
    // A full backpack: the item must not be lost, so it lies at the
    // looter's feet.
    if (CGameContainer* pPile = ResolveContainer(CreateGroundPile(nLooterId)))
        pPile->AddItem(pItem);
    else
        QueueObjectForDeletion(pItem);
}

void CVisGame::OnItemsChanged(CGameSprite* pSprite)
{
    if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()))
        pScreen->OnCharacterItemsChanged(pSprite->GetId());
    if (pSprite->IsLocallyControlled() && IsSessionOpen())
        PostObjectMessage(new CMessageEquipmentState(pSprite, pSprite->GetId(), pSprite->GetId()));
}

// The "ITEM_USE" rows of the slot's item and of the hand item: items kept
// to (or from) one character by its script name. The backpack and the
// equipment slots read different flags of the hand item.
bool CVisGame::IsItemUseRefused(CGameSprite* pSprite, const CItem* pSlotItem, const CItem* pHand, int16_t nSlot,
                                bool bEquipment, uint32_t& nStrref)
{
    const CString& strScript = pSprite->GetScriptName();
    auto isUser = [&](const CItem& item) {
        return strcasecmp(m_ruleTables.GetItemUseUser(item.GetResRef().GetResRefStr()), strScript) == 0;
    };
    auto refuse = [&](const CItem& item) {
        nStrref = uint32_t(m_ruleTables.GetItemUseStrref(item.GetResRef().GetResRefStr()));
        return true;
    };
    if (pSlotItem != nullptr) {
        int32_t nFlag = m_ruleTables.GetItemUseFlag(pSlotItem->GetResRef().GetResRefStr());
        if ((nFlag == 1 && isUser(*pSlotItem)) || nFlag == 3 || (nFlag == 4 && pHand == nullptr))
            return refuse(*pSlotItem);
    }
    if (pHand != nullptr) {
        int32_t nFlag = m_ruleTables.GetItemUseFlag(pHand->GetResRef().GetResRefStr());
        if (bEquipment) {
            bool bOutside = nSlot < 15 || nSlot > 34;
            if (bOutside && ((nFlag == 2 && !isUser(*pHand)) || (nFlag == 6 && isUser(*pHand))))
                return refuse(*pHand);
        } else if ((nFlag == 5 && !isUser(*pHand)) || (nFlag == 7 && isUser(*pHand))) {
            return refuse(*pHand);
        }
    }
    return false;
}

bool CVisGame::MoveInventoryItem(uint16_t nPartySlot, CItem*& pHand, int16_t nSlot, uint32_t& nStrref,
                                 uint16_t nCount, bool bLocal, bool bAutoStack)
{
    nStrref = kNoMessage;
    // A negative slot is out of range like any other.
    if (!(nSlot >= kBackpackFirst && nSlot < kBackpackFirst + int16_t(kBackpackSize)) &&
        nSlot != kFirstFreeBackpackSlot) {
        nStrref = kStrrefBadSlot;
        return false;
    }
    int32_t nId = GetPartyMemberId(nPartySlot);
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr) {
        nStrref = kStrrefNoMember;
        return false;
    }
    if (!pSprite->IsLocallyControlled() && IsSessionOpen() && !bLocal)
        return g_pOstrelMesoth->GetMultiplayerMessages().RequestItem('g', nId, uint16_t(nSlot), pHand, nStrref,
                                                                       nCount);
    CItem** items = pSprite->GetEquipment().m_items;
    if (nSlot != kFirstFreeBackpackSlot && pHand != nullptr && items[nSlot] != nullptr &&
        items[nSlot]->GetItemType() == kBagCategory) {
        // Dropped on a bag: the bag's store takes it or says why not.
        bool bTaken = PutItemInBag(items[nSlot]->GetResRef(), pHand, nStrref);
        if (bTaken) {
            QueueObjectForDeletion(pHand);
            pHand = nullptr;
            OnItemsChanged(pSprite);
        } else {
            pSprite->SetStateMessagePending();
            pSprite->ProcessEffectList();
        }
        return bTaken;
    }
    int16_t nTarget = nSlot;
    if (bAutoStack && pHand != nullptr && pHand->IsStackable()) {
        for (int16_t n = kBackpackFirst; n <= kBackpackLast; n++) {
            CItem* pItem = items[n];
            if (pItem == nullptr || !SameKind(*pItem, *pHand) || pItem->GetStack() >= pItem->GetMaxStackCount())
                continue;
            if (pItem->GetStack() + pHand->GetStack() > pItem->GetMaxStackCount()) {
                pHand->SetStack(uint16_t(pHand->GetStack() - (pItem->GetMaxStackCount() - pItem->GetStack())));
                pItem->SetStack(pItem->GetMaxStackCount());
                pItem->SetExpiry(std::min(pItem->GetExpiry(), pHand->GetExpiry()));
                continue;
            }
            nTarget = n;
            break;
        }
    }
    if (nTarget == kFirstFreeBackpackSlot) {
        for (int16_t n = kBackpackFirst; n <= kBackpackLast && nTarget == kFirstFreeBackpackSlot; n++)
            if (items[n] == nullptr)
                nTarget = n;
        if (nTarget == kFirstFreeBackpackSlot) {
            PostObjectMessage(new CMessagePlaySoundSetEntry(kSoundBackpackFull, 1, 0, nId, nId));
            nStrref = kStrrefBackpackFull;
            return false;
        }
    }
    CItem* pSlotItem = items[nTarget];
    bool bMoved = false;
    if (IsItemUseRefused(pSprite, pSlotItem, pHand, nTarget, false, nStrref)) {
        // refused with the row's message
    } else if (pSlotItem != nullptr &&
               ((pSlotItem->GetFlags() & CItem::kMovable) == 0 ||
                (pSlotItem->GetInstanceFlags() & CItem::kNotMovable) != 0)) {
        nStrref = kStrrefNotMovable;
    } else {
        if (!MoveItemsOfStack(pSlotItem, pHand, nCount, true)) {
            items[nTarget] = pHand;
            pHand = pSlotItem;
        }
        OnItemsChanged(pSprite);
        bMoved = true;
    }
    pSprite->SetStateMessagePending();
    pSprite->ProcessEffectList();
    return bMoved;
}

void CVisGame::GetInventorySlotInfo(uint16_t nPartySlot, int16_t nSlot, CItem*& pItem, uint32_t& nNameStrref,
                                    CResRef& icon, CResRef& name, uint16_t& nCount)
{
    nNameStrref = kNoMessage, icon = CResRef(), name = CResRef(), nCount = 0;
    pItem = nullptr;
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return;
    CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(nPartySlot));
    if (pSprite == nullptr)
        return;
    pItem = pSprite->GetEquipment().m_items[nSlot];
    DescribeItem(pItem, nNameStrref, icon, name, nCount);
}

int16_t CVisGame::GetWeaponSlotCount(uint16_t nPartySlot) const
{
    const CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(nPartySlot));
    if (pSprite == nullptr)
        return 0;
    return pSprite->GetWeaponSlotCount();
}

bool CVisGame::IsPositionalSoundChannel(int32_t nChannel)
{
    switch (nChannel) {
    case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20:
        return true;
    default:
        return false;
    }
}
