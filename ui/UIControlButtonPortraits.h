#pragma once

// The portrait buttons and the party buttons of the world screen's right
// column. Every portrait button shows the tooltip of the party member at
// its control id; the side screens' portraits draw the member's portrait
// over the button. The world screen's portraits also take drags: a portrait
// dropped onto another swaps the two places of the party's portrait order.

#include "ui/UIControlButton.h"

// The common base of the portrait buttons: the tooltip of the party member
// at the control id's place, nothing when the place is empty.
class CUIControlButtonPortraitBase : public CUIControlButton {
public:
    CUIControlButtonPortraitBase(CUIPanel* pPanel, const CUIControlRecord& record, uint8_t nClickFlags,
                                 uint32_t nFlag = 0)
        : CUIControlButton(pPanel, record, nClickFlags, nFlag) {}

    void DisplayToolTip() override;

protected:
    // The button, then party member n's portrait in its rectangle.
    bool RenderPortraitOver(bool bForce, bool bDragging, bool bInGame);
};

// A side screen's portrait: a click selects the member on the active
// screen.
class CUIControlButtonPortrait : public CUIControlButtonPortraitBase {
public:
    CUIControlButtonPortrait(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonPortraitBase(pPanel, record, kClickLeft, 0) {}
    bool Render(bool bForce) override { return RenderPortraitOver(bForce, false, false); }
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override;
};

// The world screen's portrait n: click selects, double click centres,
// right click opens the inventory; a drag onto another portrait swaps.
class CUIControlButtonWorldPortrait : public CUIControlButtonPortraitBase {
public:
    // The game's pointer states, not the input state's cursor: a drag
    // while a target is being picked leaves the pick as it was.
    static constexpr uint8_t kCursorScreen = 4;
    static constexpr uint8_t kCursorDrag = 14;

    CUIControlButtonWorldPortrait(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonPortraitBase(pPanel, record, kClickLeft | kClickRight, 0) {}

    void OnMouseMove(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    bool Render(bool bForce) override { return RenderPortraitOver(bForce, m_bDragging != 0, true); }
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override;
    void OnRButtonClick(const CPoint& pt) override;

    bool IsDragging() const { return m_bDragging != 0; }

private:
    void DropOn(const CPoint& pt);

    int32_t m_bDragging = 0;  // pressed here, the pointer has left the portrait
};

// Select all; a double click centres on the selection's leader.
class CUIControlButtonWorldP1C7 : public CUIControlButton {
public:
    CUIControlButtonWorldP1C7(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void OnLButtonDoubleClick(const CPoint& pt) override;
};

// Party AI on or off. Built in its AI-on look (the record's frames + 2)
// whatever the game's flag; each click moves both frames by 2 towards the
// look of the new value.
class CUIControlButtonWorldP1C6 : public CUIControlButton {
public:
    static constexpr int32_t kAIOn = 15918;
    static constexpr int32_t kAIOff = 15917;

    CUIControlButtonWorldP1C6(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Touch layouts: held, the names and the container and door outlines show.
class CUIControlButtonWorldP1C9 : public CUIControlButton {
public:
    static constexpr int32_t kHeldCountdown = 0xFFFFFFF;
    static constexpr int32_t kReleasedCountdown = 3;

    CUIControlButtonWorldP1C9(CUIPanel* pPanel, const CUIControlRecord& record);
    // Only with "Fake Touch UI" on; otherwise always false.
    void SetActive(bool bActive) override;
    void SetInactiveRender(bool bRender) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
};

// Touch layouts: whether a drag on the ground selects.
class CUIControlButtonToggleWorldP1C10 : public CUIControlButtonToggle {
public:
    CUIControlButtonToggleWorldP1C10(CUIPanel* pPanel, const CUIControlRecord& record);
    void SetActive(bool bActive) override;
    void SetInactiveRender(bool bRender) override;
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers these with the control registry.
void RegisterPortraitClasses();
