#pragma once

// The movies screen: replays the movies the player has seen.

#include "app/ScreenBase.h"

class CScreenMovies : public CScreenBase {
public:
    CScreenMovies() = default;
};
