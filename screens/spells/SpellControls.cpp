// The control classes of "GUIPR" and "GUIMG".

#include "screens/spells/SpellControls.h"

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/SpellLink.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/spells/StoredSpellControls.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kEraseStrref = 63668;

CScreenPriestSpell* PriestScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetPriestSpellScreen() : nullptr; }
CScreenWizSpell* WizardScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWizSpellScreen() : nullptr; }

CString ControlText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

// A spell's book icon upper-cased with its last letter made nLetter; empty
// for a spell without a resource or an icon. pName takes the generic name
// of a spell that has a resource.
CResRef BookIcon(const CResRef& spell, char nLetter, uint32_t* pName = nullptr, bool* pValid = nullptr)
{
    CResRef icon;
    if (spell.IsEmpty())
        return icon;
    CSpellLink link(spell);
    if (!link.IsValid())
        return icon;
    if (pValid != nullptr)
        *pValid = true;
    if (pName != nullptr)
        *pName = link.GetGenericName();
    link.GetIcon(icon);
    icon.MakeUpper();
    uint8_t bytes[sizeof(CResRef)];
    icon.GetResRef(bytes);
    const size_t nLength = strnlen(reinterpret_cast<const char*>(bytes), sizeof bytes);
    if (nLength > 0) {
        bytes[nLength - 1] = uint8_t(nLetter);
        icon.CopyResRef(bytes);
    }
    return icon;
}

}  // namespace

// ---- The book's spell buttons ----

CUIControlButtonBookSpell::CUIControlButtonBookSpell(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft | kClickRight, 1)
{
    SetInactiveRender(true);
}

void CUIControlButtonBookSpell::SetSpell(const CResRef& spell)
{
    // The panel is rebuilt whenever anything of the book may have changed;
    // a spell that stays keeps its icon and tooltip, read from a resource
    // that does not change while the game runs.
    if (spell == m_spell && m_bSpellSet != 0)
        return;
    m_bSpellSet = 1;
    m_spell = spell;
    m_icon = CResRef();
    if (spell.IsEmpty()) {
        SetToolTipStrref(-1);
    } else {
        uint32_t nName = uint32_t(-1);
        bool bValid = false;
        m_icon = BookIcon(spell, 'C', &nName, &bValid);
        if (bValid)
            SetToolTipStrref(int32_t(nName));
    }
    InvalidateRect(nullptr);
}

void CUIControlButtonBookSpell::SetReady(bool bReady)
{
    if (m_bReady == (bReady ? 1 : 0))
        return;
    m_bReady = bReady ? 1 : 0;
    InvalidateRect(nullptr);
}

void CUIControlButtonBookSpell::SetFrame(bool bFrame)
{
    if (m_bFrame == (bFrame ? 1 : 0))
        return;
    m_bFrame = bFrame ? 1 : 0;
    InvalidateRect(nullptr);
}

bool CUIControlButtonBookSpell::OnLButtonDown(const CPoint& pt)
{
    (void)pt;
    if (!IsActive() || (m_nClickFlags & kClickLeft) == 0)
        return false;
    SetFrameShown(m_nFramePressed);
    m_bPressed = 1;
    if (CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr)
        pManager->SetCapture(this, CUIManager::kCaptureLeft);
    InvalidateRect(nullptr);
    return true;
}

void CUIControlButtonBookSpell::DrawCentred(CVidCell& cell, const CRect& rButton, uint32_t dwFlags, int32_t nAlpha)
{
    CSize size;
    CPoint ptCentre;
    if (!cell.GetFrameSize(0xFFFF, -1, size) || !cell.GetFrameCenterPoint(0xFFFF, -1, ptCentre))
        return;
    CPoint pt(rButton.left + ptCentre.x, rButton.top + ptCentre.y);
    if (rButton.Width() > size.cx)
        pt.x += (rButton.Width() - size.cx) / 2;
    if (rButton.Height() > size.cy)
        pt.y += (rButton.Height() - size.cy) / 2;
    CRect rClip = rButton;
    if (!rClip.IntersectWith(m_rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rClip) == 0))
        return;
    cell.Render(pt.x, pt.y, rClip, nullptr, 0, dwFlags, nAlpha);
}

bool CUIControlButtonBookSpell::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    CScreenSpellBook* pScreen = Screen();
    const bool bDimmed = m_bReady == 0 || m_icon.IsEmpty();
    const uint32_t dwFlags = bDimmed ? kDimmedFlags : 0;
    const CRect rButton = GetScreenRect();
    if (m_bFrame != 0) {
        CResRef frame;
        frame = "SPELFRAM";
        CVidCell cell(frame);
        DrawCentred(cell, rButton, dwFlags, -1);
    }
    if (!m_icon.IsEmpty()) {
        CVidCell cell(m_icon);
        if (m_bReady == 0) {
            cell.m_rgbTint = kNotReadyTint;
            DrawCentred(cell, rButton, dwFlags | VID_FLAG_TINT, kNotReadyAlpha);
        } else {
            DrawCentred(cell, rButton, dwFlags, -1);
        }
    }
    if (pScreen != nullptr)
        pScreen->DrawFlashIfTarget(this);
    return true;
}

void CUIControlButtonBookSpell::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSpellBook* pScreen = Screen())
        pScreen->OnSlotClick(m_nId);
}

void CUIControlButtonBookSpell::OnRButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSpellBook* pScreen = Screen())
        pScreen->DescribeSpell(m_spell, m_nId);
}

CScreenSpellBook* CUIControlButtonPriestSpell::Screen() const { return PriestScreen(); }
CScreenSpellBook* CUIControlButtonWizSpell::Screen() const { return WizardScreen(); }

// ---- The large icon ----

CUIControlButtonStoreP14C2::CUIControlButtonStoreP14C2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0, 1)
{
    SetInactiveRender(true);
}

void CUIControlButtonStoreP14C2::SetSpell(const CResRef& spell)
{
    m_spell = spell;
    m_icon = BookIcon(spell, 'B');
    InvalidateRect(nullptr);
}

bool CUIControlButtonStoreP14C2::Render(bool bForce)
{
    if (m_icon.IsEmpty() || !CUIControlBase::Render(bForce))
        return false;
    CVidCell cell(m_icon);
    CPoint ptCentre;
    CSize size;
    if (!cell.GetFrameCenterPoint(0xFFFF, -1, ptCentre) || !cell.GetFrameSize(0xFFFF, -1, size))
        return false;
    const CRect r = GetScreenRect();
    CRect rClip = r;
    if (!rClip.IntersectWith(m_rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rClip) == 0))
        return false;
    cell.Render(r.left + (r.Width() - size.cx) / 2 + ptCentre.x, r.top + (r.Height() - size.cy) / 2 + ptCentre.y, rClip,
                nullptr, 0, 0, -1);
    return true;
}

// ---- The priest screen's popups and toggles ----

CUIControlButtonPriestSpellP3C5::CUIControlButtonPriestSpellP3C5(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(ControlText(CScreenSpellBook::kDoneStrref));
}

void CUIControlButtonPriestSpellP3C5::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenPriestSpell* pScreen = PriestScreen())
        pScreen->OnPopupDone();
}

CUIControlButtonPriestSpellP4::CUIControlButtonPriestSpellP4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonPriestSpellP4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenPriestSpell* pScreen = PriestScreen())
        pScreen->OnPopupButton(int32_t(m_nId));
}

CUIControlButtonTogglePriestSpellP2C55::CUIControlButtonTogglePriestSpellP2C55(CUIPanel* pPanel,
                                                                               const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
}

void CUIControlButtonTogglePriestSpellP2C55::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenPriestSpell* pScreen = PriestScreen())
        pScreen->SetSpellLevel(int32_t(m_nId) - 55);
}

// ---- The wizard screen's ----

CUIControlButtonWizSpellP3C5::CUIControlButtonWizSpellP3C5(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(ControlText(CScreenSpellBook::kDoneStrref));
}

void CUIControlButtonWizSpellP3C5::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = WizardScreen())
        pScreen->OnPopupDone();
}

CUIControlButtonWizSpellP3C6::CUIControlButtonWizSpellP3C6(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(ControlText(kEraseStrref));
}

void CUIControlButtonWizSpellP3C6::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = WizardScreen())
        pScreen->OnEraseClick();
}

CUIControlButtonWizSpellP4::CUIControlButtonWizSpellP4(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

void CUIControlButtonWizSpellP4::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = WizardScreen())
        pScreen->OnPopupButton(int32_t(m_nId));
}

CUIControlButtonToggleWizSpellP2C56::CUIControlButtonToggleWizSpellP2C56(CUIPanel* pPanel,
                                                                         const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
}

void CUIControlButtonToggleWizSpellP2C56::OnLButtonClick(const CPoint& pt)
{
    CUIControlButtonToggle::OnLButtonClick(pt);
    if (CScreenWizSpell* pScreen = WizardScreen()) {
        pScreen->SetSpellLevel(int32_t(m_nId) - 56);
        CScreenBase::PlayGUISound("GAM_05");
    }
}

void RegisterSpellControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonPriestSpell);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpell);
    OSTREL_REGISTER_CONTROL(CUIControlButtonStoreP14C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPriestSpellP3C5);
    OSTREL_REGISTER_CONTROL(CUIControlButtonPriestSpellP4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonTogglePriestSpellP2C55);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP3C5);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP3C6);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP4);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWizSpellP2C56);
    RegisterStoredSpellControlClasses();
}
