// A creature's items: what of them is on it, its weapon choice and quick
// weapons, items given to it and the items that effects bar.

#include <SDL.h>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr int kBackpackFirst = 18;
constexpr int kBackpackLast = 33;
constexpr int kLastArmorSlot = 9;
constexpr int kPackFirst = 18;       // slots that the pack search may pass over
constexpr int kPackLast = 34;

bool IsSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < CGameSpriteEquipment::kSlots;
}

}  // namespace

uint8_t CGameSprite::GetItemOnState(int nSlot) const
{
    return IsSlot(nSlot) ? m_itemOn[nSlot] : 0;
}

void CGameSprite::OnItemPutOn(int nSlot, bool bLookOnly)
{
    if (!IsSlot(nSlot))
        return;
    m_itemOn[nSlot] |= kItemLookOn;
    if (!bLookOnly)
        m_itemOn[nSlot] |= kItemEffectsOn;
}

void CGameSprite::OnItemTakenOff(int nSlot, bool bLookOnly)
{
    if (!IsSlot(nSlot))
        return;
    if (!bLookOnly)
        m_itemOn[nSlot] &= uint8_t(~kItemEffectsOn);
    m_itemOn[nSlot] &= uint8_t(~kItemLookOn);
}

namespace {

// The worn slots in the order their layers go on.
constexpr int kWornOrder[] = {6, 1, 9, 5, 7, 8, 0, 2, 3, 4};

}  // namespace

void CGameSprite::EquipAll(bool bAnimationOnly)
{
    m_bReequipRequested = 1;
    for (int nSlot : kWornOrder)
        if (const CItem* pItem = m_equipment.m_items[nSlot])
            pItem->Equip(this, nSlot, bAnimationOnly);
    const int nSelected = m_equipment.m_selectedWeapon;
    const CItem* pWeapon = IsSlot(nSelected) ? m_equipment.m_items[nSelected] : nullptr;
    if (pWeapon == nullptr)
        return;
    pWeapon->Equip(this, nSelected, bAnimationOnly);
    // An equipping effect may have taken the weapon meanwhile.
    if (m_equipment.m_items[nSelected] != pWeapon)
        return;
    int32_t nLauncherSlot = 0;
    if (const CItem* pLauncher = GetLauncher(pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility), nLauncherSlot))
        pLauncher->Equip(this, nLauncherSlot, bAnimationOnly);
}

void CGameSprite::EquipArmorSlot(int nSlot)
{
    if (nSlot >= 0 && nSlot <= kLastArmorSlot)
        if (const CItem* pItem = m_equipment.m_items[nSlot])
            pItem->Equip(this, nSlot, false);
}

void CGameSprite::UnequipAll(bool bAnimationOnly)
{
    for (int nSlot : kWornOrder)
        if (const CItem* pItem = m_equipment.m_items[nSlot])
            pItem->Unequip(this, nSlot, true, bAnimationOnly);
    const int nSelected = m_equipment.m_selectedWeapon;
    const CItem* pWeapon = IsSlot(nSelected) ? m_equipment.m_items[nSelected] : nullptr;
    if (pWeapon == nullptr)
        return;
    pWeapon->Unequip(this, nSelected, true, bAnimationOnly);
    // The effects processed at once may have taken the weapon meanwhile.
    if (m_equipment.m_items[nSelected] != pWeapon)
        return;
    int32_t nLauncherSlot = 0;
    if (const CItem* pLauncher = GetLauncher(pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility), nLauncherSlot))
        pLauncher->Unequip(this, nLauncherSlot, true, bAnimationOnly);
}

uint8_t CGameSprite::GetPersonalSpace() const
{
    return m_animation.GetPersonalSpace();
}

void CGameSprite::SetQuickWeaponButton(int n, const CButtonData& button)
{
    if (n >= 0 && n < kQuickWeapons) {
        m_quickWeapons[n] = button;
    }
}

void CGameSprite::GiveItem(CItem* pItem, int32_t n1, int32_t n2, int32_t n3, int32_t n4)
{
    (void)n1, (void)n2, (void)n3, (void)n4;
    if (pItem == nullptr)
        return;
    for (int nSlot = kBackpackFirst; nSlot <= kBackpackLast; nSlot++) {
        if (m_equipment.m_items[nSlot] == nullptr) {
            m_equipment.m_items[nSlot] = pItem;
            return;
        }
    }
    DropItem(pItem);
}

void CGameSprite::DropItem(CItem* pItem)
{
    if (pItem == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CGameObject* pObject;
    int32_t nPile = pGame != nullptr ? pGame->CreateGroundPile(GetId()) : -1;
    if (nPile != -1 && CObjectTable::GetObject(nPile, pObject) == 0) {
        if (auto* pContainer = dynamic_cast<CGameContainer*>(pObject)) {
            pContainer->AddItem(pItem);
            return;
        }
    }
    SDL_Log("Creature %s: no backpack slot and no ground to drop item %s on; the item is lost",
        static_cast<const char*>(m_strScriptName), static_cast<const char*>(pItem->GetResRef().GetResRefStr()));
    delete pItem;
}

bool CGameSprite::FindBarredItem(const CResRef& item, uint32_t& nStrref) const
{
    for (const CBarredItem& entry : m_barredItems) {
        if (entry.m_item == item) {
            nStrref = entry.m_nStrref;
            return true;
        }
    }
    return false;
}

bool CGameSprite::FindBarredCategory(uint16_t nCategory, uint32_t& nStrref) const
{
    for (const CBarredItem& entry : m_barredCategories) {
        if (entry.m_nCategory == nCategory) {
            nStrref = entry.m_nStrref;
            return true;
        }
    }
    return false;
}

int16_t CGameSprite::FindItemSlot(const CResRef& item, int32_t nSkip, bool bSkipPack, bool bSelectedWeaponOnly) const
{
    const CString strName = item.GetResRefStr();
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        if (bSkipPack && nSlot >= kPackFirst && nSlot <= kPackLast)
            continue;
        if (bSelectedWeaponOnly && nSlot >= CGameSpriteEquipment::kWeaponFirst && nSlot != m_equipment.m_selectedWeapon)
            continue;
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || pItem->GetResRef() != strName)
            continue;
        if (nSkip < 1)
            return int16_t(nSlot);
        nSkip--;
    }
    return -1;
}

int16_t CGameSprite::FindBagSlotReachingCount(const CResRef& item, int32_t nCount, bool bIdentifiedOnly) const
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return -1;
    int64_t nRemaining = nCount < 1 ? 1 : nCount;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        const CItem* pBag = m_equipment.m_items[nSlot];
        if (pBag == nullptr || pBag->GetItemType() != kBagCategory)
            continue;
        nRemaining -= pGame->CountStoreItem(pBag->GetResRef(), item, bIdentifiedOnly);
        if (nRemaining < 1)
            return int16_t(nSlot);
    }
    return -1;
}
