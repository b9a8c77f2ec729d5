#pragma once

// A creature's equipment: its 39 inventory slots and its weapon choice.
//   slots 0-9 worn items, 10 the fist, 11-14 quivers, 15-34 quick and
//   general items, 35-38 weapons.

#include <cstdint>

#include "creature/Item.h"

class CGameSprite;

struct CGameSpriteEquipment {
    static constexpr int kSlots = 39;
    static constexpr int kOffHandSlot = 9;
    static constexpr uint8_t kFistSlot = 10;
    static constexpr int kQuiverFirst = 11, kQuiverLast = 14;
    static constexpr int kQuickItemFirst = 15, kQuickItemLast = 17;
    static constexpr int kCreatedWeaponSlot = 34;  // a weapon made by magic, which cannot be changed
    static constexpr int kWeaponFirst = 35, kWeaponLast = 38;

    CGameSpriteEquipment() = default;
    // Deletes the items of the slots (their equipping effects stay).
    ~CGameSpriteEquipment()
    {
        for (CItem*& pItem : m_items) {
            delete pItem;
            pItem = nullptr;
        }
    }
    CGameSpriteEquipment(const CGameSpriteEquipment&) = delete;
    CGameSpriteEquipment& operator=(const CGameSpriteEquipment&) = delete;

    CItem* m_items[kSlots] = {};                 // owned; null for an empty slot
    uint8_t m_selectedWeapon = kFistSlot;        // selected weapon slot
    uint16_t m_selectedWeaponAbility = 0;        // its selected ability
    CItem* m_pPendingInventoryObject = nullptr;  // waiting for the inventory screen; not owned
    CGameSprite* m_pOwner = nullptr;             // the wearer; not owned
};
