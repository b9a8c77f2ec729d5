#pragma once

// The world map: travel between areas.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "resource/ResRef.h"

class CScreenWorldMap : public CScreenBase {
public:
    CScreenWorldMap() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // Back to its state before any session.
    void Reset() {}
    // The area name the screen keeps between visits; the game file carries it.
    const CResRef& GetStoredArea() const { return m_storedArea; }
    void SetStoredArea(const CResRef& area) { m_storedArea = area; }
    // The world map that travel uses when a script named one; empty: the
    // game's own.
    const CResRef& GetTravelResRef() const { return m_travelResRef; }
    void SetTravelResRef(const CResRef& resRef) { m_travelResRef = resRef; }

    // Readies the map for the party's journey from the current area: the
    // kind (1 the party's), the exit direction (0, 4, 8 or 12) and whether
    // the map opens for it.
    void SetupForTravel(uint8_t nKind, int32_t nDirection, uint8_t bOpen)
    {
        m_nTravelKind = nKind, m_nTravelDirection = nDirection, m_bTravelOpen = bOpen;
    }
    // The area map's world-map button: travel from the area map (exit
    // direction 8); the caller then selects this screen.
    void OpenFromAreaMap() { SetupForTravel(0, 8, 0); }
    uint8_t GetTravelKind() const { return m_nTravelKind; }
    int32_t GetTravelDirection() const { return m_nTravelDirection; }

private:
    uint8_t m_nTravelKind = 0;       // the journey set up; 0 none
    int32_t m_nTravelDirection = -1; // its exit direction
    uint8_t m_bTravelOpen = 0;       // the map opens for it
    CResRef m_storedArea;  // area name kept between visits
    CResRef m_travelResRef; // world map named by a script
};
