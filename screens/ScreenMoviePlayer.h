#pragma once

// Movie playback: plays one movie full screen and returns to the screen it
// came from.

#include "app/ScreenBase.h"

class CScreenMoviePlayer : public CScreenBase {
public:
    CScreenMoviePlayer() = default;
};
