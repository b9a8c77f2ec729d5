// What scripts ask of a creature's belongings beyond its slots: units taken
// out of its bags, the quick buttons and action bar that follow a slot
// emptied by someone else, and one slot's item put on or taken off.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {

constexpr int kLastWornSlot = 9;
constexpr int kLastQuiverSlot = 14;
constexpr int kLastWeaponSlot = 38;

bool IsOwnBar(int32_t nState)
{
    return (nState >= 101 && nState <= 106) || nState == 111;
}

}  // namespace

int32_t CGameSprite::RemoveItemFromBags(const CResRef& item, int32_t nCount, int32_t nBagSlot)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nCount < 1)
        return 0;
    int32_t nTaken = 0;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots && nTaken < nCount; nSlot++) {
        if (nBagSlot != -1 && nSlot != nBagSlot)
            continue;
        const CItem* pBag = m_equipment.m_items[nSlot];
        if (pBag == nullptr || pBag->GetItemType() != kBagCategory)
            continue;
        uint32_t nHeld = pGame->CountStoreItem(pBag->GetResRef(), item, false);
        uint32_t nWanted = uint32_t(nCount - nTaken);
        uint32_t nTake = nHeld < nWanted ? nHeld : nWanted;
        if (nTake > 0 && pGame->RemoveStoreItem(pBag->GetResRef(), item, nTake) > 0)
            nTaken += int32_t(nTake);
    }
    return nTaken;
}

void CGameSprite::RestoreButtonBar(uint8_t nState)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CSelectionGroup& group = pGame->GetSelectionGroup();
    if (group.GetCount() != 1 || group.GetLeader() != GetId())
        return;
    CGameButtonArray& bar = pGame->GetButtonArray();
    if (nState == 255 ? !IsOwnBar(bar.GetState()) : bar.GetState() == nState)
        bar.RestoreState();
}

void CGameSprite::EquipSlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return;
    const CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr)
        return;
    m_bReequipRequested = 0;
    if (nSlot > kLastWornSlot)
        return;
    pItem->Equip(this, nSlot, false);
    // An effect applied meanwhile redrew the whole creature: its effects
    // want another look.
    if (m_bReequipRequested != 0)
        m_bEvaluateEffects = 1;
}

void CGameSprite::UnequipSlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return;
    const CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr)
        return;
    if (nSlot <= kLastWornSlot) {
        pItem->Unequip(this, nSlot, true, false);
        return;
    }
    const bool bWeaponOrQuiver = (nSlot >= CGameSpriteEquipment::kQuiverFirst && nSlot <= kLastQuiverSlot) ||
                                 (nSlot >= CGameSpriteEquipment::kWeaponFirst && nSlot <= kLastWeaponSlot);
    if (!bWeaponOrQuiver || nSlot != m_equipment.m_selectedWeapon)
        return;
    // The change to the fist takes the weapon and its launcher off on its
    // own. Taking them off here first would take them off twice, and the
    // second time an equal effect of another worn item would go instead.
    SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
}
