#pragma once

// The control factory: the object of every control record of a panel file.
// A screen's behaviour for a control lives in the control's class, chosen by
// the manager's panel-file name, the panel id and the control id; records
// that no screen names get the generic class of their type.

struct CUIControlRecord;
class CUIControlBase;
class CUIPanel;

// The control for a record, or null (the panel then drops the record):
// 1. an id of 0xFFFFFFF or more is a label on every screen;
// 2. the panel file's name picks the screen's branch ("GUIBASE" and
//    "GUITEST" share one); an unknown name gets nothing;
// 3. a panel id the branch does not list gets nothing;
// 4. a control id the panel's entry lists gets its class, the others the
//    panel's default (the generic class).
// Screen classes join as their screens are built; until a class exists its
// rows give nothing.
CUIControlBase* CreateScreenControl(CUIPanel* pPanel, const CUIControlRecord& record);
// The generic class by the record's type (its low byte, so that a record
// with the hover flag keeps its class): button 0 (left clicks), slider 2,
// edit field 3 (keeping the text on an outside click), text area 5,
// label 6, scroll bar 7; null for the others until their classes exist.
CUIControlBase* CreateGenericControl(CUIPanel* pPanel, const CUIControlRecord& record);
