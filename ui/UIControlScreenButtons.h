#pragma once

// Screen buttons that differ from their base only in how they are built:
// their click flags, the flag handed to the control base and, for some, a
// resource name that their screen fills (a portrait, an icon). The screens'
// operations on them (drawing, clicks) are added where those screens are
// built; until then they behave as their base.

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"

// The buttons of one set of click and control flags.
template <uint8_t nClickFlags, uint32_t nFlag>
class CUIControlButtonBuilt : public CUIControlButton {
public:
    CUIControlButtonBuilt(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, nClickFlags, nFlag) {}
};

// The same with the resource name their screen draws (empty when built).
template <uint8_t nClickFlags, uint32_t nFlag>
class CUIControlButtonNamed : public CUIControlButtonBuilt<nClickFlags, nFlag> {
public:
    using CUIControlButtonBuilt<nClickFlags, nFlag>::CUIControlButtonBuilt;
    const CResRef& GetResRef() const { return m_resRef; }
    void SetResRef(const CResRef& resRef) { m_resRef = resRef; }

protected:
    CResRef m_resRef;  // filled by the screen
};

class CUIControlButtonRecordP2C2 : public CUIControlButtonNamed<0, 1> { using CUIControlButtonNamed::CUIControlButtonNamed; };
class CUIControlButtonRecordP21C0 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonRecordP18C1 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonRecordP18C2 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonRecordP18C0 : public CUIControlButtonNamed<0, 1> { using CUIControlButtonNamed::CUIControlButtonNamed; };
class CUIControlButtonCharGenP0C12 : public CUIControlButtonNamed<1, 1> { using CUIControlButtonNamed::CUIControlButtonNamed; };
class CUIControlButtonCharGenP11C2 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonCharGenP11C3 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonCharGenP13C1 : public CUIControlButtonBuilt<1, 1> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
class CUIControlButtonCharGenP25C14 : public CUIControlButtonNamed<1, 0> { using CUIControlButtonNamed::CUIControlButtonNamed; };
class CUIControlButtonHelpP3C1 : public CUIControlButtonBuilt<3, 0> { using CUIControlButtonBuilt::CUIControlButtonBuilt; };
// Not a toggle: it only shows its text screen's picture, a bitmap, or
// "noportlg" for a missing one or one of neither 8 nor 24 bits; drawn at
// the control's place, clipped to it. A click only redraws it.
class CUIControlButtonToggleChapterP50C4 : public CUIControlButtonBuilt<0, 1> {
public:
    using CUIControlButtonBuilt::CUIControlButtonBuilt;
    // Redrawn when the name changes.
    void SetPicture(const CResRef& picture);
    const CResRef& GetPicture() const { return m_picture; }
    // The bitmap the last render drew; empty when it drew none.
    const CResRef& GetDrawn() const { return m_drawn; }
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

private:
    CResRef m_picture;  // empty or "NONE": nothing drawn
    CResRef m_drawn;
};

// Ignores pointer moves (its screen draws the item under the pointer).
class CUIControlButtonInventoryP2C50 : public CUIControlButtonBuilt<1, 1> {
public:
    using CUIControlButtonBuilt::CUIControlButtonBuilt;
    void OnMouseMove(const CPoint& pt) override { (void)pt; }
};

// The help screen's pictures: the press goes on to what lies beneath.
class CUIControlButtonImageHelpP4C1 : public CUIControlButtonNamed<3, 0> {
public:
    using CUIControlButtonNamed::CUIControlButtonNamed;
    bool OnLButtonDown(const CPoint& pt) override { (void)pt; return false; }
};

// The spell screens' buttons: a double click is one more click.
class CUIControlButtonSpell : public CUIControlButtonBuilt<1, 1> {
public:
    using CUIControlButtonBuilt::CUIControlButtonBuilt;
    void OnLButtonDoubleClick(const CPoint& pt) override { OnLButtonClick(pt); }
};
// The level steps of the spell books: 1 a level down, 2 a level up.
#define OSTREL_SPELL_STEP(T)                                  \
    class T : public CUIControlButtonSpell {                  \
    public:                                                   \
        using CUIControlButtonSpell::CUIControlButtonSpell;   \
        void OnLButtonClick(const CPoint& pt) override;       \
    };
OSTREL_SPELL_STEP(CUIControlButtonPriestSpellP2C1)
OSTREL_SPELL_STEP(CUIControlButtonPriestSpellP2C2)
OSTREL_SPELL_STEP(CUIControlButtonWizSpellP2C1)
OSTREL_SPELL_STEP(CUIControlButtonWizSpellP2C2)
#undef OSTREL_SPELL_STEP

// Registers these and the number display with the control registry.
void RegisterScreenButtonClasses();
