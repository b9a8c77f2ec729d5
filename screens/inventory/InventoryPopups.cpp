// The inventory screen's popup stack, its message boxes, resting and the
// message area of the main panel.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/inventory/InventoryControls.h"
#include "screens/inventory/ScreenInventory.h"
#include "sound/Sound.h"
#include "ui/GameCursor.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace inventory_popups {

constexpr uint32_t kMessageTextArea = 3;
constexpr uint8_t kRestDream = 255;
constexpr uint32_t kOkText = 11973, kRestQuestion = 15358, kRestText = 17199, kCancelText = 13727;

void PlayStringSound(const CTlkString& text)
{
    if (text.m_sound.m_resRef.IsEmpty())
        return;
    CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
    sound.SetChannel(0, nullptr);
    sound.SetFireAndForget(1);
    sound.Play(false);
}

}  // namespace inventory_popups

CUIPanel* CScreenInventory::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

uint32_t CScreenInventory::GetTopPopupId() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop->GetId() : 0;
}

void CScreenInventory::EnableMainPanels(bool bEnable)
{
    if (bEnable)
        PlayGUISound("GAM_04");
    for (uint32_t nPanel : {kMainPanel, kSidePanel, kPortraitPanel})
        EnablePanel(nPanel, bEnable);
    if (bEnable) {
        UpdatePortraits(kPortraitPanel);
        UpdateScreenButtons();
    }
}

void CScreenInventory::ShowPopup(uint32_t nPanelId)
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
    if (nPanelId >= kOneButtonMessage && nPanelId <= kThreeButtonMessage)
        InitMessageBox(*pPanel);
    else if (nPanelId == kDescriptionPanel)
        InitDescriptionPanel();
    else if (nPanelId == kAbilityPanel)
        InitAbilityPanel();
    ShowPopupPanel(nPanelId, true);
    EnablePanel(nPanelId, true);
    RefreshPopup(nPanelId);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetToolTip(-1, nullptr, CString());
    UpdateCursor();
}

void CScreenInventory::ClosePopup()
{
    ReleaseCapture();
    if (m_lPopupPanels.IsEmpty())
        return;
    CUIPanel* pClosed = m_lPopupPanels.RemoveTail();
    ShowPopupPanel(pClosed->GetId(), false);
    if (CUIPanel* pTop = GetTopPopup()) {
        ShowPopupPanel(pTop->GetId(), true);
        EnablePanel(pTop->GetId(), true);
        RefreshPopup(pTop->GetId());
    } else {
        EnableMainPanels(true);
        UpdateMainPanel(true);
    }
    UpdateCursor();
}

void CScreenInventory::RefreshPopup(uint32_t nPanelId)
{
    CUIPanel* pPanel = Panel(nPanelId);
    if (pPanel == nullptr)
        return;
    if (nPanelId == kSplitPanel) {
        RefreshSplitPanel();
        return;
    }
    if (nPanelId == kDescriptionPanel) {
        RefreshDescriptionPanel(true);
        return;
    }
    if (nPanelId == kAbilityPanel) {
        RefreshAbilityPanel();
        return;
    }
    if (nPanelId >= kOneButtonMessage && nPanelId <= kThreeButtonMessage) {
        for (int32_t n = 0; n < m_nMessageButtons; n++) {
            if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(uint32_t(n))))
                pButton->SetEnabled(IsMessageButtonEnabled(n));
        }
    }
    pPanel->InvalidateRect(nullptr);
}

void CScreenInventory::OnPopupDone()
{
    const uint32_t nTop = GetTopPopupId();
    if (nTop == 0)
        return;
    if (nTop == kOneButtonMessage || nTop == kTwoButtonMessage) {
        OnMessageButton(0);
        return;
    }
    if (nTop == kThreeButtonMessage || ShownSprite() == nullptr)
        return;
    if (nTop == kSplitPanel) {
        const int32_t nSlot = m_nPopupSlot;
        const int32_t nCount = m_nSplitCount;
        m_nPopupSlot = -1;
        ClosePopup();
        if (nCount > 0)
            SwapWithSlot(nSlot, false, uint16_t(nCount), true);
    } else if (nTop == kDescriptionPanel) {
        m_nPopupSlot = -1;
        ClosePopup();
    } else if (nTop == kAbilityPanel) {
        ApplyAbilityChoice();
    }
    // The colour picker (3) applies its choice with that panel's own work.
}

void CScreenInventory::OnPopupCancel()
{
    const uint32_t nTop = GetTopPopupId();
    if (nTop == kSplitPanel || nTop == kDescriptionPanel)
        m_nPopupSlot = -1;
    if (nTop == kAbilityPanel)
        m_pAbilityButtons.reset();
    if (nTop != 0)
        ClosePopup();
}

// ---- Message boxes ----

void CScreenInventory::ShowMessageBox(int32_t nKind, uint32_t nText, const uint32_t* pButtons, int32_t nButtons)
{
    nButtons = nButtons < 1 ? 1 : nButtons > 3 ? 3 : nButtons;
    m_nMessageKind = nKind;
    m_nMessageText = nText;
    for (int32_t n = 0; n < 3; n++)
        m_nMessageButtonText[n] = n < nButtons ? pButtons[n] : 0;
    ShowPopup(kOneButtonMessage + uint32_t(nButtons) - 1);
}

void CScreenInventory::InitMessageBox(CUIPanel& panel)
{
    using namespace inventory_popups;
    m_nMessageButtons = int32_t(panel.GetId() - kOneButtonMessage) + 1;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(m_nMessageText, text);
    PlayStringSound(text);
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kMessageTextArea))) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (int32_t n = 0; n < m_nMessageButtons; n++)
        SetControlTextStrref(panel.GetId(), uint32_t(n), int32_t(m_nMessageButtonText[n]));
}

bool CScreenInventory::IsMessageButtonEnabled(int32_t nButton)
{
    switch (m_nMessageKind) {
    case kMessageRest: return nButton == 0 || nButton == 1;
    case kMessageIdentify: return IsIdentifyOptionEnabled(nButton);
    default: return nButton == 0;
    }
}

void CScreenInventory::OnMessageButton(int32_t nButton)
{
    const uint32_t nTop = GetTopPopupId();
    if (nTop < kOneButtonMessage || nTop > kThreeButtonMessage || !IsMessageButtonEnabled(nButton))
        return;
    ClosePopup();
    if (m_nMessageKind == kMessageRest && nButton == 0) {
        if (CVisGame* pGame = Game())
            pGame->RequestRest(inventory_popups::kRestDream, 1, 0, 1, 0);
    } else if (m_nMessageKind == kMessageIdentify && nButton != 2) {
        if (nButton == 0)
            IdentifyBySpell();
        else
            IdentifyByItem();
        PlayGUISound("CAS_P04");
    }
}

void CScreenInventory::OnRest()
{
    using namespace inventory_popups;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nReason = 0;
    if (!pGame->ArePartyMembersTogether(nReason, 0)) {
        const uint32_t buttons[] = {kOkText};
        ShowMessageBox(kMessageRestApart, nReason, buttons, 1);
    } else if (pGame->GetOptions().m_bOverConfirmEverything != 0) {
        const uint32_t buttons[] = {kRestText, kCancelText};
        ShowMessageBox(kMessageRest, kRestQuestion, buttons, 2);
    } else {
        pGame->RequestRest(kRestDream, 1, 0, 1, 0);
    }
}

// ---- The message area ----

void CScreenInventory::ShowMessage(int32_t nStrref, uint32_t nColor)
{
    if (g_pMesoth == nullptr || g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(this))
        return;
    CUIPanel* pMain = Panel(kMainPanel);
    auto* pArea = pMain != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pMain->GetControl(kMessageArea)) : nullptr;
    if (pArea == nullptr)
        return;
    pArea->RemoveAll();
    m_nShownMessage = nStrref;
    if (nStrref == -1)
        return;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(nStrref), text);
    pArea->SetColors(nColor, nColor);
    pArea->DisplayString(CString(), text.m_szText, nColor, nColor, -1, false);
    inventory_popups::PlayStringSound(text);
}
