#include "ui/UIControlScreenButtons.h"

#include "app/OstrelMesoth.h"
#include "resource/Res.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/spells/ScreenWizSpell.h"
#include "ui/UIControlNumberDisplay.h"
#include "ui/UIControlRegistry.h"
#include "video/VidBitmap.h"

namespace {

void StepSpellBook(CScreenSpellBook* pScreen, int32_t nDelta)
{
    if (pScreen != nullptr)
        pScreen->StepSpellLevel(nDelta);
}

}  // namespace

void CUIControlButtonToggleChapterP50C4::SetPicture(const CResRef& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    InvalidateRect(nullptr);
}

void CUIControlButtonToggleChapterP50C4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    InvalidateRect(nullptr);
}

bool CUIControlButtonToggleChapterP50C4::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    m_drawn = CResRef();
    if (m_picture.IsEmpty() || m_picture == "NONE")
        return true;
    CResRef name = m_picture;
    CVidBitmap bitmap(name);
    uint16_t nBits = ResourceExists(name, RES_TYPE_BMP) ? bitmap.GetBitCount() : 0;
    if (nBits != 8 && nBits != 24) {
        name = "noportlg";
        bitmap.SetResRef(name);
        nBits = ResourceExists(name, RES_TYPE_BMP) ? bitmap.GetBitCount() : 0;
        if (nBits != 8 && nBits != 24)
            return true;
    }
    const CRect r = GetScreenRect();
    bitmap.Render(r.left, r.top, r, 0);
    m_drawn = name;
    return true;
}

void CUIControlButtonPriestSpellP2C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    StepSpellBook(g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetPriestSpellScreen() : nullptr, -1);
}

void CUIControlButtonPriestSpellP2C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    StepSpellBook(g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetPriestSpellScreen() : nullptr, 1);
}

void CUIControlButtonWizSpellP2C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    StepSpellBook(g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWizSpellScreen() : nullptr, -1);
}

void CUIControlButtonWizSpellP2C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    StepSpellBook(g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWizSpellScreen() : nullptr, 1);
}

void RegisterScreenButtonClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP8C54);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP2C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP21C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP18C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP18C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP18C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP0C12);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP11C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP11C3);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP13C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonCharGenP25C14);
    OSTREL_REGISTER_CONTROL(CUIControlButtonHelpP3C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleChapterP50C4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonInventoryP2C50);
    OSTREL_REGISTER_CONTROL(CUIControlButtonImageHelpP4C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPriestSpellP2C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPriestSpellP2C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP2C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP2C2);
}
