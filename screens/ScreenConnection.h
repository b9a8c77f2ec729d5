#pragma once

// The connection screen: hosting or joining a multiplayer session.

#include "app/ScreenBase.h"

class CScreenConnection : public CScreenBase {
public:
    CScreenConnection() = default;
};
