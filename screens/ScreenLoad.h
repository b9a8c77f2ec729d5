#pragma once

// The load screen: lists the saved games and loads one.

#include "app/ScreenBase.h"

class CScreenLoad : public CScreenBase {
public:
    CScreenLoad() = default;
};
