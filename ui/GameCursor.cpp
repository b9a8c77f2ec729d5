#include "ui/GameCursor.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "ui/UIControl.h"

void CGameCursor::SetCursor(int32_t nCursor, bool bForce, int32_t nFrame)
{
    if (nCursor == m_nCursor && nFrame == m_nFrame && !bForce)
        return;
    m_nCursor = nCursor;
    m_nFrame = nFrame;
    m_nChanges++;
}

void CGameCursor::SetControlToolTip(int32_t nStrref, CUIControlBase* pOwner, uint16_t nKey1, uint16_t nKey2,
                              const CString& strText)
{
    (void)nKey1, (void)nKey2;
    if (nStrref == -1)
        return;
    m_pToolTipOwner = pOwner;
    m_nTooltipStrref = nStrref;
    m_strTooltipExtra = strText;
    m_nControlToolTips++;
    if (CVisGame* pGame = Game())
        pGame->SetPointerState(uint8_t(CUIControlBase::kToolTipPointer));
}

void CGameCursor::ReleaseToolTipOwner()
{
    CUIControlBase* pOwner = m_pToolTipOwner;
    m_pToolTipOwner = nullptr;
    if (pOwner != nullptr)
        pOwner->ResetToolTip();
}
