#pragma once

// The panels and controls of one screen. Every screen owns exactly one
// manager (embedded in CScreenBase, which forwards its engine slots here).
// The manager loads the screen's panel file (resource type 1002; the format
// is given atop ui/UIPanel.h), keeps the panels in a list whose order is
// the drawing and hit-testing order, places them for the screen size,
// routes pointer and keyboard input to panels and controls, holds the input
// capture, runs the per-tick hover and tooltip timing, plays a movie inside
// the interface and draws: panels, then the current menu, then the movie
// with its subtitles. Every raw event is offered to the SQL-driven menus
// before any panel sees it.
//
// Order: the panel list holds the windows in file order. The head is drawn
// first and hit-tested last, so a later window is drawn over an earlier one
// and gets a click at a point inside both. MovePanelAfter is the only
// operation that changes the order.
//
// States: unloaded (after construction or UnloadPanels) and loaded (after
// LoadScreen or AddPanel). While the hidden flag is set or the active flag
// is clear the manager offers its panels nothing: no input, no hover, no
// drawing. GetPanel and InvalidateRect also need the loaded state.
//
// Capture: at most one control receives all pointer or keyboard input; its
// kind is 0 (left button), 1 (right button) or 2 (keyboard). It ends by
// ReleaseCapture, a button-up of its kind, another SetCapture (the previous
// control is told it lost it) or the control's removal from its panel.
//
// Tooltips: the timer counts ticks since the pointer last moved; a control
// shows its tooltip once the timer reaches the delay (CGameOptions::
// m_toolTips; 0x7FFFFFFF switches tooltips off), at once while the manager
// is armed. After a press the pressed control's tooltip is held back until
// the pointer rests on another control. Every pointer move clears the timer
// and the armed state.
//
// Coordinates: every point given to the manager is in interface coordinates
// (the 1024 x 768 layout placed in the middle of a larger screen, never
// scaled); controls get points in their panel's coordinates.
//
// Only the game thread calls the manager; nothing is locked.

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"

union SDL_Event;
class CResCHU;
class CResWebm;
class CScreenBase;
class CUIControlBase;
class CUIPanel;
class CVidFont;

// The tooltip delay of the game options in ticks; 0x7FFFFFFF (tooltips off)
// while there is no game.
int32_t UIToolTipDelay();
// The application's pointer position in interface coordinates, as the
// event pump last reported it.
CPoint UIPointerPosition();

class CUIManager {
public:
    // Capture kinds.
    static constexpr uint8_t kCaptureLeft = 0;
    static constexpr uint8_t kCaptureRight = 1;
    static constexpr uint8_t kCaptureKeyboard = 2;
    // The game's pointer state while a tooltip shows, and the one it returns to.
    static constexpr uint8_t kPointerToolTip = 101;
    static constexpr uint8_t kPointerDefault = 4;
    // At most this many movie packets are pumped per tick.
    static constexpr int32_t kMoviePacketsPerTick = 8;

    // Empty, unloaded and active; the subtitles' font "NORMAL" in white is
    // made when the first subtitle is drawn.
    CUIManager();
    // Unloads the panels and frees them, then the movie link and the font.
    ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // ---- Loading ----
    // Loads the panel file and builds its panels: windows with flag 2 are
    // skipped with their controls, the others become panels in file order,
    // each with its controls in file order; then the panels are placed.
    // Nothing happens when a file is loaded already; a file that cannot be
    // loaded leaves the manager unloaded.
    void LoadScreen(CScreenBase* pOwner, const CResRef& name);
    // The same from a panel file object at hand, parsed or not; the name
    // stands for it (the factory and the attached menus go by it).
    void LoadScreen(CScreenBase* pOwner, const CResRef& name, CResCHU& file);
    // Clears the tooltip and the capture; deletes every panel.
    void UnloadPanels();
    // Takes ownership of a panel the program built; loaded from then on.
    void AddPanel(CUIPanel* pPanel);
    bool IsLoaded() const { return m_bLoaded != 0; }
    const CResRef& GetPanelFileName() const { return m_panelFile; }
    CScreenBase* GetOwner() const { return m_pOwner; }
    // Null when there is no such panel or nothing is loaded.
    CUIPanel* GetPanel(uint32_t nId) const;
    const CTypedPtrList<CUIPanel*>& GetPanels() const { return m_lPanels; }
    // Moves panel a right behind panel b (drawn after it, hit before it);
    // nothing when either is missing.
    void MovePanelAfter(uint32_t nIdA, uint32_t nIdB);

    // ---- States ----
    // An inactive manager offers its panels nothing.
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    // Set by the world screen when it hides its interface; never by the
    // manager itself.
    bool IsHidden() const { return m_bHidden != 0; }
    void SetHidden(bool bHidden) { m_bHidden = bHidden ? 1 : 0; }
    // The hidden flag under the name the world screen's callers use.
    uint32_t GetStatusWord() const { return m_bHidden; }
    void SetStatusWord(uint32_t n) { m_bHidden = n; }
    // Disabled panels are drawn dimmed while set (CUIPanel::SetEnabled).
    bool GetDimDisabledPanels() const { return m_bDimDisabledPanels != 0; }
    void SetDimDisabledPanels(bool b) { m_bDimDisabledPanels = b ? 1 : 0; }
    // True when the point lies inside an active panel of this shown
    // manager: it belongs to the interface, not the game view.
    bool IsPointOverPanel(int32_t x, int32_t y) const;
    // Shift and Ctrl as the owning screen copied them before a button
    // event; its controls read them during the click.
    void SetModifierWords(bool bShift, bool bCtrl) { m_bShiftDown = bShift ? 1 : 0, m_bCtrlDown = bCtrl ? 1 : 0; }
    bool IsShiftDown() const { return m_bShiftDown != 0; }
    bool IsCtrlDown() const { return m_bCtrlDown != 0; }

    // ---- Capture ----
    // The previous control gets OnLoseCapture, the new one OnGetCapture.
    void SetCapture(CUIControlBase* pControl, uint8_t nKind);
    // The captured control gets OnLoseCapture and the capture ends.
    void ReleaseCapture();
    CUIControlBase* GetCapture() const { return m_pCapture; }
    uint8_t GetCaptureKind() const { return m_nCaptureKind; }

    // ---- Input ----
    // Offers the event to the current menu ("SELECT %menu;") and then to
    // the panels' attached menus from the top; true when one took it.
    bool OnEvent(SDL_Event* pEvent);
    // Clears the tooltip; the captured control, else every panel that wants
    // pointer moves and lies under the pointer, gets the move.
    void OnMouseMove(int32_t x, int32_t y);
    // A panel started or stopped wanting pointer moves.
    void OnPanelMoveWishChanged() { m_bMoveWishesStale = 1; }
    void OnLButtonDown(int32_t x, int32_t y);
    void OnLButtonUp(int32_t x, int32_t y);
    void OnLButtonDblClk(int32_t x, int32_t y);
    void OnRButtonDown(int32_t x, int32_t y);
    void OnRButtonUp(int32_t x, int32_t y);
    // True when the keyboard-captured control took the key or the text.
    bool OnKeyDown(int32_t nKeyCode);
    bool OnTextInput(const char* pszText);

    // ---- Tooltips ----
    // Timer 0, not armed; the cursor releases the control whose tooltip it
    // shows and the game's pointer state 101 becomes 4.
    void ClearToolTip();
    // The next hover check shows the tooltip at once.
    void ArmToolTip();
    // Holds back the tooltip of control nId (wait flag 0) until the pointer
    // rests on another control; the timer restarts.
    void SuppressToolTip(uint8_t bWait, int32_t nId);
    int32_t GetToolTipTimer() const { return m_nToolTipTimer; }
    bool IsToolTipArmed() const { return m_bToolTipArmed != 0; }
    bool GetToolTipWait() const { return m_bToolTipWait != 0; }
    int32_t GetSuppressedControl() const { return m_nSuppressedId; }
    // The control whose tooltip the cursor shows; the cursor keeps it.
    void SetToolTipControl(CUIControlBase* pControl);
    CUIControlBase* GetToolTipControl() const;

    // ---- Per tick, drawing and layout ----
    // Hover and tooltip timing, then the interface movie.
    void TimerUpdate();
    // The panels, the current menu and over them the interface movie with
    // its subtitles. Nothing is cleared.
    void Render();
    // Passes the rectangle (null: everything) to every panel.
    void InvalidateRect(const CRect* pRect);
    // The old viewport becomes the previous one; the union of both is kept
    // for the panels to redraw what the game view uncovered.
    void SetViewport(const CRect& rViewport);
    const CRect& GetViewport() const { return m_rViewport; }
    const CRect& GetViewportUnion() const { return m_rViewportUnion; }
    // Places the panels for the screen size: the block of panels (the
    // largest panel below 1025 x 787) is centred and each panel is moved
    // with it, aligned to the block's edges by its flags.
    void ResetPanelPositions();
    const CPoint& GetPanelOffset() const { return m_ptPanelOffset; }
    // The render device was reset: nothing in the panels needs rebuilding.
    void VisitPanels() {}

    // ---- Interface movie ----
    // Releases the current movie; a new one is demanded, drawn without
    // additive blending and becomes current. Null only releases.
    void SetMovie(CResWebm* pMovie);
    CResWebm* GetMovie() const { return m_pMovie; }
    // Draws the current frame of the interface movie into the rectangle (a
    // menu's movie area); nothing without a movie.
    void RenderMovieInRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom);
    // Frames the current movie has shown; 0 without one.
    uint32_t GetMovieFrame() const;

private:
    // The menu query's current menu; -1 when none.
    int32_t CurrentMenu() const;
    void RenderMovie();
    bool IsShown() const { return m_bLoaded != 0 && m_bActive != 0 && m_bHidden == 0; }
    // The point in the captured control's panel's coordinates.
    CPoint ToCapturePanel(int32_t x, int32_t y) const;
    // Walks the panels from the tail with a button-down of a panel.
    void ClickPanels(int32_t x, int32_t y, bool (CUIPanel::*pfn)(const CPoint&));

    uint32_t m_bHidden = 0;                      // offers nothing while set
    uint32_t m_bLoaded = 0;                      // a panel file or program panels are in
    CResRef m_panelFile;                         // the loaded panel file; attached menus are looked up by it
    CScreenBase* m_pOwner = nullptr;             // the owning screen
    CUIControlBase* m_pCapture = nullptr;        // captured control, a control of one of the panels
    uint32_t m_bActive = 1;                      // offers its panels input, hover and drawing
    int32_t m_nToolTipTimer = 0;                 // ticks since the pointer last moved
    uint8_t m_nCaptureKind = 0;                  // meaningful only while a control is captured
    uint8_t m_bToolTipWait = 1;                  // 1 while the timer runs; 0 while suppressed
    uint32_t m_bDimDisabledPanels = 1;           // disabled panels get the dark overlay
    int32_t m_nSuppressedId = -1;                // control whose tooltip is held back
    uint32_t m_bToolTipArmed = 0;                // show without waiting for the delay
    uint32_t m_bMoveWishesStale = 1;             // the count below is to be made again
    int32_t m_nMoveWishes = 0;                   // panels that want pointer moves
    uint32_t m_bShiftDown = 0;                   // Shift word the screen copied
    uint32_t m_bCtrlDown = 0;                    // Ctrl word the screen copied
    CRect m_rPreviousViewport;                   // viewport before the last SetViewport
    CRect m_rViewport;                           // the game view, interface coordinates
    CRect m_rViewportUnion;                      // both together
    CPoint m_ptPanelOffset;                      // where the block of panels was centred; menus' origin
    CTypedPtrList<CUIPanel*> m_lPanels{10};      // owned, in file order
    std::unique_ptr<CVidFont> m_pFont;           // "NORMAL" in white, for subtitles; null until one shows
    CResWebm* m_pMovie = nullptr;                // interface movie, a resource object (not owned)
};
