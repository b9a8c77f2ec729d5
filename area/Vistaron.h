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
#include "resource/ResRef.h"

class CAreaVisibility;
class CGameArea;
class CResWED;
class CSound;
class CTileCache;
class CTileSet;
class CVidCell;
class CVidBitmap;
class CVidMode;
class CVidPolygon;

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
    // zoomed rectangle: overlays, base tiles, then the fog of war of the
    // visibility map (none without one), black beyond the area and the dark
    // bands along its edges. 0 when nothing was drawn (no target, not
    // ready), 1 after the ground, 2 when a full-view picture was drawn in
    // its place (RenderPicture; the area then draws nothing more).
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
    // The same lighting for the area's small map: on white in place of the
    // time of day's colour when bWhiteBase is set.
    uint32_t GetMapTint(bool bWhiteBase) const;
    // A colour as the view's tint and brightness change it; the view keeps
    // neither of its own, so the colour comes back as it is.
    uint32_t AdjustColor(uint32_t rgb) const { return rgb; }
    void SetDayLight() { SetLight(false); }
    void SetNightLight() { SetLight(true); }
    // One step of the dawn (p from 0 night to 255 day) or of the dusk (p
    // from 255 down to 0) of a day/night area: the light and shadow blend
    // toward the coming hour, and an extended-night area changes to its day
    // or night lighting (and layout) halfway. With bPlayMovie, while the
    // world screen is in front (and, at dawn, the party is not lost), that
    // change plays the dawn ("NITEDAY") or dusk ("DAYNITE") movie in its
    // place; a later step, with the movie in front, makes the change. An
    // area without day and night plays the movie once per switch on the
    // host of a session with an extended-night area loaded, and changes
    // nothing else.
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

    // The clock of the scroll steps and of pictures, SDL's millisecond
    // count unless a test gives its own; null gives SDL's back.
    static void SetScrollClock(uint32_t (*pfnTicks)());

    // The view's top-left world position.
    void GetViewPosition(int32_t& x, int32_t& y) const { x = m_ptView.x, y = m_ptView.y; }
    // Whether a rectangle of the world overlaps what the view shows (edges
    // touching count); ptOrigin then gets the world point drawn at the
    // screen's origin.
    bool IsWorldRectShown(const CRect& rBounds, CPoint& ptOrigin) const
    {
        const CRect rWorld(m_ptView.x, m_ptView.y, m_ptView.x + m_rZoomed.Width(), m_ptView.y + m_rZoomed.Height());
        if (rBounds.right < rWorld.left || rBounds.left > rWorld.right || rBounds.bottom < rWorld.top ||
            rBounds.top > rWorld.bottom)
            return false;
        ptOrigin = CPoint(m_ptView.x - m_rZoomed.left, m_ptView.y - m_rZoomed.top);
        return true;
    }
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
    // The area's size in 64-pixel tiles (its layout's base layer); 0 x 0
    // without a layout.
    CSize GetTileGrid() const { return CSize(m_nTileMapWidth, m_nTileMapHeight); }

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
    // A picture whose time is up ends, the slow-down counts down, a moved
    // view moves the area's sound listener, the screen's fade takes its
    // step and, while the world clock runs and no game-wide halt holds, the
    // lightning takes its step.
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

    // ---- Weather and lightning (area/VistaronWeather.cpp) ----
    // Lightning frequencies: 0 none, else how often flashes come.
    static constexpr int32_t kLightningRare = 0x40;
    static constexpr int32_t kLightningFrequent = 0x80;
    static constexpr int32_t kLightningVeryFrequent = 0xC0;
    // What the weather controller (and a script's downpour) hands the view:
    // the limit colour always; kind 0 ends lightning and sets the wanted
    // rain level, kind 1 (rain) sets the wanted rain level and the
    // lightning (a nonzero frequency flashes at the next lightning step, 0
    // ends a running flash there), kind 2 the snow level. Other kinds only
    // set the limit.
    void SetWeather(uint32_t rgbLimit, int16_t nKind, int32_t nLevel, int32_t nFrequency);
    // A strike marked at a world point for 30 ticks, with a flash.
    void StartLightningStrike(int32_t x, int32_t y);
    uint32_t GetRainColor() const { return m_nRainColor; }
    uint32_t GetLimitColor() const { return m_rgbLimit; }
    uint32_t GetAddColor() const { return m_rgbAdd; }
    int32_t GetSnowLevel() const { return m_nSnowLevel; }
    int32_t GetLightningFrequency() const { return m_nLightningFrequency; }
    int32_t GetLightningSetting() const { return m_nLightningSetting; }
    int32_t GetNextLightning() const { return m_nNextLightning; }
    int32_t GetFlashCountdown() const { return m_nFlashCountdown; }
    bool IsStrikeMarked() const { return m_bStrike != 0; }
    int32_t GetStrikeCountdown() const { return m_nStrikeCountdown; }
    const CPoint& GetStrikePoint() const { return m_ptStrike; }
    // Percent-like: a loud thunder strikes a creature when RandomRange(100)
    // is at most this.
    void SetStrikeChance(uint8_t n) { m_nStrikeChance = n; }
    uint8_t GetStrikeChance() const { return m_nStrikeChance; }
    // The thunder of the last flash; null before the first.
    const CSound* GetThunder() const { return m_pThunder.get(); }

    // ---- Fog, pictures, overlays and the light's movies
    //      (area/VistaronFog.cpp, area/VistaronOverlays.cpp) ----
    // The light colour of the day layout becomes the application video
    // mode's tint (when the area comes to be shown).
    void ApplyLightColor();
    bool IsMoviePlayed() const { return m_bMoviePlayed != 0; }
    // Rain levels 0, 4, 8 or 12: the weather sets the wanted one; the next
    // draw of a weather area holds it, and while the held level is not 0
    // the overlays draw from their rain variants (their own tiles where a
    // variant is missing).
    void SetWantedRainLevel(int32_t nLevel) { m_nWantedRainLevel = nLevel; }
    int32_t GetWantedRainLevel() const { return m_nWantedRainLevel; }
    int32_t GetHeldRainLevel() const { return m_nHeldRainLevel; }
    // The overlays of a weather area decode every tile again at its next draw.
    void InvalidateOverlayTiles();
    // A full-view picture, drawn in place of the area: the bitmap at the
    // view's top-left and the talk table's text centred over it, for
    // nDuration milliseconds of the view's clock (-1 until StopPicture).
    void StartPicture(const CResRef& bitmap, uint32_t nStrRef, int32_t nDuration);
    void StopPicture();
    // 2 when it drew, 0 when the bitmap is no resource.
    int32_t RenderPicture(CVidMode* pTarget);
    bool IsPictureShown() const { return m_bPictureShown != 0; }
    uint16_t GetPictureCount() const { return m_nPictureCount; }
    uint32_t GetPictureText() const { return m_nPictureText; }
    // What comes over the area's objects: the rain (in the rain colour) and
    // the snow (in the light) of the world screen's weather within the
    // weather's rectangle, and the screen fade. 0 without a target, else 1.
    int32_t RenderOverlays(CVidMode* pTarget);
    // The world rectangle the weather covers: the last draw's view,
    // widened to the left under the world screen's side panel.
    const CRect& GetWeatherRect() const { return m_rWeather; }
    // ---- Drawing objects (area/AreaViewCells.cpp) ----
    // Every object draws one frame in this order: BlitVidCellClipped,
    // SetCellRect, BlitVidCellShaded, CutWallsFromCell (objects that walls
    // can hide), FillCellQuad, BlitVidCell. The frame is composed in the
    // video mode's canvas (valid until the next SetCellRect), the walls in
    // front of the object are cut out of it, and the canvas is drawn as one
    // quad at the object's place. While the screen is fully faded out the
    // drawing steps answer true and draw nothing.
    enum : uint32_t {
        kCellMirrorX = 0x10,          // the frame and every fill into it mirrored
        kCellMirrorY = 0x20,          //
        kCellFirstCall = 0x80,        // set by callers on the first call
        kCellGlow = 0x200,            // the ground glow
        kCellIgnoreBaseLines = 0x400, // walls with a base line never cover the object
        kCellNoGrey = 0x800,          // exempt from the grey tone
        kCellNoSecondTone = 0x1000,   // exempt from the second tone
        kCellKeepTint = 0x10000,      // the cell's own tint, no tone tint
        kCellTinted = 0x20000,        // set here: the tint was replaced for this draw
        kCellGrey = 0x80000,          // set here: grey tone
        kCellSecondTone = 0x2000000,  // set here: second tone
    };
    // True, changing nothing; callers stop on false.
    bool BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld, const CPoint& ptCenter);
    // Reserves the canvas at the frame rectangle's size. False without a video mode.
    bool SetCellRect(const CRect& rFrame, uint32_t dwFlags);
    // Decodes the cell's current frame into the canvas with its centre at
    // (x, y), in the halt's grey or second tone unless the flags exempt it;
    // alpha 255 - transparency. The cell's tint is back as it was after.
    bool BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t nTransparency);
    // Cuts the walls that stand in front of an object with its feet at
    // (x, y) out of the canvas, which holds the world rectangle rWorld moved
    // down by nShiftY: cleared, or with bTranslucent half their alpha. The
    // walls are found through the 640 x 480 block groups of the layout; a
    // polygon listed in several blocks is cut once (the first five of a
    // call are remembered). True when any wall was cut. Damaged groups,
    // indexes and vertex ranges are skipped, logged once per layout.
    bool CutWallsFromCell(int32_t x, int32_t y, int32_t nShiftY, const CPoint& ptCenter, const CRect& rWorld,
                          bool bTranslucent, uint32_t dwFlags);
    // Halves the canvas's alpha inside the rectangle (canvas pixels,
    // mirrored with the cell); nothing (false) for null.
    bool FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset);
    // Draws the canvas with the centre on the world point's screen place,
    // clipped to the zoomed rectangle.
    bool BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                     uint32_t dwFlags);
    // The flags the last BlitVidCell was given: how the last object frame
    // was mirrored, keyed and blended.
    uint32_t GetLastCellFlags() const { return m_dwLastCellFlags; }
    // As BlitVidCellShaded without tones, through the cell's palette as it stands.
    bool RenderCellShadedKeepPalette(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t nTransparency);
    // Fills a polygon (canvas pixels) into the canvas.
    bool DrawPolygon(CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour, uint32_t nFillFlags,
                     const CPoint& ptOffset, bool bConvex);
    // The closed outline of world points, clipped to the world rectangle and
    // the view; a convex one is first filled at alpha 0x40. False for fewer
    // than 2 points.
    bool DrawOutline(const CPoint* pPoints, int16_t nCount, const CRect& rClip, uint32_t nColour);
    // An ellipse ring and a rectangle outline at world places.
    void DrawEllipseAt(const CPoint& ptWorld, const CSize& radii, uint32_t nColour);
    void DrawWorldRect(const CRect& rWorld, uint32_t nColour);
    // The ground glow of a light at world point pt (frame (size - 3) / 5 of
    // "GRNDGLOW" in the glow colour, brighter where the area is dark), then
    // the caller's frame rFrame up to its SetCellRect, whose answer it gives.
    bool PrepareGlowCell(CRect& rFrame, const CPoint& pt, const CPoint& ptCenter, int32_t nSize, uint32_t rgbGlow,
                         uint32_t rgbAreaLight, uint32_t dwFlags);
    // The light spot, first into a canvas that SetCellRect reserved: the
    // canvas is cleared, then a soft ellipse of the size (canvas pixels)
    // centred at ptSpot is filled with the grey level times the tint, opaque
    // at its middle and fading to nothing at its rim. False without a canvas.
    bool DrawLightSpot(const CPoint& ptSpot, const CSize& size, uint8_t nGrey, uint32_t rgbTint);

private:
    // The video mode the cells go into: the last draw's, else the application's.
    CVidMode* CellTarget() const;
    // The block groups' walls in front of (x, y) filled into the canvas.
    bool CutBlockWalls(const CPoint& ptFeet, const CRect& rWorld, const CRect& rClip, uint32_t* pCanvas,
                       uint32_t nFill, uint32_t dwFlags);
    // One log line per layout for its damaged wall data (two numbers for the format).
    void LogWallDamage(const char* pszFormat, uint32_t a, uint32_t b);
    std::unique_ptr<CVidCell> m_pGroundGlow;      // "GRNDGLOW", drawn under lights; owned
    const CResWED* m_pWallDamageLogged = nullptr; // the layout whose damage was logged
    uint32_t m_dwLastCellFlags = 0;                // flags of the last BlitVidCell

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
    // The ground's layers. Where the fog, drawn next, lays the opaque dark
    // of unexplored ground, no tile is drawn: the dark hides every pixel
    // of it.
    void RenderOverlayLayers(uint32_t nTime, int32_t nSourceMode, const CAreaVisibility* pVisibility);
    void RenderBaseLayer(uint32_t nTime, bool bTone, const CAreaVisibility* pVisibility);
    // The quadrants of tile (column, row) under that dark (bit n: quadrant
    // n); 0 without a visibility map or outside the tile map.
    uint8_t DarkQuadrants(const CAreaVisibility* pVisibility, int32_t nColumn, int32_t nRow) const;

    // ---- Fog, pictures, overlays and the light's movies ----
    // The GL scissor from the screen rectangle, narrowed to the area.
    void ApplyViewScissor();
    // The held rain level follows the wanted one; the overlays' source mode.
    int32_t UpdateRainOverlayMode();
    // The fog of war and the bands along the area's edges over every
    // visible cell; squares beyond the tile map are unexplored.
    void RenderFog(const CAreaVisibility* pVisibility);
    void RenderBorderBands(int32_t nColumn, int32_t nRow, const CPoint& pt);
    // The dawn or dusk movie in place of the light switch; false when its
    // conditions fail and the light is to switch now.
    bool PlayLightMovie(const char* pszMovie, bool bDawn, bool bPlayMovie);
    // An area without day and night plays the movie once per switch on a
    // host with an extended-night area loaded.
    void PlayHostMovie(const char* pszMovie);

    // ---- Weather and lightning ----
    // The per-tick lightning step: flash and strike countdowns, the next
    // flash scheduled or counted down, a flash started or ended.
    void LightningStep();
    void StartFlash();
    void EndFlash();

    int32_t m_nLightningFrequency = 0; // 0, 0x40, 0x80 or 0xC0
    int32_t m_nLightningSetting = 0;   // the last frequency given with rain
    int32_t m_nSnowLevel = 0;          // nonzero: snow is drawn
    int32_t m_nNextLightning = -1;     // ticks to the next flash; -1 none scheduled
    int32_t m_nFlashCountdown = 0;     // ticks the flash still lasts
    int32_t m_bStrike = 0;             // a strike point is marked
    int32_t m_nStrikeCountdown = -1;   // ticks the mark stays; -1 none
    CPoint m_ptStrike{-1, -1};         // world point of the strike
    int32_t m_bFlashStart = 0;         // the next lightning step starts a flash
    int32_t m_bFlashEnd = 0;           // the next lightning step ends it
    uint8_t m_nStrikeChance = 1;       // strike threshold of a loud thunder
    uint32_t m_nRainColor = 0x6E6E6E;  // colour of the drops: the shadow's, white in a flash
    std::unique_ptr<CSound> m_pThunder; // made at the first flash; owned

    int32_t m_nHeldRainLevel = 0;     // the rain level the overlays draw with
    int32_t m_nWantedRainLevel = 0;   // 0, 4, 8 or 12 as the weather gives it
    CRect m_rWeather;                 // world rectangle of the last overlays
    std::unique_ptr<CVidBitmap> m_pPicture; // the full-view picture; made at its first start
    uint32_t m_nPictureText = uint32_t(-1); // its text, a talk-table reference
    uint8_t m_bPictureShown = 0;      // drawn in place of the area
    uint16_t m_nPictureCount = 0;     // pictures started since the last stop
    uint32_t m_nPictureEnd = uint32_t(-1); // view clock at which it ends; -1 never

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
