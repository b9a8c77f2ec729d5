#pragma once

// The area map: the visible area in small, with the party and the map notes.

#include "app/ScreenBase.h"
#include "screens/UIControlButtonMapView.h"
#include "ui/UIPanel.h"

class CScreenMap : public CScreenBase {
public:
    CScreenMap() = default;

    // Its map view (control 2 of panel 2); null until the layout has one.
    CUIControlButtonMapView* GetMapView()
    {
        CUIPanel* pPanel = GetManager()->GetPanel(CUIControlButtonMapView::kPanel);
        return pPanel != nullptr
                   ? dynamic_cast<CUIControlButtonMapView*>(pPanel->GetControl(CUIControlButtonMapView::kControl))
                   : nullptr;
    }
};
