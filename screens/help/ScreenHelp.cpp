// The help screen's pages, keys and page buttons.

#include "screens/help/ScreenHelp.h"

#include "app/OstrelMesoth.h"
#include "resource/ResRef.h"
#include "resource/TlkTable.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

void CScreenHelp::EngineInitialized()
{
    RegisterHelpControlClasses();
    CResRef name;
    name = "GUIHELP";
    GetManager()->LoadScreen(this, name);
    SetPortraitSelection(0);
    SetWheelTarget(nullptr);
    m_nPage = kFirstPage;
    m_lPopupPanels.RemoveAll();
    if (CUIPanel* pFirst = Panel(kFirstPage)) {
        if (CUIControlBase* pClock = pFirst->GetControl(kClockControl))
            pClock->SetActive(false);
        pFirst->SetActive(false);
    }
    if (CUIPanel* pSecond = Panel(kSecondPage))
        pSecond->SetActive(false);
}

void CScreenHelp::EngineActivated()
{
    if (!GetManager()->IsLoaded())
        return;
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    UpdateScreenButtons();
    UpdatePortraits(kPortraitPanel);
    GetManager()->InvalidateRect(nullptr);
    ShowPage();
}

void CScreenHelp::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyEscape || nKey == kKeyReturn) {
            ReturnToWorld();
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        }
    }
}

void CScreenHelp::ReturnToWorld()
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetWorldScreen() != nullptr)
        SelectEngine(g_pOstrelMesoth->GetWorldScreen());
}

// ---- Pages ----

CUIPanel* CScreenHelp::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenHelp::NextPage()
{
    m_nPage = m_nPage >= kSecondPage ? kFirstPage : m_nPage + 1;
    ReopenPage();
}

void CScreenHelp::PreviousPage()
{
    m_nPage = m_nPage <= kFirstPage ? kSecondPage : m_nPage - 1;
    ReopenPage();
}

void CScreenHelp::ShowPage()
{
    if (CUIPanel* pPages = Panel(kPagePanel))
        pPages->InvalidateRect(nullptr);
    OpenPopup(m_nPage);
}

void CScreenHelp::CloseAllPages()
{
    while (!m_lPopupPanels.IsEmpty()) {
        CUIPanel* pTop = m_lPopupPanels.RemoveTail();
        ShowPopupPanel(pTop->GetId(), false);
    }
}

void CScreenHelp::ReopenPage()
{
    ReleaseCapture();
    CloseAllPages();
    ShowPage();
}

void CScreenHelp::OpenPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPopup())
        EnablePanel(pTop->GetId(), false);
    m_lPopupPanels.AddTail(pPanel);
    InitPage(nPanel);
    ShowPopupPanel(nPanel, true);
    EnablePanel(nPanel, true);
    if (nPanel == kFirstPage)
        InitPage1();
    else if (nPanel == kSecondPage)
        InitPage2();
}

void CScreenHelp::SetPageLabel(const char* pszText)
{
    CUIPanel* pPages = Panel(kPagePanel);
    if (auto* pLabel = pPages != nullptr ? dynamic_cast<CUIControlLabel*>(pPages->GetControl(kPageLabel)) : nullptr) {
        pLabel->SetText(CString(pszText));
        pLabel->InvalidateRect(nullptr);
    }
}

void CScreenHelp::InitPage1()
{
    CUIPanel* pPage = Panel(kFirstPage);
    if (pPage == nullptr)
        return;
    // Pictures, not buttons: drawn while inactive and disabled.
    for (uint32_t n = 1; n <= 16; n++) {
        CUIControlBase* pControl = pPage->GetControl(n);
        if (pControl == nullptr)
            continue;
        pControl->SetActive(false);
        pControl->SetInactiveRender(true);
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pControl))
            pButton->SetEnabled(false);
    }
    if (g_pMesoth == nullptr || !g_pMesoth->IsFakeTouchUI()) {
        for (uint32_t n : {14u, 15u}) {
            if (CUIControlBase* pControl = pPage->GetControl(n))
                pControl->SetInactiveRender(false);
        }
        for (uint32_t n : {30u, 31u}) {
            if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pPage->GetControl(n))) {
                pLabel->SetText(CString());
                pLabel->SetActive(false);
            }
        }
    }
    SetPageLabel("1 / 2");
}

void CScreenHelp::InitPage2()
{
    CUIPanel* pPage = Panel(kSecondPage);
    if (pPage == nullptr)
        return;
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    CUIPanel* pBar = pWorld != nullptr && pWorld->GetManager()->IsLoaded() ? pWorld->GetManager()->GetPanel(3) : nullptr;
    for (uint32_t i = 0; i < 12; i++) {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(pPage->GetControl(13 + i));
        if (pLabel == nullptr)
            continue;
        CUIControlBase* pButton = pBar != nullptr ? pBar->GetControl(i) : nullptr;
        CString strText;
        if (pButton != nullptr && g_pOstrelMesoth != nullptr) {
            CTlkString entry;
            g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(pButton->GetToolTipStrref()), entry);
            strText = entry.m_szText;
        }
        pLabel->SetText(strText);
    }
    SetPageLabel("2 / 2");
    pPage->InvalidateRect(nullptr);
}

// ---- Controls ----

CUIControlButtonHelpPage::CUIControlButtonHelpPage(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonHelpPage::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenHelp* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetHelpScreen() : nullptr;
    if (pScreen == nullptr)
        return;
    if (GetId() == 1)
        pScreen->PreviousPage();
    else
        pScreen->NextPage();
}

void RegisterHelpControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonHelpPage);
}
