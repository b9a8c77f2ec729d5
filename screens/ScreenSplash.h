#pragma once

// The splash screen shown while the game starts.

#include "app/ScreenBase.h"

class CScreenSplash : public CScreenBase {
public:
    CScreenSplash() = default;
};
