#pragma once

// The area map: the visible area in small, with the party and the map notes.
// So far its map view and the pick mode an effect starts on it.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "screens/map/UIControlButtonMapView.h"
#include "ui/UIPanel.h"

class CScreenMap : public CScreenBase {
public:
    CScreenMap() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()


    // Its map view (control 2 of panel 2); null until the layout has one.
    CUIControlButtonMapView* GetMapView()
    {
        CUIPanel* pPanel = GetManager()->GetPanel(CUIControlButtonMapView::kPanel);
        return pPanel != nullptr
                   ? dynamic_cast<CUIControlButtonMapView*>(pPanel->GetControl(CUIControlButtonMapView::kControl))
                   : nullptr;
    }

    // While a creature's id is set, a click on the map picks a point for
    // it, passed on with the parameter; the point may be unexplored only
    // with the flag. (-1, 0, 0) ends the mode.
    void SetPickMode(int32_t nObjectId, int32_t nParameter, bool bAllowUnexplored)
    {
        m_nPickObjectId = nObjectId;
        m_nPickParameter = nParameter;
        m_bPickAllowsUnexplored = bAllowUnexplored ? 1 : 0;
    }
    bool IsPickMode() const { return m_nPickObjectId != -1; }
    bool PickAllowsUnexplored() const { return m_bPickAllowsUnexplored != 0; }
    int32_t GetPickObjectId() const { return m_nPickObjectId; }
    int32_t GetPickParameter() const { return m_nPickParameter; }

private:
    int32_t m_nPickObjectId = -1;      // creature that picks a point; -1: no pick mode
    int32_t m_nPickParameter = 0;      // passed on with the picked point
    uint8_t m_bPickAllowsUnexplored = 0; // the picked point may be unexplored
};
