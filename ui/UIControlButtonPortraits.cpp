#include "ui/UIControlButtonPortraits.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButtonSidePanel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

CUIManager* ManagerOfPanel(CUIPanel* pPanel) { return pPanel != nullptr ? pPanel->GetManager() : nullptr; }

bool FakeTouchUI() { return g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI(); }

}  // namespace

void CUIControlButtonPortraitBase::DisplayToolTip()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || int32_t(m_nId) >= pGame->GetNumCharacters())
        return;
    const int32_t nId = pGame->GetPartyMemberId(int32_t(m_nId));
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return;
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject))
        pSprite->UpdateTooltip();
}

bool CUIControlButtonPortraitBase::RenderPortraitOver(bool bForce, bool bDragging, bool bInGame)
{
    if (!IsShown() || (m_nRedrawCount == 0 && !bForce))
        return false;
    if (!CUIControlButton::Render(bForce))
        return false;
    if (CVisGame* pGame = Game())
        pGame->RenderPortrait(int32_t(m_nId), ScreenOrigin(), m_size, m_bPressed != 0, bDragging, bInGame, m_rClip);
    return true;
}

void CUIControlButtonPortrait::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenBase* pActive = ActiveGameScreen())
        pActive->SelectPortrait(int32_t(m_nId));
}

void CUIControlButtonPortrait::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenBase* pActive = ActiveGameScreen())
        pActive->CenterOnCharacter(int32_t(m_nId));
}

void CUIControlButtonWorldPortrait::OnMouseMove(const CPoint& pt)
{
    CVisGame* pGame = Game();
    const bool bOver = IsOver(pt);
    if (bOver && m_bPressed == 0) {
        m_bDragging = 0;
        if (pGame != nullptr)
            pGame->SetPointerState(kCursorScreen);
        SetFrameShown(m_nFramePressed);
        m_bPressed = 1;
        InvalidateRect(nullptr);
    } else if (!bOver && m_bPressed != 0) {
        CUIManager* pManager = ManagerOfPanel(m_pPanel);
        if (pManager != nullptr && pManager->GetCaptureKind() == CUIManager::kCaptureLeft) {
            m_bDragging = 1;
            if (pGame != nullptr)
                pGame->SetPointerState(kCursorDrag);
        }
        SetFrameShown(m_nFrameUnpressed);
        m_bPressed = 0;
        InvalidateRect(nullptr);
    }
}

void CUIControlButtonWorldPortrait::OnLButtonUp(const CPoint& pt)
{
    m_bDragging = 0;
    if (CVisGame* pGame = Game())
        pGame->SetPointerState(kCursorScreen);
    SetFrameShown(m_nFrameUnpressed);
    m_bPressed = 0;
    InvalidateRect(nullptr);
    if (IsOver(pt))
        OnLButtonClick(pt);
    else
        DropOn(pt);
}

void CUIControlButtonWorldPortrait::DropOn(const CPoint& pt)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_pPanel == nullptr)
        return;
    const CSize& size = m_pPanel->GetSize();
    if (pt.x < 0 || pt.y < 0 || pt.x >= size.cx || pt.y >= size.cy)
        return;
    for (int32_t i = 0; i < pGame->GetNumCharacters(); i++) {
        CUIControlBase* pTarget = m_pPanel->GetControl(uint32_t(i));
        if (pTarget == nullptr || pTarget == this || !pTarget->IsOver(pt))
            continue;
        pGame->SwapPartyMembers(int32_t(m_nId), i);
        pGame->GetSelectionGroup().SortByPartyOrder();
        pTarget->InvalidateRect(nullptr);
        return;
    }
}

void CUIControlButtonWorldPortrait::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CVisGame* pGame = Game())
        pGame->OnPortraitClick(int32_t(m_nId));
}

void CUIControlButtonWorldPortrait::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    if (CVisGame* pGame = Game())
        pGame->CenterOnCharacter(int32_t(m_nId));
}

void CUIControlButtonWorldPortrait::OnRButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenInventory* pInventory = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetInventoryScreen() : nullptr;
    CScreenWorld* pWorld = WorldScreen();
    if (pInventory == nullptr || pWorld == nullptr)
        return;
    pInventory->SelectPortrait(int32_t(m_nId));
    pWorld->SelectEngine(pInventory);
    pInventory->OnSwitchedTo();
}

CUIControlButtonWorldP1C7::CUIControlButtonWorldP1C7(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(10485);
    SetToolTip(186, 0, CString());
}

void CUIControlButtonWorldP1C7::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CVisGame* pGame = Game())
        pGame->SelectAllInArea(1);
}

void CUIControlButtonWorldP1C7::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    if (CVisGame* pGame = Game())
        pGame->CenterOnLeader();
}

CUIControlButtonWorldP1C6::CUIControlButtonWorldP1C6(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    m_nFrameUnpressed = uint16_t(m_nFrameUnpressed + 2);
    m_nFramePressed = uint16_t(m_nFramePressed + 2);
    SetFrameShown(m_nFrameUnpressed);
    SetToolTipStrref(kAIOn);
    SetToolTip(29, 0, CString());
}

void CUIControlButtonWorldP1C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const int nStep = pGame->TogglePartyAI() ? 2 : -2;
    SetToolTipStrref(nStep > 0 ? kAIOn : kAIOff);
    m_nFrameUnpressed = uint16_t(m_nFrameUnpressed + nStep);
    m_nFramePressed = uint16_t(m_nFramePressed + nStep);
    SetFrameShown(m_nFrameUnpressed);
    InvalidateRect(nullptr);
}

CUIControlButtonWorldP1C9::CUIControlButtonWorldP1C9(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(74260);
    SetFrameShown(m_nFrameUnpressed);
    CUIControlButtonWorldP1C9::SetActive(true);
}

void CUIControlButtonWorldP1C9::SetActive(bool bActive) { CUIControlButton::SetActive(bActive && FakeTouchUI()); }

void CUIControlButtonWorldP1C9::SetInactiveRender(bool bRender)
{
    CUIControlButton::SetInactiveRender(bRender && FakeTouchUI());
}

bool CUIControlButtonWorldP1C9::OnLButtonDown(const CPoint& pt)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetHighlightTicks(kHeldCountdown);
    if (CVisGame* pGame = Game())
        pGame->ShowCreatureNames(70);
    if (CUIManager* pManager = ManagerOfPanel(m_pPanel))
        pManager->SetCapture(this, CUIManager::kCaptureLeft);
    return CUIControlButton::OnLButtonDown(pt);
}

void CUIControlButtonWorldP1C9::OnLButtonUp(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetHighlightTicks(kReleasedCountdown);
    if (CVisGame* pGame = Game())
        pGame->ShowCreatureNames(1);
}

CUIControlButtonToggleWorldP1C10::CUIControlButtonToggleWorldP1C10(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(74262);
    CUIControlButtonToggleWorldP1C10::SetActive(true);
}

void CUIControlButtonToggleWorldP1C10::SetActive(bool bActive)
{
    CUIControlButtonToggle::SetActive(bActive && FakeTouchUI());
}

void CUIControlButtonToggleWorldP1C10::SetInactiveRender(bool bRender)
{
    CUIControlButtonToggle::SetInactiveRender(bRender && FakeTouchUI());
}

void CUIControlButtonToggleWorldP1C10::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CVisGame* pGame = Game();
    if (CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr)
        pArea->SetDragSelects(!pArea->GetDragSelects());
    SetSelected(!IsSelected());
}

void RegisterPortraitClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonPortrait);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldPortrait);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP1C7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP1C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP1C9);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldP1C10);
}
