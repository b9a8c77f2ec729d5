// What a change of class does to the shown party member's equipment: the
// check before the change and the moving of unusable items after it.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "screens/record/ScreenRecord.h"

namespace record_equipment {

// The slots looked at, in order: the four weapon slots, the quivers, then
// the worn slots.
constexpr int16_t kExaminedSlots[] = {35, 36, 37, 38, 11, 12, 13, 5, 1, 6, 0, 2, 7, 9, 3, 4, 8, 15, 16, 17};
constexpr int16_t kFirstWeaponSlot = 35, kLastWeaponSlot = 38, kFirstQuiverSlot = 11, kLastQuiverSlot = 13;
constexpr uint32_t kItemStuck = 0x10, kItemMovable = 0x4, kInstanceStuck = 0x8;
constexpr int16_t kStatUseAnyItem = 191;
constexpr uint16_t kWholeStack = 0xFFFF;

bool IsWeaponSlot(int16_t nSlot) { return nSlot >= kFirstWeaponSlot && nSlot <= kLastWeaponSlot; }

CItem* SlotItem(CVisGame& game, uint16_t nPartySlot, int16_t nSlot)
{
    CItem* pItem = nullptr;
    uint32_t nName = 0;
    CResRef icon, name;
    uint16_t nCount = 0;
    game.GetInventorySlotInfo(nPartySlot, nSlot, pItem, nName, icon, name, nCount);
    return pItem;
}

}  // namespace record_equipment

int32_t CScreenRecord::CheckSlotForClass(int16_t nSlot, uint8_t nClass, uint8_t nActive, uint8_t nOld,
                                         bool bOldActive, uint32_t nFlags, uint32_t nKit)
{
    using namespace record_equipment;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    CItem* pItem = SlotItem(*pGame, uint16_t(GetPortraitSelection()), nSlot);
    if (pItem == nullptr)
        return 0;
    int32_t nResult = 0;
    // The weapon-slot table answers by the class and kit alone.
    if (IsWeaponSlot(nSlot) && nSlot - kFirstWeaponSlot >= pGame->GetRules().GetWeaponSlotCount(nClass, nKit))
        nResult = 3;
    uint32_t nStrref = 0;
    if (nResult == 0 && !pGame->CheckClassUsability(pItem, nClass, nActive, nOld, bOldActive, nStrref, nFlags)) {
        CGameSprite* pCreature = ShownCreature();
        nResult = pCreature == nullptr || pCreature->GetActiveStats().GetStat(kStatUseAnyItem) == 0 ? 1 : 0;
    }
    if (nResult != 0 && ((pItem->GetFlags() & kItemStuck) != 0 || (pItem->GetFlags() & kItemMovable) == 0 ||
                         (pItem->GetInstanceFlags() & kInstanceStuck) != 0))
        nResult = 2;
    return nResult;
}

int32_t CScreenRecord::CheckEquipmentForClass(uint8_t nClass, uint8_t nActive, uint8_t nOld, bool bOldActive,
                                              uint32_t nFlags, uint32_t nKit)
{
    int32_t nWorst = 0;
    for (int16_t nSlot : record_equipment::kExaminedSlots)
        nWorst = std::max(nWorst, CheckSlotForClass(nSlot, nClass, nActive, nOld, bOldActive, nFlags, nKit));
    return nWorst;
}

void CScreenRecord::DropUnusableEquipment(CGameSprite* pCreature)
{
    (void)pCreature;
    for (int16_t nSlot : record_equipment::kExaminedSlots)
        DropUnusableItem(nSlot);
}

void CScreenRecord::DropUnusableItem(int16_t nSlot)
{
    using namespace record_equipment;
    CVisGame* pGame = Game();
    CGameSprite* pCreature = ShownCreature();
    if (pGame == nullptr || pCreature == nullptr)
        return;
    const uint16_t nPartySlot = uint16_t(GetPortraitSelection());
    CItem* pItem = SlotItem(*pGame, nPartySlot, nSlot);
    if (pItem == nullptr)
        return;
    bool bUnusable = IsWeaponSlot(nSlot) && nSlot - kFirstWeaponSlot >= pGame->GetWeaponSlotCount(nPartySlot);
    uint32_t nStrref = 0;
    if (!bUnusable)
        bUnusable = !pGame->CanUseItem(nPartySlot, pItem, nStrref);
    if (!bUnusable)
        return;
    if (IsWeaponSlot(nSlot)) {
        pCreature->SetQuickWeaponButton(nSlot - kFirstWeaponSlot, CButtonData());
    } else if (nSlot >= kFirstQuiverSlot && nSlot <= kLastQuiverSlot) {
        const int32_t nLauncher = pCreature->GetLauncherSlot(nSlot, 0);
        if (nLauncher != -1)
            pCreature->SetQuickWeaponButton(nLauncher - kFirstWeaponSlot, CButtonData());
    }
    // Lifted from its slot into the hand, then to the backpack or a pile.
    CItem* pHand = nullptr;
    if (!pGame->MoveEquipmentItem(nPartySlot, nSlot, pHand, nStrref, kWholeStack, false) || pHand == nullptr)
        return;
    if (pGame->MoveInventoryItem(nPartySlot, pHand, CVisGame::kFirstFreeBackpackSlot, nStrref, kWholeStack, false, false) &&
        pHand == nullptr)
        return;
    const int32_t nPile = pGame->CreateGroundPile(pCreature->GetId());
    // The move posts the item's container message, which also reaches the
    // other players in a session.
    if (nPile == -1 ||
        !pGame->MoveContainerItem(nPile, uint16_t(CVisGame::kFirstFreeBackpackSlot), pHand, nStrref, kWholeStack, false)) {
        if (pHand != nullptr)
            pGame->PlaceItemLastResort(pHand, pCreature->GetId());
    }
}
