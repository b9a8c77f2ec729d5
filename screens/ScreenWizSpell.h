#pragma once

// The wizard spell screen: a party member's spell book and memorisation.

#include "app/ScreenBase.h"

class CScreenWizSpell : public CScreenBase {
public:
    CScreenWizSpell() = default;
};
