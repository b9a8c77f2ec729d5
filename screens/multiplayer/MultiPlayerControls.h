#pragma once

// The control classes of the panel file "GUIMP". Each reaches the screen
// through the application and calls it on a left click.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlHotspot.h"

// Ready toggles 0-5 of panel 0.
class CUIControlButtonToggleMultiPlayerP0C0 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleMultiPlayerP0C0(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Portrait buttons 6-11 of panel 0: the character's portrait, scaled into
// the button less a margin.
class CUIControlButtonToggleMultiPlayerP0C6 : public CUIControlButton {
public:
    static constexpr int32_t kMarginX = 10, kMarginY = 6;
    CUIControlButtonToggleMultiPlayerP0C6(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    bool Render(bool bForce) override;
    void SetPortrait(const CResRef& portrait);
    const CResRef& GetPortrait() const { return m_portrait; }
    // Where the picture of that size goes in the control's rectangle;
    // empty when the control is too small for any picture.
    static CRect PortraitRect(const CRect& rControl, const CSize& picture);

private:
    CResRef m_portrait;
};

// The player (12-17) and character (18-23) buttons, which keep their text.
class CUIControlButtonMultiPlayerP0C12 : public CUIControlButton {
public:
    CUIControlButtonMultiPlayerP0C12(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void SetText(const CString& strText) override;
    const CString& GetText() const { return m_strKeptText; }

private:
    CString m_strKeptText;
};

class CUIControlButtonMultiPlayerP0C18 : public CUIControlButtonMultiPlayerP0C12 {
public:
    using CUIControlButtonMultiPlayerP0C12::CUIControlButtonMultiPlayerP0C12;
    void OnLButtonClick(const CPoint& pt) override;
};

// The chat fields: Return sends the line.
class CUIControlEditMultiPlayer : public CUIControlEdit {
public:
    CUIControlEditMultiPlayer(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlEdit(pPanel, record, false)
    {
    }
    void OnEnter(const CString& strText) override;
};

// A button with a talk-table text and a click that calls the screen.
class CUIControlButtonMultiPlayerAction : public CUIControlButton {
public:
    CUIControlButtonMultiPlayerAction(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref);
};

#define OSTREL_MP_BUTTON(Name)                                          \
    class Name : public CUIControlButtonMultiPlayerAction {             \
    public:                                                             \
        Name(CUIPanel* pPanel, const CUIControlRecord& record);         \
        void OnLButtonClick(const CPoint& pt) override;                 \
    };

OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerLaunch)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP0C29)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP0C30)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP0C43)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP1C0)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP1C62)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP1C63)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP2C7)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP3C0)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP3C3)
OSTREL_MP_BUTTON(CUIControlButtonMultiPlayerP5)

class CUIControlButtonMultiPlayerP8C1 : public CUIControlButtonMultiPlayerP1C63 {
public:
    using CUIControlButtonMultiPlayerP1C63::CUIControlButtonMultiPlayerP1C63;
};

class CUIControlButtonMultiPlayerP4 : public CUIControlButton {
public:
    CUIControlButtonMultiPlayerP4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Toggles that show a frame of their own while disabled and selected.
class CUIControlButtonToggleMultiPlayerFramed : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleMultiPlayerFramed(CUIPanel* pPanel, const CUIControlRecord& record, uint16_t nPressed,
                                            uint16_t nDisabled, uint16_t nDisabledSelected);
    bool Render(bool bForce) override;

private:
    uint16_t m_nFrameDisabledSelected;
};

#define OSTREL_MP_TOGGLE(Name)                                          \
    class Name : public CUIControlButtonToggleMultiPlayerFramed {       \
    public:                                                             \
        Name(CUIPanel* pPanel, const CUIControlRecord& record);         \
        void OnLButtonClick(const CPoint& pt) override;                 \
    };

OSTREL_MP_TOGGLE(CUIControlButtonMultiPlayerP1C13)
OSTREL_MP_TOGGLE(CUIControlButtonMultiPlayerP1C61)
OSTREL_MP_TOGGLE(CUIControlButtonMultiPlayerP2C2)

// The import panel's hot spots 11-13 show their descriptions; the class
// takes the place of the framework's hot spot of that name.
class CUIControlButtonHotspotMultiPlayerImport : public CUIControlButtonHotspotMultiPlayerP2C11 {
public:
    using CUIControlButtonHotspotMultiPlayerP2C11::CUIControlButtonHotspotMultiPlayerP2C11;
    void OnHotspot(const CPoint& pt) override;
};

// The permission kind and player slot of a permission toggle; false for
// an id outside the table.
bool MultiPlayerPermissionOfToggle(uint32_t nId, int32_t& nKind, int32_t& nPlayerSlot);

void RegisterMultiPlayerControlClasses();
