#pragma once

// Controls of a UI panel: buttons, scroll bars and text areas (labels and
// sliders have units of their own). A control belongs to one panel, which
// owns it; the screen code finds it by panel and control id and drives it
// through the operations below.

#include <cstdint>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"

class CEngine;
class CUIControlTextDisplay;
class CUIPanel;
struct CUIControlRecord;

// The base of every control of a panel. It keeps what all controls share:
// the owning panel, the id and type of the record, position and size in the
// panel's coordinates, the active and draw-while-inactive flags, the clip
// rectangle given before each draw, the tooltip, and the redraw counter.
// Its virtual operations, in the order below, are the protocol through
// which the panel and the manager deliver input, hover ticks and drawing;
// every point they pass is in the panel's coordinates.
//
// Redraw protocol: InvalidateRect sets the 16-bit redraw counter to the
// redraw frame count while the control is shown (active or drawn while
// inactive); NeedRender tells the panel that the counter is positive;
// Render (force) counts a positive counter down and draws inside the clip
// rectangle. The base draws nothing; its classes draw in Render.
class CUIControlBase {
public:
    static constexpr uint8_t kTypeButton = 0;
    static constexpr uint8_t kTypeSlider = 2;
    static constexpr uint8_t kTypeEdit = 3;
    static constexpr uint8_t kTypeTextArea = 5;
    static constexpr uint8_t kTypeLabel = 6;
    static constexpr uint8_t kTypeScrollBar = 7;
    static constexpr uint16_t kNoKeyBinding = 0xFFFF;
    // The cursor's pointer number while a tooltip is on screen.
    static constexpr int32_t kToolTipPointer = 101;
    // The tooltip delay that switches tooltips off.
    static constexpr int32_t kToolTipsOff = 0x7FFFFFFF;

    // A control of a panel-file record: type, id, position (also kept as
    // the file position) and size from the common header; the hover flag
    // from the record's 0x100, which also tells the panel that it has
    // hover tooltips. nFlag is accepted from the classes and has no effect.
    CUIControlBase(CUIPanel* pPanel, const CUIControlRecord& record, uint32_t nFlag);
    // A control the program places itself (at (0, 0), size 0 until set).
    CUIControlBase(CUIPanel* pPanel, uint32_t nId) : m_pPanel(pPanel), m_nId(nId) {}
    // Leaves the cursor when it owns the shown tooltip.
    virtual ~CUIControlBase();
    CUIControlBase(const CUIControlBase&) = delete;
    CUIControlBase& operator=(const CUIControlBase&) = delete;

    // ---- Virtual operations, in slot order ----
    // position.x <= x <= position.x + width, the same for y: both edges in.
    // A class may answer false inside its rectangle; one that answers true
    // outside it says so with SetReachesOut, for the panels test
    // MayBeOver before they ask.
    virtual bool IsOver(const CPoint& pt) const;
    virtual void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    virtual bool IsInputEnabled() const { return true; }
    virtual void OnLoseCapture() {}
    virtual void OnGetCapture() {}
    virtual void OnMouseMove(const CPoint& pt) { (void)pt; }
    // True when the control took the press.
    virtual bool OnLButtonDown(const CPoint& pt) { (void)pt; return false; }
    virtual void OnLButtonUp(const CPoint& pt) { (void)pt; }
    virtual bool OnLButtonDblClk(const CPoint& pt) { (void)pt; return false; }
    virtual bool OnRButtonDown(const CPoint& pt) { (void)pt; return false; }
    virtual void OnRButtonUp(const CPoint& pt) { (void)pt; }
    virtual void OnKeyDown(int32_t nKeyCode) { (void)nKeyCode; }
    virtual void OnTextInput(const char* pszText) { (void)pszText; }
    // The hover tick: shows the tooltip when the pointer is over the shown
    // control of an active panel, tooltips are on ("Fake Touch UI" off) and
    // the manager's timer reached the delay or the manager is armed; not
    // again while the tooltip pointer shows it. Controls that need a tick
    // override it and call the base.
    virtual void ActivateToolTip(bool bOver);
    virtual int32_t GetToolTipStrref() const { return m_nToolTipStrref; }
    // Lets the tooltip show again.
    virtual void ResetToolTip() { m_bToolTipShown = 0; }
    // -1 also clears the key bindings and the text.
    virtual void SetToolTipStrref(int32_t nStrref);
    virtual void SetToolTip(uint16_t nKeyBinding1, uint16_t nKeyBinding2, const CString& strText);
    // Hands the cursor the strref, this control, the key bindings and the
    // text; a strref of -1 shows nothing.
    virtual void DisplayToolTip();
    // Marks the control for redrawing; pRect is not read.
    virtual void InvalidateRect(const CRect* pRect = nullptr);
    // False when not shown, or when nothing is pending and bForce is false;
    // else counts a pending redraw down, draws and is true.
    virtual bool Render(bool bForce);
    virtual bool GetInactiveRender() const { return m_bInactiveRender != 0; }
    virtual void SetInactiveRender(bool bRender) { m_bInactiveRender = bRender ? 1 : 0; }
    // Shown and a redraw pending.
    virtual bool NeedRender() const { return IsShown() && m_nRedrawCount > 0; }

    // ---- Plain operations ----
    // False only where IsOver is false for certain: outside the rectangle
    // of a control that does not reach out of it.
    bool MayBeOver(const CPoint& pt) const
    {
        return m_bReachesOut != 0 || (pt.x >= m_ptPosition.x && pt.x <= m_ptPosition.x + m_size.cx &&
                                      pt.y >= m_ptPosition.y && pt.y <= m_ptPosition.y + m_size.cy);
    }
    bool IsActive() const { return m_bActive != 0; }
    bool IsInactiveRender() const { return m_bInactiveRender != 0; }
    uint32_t GetId() const { return m_nId; }
    uint8_t GetType() const { return m_nType; }
    CUIPanel* GetPanel() const { return m_pPanel; }
    const CPoint& GetPosition() const { return m_ptPosition; }
    void SetPosition(const CPoint& pt) { m_ptPosition = pt; }
    void SetPosition(int32_t x, int32_t y) { m_ptPosition = CPoint(x, y); }
    const CPoint& GetFilePosition() const { return m_ptFilePosition; }
    const CSize& GetSize() const { return m_size; }
    void SetSize(const CSize& size) { m_size = size; }
    // Position and size in the panel's coordinates.
    CRect GetRect() const
    {
        return CRect(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_size.cx, m_ptPosition.y + m_size.cy);
    }
    // The same on screen: moved by the panel's position.
    CRect GetScreenRect() const;
    void SetClipRect(const CRect& rClip) { m_rClip = rClip; }
    const CRect& GetClipRect() const { return m_rClip; }
    bool GetWantsMouseMove() const { return m_bWantsMouseMove != 0; }
    void SetWantsMouseMove(bool b) { m_bWantsMouseMove = b ? 1 : 0; }
    bool GetHasHoverToolTip() const { return m_bHoverToolTip != 0; }
    // Sets the hover flag and the panel's has-hover-tooltips flag: the
    // control gets ActivateToolTip on every manager tick.
    void EnableToolTipOnHover();
    bool IsToolTipShown() const { return m_bToolTipShown != 0; }
    uint16_t GetToolTipKeyBinding(int n) const { return n == 0 ? m_nToolTipKey1 : m_nToolTipKey2; }
    const CString& GetToolTipText() const { return m_strToolTipText; }
    int16_t GetRedrawCount() const { return m_nRedrawCount; }
    // InvalidateRect calls so far, whatever they marked.
    int32_t GetInvalidateCount() const { return m_nInvalidateCount; }
    // The former names of the tooltip strref.
    void SetToolTipStrRef(uint32_t nStrRef) { SetToolTipStrref(int32_t(nStrRef)); }
    uint32_t GetToolTipStrRef() const { return uint32_t(m_nToolTipStrref); }

protected:
    bool IsShown() const { return m_bActive != 0 || m_bInactiveRender != 0; }
    void SetReachesOut(bool b) { m_bReachesOut = b ? 1 : 0; }

    uint8_t m_nType = 0;                       // record type; 7 for a scroll bar
    CUIPanel* m_pPanel;                        // the panel that owns the control
    uint32_t m_nId;                            // id within the panel
    CPoint m_ptPosition;                       // within the panel
    CPoint m_ptFilePosition;                   // the record's position, for re-anchoring
    CSize m_size;                              // width and height
    uint8_t m_bActive = 1;                     // takes input and is drawn
    uint8_t m_bHoverToolTip = 0;               // gets ActivateToolTip every tick
    uint8_t m_bWantsMouseMove = 0;             // gets pointer moves without capture
    uint8_t m_bReachesOut = 0;                 // IsOver may be true outside the rectangle
    CRect m_rClip;                             // interface coordinates, set before each draw
    int32_t m_bInactiveRender = 0;             // drawn while inactive
    int32_t m_bToolTipShown = 0;               // the tooltip was displayed
    int32_t m_nToolTipStrref = -1;             // tooltip text, -1 none
    uint16_t m_nToolTipKey1 = kNoKeyBinding;   // key bindings named in the tooltip
    uint16_t m_nToolTipKey2 = kNoKeyBinding;   //
    CString m_strToolTipText;                  // extra tooltip text
    int16_t m_nRedrawCount = 0;                // frames still to redraw
    int32_t m_nInvalidateCount = 0;            // InvalidateRect calls
};

// The buttons, the scroll bar and the text display, for the callers that
// know every control by this header.
#include "ui/UIControlButton.h"     // IWYU pragma: export
#include "ui/UIControlScrollBar.h"  // IWYU pragma: export
#include "ui/UIControlTextDisplay.h"  // IWYU pragma: export
