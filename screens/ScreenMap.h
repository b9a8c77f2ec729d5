#pragma once

// The area map: the visible area in small, with the party and the map notes.

#include "app/ScreenBase.h"

class CScreenMap : public CScreenBase {
public:
    CScreenMap() = default;
};
