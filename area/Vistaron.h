#pragma once

// The area view: which part of an area shows, and where on the screen, and
// the drawing of its ground from the five tile layers of the area's layout
// (layer 0 the base, 1 to 4 the overlays such as water).
//
// Lifecycle: inactive until InitTileSets binds a layout; ready to draw
// after Activate; Deactivate (a new layout, the area's end) gives up every
// tile use and destroys the layers.
//
// Colours are 0x00BBGGRR words (red in the low byte).

#include <cstdint>

#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"

class CAreaVisibility;
class CGameArea;
class CResWED;
class CTileCache;
class CTileSet;
class CVidMode;

// A text the view floats over the area for a while.
struct CFloatingText {
    CString m_strText;      // what it says
    uint32_t m_nColor = 0;  // RGB
    CPoint m_pt;            // world point it floats at
    int32_t m_nObjectId = -1; // the object it floats over, -1 a point
    int32_t m_nTicks = 0;   // ticks it has left
};

// Per channel b + ((a - b) x weight >> 8), each channel cut to 8 bits.
uint32_t BlendColor(uint32_t a, uint32_t b, uint8_t nWeight);

class CVistaron {
public:
    static constexpr int32_t kLayers = 5;
    // Area-type bits the view reads.
    static constexpr uint16_t kTypeDayNight = 0x02;
    static constexpr uint16_t kTypeWeather = 0x04;
    static constexpr uint16_t kTypeExtendedNight = 0x40;
    // Light-map selection bits.
    static constexpr uint8_t kSelectDay = 0x01;
    static constexpr uint8_t kSelectNight = 0x02;

    CVistaron();
    ~CVistaron();
    CVistaron(const CVistaron&) = delete;
    CVistaron& operator=(const CVistaron&) = delete;

    // ---- Layers (area/VistaronRender.cpp) ----
    // Binds the layout and builds the five layers from the tile sets it
    // names (weather areas give overlays their "R" rain variants); a
    // missing tile set leaves its layer empty. False for a null layout or
    // one that cannot be loaded. A bound layout is let go first.
    bool InitTileSets(CResWED* pLayout, uint16_t nAreaType, uint8_t nSelect);
    // Hands the game's tile cache to the view and its layers. False for null.
    bool SetTileCache(CTileCache* pCache);
    // The view shows the area at that screen rectangle from the area's
    // top-left corner. False when no layout is bound.
    bool Activate(const CRect& rScreen);
    // Gives every tile use up and destroys the layers. False when no
    // layout was bound.
    bool Deactivate();
    // The area whose layout follows the night-layout switch.
    void SetArea(CGameArea* pArea) { m_pArea = pArea; }
    CResWED* GetLayout() const { return m_pLayout; }
    CTileSet* GetTileSet(int32_t nLayer) const
    {
        return nLayer >= 0 && nLayer < kLayers ? m_apLayers[nLayer].get() : nullptr;
    }
    bool IsReady() const { return m_bReady; }

    // ---- Drawing the ground (area/VistaronRender.cpp) ----
    // Draws the visible part of the area into the current frame at the
    // zoomed rectangle: overlays, base tiles, black where the area ends.
    // 0 when nothing was drawn (no target, not ready), else 1.
    int32_t Render(CVidMode* pTarget, int32_t nScrollDirection, CAreaVisibility* pVisibility);
    // Moves the held tile uses to the tile rectangle (inclusive, cut to the
    // tile map): only cells entering or leaving it change. 1.
    int32_t UpdateVisibleTiles(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom);
    // Gives up the uses of every held cell; false when none were held.
    bool ReleaseVisibleTiles();
    // The held tile rectangle; -1 each when none.
    CRect GetHeldTiles() const { return m_rHeld; }
    // The first visible tile and the width of its visible part (pixels),
    // as the last draw placed them.
    CPoint GetFirstTile() const { return CPoint(m_nFirstColumn, m_nFirstRow); }
    CSize GetFirstTileSize() const { return CSize(m_nFirstColumnWidth, m_nFirstRowHeight); }
    CSize GetVisibleTiles() const { return CSize(m_nVisibleColumns, m_nVisibleRows); }
    const CPoint& GetRenderOrigin() const { return m_ptRenderOrigin; }
    // The screen rectangle scaled by the zoom: the part of the area shown.
    const CRect& GetZoomedRect() const { return m_rZoomed; }

    // ---- Light ----
    // The light colour: the time of day's (white while the night layout of
    // an extended-night area shows), capped by the limit, plus the add.
    uint32_t GetLightColor(bool bNightLayout) const;
    void SetDayLight() { SetLight(false); }
    void SetNightLight() { SetLight(true); }
    // One step of the dawn (p from 0 night to 255 day) or of the dusk (p
    // from 255 down to 0) of a day/night area: the light and shadow blend
    // toward the coming hour, and an extended-night area changes to its day
    // or night lighting (and layout) halfway. The dawn and dusk movies are
    // not played: bPlayMovie changes nothing yet.
    void UpdateTimeOfDayLight(uint8_t p, bool bPlayMovie);
    void UpdateDuskLight(uint8_t p, bool bPlayMovie);
    uint8_t GetLightMapBlend() const { return m_nBlendWeight; }
    uint8_t GetLightMapSelect() const { return m_nLightSelect; }
    // False only while an extended-night area shows its night: creatures
    // then draw and tick as in the dark.
    bool IsOutsideExtendedNight() const
    {
        return (m_nAreaType & kTypeExtendedNight) == 0 || (m_nLightSelect & kSelectNight) == 0;
    }
    uint8_t GetLightState() const { return m_nLightState; }
    uint32_t GetTimeOfDayColor() const { return m_rgbTimeOfDay; }
    uint32_t GetShadowColor() const { return m_rgbShadow; }

    // Set when the view (or the first sight in its area) moved, so that
    // the next per-tick update lets the area place the sound listener.
    void SetViewMoved(bool b) { m_bViewMoved = b; }
    bool IsViewMoved() const { return m_bViewMoved; }

    // ---- Viewport (area/VistaronViewport.cpp) ----
    // World points are area pixels from the area's top-left corner; screen
    // points are user-interface pixels. The screen rectangle is where the
    // view lies; the zoomed rectangle is it times the zoom, and its size is
    // the part of the area shown. Conversions answer (-1, -1) for no point.

    // The clock of the scroll steps, SDL's millisecond count unless a test
    // gives its own; null gives SDL's back.
    static void SetScrollClock(uint32_t (*pfnTicks)());

    // The view's top-left world position.
    void GetViewPosition(int32_t& x, int32_t& y) const { x = m_ptView.x, y = m_ptView.y; }
    // Moves the view's top-left to a world point kept within the area (an
    // area narrower or lower than the view is centred, at a negative
    // position); the bottom may scroll past the area's edge by what the
    // world screen's bottom panel covers. bReset also sets the smooth
    // scroll's position to it. A set scroll target follows a clamped
    // coordinate. True.
    bool SetViewPosition(int32_t x, int32_t y, bool bReset);
    // Where the view would stand for a wanted top-left.
    CPoint ClampViewPosition(int32_t x, int32_t y) const;
    // The screen rectangle; the zoomed one follows it. A set scroll target
    // moves with the zoomed rectangle's corner. False while no layout is
    // bound (nothing changes then).
    bool SetViewRect(const CRect& rView);
    const CRect& GetViewRect() const { return m_rView; }
    // The area's size in world pixels, for an area drawn without a layout;
    // binding a layout sets it from the layout's tiles.
    void SetWorldSize(const CSize& size) { m_worldSize = size; }

    // A world point on the screen: (-1, -1) outside the zoomed rectangle,
    // whose edges count as inside.
    CPoint WorldToScreen(const CPoint& ptWorld) const;
    // A screen point in the world: (-1, -1) outside the zoomed rectangle
    // (edges inside) and whenever the application's pointer, wherever the
    // point is, lies over a panel of the world screen.
    CPoint ScreenToWorld(const CPoint& ptScreen) const;
    // A point of the screen rectangle scaled into the zoomed one.
    CPoint ViewToZoomed(const CPoint& ptScreen) const;
    // ViewToZoomed, then into the world; no range or panel test.
    CPoint ScreenToWorldZoomed(const CPoint& ptScreen) const;
    // The world rectangle the last draw showed.
    CRect GetWorldViewRect() const;

    // ---- Zoom ----
    static constexpr float kZoomMin = 0.55f;
    static constexpr float kZoomMax = 1.15f;
    // Clamped to kZoomMin..kZoomMax; keeps the world point at the view's
    // centre and stores the zoom in the game in whole percent (truncated:
    // 1.15 is 114). Nothing while zooming is forbidden or when unchanged.
    void SetZoom(float fZoom);
    void AdjustZoom(float fStep);
    float GetZoom() const { return m_fZoom; }
    // The zoom to give SetZoom so that the game stores nPercent again:
    // 1.14 as a float is a hair below and would store 113.
    static float ZoomOfPercent(int32_t nPercent);
    // Forbidding zoom keeps the user's zoom aside and shows the area at 1.0;
    // allowing it again brings the kept zoom back. Only a change acts.
    void EnableZoom(bool bEnable);
    bool IsZoomEnabled() const { return m_bZoomEnabled; }
    // The zoomed rectangle recomputed, the centre kept.
    void UpdateZoomedView();

    // ---- Scrolling ----
    // The view glides (speed above 0, in steps per 50 ms; below 0 by
    // 1/|speed| of the distance a draw; 0 at once) until its top-left is the
    // point, clamped as the view is. The world screen sets the speed after.
    void SetScrollDestination(const CPoint& pt);
    const CPoint& GetScrollDestination() const { return m_ptScrollTarget; }
    bool HasScrollDestination() const { return m_ptScrollTarget.x != -1 || m_ptScrollTarget.y != -1; }
    void SetScrollSpeed(int16_t nSpeed) { m_nScrollSpeed = nSpeed; }
    int16_t GetScrollSpeed() const { return m_nScrollSpeed; }
    // One draw's step of the glide to (tx, ty).
    void ScrollToward(int32_t tx, int32_t ty, int16_t nSpeed);
    // One draw's step of a scroll by direction: 0 and 9 none, 1 up and
    // clockwise to 8 up-left, at the game's scroll speed.
    void ScrollByDirection(int32_t nDirection);
    // The direction scroll starts slow and reaches full speed over that
    // many ticks (15 from the area).
    void SetScrollSlowDown(uint8_t n) { m_nScrollSlowDown = n; }
    uint8_t GetScrollSlowDown() const { return m_nScrollSlowDown; }
    // The smooth scroll's position, 1/10000 pixel.
    const CPoint& GetScrollPosition() const { return m_ptScroll; }

    // ---- Shake ----
    // The offsets start at the amplitude (in 1/1024 pixel) and lose their
    // share of it (at least 1) while they flip sides from draw to draw. A
    // duration of 0 has no steps to take, so such a shake ends at once.
    void StartScreenShake(bool bActive, uint16_t nDuration, const CPoint& amplitude);
    bool IsShaking() const { return m_bShaking; }
    const CPoint& GetShakeOffset() const { return m_ptShake; }

    // ---- Per tick ----
    // The slow-down counts down, a moved view moves the area's sound
    // listener, and the screen's fade takes its step.
    void AIUpdate();

    // A mark drawn at a world point for the next 30 ticks.
    void StartPointOverlay(const CPoint& pt) { m_ptOverlay = pt, m_nOverlayTicks = kOverlayTicks; }
    bool HasPointOverlay() const { return m_nOverlayTicks > 0; }
    const CPoint& GetPointOverlay() const { return m_ptOverlay; }
    void UpdatePointOverlay() { m_nOverlayTicks -= m_nOverlayTicks > 0 ? 1 : 0; }
    static constexpr int32_t kOverlayTicks = 30;

    // Texts floating over objects or points of the area.
    void AddFloatingText(const CFloatingText& text) { m_floatingTexts.push_back(text); }
    const std::vector<CFloatingText>& GetFloatingTexts() const { return m_floatingTexts; }
    // Rain drawn over the view at that level, in that 0xRRGGBB colour.
    void SetRain(uint16_t nLevel, uint32_t nColor) { m_nRainLevel = nLevel, m_nRainColor = nColor; }
    uint16_t GetRainLevel() const { return m_nRainLevel; }
    uint32_t GetRainColor() const { return m_nRainColor; }

private:
    CPoint m_ptView;     // top-left world position shown
    CRect m_rView;       // screen rectangle, UI units
    CSize m_worldSize;   // area size, world pixels
    float m_fZoom = 1;   // zoom factor of the view, kZoomMin..kZoomMax
    float m_fSavedZoom = 1;     // the user's zoom while zooming is forbidden
    bool m_bZoomEnabled = true; // zooming allowed
    bool m_bShaking = false;    // a shake runs
    bool m_bViewMoved = false;  // the listener is to be placed at the next update
    CPoint m_ptShake;           // shake offsets, 1/1024 pixel
    CPoint m_ptShakeStep;       // what a decaying draw takes off them
    uint32_t m_nScrollClock;    // clock of the last scroll step, ms
    CPoint m_ptScroll;          // view position, 1/10000 pixel
    int16_t m_nScrollSpeed = 0; // speed of the glide to the target
    CPoint m_ptScrollTarget{-1, -1}; // top-left the view glides to; (-1, -1) none
    uint8_t m_nScrollSlowDown = 0;   // ticks until direction scrolls run at full speed
    CPoint m_ptOverlay;         // where the point overlay is drawn
    int32_t m_nOverlayTicks = 0; // ticks it has left
    std::vector<CFloatingText> m_floatingTexts; // texts floating now
    uint16_t m_nRainLevel = 0;  // rain drawn, 0 none
    uint32_t m_nRainColor = 0;  // its colour

    // ---- Viewport ----
    static uint32_t ScrollTicks();
    // The screen rectangle times the zoom, each coordinate truncated.
    CRect ZoomedRect() const;
    // How far the view may scroll below the area: what the world screen's
    // bottom panel covers of the zoomed rectangle.
    int32_t BottomAllowance() const;
    // Milliseconds since the last scroll step (500 at most, and 500 when the
    // clock went back); the clock moves on.
    uint32_t ScrollElapsed();
    // The draw's scroll step, before the readiness test.
    void ScrollStep(int32_t nDirection);
    // The draw's shake: the view moves by the offsets (false when no shake
    // step runs: none, the clock stopped, a halt), the offsets take their
    // next values; after the tiles the view goes back to ptRestore.
    bool BeginShake(CPoint& ptRestore);
    void EndShake(const CPoint& ptRestore);

    // ---- Layers and drawing ----
    // The day (or night) column of the lighting: state, selection, weight,
    // colours. Only day/night areas change.
    void SetLight(bool bNight);
    // The light and shadow colours at a weight between two hours.
    void BlendLight(uint32_t rgbLight, uint32_t rgbFrom, uint32_t rgbShadow, uint32_t rgbShadowFrom, uint8_t nWeight);
    // Takes (bAcquire) or gives up the tile uses of base cell (x, y).
    void CellUses(int32_t x, int32_t y, bool bAcquire);
    void OverlayUses(int32_t nLayer, bool bAcquire);
    // Tile nIndex of a layer's lookup table; -1 outside the layout's data.
    int32_t LookupTile(int32_t nLayer, uint32_t nIndex) const;
    // Calls f with the tiles of lookup entries nFirst to nFirst + nCount - 1
    // that lie inside the layout's data.
    template <typename F>
    void ForEachTile(int32_t nLayer, uint32_t nFirst, uint32_t nCount, F&& f) const;
    void SwitchNightLayout();
    void PlaceVisibleTiles();
    CPoint TileScreenPoint(int32_t nColumn, int32_t nRow) const;
    void RenderOverlayLayers(uint32_t nTime);
    void RenderBaseLayer(uint32_t nTime, bool bTone);
    void RenderOutsideCells();

    std::unique_ptr<CTileSet> m_apLayers[kLayers]; // owned; null while not set up
    CResWED* m_pLayout = nullptr;    // the area's current layout; not owned
    CTileCache* m_pTileCache = nullptr; // the game's shared cache; not owned
    CVidMode* m_pDrawTarget = nullptr;  // the video mode of the last draw; not owned
    CGameArea* m_pArea = nullptr;    // the owner; not owned
    bool m_bReacquire = false;       // the next draw gives every held use up first
    bool m_bReady = false;           // the layers are set up and the view activated
    bool m_bActive = false;          // a layout is bound
    bool m_bViewRectChanged = false; // the next draw places its tiles again
    int32_t m_nFirstColumnWidth = 0; // visible pixels of the first tile column
    int32_t m_nFirstRowHeight = 0;   // and of the first row
    int32_t m_nTileMapWidth = 0;     // base layer size, tiles
    int32_t m_nTileMapHeight = 0;    //
    CRect m_rZoomed;                 // screen rectangle x zoom
    CRect m_rHeld{-1, -1, -1, -1};   // tile rectangle whose uses are held, inclusive
    int32_t m_nVisibleColumns = 0;   // tile columns and rows the last draw covered
    int32_t m_nVisibleRows = 0;      //
    int32_t m_nFirstColumn = 0;      // first visible tile column and row
    int32_t m_nFirstRow = 0;         //
    CPoint m_ptRenderOrigin;         // view position latched by the last draw
    uint16_t m_nAreaType = 0;        // the area's type bits
    uint8_t m_nLightSelect = kSelectDay;  // light map (and, extended night, layout) wanted
    uint8_t m_nAppliedSelect = kSelectDay; // the one the current layout was built for
    uint8_t m_nBlendWeight = 255;    // 0 night .. 255 day
    uint8_t m_nLightState = 1;       // bit 0 day lighting, bit 1 night lighting
    uint8_t m_bMoviePlayed = 0;      // a dawn or dusk movie started since the last switch
    uint32_t m_rgbTimeOfDay = 0xFFFFFF; // light of the hour
    uint32_t m_rgbShadow = 0x6E6E6E; // shadows follow the hour
    uint32_t m_rgbLimit = 0xFFFFFF;  // per-channel cap of the light
    uint32_t m_rgbAdd = 0;           // added to the light (flashes)
    uint32_t m_rgbLight = 0xFFFFFF;  // the light of the last draw
};
