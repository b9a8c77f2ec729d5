#pragma once

// The boot screen: the start engine, active from the end of start-up until
// the game's first screen takes over.

#include "app/ScreenBase.h"

class CScreenBoot : public CScreenBase {
public:
    CScreenBoot() = default;
};
