#pragma once

// Buttons: the control of a panel file's button record and its variants.
// A button shows one frame of an animation cell for its state (unpressed,
// pressed, disabled) and optionally a text, captures the pointer while
// pressed, plays the press sound, and turns a press and a release over it
// into a click. Screens derive from it and override the click operations.
//
// States: unpressed, pressed (captured), disabled. The pressed state ends on
// the release or on the loss of the capture, never by a timer.

#include <cstdint>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "ui/UIControl.h"

class CEngine;
class CUIControlScrollBar;
class CVidCell;
class CVidFont;

class CUIControlButton : public CUIControlBase {
public:
    // Click flags: which pointer buttons the button reacts to.
    static constexpr uint8_t kClickLeft = 1;
    static constexpr uint8_t kClickRight = 2;
    // Text flags (record offset 23).
    static constexpr uint8_t kTextLeft = 0x01;
    static constexpr uint8_t kTextRight = 0x02;
    static constexpr uint8_t kTextTop = 0x04;
    static constexpr uint8_t kTextBottom = 0x08;
    static constexpr uint8_t kTextMoved = 0x10;
    static constexpr uint8_t kTextKeepCase = 0x20;
    // Cell draw flags: plain, and in grey tones.
    static constexpr uint32_t kDrawPlain = 0x1;
    static constexpr uint32_t kDrawGrey = 0x80001;
    // Text tints: enabled, disabled, disabled with double-byte text.
    static constexpr uint32_t kTintEnabled = 0xFFFFFF;
    static constexpr uint32_t kTintDisabled = 0xB4B4B4;
    static constexpr uint32_t kTintDisabledDoubleByte = 0x505050;
    static constexpr uint32_t kRecordSize = 32;

    // The button of a record: cell name (14) and sequence (22), text flags
    // (23), frames unpressed (24), pressed (26) and disabled (30), the text
    // offsets from the interleaved bytes 25/27 and 29/31; the font
    // "STONESML". nFlag goes to the base.
    CUIControlButton(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags, uint32_t nFlag = 0);
    // A button the program places itself: no cell, frames 0.
    CUIControlButton(CUIPanel* pPanel, uint32_t nId, uint8_t nClickFlags = kClickLeft);
    ~CUIControlButton() override;

    void OnLoseCapture() override;
    void OnMouseMove(const CPoint& pt) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool OnLButtonDblClk(const CPoint& pt) override;
    bool OnRButtonDown(const CPoint& pt) override;
    void OnRButtonUp(const CPoint& pt) override;
    bool Render(bool bForce) override;

    // ---- Added virtual operations, in slot order; screens override the
    // clicks (a press and a release over the button) ----
    virtual void OnLButtonClick(const CPoint& pt) { (void)pt; }
    virtual void OnLButtonDoubleClick(const CPoint& pt) { (void)pt; }
    virtual void OnRButtonClick(const CPoint& pt) { (void)pt; }
    // Stores the text; unless text flag 0x20 is set, a text without an
    // upper-case letter is stored upper-cased.
    virtual void SetText(const CString& strText);
    virtual uint16_t GetFrameUnpressed() const { return m_nFrameUnpressed; }
    virtual uint16_t GetFramePressed() const { return m_nFramePressed; }

    // Shows that frame of the cell and redraws, unless it shows already.
    void ShowFrame(uint16_t nFrame);
    void SetCurrentFrame(uint16_t nFrame) { ShowFrame(nFrame); }
    // Disabled: inactive, drawn while inactive, the disabled frame.
    void SetEnabled(bool bEnabled);
    // Redraws when the value changes; the base button draws the same.
    void SetUsable(bool bUsable);
    void SetGrey(bool bGrey);

    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsPressed() const { return m_bPressed != 0; }
    bool IsUsable() const { return m_bUsable != 0; }
    bool IsGrey() const { return m_bGrey != 0; }
    uint8_t GetClickFlags() const { return m_nClickFlags; }
    uint8_t GetTextFlags() const { return m_nTextFlags; }
    void SetTextFlags(uint8_t nFlags) { m_nTextFlags = nFlags; }
    const CString& GetText() const { return m_strText; }
    uint16_t GetFrameDisabled() const { return m_nFrameDisabled; }
    // The frame shown now (what the next draw draws).
    uint16_t GetCurrentFrame() const { return m_nFrame; }
    const CPoint& GetTextOffset() const { return m_ptTextOffset; }
    // The tint the last draw gave the text.
    uint32_t GetTextTint() const { return m_nTextTint; }
    CVidCell* GetCell() const { return m_pCell.get(); }

protected:
    // Shows a frame of the record's cell; the caller redraws.
    void SetFrameShown(uint16_t nFrame) { m_nFrame = nFrame; }
    // The pointer's button pressed or let go (the left with click flag 1,
    // capture kind 0, "GAM_09"; the right with 2, kind 1, "GAM_10").
    bool Press(uint8_t nClickFlag);
    bool Release(const CPoint& pt, uint8_t nClickFlag);
    // Draws the frame given and the text: the body of Render after the
    // redraw protocol. False when nothing of the button is in its clip.
    bool DrawButton(uint16_t nFrame);
    // s: the button's top left on screen.
    CPoint ScreenOrigin() const;
    static void PlaySound(const char* pszName);

    std::unique_ptr<CVidCell> m_pCell;      // the record's cell; null for a program-placed button
    uint16_t m_nFrameUnpressed = 0;         // record offset 24
    uint16_t m_nFramePressed = 0;           // record offset 26
    uint16_t m_nFrameDisabled = 0;          // record offset 30
    uint16_t m_nFrame = 0;                  // the frame shown
    int32_t m_bPressed = 0;                 // between a press and its release or loss of capture
    uint8_t m_nClickFlags;                  // 1 left, 2 right
    CString m_strText;                      // drawn over the frame; empty: none
    std::unique_ptr<CVidFont> m_pFont;      // "STONESML"
    CPoint m_ptPressOffset{2, 2};           // added to the text's place while pressed
    int32_t m_bEnabled = 1;                 // 0: the disabled frame, the disabled tint
    int32_t m_bGrey = 0;                    // the cell in grey tones; the text keeps its tint
    int32_t m_bUsable = 1;                  // for the screens' classes
    uint8_t m_nTextFlags = 0;               // alignment, offset and case
    CPoint m_ptTextOffset;                  // added with text flag 0x10
    uint32_t m_nTextTint = kTintEnabled;    // set by each draw
};

// A button that stays selected once clicked. The side-panel buttons of the
// game screens are toggles that each switch to one screen.
class CUIControlButtonToggle : public CUIControlButton {
public:
    static constexpr uint16_t kFrameSelected = 2;

    CUIControlButtonToggle(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags = kClickLeft,
                           uint32_t nFlag = 0);
    CUIControlButtonToggle(CUIPanel* pPanel, uint32_t nId, CEngine* pTargetEngine = nullptr)
        : CUIControlButton(pPanel, nId, kClickLeft), m_pTargetEngine(pTargetEngine) {}

    // Flips the selection, then the button's click.
    void OnLButtonClick(const CPoint& pt) override;
    // Not pressed: the disabled frame, else frame 2 when selected, else the
    // unselected frame (the record's selected frame is not read).
    bool Render(bool bForce) override;

    // Redraws the button only when the state changes.
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected != 0; }
    CEngine* GetTargetEngine() const { return m_pTargetEngine; }

protected:
    void SetTargetEngine(CEngine* pEngine) { m_pTargetEngine = pEngine; }

private:
    uint16_t m_nFrameSelected = kFrameSelected;     // shown while selected
    uint16_t m_nFrameUnselected = m_nFrameUnpressed; // the unpressed frame
    int32_t m_bSelected = 0;                        // shown selected
    CEngine* m_pTargetEngine = nullptr;             // the screen this button switches to; not owned
};

// Calls OnRepeat at the press and, while held, once per tick from the 20th.
class CUIControlButtonRepeat : public CUIControlButton {
public:
    static constexpr int32_t kRepeatTick = 20;

    // The hover flag is set so that the panel ticks the button.
    CUIControlButtonRepeat(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags = kClickLeft,
                           uint32_t nFlag = 0);

    bool OnLButtonDown(const CPoint& pt) override;
    bool OnLButtonDblClk(const CPoint& pt) override { return OnLButtonDown(pt); }
    void OnLButtonUp(const CPoint& pt) override;
    void OnLoseCapture() override;
    void ActivateToolTip(bool bOver) override;

    virtual void OnRepeat() = 0;
    int32_t GetRepeatCount() const { return m_nRepeatCount; }

private:
    int32_t m_nRepeatCount = 0;  // 0 idle; counts ticks from 1 while held
};

// One of the two arrows of a scroll bar: built by the bar from a record it
// makes, drawn by the bar, not in the panel's list. It scrolls one line at
// the press and repeats like the repeat button while the pointer stays on it.
class CUIControlButtonScrollArrow : public CUIControlButton {
public:
    static constexpr uint8_t kUp = 1;
    static constexpr uint8_t kDown = 2;

    CUIControlButtonScrollArrow(CUIPanel* pPanel, const CUIControlRecord& record, CUIControlScrollBar* pBar,
                                uint8_t nDirection);

    // False while the bar has nothing to scroll.
    bool IsOver(const CPoint& pt) const override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    void OnLoseCapture() override;
    // The bar's tick while the pointer is over the arrow.
    void ActivateToolTip(bool bOver) override;

    uint8_t GetDirection() const { return m_nDirection; }
    uint16_t GetRepeatCount() const { return m_nRepeatCount; }
    // Draws the current frame at (x, y) clipped to rClip.
    bool DrawFrame(int32_t x, int32_t y, const CRect& rClip);

private:
    void Scroll();

    CUIControlScrollBar* m_pBar;  // the owner
    uint8_t m_nDirection;         // 1 up, 2 down
    uint16_t m_nRepeatCount = 0;  // as the repeat button's
};

// Draws frame 0 of a separately named image; takes no clicks.
class CUIControlButtonImage : public CUIControlButton {
public:
    CUIControlButtonImage(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags = kClickLeft,
                          uint32_t nFlag = 0)
        : CUIControlButton(pPanel, record, nClickFlags, nFlag) {}

    bool OnLButtonDown(const CPoint& pt) override { (void)pt; return false; }
    void OnLButtonUp(const CPoint& pt) override { (void)pt; }
    bool OnLButtonDblClk(const CPoint& pt) override { (void)pt; return false; }
    bool Render(bool bForce) override;

    // Redraws when the name changes.
    void SetImage(const CResRef& name);
    const CResRef& GetImage() const { return m_image; }

private:
    CResRef m_image;  // empty: nothing drawn
};

// Draws a second cell whose frames advance once per tick, optionally
// looping. It shows no tooltip.
class CUIControlButtonAnimated : public CUIControlButton {
public:
    CUIControlButtonAnimated(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags = kClickLeft,
                             uint32_t nFlag = 0);
    ~CUIControlButtonAnimated() override;

    void ActivateToolTip(bool bOver) override;
    bool Render(bool bForce) override;

    // Stops; the animation takes the named cell at sequence 0, frame 0.
    void SetCycle(const CResRef& name);
    // From frame 0, when a cell is named.
    void Start();
    void SetLoop(bool bLoop) { m_bLoop = bLoop ? 1 : 0; }
    bool IsAnimating() const { return m_bAnimating != 0; }
    CVidCell* GetAnimation() const { return m_pAnimation.get(); }

private:
    std::unique_ptr<CVidCell> m_pAnimation;  // the cell drawn
    int32_t m_bAnimating = 0;                // advancing each tick
    int32_t m_bLoop = 0;                     // back to frame 0 at the end
};
