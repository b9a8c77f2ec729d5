#pragma once

// The mouse pointer: which cursor picture shows and which of its frames.
// Created by the application's init before the screens; never deleted.

#include <cstdint>

#include "foundation/CString.h"

class CUIControlBase;

class CGameCursor {
public:
    CGameCursor() = default;

    // Switches the pointer to cursor number nCursor. A frame of -1 starts
    // the cursor's animation at its beginning; bForce switches even when the
    // number does not change.
    void SetCursor(int32_t nCursor, bool bForce, int32_t nFrame);

    int32_t GetCursorNumber() const { return m_nCursor; }
    int32_t GetFrame() const { return m_nFrame; }
    // Switches made so far; the pointer is redrawn after each.
    uint32_t GetChangeCount() const { return m_nChanges; }
    // Whether the pointer is drawn; a movie hides it.
    void SetVisible(bool b) { m_bVisible = b ? 1 : 0; }
    bool IsVisible() const { return m_bVisible != 0; }
    // The tooltip of what the pointer rests on: a talk-table text (-1 for
    // none) followed by an extra text, shown at once with bImmediate, else
    // after the options' delay.
    void SetTooltip(int32_t nStrref, bool bImmediate, const CString& strExtra)
    {
        m_nTooltipStrref = nStrref, m_bTooltipImmediate = bImmediate ? 1 : 0, m_strTooltipExtra = strExtra;
        m_nTooltips++;
    }
    int32_t GetTooltipStrref() const { return m_nTooltipStrref; }
    bool IsTooltipImmediate() const { return m_bTooltipImmediate != 0; }
    const CString& GetTooltipExtra() const { return m_strTooltipExtra; }
    uint32_t GetTooltipCount() const { return m_nTooltips; }
    // The tooltip of a panel control: the strref's text beside pOwner, with
    // the names of the two bound keys (0xFFFF none) and the extra text.
    // Records the owner and the call and sets the game's pointer state to
    // 101; a strref of -1 shows nothing. How the tooltip is laid out and
    // drawn comes with the pointer's own drawing.
    void SetControlToolTip(int32_t nStrref, CUIControlBase* pOwner, uint16_t nKey1, uint16_t nKey2, const CString& strText);
    // The control whose tooltip shows gets ResetToolTip and is forgotten.
    void ReleaseToolTipOwner();
    CUIControlBase* GetToolTipOwner() const { return m_pToolTipOwner; }
    // Forgets (null) or records an owner without calling it.
    void SetToolTipOwner(CUIControlBase* pOwner) { m_pToolTipOwner = pOwner; }
    uint32_t GetControlToolTipCount() const { return m_nControlToolTips; }
    // The cursor drawn greyed (its highlight turned on).
    void SetTooltipHighlight(bool b) { m_bHighlight = b ? 1 : 0; }
    bool IsHighlighted() const { return m_bHighlight != 0; }

private:
    int32_t m_nCursor = 0;   // current cursor number; 0 is the default pointer
    int32_t m_nFrame = -1;   // frame shown, -1 for the animation's start
    uint32_t m_nChanges = 0; // switches made
    uint8_t m_bVisible = 1;  // drawn
    uint8_t m_bHighlight = 0; // greyed
    int32_t m_nTooltipStrref = -1; // tooltip text, -1 none
    uint8_t m_bTooltipImmediate = 0;
    CString m_strTooltipExtra;     // text after it
    uint32_t m_nTooltips = 0;      // tooltips set
    CUIControlBase* m_pToolTipOwner = nullptr; // control whose tooltip shows; not owned
    uint32_t m_nControlToolTips = 0;  // SetControlToolTip calls that showed something
};
