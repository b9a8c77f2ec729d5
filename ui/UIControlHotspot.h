#pragma once

// Invisible hot spots over a screen's labels: they act as soon as the left
// button goes down (mostly to show the description of the label under
// them) and leave the press to whatever lies beneath: no capture, no
// pressed look, no sound, nothing drawn. The screens fill OnHotspot of
// their subclasses.

#include "ui/UIControlButton.h"

class CUIControlButtonHotspot : public CUIControlButton {
public:
    CUIControlButtonHotspot(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0) {}

    // OnHotspot when active and taking left clicks; never takes the press.
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override { (void)pt; }
    bool Render(bool bForce) override { (void)bForce; return false; }

    // ---- Added slot ----
    virtual void OnHotspot(const CPoint& pt) { (void)pt; }
};

// The screens' hot spots; each screen gives OnHotspot its body.
#define OSTREL_HOTSPOT_CLASS(Name)                                        \
    class Name : public CUIControlButtonHotspot {                         \
    public:                                                               \
        using CUIControlButtonHotspot::CUIControlButtonHotspot;           \
        void OnHotspot(const CPoint& pt) override;                        \
    };

OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotMultiPlayerP2C11)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotOptionsP6C15)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotRecordP7C5)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotRecordP15C66)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotRecordP3C112)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotCharGenP9C69)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotCharGenP4C30)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotCharGenP6C21)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotStoreP2C57)
OSTREL_HOTSPOT_CLASS(CUIControlButtonHotspotStoreP2C51)

#undef OSTREL_HOTSPOT_CLASS

// Registers the hot spots with the control registry.
void RegisterHotspotClasses();
