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
    // The world map that travel uses when a script named one; empty: the
    // game's own.
    const CResRef& GetTravelResRef() const { return m_travelResRef; }
    void SetTravelResRef(const CResRef& resRef) { m_travelResRef = resRef; }

private:
    CResRef m_storedArea;  // area name kept between visits
    CResRef m_travelResRef; // world map named by a script
};
