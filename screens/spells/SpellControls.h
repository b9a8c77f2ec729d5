#pragma once

// The control classes of the spell screens' panel files "GUIPR" and
// "GUIMG": the spell buttons of the book, the large icon of a description
// (also the store's), the level toggles and the popups' buttons.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"

class CScreenSpellBook;

// A spell of the book: known spells and memorised slots. It shows the
// spell's icon (grey and half transparent while not ready), the slot's
// frame "SPELFRAM", and the flash when it is the flash's target.
class CUIControlButtonBookSpell : public CUIControlButton {
public:
    static constexpr uint32_t kNotReadyTint = 0xB0B0B0;
    static constexpr int32_t kNotReadyAlpha = 128;
    static constexpr uint32_t kDimmedFlags = 0x80003;

    CUIControlButtonBookSpell(CUIPanel* pPanel, const CUIControlRecord& record);

    // The spell shown, its book icon with the last letter "C" and its name
    // as the tooltip; an empty name shows nothing.
    void SetSpell(const CResRef& spell);
    const CResRef& GetSpell() const { return m_spell; }
    const CResRef& GetIcon() const { return m_icon; }
    // Both redraw only when the value changes.
    void SetReady(bool bReady);
    void SetFrame(bool bFrame);
    bool IsReady() const { return m_bReady != 0; }
    bool HasFrame() const { return m_bFrame != 0; }

    // A press without the press sound.
    bool OnLButtonDown(const CPoint& pt) override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;
    void OnRButtonClick(const CPoint& pt) override;

protected:
    virtual CScreenSpellBook* Screen() const = 0;

private:
    // Draws a cell's current frame centred in the button, clipped to it.
    void DrawCentred(CVidCell& cell, const CRect& rButton, uint32_t dwFlags, int32_t nAlpha);

    CResRef m_spell;       // the spell; empty shows nothing
    int32_t m_bSpellSet = 0;  // SetSpell ran: the icon and tooltip are the spell's
    CResRef m_icon;        // its book icon
    int32_t m_bReady = 1;  // 0 draws the icon dimmed
    int32_t m_bFrame = 0;  // the slot's frame is drawn
};

// "GUIPR" panel 2, controls 3..14 and 27..50.
class CUIControlButtonPriestSpell : public CUIControlButtonBookSpell {
public:
    using CUIControlButtonBookSpell::CUIControlButtonBookSpell;

protected:
    CScreenSpellBook* Screen() const override;
};

// "GUIMG" panels 2 and 8, the same controls with 51.
class CUIControlButtonWizSpell : public CUIControlButtonBookSpell {
public:
    using CUIControlButtonBookSpell::CUIControlButtonBookSpell;

protected:
    CScreenSpellBook* Screen() const override;
};

// The large icon of a spell description ("GUISTORE" 14, "GUIMG" and
// "GUIPR" 3, control 2): no clicks.
class CUIControlButtonStoreP14C2 : public CUIControlButton {
public:
    CUIControlButtonStoreP14C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void SetSpell(const CResRef& spell);
    const CResRef& GetIcon() const { return m_icon; }
    bool Render(bool bForce) override;

private:
    CResRef m_spell;  // the spell described
    CResRef m_icon;   // its icon with the last letter "B"
};

// "GUIPR" panel 3, control 5: Done.
class CUIControlButtonPriestSpellP3C5 : public CUIControlButton {
public:
    CUIControlButtonPriestSpellP3C5(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIPR" panels 4 and 5: the popup's answers by control id.
class CUIControlButtonPriestSpellP4 : public CUIControlButton {
public:
    CUIControlButtonPriestSpellP4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIPR" panel 2, controls 55..61: the level toggles, without a toggle's
// own click.
class CUIControlButtonTogglePriestSpellP2C55 : public CUIControlButtonToggle {
public:
    CUIControlButtonTogglePriestSpellP2C55(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIMG" panel 3, control 5: Done.
class CUIControlButtonWizSpellP3C5 : public CUIControlButton {
public:
    CUIControlButtonWizSpellP3C5(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIMG" panel 3, control 6: Erase.
class CUIControlButtonWizSpellP3C6 : public CUIControlButton {
public:
    CUIControlButtonWizSpellP3C6(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIMG" panels 4, 5, 100 and 101: the popup's answers by control id.
class CUIControlButtonWizSpellP4 : public CUIControlButton {
public:
    CUIControlButtonWizSpellP4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// "GUIMG" panels 2 and 8, controls 56..64: the level toggles; a double
// click is a second click.
class CUIControlButtonToggleWizSpellP2C56 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleWizSpellP2C56(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override { OnLButtonClick(pt); }
};

void RegisterSpellControlClasses();
