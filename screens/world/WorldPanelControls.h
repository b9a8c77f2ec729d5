#pragma once

// The control classes of the world screen's container panel (panel 8), its
// death panel (17) and its yes/no popup (25, 26 in a session).

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

class CItem;

// One item slot: 0-5 the container's two rows of three, 10-13 the looter's
// backpack in two rows of two. A click moves the item to the other side at
// once; a press makes no sound.
class CUIControlButtonToggleWorldContainerSlot : public CUIControlButton {
public:
    static constexpr uint32_t kFirstLooterSlot = 10;
    CUIControlButtonToggleWorldContainerSlot(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonClick(const CPoint& pt) override;
    // The frame, the item's icon and the overlay of an item not identified
    // ("STORTIN2") or one the looter cannot use ("STORTINT").
    bool Render(bool bForce) override;
    bool IsLooterSlot() const { return m_nId >= kFirstLooterSlot; }
    // The item the slot shows now, null for none.
    CItem* GetShownItem() const;
};

// The scroll bars of the two sides: 52 the container's, 53 the looter's.
class CUIControlScrollBarWorld : public CUIControlScrollBar {
public:
    static constexpr uint32_t kContainerBar = 52;
    CUIControlScrollBarWorld(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlScrollBar(pPanel, record) {}
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override { Step(nAmount == 0 ? 0 : -1); }
    void OnScrollDown(int32_t nAmount = 1) override { Step(nAmount == 0 ? 0 : 1); }
    void OnArrowReleased(uint8_t nDirection) override { (void)nDirection; }
    void PageUp(int32_t nLines) override { Step(nLines == 0 ? 0 : -1); }
    void PageDown(int32_t nLines) override { Step(nLines == 0 ? 0 : 1); }
    // The top row a thumb at nPosition of nRange gives over nRows rows; a
    // track of length 0 keeps nTop.
    static int32_t ThumbRow(int32_t nRows, int32_t nPosition, int32_t nRange, int32_t nTop);
    // The last top row of the side: the container's row count, 6 for the looter.
    int32_t MaxTopRow() const;
    // Redraws the side's slots and sets the thumb.
    void ShowTopRow(int32_t nTop);

private:
    void Step(int32_t nDelta);
};

// The container's picture, centred in the control.
class CUIControlButtonWorldP8C50 : public CUIControlButton {
public:
    CUIControlButtonWorldP8C50(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void SetPicture(const CResRef& picture);
    const CResRef& GetPicture() const { return m_picture; }
    bool Render(bool bForce) override;

private:
    CResRef m_picture;  // empty: none
};

class CUIControlButtonWorldContainerClose : public CUIControlButton {
public:
    CUIControlButtonWorldContainerClose(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void OnLButtonClick(const CPoint& pt) override;
};

// The death panel's load button: the load screen over the saves, the game
// torn down (a session's id pairs sent first).
class CUIControlButtonWorldP17C1 : public CUIControlButton {
public:
    CUIControlButtonWorldP17C1(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void OnLButtonClick(const CPoint& pt) override;
};

// The death panel's leave button: back to the start screen.
class CUIControlButtonWorldP17C2 : public CUIControlButton {
public:
    CUIControlButtonWorldP17C2(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void OnLButtonClick(const CPoint& pt) override;
};

// A button of the yes/no popup: control k answers k - 1.
class CUIControlButtonWorldP25 : public CUIControlButton {
public:
    CUIControlButtonWorldP25(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the classes with the control registry.
void RegisterWorldPanelClasses();
