// The control classes of the panel file "GUIOPT" that the screen itself
// gives behaviour: the page buttons, the message buttons, confirm and cancel.

#include "app/OstrelMesoth.h"
#include "screens/options/ScreenOptions.h"
#include "screens/start/ScreenStart.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace {

CScreenOptions* OptionsScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetOptionsScreen() : nullptr; }

CString OptionsText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

// The page buttons' texts by panel and control; -1 for none.
int32_t PageButtonStrref(uint32_t nPanel, uint32_t nControl)
{
    struct CEntry {
        uint32_t nControl;
        int32_t nStrref;
    };
    static constexpr CEntry kMainPage[] = {{5, 13729},  {6, 13730},  {7, 17162},  {8, 17164},
                                           {9, 17165},  {10, 13731}, {11, 97942}, {12, 15415}};
    if (nPanel == CScreenOptions::kMainPage || nPanel == CScreenOptions::kStartMainPage) {
        for (const CEntry& entry : kMainPage) {
            if (entry.nControl == nControl)
                return entry.nStrref;
        }
    }
    if (nPanel == CScreenOptions::kSoundPage && nControl == 13)
        return 17778;
    if (nPanel == CScreenOptions::kGameplayPage && (nControl == 5 || nControl == 6))
        return nControl == 5 ? 17163 : 17166;
    return -1;
}

constexpr int32_t kOptionsDoneStrref = 11973, kOptionsCancelStrref = 13727;

}  // namespace

CUIControlButtonOptionsP2::CUIControlButtonOptionsP2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(OptionsText(PageButtonStrref(pPanel != nullptr ? pPanel->GetId() : 0, m_nId)));
}

void CUIControlButtonOptionsP2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    // The graphics button does nothing while disabled (a faked touch
    // interface).
    if (m_nId == 7 && !IsEnabled())
        return;
    if (CScreenOptions* pScreen = OptionsScreen(); pScreen != nullptr && m_pPanel != nullptr)
        pScreen->OnPageButtonClick(m_pPanel->GetId(), m_nId);
}

CUIControlButtonOptionsP3::CUIControlButtonOptionsP3(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonOptionsP3::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenOptions* pScreen = OptionsScreen())
        pScreen->OnPopupResult(int32_t(m_nId));
}

CUIControlButtonOptionsP6C21::CUIControlButtonOptionsP6C21(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(OptionsText(kOptionsDoneStrref));
}

void CUIControlButtonOptionsP6C21::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenOptions* pScreen = OptionsScreen())
        pScreen->OnPageAccept();
}

CUIControlButtonOptionsCancel::CUIControlButtonOptionsCancel(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(OptionsText(kOptionsCancelStrref));
}

void CUIControlButtonOptionsCancel::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenOptions* pScreen = OptionsScreen())
        pScreen->OnPageCancel();
}

void RegisterOptionsControlClasses()
{
    // The campaign pictures of panels 2 and 13 are the start screen's.
    RegisterStartControlClasses();
    OSTREL_REGISTER_CONTROL(CUIControlButtonOptionsP2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonOptionsP3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonOptionsP6C21);
    OSTREL_REGISTER_CONTROL(CUIControlButtonOptionsCancel);
}
