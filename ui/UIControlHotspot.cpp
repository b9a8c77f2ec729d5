#include "ui/UIControlHotspot.h"

#include "ui/UIControlRegistry.h"

bool CUIControlButtonHotspot::OnLButtonDown(const CPoint& pt)
{
    if (IsActive() && (m_nClickFlags & kClickLeft) != 0)
        OnHotspot(pt);
    return false;
}

// Until their screens are built the screens' hot spots do what the base does.
void CUIControlButtonHotspotMultiPlayerP2C11::OnHotspot(const CPoint& pt) { (void)pt; }
// The options screen's hot spots show their help: screens/options.
// The record screen's show a row's description: screens/record.
void CUIControlButtonHotspotCharGenP9C69::OnHotspot(const CPoint& pt) { (void)pt; }
void CUIControlButtonHotspotCharGenP4C30::OnHotspot(const CPoint& pt) { (void)pt; }
void CUIControlButtonHotspotCharGenP6C21::OnHotspot(const CPoint& pt) { (void)pt; }
void CUIControlButtonHotspotStoreP2C57::OnHotspot(const CPoint& pt) { (void)pt; }
void CUIControlButtonHotspotStoreP2C51::OnHotspot(const CPoint& pt) { (void)pt; }

void RegisterHotspotClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspot);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotMultiPlayerP2C11);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotOptionsP6C15);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotRecordP7C5);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotRecordP15C66);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotRecordP3C112);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotCharGenP9C69);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotCharGenP4C30);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotCharGenP6C21);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotStoreP2C57);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHotspotStoreP2C51);
}
