#pragma once

// Controls of a UI panel: buttons, labels, scroll bars and text areas. A
// control belongs to one panel, which owns it; the screen code finds it by
// panel and control id and drives it through the operations below.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"

class CEngine;
class CResRef;
class CUIPanel;
class CVidFont;

class CUIControlBase {
public:
    CUIControlBase(CUIPanel* pPanel, uint32_t nId) : m_pPanel(pPanel), m_nId(nId) {}
    virtual ~CUIControlBase() = default;
    CUIControlBase(const CUIControlBase&) = delete;
    CUIControlBase& operator=(const CUIControlBase&) = delete;

    virtual void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    // Marks the control for redrawing: the whole control when pRect is null.
    virtual void InvalidateRect(const CRect* pRect);
    // Whether the control is still drawn while it is inactive.
    virtual void SetInactiveRender(bool bRender) { m_bInactiveRender = bRender ? 1 : 0; }

    bool IsActive() const { return m_bActive != 0; }
    bool IsInactiveRender() const { return m_bInactiveRender != 0; }
    uint32_t GetId() const { return m_nId; }
    CUIPanel* GetPanel() const { return m_pPanel; }
    // Redraw requests since the last draw; the panel's drawing clears it.
    int32_t GetInvalidateCount() const { return m_nInvalidateCount; }
    // The talk-table text shown as the control's tooltip, -1 for none.
    void SetToolTipStrRef(uint32_t nStrRef) { m_nToolTipStrRef = nStrRef; }
    uint32_t GetToolTipStrRef() const { return m_nToolTipStrRef; }
    // Its place on the screen, UI units.
    const CPoint& GetPosition() const { return m_ptPosition; }
    void SetPosition(const CPoint& pt) { m_ptPosition = pt; }
    // Its size, UI units; with the place it makes the rectangle the
    // pointer tests use (right and bottom edges outside).
    const CSize& GetSize() const { return m_size; }
    void SetSize(const CSize& size) { m_size = size; }
    CRect GetRect() const
    {
        return CRect(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_size.cx, m_ptPosition.y + m_size.cy);
    }
    // The pointer's left button: a click on the control, and the button let
    // go over it, at a point in UI units. The control itself only passes
    // them on: what a control does is set by the screen that lays it out
    // (nothing until it does).
    using CPointHandler = std::function<void(const CPoint&)>;
    virtual void OnLButtonClick(const CPoint& pt);
    virtual void OnLButtonUp(const CPoint& pt);
    void SetClickHandler(CPointHandler handler) { m_onClick = std::move(handler); }
    void SetButtonUpHandler(CPointHandler handler) { m_onButtonUp = std::move(handler); }

protected:
    CUIPanel* m_pPanel;             // the panel that owns the control
    uint32_t m_nId;                 // id within the panel
    uint8_t m_bActive = 1;          // takes input and is drawn
    uint8_t m_bInactiveRender = 0;  // drawn while inactive
    int32_t m_nInvalidateCount = 0; // pending redraw requests
    uint32_t m_nToolTipStrRef = uint32_t(-1); // tooltip text, -1 none
    CPoint m_ptPosition;            // place on the screen
    CSize m_size;                   // width and height, UI units; 0 until laid out
    CPointHandler m_onClick;        // the owner's reaction to a click
    CPointHandler m_onButtonUp;     // and to the button let go over it
};

// A button that stays down once clicked; the side-panel buttons of the game
// screens are toggles that each switch to one screen.
class CUIControlButtonToggle : public CUIControlBase {
public:
    CUIControlButtonToggle(CUIPanel* pPanel, uint32_t nId, CEngine* pTargetEngine = nullptr)
        : CUIControlBase(pPanel, nId), m_pTargetEngine(pTargetEngine) {}

    // Redraws the button only when the state changes.
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected != 0; }
    CEngine* GetTargetEngine() const { return m_pTargetEngine; }

private:
    CEngine* m_pTargetEngine;  // the screen this button switches to; not owned
    uint8_t m_bSelected = 0;   // shown pressed
};

class CUIControlLabel : public CUIControlBase {
public:
    // Flag bit 0 lets the label's text colour be changed.
    static constexpr uint16_t kFlagColorChangeable = 1;
    // Alignment flags: 0x04 centre, 0x08 left, 0x10 right (0x04 wins over
    // 0x10, 0x10 over 0x08); 0x20 top, 0x80 bottom (0x80 wins), else the
    // middle. A label of a record always carries 0x100.
    static constexpr uint16_t kFlagCentre = 0x04;
    static constexpr uint16_t kFlagLeft = 0x08;
    static constexpr uint16_t kFlagRight = 0x10;
    static constexpr uint16_t kFlagTop = 0x20;
    static constexpr uint16_t kFlagBottom = 0x80;
    static constexpr uint16_t kFlagRecord = 0x100;

    CUIControlLabel(CUIPanel* pPanel, uint32_t nId, uint16_t nFlags = 0);
    // The label of a control record: at ptPosition of its panel with that
    // size, the talk table's text of nStrRef in the named font; 0x100 is
    // added to the flags, and 0x04 when neither 0x08 nor 0x10 is given.
    CUIControlLabel(CUIPanel* pPanel, uint32_t nId, const CPoint& ptPosition, const CSize& size, uint32_t nStrRef,
                    const CResRef& font, uint16_t nFlags);
    ~CUIControlLabel() override;

    void SetText(const CString& strText);
    // Ignored unless the label's flags allow it; redraws when it changes.
    void SetForegroundColor(uint32_t nColor);
    // Draws the text wrapped in the label's rectangle (its panel's position
    // plus its own), aligned by its flags, clipped to rClip and the
    // rectangle. Nothing without a font. True.
    bool Render(const CRect& rClip);

    const CString& GetText() const { return m_strText; }
    uint32_t GetForegroundColor() const { return m_nForegroundColor; }
    uint16_t GetFlags() const { return m_nFlags; }
    const CSize& GetSize() const { return m_size; }

private:
    uint16_t m_nFlags;                       // alignment; bit 0: colour changeable
    CString m_strText;                       // the text shown
    uint32_t m_nForegroundColor = 0xFFFFFF;  // text colour
    CSize m_size;                            // width and height, UI units
    std::unique_ptr<CVidFont> m_pFont;       // the record's font; null for a label built without one
};

// A text area: a list of entries, each a name and a text with their colours.
class CUIControlTextDisplay : public CUIControlBase {
public:
    struct CEntry {
        CString m_strName;     // speaker; empty for plain lines
        CString m_strText;     // the entry's text
        uint32_t m_nNameColor; // colour of the name
        uint32_t m_nTextColor; // colour of the text
        int32_t m_nMarker;     // caller's marker, -1 for none
        uint16_t m_nLines = 1; // lines it takes: one per line of its text
    };

    CUIControlTextDisplay(CUIPanel* pPanel, uint32_t nId) : CUIControlBase(pPanel, nId) {}
    ~CUIControlTextDisplay() override;

    // Appends one entry and returns its position in the list. Unless
    // bKeepScroll is set the view moves to the new entry.
    POSITION DisplayString(const CString& strName, const CString& strText, uint32_t nNameColor,
                           uint32_t nTextColor, int32_t nMarker, bool bKeepScroll);
    // Moves the view nLines entries up or down, within the list.
    void ScrollUp(int32_t nLines);
    void ScrollDown(int32_t nLines);

    uint32_t GetNameColor() const { return m_nNameColor; }
    uint32_t GetTextColor() const { return m_nTextColor; }
    void SetColors(uint32_t nNameColor, uint32_t nTextColor) { m_nNameColor = nNameColor, m_nTextColor = nTextColor; }
    const CTypedPtrList<CEntry*>& GetEntries() const { return m_lEntries; }
    int32_t GetTopLine() const { return m_nTopLine; }
    // Deletes every entry.
    void RemoveAll();
    // The number of entries, and the lines the area shows at once.
    uint16_t GetLineCount() const { return uint16_t(m_lEntries.GetCount()); }
    uint16_t GetMaxLines() const { return m_nMaxLines; }
    void SetMaxLines(uint16_t nLines) { m_nMaxLines = nLines; }
    // The lines that an entry takes.
    uint16_t GetItemLines(POSITION pos) const { return pos != nullptr ? m_lEntries.GetNext(pos)->m_nLines : 0; }
    // Makes an entry the first one in view, or shows the last page.
    void SetTopLine(POSITION pos);
    void ScrollToEnd();

private:
    CTypedPtrList<CEntry*> m_lEntries{10};  // owned, oldest first
    uint32_t m_nNameColor = 0xFFFFFF;       // the area's own name colour
    uint32_t m_nTextColor = 0xFFFFFF;       // the area's own text colour
    int32_t m_nTopLine = 0;                 // first entry in view
    uint16_t m_nMaxLines = 10;              // lines in view at once
};

// A scroll bar linked to a text area: scrolling the bar scrolls the area.
class CUIControlScrollBar : public CUIControlBase {
public:
    CUIControlScrollBar(CUIPanel* pPanel, uint32_t nId, CUIControlTextDisplay* pTextArea = nullptr)
        : CUIControlBase(pPanel, nId), m_pTextArea(pTextArea) {}

    virtual void OnScrollUp(int32_t nAmount);
    virtual void OnScrollDown(int32_t nAmount);

    CUIControlTextDisplay* GetTextArea() const { return m_pTextArea; }

private:
    CUIControlTextDisplay* m_pTextArea;  // the linked area, owned by the same panel
};
