#pragma once

// The video-mode object: the one object that holds the SDL window and its GL
// context, the window size and its relation to the UI space, the pointer
// (a hardware colour cursor or drawn in software), the fade to black, the
// colour corrections and the channel layout of 32-bit pixels. Creating the
// window starts GL, the draw layer and the shader programs.
//
// Two spaces meet here: window pixels (the SDL window's size) and UI units
// (g_draw.nUIWidth x g_draw.nUIHeight, kept by the application). Drawing is
// given in UI units; the UI projection maps them onto the whole window.

#include <cstdint>

#include "foundation/Geometry.h"

class CParticle;
class CVidCell;
struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;

// What the video mode reads from and tells the application. The application
// fills it when it makes its video mode; every member may stay null.
struct SVidModeApp {
    const char* pszTitle = nullptr;              // window and message-box title; null: the program's
    const int32_t* pbMoviePlaying = nullptr;     // a movie plays: Flip swaps itself
    int32_t* pbPointerDrawRequest = nullptr;     // set by the cursor code, cleared by Flip
    const int32_t* pbHideSystemCursor = nullptr; // hide the system pointer when none is drawn
    const CPoint* pptMouse = nullptr;            // last mouse position, UI units
    void (*pfnToggleFullScreen)() = nullptr;     // window <-> full screen
    void (*pfnSetRedrawFrames)(uint8_t) = nullptr; // frames an invalidated control is redrawn on
    void (*pfnReloadDefaultFont)() = nullptr;    // after the pixel format changed
    void (*pfnPointerDrawn)(const CRect&) = nullptr; // the rectangle of a software pointer
};
extern SVidModeApp g_vidModeApp;

// Frames of the fade: 30 until a fade sets another length.
extern uint8_t g_nFadeLength;

class CVidMode {
public:
    CVidMode();
    // Releases texture slots 0 .. m_nTextureSlots - 1 (after the next swap),
    // the colour cursor, the GL context and the window.
    ~CVidMode();
    CVidMode(const CVidMode&) = delete;
    CVidMode& operator=(const CVidMode&) = delete;

    // ---- Window ----
    // Makes the window from the "Window" options, its GL context, and starts
    // GL. 0, with the reason logged, when SDL refuses the window or context.
    int32_t CreateWindow();
    // Makes this the application's video mode with its pixel format. 1.
    int32_t ChangeVideoMode();
    void InitPixelFormat();
    // Viewport over the whole window and the UI projection.
    void ResetViewport();
    // Ends a frame: a due screenshot, the pointer, and the swap when the
    // application's frame does not swap itself.
    void Flip(bool bDrawPointer);
    SDL_Window* GetWindow() const { return m_pWindow; }
    // Puts the window size (after a resize) where the draw layer reads it.
    void SetWindowSize(int32_t nWidth, int32_t nHeight);
    // Moves a window whose corners leave the desktop to its centre.
    void KeepOnDesktop();
    // Gives the window the program's icon.
    void SetWindowIcon();

    // ---- UI and window spaces ----
    CPoint WindowToUI(int32_t x, int32_t y) const;
    static CRect ScaleRectToWindow(const CRect& r);
    static int32_t ScaleXToWindow(int32_t x);
    static int32_t ScaleXToUI(int32_t x);
    static int32_t ScaleYToUI(int32_t y);
    float GetUIHeightScale() const;

    // Gamma and brightness correction of a colour word (red in the low byte);
    // the alpha byte comes back 0.
    uint32_t ApplyColorCorrection(uint32_t rgbColor) const;
    // A colour word as a 32-bit pixel: each channel at its shift.
    uint32_t ConvertColor(uint32_t rgbColor) const;
    // The colour word that stands for a transparent pixel: pure green.
    static uint32_t GetTransparentColor() { return 0x00FF00; }
    // Packs three channels at the pixel shifts (no alpha).
    uint32_t PackPixel(uint32_t nRed, uint32_t nGreen, uint32_t nBlue) const
    {
        return nRed << m_nRedShift | nGreen << m_nGreenShift | nBlue << m_nBlueShift;
    }
    // The largest frame the cell drawing accepts.
    static CSize GetMaxCellSize() { return CSize(512, 512); }
    // Cuts a line to the rectangle, all four of whose edges count as inside;
    // false when nothing of it is left.
    static bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& r);
    // Draws one particle at a screen offset, clipped to the drawing area.
    int32_t DrawParticle(const CParticle& particle, const CPoint& ptOrigin, int32_t nStyle,
                         int32_t nSize);
    // Fills the whole UI area with opaque corrected black. 1.
    int32_t EraseScreen();
    // The draw rectangle, the clip of the particles that follow; 0, and
    // nothing changed, for an empty rectangle (a minimised window's view).
    int32_t SetDrawRect(const CRect& r)
    {
        if (r.right <= r.left || r.bottom <= r.top)
            return 0;
        m_rDraw = r;
        return 1;
    }
    const CRect& GetDrawRect() const { return m_rDraw; }
    // Mirrored cells and wide polylines are not drawn; callers still ask.
    int32_t RenderCellMirrored(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
    int32_t DrawWidePolyline(const CPoint*, int32_t, uint32_t, int32_t) { return 0; }

    // ---- Pointer ----
    void SetPointer(CVidCell* pCell, int32_t nNumber);
    // 0 when the animation does not exist (the pointer is unchanged).
    int32_t SetPointerResRef(CVidCell* pCell, const char* pszResRef, int32_t nNumber);
    bool DrawPointer();
    // Bits of the pointer's drawing flags (the cursor's highlight).
    void SetPointerFlags(uint32_t dwBits) { m_dwPointerFlags |= dwBits; }
    void ClearPointerFlags(uint32_t dwBits) { m_dwPointerFlags &= ~dwBits; }
    bool SetHardwareCursor(CVidCell* pCell, int32_t nNumber);
    void DrawPointerCell(CVidCell* pCell, int32_t nNumber, int32_t x, int32_t y, CRect rPointer);
    // The size of the colour cursor image for a frame and the hotspot of
    // its centre; the image is shrunk to at most 55 on its larger side.
    static CSize CursorSurfaceSize(const CSize& frame);
    static CSize CursorImageSize(const CSize& surface);
    static CPoint CursorHotspot(const CPoint& ptCenter);

    // ---- Fade ----
    void SetFade(uint8_t bFadeOut, int32_t nLength);
    void StepFade();
    bool IsFadeActive() const { return m_nFade != g_nFadeLength; }
    uint8_t GetFade() const { return m_nFade; }  // 0 black .. the fade length
    // The screen is fully black: drawing into it would show nothing.
    bool IsFadedOut() const { return m_nFade == 0; }
    // The colour (red in the low byte) darkened by the fade and brightened
    // by the brightness correction, x (8 + level) / 8, each channel cut to
    // 255; the top byte is kept.
    uint32_t ApplyFade(uint32_t nColour) const;

    // ---- drawing, canvas and screenshot members (VidModeDraw.cpp) ----
    // The composition canvas, in which the area view assembles a creature
    // from several cells and cuts walls out of it: a nearest scratch area of
    // the rectangle's size, reserved here; the rectangle becomes m_rDraw.
    // The composing members find the canvas again as the last reserved area
    // and take positions relative to it.
    void SetViewRect(const CRect& r);
    int32_t RenderCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency);
    // As RenderCellShaded with the draw palette as it stands, through the
    // decoder's mask mode.
    int32_t RenderCellShadedKeepPalette(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags,
                                        int32_t nTransparency);
    int32_t RenderCellInRect(CVidCell* pCell, int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags);
    // Fills a wall polygon into the canvas (rClip in canvas coordinates,
    // cut to the canvas) with a colour and polygon fill flags.
    int32_t DrawPolygon(class CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour, uint32_t nFlags,
                        CPoint ptOffset, bool bAlternate);
    // Halves the alpha of the canvas within a rectangle (mirrored with the
    // cell mirror flags); nothing for null.
    int32_t FillQuad(uint32_t dwFlags, const CRect* pRect, CPoint ptOffset);
    // Draws the canvas as one quad with rTexture's centre at (x, y).
    int32_t RenderCell(const CRect& rTexture, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                       const CRect& rClip, uint32_t dwFlags);

    // Entry points relative to m_rDraw: its left and top are added to the
    // positions and clip rectangles.
    int32_t RenderCellClipped(CVidCell* pCell, int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags);
    int32_t RenderCellAt(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency);
    void DrawEllipse(CPoint ptCentre, CSize radii, const CRect& rClip, uint32_t nColour);
    int32_t DrawPolygonOutline(class CVidPolygon* pPolygon, const CRect& rClip, uint32_t nColour);
    void DrawPolylineLoop(const CPoint* pPoints, int32_t nCount, const CRect& rClip, uint32_t nColour,
                          CPoint ptOffset);
    // One line of text; nothing for an empty text.
    int32_t TextOut(class CVidFont* pFont, const char* pszText, int32_t x, int32_t y, const CRect& rClip);

    // Screenshots: a 24-bit BMP of the window as "home:/ScrnShot/OstrlNNN.bmp",
    // numbered past the files that exist. False when the frame could not be
    // read or the file not written; nothing is shown.
    bool SaveScreenShot();
    // The next Flip takes a screenshot.
    void RequestScreenShot() { m_bScreenShot = 1; }
    bool IsScreenShotRequested() const { return m_bScreenShot != 0; }
    // A 24-bit BMP of a window rectangle, each pixel the average of a
    // nReduction x nReduction block. On success pBuffer holds nSize bytes
    // allocated with new[], which the caller delete[]s; on failure it is null.
    bool SaveBitmap(uint8_t*& pBuffer, const CRect& rWindow, uint32_t& nSize, int32_t nReduction);
    bool BuildBitmap(uint8_t*& pBuffer, const CRect& rWindow, uint32_t& nSize, int32_t nReduction);
    // ---- end of drawing, canvas and screenshot members ----

    uint32_t m_nScreenShotNumber = 0;     // number tried first for the next screenshot
    int32_t m_nPointerNumber = 0;         // count shown over the pointer (0: none)
    uint32_t m_dwPointerFlags = 0;        // draw flags of the pointer cell
    uint32_t m_dwRedMask = 0;             // 0xFF once the pixel format is set
    uint32_t m_dwGreenMask = 0;           // 0xFF00
    uint32_t m_dwBlueMask = 0;            // 0xFF0000
    uint8_t m_bFadeOut = 0;               // the fade runs towards black
    uint8_t m_nFade = 0;                  // 0 black .. fade length fully visible
    SDL_Window* m_pWindow = nullptr;      // owned; destroyed with the object
    void* m_glContext = nullptr;          // SDL GL context; owned
    int32_t m_nWindowWidth = 1024;        // window size in pixels
    int32_t m_nWindowHeight = 768;        //
    uint8_t m_bRedrawEntireScreen = 1;    // "Redraw Entire Screen"
    uint8_t m_bHardwareMouseCursor = 1;   // "Hardware Mouse Cursor"
    CVidCell* m_pPointerCell = nullptr;   // the pointer's animation; not owned
    uint8_t m_bScreenShot = 0;            // a screenshot is due at the next Flip
    uint32_t m_nStartTicks = 0;           // SDL ticks at construction
    uint32_t m_rgbLightColor = 0xFFFFFF;  // view light colour, red in the low byte
    uint8_t m_nGammaCorrection = 0;       // 0..5, "Gamma Correction"
    uint8_t m_nBrightnessCorrection = 0;  // 0..40, "Brightness Correction"
    int32_t m_nRedShift = 0;              // bit position of red in a 32-bit pixel
    int32_t m_nGreenShift = 8;            // bit position of green
    int32_t m_nBlueShift = 16;            // bit position of blue
    uint32_t m_bPointerShown = 0;         // the game's cursor wants the pointer drawn
    CRect m_rPointer;                     // what the software pointer covered this frame
    CRect m_rDraw;                        // drawing area of the view, in UI units
    // The colour cursor last built: it is rebuilt only when one differs.
    CVidCell* m_pCursorCell = nullptr;    // cell
    int32_t m_nCursorFrame = -1;          // frame index
    int32_t m_nCursorSequence = -1;       // sequence index
    int32_t m_nCursorNumber = 0;          // count
    uint32_t m_dwCursorFlags = 0;         // draw flags
    int64_t m_nCursorLocator = -1;        // resource locator of the cell's animation
    SDL_Cursor* m_pCursor = nullptr;      // the colour cursor; owned
    SDL_Surface* m_pCursorSurface = nullptr; // its image; owned
    uint8_t m_bColourCursorRefused = 0;   // the platform made no colour cursor: software from then on
    int32_t m_nTextureSlots = 0;          // 128 once the pixel format is set

    // The view state: while on, the second byte follows the program-wide
    // level; a level above 0 becomes that level.
    void SetViewState(bool bOn, uint8_t nLevel)
    {
        m_bViewStateOn = bOn ? 1 : 0;
        if (nLevel > 0)
            s_nViewStateLevel = nLevel;
        m_nViewStateLevel = bOn ? s_nViewStateLevel : 0;
    }
    static inline uint8_t s_nViewStateLevel = 0;  // program-wide level of the view state
    uint8_t m_bViewStateOn = 0;           // first view-state byte
    uint8_t m_nViewStateLevel = 0;        // second: the program-wide level while on, else 0
};

// Makes the colour cursor from its image and hotspot: SDL_CreateColorCursor
// unless replaced (the headless video drivers make no cursors, so tests put
// a maker of their own here).
extern SDL_Cursor* (*g_pfnCreateColorCursor)(SDL_Surface* pImage, int nHotX, int nHotY);

// Deletes the video mode a holder points to and clears the holder.
void DeleteVidMode(CVidMode** ppVidMode);

// The application's video mode; null until one is made current. Code that
// converts colours without one uses the values of a new CVidMode.
extern CVidMode* g_pVidMode;
// The video mode to convert colours with: g_pVidMode, or the defaults.
const CVidMode& GetPixelVidMode();

// The application's frame counter (one step per timer update), which paces
// pulsing colour effects. The application points this at its counter; while
// it is null the counter reads 0.
extern const uint32_t* g_pnFrameCounter;
inline uint32_t GetFrameCounter() { return g_pnFrameCounter != nullptr ? *g_pnFrameCounter : 0; }
