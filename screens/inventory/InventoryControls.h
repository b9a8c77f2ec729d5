#pragma once

// The inventory screen's control classes.

#include "ui/UIControlButtonPortraits.h"

// The inventory screen's portraits: the side screens' portrait drawing.
class CUIControlButtonInventoryP1 : public CUIControlButtonPortraitBase {
public:
    CUIControlButtonInventoryP1(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonPortraitBase(pPanel, record, kClickLeft, 0) {}
    bool Render(bool bForce) override { return RenderPortraitOver(bForce, false, false); }
};

// Registers these with the control registry.
void RegisterInventoryControlClasses();
