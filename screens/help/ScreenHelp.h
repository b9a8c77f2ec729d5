#pragma once

// The help screen.

#include "app/ScreenBase.h"

class CScreenHelp : public CScreenBase {
public:
    CScreenHelp() = default;
};
