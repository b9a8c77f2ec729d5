#pragma once

// The inventory screen: a party member's equipment, containers and the ground.

#include <cstdint>
#include <memory>

#include "app/ScreenBase.h"
#include "game/GameMode.h"

class CScreenInventory : public CScreenBase {
public:
    CScreenInventory() = default;
    // Run after the side panel switched to this screen.
    void OnSwitchedTo();
    // The object held on the pointer: the screen owns it and deletes the
    // one it held before.
    void SetHeldObject(COwnedObject* pObject) { m_pHeldObject.reset(pObject); }
    COwnedObject* GetHeldObject() const { return m_pHeldObject.get(); }

private:
    std::unique_ptr<COwnedObject> m_pHeldObject;  // on the pointer; owned
};
