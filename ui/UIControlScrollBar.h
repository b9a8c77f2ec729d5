#pragma once

// The scroll bar of a panel: it scrolls one text control of its panel,
// named by id in its record. It draws an up arrow, a tiled trough and a
// thumb from one animation cell; its two arrows are buttons it builds and
// owns itself (not in the panel's list). The user drags the thumb, pages by
// clicking the trough, drags the text itself by pressing in the extra hit
// rectangle over the text control, and turns the mouse wheel there. The
// text control tells the bar where it stands through UpdateScrollBar.
//
// States: idle; dragging the thumb (from a press on the thumb to the
// release; positions from the target are ignored meanwhile); dragging the
// area (press in the extra rectangle to the release); an arrow held.

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"
#include "ui/UIControl.h"

class CUIControlButtonScrollArrow;
class CVidCell;
class CVidMode;

class CUIControlScrollBar : public CUIControlBase {
public:
    static constexpr uint32_t kRecordSize = 40;
    static constexpr int32_t kNoTarget = -1;

    // A bar the program places itself, scrolling pTextArea (no cell, no
    // arrows drawn); scrollable until the text area says otherwise.
    CUIControlScrollBar(CUIPanel* pPanel, uint32_t nId, CUIControlTextDisplay* pTextArea = nullptr);
    // The bar of a panel file's record (40 bytes): cell (14), sequence (22),
    // arrow frames (24 to 30), trough (32) and thumb (34) frames, target id
    // (36; 0xFFFF and 0xFFFFFFFF none). The arrows are built from it.
    CUIControlScrollBar(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlScrollBar() override;

    // Not scrollable: false. Else the bar (edges in) or the extended area
    // (right and bottom out).
    bool IsOver(const CPoint& pt) const override;
    void OnLoseCapture() override {}
    void OnMouseMove(const CPoint& pt) override;
    // In order: the up arrow, the down arrow, the extended area (an area
    // drag), else the bar's own press (a thumb drag when on the thumb).
    // The bar swallows every press it gets while active.
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool OnLButtonDblClk(const CPoint& pt) override { return OnLButtonDown(pt); }
    // Runs the tick of the arrow under the pointer, else the base's.
    void ActivateToolTip(bool bOver) override;
    void InvalidateRect(const CRect* pRect = nullptr) override;
    bool Render(bool bForce) override;
    bool NeedRender() const override;

    // ---- Added virtual operations, in slot order ----
    virtual void OnTroughClick(const CPoint& pt);
    // The thumb moved: the target takes the position.
    virtual void OnScroll();
    // One line; the mouse wheel passes its step, which is not read.
    virtual void OnScrollUp(int32_t nAmount = 1);
    virtual void OnScrollDown(int32_t nAmount = 1);
    virtual void OnArrowReleased(uint8_t nDirection);
    // -1: the target's visible lines - 1.
    virtual void PageUp(int32_t nLines);
    virtual void PageDown(int32_t nLines);

    // The target's place: first visible line, line count, visible lines.
    // Sets the drag range (0 when no line is visible) and, unless the user
    // drags the thumb, the thumb and whether there is anything to scroll.
    void UpdateScrollBar(int16_t nTop, int16_t nCount, int16_t nVisible);
    // Counts down the arrow's redraw and, when bDraw, draws its frame at
    // (x, y) clipped to rClip.
    void DrawArrow(CUIControlButtonScrollArrow* pArrow, CVidMode* pVidMode, int32_t x, int32_t y,
                   const CRect& rClip, bool bDraw);
    bool IsDragging() const { return m_bDraggingThumb != 0; }
    bool IsScrollable() const { return m_bScrollable != 0; }

    // The text area the bar scrolls: the one it was given, else the
    // panel's control of the target id when that is a text area.
    CUIControlTextDisplay* GetTextArea() const;
    int32_t GetTargetId() const { return m_nTargetId; }
    // The extra hit rectangle in the panel's coordinates (empty: none),
    // over the text the bar scrolls.
    void SetExtendedArea(const CRect& r)
    {
        m_rExtended = r;
        SetReachesOut(!r.IsRectEmpty());
    }
    const CRect& GetExtendedArea() const { return m_rExtended; }
    CUIControlButtonScrollArrow* GetUpArrow() const { return m_pUpArrow.get(); }
    CUIControlButtonScrollArrow* GetDownArrow() const { return m_pDownArrow.get(); }
    int16_t GetTroughLength() const { return m_nTroughLength; }
    int16_t GetTravel() const { return m_nTravel; }
    int16_t GetThumbOffset() const { return m_nThumbOffset; }
    int32_t GetDragRange() const { return m_nDragRange; }
    // The thumb in panel coordinates, right and bottom out.
    CRect GetThumbRect() const;

private:
    // The target when it is a text area, else null.
    CUIControlTextDisplay* Target() const;
    int32_t UpArrowHeight() const;
    // An arrow that is over the point and takes input, or null.
    CUIControlButtonScrollArrow* ArrowAt(const CPoint& pt) const;
    // Tiles the trough frame down the trough.
    void DrawTrough(const CPoint& s, const CRect& r);
    void DrawThumb(const CPoint& s, const CRect& r);

    CUIControlTextDisplay* m_pTextArea = nullptr;          // given by the program; else found by id
    int32_t m_nTargetId = kNoTarget;                       // id of the control scrolled
    std::unique_ptr<CVidCell> m_pCell;                     // arrows, trough and thumb; null for a program bar
    uint16_t m_nSequence = 0;                              // record offset 22
    uint16_t m_nTroughFrame = 0;                           // record offset 32
    uint16_t m_nThumbFrame = 0;                            // record offset 34
    std::unique_ptr<CUIControlButtonScrollArrow> m_pUpArrow;    // owned
    std::unique_ptr<CUIControlButtonScrollArrow> m_pDownArrow;  // owned
    int16_t m_nTroughLength = 0;                           // height less both arrows
    int16_t m_nTravel = 1;                                 // trough less the thumb, at least 1
    int16_t m_nThumbOffset = 0;                            // 0 .. travel from the trough's top
    uint8_t m_bDraggingThumb = 0;                          // the thumb is held
    int16_t m_nGrabOffset = 0;                             // pointer y less the thumb's top at the grab
    uint8_t m_bScrollable = 1;                             // 0: nothing drawn, nothing hit
    CRect m_rExtended;                                     // extra hit rectangle, panel coordinates
    int32_t m_nDragRange = 0;                              // pointer pixels over the whole travel
    int32_t m_nDragStartY = 0;                             // where the area drag stands
    int32_t m_bDraggingArea = 0;                           // the text itself is dragged
};
