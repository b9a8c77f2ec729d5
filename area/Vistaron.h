#pragma once

// The area view: which part of an area shows, and where on the screen.

#include <cstdint>

#include "foundation/Geometry.h"

class CVistaron {
public:
    CVistaron() = default;

    // The view's top-left world position.
    void GetViewPosition(int32_t& x, int32_t& y) const { x = m_ptView.x, y = m_ptView.y; }
    // Moves the view to a world position, kept within the area; bForce moves
    // it even when it is already there.
    void SetViewPosition(int32_t x, int32_t y, bool bForce);
    // The screen rectangle in which the area is drawn.
    void SetViewRect(const CRect& rView) { m_rView = rView; }
    const CRect& GetViewRect() const { return m_rView; }
    // The area's size in world pixels, to which the view is kept.
    void SetWorldSize(const CSize& size) { m_worldSize = size; }
    // The view's zoom factor, 1 for none.
    void SetZoom(float fZoom) { m_fZoom = fZoom; }
    float GetZoom() const { return m_fZoom; }
    // A world point on the screen: world minus view position plus the view
    // rectangle's corner; (-1, -1) when it falls outside the rectangle.
    CPoint WorldToScreen(const CPoint& ptWorld) const;
    // Rain drawn over the view at that level, in that 0xRRGGBB colour.
    void SetRain(uint16_t nLevel, uint32_t nColor) { m_nRainLevel = nLevel, m_nRainColor = nColor; }
    uint16_t GetRainLevel() const { return m_nRainLevel; }
    uint32_t GetRainColor() const { return m_nRainColor; }

private:
    CPoint m_ptView;     // top-left world position shown
    CRect m_rView;       // screen rectangle, UI units
    CSize m_worldSize;   // area size, world pixels
    float m_fZoom = 1;   // zoom factor of the view
    uint16_t m_nRainLevel = 0;  // rain drawn, 0 none
    uint32_t m_nRainColor = 0;  // its colour
};
