#pragma once

// The controls of character generation's number panels: the ability roll
// with its plus and minus buttons, help spots, store and recall (panel 4),
// and the racial-enemy rows with their scroll bar (panel 15).

#include <cstdint>

#include "screens/chargen/CharGenControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlHotspot.h"
#include "ui/UIControlScrollBar.h"

// Roll again; a double click is one more roll.
class CUIControlButtonCharGenP4C2 : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenP4C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override { OnLButtonClick(pt); }
};
OSTREL_CHARGEN_BUTTON_CLASS(CUIControlButtonCharGenP4C37)  // store the roll
OSTREL_CHARGEN_BUTTON_CLASS(CUIControlButtonCharGenP4C38)  // recall the stored roll

// The ability plus (even ids) and minus (odd ids) buttons 16-27.
class CUIControlButtonRepeatCharGenP4C16 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatCharGenP4C16(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override;
    void OnRepeat() override;
};

// The help spots 30-35 over the ability rows.
class CUIControlButtonHotspotCharGenAbility : public CUIControlButtonHotspotCharGenP4C30 {
public:
    using CUIControlButtonHotspotCharGenP4C30::CUIControlButtonHotspotCharGenP4C30;
    void OnHotspot(const CPoint& pt) override;
};

// The racial-enemy rows 6-16: a click chooses the row's race, or clears
// the choice when it is the row's already.
class CUIControlButtonToggleCharGenP15C6 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleCharGenP15C6(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The racial-enemy list's bar: eleven rows from the list's top.
class CUIControlScrollBarCharGenP15C1 : public CUIControlScrollBar {
public:
    CUIControlScrollBarCharGenP15C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
    // Keeps the top within the list and refreshes when it moved (or bForce).
    void MoveTop(int64_t nTop, bool bForce);
};

// The ability of a plus or minus button or a help spot in roll order
// (0 STR .. 5 CHA), -1 for another id; and whether a button is a plus.
int32_t CharGenAbilityOfControl(uint32_t nId);
// The help of an ability: tokens "MINIMUM" and "MAXIMUM" and its text.
void CharGenShowAbilityHelp(CScreenCharGen& screen, int32_t nAbility);

// The thief-skill plus (first of each pair) and minus buttons 11-18, 27-30.
class CUIControlButtonRepeatCharGenP6C11 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatCharGenP6C11(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override;
    void OnRepeat() override;
};

// The help spots 21-26 over the skill rows.
class CUIControlButtonHotspotCharGenSkill : public CUIControlButtonHotspotCharGenP6C21 {
public:
    using CUIControlButtonHotspotCharGenP6C21::CUIControlButtonHotspotCharGenP6C21;
    void OnHotspot(const CPoint& pt) override;
};

// The skill list's bar: six rows of seven.
class CUIControlScrollBarCharGenP6C32 : public CUIControlScrollBar {
public:
    CUIControlScrollBarCharGenP6C32(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
    void MoveTop(int64_t nTop);
};

void RegisterCharGenStepControlClasses();
void RegisterCharGenSkillControlClasses();
