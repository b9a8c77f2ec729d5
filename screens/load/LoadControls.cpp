// The control classes of the panel file "GUILOAD".

#include "app/OstrelMesoth.h"
#include "screens/load/ScreenLoad.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace {

CScreenLoad* LoadScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetLoadScreen() : nullptr; }

CString LoadText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

constexpr int32_t kLoadStrref = 15590, kDeleteStrref = 13957, kCancelStrref = 13727;

}  // namespace

CUIControlButtonLoadP0C1::CUIControlButtonLoadP0C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonLoadP0C1::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenLoad* pScreen = LoadScreen())
        pScreen->OnLoadButtonClick(int32_t(m_nId) - 1);
}

bool CUIControlButtonLoadP0C1::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CRect r = GetScreenRect();
    if (CScreenLoad* pScreen = LoadScreen())
        pScreen->DrawSlotPreview(int32_t(m_nId) - 1, r, r);
    return true;
}

CSaveSlotWindow* CUIControlScrollBarLoad::Window() const { return LoadScreen(); }

CUIControlButtonLoadLoad::CUIControlButtonLoadLoad(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(LoadText(kLoadStrref));
}

void CUIControlButtonLoadLoad::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenLoad* pScreen = LoadScreen())
        pScreen->OnLoadButtonClick(int32_t(m_nId) - 26);
}

CUIControlButtonLoadDelete::CUIControlButtonLoadDelete(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(LoadText(kDeleteStrref));
}

void CUIControlButtonLoadDelete::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenLoad* pScreen = LoadScreen())
        pScreen->OnDeleteButtonClick(int32_t(m_nId) - 30);
}

CUIControlButtonLoadCancel::CUIControlButtonLoadCancel(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(LoadText(kCancelStrref));
}

void CUIControlButtonLoadCancel::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenLoad* pScreen = LoadScreen())
        pScreen->OnCancelButtonClick();
}

CUIControlButtonLoadPortrait::CUIControlButtonLoadPortrait(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0, 1)
{
}

bool CUIControlButtonLoadPortrait::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CRect r = GetScreenRect();
    const int32_t nIndex = int32_t(m_nId) - 40;
    if (CScreenLoad* pScreen = LoadScreen(); pScreen != nullptr && nIndex >= 0)
        pScreen->DrawSlotPortrait(nIndex % 6, nIndex / 6, r, r);
    return true;
}

CUIControlButtonLoadP1::CUIControlButtonLoadP1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(CString());
}

void CUIControlButtonLoadP1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenLoad* pScreen = LoadScreen();
    if (pScreen == nullptr)
        return;
    CUIPanel* pTop = pScreen->GetTopPopup();
    if (pTop == nullptr || pTop->GetId() == CScreenLoad::kDeletePanel)
        pScreen->OnPopupResult(int32_t(m_nId) - 1);
}

void RegisterLoadControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadP0C1);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarLoad);
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadLoad);
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadDelete);
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadCancel);
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadPortrait);
    OSTREL_REGISTER_CONTROL(CUIControlButtonLoadP1);
}
