#pragma once

// The area-map screen's map view: control 2 of panel 2. So far only what the
// creatures reach of it: one bit per party member that moved since its mark
// on the map was last drawn.

#include <cstdint>

#include "ui/UIControl.h"

class CUIControlButtonMapView : public CUIControlBase {
public:
    static constexpr uint32_t kPanel = 2;    // its panel and id on the area-map screen
    static constexpr uint32_t kControl = 2;
    static constexpr int32_t kMembers = 8;   // bits of the moved-members mask

    CUIControlButtonMapView(CUIPanel* pPanel, uint32_t nId) : CUIControlBase(pPanel, nId) {}

    // Bit n: party member n moved; an index outside the mask marks nothing.
    void MarkMemberMoved(int32_t nPartyIndex)
    {
        if (nPartyIndex >= 0 && nPartyIndex < kMembers)
            m_nMovedMembers = uint8_t(m_nMovedMembers | (1u << nPartyIndex));
    }
    uint8_t GetMovedMembers() const { return m_nMovedMembers; }
    // The marks are drawn anew.
    void ClearMovedMembers() { m_nMovedMembers = 0; }

private:
    uint8_t m_nMovedMembers = 0;  // bit n: party member n moved since its mark was drawn
};
