#include "ui/UIManager.h"

#include "ui/UIPanel.h"

CUIManager::CUIManager() = default;

CUIManager::~CUIManager()
{
    UnloadPanels();
}

void CUIManager::AddPanel(CUIPanel* pPanel)
{
    m_lPanels.AddTail(pPanel);
    m_bLoaded = 1;
}

void CUIManager::UnloadPanels()
{
    m_pToolTipControl = nullptr;
    m_lPanels.DeleteAll();
    m_bLoaded = 0;
}

bool CUIManager::IsPointOverPanel(int32_t x, int32_t y) const
{
    if (m_bLoaded == 0 || m_bActive == 0)
        return false;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        const CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (pPanel->IsActive() && pPanel->GetRect().PtInRect(CPoint(x, y)))
            return true;
    }
    return false;
}

CUIPanel* CUIManager::GetPanel(uint32_t nId) const
{
    if (m_bLoaded == 0)
        return nullptr;
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        if (pPanel->GetId() == nId)
            return pPanel;
    }
    return nullptr;
}

void CUIManager::InvalidateRect(const CRect* pRect)
{
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;)
        m_lPanels.GetNext(pos)->InvalidateRect(pRect);
}

void CUIManager::ResetPanelPositions()
{
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = m_lPanels.GetNext(pos);
        pPanel->SetPosition(pPanel->GetOriginalPosition());
    }
}

bool CUIManager::OnEvent(SDL_Event* pEvent)
{
    // No panel takes raw events: they reach the screen's own handlers.
    (void)pEvent;
    return false;
}

void CUIManager::OnTextInput(const char* pszText)
{
    // No control holds the keyboard, so typed text has nowhere to go.
    (void)pszText;
}

void CUIManager::VisitPanels()
{
    for (POSITION pos = m_lPanels.GetHeadPosition(); pos != nullptr;)
        m_lPanels.GetNext(pos);
}
