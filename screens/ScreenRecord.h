#pragma once

// The character record screen: a party member's statistics, level-ups and
// biography.

#include "app/ScreenBase.h"

class CScreenRecord : public CScreenBase {
public:
    CScreenRecord() = default;
};
