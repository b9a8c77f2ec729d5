#pragma once

// The store screen: buying, selling, identifying and healing.

#include "app/ScreenBase.h"

class CScreenStore : public CScreenBase {
public:
    CScreenStore() = default;
};
