#include "ui/UIPanel.h"

#include "ui/UIControl.h"

CUIPanel::CUIPanel(CUIManager* pManager, uint32_t nId, const CPoint& ptOrigin, const CSize& size, uint16_t nFlags)
    : m_pManager(pManager), m_nId(nId), m_nFlags(nFlags), m_ptOrigin(ptOrigin), m_ptPosition(ptOrigin), m_size(size)
{
}

CUIPanel::~CUIPanel()
{
    m_lControls.DeleteAll();
}

void CUIPanel::AddControl(CUIControlBase* pControl)
{
    m_lControls.AddTail(pControl);
}

CUIControlBase* CUIPanel::GetControl(uint32_t nId) const
{
    for (POSITION pos = m_lControls.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = m_lControls.GetNext(pos);
        if (pControl->GetId() == nId)
            return pControl;
    }
    return nullptr;
}

void CUIPanel::InvalidateRect(const CRect* pRect)
{
    (void)pRect;  // the panel redraws as a whole
    m_nInvalidateCount++;
}

void CUIPanel::Relayout()
{
    // Nothing on a panel depends on its size yet beyond what it draws.
    InvalidateRect(nullptr);
}

CRect CUIPanel::GetRect() const
{
    return CRect(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_size.cx, m_ptPosition.y + m_size.cy);
}
