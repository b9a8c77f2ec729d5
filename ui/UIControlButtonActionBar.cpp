#include "ui/UIControlButtonActionBar.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

CUIControlButtonToggleWorldActionBar::CUIControlButtonToggleWorldActionBar(CUIPanel* pPanel,
                                                                           const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft | kClickRight, 0)
{
}

CGameButtonArray* CUIControlButtonToggleWorldActionBar::Bar()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetButtonArray() : nullptr;
}

bool CUIControlButtonToggleWorldActionBar::OnLButtonDown(const CPoint& pt)
{
    // An empty button takes the press and shows nothing of it.
    const CGameButtonArray* pBar = Bar();
    if (pBar == nullptr || Index() >= CGameButtonArray::kButtons || pBar->GetButton(Index()).m_bPresent != 1)
        return true;
    return CUIControlButton::OnLButtonDown(pt);
}

bool CUIControlButtonToggleWorldActionBar::Render(bool bForce)
{
    if (!IsShown() || (m_nRedrawCount == 0 && !bForce))
        return false;
    CGameButtonArray* pBar = Bar();
    if (pBar != nullptr && Index() < CGameButtonArray::kButtons)
        m_bGrey = pBar->GetButton(Index()).m_bDisabled != 0 ? 1 : 0;
    const CPoint s = ScreenOrigin();
    const CRect r(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    const bool bLowered = m_nRedrawCount > 0;
    if (bLowered)
        m_nRedrawCount--;
    const bool bPressed = m_bPressed != 0;
    if (pBar == nullptr || !pBar->DrawButtonFrame(s, r, bPressed, Index())) {
        // The plain button counts the redraw itself.
        if (bLowered)
            m_nRedrawCount++;
        if (!CUIControlButton::Render(bForce))
            return false;
    }
    if (pBar != nullptr)
        pBar->DrawButtonIcon(s, r, bPressed, Index());
    return true;
}

void CUIControlButtonToggleWorldActionBar::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CGameButtonArray* pBar = Bar())
        pBar->OnButtonClick(Index());
}

void CUIControlButtonToggleWorldActionBar::OnRButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CGameButtonArray* pBar = Bar())
        pBar->SetQuickSlot(Index());
}

void RegisterActionBarClasses() { OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldActionBar); }
