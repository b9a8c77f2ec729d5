#pragma once

// The world map: travel between areas.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenWorldMap : public CScreenBase {
public:
    CScreenWorldMap() = default;
    // Back to its state before any session.
    void Reset() {}
};
