#pragma once

// The control classes of the wizard screen's stored-spell panels ("GUIMG"
// panels 6 and 7) and of button 55 that opens the list.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

// Panel 6, controls 22..24: a picked spell; a click gives it back.
class CUIControlButtonWizSpellP6C22 : public CUIControlButtonToggle {
public:
    CUIControlButtonWizSpellP6C22(CUIPanel* pPanel, const CUIControlRecord& record);
    void SetChosenSpell(const CResRef& spell, const CResRef& source);
    const CResRef& GetSpell() const { return m_spell; }
    const CResRef& GetIcon() const { return m_icon; }
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

private:
    CResRef m_icon;    // the spell's icon with the last letter "B"
    CResRef m_spell;   // the picked spell
    CResRef m_source;  // the memorised spell it came from
};

// Panel 6, controls 11..21: a spell that may be picked (with the count of
// its copies) or a page arrow; panel 7's spell icons are the same class,
// not clickable there.
class CUIControlButtonWizSpellP6C11 : public CUIControlButtonToggle {
public:
    static constexpr int32_t kArrowPrevious = -1, kArrowNext = 1;

    CUIControlButtonWizSpellP6C11(CUIPanel* pPanel, const CUIControlRecord& record);
    void SetEntry(const CResRef& spell, const CResRef& source, uint16_t nCount);
    void SetArrow(bool bPrevious);
    const CResRef& GetSpell() const { return m_spell; }
    const CResRef& GetSource() const { return m_source; }
    const CResRef& GetIcon() const { return m_icon; }
    uint16_t GetCount() const { return m_nCount; }
    int32_t GetArrow() const { return m_nArrow; }
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

private:
    CResRef m_icon;        // the spell's icon with the last letter "B", or "GUIBTACT"
    CResRef m_spell;       // empty for an arrow or nothing
    CResRef m_source;      // the memorised spell behind it
    uint16_t m_nCount = 0; // its ready copies
    int32_t m_nArrow = 0;  // 0 a spell, -1 previous page, 1 next page
};

// A button whose usable flag alone decides whether it is active, drawn
// and enabled: a panel coming and going leaves it as it is.
class CUIControlButtonUsableWizSpell : public CUIControlButton {
public:
    CUIControlButtonUsableWizSpell(CUIPanel* pPanel, const CUIControlRecord& record);
    void SetUsable(bool bUsable);
    bool IsUsableNow() const { return m_bUsableFlag != 0; }
    void SetActive(bool bActive) override;
    void SetInactiveRender(bool bRender) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool OnLButtonDblClk(const CPoint& pt) override;

private:
    void ApplyUsable();

    uint8_t m_bUsableFlag = 0;  // starts unusable
};

// Panel 7, controls 43..47: removes the stored spell of the row.
class CUIControlButtonWizSpellP7C43 : public CUIControlButtonUsableWizSpell {
public:
    CUIControlButtonWizSpellP7C43(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panels 2 and 8, control 55: opens the stored-spell list.
class CUIControlButtonWizSpellP2C55 : public CUIControlButtonUsableWizSpell {
public:
    CUIControlButtonWizSpellP2C55(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 6, control 8: the wizard list or the priest list.
class CUIControlButtonToggleWizSpellP6C8 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleWizSpellP6C8(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 6, control 29: Cancel.
class CUIControlButtonWizSpellP6C29 : public CUIControlButton {
public:
    CUIControlButtonWizSpellP6C29(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 6, controls 9 and 10: a level up and down while held.
class CUIControlButtonRepeatWizSpellP6C9 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatWizSpellP6C9(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnRepeat() override;
};

// Panel 7, control 3: scrolls the stored-spell list.
class CUIControlScrollBarWizSpell : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
};

// Panel 6, controls 4 and 6: the condition and the target rows.
class CUIControlTextDisplayWizSpellP6C4 : public CUIControlTextDisplay {
public:
    static constexpr uint32_t kChoiceTextColor = 0xB7FF;
    CUIControlTextDisplayWizSpellP6C4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnEntryClicked(int32_t nMarker) override;
};

class CUIControlTextDisplayWizSpellP6C6 : public CUIControlTextDisplayWizSpellP6C4 {
public:
    using CUIControlTextDisplayWizSpellP6C4::CUIControlTextDisplayWizSpellP6C4;
    void OnEntryClicked(int32_t nMarker) override;
};

void RegisterStoredSpellControlClasses();
