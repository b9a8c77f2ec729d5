#pragma once

// How creatures arrive in an area from another: on the open cell nearest to
// where they are sent, in the object list their state asks for; and the
// party's arrival at an entrance, each member at its place of the
// formation, kept within sight of the member placed before it. The party's
// journeys through travel regions and the session's transitions place their
// members through the same code.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

class CGameArea;
class CGameSprite;
class CVisGame;

namespace area_arrival {

// The centre of the open cell nearest to the cell for this creature (its
// walking terrain and personal space; nOrder the side searched first, -1
// none); the cell's own centre when nothing is open within reach.
CPoint OpenCellCentre(const CGameArea& area, const CGameSprite& sprite, const CPoint& cell, int16_t nOrder);
// Into the area at the point: a dead creature whose animation lies down
// goes into the back list, any other into the front list. True for the
// front list.
bool AddArrived(CGameArea& area, CGameSprite& sprite, const CPoint& pt);
// The area's view moves so that the point is in the middle of the
// rectangle.
void CentreView(CGameArea& area, const CRect& rView, const CPoint& pt);
// The view rectangle of the visible area (the area's own without one).
CRect WorldViewRect(const CVisGame& game, CGameArea& fallback);
// The sound mixer hears the area (null: none) and the world screen's
// weather sound follows (nStop 1 silences it).
void SetAreaSounds(CGameArea* pArea, int32_t nStop);
// The loading screen comes up with its text over a bar of that total; when
// the move is done the bar is filled and the screen goes.
void ShowLoadingProgress(int32_t nTotal);
void CompleteLoadingProgress();
// An area left behind is written into its resource once since it was
// loaded, unless its flags keep it from being saved.
bool MaySaveOnLeaving(const CGameArea& area);
// Writes it and marks it stored; false (logged) when it could not be.
bool SaveOnLeaving(CGameArea& area);

}  // namespace area_arrival

class CPartyArrival {
public:
    // The entrance in pixels and its facing; the formation's places turn with
    // the facing. Sight between members is tested with the acting creature's
    // terrain table and range.
    CPartyArrival(CVisGame& game, CGameArea& area, const CPoint& ptEntrance, uint16_t nFacing, int16_t nFormation,
                  const uint8_t* pSightTable, int32_t nSightRange);

    size_t GetPlaceCount() const { return m_offsets.size(); }
    // Where the member of place nPlace stands: the entrance cell plus the
    // place's offset, moved to the nearest open cell; when that cell is out
    // of sight of the member placed before, the search starts at that
    // member's cell instead, and at the entrance cell when that fails too.
    // Places past the formation's last take the last.
    CPoint FindPlace(const CGameSprite& sprite, size_t nPlace);
    // Out of its area (when it is in one) and in at its place: turned to the
    // entrance's facing with the view centred on it and selected when it
    // came from elsewhere, or lying in the back list when dead; the world map
    // learns the area. The in-area-transition flag is set around it.
    void Place(CGameSprite& sprite, int32_t nId, size_t nPlace);

private:
    CVisGame& m_game;
    CGameArea& m_area;
    CPoint m_cellEntrance;
    uint16_t m_nFacing;
    const uint8_t* m_pSightTable;
    int32_t m_nSightRange;
    std::vector<CPoint> m_offsets;   // thousandths of a cell
    bool m_bAnyPlaced = false;
    CPoint m_cellLast;               // the cell of the member placed last
};
