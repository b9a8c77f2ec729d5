#pragma once

// A button that shows a character's load: the weight carried against what
// it can carry, and the backpack slots in use against all of them. The
// world screen's container panel fills it for the looter.

#include <cstdint>

#include "ui/UIControlButton.h"

class CUIControlEncumbrance : public CUIControlButton {
public:
    CUIControlEncumbrance(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, 0, 0)
    {
    }

    // Each redraws when the figures change; the text reads "weight/capacity".
    void SetWeight(int32_t nWeight, int32_t nCapacity);
    void SetSlots(int32_t nUsed, int32_t nTotal);
    int32_t GetWeight() const { return m_nWeight; }
    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetUsedSlots() const { return m_nUsedSlots; }
    int32_t GetTotalSlots() const { return m_nTotalSlots; }

private:
    int32_t m_nWeight = 0;      // carried
    int32_t m_nCapacity = 0;    // carrying capacity
    int32_t m_nUsedSlots = 0;   // backpack slots holding an item
    int32_t m_nTotalSlots = 0;  // backpack slots
};
