#pragma once

// A button of the world screen's ground-items bar (panel 32): one item
// lying in a ground container near the selection leader. The world screen
// fills it when it refills the bar; the tick asks it what the pointer rests
// on. Its drawing and its click come with the bar itself.

#include <cstdint>

#include "resource/ResRef.h"
#include "ui/UIControl.h"

class CUIControlButtonToggleWorldP32C1 : public CUIControlBase {
public:
    CUIControlButtonToggleWorldP32C1(CUIPanel* pPanel, uint32_t nId) : CUIControlBase(pPanel, nId) {}

    void SetItem(const CResRef& item) { m_resItem = item; }
    void SetIcon(const CResRef& icon) { m_resIcon = icon; }
    void SetContainer(int32_t nId) { m_nContainerId = nId; }
    void SetIconFrame(uint16_t nFrame) { m_nIconFrame = nFrame; }
    const CResRef& GetItem() const { return m_resItem; }
    int32_t GetContainerId() const { return m_nContainerId; }
    // An entry is in use while the button shows an item and is enabled.
    bool IsInUse() const { return IsActive() && !m_resItem.IsEmpty(); }
    // The hover frame: shown for the one button the pointer picked, and
    // forgotten by every button before the next pick.
    void ShowHoverFrame() { m_bHoverFrame = 1; }
    void ForgetPointer() { m_bHoverFrame = 0; }
    bool IsHoverFrameShown() const { return m_bHoverFrame != 0; }

private:
    CResRef m_resItem;              // the item, empty for none
    CResRef m_resIcon;              // its icon
    int32_t m_nContainerId = -1;    // the ground container holding it
    uint16_t m_nIconFrame = 0;      // icon frame drawn
    uint8_t m_bHoverFrame = 0;      // the pointer picked this button
};
