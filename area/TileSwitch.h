#pragma once

#include <cstdint>

#include "resource/ResRef.h"

class CResWED;
class CTileSet;
class CVistaron;

// The tiles and wall polygons of one door of the layout, switched between
// open and closed; a member of its door. The door writes the wanted state
// (1 open, 2 closed); each draw of the area applies a change to the door's
// base cells (their door state, and the use of the primary or the
// secondary tile) and to the door's open and closed polygon lists (inactive
// bit 0x02). A door name the layout lacks leaves the switch without effect.
//
// Door entry of the layout (26 bytes):
//   0 8 name   10 u16 first door cell   12 u16 door cell count
//   14 u16 open polygon count   16 u16 closed polygon count (65535: none)
//   18 u32 open polygons offset 22 u32 closed polygons offset
// Door cells: u16 base tile-map cell indexes. Polygons: 18 bytes, the flags
// byte at 8.
class CTileSwitch {
public:
    static constexpr uint16_t kOpen = 1;
    static constexpr uint16_t kClosed = 2;

    // Binds the switch to the door of that name; the first Update applies
    // the wanted state.
    void Init(CResWED* pLayout, const CResRef& doorName, int32_t nListPosition, uint16_t nWantedState);
    // The same door in another layout of the area (its day or night one),
    // which shows the open tiles.
    void SetTileSet(CResWED* pLayout);
    // Applies a changed wanted state through the view's base layer.
    void Update(CVistaron& view);
    void SetWantedState(uint16_t nState) { m_nWantedState = nState; }
    uint16_t GetAppliedState() const { return m_nAppliedState; }
    int32_t GetDoorIndex() const { return m_nDoorIndex; }

private:
    void FindDoor();
    // Clears (bActive) or sets the inactive bit of the door's open or
    // closed polygons.
    void SetPolygons(const uint8_t* pDoor, bool bClosedList, bool bActive);
    // Moves one use of the base layer from one tile to another, with its
    // flags; nothing when the old tile held none.
    static void ReplaceTile(CTileSet* pBase, int32_t nOld, int32_t nNew);

    int32_t m_nDoorIndex = -1;       // the layout's door entry, -1 none
    CResWED* m_pLayout = nullptr;    // the area's current layout; not owned
    uint16_t m_nWantedState = kOpen; // written by the owner
    uint16_t m_nAppliedState = kOpen; // last applied to tiles and polygons
    int32_t m_nListPosition = -1;    // the owner's place in its area
    CResRef m_doorName;              // to find the door again in a new layout
};
