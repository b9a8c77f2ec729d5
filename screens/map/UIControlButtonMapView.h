#pragma once

// The area-map screen's map view: control 2 of panel 2. So far what the
// creatures and the effects reach of it: the area it shows with whether
// that area has a small map, and one bit per party member that moved since
// its mark on the map was last drawn.

#include <cstdint>

#include "resource/Res.h"
#include "resource/ResRef.h"
#include "ui/UIControl.h"

class CGameArea;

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

    // The area shown; its small map is the picture resource of the area's
    // own name, and an area without one shows nothing to pick on.
    void SetArea(CGameArea* pArea, const CResRef& areaName)
    {
        m_pArea = pArea;
        m_bHasMap = pArea != nullptr && areaName.IsValid() && ResourceExists(areaName, RES_TYPE_MOS);
    }
    CGameArea* GetArea() const { return m_pArea; }
    bool HasMap() const { return m_bHasMap; }

private:
    CGameArea* m_pArea = nullptr; // the area shown; null before one is given
    bool m_bHasMap = false;       // that area has a small map
    uint8_t m_nMovedMembers = 0;  // bit n: party member n moved since its mark was drawn
};
