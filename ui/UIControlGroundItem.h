#pragma once

// The world screen's ground-items bar (panel 32): controls 2 to 11 show one
// item each lying in a ground container near the selection leader, 1 and
// 12 page backwards and forwards, ten items a page. The world screen fills
// the buttons when it refills the bar; the tick asks them what the pointer
// rests on. A toggle of the action bar (panel 3, control 63) opens and
// closes the bar.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControlButton.h"

class CGameContainer;
class CGameSprite;

class CUIControlButtonToggleWorldP32C1 : public CUIControlButton {
public:
    static constexpr uint32_t kPageBack = 1;
    static constexpr uint32_t kPageForward = 12;
    static constexpr int32_t kItemsPerPage = 10;
    static constexpr int kFirstBackpackSlot = 18, kLastBackpackSlot = 33;
    static constexpr uint8_t kSoundSetBackpackFull = 40;
    static constexpr int32_t kBackpackFullText = 17999;
    static constexpr uint16_t kActionTakeItem = 257;

    CUIControlButtonToggleWorldP32C1(CUIPanel* pPanel, const CUIControlRecord& record);
    // A button the program places itself.
    CUIControlButtonToggleWorldP32C1(CUIPanel* pPanel, uint32_t nId) : CUIControlButton(pPanel, nId, kClickLeft) {}

    // The frame, then the item's icon with its number, and over it the
    // overlay that tells the looter cannot use the item ("STORTINT") or
    // that it is not identified ("STORTIN2").
    bool Render(bool bForce) override;
    // Paging on 1 and 12; on the others gold goes to the party at once and
    // any other item is fetched by the leader into a free backpack slot.
    void OnLButtonClick(const CPoint& pt) override;

    void SetItem(const CResRef& item) { m_resItem = item; }
    void SetIcon(const CResRef& icon) { m_resIcon = icon; }
    void SetContainer(int32_t nId) { m_nContainerId = nId; }
    void SetIconFrame(uint16_t nFrame) { m_nIconFrame = nFrame; }
    const CResRef& GetItem() const { return m_resItem; }
    const CResRef& GetIcon() const { return m_resIcon; }
    int32_t GetContainerId() const { return m_nContainerId; }
    uint16_t GetIconFrame() const { return m_nIconFrame; }
    // An entry is in use while the button shows an item and is enabled.
    bool IsInUse() const { return IsActive() && !m_resItem.IsEmpty(); }
    // The hover frame: shown for the one button the pointer picked, and
    // forgotten by every button before the next pick.
    void ShowHoverFrame() { m_bHoverFrame = 1; }
    void ForgetPointer() { m_bHoverFrame = 0; }
    bool IsHoverFrameShown() const { return m_bHoverFrame != 0; }

private:
    void TakeGold(CGameContainer& container);
    void FetchItem(CGameSprite& leader);
    // The overlay cell's current frame over the button.
    void DrawOverlay(const char* pszCell);

    CResRef m_resItem;              // the item, empty for none
    CResRef m_resIcon;              // its icon
    int32_t m_nContainerId = -1;    // the ground container holding it
    uint16_t m_nIconFrame = 0;      // the number drawn with the icon
    uint8_t m_bHoverFrame = 0;      // the pointer picked this button
};

// Opens the ground-items bar when it is shut and shuts it when open; the
// selected look is the bar's state. Tooltip 99897.
class CUIControlButtonToggleWorldP3C63 : public CUIControlButtonToggle {
public:
    static constexpr int32_t kToolTip = 99897;

    CUIControlButtonToggleWorldP3C63(CUIPanel* pPanel, const CUIControlRecord& record);

    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the classes with the control registry.
void RegisterGroundItemClasses();
