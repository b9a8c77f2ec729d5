#pragma once

// The read-only text area of the panel screens (record type 5): message
// windows, dialog text with its clickable replies, journal and help texts.
// It keeps a list of lines grouped into entries. Each DisplayString adds
// one entry: an optional name (a speaker, or a single drop capital) and a
// text, word-wrapped once into lines that fit the control's width, each
// line with its own name and text colours. The view scrolls smoothly by
// pixels (from the linked scroll bar's arrows, by dragging the text, and as
// new entries arrive), keeps the linked scroll bar in step, highlights the
// entry under the pointer when it carries a marker and reports a click on
// such an entry through OnEntryClicked, which screen classes override.
//
// An entry is named by the list position of its first line. Two displays
// may show one list: a display built without its own list borrows one with
// ShareLinesFrom. The lender keeps owning it; every display that shows the
// list hears of lines removed under its view, and a lender's end leaves its
// borrowers without a list (they then count no lines).
//
// Text area record (type 5, 46 bytes; the common header is atop
// ui/UIPanel.h):
//   14  8    text font resource name
//   22  8    name font resource name; a first byte of 0: no name font
//   30  u32  text colour
//   34  u32  name colour
//   38  u32  background colour; a font whose colour equals it keeps its own
//   42  u32  id of the linked scroll bar (0xFFFFFFFF none)

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "ui/UIControl.h"
#include "video/VidFont.h"

class CUIControlScrollBar;

// One line of a text display, owned by the display's list.
struct CUITextDisplayLine {
    CString m_strName;            // the entry's name and separator on its first line, else empty
    CString m_strText;            // the text of the line
    POSITION m_posEntry = nullptr;  // the entry's first line: the same on all its lines
    int32_t m_nMarker = -1;       // the caller's value; -1: neither highlighted nor clicked
    uint32_t m_rgbNameColor = 0;  // name font colour for this line
    uint32_t m_rgbTextColor = 0;  // text font colour for this line
    uint32_t m_nEntryLines = 0;   // on the first line: the entry's line count; else 0
    uint16_t m_nIndent = 0;       // x at which the text starts
    uint16_t m_nLineNumber = 0;   // index within the entry, from 0
};

using CUITextDisplayLines = CTypedPtrList<CUITextDisplayLine*>;

class CUIControlTextDisplay : public CUIControlBase {
public:
    static constexpr uint32_t kRecordSize = 46;
    static constexpr uint32_t kNoScrollBar = 0xFFFFFFFF;
    static constexpr uint32_t kHighlightColor = 0xFFFFFF;
    static constexpr uint16_t kDefaultMaxEntries = 256;
    static constexpr uint16_t kMargin = 3;      // left of names and texts, and right of texts
    static constexpr int32_t kScrollStep = 3;   // pixels per update of smooth scrolling

    // The display of a record: fonts and colours from it, the list created
    // when bOwnsLines.
    CUIControlTextDisplay(CUIPanel* pPanel, const CUIControlRecord& record, bool bOwnsLines = true);
    // A display the program places itself: no font (one line per line
    // break, each a pixel high), no scroll bar, white colours.
    CUIControlTextDisplay(CUIPanel* pPanel, uint32_t nId, bool bOwnsLines = true);
    ~CUIControlTextDisplay() override;

    // ---- Base slots ----
    void OnMouseMove(const CPoint& pt) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    // The base's tooltip, then (while active) the highlight cleared when the
    // pointer is off the control, and one smooth-scrolling step.
    void ActivateToolTip(bool bOver) override;
    // Also asks for pointer moves exactly while the lines overflow.
    void InvalidateRect(const CRect* pRect = nullptr) override;
    bool Render(bool bForce) override;
    bool NeedRender() const override;

    // ---- Added slots ----
    virtual void HighlightEntry(POSITION entry);
    virtual void ClearHighlight();
    virtual void OnClickAt(const CPoint& pt);
    // A click on an entry with its marker; screens override it.
    virtual void OnEntryClicked(int32_t nMarker) { (void)nMarker; }

    // ---- Entries ----
    // Adds an entry and returns it (null when there is no list). With
    // bJump, or on an empty display, its first line becomes the top line;
    // otherwise a view at the end shows the last full page before it and
    // the new lines scroll in.
    POSITION DisplayString(const CString& strName, const CString& strText, uint32_t rgbNameColor,
                           uint32_t rgbTextColor, int32_t nMarker, bool bJump);
    // The same in the display's own colours.
    POSITION DisplayStringDefaultColors(const CString& strName, const CString& strText, int32_t nMarker, bool bJump)
    {
        return DisplayString(strName, strText, m_rgbNameColor, m_rgbTextColor, nMarker, bJump);
    }
    // Wraps an entry into lines appended at the tail; the first line's
    // position goes to entryOut. Returns the number of lines.
    uint32_t AddEntryLines(const CString& strName, const CString& strText, uint32_t rgbNameColor,
                           uint32_t rgbTextColor, int32_t nMarker, POSITION& entryOut);
    void RemoveEntry(POSITION entry);
    void RemoveAll();
    void SetEntryColor(POSITION entry, uint32_t rgbColor);
    void SetEntryMarker(POSITION entry, int32_t nMarker);
    POSITION GetEntryPosition(int32_t n) const;
    bool GetEntryText(int32_t n, CString& strName, CString& strText) const;
    bool GetEntryTextColor(int32_t n, uint32_t& rgbColor) const;
    uint32_t GetEntryLineCount(POSITION entry) const;
    uint16_t GetItemLines(POSITION entry) const { return uint16_t(GetEntryLineCount(entry)); }
    POSITION GetLineEntry(int32_t nIndex) const;
    bool GetLineText(int32_t nIndex, CString& strText) const;
    // The line with that index; null when out of range. Walks from the
    // nearer end of the list.
    POSITION FindLine(int32_t nIndex) const;

    // ---- View ----
    void SetFont(const CResRef& font, uint32_t rgbTextColor, uint32_t rgbBackground);
    void SetTopLine(POSITION pos);
    void SetTopLineByIndex(int32_t nIndex) { SetTopLine(FindLine(nIndex)); }
    void ScrollToEnd();
    void RecomputeTopIndex();
    void UpdateScrollBar();
    void ShareLinesFrom(CUIControlTextDisplay* pOther);

    // ---- Asked by the linked scroll bar ----
    void OnScrollDown();
    void OnScrollUp();
    void StopScrollUp() { m_bScrollUpContinues = 0; }
    void StopScrollDown() { m_bScrollDownContinues = 0; }
    bool AllLinesVisible() const { return GetLineCount() <= m_nVisibleLines; }
    void ScrollDown(int32_t nLines);
    void ScrollUp(int32_t nLines);
    void SetScrollPosition(int32_t nThumbOffset, int32_t nTravel);

    // ---- Fields ----
    int32_t GetLineCount() const { return m_pLines != nullptr ? m_pLines->GetCount() : 0; }
    int32_t GetMaxLines() const { return m_nVisibleLines; }
    void SetMaxLines(int32_t nLines) { m_nVisibleLines = nLines; }
    const CUITextDisplayLines* GetLines() const { return m_pLines; }
    // The line at a position of the list (an entry names its first line).
    const CUITextDisplayLine* GetLineAt(POSITION pos) const
    {
        return pos != nullptr && m_pLines != nullptr ? m_pLines->GetNext(pos) : nullptr;
    }
    POSITION GetTopLine() const { return m_posTopLine; }
    int32_t GetTopLineIndex() const { return m_nTopLineIndex; }
    int32_t GetPixelOffset() const { return m_nPixelOffset; }
    int32_t GetFontHeight() const { return m_nFontHeight; }
    uint8_t GetScrollUpRequests() const { return m_nScrollUpRequests; }
    uint8_t GetScrollDownRequests() const { return m_nScrollDownRequests; }
    uint16_t GetMaxEntries() const { return m_nMaxEntries; }
    void SetMaxEntries(uint16_t nMax) { m_nMaxEntries = ValidMaxEntries(nMax); }
    uint16_t GetEntryCount() const { return m_nEntryCount; }
    POSITION GetHighlightedEntry() const { return m_posHighlighted; }
    uint32_t GetScrollBarId() const { return m_nScrollBarId; }
    uint32_t GetNameColor() const { return m_rgbNameColor; }
    uint32_t GetTextColor() const { return m_rgbTextColor; }
    uint32_t GetBackgroundColor() const { return m_rgbBackground; }
    void SetColors(uint32_t rgbName, uint32_t rgbText) { m_rgbNameColor = rgbName, m_rgbTextColor = rgbText; }
    void SetHighlightColor(uint32_t rgbColor) { m_rgbHighlight = rgbColor; }
    uint32_t GetHighlightColor() const { return m_rgbHighlight; }
    const CString& GetSeparator() const { return m_strSeparator; }
    void SetSeparator(const CString& str) { m_strSeparator = str; }
    void SetHangingIndentLimit(uint16_t n) { m_nHangingIndentLimit = n; }
    void SetNameOnSameLine(bool b) { m_bNameOnSameLine = b ? 1 : 0; }
    bool OwnsLines() const { return m_bOwnsLines != 0; }
    CVidFont& GetTextFont() { return m_textFont; }
    CVidFont& GetNameFont() { return m_nameFont; }

    // "String Buffer" as the display takes it: outside 1 .. 32767, 256.
    static uint16_t ValidMaxEntries(int32_t n) { return n >= 1 && n <= 32767 ? uint16_t(n) : kDefaultMaxEntries; }

protected:
    // For a display that times its own scrolling: the text's pixel offset,
    // the pending step used up, and the top line one down with the bar.
    void SetPixelOffset(int32_t nOffset) { m_nPixelOffset = nOffset; }
    void TakeScrollDownRequest()
    {
        if (m_nScrollDownRequests != 0)
            m_nScrollDownRequests--;
        m_bScrollDownContinues = 0;
    }
    void StepTopLineDown()
    {
        MoveTopLineBy(1);
        UpdateScrollBar();
    }

private:
    void Init(bool bOwnsLines);
    void LoadFont(CVidFont& font, CResRef& name, const CResRef& resRef, uint32_t rgbColor, uint32_t rgbBackground,
                  uint8_t& bKeeps);
    void RecomputeFontHeight();
    // The linked scroll bar when the panel's control of that id is one.
    CUIControlScrollBar* ScrollBar() const;
    void InvalidateInPanel();
    // Moves the top line to an index (the last line when there is none).
    void MoveTopLineTo(int32_t nIndex);
    void MoveTopLineBy(int32_t nLines);
    // The top line to that index, redrawn when it moved; the bar updated.
    void ScrollTo(int32_t nTop);
    int32_t LineAt(const CPoint& pt) const;
    // The font keeps its colours and no replacement font applies to it.
    bool KeepsColors(const CResRef& name, uint8_t bKeeps) const;
    // One step per update: 3 pixels toward the pending line.
    void SmoothScrollStep();
    void SmoothScrollDown();
    void SmoothScrollUp();
    void DragScroll(int32_t y);
    void DrawLine(const CUITextDisplayLine& line, int32_t x, int32_t y, int32_t nLineHeight, int32_t nNameDrop,
                  const CRect& rClip);
    void SetFontColor(CVidFont& font, const CResRef& name, uint8_t bKeeps, uint32_t rgbColor);
    // Every display that shows this display's list, this one among them.
    std::vector<CUIControlTextDisplay*> Sharers();
    void LeaveLender();

    CUITextDisplayLines* m_pLines = nullptr;  // owned when m_bOwnsLines, else lent
    POSITION m_posTopLine = nullptr;          // first visible line
    int32_t m_nTopLineIndex = 0;              // its index (32 bits: 32767 entries overflow 16)
    CVidFont m_textFont;                      //
    CVidFont m_nameFont;                      //
    int32_t m_nFontHeight = 1;                // text font height, at least 1
    int32_t m_nPixelOffset = 0;               // added to every line's y
    uint8_t m_nScrollUpRequests = 0;          //
    uint8_t m_nScrollDownRequests = 0;        //
    uint8_t m_bScrollUpContinues = 0;         //
    uint8_t m_bScrollDownContinues = 0;       //
    uint16_t m_nMaxEntries = kDefaultMaxEntries;  // "String Buffer"
    int32_t m_nVisibleLines = 0;              // height / font height
    uint16_t m_nEntryCount = 0;               //
    uint32_t m_nScrollBarId = kNoScrollBar;   // linked scroll bar in the same panel
    uint32_t m_rgbNameColor = 0xFFFFFF;       // defaults for ordinary entries
    uint32_t m_rgbBackground = 0;             //
    uint32_t m_rgbTextColor = 0xFFFFFF;       //
    uint32_t m_rgbHighlight = kHighlightColor;  //
    POSITION m_posHighlighted = nullptr;      // entry shown in the highlight colour
    uint32_t m_rgbSavedText = 0;              // its colours before
    uint32_t m_rgbSavedName = 0;              //
    uint8_t m_bNameFontKeepsColors = 0;       // record colour equals the background
    uint8_t m_bTextFontKeepsColors = 0;       //
    CString m_strSeparator;                   // appended to a non-empty name
    uint16_t m_nHangingIndentLimit = 0;       // lines with the name's indent; 0 all
    uint8_t m_bOwnsLines = 0;                 //
    uint8_t m_bNameOnSameLine = 1;            // else the name stands on its own line
    uint8_t m_bDragArmed = 0;                 //
    int32_t m_nDragLastY = 0;                 //
    uint8_t m_bDragged = 0;                   // the press moved the text: no click
    CResRef m_textFontName;                   // for the replacement-font rule
    CResRef m_nameFontName;                   //
    uint8_t m_bHasNameFont = 0;               //
    CUIControlTextDisplay* m_pLender = nullptr;        // whose list this one shows
    std::vector<CUIControlTextDisplay*> m_borrowers;   // displays showing this one's list
};
