// Items leaving a creature's hands: one item or everything dropped on the
// ground, an item handed to another creature, a container opened; and the
// small action bodies that only walk or animate the creature.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/Saturate.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"
#include "script/CreationActions.h"

using creation_actions::ResRefOf;

namespace {

constexpr int kGeneralFirst = 15;
constexpr int kGeneralLast = 34;
constexpr uint8_t kLauncherAttack = 4;
constexpr uint32_t kHeaderDroppable = 0x4;
constexpr uint32_t kHeaderFlagged = 0x1;
// A new ground container at a point covers 10 pixels to each side of it.
constexpr int32_t kNewContainerReach = 10;
// Gold goes into the first usage count of its item, a 16-bit word.
constexpr uint32_t kGoldPerItem = 65535;
constexpr int16_t kActionMoveToPoint = 23;
constexpr uint32_t kStrrefLocked = 19862;
constexpr uint32_t kLockedTextColor = 0xBED7D7;
// The reach of a hand: dx² + (4/3 dy)² within (4 x 16)².
constexpr int64_t kReachSquared = 4096;

bool IsDroppable(const CItem* pItem)
{
    return pItem != nullptr && (pItem->GetFlags() & kHeaderDroppable) != 0 &&
           (pItem->GetInstanceFlags() & CItem::kNotMovable) == 0;
}

bool IsLauncher(const CItem& item)
{
    const uint8_t* pAbility = item.GetAbilityCount() > 0 ? item.GetAbility(0) : nullptr;
    return pAbility != nullptr && pAbility[0] == kLauncherAttack;
}

CMessageItemRecord RecordOf(const CItem& item)
{
    CMessageItemRecord record;
    item.GetItemRecord(reinterpret_cast<uint8_t*>(&record));
    return record;
}

CGameContainer* ResolveContainer(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr)
        return nullptr;
    return dynamic_cast<CGameContainer*>(pObject);
}

using packet_access::SessionOpen;

}  // namespace

// ---- Where a drop goes

CGameContainer* CGameSprite::GroundPile()
{
    CVisGame* pGame = Game();
    return ResolveContainer(pGame != nullptr ? pGame->CreateGroundPile(GetId()) : -1);
}

CGameContainer* CGameSprite::FindDropContainer(int32_t x, int32_t y)
{
    if (x == -1 && y == -1)
        return GroundPile();
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return nullptr;
    const int32_t nId = pArea->GetContainerAt(CPoint(x, y));
    if (nId != -1)
        return ResolveContainer(nId);
    // With no object id free the container is never made, and the drop
    // fails with the item where it was.
    return pArea->AdoptContainer(new CGameContainer(
        pArea, CRect(x - kNewContainerReach, y - kNewContainerReach, x + kNewContainerReach, y + kNewContainerReach)));
}

void CGameSprite::EmptyDroppedSlot(int nSlot)
{
    CItem*& pItem = m_equipment.m_items[nSlot];
    // The hands go back to the fist when the selected weapon leaves, or a
    // launcher that the ammunition of quivers 11..13 is fired from.
    const int nSelected = m_equipment.m_selectedWeapon;
    if (pItem != nullptr && (nSelected == nSlot || (nSelected >= 11 && nSelected <= 13 && IsLauncher(*pItem))))
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    UnequipSlot(nSlot);
    if (pItem != nullptr && GetItemOnState(nSlot) != 0)
        pItem->Unequip(this, nSlot, true, false);
    pItem = nullptr;
}

// ---- Dropping

int16_t CGameSprite::DropItemToGround(int16_t nSlot, int32_t x, int32_t y)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return kActionFailed;
    CGameContainer* pContainer = FindDropContainer(x, y);
    if (pContainer == nullptr)
        return kActionFailed;
    CItem* pItem = m_equipment.m_items[nSlot];
    if (nSlot == CGameSpriteEquipment::kFistSlot || !IsDroppable(pItem))
        return kActionDone;
    // The slot lets go first: the container may free the item at once.
    EmptyDroppedSlot(nSlot);
    pContainer->AddItem(pItem, 1, CGameContainer::kAppendSlot, true);
    return kActionDone;
}

int16_t CGameSprite::DropBagItemAtPoint(CItem* pItem, int32_t x, int32_t y)
{
    if (pItem == nullptr)
        return kActionFailed;
    CGameContainer* pContainer = FindDropContainer(x, y);
    if (pContainer == nullptr)
        return kActionFailed;
    if (IsDroppable(pItem))
        pContainer->AddItem(pItem, 1, CGameContainer::kAppendSlot, true);
    return kActionDone;
}

int16_t CGameSprite::DropItemAtPoint()
{
    const CScriptAction& action = GetCurrentAction();
    const CPoint pt = action.GetDest();
    const CResRef name = ResRefOf(action.GetString1());
    const int16_t nSlot = FindItemSlot(name, 0, false, false);
    if (nSlot != -1)
        return DropItemToGround(nSlot, pt.x, pt.y);
    CItem* pTaken = TakeItemFromBags(name);
    if (pTaken == nullptr)
        return DropBagItemAtPoint(nullptr, pt.x, pt.y);
    const int16_t nResult = DropBagItemAtPoint(pTaken, pt.x, pt.y);
    // What the ground did not take goes back to the creature, not lost.
    if (nResult != kActionDone || !IsDroppable(pTaken))
        GiveItem(pTaken, 0, 1, 1, 1);
    return nResult;
}

int16_t CGameSprite::DropAllItems(uint8_t bFlaggedOnly, uint32_t bGeneralOnly)
{
    if (GetArea() == nullptr)
        return kActionDone;
    auto chosen = [&](int nSlot) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        return nSlot != CGameSpriteEquipment::kFistSlot && IsDroppable(pItem) && (bFlaggedOnly == 0 || (pItem->GetFlags() & kHeaderFlagged) != 0) &&
               (bGeneralOnly == 0 || (nSlot >= kGeneralFirst && nSlot <= kGeneralLast));
    };
    bool bAny = GetGold() > 0;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots && !bAny; nSlot++)
        bAny = chosen(nSlot);

    // The pile is made before anything moves: when it cannot be, the
    // items, the gold, the weapon and the buttons all stay as they were.
    CGameContainer* pPile = nullptr;
    if (bAny) {
        pPile = GroundPile();
        if (pPile == nullptr)
            return kActionFailed;
    }
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        if (!chosen(nSlot))
            continue;
        CItem* pItem = m_equipment.m_items[nSlot];
        EmptyDroppedSlot(nSlot);
        pPile->AddItem(pItem, 1, CGameContainer::kAppendSlot, true);
    }
    SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);

    // More gold than one count holds is split over as many items as it
    // takes.
    for (uint32_t nGold = GetGold(); nGold > 0;) {
        const uint32_t nPart = std::min(nGold, kGoldPerItem);
        pPile->AddItem(new CItem(ResRefOf("MISC07"), uint16_t(nPart), 0, 0, 0, 0), 1, CGameContainer::kAppendSlot, true);
        nGold -= nPart;
    }
    SetGold(0);

    if (pPile != nullptr) {
        if (IsLocallyControlled() && SessionOpen())
            PostMessage(new CMessageEquipmentState(this, GetId(), GetId()));
        for (int n = 0; n < kQuickWeapons; n++)
            SetQuickWeaponButton(n, CButtonData());
        for (int n = 0; n < kQuickItems; n++)
            SetQuickItemButton(n, CButtonData());
    }
    return kActionDone;
}

CItem* CGameSprite::TakeItemFromBags(const CResRef& item)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        const CItem* pBag = m_equipment.m_items[nSlot];
        if (pBag == nullptr || pBag->GetItemType() != kBagCategory)
            continue;
        if (CItem* pTaken = pGame->TakeStoreItem(pBag->GetResRef(), item))
            return pTaken;
    }
    return nullptr;
}

// ---- Handing over

int16_t CGameSprite::GiveItem(CGameObject* pTarget)
{
    auto* pReceiver = pTarget != nullptr && pTarget->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pTarget)
                                                                                     : nullptr;
    if (pReceiver == nullptr || !pReceiver->IsActive())
        return kActionFailed;
    const CResRef name = ResRefOf(GetCurrentAction().GetString1());
    CItem* pItem = nullptr;
    const int16_t nSlot = FindItemSlot(name, 0, false, false);
    if (nSlot != -1) {
        pItem = m_equipment.m_items[nSlot];
        EmptyDroppedSlot(nSlot);
    } else {
        pItem = TakeItemFromBags(name);
        if (pItem == nullptr)
            return kActionFailed;
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetPartySlot(pReceiver->GetId()) != -1)
        pGame->FeedbackEvent(CVisGame::kFeedbackItemTaken, 0);
    const CMessageItemRecord record = RecordOf(*pItem);
    if (pGame != nullptr)
        pGame->QueueObjectForDeletion(pItem);
    else
        delete pItem;
    PostMessage(new CMessageGiveItem(record, GetId(), pReceiver->GetId()));
    return kActionDone;
}

// ---- Walking by cells, opening containers

int16_t CGameSprite::MoveByCellOffset()
{
    if (GetInterrupt())
        return kActionInterruptible;
    const CPoint offset = GetCurrentAction().GetDest();
    const CPoint pt = GetPosition();
    // A script's offset in cells may be any number: the point is worked out
    // in 64 bits and held to 32; a point off the area is no walk.
    const CPoint goal(SaturateTo<int32_t>(pt.x + int64_t(offset.x) * 16), SaturateTo<int32_t>(pt.y + int64_t(offset.y) * 12));
    InsertAction(CScriptAction(kActionMoveToPoint, goal, 0, 0));
    return kActionDone;
}

int16_t CGameSprite::UseContainer()
{
    if (GetTicksInAction() > 0)
        return kActionInterruptible;
    CVisGame* pGame = Game();
    const int32_t nId = GetId();
    if (pGame == nullptr || pGame->GetPartySlot(nId) == -1 || !IsControllable(0) || m_bSelected == 0)
        return kActionDone;
    if (pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver)
        return kActionDone;
    const int32_t nTarget = GetCurrentAction().GetTarget().GetInstance();
    CGameObject* pTarget = nullptr;
    if (CObjectTable::GetObject(nTarget, pTarget) != 0 || pTarget == nullptr)
        return kActionFailed;
    PostMessage(new CMessageRequestScriptPass(1, nId, nTarget));

    const CPoint pt = GetPosition(), there = pTarget->GetPosition();
    const int64_t dx = there.x - pt.x, dy = there.y - pt.y;
    if (dx * dx + (16 * dy * dy) / 9 > kReachSquared)
        return kActionDone;

    if ((GetActiveStats().m_generalState & kStateInvisible) != 0) {
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeForceVisible);
        record.m_nTiming = 1;
        if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pt, nId, CPoint(-1, -1), -1))
            PostMessage(new CMessageAddEffect(pEffect, nId, nId));
    }

    if (pTarget->GetObjectType() == kTypeContainer) {
        auto* pContainer = static_cast<CGameContainer*>(pTarget);
        if ((pContainer->GetFlags() & CGameContainer::kFlagLocked) != 0 &&
            (pContainer->m_keyItem.IsEmpty() || !PartyHasItem(pContainer->m_keyItem))) {
            DisplaySpeech(-1, int32_t(kStrrefLocked), 0, kLockedTextColor);
            return kActionDone;
        }
        pContainer->NoteOpener(GetAIType());
    }
    pGame->SetLootingContainer(nTarget, nId);
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->OpenContainerPanel();
    ClearActions(false);
    return kActionDone;
}

// ---- Holding a pose until the animation answers

int16_t CGameSprite::RaiseAnimationFlag()
{
    if (m_animation.QuerySequenceFlag())
        return kActionDone;
    if (m_nCurrentSequence != kSeqRaise)
        PostMessage(new CMessageSetSequence(uint8_t(kSeqRaise), GetId(), GetId()));
    return kActionRunning;
}

int16_t CGameSprite::LowerAnimationFlag()
{
    if (!m_animation.QuerySequenceFlag())
        return kActionDone;
    if (m_nCurrentSequence != kSeqLower)
        PostMessage(new CMessageSetSequence(uint8_t(kSeqLower), GetId(), GetId()));
    return kActionRunning;
}
