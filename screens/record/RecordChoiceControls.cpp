// The record screen's choice-panel controls.

#include "screens/record/RecordChoiceControls.h"

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/SpellLink.h"
#include "screens/record/ScreenRecord.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace record_choice_controls {

CScreenRecord* Screen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetRecordScreen() : nullptr; }

constexpr int32_t kSchoolMarkAlpha = 0xA0;
constexpr int32_t kHatedRacePage = 5;  // the most a page moves

}  // namespace record_choice_controls

CUIControlButtonRecordP8C0::CUIControlButtonRecordP8C0(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    SetInactiveRender(true);
}

void CUIControlButtonRecordP8C0::SetSpell(const CResRef& spell)
{
    if (spell == m_spell)
        return;
    m_spell = spell;
    m_icon = CResRef();
    if (spell.IsEmpty()) {
        SetToolTipStrref(-1);
    } else {
        CSpellLink link(spell);
        if (link.IsValid()) {
            CResRef icon;
            link.GetIcon(icon);
            uint8_t bytes[sizeof(CResRef)];
            icon.GetResRef(bytes);
            const size_t nLength = strnlen(reinterpret_cast<const char*>(bytes), sizeof bytes);
            if (nLength > 0) {
                bytes[nLength - 1] = uint8_t('B');
                m_icon.CopyResRef(bytes);
            }
            SetToolTipStrref(int32_t(link.GetGenericName()));
        }
    }
    InvalidateRect(nullptr);
}

void CUIControlButtonRecordP8C0::SetSchoolMark(bool bMark)
{
    if (m_bSchoolMark == bMark)
        return;
    m_bSchoolMark = bMark;
    InvalidateRect(nullptr);
}

bool CUIControlButtonRecordP8C0::Render(bool bForce)
{
    if (!CUIControlButtonToggle::Render(bForce))
        return false;
    if (m_icon.IsEmpty())
        return true;
    const CRect rButton = GetScreenRect();
    CRect rDraw = rButton;
    if (!rDraw.IntersectWith(m_rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) == 0))
        return true;
    DrawPortrait(CPoint(rButton.left, rButton.top), CSize(rButton.Width(), rButton.Height()), rButton, m_icon,
                 m_bEnabled == 0 ? kPortraitToneGrey : 0, 0, false, 0, false);
    if (m_bSchoolMark) {
        CResRef mark;
        mark = "SPELLTIN";
        CVidCell cell(mark);
        cell.SequenceSet(0);
        cell.FrameSet(0);
        CSize size;
        CPoint ptCentre;
        if (cell.GetFrameSize(0xFFFF, -1, size) && cell.GetFrameCenterPoint(0xFFFF, -1, ptCentre))
            cell.Render(rButton.left + ptCentre.x, rButton.top + ptCentre.y, rDraw, nullptr, 0, VID_FLAG_ALPHA,
                        record_choice_controls::kSchoolMarkAlpha);
    }
    return true;
}

void CUIControlButtonRecordP8C0::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenRecord* pScreen = record_choice_controls::Screen();
    if (pScreen == nullptr)
        return;
    if (pScreen->GetPanel8Mode() == 1)
        pScreen->OnAbilityChoiceClick(m_nId);
    else
        pScreen->OnSpellChoiceClick(m_nId);
}

// ---- The hated-race panel ----

CUIControlButtonToggleRecordP16C2::CUIControlButtonToggleRecordP16C2(CUIPanel* pPanel,
                                                                     const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
}

void CUIControlButtonToggleRecordP16C2::OnLButtonClick(const CPoint& pt)
{
    CUIControlButtonToggle::OnLButtonClick(pt);
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->OnHatedRaceToggle(m_nId);
}

CUIControlScrollBarRecordP16C1::CUIControlScrollBarRecordP16C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

void CUIControlScrollBarRecordP16C1::OnScroll()
{
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->DragHatedRaceRows(GetThumbOffset(), GetDragRange());
}

void CUIControlScrollBarRecordP16C1::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->MoveHatedRaceRows(-1);
}

void CUIControlScrollBarRecordP16C1::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->MoveHatedRaceRows(1);
}

void CUIControlScrollBarRecordP16C1::PageUp(int32_t nLines)
{
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->MoveHatedRaceRows(-std::clamp(nLines, 0, record_choice_controls::kHatedRacePage));
}

void CUIControlScrollBarRecordP16C1::PageDown(int32_t nLines)
{
    if (CScreenRecord* pScreen = record_choice_controls::Screen())
        pScreen->MoveHatedRaceRows(std::clamp(nLines, 0, record_choice_controls::kHatedRacePage));
}

void RegisterRecordChoiceControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP8C0);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleRecordP16C2);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarRecordP16C1);
}
