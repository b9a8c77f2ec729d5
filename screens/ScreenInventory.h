#pragma once

// The inventory screen: a party member's equipment, containers and the ground.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenInventory : public CScreenBase {
public:
    CScreenInventory() = default;
    // Run after the side panel switched to this screen.
    void OnSwitchedTo();
};
