#pragma once

// The control classes the factory builds for the panels of "GUICONN". The
// buttons take their texts from the talk table when they are built and
// act on the connection screen when clicked.

#include <cstdint>

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"

struct CUIControlRecord;

// A button with its text from a strref (-1: the record's own).
class CUIControlButtonConnection : public CUIControlButton {
public:
    CUIControlButtonConnection(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref);
};

#define CONNECTION_BUTTON_CLASS(Name)                                         \
    class Name : public CUIControlButtonConnection {                          \
    public:                                                                   \
        Name(CUIPanel* pPanel, const CUIControlRecord& record);               \
        void OnLButtonClick(const CPoint& pt) override;                       \
    };

CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP0C0)    // open the host form
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP0C1)    // back to the start screen
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP0C0V2)  // join
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP0)      // open the protocol choice
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP1C2)    // a popup's cancel
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP1C6)    // a popup's done
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP1C9)    // never enabled
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP6C10)   // host a new game
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP6C11)   // host a saved game
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP6C15)   // host a saved game of the main campaign
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP23)     // a message's buttons
CONNECTION_BUTTON_CLASS(CUIControlButtonConnectionP21)     // no flow opens its panel
#undef CONNECTION_BUTTON_CLASS

// The protocol toggles 0, 1 and 3: protocols 1, 2 and 3.
class CUIControlButtonToggleConnectionP1C1 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleConnectionP1C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The edit fields; the kind (0 session name, 1 session password, 2 player
// name, 3 address) ties each to its option.
class CUIControlEditConnectionP5C1 : public CUIControlEdit {
public:
    CUIControlEditConnectionP5C1(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nKind);
    void OnKeyDown(int32_t nKeyCode) override;
    void OnTextInput(const char* pszText) override;
    void OnEnter(const CString& strText) override;
    uint8_t GetKind() const { return m_nKind; }

private:
    void AfterEdit();
    uint8_t m_nKind = 0;
};

class CUIControlTextDisplayConnectionP5C6 : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayConnectionP5C6(CUIPanel* pPanel, const CUIControlRecord& record);
};

void RegisterConnectionControlClasses();
