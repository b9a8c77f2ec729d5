#pragma once

// An area of the world: its objects, its view and its variables. The game
// keeps up to twelve loaded areas, each under its area number (its slot).

#include <cstdint>

#include "area/Vistaron.h"
#include "resource/ResRef.h"

class CGameArea {
public:
    // Area-type bit: nights last longer here.
    static constexpr uint16_t kTypeExtendedNight = 0x40;

    explicit CGameArea(uint8_t nAreaNumber = 0) : m_nAreaNumber(nAreaNumber) {}
    virtual ~CGameArea() = default;
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;

    CVistaron& GetAreaView() { return m_view; }
    const CResRef& GetResRef() const { return m_resRef; }
    void SetResRef(const CResRef& resRef) { m_resRef = resRef; }
    uint8_t GetAreaNumber() const { return m_nAreaNumber; }

    // The area becomes, or stops being, the one on screen.
    void OnActivate() { m_bActive = 1; }
    void OnDeactivate() { m_bActive = 0; }
    bool IsActive() const { return m_bActive != 0; }
    // A pointer move at a screen point refreshes what lies under it.
    void OnMouseMove(const CPoint& pt) { m_ptLastMouse = pt, m_nMouseMoves++; }
    int32_t GetMouseMoveCount() const { return m_nMouseMoves; }
    // Moves the view's top-left corner.
    void SetViewPosition(const CPoint& pt, bool bForce) { m_view.SetViewPosition(pt.x, pt.y, bForce); }

    uint16_t m_nAreaType = 0;          // area-type bits: 0x1 outdoor, 0x40 extended night, ...
    int32_t m_nKeyboardScroll = 0;     // non-zero: the view scrolls at the keyboard's speed
    int32_t m_nKey = 0;                // session key given while it loaded
    int32_t m_nFirstSerial = -1;       // lowest object serial handed out while it loaded

private:
    CVistaron m_view;               // the view that shows this area
    CResRef m_resRef;               // the area resource's name
    uint8_t m_nAreaNumber;          // the loaded-area slot it is kept in
    uint8_t m_bActive = 0;          // it is the area on screen
    CPoint m_ptLastMouse;           // last pointer move received
    int32_t m_nMouseMoves = 0;      // pointer moves received
};
