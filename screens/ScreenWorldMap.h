#pragma once

// The world map: travel between areas.

#include <cstdint>

#include "app/ScreenBase.h"
#include "resource/ResRef.h"

class CScreenWorldMap : public CScreenBase {
public:
    CScreenWorldMap() = default;
    // Back to its state before any session.
    void Reset() {}
    // The area name the screen keeps between visits; the game file carries it.
    const CResRef& GetStoredArea() const { return m_storedArea; }
    void SetStoredArea(const CResRef& area) { m_storedArea = area; }

private:
    CResRef m_storedArea;  // area name kept between visits
};
