#include "screens/inventory/InventoryControls.h"

#include "app/OstrelMesoth.h"
#include "game/GameServices.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/GameButtonArray.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace inventory_controls {

CScreenInventory* Inventory()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetInventoryScreen() : nullptr;
}

constexpr uint32_t kCancelText = 13727, kDoneText = 11973;

}  // namespace inventory_controls

namespace ic = inventory_controls;

void RegisterInventoryControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventorySlot);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarInventory);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP4C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP4C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP4C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatInventoryP4C3);
    OSTREL_REGISTER_CONTROL(CUIControlEditInventory);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP5C8);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP5C9);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP6C1);
}

// ---- The slots ----

CUIControlButtonInventorySlot::CUIControlButtonInventorySlot(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft | kClickRight, 1)
{
    EnableToolTipOnHover();
}

bool CUIControlButtonInventorySlot::OnLButtonDown(const CPoint& pt)
{
    (void)pt;
    CScreenInventory* pScreen = ic::Inventory();
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (!IsActive() || (GetClickFlags() & kClickLeft) == 0 || pScreen == nullptr || pManager == nullptr)
        return false;
    pManager->SetCapture(this, CUIManager::kCaptureLeft);
    pScreen->OnSlotPressed(int32_t(m_nId));
    m_bDragging = 1;
    m_bMovedAway = 0;
    return true;
}

void CUIControlButtonInventorySlot::OnMouseMove(const CPoint& pt)
{
    if (m_bDragging != 0 && !IsOver(pt))
        m_bMovedAway = 1;
}

void CUIControlButtonInventorySlot::OnLButtonUp(const CPoint& pt)
{
    if (m_bDragging == 0)
        return;
    m_bDragging = 0;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnSlotReleased(int32_t(m_nId), m_bMovedAway != 0, pt);
}

void CUIControlButtonInventorySlot::OnLoseCapture()
{
    m_bDragging = 0;
    CUIControlButton::OnLoseCapture();
}

void CUIControlButtonInventorySlot::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnSlotDoubleClick(int32_t(m_nId), m_bMovedAway != 0);
}

void CUIControlButtonInventorySlot::OnRButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnSlotRightClick(int32_t(m_nId));
}

// ---- The ground slots' scroll bar ----

void CUIControlScrollBarInventory::OnScroll()
{
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->ScrollGroundToThumb(GetThumbOffset(), GetTravel());
}

void CUIControlScrollBarInventory::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->ScrollGroundArrow(true);
}

void CUIControlScrollBarInventory::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->ScrollGroundArrow(false);
}

void CUIControlScrollBarInventory::PageUp(int32_t nLines)
{
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->ScrollGroundBy(true, nLines < 0 ? CScreenInventory::kLastGroundSlot - CScreenInventory::kFirstGroundSlot : nLines);
}

void CUIControlScrollBarInventory::PageDown(int32_t nLines)
{
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->ScrollGroundBy(false, nLines < 0 ? CScreenInventory::kLastGroundSlot - CScreenInventory::kFirstGroundSlot : nLines);
}

// ---- The split panel ----

void CUIControlButtonInventoryP4C0::SetIcon(const CResRef& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    InvalidateRect(nullptr);
}

bool CUIControlButtonInventoryP4C0::Render(bool bForce)
{
    if (!IsActive() || !CUIControlBase::Render(bForce) || m_icon.IsEmpty())
        return false;
    CPoint s = ScreenOrigin();
    if (m_size.cx > kIconSize)
        s.x += (m_size.cx - kIconSize) >> 1;
    if (m_size.cy > kIconSize)
        s.y += (m_size.cy - kIconSize) >> 1;
    CRect rDraw(s.x, s.y, s.x + kIconSize, s.y + kIconSize);
    if (rDraw.IntersectWith(m_rClip) && g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) != 0)
        DrawPortrait(s, CSize(kIconSize, kIconSize), rDraw, m_icon, 0, 0, false, 0, false);
    return true;
}

CUIControlButtonInventoryP4C1::CUIControlButtonInventoryP4C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetText(FetchText(ic::kCancelText));
}

void CUIControlButtonInventoryP4C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnPopupCancel();
}

CUIControlButtonInventoryP4C2::CUIControlButtonInventoryP4C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetText(FetchText(ic::kDoneText));
}

void CUIControlButtonInventoryP4C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnPopupDone();
}

void CUIControlButtonRepeatInventoryP4C3::OnRepeat()
{
    CScreenInventory* pScreen = ic::Inventory();
    if (pScreen == nullptr)
        return;
    pScreen->StepSplitCount(m_nId == 3 ? 1 : -1);
    // The slot emptied meanwhile: the panel closed, the repeat stops.
    if (pScreen->GetPopupSlot() == -1 && m_pPanel != nullptr && m_pPanel->GetManager() != nullptr &&
        m_pPanel->GetManager()->GetCapture() == this)
        m_pPanel->GetManager()->ReleaseCapture();
}

void CUIControlEditInventory::OnLoseCapture()
{
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->TypeSplitCount(GetText());
    CUIControlEdit::OnLoseCapture();
}

void CUIControlButtonInventoryP7::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnMessageButton(int32_t(m_nId));
}

void CUIControlButtonInventoryP5C8::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnAbilityButton();
}

void CUIControlButtonInventoryP5C9::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnUseButton();
}

void CUIControlButtonInventoryP6C1::SetButton(const CButtonData* pEntry, bool bSelected, bool bEnabled)
{
    m_icon = pEntry != nullptr ? pEntry->m_icon : CResRef();
    m_bChosen = bSelected ? 1 : 0;
    SetEnabled(bEnabled);
    InvalidateRect(nullptr);
}

void CUIControlButtonInventoryP6C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenInventory* pScreen = ic::Inventory())
        pScreen->OnAbilityEntry(int32_t(m_nId));
}

bool CUIControlButtonInventoryP6C1::Render(bool bForce)
{
    if (!CUIControlButton::Render(bForce) || m_icon.IsEmpty())
        return false;
    // A pressed entry's icon sinks by a pixel with the button.
    CPoint s = ScreenOrigin();
    if (IsPressed())
        s = CPoint(s.x + 1, s.y + 1);
    CRect rDraw(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (rDraw.IntersectWith(m_rClip) && g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) != 0)
        DrawPortrait(s, CSize(m_size.cx, m_size.cy), rDraw, m_icon, 0, 0, false, 0, false);
    return true;
}
