#pragma once

// An area of the world: its objects, its view and its variables.

#include "area/Vistaron.h"

class CGameArea {
public:
    CGameArea() = default;
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    CVistaron& GetAreaView() { return m_view; }

private:
    CVistaron m_view;  // the view that shows this area
};
