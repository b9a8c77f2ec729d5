#pragma once

// The inventory screen's control classes: each calls back into the
// inventory screen.

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlButtonPortraits.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"

// The inventory screen's portraits: the side screens' portrait drawing.
class CUIControlButtonInventoryP1 : public CUIControlButtonPortraitBase {
public:
    CUIControlButtonInventoryP1(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonPortraitBase(pPanel, record, kClickLeft, 0) {}
    bool Render(bool bForce) override { return RenderPortraitOver(bForce, false, false); }
};

// A slot of the main panel (its id is the slot id): a press picks the item
// up, a release puts it down where the pointer is.
class CUIControlButtonInventorySlot : public CUIControlButton {
public:
    CUIControlButtonInventorySlot(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnMouseMove(const CPoint& pt) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override;
    void OnRButtonClick(const CPoint& pt) override;
    void OnLoseCapture() override;
    bool IsDragging() const { return m_bDragging != 0; }

private:
    int32_t m_bDragging = 0;   // pressed here, not yet released
    int32_t m_bMovedAway = 0;  // the pointer left the button while dragging
};

// The ground slots' scroll bar.
class CUIControlScrollBarInventory : public CUIControlScrollBar {
public:
    CUIControlScrollBarInventory(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlScrollBar(pPanel, record) {}
    void OnScroll() override;
    // The arrows; the wheel goes to the screen's own step.
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
};

// The split panel's item icon.
class CUIControlButtonInventoryP4C0 : public CUIControlButton {
public:
    static constexpr int32_t kIconSize = 52;
    CUIControlButtonInventoryP4C0(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 1) {}
    void SetIcon(const CResRef& icon);
    const CResRef& GetIcon() const { return m_icon; }
    bool Render(bool bForce) override;

private:
    CResRef m_icon;
};

// The cancel button of the split, description and ability panels.
class CUIControlButtonInventoryP4C1 : public CUIControlButton {
public:
    CUIControlButtonInventoryP4C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Their done button.
class CUIControlButtonInventoryP4C2 : public CUIControlButton {
public:
    CUIControlButtonInventoryP4C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The split panel's "+" (control 3) and "-" (control 4).
class CUIControlButtonRepeatInventoryP4C3 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatInventoryP4C3(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonRepeat(pPanel, record) {}
    void OnRepeat() override;
};

// The split panel's typed count.
class CUIControlEditInventory : public CUIControlEdit {
public:
    CUIControlEditInventory(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlEdit(pPanel, record, false) {}
    void OnLoseCapture() override;
};

// The description panel's ability (or identify) button and its use button.
class CUIControlButtonInventoryP5C8 : public CUIControlButton {
public:
    CUIControlButtonInventoryP5C8(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0) {}
    void OnLButtonClick(const CPoint& pt) override;
};
class CUIControlButtonInventoryP5C9 : public CUIControlButton {
public:
    CUIControlButtonInventoryP5C9(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0) {}
    void OnLButtonClick(const CPoint& pt) override;
};

// An entry of the ability-choice panel (buttons 1-3): the ability's icon,
// selected when it is the choice.
struct CButtonData;
class CUIControlButtonInventoryP6C1 : public CUIControlButton {
public:
    CUIControlButtonInventoryP6C1(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0) {}
    // Null empties the button.
    void SetButton(const CButtonData* pEntry, bool bSelected, bool bEnabled);
    const CResRef& GetIcon() const { return m_icon; }
    bool IsChosen() const { return m_bChosen != 0; }
    void OnLButtonClick(const CPoint& pt) override;
    bool Render(bool bForce) override;

private:
    CResRef m_icon;
    int32_t m_bChosen = 0;  // the entry is the panel's choice
};

// A message box's buttons: the control id is the button.
class CUIControlButtonInventoryP7 : public CUIControlButton {
public:
    CUIControlButtonInventoryP7(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0) {}
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers these with the control registry.
void RegisterInventoryControlClasses();
