// The control classes of the panel file "START".

#include "app/OstrelMesoth.h"
#include "screens/start/ScreenStart.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace {

CScreenStart* StartScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStartScreen() : nullptr; }

CString StartText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

constexpr uint16_t kLitFrame = 1;

}  // namespace

CUIControlButtonStartP0C0::CUIControlButtonStartP0C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonStartP0C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->OnMainButtonClick(m_nId);
}

CUIControlButtonStartP0C6::CUIControlButtonStartP0C6(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonStartP0C6::SetFrameIfChanged(uint16_t nFrame)
{
    if (GetCurrentFrame() != nFrame)
        ShowFrame(nFrame);
}

CUIControlButtonStartP1::CUIControlButtonStartP1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(CString());
}

void CUIControlButtonStartP1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenStart* pScreen = StartScreen();
    if (pScreen == nullptr)
        return;
    if (pScreen->GetPopup() == int32_t(CScreenStart::kNoticePanel))
        pScreen->OnPopupResult(0);
    else
        pScreen->OnPopupResult(int32_t(m_nId) - 1);
}

CUIControlButtonStartP4C2::CUIControlButtonStartP4C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(11973));
}

void CUIControlButtonStartP4C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->OnPopupConfirm();
}

CUIControlButtonStartMainCampaign::CUIControlButtonStartMainCampaign(CUIPanel* pPanel,
                                                                     const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(73247));
}

void CUIControlButtonStartMainCampaign::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->StartMainCampaign();
}

CUIControlButtonStartSecondCampaign::CUIControlButtonStartSecondCampaign(CUIPanel* pPanel,
                                                                         const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(73248));
}

void CUIControlButtonStartSecondCampaign::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->StartSecondCampaign();
}

CUIControlButtonStartThirdCampaign::CUIControlButtonStartThirdCampaign(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(93619));
}

void CUIControlButtonStartThirdCampaign::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenStart* pScreen = StartScreen();
    if (pScreen != nullptr && IsEnabled())
        pScreen->StartThirdCampaign();
}

CUIControlButtonStartP7C7::CUIControlButtonStartP7C7(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(33093));
}

void CUIControlButtonStartP7C7::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->StartTutorial();
}

CUIControlButtonStartP7C4::CUIControlButtonStartP7C4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StartText(13731));
}

void CUIControlButtonStartP7C4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenStart* pScreen = StartScreen())
        pScreen->QuitGame();
}

CUIControlButtonStartCampaign::CUIControlButtonStartCampaign(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    EnableToolTipOnHover();
}

void CUIControlButtonStartCampaign::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenStart* pScreen = StartScreen();
    if (pScreen == nullptr)
        return;
    switch (m_nId) {
    case 1: pScreen->StartMainCampaign(); break;
    case 2: pScreen->StartSecondCampaign(); break;
    case 3: pScreen->StartThirdCampaign(); break;
    case 4: pScreen->OpenOptionsScreen(); break;
    default: break;
    }
}

void CUIControlButtonStartCampaign::ActivateToolTip(bool bOver)
{
    CUIControlButton::ActivateToolTip(bOver);
    if (bOver && m_nId >= 1 && m_nId <= 3)
        ShowFrame(kLitFrame);
    else if (!bOver && GetCurrentFrame() == kLitFrame)
        ShowFrame(0);
}

void RegisterStartControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP0C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP0C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP4C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartMainCampaign);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartSecondCampaign);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartThirdCampaign);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP7C7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartP7C4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStartCampaign);
}
