#pragma once

// The control factory: the object of every control record of a panel file.
// A screen's behaviour for a control lives in the control's class, chosen by
// the manager's panel-file name, the panel id and the control id; records
// that no screen names get the generic class of their type.
//
// The choice is a table of rows (screen branch, panels, control ids, class
// name, argument, flags) over the registry of control classes
// (ui/UIControlRegistry.h). A row whose class is not registered yet makes
// the generic control of the record's type and logs the class name once.

#include <cstdint>

struct CUIControlRecord;
class CUIControlBase;
class CUIPanel;

// What the table gives a record, its conditions already decided.
struct CScreenControlChoice {
    static constexpr uint8_t kInactive = 0x10;          // built, then made inactive
    static constexpr uint8_t kInactiveRendered = 0x20;  // drawn while inactive, then made inactive

    const char* pszClass = nullptr;  // null: no control; "": the generic class by type
    int32_t nArgument = 0;           // the row's further constructor argument
    uint8_t nFlags = 0;              // kInactive, kInactiveRendered
};

// The rules, in order:
// 1. an id of 0xFFFFFFF or more is a label on every screen;
// 2. the panel file's name, compared without case over the whole name,
//    picks the screen's branch ("GUIW" and its seven suffixed names share
//    one, as do "GUIBASE" and "GUITEST"); an unknown name gets nothing;
// 3. a panel id the branch does not list gets nothing (the screens whose
//    panels the table does not enumerate give them the generic class);
// 4. a listed control id gets its row, the others the panel's default;
// 5. rows that depend on "Fake Touch UI" or on there being portraits are
//    decided here, each time they are reached.
CScreenControlChoice ChooseScreenControl(const CUIPanel* pPanel, const CUIControlRecord& record);
// The control for a record, or null (the panel then drops the record). A
// record shorter than its row's class reads makes nothing.
CUIControlBase* CreateScreenControl(CUIPanel* pPanel, const CUIControlRecord& record);
// The generic class by the record's type: button 0 (left clicks), slider 2,
// edit field 3 (an outside click restores its text), text area 5 (owning
// its lines), label 6, scroll bar 7; null for the others. It switches on
// the type's low byte, not the whole 16-bit field, so that a record with
// the hover flag (0x100) keeps its control.
CUIControlBase* CreateGenericControl(CUIPanel* pPanel, const CUIControlRecord& record);
