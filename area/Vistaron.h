#pragma once

// The area view: which part of an area shows, and where on the screen.

#include <cstdint>

#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"

// A text the view floats over the area for a while.
struct CFloatingText {
    CString m_strText;      // what it says
    uint32_t m_nColor = 0;  // RGB
    CPoint m_pt;            // world point it floats at
    int32_t m_nObjectId = -1; // the object it floats over, -1 a point
    int32_t m_nTicks = 0;   // ticks it has left
};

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
    // Forbidding zoom keeps the user's zoom aside and shows the area at 1.0;
    // allowing it again brings the kept zoom back. Only a change acts.
    void EnableZoom(bool bEnable);
    bool IsZoomEnabled() const { return m_bZoomEnabled; }

    // The screen shake: the offsets start at the amplitude and fall by equal
    // steps to 0 over the duration in ticks. A duration of 0 has no steps to
    // take, so such a shake ends at once.
    void StartScreenShake(bool bActive, uint16_t nDuration, const CPoint& amplitude);
    bool IsShaking() const { return m_bShaking; }
    // Offsets in 1/1024 pixel.
    const CPoint& GetShakeOffset() const { return m_ptShake; }
    // One world tick of the shake; it ends when both offsets reach 0.
    void UpdateShake();

    // A mark drawn at a world point for the next 30 ticks.
    void StartPointOverlay(const CPoint& pt) { m_ptOverlay = pt, m_nOverlayTicks = kOverlayTicks; }
    bool HasPointOverlay() const { return m_nOverlayTicks > 0; }
    const CPoint& GetPointOverlay() const { return m_ptOverlay; }
    void UpdatePointOverlay() { m_nOverlayTicks -= m_nOverlayTicks > 0 ? 1 : 0; }
    static constexpr int32_t kOverlayTicks = 30;

    // Texts floating over objects or points of the area.
    void AddFloatingText(const CFloatingText& text) { m_floatingTexts.push_back(text); }
    const std::vector<CFloatingText>& GetFloatingTexts() const { return m_floatingTexts; }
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
    float m_fSavedZoom = 1;     // the user's zoom while zooming is forbidden
    bool m_bZoomEnabled = true; // zooming allowed
    bool m_bShaking = false;    // a shake runs
    CPoint m_ptShake;           // shake offsets, 1/1024 pixel
    CPoint m_ptShakeStep;       // what each tick takes off them
    CPoint m_ptOverlay;         // where the point overlay is drawn
    int32_t m_nOverlayTicks = 0; // ticks it has left
    std::vector<CFloatingText> m_floatingTexts; // texts floating now
    uint16_t m_nRainLevel = 0;  // rain drawn, 0 none
    uint32_t m_nRainColor = 0;  // its colour
};
