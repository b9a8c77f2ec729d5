#pragma once

// The main game screen's message window in its sizes: each size is a panel
// of its own (small 7, large 12, the tall panel 4, the dialog's 13 and 14;
// a session's 18, 22, 30 and 31), whose text areas show one shared list of
// lines, so a switch of sizes loses nothing. While a dialog runs, the
// replies light up under the pointer and a click picks one. A picture
// button of the small panels shows a bitmap and scrolls the text back to a
// stored line.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"

// The text area of the message panels: built without its own list (the
// factory's argument 0), it shows the list another area lends it. It always
// asks for pointer moves, so replies light up even when all lines fit;
// lines light up and clicks act only while the world screen is in a
// dialog. A highlight is taken off whenever the area asks, in a dialog or
// not: one left from a dialog that ended would stay lit, and would name an
// entry of a list the area may no longer show once the window changes size.
class CUIControlTextDisplayWorldMessages : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayWorldMessages(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nOwnLines);

    // Marks the control for redrawing and keeps the pointer-movement flag.
    void InvalidateRect(const CRect* pRect = nullptr) override;
    void HighlightEntry(POSITION entry) override;
    // The entry's marker is the reply's number: the dialog takes it as the
    // player's pick, with the button-press sound.
    void OnEntryClicked(int32_t nMarker) override;
};

// The picture button of the small message panels: a 24- or 8-bit bitmap
// cut to the control, and a click that makes the stored line the first one
// shown. The world screen fills both fields.
class CUIControlButtonToggleWorldP7C4 : public CUIControlButton {
public:
    CUIControlButtonToggleWorldP7C4(CUIPanel* pPanel, const CUIControlRecord& record);

    void InvalidateRect(const CRect* pRect = nullptr) override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

    void SetPicture(const CResRef& picture) { m_resPicture = picture; }
    const CResRef& GetPicture() const { return m_resPicture; }
    void SetLineIndex(int32_t nIndex) { m_nLineIndex = nIndex; }
    int32_t GetLineIndex() const { return m_nLineIndex; }
    // The dialog speaker's portrait (screens/world/WorldDialogControls.cpp):
    // a new name is stored and redrawn; the object id is stored always.
    void SetPortrait(const CResRef& portrait, int32_t nObjectId);
    int32_t GetSpeakerId() const { return m_nSpeakerId; }

private:
    int32_t m_nSpeakerId = -1;  // the portrait's speaker, for the click
    CResRef m_resPicture;     // the bitmap; empty or "NONE" draws nothing
    int32_t m_nLineIndex = 0;  // the line a click scrolls to
};

// What one size button does: the panel the current text area must be on,
// the panel switched to, the text areas whose lines go across and the
// button of the new panel shown unpressed. Panel ids below 0 name the
// world screen's getters, so one button serves single play and sessions.
struct CMessageSizeSwitch {
    static constexpr int32_t kSmall = -1, kLarge = -2, kDialogA = -3, kDialogB = -4;
    int32_t nFrom;               // acts when the current text area is on this panel
    int32_t nTo;                 // the panel switched to
    uint32_t nFromText;          // text area of this panel lending its lines
    uint32_t nToText;            // text area of the new panel taking them
    uint32_t nNewButton;         // the new panel's size button
    bool bSecondText;            // the dialog pair: controls 3 go across too
    bool bUnpressOnCapture;      // the capture's release shows the unpressed frame
};

// A size button of the message window (click flags 1): on a release over it
// while the current text area is on the button's panel, the window switches
// to the next size.
class CUIControlButtonWorldMessageSize : public CUIControlButton {
public:
    CUIControlButtonWorldMessageSize(CUIPanel* pPanel, const CUIControlRecord& record,
                                     const CMessageSizeSwitch& size);

    void OnLButtonUp(const CPoint& pt) override;

private:
    // A panel id of the table as the world screen names it now.
    static int32_t PanelId(int32_t nTableId);
    void ShowUnpressed();

    const CMessageSizeSwitch& m_size;
};

#define OSTREL_MESSAGE_SIZE_BUTTON(T)                                                                  \
    class T : public CUIControlButtonWorldMessageSize {                                                \
    public:                                                                                            \
        T(CUIPanel* pPanel, const CUIControlRecord& record);                                           \
    };
// Small to large; large to small; large to panel 4; panel 4 to large; the
// dialog's 13 to 14 and back.
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP7C0)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP12C0)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP12C3)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP4C2)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP13C0)
OSTREL_MESSAGE_SIZE_BUTTON(CUIControlButtonWorldP14C0)
#undef OSTREL_MESSAGE_SIZE_BUTTON

// Registers the classes with the control registry.
void RegisterMessageWindowClasses();
