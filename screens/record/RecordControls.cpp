// The record screen's control classes.

#include "screens/record/RecordControls.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"
#include "video/VidBitmap.h"

namespace record_controls {

CScreenRecord* RecordScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetRecordScreen() : nullptr; }

CString RecordText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

uint32_t PanelOf(const CUIControlBase& control, CUIPanel* pPanel)
{
    (void)control;
    return pPanel != nullptr ? pPanel->GetId() : 0;
}

}  // namespace record_controls

CUIControlButtonRecordMain::CUIControlButtonRecordMain(CUIPanel* pPanel, const CUIControlRecord& record,
                                                       int32_t nStrref)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(record_controls::RecordText(nStrref));
}

void CUIControlButtonRecordMain::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenRecord* pScreen = record_controls::RecordScreen();
    if (pScreen == nullptr || pScreen->ShownCreature() == nullptr)
        return;
    if (record_controls::PanelOf(*this, m_pPanel) == CScreenRecord::kStatisticsPanel) {
        pScreen->OnBiographyViewButtonClick();
        return;
    }
    switch (m_nId) {
    case CScreenRecord::kStatisticsButton: pScreen->OnStatisticsButtonClick(); break;
    case CScreenRecord::kClassDescriptionButton: pScreen->OnClassDescriptionButtonClick(); break;
    case CScreenRecord::kWorldModeButton: pScreen->OnWorldModeButtonClick(); break;
    case CScreenRecord::kLevelUpButton: pScreen->OnLevelUpButtonClick(); break;
    case CScreenRecord::kDualClassButton: pScreen->OnDualClassButtonClick(); break;
    // Export and customisation open their flows' popups, which come with
    // those flows.
    default: break;
    }
}

CUIControlButtonRecordP2C2::CUIControlButtonRecordP2C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0)
{
    SetText(CString());
}

void CUIControlButtonRecordP2C2::SetPicture(const CResRef& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    InvalidateRect(nullptr);
}

bool CUIControlButtonRecordP2C2::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_picture.IsEmpty() || m_picture == "NONE")
        return true;
    CVidBitmap bitmap(m_picture);
    const uint16_t nBits = bitmap.GetBitCount();
    if (nBits != 8 && nBits != 24)
        return true;
    const CRect r = GetScreenRect();
    bitmap.RenderDirect(r, r, 0);
    return true;
}

CUIControlButtonRecordDone::CUIControlButtonRecordDone(CUIPanel* pPanel, const CUIControlRecord& record,
                                                       int32_t nStrref)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(record_controls::RecordText(nStrref));
}

void CUIControlButtonRecordDone::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenRecord* pScreen = record_controls::RecordScreen())
        pScreen->OnDoneButtonClick();
}

CUIControlButtonRecordP3C125::CUIControlButtonRecordP3C125(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(record_controls::RecordText(13727));
}

void CUIControlButtonRecordP3C125::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenRecord* pScreen = record_controls::RecordScreen();
    if (pScreen == nullptr)
        return;
    if (record_controls::PanelOf(*this, m_pPanel) == CScreenRecord::kLevelUpPanel && !pScreen->IsFromCharGen())
        pScreen->ToggleLevelUpText();
    else
        pScreen->OnCancelButtonClick();
}

CUIControlButtonRecordP9::CUIControlButtonRecordP9(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonRecordP9::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenRecord* pScreen = record_controls::RecordScreen())
        pScreen->OnPopupResult(int32_t(m_nId));
}

void RegisterRecordControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C36);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C37);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C50);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C51);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C52);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP3C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP3C125);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP4C24);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP4C26);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP5C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP9);
}
