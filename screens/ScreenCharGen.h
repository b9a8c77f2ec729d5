#pragma once

// Character generation: builds a new character step by step.

#include "app/ScreenBase.h"

class CScreenCharGen : public CScreenBase {
public:
    CScreenCharGen() = default;
};
