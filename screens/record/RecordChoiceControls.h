#pragma once

// The control classes of the record screen's choice panels: the grid of
// spell and ability buttons of panel 8.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

// Panel 8, controls 0-24: a wizard spell or a high-level ability to pick.
// It draws the spell's icon (greyed while not enabled) and, with the school
// mark set, the "SPELLTIN" frame over it.
class CUIControlButtonRecordP8C0 : public CUIControlButtonToggle {
public:
    CUIControlButtonRecordP8C0(CUIPanel* pPanel, const CUIControlRecord& record);
    // The spell shown; its icon (last character "B") and generic name as
    // tooltip, read once per change of name.
    void SetSpell(const CResRef& spell);
    const CResRef& GetSpell() const { return m_spell; }
    const CResRef& GetIcon() const { return m_icon; }
    void SetSchoolMark(bool bMark);
    bool HasSchoolMark() const { return m_bSchoolMark; }
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

private:
    CResRef m_spell;
    CResRef m_icon;
    bool m_bSchoolMark = false;
};

// Panel 16, toggles 2-7: choose the hated race of the row shown.
class CUIControlButtonToggleRecordP16C2 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleRecordP16C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 16, control 1: the first hated-race row.
class CUIControlScrollBarRecordP16C1 : public CUIControlScrollBar {
public:
    CUIControlScrollBarRecordP16C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
};

void RegisterRecordChoiceControlClasses();
