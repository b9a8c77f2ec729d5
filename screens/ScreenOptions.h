#pragma once

// The options screen: graphics, sound, game play and quitting.

#include "app/ScreenBase.h"

class CScreenOptions : public CScreenBase {
public:
    CScreenOptions() = default;
};
