#pragma once

// The one-line edit field of a panel (record type 3). A click in its text
// area takes the keyboard capture and starts editing; typed UTF-8 text goes
// in at the caret; keys move the caret, delete, copy and paste through the
// system clipboard, recall earlier entries, confirm with Return or cancel
// with Escape; a click anywhere else ends editing. The text holds fewer
// than 140 bytes. The field draws only its text and caret (its background
// belongs to the panel's mosaic). Screens derive from it and act on the
// confirmed text in OnEnter.
//
// Edit record (type 3, 106 bytes; the common header is atop ui/UIPanel.h):
//   14  8    mosaic, loaded and not used
//   22  8    mosaic whose size bounds the text and the clicks while editing
//   30  8    mosaic whose size does the same while not editing
//   38  8    caret animation cell (loaded, not drawn)
//   46  u16  caret sequence
//   48  u16  caret frame
//   50  u16  text x within the control
//   52  u16  text y
//   54  u16  (a text editor's scroll bar id; not read here)
//   58  8    font resource name
//   68  32   initial text, zero terminated (at most 31 characters kept)
//   104 u16  input mode: 2 = digits only
//
// States: idle (caret -1) and editing (holds the keyboard capture). Editing
// ends by Return (while release on Return is set), Escape, a click outside
// the text area or any other loss of the capture.

#include <cstdint>

#include "foundation/CString.h"
#include "ui/UIControl.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMosaic.h"

class CEngine;

// The screen that owns a control's panel, or null.
CEngine* UIControlOwner(const CUIControlBase& control);
// Ctrl and Shift as that screen reports them.
bool UIOwnerCtrl(const CUIControlBase& control);
bool UIOwnerShift(const CUIControlBase& control);
// Both text controls start and stop typing alike: the screen's hook, the
// on-screen keyboard and SDL's text input.
void UIStartTextEntry(const CUIControlBase& control, uint16_t nInputMode);
void UIStopTextEntry(const CUIControlBase& control);
// The bytes of the character at nIndex: 2 for a lead byte with a byte after
// it while double-byte text is on, else 1.
int32_t UICharacterBytes(const CString& str, int32_t nIndex);
// The font's edit drawing places its caret by layout entry: the entry that
// byte nByte of pszText starts, less one. Bytes that lay out as nothing
// (characters without a glyph) are skipped, line breaks count one.
int32_t UICaretEntry(CVidFont& font, const char* pszText, int32_t nByte);

class CUIControlEdit : public CUIControlBase {
public:
    static constexpr uint32_t kRecordSize = 106;
    static constexpr int32_t kMaxBytes = 140;
    static constexpr int32_t kMaxHistory = 10;
    static constexpr uint16_t kInputDigits = 2;
    static constexpr uint32_t kTextColor = 0xC8C8C8;
    static constexpr uint32_t kTextFlags = 0x10002;  // centred vertically, one line

    CUIControlEdit(CUIPanel* pPanel, const CUIControlRecord& record, bool bRevertOnOutsideClick);
    ~CUIControlEdit() override;

    void OnLoseCapture() override;
    void OnGetCapture() override;
    bool OnLButtonDown(const CPoint& pt) override;
    bool OnRButtonDown(const CPoint& pt) override;
    void OnKeyDown(int32_t nKeyCode) override;
    void OnTextInput(const char* pszText) override;
    // The base's redraw protocol serves InvalidateRect and NeedRender.
    bool Render(bool bForce) override;

    // ---- Added virtual operations, in slot order ----
    virtual bool IsEditing() const { return m_bEditing != 0; }
    // The confirmed text; screens act on it.
    virtual void OnEnter(const CString& strText) { (void)strText; }
    virtual CString GetText() const { return m_strText; }
    // The saved text becomes strText; a different text replaces the
    // current one (the caret to its end while editing) and is fitted.
    virtual void SetText(const CString& strText);

    // Moves the first visible byte on until the text from it fits the
    // editing mosaic's width less 2.
    void FitText();
    int16_t GetCaret() const { return m_nCaret; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    uint16_t GetInputMode() const { return m_nInputMode; }
    void SetHistoryCount(uint8_t nCount) { m_nHistoryCount = nCount > kMaxHistory ? kMaxHistory : nCount; }
    const CString& GetHistory(int n) const { return m_strHistory[n]; }
    void SetReleaseOnReturn(bool b) { m_bReleaseOnReturn = b ? 1 : 0; }

private:
    // The size that bounds the text now: the editing mosaic's while editing.
    CSize TextAreaSize();
    // The character of Backspace and Left: the caret steps back (over a
    // double-byte character), first visible following it. Returns how many
    // bytes the character has.
    int32_t StepBack();
    void Insert(int32_t nAt, const char* pszText);
    void Paste(bool bCaretAfter);
    void RecallHistory(int32_t nEntry, int32_t nStep);
    // The key table without Ctrl; false for the cases that change nothing.
    bool OnPlainKey(int32_t nKeyCode);
    void OnReturn();

    CVidMosaic m_mosaics[3];            // 14, 22, 30: sizes only
    CVidCell m_caretCell;               // 38, 46, 48: loaded, not drawn
    CPoint m_ptText;                    // text origin within the control
    CVidFont m_font;                    // in kTextColor
    uint16_t m_nInputMode = 0;          // 2: digits only
    int32_t m_bEditing = 0;             // holds the keyboard capture
    CString m_strText;                  // fewer than 140 bytes
    CString m_strSaved;                 // what Escape returns to
    int16_t m_nCaret = -1;              // byte index; -1 while idle
    int32_t m_nFirstVisible = 0;        // the text is drawn from here
    uint8_t m_nHistoryPosition = 1;     // 1: the text being typed
    uint8_t m_nHistoryCount = 1;        // entries in use; screens raise it
    CString m_strHistory[kMaxHistory];  // entry 0: the last confirmed text
    int32_t m_bRevertOnOutsideClick;    // an outside click restores the saved text
    uint8_t m_bReleaseOnReturn = 1;     // Return ends editing
};
