// The stored-spell panels' control classes.

#include "screens/spells/StoredSpellControls.h"

#include "app/OstrelMesoth.h"
#include "creature/SpellLink.h"
#include "screens/spells/ScreenWizSpell.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kStoredDoneStrref = 11973, kStoredCancelStrref = 13727, kStoredRemoveTip = 32295,
                  kStoredOpenTip = 11941, kStoredToggleStrref = 7204;
constexpr uint16_t kStoredArrowFrame[2] = {66, 64};  // next, previous; one more while pressed
constexpr const char* kStoredArrowCell = "GUIBTACT";
constexpr uint32_t kStoredFirstChosen = 22;

CScreenWizSpell* StoredWizardScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWizSpellScreen() : nullptr;
}

CString StoredControlText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

// The spell's icon with its last letter "B"; empty without a resource or
// an icon. The tooltip becomes the spell's name for a valid spell.
CResRef StoredIcon(const CResRef& spell, CUIControlBase& control)
{
    CResRef icon;
    CSpellLink link(spell);
    if (!link.IsValid())
        return icon;
    control.SetToolTipStrref(int32_t(link.GetGenericName()));
    link.GetIcon(icon);
    uint8_t bytes[sizeof(CResRef)];
    icon.GetResRef(bytes);
    const size_t nLength = strnlen(reinterpret_cast<const char*>(bytes), sizeof bytes);
    if (nLength > 0) {
        bytes[nLength - 1] = uint8_t('B');
        icon.CopyResRef(bytes);
    }
    return icon;
}

bool SelectionOnTop()
{
    CScreenWizSpell* pScreen = StoredWizardScreen();
    return pScreen != nullptr && pScreen->GetPopup() == CScreenWizSpell::kSelectionPanel;
}

// The icon through the portrait drawer into the button's rectangle.
void DrawStoredIcon(const CRect& rButton, const CRect& rClip, const CResRef& icon, bool bGrey, uint16_t nCount)
{
    CRect rDraw = rButton;
    if (!rDraw.IntersectWith(rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) == 0))
        return;
    DrawPortrait(CPoint(rButton.left, rButton.top), CSize(rButton.Width(), rButton.Height()), rButton, icon,
                 bGrey ? kPortraitToneGrey : 0, nCount >= 2 ? nCount : 0, false, 0, false);
}

}  // namespace

// ---- The picked spells ----

CUIControlButtonWizSpellP6C22::CUIControlButtonWizSpellP6C22(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    SetInactiveRender(true);
}

void CUIControlButtonWizSpellP6C22::SetChosenSpell(const CResRef& spell, const CResRef& source)
{
    if (spell == m_spell)
        return;
    m_spell = spell;
    m_source = source;
    m_icon = CResRef();
    if (spell.IsEmpty())
        SetToolTipStrref(-1);
    else
        m_icon = StoredIcon(spell, *this);
    InvalidateRect(nullptr);
}

bool CUIControlButtonWizSpellP6C22::Render(bool bForce)
{
    if (!CUIControlButtonToggle::Render(bForce))
        return false;
    if (m_spell.IsEmpty() || m_icon.IsEmpty())
        return true;
    CRect r = GetScreenRect();
    if (m_bPressed != 0)
        r.OffsetRect(m_ptPressOffset.x, m_ptPressOffset.y);
    DrawStoredIcon(r, m_rClip, m_icon, m_bEnabled == 0, 0);
    return true;
}

void CUIControlButtonWizSpellP6C22::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWizSpell* pScreen = StoredWizardScreen();
    if (pScreen == nullptr)
        return;
    const CResRef source = m_source;
    pScreen->ClearChosenSpell(int32_t(m_nId - kStoredFirstChosen));
    pScreen->SpendChosenSource(source, true);
    pScreen->UpdateSelectionPanel();
}

// ---- The spells to pick ----

CUIControlButtonWizSpellP6C11::CUIControlButtonWizSpellP6C11(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
}

void CUIControlButtonWizSpellP6C11::SetEntry(const CResRef& spell, const CResRef& source, uint16_t nCount)
{
    m_spell = spell;
    m_source = source;
    m_nArrow = 0;
    if (spell.IsEmpty()) {
        SetToolTipStrref(-1);
        m_icon = CResRef();
        m_nCount = 0;
    } else {
        m_icon = StoredIcon(spell, *this);
        m_nCount = nCount;
    }
    InvalidateRect(nullptr);
}

void CUIControlButtonWizSpellP6C11::SetArrow(bool bPrevious)
{
    m_icon = kStoredArrowCell;
    m_nArrow = bPrevious ? kArrowPrevious : kArrowNext;
    m_spell = CResRef();
    InvalidateRect(nullptr);
}

bool CUIControlButtonWizSpellP6C11::OnLButtonDown(const CPoint& pt)
{
    return SelectionOnTop() && CUIControlButtonToggle::OnLButtonDown(pt);
}

void CUIControlButtonWizSpellP6C11::OnLButtonUp(const CPoint& pt)
{
    if (SelectionOnTop())
        CUIControlButtonToggle::OnLButtonUp(pt);
}

bool CUIControlButtonWizSpellP6C11::Render(bool bForce)
{
    if (SelectionOnTop()) {
        if (!CUIControlButtonToggle::Render(bForce))
            return false;
    } else if (!CUIControlBase::Render(bForce)) {
        return false;
    }
    if (m_spell.IsEmpty() && m_nArrow == 0)
        return true;
    const CRect r = GetScreenRect();
    if (m_nArrow != 0) {
        CRect rDraw = r;
        if (!rDraw.IntersectWith(m_rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) == 0))
            return true;
        CVidCell cell(m_icon);
        cell.SequenceSet(0);
        cell.FrameSet(uint16_t(kStoredArrowFrame[m_nArrow < 0 ? 1 : 0] + (m_bPressed != 0 ? 1 : 0)));
        cell.Render(r.left, r.top, rDraw, nullptr, 0, m_bEnabled == 0 ? kDrawPlain : 0, -1);
        return true;
    }
    DrawStoredIcon(r, m_rClip, m_icon, m_bEnabled == 0, m_nCount);
    return true;
}

void CUIControlButtonWizSpellP6C11::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->OnChoiceClick(m_nArrow, m_spell, m_source);
}

// ---- The usable-flag buttons ----

CUIControlButtonUsableWizSpell::CUIControlButtonUsableWizSpell(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    ApplyUsable();
}

void CUIControlButtonUsableWizSpell::ApplyUsable()
{
    // The fields directly: the base's SetEnabled would come back here.
    const bool bUsable = m_bUsableFlag != 0;
    CUIControlButton::SetActive(bUsable);
    CUIControlButton::SetInactiveRender(bUsable);
    m_bEnabled = bUsable ? 1 : 0;
    if (m_bPressed == 0)
        SetFrameShown(bUsable ? m_nFrameUnpressed : m_nFrameDisabled);
    CUIControlButton::SetUsable(bUsable);
}

void CUIControlButtonUsableWizSpell::SetUsable(bool bUsable)
{
    m_bUsableFlag = bUsable ? 1 : 0;
    ApplyUsable();
    InvalidateRect(nullptr);
}

void CUIControlButtonUsableWizSpell::SetActive(bool bActive)
{
    (void)bActive;
    ApplyUsable();
}

void CUIControlButtonUsableWizSpell::SetInactiveRender(bool bRender)
{
    (void)bRender;
    ApplyUsable();
}

bool CUIControlButtonUsableWizSpell::OnLButtonDown(const CPoint& pt)
{
    return IsActive() && IsEnabled() && CUIControlButton::OnLButtonDown(pt);
}

void CUIControlButtonUsableWizSpell::OnLButtonUp(const CPoint& pt)
{
    if (IsActive() && IsEnabled())
        CUIControlButton::OnLButtonUp(pt);
}

bool CUIControlButtonUsableWizSpell::OnLButtonDblClk(const CPoint& pt)
{
    return IsActive() && IsEnabled() && CUIControlButton::OnLButtonDblClk(pt);
}

CUIControlButtonWizSpellP7C43::CUIControlButtonWizSpellP7C43(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonUsableWizSpell(pPanel, record)
{
    SetToolTipStrref(kStoredRemoveTip);
}

void CUIControlButtonWizSpellP7C43::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->RemoveStoredSpell(int32_t(m_nId) - 43);
}

CUIControlButtonWizSpellP2C55::CUIControlButtonWizSpellP2C55(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonUsableWizSpell(pPanel, record)
{
    SetToolTipStrref(kStoredOpenTip);
}

void CUIControlButtonWizSpellP2C55::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWizSpell* pScreen = StoredWizardScreen();
    if (pScreen != nullptr && IsActive() && IsEnabled())
        pScreen->OpenStoredSpellList();
}

// ---- The selection's other controls ----

CUIControlButtonToggleWizSpellP6C8::CUIControlButtonToggleWizSpellP6C8(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    SetText(StoredControlText(kStoredToggleStrref));
}

void CUIControlButtonToggleWizSpellP6C8::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWizSpell* pScreen = StoredWizardScreen();
    if (pScreen != nullptr && IsActive() && IsEnabled())
        pScreen->ToggleSpellList();
}

CUIControlButtonWizSpellP6C29::CUIControlButtonWizSpellP6C29(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(StoredControlText(kStoredCancelStrref));
}

void CUIControlButtonWizSpellP6C29::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->AbandonSelection();
}

CUIControlButtonRepeatWizSpellP6C9::CUIControlButtonRepeatWizSpellP6C9(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record, kClickLeft)
{
}

void CUIControlButtonRepeatWizSpellP6C9::OnRepeat()
{
    CScreenWizSpell* pScreen = StoredWizardScreen();
    if (pScreen == nullptr)
        return;
    if (m_nId == 9)
        pScreen->LevelUp();
    else
        pScreen->LevelDown();
    pScreen->SetListPosition(0);
    pScreen->RebuildSpellList();
    pScreen->UpdateSelectionPanel();
}

void CUIControlScrollBarWizSpell::OnScroll()
{
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->ScrollStoredSpellsTo(GetThumbOffset(), GetTravel());
}

void CUIControlScrollBarWizSpell::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->ScrollStoredSpells(-1);
}

void CUIControlScrollBarWizSpell::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->ScrollStoredSpells(1);
}

void CUIControlScrollBarWizSpell::PageUp(int32_t nLines)
{
    (void)nLines;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->ScrollStoredSpells(-9);
}

void CUIControlScrollBarWizSpell::PageDown(int32_t nLines)
{
    (void)nLines;
    if (CScreenWizSpell* pScreen = StoredWizardScreen())
        pScreen->ScrollStoredSpells(9);
}

CUIControlTextDisplayWizSpellP6C4::CUIControlTextDisplayWizSpellP6C4(CUIPanel* pPanel,
                                                                     const CUIControlRecord& record)
    : CUIControlTextDisplay(pPanel, record)
{
    SetWantsMouseMove(true);
    SetHighlightColor(kChoiceTextColor);
    SetActive(true);
}

void CUIControlTextDisplayWizSpellP6C4::OnEntryClicked(int32_t nMarker)
{
    if (CScreenWizSpell* pScreen = StoredWizardScreen()) {
        pScreen->SelectCondition(nMarker);
        pScreen->UpdateSelectionPanel();
    }
}

void CUIControlTextDisplayWizSpellP6C6::OnEntryClicked(int32_t nMarker)
{
    if (CScreenWizSpell* pScreen = StoredWizardScreen()) {
        pScreen->SelectTarget(nMarker);
        pScreen->UpdateSelectionPanel();
    }
}

void RegisterStoredSpellControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP6C22);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP6C11);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP7C43);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP2C55);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWizSpellP6C8);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWizSpellP6C29);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatWizSpellP6C9);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarWizSpell);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayWizSpellP6C4);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayWizSpellP6C6);
}
