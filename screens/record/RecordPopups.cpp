// The record screen's popup stack, the per-panel dispatch, the message
// panels and the rest request.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "resource/TlkTable.h"
#include "sound/Sound.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace record_popups {

constexpr uint32_t kExportPanel = 13, kExportEdit = 6;
constexpr uint8_t kNoHatedRace = 255;
constexpr uint32_t kPlainClassKit = 0x4000;
// The school picks that each wizard spell level asks of a specialist.
constexpr int32_t kSchoolPicksByLevel[11] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr uint32_t kSpecialistKits[] = {0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x80000000};
constexpr int32_t kRestHours = 255;

bool IsBlank(const CString& strText)
{
    for (const char* p = strText; *p != '\0'; p++) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    }
    return true;
}

}  // namespace record_popups

CUIPanel* CScreenRecord::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

uint32_t CScreenRecord::GetTopPanelId() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop->GetId() : 0;
}

void CScreenRecord::EnableMainPanels(bool bEnable)
{
    if (bEnable)
        PlayGUISound("GAM_04");
    for (uint32_t nPanel : {kMainPanel, kSidePanel, kPortraitPanel})
        EnablePanel(nPanel, bEnable);
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
}

// ---- The stack ----

void CScreenRecord::ShowPopup(uint32_t nPanelId, CGameSprite* pCreature)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPopup())
        EnablePanel(pTop->GetId(), false);
    else
        EnableMainPanels(false);
    m_lPopupPanels.AddTail(pPanel);
    InitPopupPanel(*pPanel, pCreature);
    ShowPopupPanel(nPanelId, true);
    EnablePanel(nPanelId, true);
    UpdatePopupPanel(nPanelId, pCreature);
}

void CScreenRecord::HidePopup(CGameSprite* pCreature)
{
    ReleaseCapture();
    if (m_lPopupPanels.IsEmpty())
        return;
    CUIPanel* pClosed = m_lPopupPanels.RemoveTail();
    ShowPopupPanel(pClosed->GetId(), false);
    if (CUIPanel* pTop = GetTopPopup()) {
        ShowPopupPanel(pTop->GetId(), true);
        EnablePanel(pTop->GetId(), true);
        UpdatePopupPanel(pTop->GetId(), pCreature);
        return;
    }
    EnableMainPanels(true);
    UpdateMainPanel(false);
}

void CScreenRecord::InitPopupPanel(CUIPanel& panel, CGameSprite* pCreature)
{
    // The other panels' bodies come with their flows.
    switch (panel.GetId()) {
    case kOneButtonMessage:
    case kTwoButtonMessage: InitMessagePanel(panel); break;
    // The level-up and class-change panels.
    case kLevelUpPanel: ResetLevelUpPanel(pCreature); break;
    case 7: ResetThiefSkillPanel(pCreature); break;
    case 15: ResetDualClassProficiencyPanel(pCreature); break;
    // The choice panels.
    case kSpellPanel: ResetSpellChoicePanel(pCreature); break;
    case 16: ResetHatedRacePanel(pCreature); break;
    default: break;
    }
}

void CScreenRecord::UpdatePopupPanel(uint32_t nPanelId, CGameSprite* pCreature)
{
    uint32_t nWheel = 0;
    switch (nPanelId) {
    // The level-up and class-change panels.
    case kLevelUpPanel: UpdateLevelUpPanel(pCreature); return;
    case 7: UpdateThiefSkillPanel(pCreature); return;
    case 15: UpdateDualClassProficiencyPanel(pCreature); return;
    // The choice panels.
    case kSpellPanel: UpdateSpellChoicePanel(pCreature); return;
    case 16: UpdateHatedRacePanel(pCreature); return;
    case kBiographyPanel: nWheel = 1; break;
    case kBiographyEditPanel: nWheel = 6; break;
    case kClassDescriptionPanel: nWheel = 1; break;
    default: return;
    }
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel != nullptr)
        SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(nWheel)));
}

bool CScreenRecord::IsDoneButtonEnabled(CGameSprite* pCreature)
{
    using namespace record_popups;
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return false;
    switch (pTop->GetId()) {
    case 3: return m_nProficiencyPoints == 0 && m_nThiefSkillPoints == 0;
    case 5: return m_nDualClassStep >= 2;
    case 6: return m_nDualClassTarget != 0;
    case 7: return m_nThiefSkillPoints == 0;
    case 8: {
        if (m_nPanel8Mode == 1) {
            if (m_nAbilitiesToChoose == 0)
                return true;
            for (uint32_t n = 0; n <= 24; n++) {
                auto* pButton = dynamic_cast<CUIControlButtonToggle*>(pTop->GetControl(n));
                if (pButton != nullptr && pButton->IsActive() && !pButton->IsSelected())
                    return false;
            }
            return true;
        }
        if (m_nSpellsToPick != 0)
            return false;
        if (pCreature != nullptr && (pCreature->GetKit() & kPlainClassKit) != 0)
            return true;
        const int32_t nNeeded = m_nSpellLevel <= 10 ? kSchoolPicksByLevel[m_nSpellLevel] : 0;
        return m_nSchoolPicks >= nNeeded;
    }
    case 9:
    case 10: return false;
    case 11: return m_nScriptChoice >= 0;
    case 13: {
        auto* pEdit = dynamic_cast<CUIControlEdit*>(pTop->GetControl(kExportEdit));
        return pEdit != nullptr && !IsBlank(pEdit->GetText());
    }
    case 14:
        for (uint32_t nKit : kSpecialistKits) {
            if (uint32_t(m_nKitValue) == nKit)
                return true;
        }
        return false;
    case 15: return m_nProficiencyPoints == 0;
    case 16: return pCreature != nullptr && pCreature->GetBaseStats().m_hatedRace != kNoHatedRace;
    case 19: return m_customPortraitChoices[0] >= 0;
    case 20: return m_nSoundSetChoice >= 0;
    case 4:
    case 12:
    case 17:
    case 18:
    case 21:
    case 22:
    case 23:
    case 24: return true;
    default: return false;
    }
}

// The Done actions of the table; the flows' own come with them.
void CScreenRecord::RunPopupDone(uint32_t nPanelId, CGameSprite* pCreature)
{
    switch (nPanelId) {
    case 4:
    case 12:
    case 21:
    case 22:
    case 24: HidePopup(pCreature); break;
    case 6:
    case 7:
    case 16:
        AdvanceDualClassStep();
        HidePopup(pCreature);
        break;
    case 14:
        AdvanceDualClassStep();
        HidePopup(pCreature);
        HidePopup(pCreature);
        break;
    // The level-up and class-change flows.
    case kLevelUpPanel: OnLevelUpDone(pCreature); break;
    case 5: OnDualClassDone(pCreature); break;
    case kSpellPanel: OnSpellPanelDone(pCreature); break;
    case 15: OnDualClassProficiencyDone(pCreature); break;
    default: break;
    }
}

void CScreenRecord::RunPopupCancel(uint32_t nPanelId, CGameSprite* pCreature)
{
    switch (nPanelId) {
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 14:
    case 15:
    case 16:
    case 22:
    case 23:
    case 24: HidePopup(pCreature); break;
    // The level-up and class-change flows.
    case kLevelUpPanel: CancelLevelUp(pCreature); break;
    case 5: CancelDualClass(pCreature); break;
    case kSpellPanel: OnSpellPanelCancel(pCreature); break;
    default: break;
    }
}

void CScreenRecord::OnDoneButtonClick()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return;
    if (pTop->GetId() == kOneButtonMessage || pTop->GetId() == kTwoButtonMessage) {
        OnPopupResult(0);
        return;
    }
    CGameSprite* pCreature = ShownCreature();
    if (pCreature == nullptr || !IsDoneButtonEnabled(pCreature))
        return;
    if (m_bFromCharGen) {
        pCreature->SetLevellingUp(false);
        FinishLevelUp(pCreature);
        m_bFromCharGen = false;
        if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCharGenScreen() != nullptr)
            SelectEngine(g_pOstrelMesoth->GetCharGenScreen());
        return;
    }
    RunPopupDone(pTop->GetId(), pCreature);
}

void CScreenRecord::OnCancelButtonClick()
{
    CUIPanel* pTop = GetTopPopup();
    CGameSprite* pCreature = ShownCreature();
    if (pTop == nullptr || pCreature == nullptr)
        return;
    RunPopupCancel(pTop->GetId(), pCreature);
    GetManager()->InvalidateRect(nullptr);
}

void CScreenRecord::CloseAllPopups()
{
    // Cancel undoes what a popup changed; a popup that its Cancel leaves
    // open (the creature is gone, or its flow has no Cancel yet) is closed
    // as it stands, so that leaving the screen never waits.
    while (!m_lPopupPanels.IsEmpty()) {
        const int nBefore = m_lPopupPanels.GetCount();
        OnCancelButtonClick();
        if (m_lPopupPanels.GetCount() >= nBefore)
            HidePopup(ShownCreature());
    }
}

void CScreenRecord::OnCharacterChanged(int32_t nObjectId)
{
    CScreenBase::RedrawPortraitOf(nObjectId);
    CVisGame* pGame = Game();
    if (pGame == nullptr || !m_lPopupPanels.IsEmpty())
        return;
    if (pGame->GetPartyMemberId(GetPortraitSelection()) == nObjectId)
        UpdateMainPanel(false);
}

// ---- Messages ----

void CScreenRecord::SetMessageButtonText(int nIndex, uint32_t nStrref)
{
    if (nIndex == 0 || nIndex == 1)
        m_messageButtonStrrefs[nIndex] = nStrref;
}

uint32_t CScreenRecord::GetMessageButtonText(int nIndex) const
{
    return nIndex == 0 || nIndex == 1 ? m_messageButtonStrrefs[nIndex] : 0;
}

void CScreenRecord::ShowMessage(int32_t nId, uint32_t nStrref, uint32_t nButton0, int64_t nButton1)
{
    m_nMessageId = nId;
    m_nMessageStrref = nStrref;
    SetMessageButtonText(0, nButton0);
    if (nButton1 >= 0)
        SetMessageButtonText(1, uint32_t(nButton1));
    ShowPopup(nButton1 >= 0 ? kTwoButtonMessage : kOneButtonMessage, ShownCreature());
}

void CScreenRecord::InitMessagePanel(CUIPanel& panel)
{
    m_nMessageButtons = panel.GetId() == kOneButtonMessage ? 1 : 2;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(m_nMessageStrref, text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kMessageText))) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (int32_t n = 0; n < m_nMessageButtons; n++)
        SetControlTextStrref(panel.GetId(), uint32_t(n), int32_t(m_messageButtonStrrefs[n]));
}

void CScreenRecord::OnPopupResult(int32_t nButton)
{
    CVisGame* pGame = Game();
    CGameSprite* pCreature =
        pGame != nullptr ? class_parts::FindCreature(pGame->GetPartyMemberId(GetPortraitSelection())) : nullptr;
    if (pCreature == nullptr)
        return;
    HidePopup(pCreature);
    if (nButton != 0)
        return;
    switch (m_nMessageId) {
    case kMessageRest: pGame->RequestRest(record_popups::kRestHours, 1, 0, 1, 0); break;
    case kMessageSpellPicks: {
        if (TakePendingPicks(*pCreature)) {
            ShowPopup(kSpellPanel, pCreature);
            return;
        }
        pCreature->ClearPendingWizardPicks();
        break;
    }
    case kMessageLevelUpItems:
    case kMessageLevelUpWeapons: FinishLevelUp(pCreature); break;
    case kMessageDualClassItems:
    case kMessageDualClassWeapons:
        StripClassFeatures(pCreature, m_nDualClassTarget, true);
        ApplyDualClass(pCreature, m_nDualClassTarget);
        HidePopup(pCreature);
        break;
    // The export step after the close comes with that flow.
    default: break;
    }
}

void CScreenRecord::OnRestButtonClick()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || class_parts::FindCreature(pGame->GetPartyMemberId(GetPortraitSelection())) == nullptr)
        return;
    uint32_t nReason = 0;
    if (!pGame->ArePartyMembersTogether(nReason, 0))
        ShowMessage(kMessageRestApart, nReason, 11973);
    else if (pGame->GetOptions().m_bOverConfirmEverything == 0)
        pGame->RequestRest(record_popups::kRestHours, 1, 0, 1, 0);
    else
        ShowMessage(kMessageRest, 15358, 17199, 13727);
}
