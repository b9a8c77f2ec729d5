#pragma once

// The control classes of the panel file "GUICG" that character generation
// gives behaviour: the main panel's step and navigation buttons, the Done
// and Cancel buttons of the popups, the choice toggles (gender, class,
// alignment, race, multi-class, mage school, kit), the name fields, the
// biography's clear button, the import-source buttons and the start
// panel's buttons and scroll bar. Each operation finds the screen and its
// creature first and does nothing when the creature is gone.

#include <cstdint>

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"

class CGameSprite;
class CScreenCharGen;

// A push button labelled by a strref (none with -1) that runs one action.
class CUIControlButtonCharGen : public CUIControlButton {
public:
    CUIControlButtonCharGen(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref);
};

#define OSTREL_CHARGEN_BUTTON_CLASS(T)                                     \
    class T : public CUIControlButtonCharGen {                             \
    public:                                                                \
        T(CUIPanel* pPanel, const CUIControlRecord& record);               \
        void OnLButtonClick(const CPoint& pt) override;                    \
    };
#define OSTREL_CHARGEN_BUTTON(T) OSTREL_CHARGEN_BUTTON_CLASS(T)
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP0C0)   // the eight step buttons
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP0C8)   // accept
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP0C11)  // back
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP0C13)  // import source
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP0C15)  // cancel the character
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP1C0)   // Done of the popups
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP1C6)   // Cancel of the popups
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP2C10)  // multi-class
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP24)    // import source: files, saved games, cancel
OSTREL_CHARGEN_BUTTON(CUIControlButtonCharGenP25C2)  // start panel rows and buttons
#undef OSTREL_CHARGEN_BUTTON

// Buttons that ignore presses, releases and double clicks while disabled.
class CUIControlButtonCharGenEnabledOnly : public CUIControlButtonCharGen {
public:
    using CUIControlButtonCharGen::CUIControlButtonCharGen;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool OnLButtonDblClk(const CPoint& pt) override;
};
// The biography button of the main panel.
class CUIControlButtonCharGenP0C16 : public CUIControlButtonCharGenEnabledOnly {
public:
    CUIControlButtonCharGenP0C16(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};
// Clears the biography editor and gives it the keyboard.
class CUIControlButtonCharGenP23C4 : public CUIControlButtonCharGenEnabledOnly {
public:
    CUIControlButtonCharGenP23C4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// A choice toggle: the click flips it, stores the value of the control in
// the creature, shows the choice's help and refreshes the panel.
class CUIControlButtonToggleCharGen : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleCharGen(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    // The value the toggle stands for (gender, race, class, alignment or
    // kit); 0 for a control of none.
    virtual uint32_t GetValue() const = 0;
    // Stores the value; true when the panel is to be refreshed.
    virtual bool Choose(CScreenCharGen& screen, CGameSprite& creature) = 0;
};

#define OSTREL_CHARGEN_TOGGLE(T)                                            \
    class T : public CUIControlButtonToggleCharGen {                        \
    public:                                                                 \
        T(CUIPanel* pPanel, const CUIControlRecord& record);                \
        uint32_t GetValue() const override;                                 \
        bool Choose(CScreenCharGen& screen, CGameSprite& creature) override; \
    };
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP1C2)   // gender
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP2C2)   // class
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP3C2)   // alignment
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP8C2)   // race
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP10C2)  // multi-class
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP12C2)  // mage school
OSTREL_CHARGEN_TOGGLE(CUIControlButtonToggleCharGenP22C1)  // kit
#undef OSTREL_CHARGEN_TOGGLE

// The name field (panel 5) and the export name field (panel 21).
class CUIControlEditCharGenP5C2 : public CUIControlEdit {
public:
    CUIControlEditCharGenP5C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnKeyDown(int32_t nKeyCode) override;
    void OnTextInput(const char* pszText) override;
    void OnEnter(const CString& strText) override;

private:
    void AfterEdit();
};

// The start panel's rows: three at a time from the list's top.
class CUIControlScrollBarCharGenP25C23 : public CUIControlScrollBar {
public:
    CUIControlScrollBarCharGenP25C23(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;
    // Sets the list's top within its range and refreshes the panel.
    static void MoveTop(int64_t nTop);
};

// The kit value of a row of panel 22 (-1: the row names none) and its
// help strref.
int64_t CharGenKitOfRow(const CScreenCharGen& screen, int32_t nRow);
int32_t CharGenKitHelp(const CScreenCharGen& screen, const CGameSprite& creature, int32_t nRow);

void RegisterCharGenControlClasses();
