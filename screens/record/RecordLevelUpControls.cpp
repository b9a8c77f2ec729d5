// The record screen's point-allotment controls.

#include "screens/record/RecordLevelUpControls.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "screens/record/RecordControls.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace record_levelup_controls {

CScreenRecord* Screen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetRecordScreen() : nullptr; }

uint32_t PanelIdOf(const CUIControlBase& control)
{
    return control.GetPanel() != nullptr ? control.GetPanel()->GetId() : 0;
}

// The page moves of each list bar.
int32_t PageLimit(uint32_t nBar)
{
    switch (nBar) {
    case 108: return 6;
    case 78: return 7;
    default: return 3;
    }
}

}  // namespace record_levelup_controls

CUIControlButtonRecordP3C126::CUIControlButtonRecordP3C126(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, 13955);
    SetText(strText);
}

void CUIControlButtonRecordP3C126::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenRecord* pScreen = record_levelup_controls::Screen();
    if (pScreen == nullptr || pScreen->IsFromCharGen())
        return;
    CGameSprite* pCreature = pScreen->ShownCreature();
    if (pCreature == nullptr)
        return;
    pScreen->SetPanel8Mode(1);
    pScreen->ShowPopup(CScreenRecord::kSpellPanel, pCreature);
}

// ---- Repeat buttons ----

CUIControlButtonRepeatRecordP3C1::CUIControlButtonRepeatRecordP3C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

void CUIControlButtonRepeatRecordP3C1::OnRepeat()
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnLevelUpProficiencyButton(m_nId);
}

CUIControlButtonRepeatRecordP3C17::CUIControlButtonRepeatRecordP3C17(CUIPanel* pPanel,
                                                                     const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

bool CUIControlButtonRepeatRecordP3C17::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive())
        return false;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnLevelUpThiefSkillPress(m_nId);
    return CUIControlButtonRepeat::OnLButtonDown(pt);
}

void CUIControlButtonRepeatRecordP3C17::OnRepeat()
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnLevelUpThiefSkillButton(m_nId);
}

CUIControlButtonRepeatRecordP7C9::CUIControlButtonRepeatRecordP7C9(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

bool CUIControlButtonRepeatRecordP7C9::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive() || !IsEnabled())
        return false;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen()) {
        int32_t nRow = 0;
        if (m_nId >= 16)
            nRow = int32_t(m_nId - 16) / 2 + 1;
        pScreen->OnAllotmentHotspot(7, uint32_t(5 + nRow));
    }
    return CUIControlButtonRepeat::OnLButtonDown(pt);
}

void CUIControlButtonRepeatRecordP7C9::OnRepeat()
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnThiefSkillPanelButton(m_nId);
}

CUIControlButtonRepeatRecordP15C50::CUIControlButtonRepeatRecordP15C50(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlButtonRepeat(pPanel, record)
{
}

bool CUIControlButtonRepeatRecordP15C50::OnLButtonDown(const CPoint& pt)
{
    if (!IsActive() || !IsEnabled())
        return false;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnAllotmentHotspot(15, 66 + (m_nId - 50) / 2);
    return CUIControlButtonRepeat::OnLButtonDown(pt);
}

void CUIControlButtonRepeatRecordP15C50::OnRepeat()
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnDualClassProficiencyButton(m_nId);
}

// ---- Stars ----

CUIControlButtonImageRecordP3C48::CUIControlButtonImageRecordP3C48(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
}

bool CUIControlButtonImageRecordP3C48::IsLit() const
{
    CScreenRecord* pScreen = record_levelup_controls::Screen();
    CVisGame* pGame = Game();
    CGameSprite* pCreature = pScreen != nullptr ? pScreen->ShownCreature() : nullptr;
    if (pCreature == nullptr || pGame == nullptr)
        return false;
    const bool bSecond = record_levelup_controls::PanelIdOf(*this) == 15;
    const uint32_t nIndex = bSecond ? m_nId : m_nId - 48;
    const int32_t nRow = pScreen->GetFirstProficiencyRow() + int32_t(nIndex / 5);
    const int16_t nId = int16_t(pGame->GetRules().GetWeaponProficiencyId(nRow));
    const int32_t nValue = bSecond ? pCreature->GetProficiencySecond(nId) : pCreature->GetProficiency(nId);
    return int32_t(nIndex % 5) < nValue;
}

bool CUIControlButtonImageRecordP3C48::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (!IsLit())
        return true;
    return DrawButton(m_nFrameUnpressed);
}

void CUIControlButtonRecordP15C0::InvalidateRect(const CRect* pRect)
{
    CUIControlButtonImageRecordP3C48::InvalidateRect(pRect);
    if (IsShown())
        m_nRedrawCount = int16_t(std::min<int32_t>(4 * g_nControlRedrawFrames, 0x7FFF));
}

// ---- Hotspots ----

void CUIControlButtonHotspotRecordP3C112::OnHotspot(const CPoint& pt)
{
    (void)pt;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnAllotmentHotspot(record_levelup_controls::PanelIdOf(*this), m_nId);
}

void CUIControlButtonHotspotRecordP7C5::OnHotspot(const CPoint& pt)
{
    (void)pt;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnAllotmentHotspot(7, m_nId);
}

void CUIControlButtonHotspotRecordP15C66::OnHotspot(const CPoint& pt)
{
    (void)pt;
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->OnAllotmentHotspot(15, m_nId);
}

// ---- Scroll bars ----

CUIControlScrollBarRecordAllotment::CUIControlScrollBarRecordAllotment(CUIPanel* pPanel,
                                                                       const CUIControlRecord& record)
    : CUIControlScrollBar(pPanel, record)
{
}

void CUIControlScrollBarRecordAllotment::Move(int32_t nDelta)
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->ScrollAllotmentList(record_levelup_controls::PanelIdOf(*this), m_nId, nDelta);
}

void CUIControlScrollBarRecordAllotment::OnScroll()
{
    if (CScreenRecord* pScreen = record_levelup_controls::Screen())
        pScreen->DragAllotmentList(record_levelup_controls::PanelIdOf(*this), m_nId, GetThumbOffset(),
                                   GetDragRange());
}

void CUIControlScrollBarRecordAllotment::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    CScreenRecord* pScreen = record_levelup_controls::Screen();
    if (pScreen == nullptr)
        return;
    const bool bProficiency = m_nId == 108 || m_nId == 78;
    const int32_t nFirst = bProficiency ? pScreen->GetFirstProficiencyRow() : pScreen->GetFirstThiefSkillRow();
    if (nFirst > 0)
        Move(-1);
}

void CUIControlScrollBarRecordAllotment::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    Move(1);
}

void CUIControlScrollBarRecordAllotment::PageUp(int32_t nLines)
{
    CScreenRecord* pScreen = record_levelup_controls::Screen();
    if (pScreen == nullptr)
        return;
    const bool bProficiency = m_nId == 108 || m_nId == 78;
    const int32_t nFirst = bProficiency ? pScreen->GetFirstProficiencyRow() : pScreen->GetFirstThiefSkillRow();
    const int32_t nStep = std::clamp(nLines, 0, record_levelup_controls::PageLimit(m_nId));
    Move(-std::min(nStep, nFirst));
}

void CUIControlScrollBarRecordAllotment::PageDown(int32_t nLines)
{
    Move(std::clamp(nLines, 0, record_levelup_controls::PageLimit(m_nId)));
}

void RegisterRecordLevelUpControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP3C126);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatRecordP3C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatRecordP3C17);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatRecordP7C9);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRepeatRecordP15C50);
    OSTREL_REGISTER_CONTROL(CUIControlButtonImageRecordP3C48);
    OSTREL_REGISTER_CONTROL(CUIControlButtonRecordP15C0);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarRecordP3C108);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarRecordP3C109);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarRecordP7C26);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarRecordP15C78);
}
