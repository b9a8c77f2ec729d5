#pragma once

// A panel: one window of a screen's panel file, a rectangle with an optional
// background mosaic and the controls on it. The UI manager (ui/UIManager.h)
// makes one panel per window record, hit-tests the panels from the top and
// asks each to route pointer input to its controls, to draw the dirty part
// of itself and to offer events to the menus attached to it.
//
// Panel file (resource type 1002, "chu"); numbers little-endian, offsets from
// the start of the file. The resource class (CResCHU) checks the header and
// that the window table and every control record lie inside the data.
//
//   offset  size  meaning
//   0       4     signature "CHUI"
//   4       4     version "V1  "
//   8       4     number of windows (unsigned)
//   12      4     offset of the control table
//   16      4     offset of the window table
//
// Control table: 8-byte entries, u32 offset of a control record from the
// start of the file, u32 length of the record (0 counts as damage). A
// window's controls are the entries first .. first + count - 1.
//
// Window record (28 bytes):
//   0   u32  panel id
//   4   s16  x
//   6   s16  y
//   8   u16  width
//   10  u16  height
//   12  u16  background kind: 1 = the mosaic below is drawn, else none
//   14  u16  number of controls
//   16  8    background mosaic name (type 1004), zero padded
//   24  u16  index of the window's first control-table entry
//   26  u16  flags: 1 enabling this panel turns the dimming of disabled
//            panels off (enabling one without it turns it on); 2 not a
//            panel (the window and its controls are skipped at load);
//            4 align left, 8 right, 16 top, 32 bottom, 64 centre
//            horizontally, 128 vertically in the block of panels. A word
//            with no bit above the lowest two keeps its file position plus
//            the centring offset (CUIManager::ResetPanelPositions).
//
// Control record, common header (14 bytes, read by every control):
//   0   u32  control id
//   4   u16  x within the panel
//   6   u16  y within the panel
//   8   u16  width
//   10  u16  height
//   12  u8   type: 0 button, 2 slider, 3 edit field, 5 text area, 6 label,
//            7 scroll bar; 1 and 4 build no control
//   13  u8   bit 0 (0x100 of the u16 at 12): checked for tooltips on hover
//
// After the header, by type (a record shorter than its type reads builds no
// control and logs a line naming the file):
//   button (32 bytes): 14 8 animation cell (type 1000); 22 u8 sequence;
//     23 u8 text flags (1 left, 2 right, else centred; 4 top, 8 bottom, else
//     centred; 0x10 move the text by the offsets; 0x20 keep its case);
//     24 u8 frame unpressed; 25 u8 text x offset low byte; 26 u8 frame
//     pressed; 27 u8 text x offset high byte; 28 u8 frame selected; 29 u8
//     text y offset low byte; 30 u8 frame disabled; 31 u8 text y offset
//     high byte.
//   slider (52 bytes): 14 8 background mosaic; 22 8 knob cell; 30 u16 knob
//     sequence; 32 u16 knob frame; 34 u16 knob frame grabbed; 36 u16 knob x;
//     38 u16 knob y; 40 u16 not read; 42 u16 positions; 44 u16 travel top;
//     46 u16 travel bottom; 48 u16 travel left; 50 u16 travel right.
//   edit field (106 bytes): 14 8 mosaic (loaded, not drawn); 22 8 mosaic
//     bounding the text while editing; 30 8 the same while not editing;
//     38 8 caret cell; 46 u16 caret sequence; 48 u16 caret frame; 50 u16
//     text x; 52 u16 text y; 54, 56 u16 not used; 58 8 font; 66 u16 not
//     read; 68 32 initial text, zero terminated within its 32 bytes;
//     100, 102 u16 not used; 104 u16 input mode (2 = digits only).
//   text area (46 bytes).
//   label (36 bytes): 14 u32 strref of the text; 18 8 font; 26 u32 text
//     colour (with flag 1); 30 u32 second colour (not read); 34 u16 flags
//     (1 use the colour; 4 centre, 8 left, 16 right; 32 top, 128 bottom,
//     else the middle).
//   scroll bar (40 bytes): 14 8 animation cell; 22 u16 sequence; 24, 26 u16
//     up arrow frames unpressed, pressed; 28, 30 u16 down arrow frames;
//     32 u16 trough frame; 34 u16 thumb frame; 36 u32 id of the scrolled
//     text control (0xFFFF or 0xFFFFFFFF none).
//
// Coordinates: a panel's position is in interface coordinates; its
// controls' positions and every point a control is given are in the
// panel's coordinates (interface point minus panel position). Panels
// exclude their right and bottom edges from hit tests; controls include
// them.
//
// Redraw: the redraw counter is set to the redraw frame count (2 unless the
// application sets another) by each invalidation and counts down once per
// drawn frame; while it is positive the dirty rectangle is redrawn.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "video/VidMosaic.h"

union SDL_Event;
class CResCHU;
class CUIControlBase;
class CUIManager;

// One window record of a panel file, read field by field.
struct CUIWindowRecord {
    static constexpr uint32_t kSize = 28;
    static constexpr uint16_t kBackgroundMosaic = 1;

    uint32_t m_nId = 0;             // panel id
    int16_t m_nX = 0;               // position in the 1024 x 768 layout
    int16_t m_nY = 0;               //
    uint16_t m_nWidth = 0;          // size
    uint16_t m_nHeight = 0;         //
    uint16_t m_nBackground = 0;     // 1: the mosaic is drawn
    uint16_t m_nControls = 0;       // number of control records
    CResRef m_mosaic;               // background mosaic name
    uint16_t m_nFirstControl = 0;   // first control-table entry
    uint16_t m_nFlags = 0;          // window flags (see above)

    // The record at p, which holds kSize bytes.
    static CUIWindowRecord Read(const uint8_t* p);
};

// One control record of a panel file: where its bytes lie and how many the
// control table gives it. The fields after the common header are read by
// the control classes through the helpers.
struct CUIControlRecord {
    static constexpr uint32_t kHeaderSize = 14;
    static constexpr uint16_t kHoverFlag = 0x100;
    // Ids from here on are labels on every screen, whatever their type.
    static constexpr uint32_t kFirstLabelId = 0xFFFFFFF;

    const uint8_t* m_pData = nullptr;  // the record, not owned
    uint32_t m_nLength = 0;            // bytes at m_pData

    uint32_t GetId() const { return U32(0); }
    uint16_t GetX() const { return U16(4); }
    uint16_t GetY() const { return U16(6); }
    uint16_t GetWidth() const { return U16(8); }
    uint16_t GetHeight() const { return U16(10); }
    // The whole 16-bit type word: the type in the low byte, the hover flag.
    uint16_t GetTypeWord() const { return U16(12); }
    uint8_t GetType() const { return m_pData[12]; }
    bool HasHoverFlag() const { return (GetTypeWord() & kHoverFlag) != 0; }
    // The bytes that a control of the record's type reads: 14 for a type
    // that builds no control; at least a label's for a label id.
    uint32_t GetNeededLength() const;

    uint8_t U8(uint32_t n) const { return m_pData[n]; }
    uint16_t U16(uint32_t n) const { return uint16_t(m_pData[n] | m_pData[n + 1] << 8); }
    uint32_t U32(uint32_t n) const { return uint32_t(U16(n)) | uint32_t(U16(n + 2)) << 16; }
    // The 8-byte resource name at offset n.
    CResRef ResRefAt(uint32_t n) const;
    // The text in the nMax bytes at offset n: up to its zero, or all nMax
    // bytes when it has none (an edit field's 32-byte initial text).
    CString TextAt(uint32_t n, uint32_t nMax) const;
};

class CUIPanel {
public:
    // Window flags.
    static constexpr uint16_t kFlagNoDim = 1;        // enabling this panel turns dimming off
    static constexpr uint16_t kFlagNotPanel = 2;     // skipped at load
    static constexpr uint16_t kFlagStretchLeft = 4;  // aligned left; the side panel at the left edge
    static constexpr uint16_t kFlagStretchRight = 8; // aligned right; the portrait panel at the right edge
    static constexpr uint16_t kFlagTop = 16;
    static constexpr uint16_t kFlagBottom = 32;
    static constexpr uint16_t kFlagCentreX = 64;
    static constexpr uint16_t kFlagCentreY = 128;

    // A panel from a window record: position, size and flags from it, the
    // mosaic named when its background kind is 1; active and enabled,
    // nothing dirty.
    CUIPanel(CUIManager* pManager, const CUIWindowRecord& record);
    // A panel laid out by the program rather than a panel file.
    CUIPanel(CUIManager* pManager, uint32_t nId, const CPoint& ptOrigin, const CSize& size, uint16_t nFlags = 0);
    // Deletes every control, then the mosaic.
    ~CUIPanel();
    CUIPanel(const CUIPanel&) = delete;
    CUIPanel& operator=(const CUIPanel&) = delete;

    // ---- Controls ----
    // Builds the record's control through CreateScreenControl and appends
    // it. A record the factory makes nothing of, or one shorter than its
    // type reads (a line naming pszFile is logged), adds nothing. True when
    // a control was added.
    bool AddControl(const CUIControlRecord& record, const char* pszFile = "");
    // Takes ownership of a control the program built.
    void AddControl(CUIControlBase* pControl);
    // Releases the manager's capture when the control holds it, then
    // removes and deletes it. False when no control has that id.
    bool RemoveControl(uint32_t nId);
    // The first control with that id, or null.
    CUIControlBase* GetControl(uint32_t nId) const;
    const CTypedPtrList<CUIControlBase*>& GetControls() const { return m_lControls; }

    // ---- States ----
    // Stores the flag and hands it to every control's SetActive.
    void SetActive(bool bActive);
    // On a change: stores it, SetActive (flag), SetInactiveRender (not
    // flag) and redraws the whole panel. Enabling (changed or not) sets the
    // manager's dim flag to 1 - (flags & 1).
    void SetEnabled(bool bEnabled);
    // Stores the flag and hands it to every control's SetInactiveRender.
    void SetInactiveRender(bool bRender);
    bool IsActive() const { return m_bActive != 0; }
    // The panel's own flag only: its controls keep theirs.
    void SetActiveFlag(bool bActive) { m_bActive = bActive ? 1 : 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    bool GetInactiveRender() const { return m_bInactiveRender != 0; }
    void SetHasHoverToolTips(bool b) { m_bHasHoverToolTips = b ? 1 : 0; }
    bool GetHasHoverToolTips() const { return m_bHasHoverToolTips != 0; }
    // A change is told to the manager, which walks its panels on a pointer
    // move only while some panel wants the moves.
    void SetWantsMouseMove(bool b);
    bool GetWantsMouseMove() const { return m_bWantsMouseMove != 0; }

    // ---- Geometry ----
    // (position, size), left and top inside, right and bottom outside.
    bool IsPointInside(const CPoint& pt) const;
    // Subtracts the position in place.
    void ScreenToPanel(CPoint& pt) const { pt.OffsetNegative(m_ptPosition); }
    // position := file position + offset.
    void MoveToOffset(const CPoint& ptOffset);
    // After the application changed the height of a side panel: the
    // bottom controls of panel 0 (flag 4: 9 and 11) and panel 1 (flag 8:
    // 6, 7, 9 and 10) move down by height - file height.
    void AnchorBottomControls();
    // AnchorBottomControls and a redraw of the whole panel.
    void Relayout();
    // The scroll bar's extra hit rectangle becomes (text x, bar y, bar x,
    // bar y + height), so that the text it scrolls reaches the bar too. Both
    // controls must exist; nothing happens otherwise.
    void ExtendScrollBarArea(uint32_t nScrollBarId, uint32_t nTextId);

    // ---- Input (interface coordinates) ----
    // Left button: a pass over all controls but scroll bars from the tail,
    // then one over the scroll bars from the head; true when one took it.
    bool OnLButtonDown(const CPoint& pt);
    // The first pass only; scroll bars never get double clicks.
    bool OnLButtonDblClk(const CPoint& pt);
    // One pass from the tail over every control.
    bool OnRButtonDown(const CPoint& pt);
    // The first control from the tail that wants pointer moves and lies
    // under the point gets it.
    void OnMouseMove(const CPoint& pt);
    // The per-tick hover check: controls under the application's pointer
    // show their tooltips, those with the hover flag get their tick. The
    // last control under the pointer's id, or -1.
    int32_t GetHoveredControl();
    // The attached menus are offered the event; the first that takes it
    // redraws the whole panel and ends with true.
    bool HandleMenuEvent(SDL_Event* pEvent);

    // ---- Drawing ----
    // Marks the part of the rectangle (interface coordinates) inside the
    // panel dirty for the next redraw-frame-count frames; null: all of it.
    void InvalidateRect(const CRect* pRect);
    // Draws the dirty area, the area the game view uncovered and every
    // control that wants a redraw: the mosaic, the controls touching it,
    // the attached menus and, while disabled, the dim overlay.
    void Render();
    // Fills the area with 0x80000000 blended over what is there.
    static void DrawDisabledOverlay(const CRect& rArea);

    // ---- Fields ----
    uint32_t GetId() const { return m_nId; }
    uint16_t GetFlags() const { return m_nFlags; }
    CUIManager* GetManager() const { return m_pManager; }
    const CPoint& GetPosition() const { return m_ptPosition; }
    void SetPosition(const CPoint& pt) { m_ptPosition = pt; }
    const CPoint& GetOriginalPosition() const { return m_ptOrigin; }
    const CSize& GetSize() const { return m_size; }
    void SetSize(const CSize& size) { m_size = size; }
    const CSize& GetFileSize() const { return m_sizeFile; }
    // The screen rectangle the panel covers now.
    CRect GetRect() const;
    int16_t GetRedrawCount() const { return m_nRedrawCount; }
    const CRect& GetDirtyRect() const { return m_rDirty; }
    // InvalidateRect calls so far, whatever they marked.
    int32_t GetInvalidateCount() const { return m_nInvalidateCount; }
    CVidMosaic& GetMosaic() { return m_mosaic; }

private:
    // The attached menus of the panel: with an event each is offered it,
    // without one each that meets the area is drawn.
    bool WalkMenus(SDL_Event* pEvent, const CRect* pArea);
    bool IsShown() const { return m_bActive != 0 || m_bInactiveRender != 0; }
    // The first pass of a button-down: every control but the scroll bars,
    // from the tail; the second: the scroll bars from the head.
    bool ControlPass(const CPoint& p, bool (CUIControlBase::*pfn)(const CPoint&));
    bool ScrollBarPass(const CPoint& p);
    // Counts the scroll bars among the controls, which the second pass needs.
    void NoteAdded(const CUIControlBase* pControl, int32_t nDelta);

    CUIManager* m_pManager;                          // the manager that owns the panel
    CTypedPtrList<CUIControlBase*> m_lControls{10};  // owned, file order: drawn head first, hit tail first
    uint32_t m_nId;                                  // panel id
    CPoint m_ptPosition;                             // where it is drawn now, interface coordinates
    CPoint m_ptOrigin;                               // the window record's position
    CSize m_size;                                    // size now; the application may change it
    CSize m_sizeFile;                                // the window record's size
    uint16_t m_nFlags;                               // window flags
    CVidMosaic m_mosaic;                             // background; linked when the kind is 1
    int16_t m_nRedrawCount = 0;                      // frames the dirty rectangle stays dirty
    int32_t m_bActive = 1;                           // takes input
    CRect m_rDirty;                                  // panel coordinates
    uint8_t m_bHasHoverToolTips = 0;                 // some control wants the per-tick hover call
    uint8_t m_bWantsMouseMove = 0;                   // some control tracks the pointer uncaptured
    int32_t m_bInactiveRender = 0;                   // drawn while inactive
    int32_t m_bEnabled = 1;                          // enabled (see SetEnabled)
    int32_t m_nInvalidateCount = 0;                  // InvalidateRect calls
    int32_t m_nScrollBars = 0;                       // controls of type 7 in the list
};
