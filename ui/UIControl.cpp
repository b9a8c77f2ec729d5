#include "ui/UIControl.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "resource/ResRef.h"
#include "ui/GameCursor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidFont.h"

namespace {

CGameCursor* Cursor()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
}

}  // namespace

int32_t UIToolTipDelay()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetOptions().m_toolTips : CUIControlBase::kToolTipsOff;
}

CUIControlBase::CUIControlBase(CUIPanel* pPanel, const CUIControlRecord& record, uint32_t nFlag)
    : m_nType(record.GetType()), m_pPanel(pPanel), m_nId(record.GetId()),
      m_ptPosition(record.GetX(), record.GetY()), m_ptFilePosition(m_ptPosition),
      m_size(record.GetWidth(), record.GetHeight())
{
    (void)nFlag;
    if (record.HasHoverFlag())
        EnableToolTipOnHover();
}

CUIControlBase::~CUIControlBase()
{
    if (CGameCursor* pCursor = Cursor(); pCursor != nullptr && pCursor->GetToolTipOwner() == this)
        pCursor->SetToolTipOwner(nullptr);
}

bool CUIControlBase::IsOver(const CPoint& pt) const
{
    return pt.x >= m_ptPosition.x && pt.x <= m_ptPosition.x + m_size.cx && pt.y >= m_ptPosition.y &&
           pt.y <= m_ptPosition.y + m_size.cy;
}

void CUIControlBase::EnableToolTipOnHover()
{
    m_bHoverToolTip = 1;
    if (m_pPanel != nullptr)
        m_pPanel->SetHasHoverToolTips(true);
}

void CUIControlBase::ActivateToolTip(bool bOver)
{
    if (!IsShown() || !bOver || (g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI()))
        return;
    if (m_pPanel == nullptr || !m_pPanel->IsActive())
        return;
    CGameCursor* pCursor = Cursor();
    if (m_bToolTipShown != 0 && pCursor != nullptr && pCursor->GetCursorNumber() == kToolTipPointer)
        return;
    const CUIManager* pManager = m_pPanel->GetManager();
    if (pManager == nullptr)
        return;
    if (!pManager->IsToolTipArmed()) {
        int32_t nDelay = UIToolTipDelay();
        if (nDelay == kToolTipsOff || pManager->GetToolTipTimer() < nDelay)
            return;
    }
    DisplayToolTip();
    m_bToolTipShown = 1;
}

void CUIControlBase::SetToolTipStrref(int32_t nStrref)
{
    m_nToolTipStrref = nStrref;
    if (nStrref == -1)
        SetToolTip(kNoKeyBinding, kNoKeyBinding, CString());
}

void CUIControlBase::SetToolTip(uint16_t nKeyBinding1, uint16_t nKeyBinding2, const CString& strText)
{
    m_nToolTipKey1 = nKeyBinding1;
    m_nToolTipKey2 = nKeyBinding2;
    m_strToolTipText = strText;
}

void CUIControlBase::DisplayToolTip()
{
    if (CGameCursor* pCursor = Cursor())
        pCursor->SetControlToolTip(m_nToolTipStrref, this, m_nToolTipKey1, m_nToolTipKey2, m_strToolTipText);
}

void CUIControlBase::InvalidateRect(const CRect* pRect)
{
    (void)pRect;  // a control redraws as a whole
    m_nInvalidateCount++;
    if (IsShown())
        m_nRedrawCount = int16_t(g_nControlRedrawFrames);
}

bool CUIControlBase::Render(bool bForce)
{
    if (!IsShown() || (m_nRedrawCount == 0 && !bForce))
        return false;
    if (m_nRedrawCount > 0)
        m_nRedrawCount--;
    return true;
}

CRect CUIControlBase::GetScreenRect() const
{
    CRect r = GetRect();
    if (m_pPanel != nullptr)
        r.OffsetRectByPoint(m_pPanel->GetPosition());
    return r;
}
