#pragma once

// The start screen: new game, load, multiplayer and quit.

#include "app/ScreenBase.h"

class CScreenStart : public CScreenBase {
public:
    CScreenStart() = default;
};
