#pragma once

// The priest spell screen: a party member's priest spells and memorisation.

#include "app/ScreenBase.h"

class CScreenPriestSpell : public CScreenBase {
public:
    CScreenPriestSpell() = default;
};
