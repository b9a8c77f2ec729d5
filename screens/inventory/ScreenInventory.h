#pragma once

// The inventory screen: a party member's equipment, containers and the ground.

#include <cstdint>
#include <memory>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "game/GameMode.h"

class CItem;

class CScreenInventory : public CScreenBase {
public:
    // Its control classes join the registry before any panel loads.
    CScreenInventory();

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)

    // Run after the side panel switched to this screen.
    void OnSwitchedTo();
    // The object held on the pointer: the screen owns it and deletes the
    // one it held before.
    void SetHeldObject(COwnedObject* pObject) { m_pHeldObject.reset(pObject); }
    COwnedObject* GetHeldObject() const { return m_pHeldObject.get(); }
    // A message an effect leaves while the screen is the active one; the
    // next exchange with an equipment slot shows it. 0 for none.
    void SetPendingMessage(int32_t nStrref) { m_nPendingMessage = nStrref; }
    int32_t GetPendingMessage() const { return m_nPendingMessage; }
    // The item hook: a gold item was taken from the ground into the party's
    // purse. The screen's exchanges grow it; until then it counts them.
    void OnGroundItemTaken(const CItem& item) { (void)item, m_nGroundItemsTaken++; }
    int32_t GetGroundItemsTaken() const { return m_nGroundItemsTaken; }
    // The sound of an exchange (screens/inventory/InventoryItemSounds.cpp):
    // the put-down item's drop sound alone when one was put down, else the
    // picked-up item's take sound; ITEMTYPE's name first, then the
    // category's own. The sound played (empty: none).
    static CResRef PlayItemSound(const CItem* pPutDown, const CItem* pPickedUp);
    static CResRef ChooseItemSound(const CItem* pPutDown, const CItem* pPickedUp);

private:
    std::unique_ptr<COwnedObject> m_pHeldObject;  // on the pointer; owned
    int32_t m_nPendingMessage = 0;                // strref shown at the next slot exchange; 0 none
    int32_t m_nGroundItemsTaken = 0;              // gold items the item hook ran on
};
