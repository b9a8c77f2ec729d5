#pragma once

// The save screen: writes the game into a save slot.

#include "app/ScreenBase.h"

class CScreenSave : public CScreenBase {
public:
    CScreenSave() = default;
};
