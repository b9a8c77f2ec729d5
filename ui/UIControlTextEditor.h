#pragma once

// The multi-line text entry of the panel screens (notes, biographies). It
// keeps one text string in which the player types hard breaks (LF) and the
// control inserts soft breaks (CR) so that every line fits its width; it
// moves a cursor and a selection with the keys and the pointer, exchanges
// text with the system clipboard, takes typed text from the platform's text
// input and draws through the font's edit drawing, from its first visible
// line. Screens read the text without soft breaks (GetText), set it
// (SetText) or clear it (ClearText).
//
// Editor record (the edit field's layout, type 3; offsets from the record's
// start):
//   50  u16  text offset x: the margin between the corner and the text
//   52  u16  text offset y
//   54  u16  scroll bar control id (the scrolled editor only)
//   58  8    font resource name
//   68  32   initial text, zero terminated
//   104 u16  input mode, handed to the owner screen when editing starts
// The caret fields (38, 46, 48) load a cell that is never drawn.
//
// The control's size is reduced by the text offset at construction; its
// rectangle (position, reduced size) is the hit rectangle and its text area
// the same size placed at position + offset.
//
// Positions are byte indexes 0 .. length. A selection is the half-open
// range between anchor and end, there only while both are not -1. In
// double-byte mode a lead byte and the byte after it are one character and
// are never split.
//
// States: idle; editing (from gaining to losing the capture, the platform's
// text input running); selecting (left button held after a press inside).

#include <cstdint>

#include "foundation/CString.h"
#include "ui/UIControl.h"
#include "ui/UIControlScrollBar.h"
#include "video/VidCell.h"
#include "video/VidFont.h"

class CUIControlTextEditor : public CUIControlBase {
public:
    static constexpr uint32_t kRecordSize = 106;
    static constexpr uint32_t kTextColor = 0xC8C8C8;
    static constexpr int32_t kMaxPaste = 16384;
    static constexpr int32_t kWrapMargin = 10;
    static constexpr int32_t kRewrapReflow = 2;
    static constexpr int32_t kRewrapFull = 3;

    CUIControlTextEditor(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlTextEditor() override;

    void OnLoseCapture() override;
    void OnGetCapture() override;
    void OnMouseMove(const CPoint& pt) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool OnRButtonDown(const CPoint& pt) override;
    void OnKeyDown(int32_t nKeyCode) override;
    void OnTextInput(const char* pszText) override;
    // The base's redraw protocol serves InvalidateRect and NeedRender.
    bool Render(bool bForce) override;

    // ---- Added virtual operations, in slot order ----
    // The font takes the text colour; the second is only kept.
    virtual void SetColors(uint32_t nTextColor, uint32_t nSecondColor);
    // Takes a text and does nothing with it.
    virtual void SetHintText(const CString& strText) { (void)strText; }
    // The text without its soft breaks.
    virtual CString GetText() const;
    // The saved text becomes strText; a different text replaces the text
    // (cursor 0) and, when not empty, is re-wrapped.
    virtual void SetText(const CString& strText);
    // Moves the first visible line so that the cursor's line is in view.
    virtual void EnsureCursorVisible();

    // Empties the text without re-wrapping (the line count and the view
    // keep their values).
    void ClearText();
    // The full re-wrap; returns the line count.
    int32_t WrapText();
    // Kind 3: the full re-wrap; kind 2: the re-flow after a one-character
    // deletion (a full re-wrap in double-byte mode).
    int32_t Rewrap(int32_t nKind);

    // The text with its soft breaks, as drawn.
    const CString& GetRawText() const { return m_strText; }
    int32_t GetCursor() const { return m_nCursor; }
    void SetCursor(int32_t nCursor) { m_nCursor = nCursor; }
    int32_t GetSelectionAnchor() const { return m_nSelectionAnchor; }
    int32_t GetSelectionEnd() const { return m_nSelectionEnd; }
    int32_t GetFirstVisibleLine() const { return m_nFirstVisibleLine; }
    int32_t GetLineCount() const { return m_nLineCount; }
    int32_t GetVisibleLines();
    bool IsEditing() const { return m_bEditing != 0; }
    bool IsSelecting() const { return m_bSelecting != 0; }
    uint32_t GetTextColor() const { return m_nTextColor; }
    uint32_t GetSecondColor() const { return m_nSecondColor; }
    const CPoint& GetTextOffset() const { return m_ptTextOffset; }
    // Control width less the text offset, less 10.
    int32_t GetWrapWidth() const { return m_size.cx - kWrapMargin; }
    // Byte index under a point relative to the text area; bPastEnd tells
    // that the point lay past the last line.
    int32_t PositionAt(CPoint pt, bool& bPastEnd);

protected:
    int32_t m_nFirstVisibleLine = 0;  // line drawn at the top
    int32_t m_nLineCount = 0;         // set by every full re-wrap

private:
    // ---- The text model ----
    bool HasSelection() const { return m_nSelectionAnchor != -1 && m_nSelectionEnd != -1; }
    int32_t SelectionStart() const;
    int32_t SelectionStop() const;
    void ClearSelection() { m_nSelectionAnchor = m_nSelectionEnd = -1; }
    // Removes the selected text; the cursor goes to its start.
    void RemoveSelection();
    void InsertAt(int32_t nAt, const char* pszText, int32_t nBytes);
    // The start of the line holding nPos (just after the break before it).
    int32_t LineStart(int32_t nPos) const;
    // The first break at or after nPos, or the length.
    int32_t NextBreak(int32_t nPos) const;
    // The line holding nPos: a position on a break belongs to the line the
    // break ends.
    int32_t LineOf(int32_t nPos) const;
    // The start of line n, or the length when there are fewer lines.
    int32_t StartOfLine(int32_t nLine) const;
    int32_t Width(int32_t nFrom, int32_t nBytes);
    void Reflow();
    // The column rule: the position on line nLine nearest below the pixel
    // column x.
    int32_t ColumnOnLine(int32_t nLine, int32_t x);
    // Moves the cursor nLines lines (negative: up) by the column rule.
    void MoveLines(int32_t nLines);
    // Shift-extend around a cursor move.
    void BeginExtend(bool bShift);
    void EndExtend(bool bShift);

    // ---- Keys ----
    bool OnCtrlKey(int32_t nKeyCode);
    bool OnPlainKey(int32_t nKeyCode, bool bShift);
    bool OnBackspace();
    bool OnDelete(bool bShift);
    bool OnMoveKey(int32_t nKeyCode, bool bShift);
    void ReleaseIfCaptured();

    CPoint m_ptTextOffset;             // margin between the corner and the text
    CVidFont m_font;                   // its colour is the text colour
    CVidCell m_caretCell;              // loaded, never drawn
    uint16_t m_nInputMode = 0;         // handed to the owner screen
    int32_t m_bEditing = 0;            // gained the capture and not lost it
    CString m_strText;                 // with its soft breaks
    CString m_strSaved;                // the text at the last capture
    int32_t m_nCursor = -1;            // byte index
    uint8_t m_bVisibleLinesStale = 1;  // recompute the visible lines
    int16_t m_nVisibleLines = 0;       // text area height / font height
    uint32_t m_nTextColor = kTextColor;
    uint32_t m_nSecondColor = 0;       // kept, not used
    uint8_t m_bSelecting = 0;          // the left button is held
    int32_t m_nSelectionAnchor = -1;   // -1: none
    int32_t m_nSelectionEnd = -1;      // -1: none
};

// The editor every screen builds: linked to a scroll bar of its panel, with
// the scroll operations that the bar calls.
class CUIControlTextEditorScrolled : public CUIControlTextEditor {
public:
    CUIControlTextEditorScrolled(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlTextEditorScrolled() override;

    void EnsureCursorVisible() override;

    void ScrollLineDown();
    void ScrollLineUp();
    void ScrollPageDown(int32_t nCount);
    void ScrollPageUp(int32_t nCount);
    void ScrollToThumb(int16_t nPosition, int16_t nRange);
    // The linked bar learns the first visible line, the line count and the
    // visible lines; nothing when the panel has no control of that id.
    void UpdateLinkedScrollBar();
    uint32_t GetScrollBarId() const { return m_nScrollBarId; }

private:
    void Scrolled();

    uint32_t m_nScrollBarId;  // the record's 16-bit id, widened
};

// The scroll bar beside a scrolled editor: its scroll operations drive the
// editor named by its target id; nothing for a target of -1 or one that is
// no scrolled editor.
class CUIControlScrollBarTextEditor : public CUIControlScrollBar {
public:
    CUIControlScrollBarTextEditor(CUIPanel* pPanel, const CUIControlRecord& record);

    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void OnArrowReleased(uint8_t nDirection) override { (void)nDirection; }
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;

private:
    CUIControlTextEditorScrolled* Editor() const;
};
