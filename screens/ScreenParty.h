#pragma once

// Party formation: chooses the characters that start a multiplayer game.

#include "app/ScreenBase.h"

class CScreenParty : public CScreenBase {
public:
    CScreenParty() = default;
};
