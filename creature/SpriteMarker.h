#pragma once

// The circle a creature shows round its feet and the small mark at the
// point it walks to (CGameSpriteMarker), the colour table that gives every
// colour gradient one representative colour, and the area object that
// draws the circles of the creatures that registered with the area
// (CGameSelectionCircles).
//
// Colours are 0x00BBGGRR words (red in the low byte).

#include <cstdint>

#include "foundation/Geometry.h"
#include "script/GameObject.h"
#include "video/VidDraw.h"

class CGameSprite;
class CVistaron;

class CGameSpriteMarker {
public:
    // The representative colour of gradient nIndex: the circles, names in
    // message lines, the contingency text, feedback lines and the effect
    // animations all index this one table.
    static uint32_t GetColorTableEntry(uint8_t nIndex);

    // The per-tick colour: allegiance, selection, the halted game's tones
    // and the pulse while the pointer rests on the creature.
    void UpdateMarker(CGameSprite& sprite);
    // The circle under the creature at its animation's ellipse size; nothing
    // for an empty ellipse or a creature removed by statistic 150.
    void DrawMarker(CVistaron* pView, CGameSprite& sprite);
    // The marker at a world point: a ring of triangles (pulsing while
    // highlighted, twice with the double ring) or the plain ellipse.
    void DrawEllipse(CVistaron* pView, const CPoint& ptWorld, int32_t nWidth, int32_t nHeight);
    // 0 asks for the plain ellipse, 1 withdraws one such request; the ring
    // returns when the last request is withdrawn. Answers m_bRing.
    uint8_t SetPlain(uint8_t bRing);
    // The area's highlighted object; that or the object under the pointer.
    static bool IsAreaHighlight(const CGameSprite& sprite);
    static bool IsUnderPointer(const CGameSprite& sprite);
    // The pulse of a hovered circle or a highlighted portrait's map mark at
    // frame counter t (mod 20), per channel: in from black, up to white,
    // back, out to black.
    static uint32_t Pulse(uint32_t rgb, uint32_t nFrame);

    uint8_t m_bRing = 1;          // 1 ring of triangles, 0 plain ellipse
    uint16_t m_nPlainDepth = 0;   // callers asking for the plain ellipse
    uint8_t m_nFlash1 = 0;        // countdowns; the circle shows while either runs
    uint8_t m_nFlash2 = 0;        //
    uint32_t m_rgbColor = 0;      // the circle's colour
    CVidEllipse m_ellipse{};      // what the plain ellipse is drawn from
    uint16_t m_nEllipseFrame = 0; // the pointer cell's frame when it was filled
    uint8_t m_bHighlight = 0;     // the ring pulses (selected, speaking, centred)
    uint8_t m_bDoubleRing = 0;    // a second ring 2 pixels larger, with "Color Circles"
};

// The area object that draws the markers of the creatures listed with the
// area, before the creatures themselves. The area owns one.
class CGameSelectionCircles : public CGameObject {
public:
    CGameSelectionCircles() { m_nObjectType = kTypeMarker; }
    // Enters the object table first; only then the area.
    void AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType) override;
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override
    {
        (void)nFlag;
        nStrref = uint32_t(-1);
        return true;
    }
    bool PassTime(uint32_t nTicks) override
    {
        (void)nTicks;
        return true;
    }
    // Leaves the area and the object table; deletes itself when the table
    // let the id go.
    void RemoveFromArea() override;
    // The marker of every listed creature that is active, drawn lately
    // (its sighted countdown) and in this area.
    void Render(CGameArea* pArea, CVistaron* pView) override;
};
