#pragma once

// The control classes of the panel file "GUIREC" that the record screen
// gives behaviour: the main panel's buttons and portrait, the statistics
// popup's buttons, the Done and Cancel buttons of the popups and the
// message buttons.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"

// Panel 2's buttons: each one calls one operation of the screen by its id.
class CUIControlButtonRecordMain : public CUIControlButton {
public:
    CUIControlButtonRecordMain(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref);
    void OnLButtonClick(const CPoint& pt) override;
};

#define OSTREL_RECORD_MAIN_BUTTON(T, nStrref)                                                              \
    class T : public CUIControlButtonRecordMain {                                                          \
    public:                                                                                                \
        T(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlButtonRecordMain(pPanel, record, nStrref) {} \
    };
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C0, 7174)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C1, 11946)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C36, 13956)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C37, 7175)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C50, 10645)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C51, 16559)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP2C52, 61265)
OSTREL_RECORD_MAIN_BUTTON(CUIControlButtonRecordP4C26, 18003)
#undef OSTREL_RECORD_MAIN_BUTTON

// A BMP picture scaled into the control: the shown character's portrait
// (panel 2) and the custom portraits (panel 19). "NONE", a picture that
// cannot be loaded and one of neither 8 nor 24 bits draw nothing.
class CUIControlButtonRecordP2C2 : public CUIControlButton {
public:
    CUIControlButtonRecordP2C2(CUIPanel* pPanel, const CUIControlRecord& record);
    bool Render(bool bForce) override;
    // Replaces and redraws the picture only when the name differs.
    void SetPicture(const CResRef& picture);
    const CResRef& GetPicture() const { return m_picture; }

private:
    CResRef m_picture;
};

// The Done buttons of the popups.
class CUIControlButtonRecordDone : public CUIControlButton {
public:
    CUIControlButtonRecordDone(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref);
    void OnLButtonClick(const CPoint& pt) override;
};
class CUIControlButtonRecordP3C0 : public CUIControlButtonRecordDone {
public:
    CUIControlButtonRecordP3C0(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonRecordDone(pPanel, record, 11962)
    {
    }
};
class CUIControlButtonRecordP4C24 : public CUIControlButtonRecordDone {
public:
    CUIControlButtonRecordP4C24(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonRecordDone(pPanel, record, 11973)
    {
    }
};
class CUIControlButtonRecordP5C2 : public CUIControlButtonRecordDone {
public:
    CUIControlButtonRecordP5C2(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonRecordDone(pPanel, record, 11973)
    {
    }
};

// The Cancel buttons; on panel 3 outside character generation it switches
// the level-up text instead.
class CUIControlButtonRecordP3C125 : public CUIControlButton {
public:
    CUIControlButtonRecordP3C125(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The message buttons of panels 9 and 10: the button's id is its index.
class CUIControlButtonRecordP9 : public CUIControlButton {
public:
    CUIControlButtonRecordP9(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

void RegisterRecordControlClasses();
