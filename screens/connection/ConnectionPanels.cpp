// The connection screen's popup stack, the fill and refresh of each panel,
// the confirm rule, its keys, mouse, initialisation and leaving.

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/connection/ConnectionControls.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/start/ScreenStart.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace conn_panels {

constexpr uint32_t kHostButton = 0, kJoinButton = 2, kProtocolButton = 3;
constexpr int32_t kStrrefProtocolButton = 13962, kStrrefProtocolCaption = 11316, kStrrefHostCaption = 11320;
constexpr int32_t kStrrefSavedGame = 13729, kStrrefContinue = 4383, kStrrefMainCampaign = 71175;
constexpr uint32_t kStartPasswordPopup = 11, kStartNamePopup = 7;
// Deactivated by the initialisation, in this order; panel 0 stays.
constexpr uint32_t kInactivePanels[] = {1, 6, 7, 8, 5, 21, 23, 19, 20, 22, 3, 4, 11, 12};
// The protocol toggles: protocol, capability and control.
struct CProtocolToggle {
    int32_t nProtocol;
    uint32_t nCaps, nControl;
};
constexpr CProtocolToggle kToggles[] = {{1, 1, 0}, {2, 8, 1}, {3, 2, 3}};
constexpr uint32_t kProtocolHidden[] = {1, 0, 3, 9, 2, 10};

COstrelMesoth* PanelApp() { return g_pOstrelMesoth; }
CNetwork* PanelNetwork() { return PanelApp() != nullptr ? &PanelApp()->GetNetwork() : nullptr; }

template <class T>
T* PanelControl(CUIPanel* pPanel, uint32_t nControl)
{
    return pPanel != nullptr ? dynamic_cast<T*>(pPanel->GetControl(nControl)) : nullptr;
}

void PanelShow(CUIControlBase* pControl, bool bShown)
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(bShown);
    pControl->SetInactiveRender(bShown);
}

void PanelEnable(CUIPanel* pPanel, uint32_t nControl, bool bEnabled)
{
    if (auto* pButton = PanelControl<CUIControlButton>(pPanel, nControl))
        pButton->SetEnabled(bEnabled);
}

}  // namespace conn_panels

using namespace conn_panels;
using namespace screen_keys;

// ---- Fields ----

CString CScreenConnection::GetFieldText(uint32_t nPanel, uint32_t nControl, bool bTrim)
{
    auto* pEdit = PanelControl<CUIControlEdit>(Panel(nPanel), nControl);
    CString strText = pEdit != nullptr ? pEdit->GetText() : CString();
    if (bTrim) {
        strText.TrimLeft();
        strText.TrimRight();
    }
    return strText;
}

void CScreenConnection::SetFieldText(uint32_t nPanel, uint32_t nControl, const CString& strText)
{
    if (auto* pEdit = PanelControl<CUIControlEdit>(Panel(nPanel), nControl))
        pEdit->SetText(strText);
}

// ---- The popup stack ----

void CScreenConnection::ShowPopup(uint32_t nPanel)
{
    ReleaseCapture();
    if (int(m_popups.size()) >= kMaxPopups) {
        SDL_Log("GUICONN: popup %u not opened, %d already open", unsigned(nPanel), kMaxPopups);
        return;
    }
    if (!m_popups.empty()) {
        EnablePanel(m_popups.back(), false);
        ShowPopupPanelOverMain(m_popups.back(), false);
    } else {
        EnableMainPanel(false);
    }
    m_popups.push_back(nPanel);
    FillPopup(nPanel);
    ShowPopupPanelOverMain(nPanel, true);
    EnablePanel(nPanel, true);
    RefreshPopup(nPanel);
}

void CScreenConnection::ClosePopup()
{
    ReleaseCapture();
    if (m_popups.empty())
        return;
    const uint32_t nTop = m_popups.back();
    m_popups.pop_back();
    ShowPopupPanelOverMain(nTop, false);
    if (!m_popups.empty()) {
        ShowPopupPanelOverMain(m_popups.back(), true);
        EnablePanel(m_popups.back(), true);
        RefreshPopup(m_popups.back());
    } else {
        EnableMainPanel(true);
        UpdateMainPanel();
    }
}

void CScreenConnection::UpdateMainPanel()
{
    CUIPanel* pMain = Panel(kMainPanel);
    if (pMain == nullptr)
        return;
    SetControlTextStrref(kMainPanel, kProtocolButton, kStrrefProtocolButton);
    const bool bProvider = PanelNetwork() != nullptr && PanelNetwork()->IsProviderSelected();
    PanelEnable(pMain, kHostButton, bProvider);
    PanelEnable(pMain, kJoinButton, bProvider);
}

void CScreenConnection::FillPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    switch (nPanel) {
    case kProtocolPanel: {
        uint32_t nCaps = 0;
        CNetwork* pNetwork = PanelNetwork();
        if (pNetwork != nullptr && pNetwork->IsProviderSelected()) {
            pNetwork->GetProviderCapabilities(pNetwork->GetSelectedProvider(), nCaps);
            for (const CProtocolToggle& toggle : kToggles)
                if (toggle.nCaps == nCaps)
                    m_nProtocol = toggle.nProtocol;
        } else {
            char szLast[128];
            if (ReadOptionString("Multiplayer", "Last Protocol Used", "", szLast, sizeof(szLast))[0] == '2')
                m_nProtocol = kProtocolDirect;
        }
        SetControlTextStrref(nPanel, 7, kStrrefProtocolCaption);
        break;
    }
    case kAddressPanel:
        if (auto* pText = PanelControl<CUIControlTextDisplay>(pPanel, 6))
            pText->SetTopLineByIndex(0);
        if (auto* pEdit = PanelControl<CUIControlEdit>(pPanel, 1))
            GetManager()->SetCapture(pEdit, 2);
        break;
    case kHostPanel:
        if (auto* pEdit = PanelControl<CUIControlEdit>(pPanel, 0)) {
            GetManager()->SetCapture(pEdit, 2);
            if (PanelApp() != nullptr && PanelApp()->IsCommandLineRequestPending() && !PanelApp()->GetSessionName().IsEmpty()) {
                pEdit->SetText(PanelApp()->GetSessionName());
                if (PanelApp()->GetObjectGame() != nullptr)
                    PanelApp()->GetObjectGame()->SetExpansionCampaign(PanelApp()->IsExpansion() ? 1 : 0);
            }
        }
        SetControlTextStrref(nPanel, 13, kStrrefHostCaption);
        break;
    case kPasswordPanel:
        if (auto* pEdit = PanelControl<CUIControlEdit>(pPanel, 2))
            GetManager()->SetCapture(pEdit, 2);
        break;
    case kNamePanel:
        if (CNetwork* pNetwork = PanelNetwork()) {
            pNetwork->UpdateSessionInfo(false);
            if (auto* pList = PanelControl<CUIControlTextDisplay>(pPanel, 3)) {
                pList->RemoveAll();
                for (int32_t nSlot = 0; nSlot < pNetwork->GetMaxPlayers() && nSlot < CNetwork::kMaxPlayers; nSlot++) {
                    if (pNetwork->GetPlayerIdOfSlot(nSlot) == 0)
                        continue;
                    CString strName;
                    pNetwork->GetPlayerNameOfSlot(nSlot, strName);
                    TextDisplayAppendf(pList, "%s", static_cast<const char*>(strName));
                }
                pList->SetTopLineByIndex(0);
            }
        }
        if (auto* pEdit = PanelControl<CUIControlEdit>(pPanel, 5))
            GetManager()->SetCapture(pEdit, 2);
        break;
    case kWaitPanel:
    case kOneButtonPanel:
    case kTwoButtonPanel: FillMessagePopup(nPanel); break;
    default: break;
    }
}

void CScreenConnection::RefreshPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    const bool bConfirm = CanConfirmPopup();
    switch (nPanel) {
    case kProtocolPanel: {
        SetWheelTarget(PanelControl<CUIControlScrollBar>(pPanel, 8));
        for (uint32_t nControl : kProtocolHidden) {
            PanelEnable(pPanel, nControl, false);
            PanelShow(pPanel->GetControl(nControl), false);
        }
        CNetwork* pNetwork = PanelNetwork();
        for (uint32_t i = 0; pNetwork != nullptr && i < pNetwork->GetProviderCount(); i++) {
            uint32_t nCaps = 0;
            pNetwork->GetProviderCapabilities(int32_t(i), nCaps);
            for (const CProtocolToggle& toggle : kToggles) {
                if (toggle.nCaps != nCaps)
                    continue;
                auto* pToggle = PanelControl<CUIControlButtonToggle>(pPanel, toggle.nControl);
                if (pToggle == nullptr)
                    continue;
                pToggle->SetEnabled(true);
                pToggle->SetSelected(false);
                pToggle->SetActive(true);
                pToggle->SetInactiveRender(true);
            }
        }
        for (const CProtocolToggle& toggle : kToggles)
            if (toggle.nProtocol == m_nProtocol)
                if (auto* pToggle = PanelControl<CUIControlButtonToggle>(pPanel, toggle.nControl))
                    pToggle->SetSelected(true);
        PanelEnable(pPanel, 6, bConfirm);
        break;
    }
    case kAddressPanel:
        SetWheelTarget(PanelControl<CUIControlScrollBar>(pPanel, 7));
        if (m_nSelectedSession != -1)
            SetFieldText(nPanel, 1, CString());
        PanelEnable(pPanel, 3, CanConfirmPopup());
        break;
    case kHostPanel: {
        SetWheelTarget(PanelControl<CUIControlScrollBar>(pPanel, 14));
        PanelEnable(pPanel, 11, bConfirm);
        CVisGame* pGame = PanelApp() != nullptr ? PanelApp()->GetObjectGame() : nullptr;
        // The game's mode record keeps no word that stops the protagonist's
        // death from ending the game yet: the new game is always offered.
        const bool bDeathNotEnding = false;
        if (!bDeathNotEnding) {
            SetControlTextStrref(nPanel, 11, kStrrefSavedGame);
            PanelEnable(pPanel, 10, bConfirm);
            PanelShow(pPanel->GetControl(10), true);
        } else {
            SetControlTextStrref(nPanel, 11, kStrrefContinue);
            PanelShow(pPanel->GetControl(10), false);
        }
        if (pGame == nullptr || pGame->IsExpansionCampaign() == 0) {
            PanelShow(pPanel->GetControl(15), false);
        } else {
            PanelShow(pPanel->GetControl(15), true);
            SetControlTextStrref(nPanel, 15, kStrrefMainCampaign);
            PanelEnable(pPanel, 15, bConfirm);
        }
        break;
    }
    case kPasswordPanel: PanelEnable(pPanel, 1, bConfirm); break;
    case kNamePanel:
        SetWheelTarget(PanelControl<CUIControlScrollBar>(pPanel, 4));
        PanelEnable(pPanel, 7, bConfirm);
        break;
    default: break;
    }
}

bool CScreenConnection::CanConfirmPopup()
{
    switch (GetPopup()) {
    case int32_t(kProtocolPanel): return m_nProtocol != kProtocolNone;
    case int32_t(kAddressPanel): return m_nSelectedSession != -1 || !GetFieldText(kAddressPanel, 1).IsEmpty();
    case int32_t(kHostPanel): return !GetFieldText(kHostPanel, 0).IsEmpty() && !GetFieldText(kHostPanel, 1).IsEmpty();
    case int32_t(kPasswordPanel): return !GetFieldText(kPasswordPanel, 2).IsEmpty();
    case int32_t(kNamePanel): return !GetFieldText(kNamePanel, 5).IsEmpty();
    case 19:
    case 20:
    case 21:
    case 22: return true;
    default: return false;
    }
}

void CScreenConnection::OnPopupDone()
{
    if (!CanConfirmPopup())
        return;
    switch (GetPopup()) {
    case int32_t(kProtocolPanel): {
        const int32_t nProtocol = m_nProtocol;
        ClosePopup();
        SelectProtocolProvider(nProtocol);
        UpdateMainPanel();
        break;
    }
    case int32_t(kAddressPanel): ConfirmAddress(GetFieldText(kAddressPanel, 1, false)); break;
    case int32_t(kPasswordPanel): ConfirmPassword(GetFieldText(kPasswordPanel, 2)); break;
    case int32_t(kNamePanel): ConfirmPlayerName(GetFieldText(kNamePanel, 5)); break;
    case int32_t(kWaitPanel):
    case int32_t(kOneButtonPanel):
    case int32_t(kTwoButtonPanel): OnMessageButton(0); break;
    default: break;
    }
}

void CScreenConnection::OnPopupCancel()
{
    CScreenStart* pStart = PanelApp() != nullptr ? PanelApp()->GetStartScreen() : nullptr;
    switch (GetPopup()) {
    case int32_t(kProtocolPanel):
    case int32_t(kAddressPanel):
    case int32_t(kHostPanel):
    case int32_t(kOneButtonPanel):
    case int32_t(kTwoButtonPanel): ClosePopup(); break;
    case int32_t(kPasswordPanel):
        m_nSelectedSession = -1;
        ClosePopup();
        ReturnToStart();
        if (pStart != nullptr && m_bLeaving == 0)
            pStart->ShowPopup(kStartPasswordPopup);
        break;
    case int32_t(kNamePanel):
        if (PanelNetwork() != nullptr)
            PanelNetwork()->CloseSession(true);
        ClosePopup();
        ReturnToStart();
        if (pStart != nullptr && m_bLeaving == 0)
            pStart->ShowPopup(kStartNamePopup);
        break;
    default: break;
    }
}

// ---- Input ----

void CScreenConnection::OnKeyDown(int32_t nKeys)
{
    if (m_bAcceptInput == 0)
        return;
    for (int32_t i = 0; i < nKeys && i < kKeyCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (nKey == kKeyEscape) {
            if (GetPopup() >= 0)
                OnPopupCancel();
            continue;
        }
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyTab)
            GetManager()->ArmToolTip();
        else if (nKey == kKeyPrintScreen && g_pVidMode != nullptr)
            g_pVidMode->RequestScreenShot();
    }
}

void CScreenConnection::OnMouseMove(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        GetManager()->OnMouseMove(x, y);
}

void CScreenConnection::OnLButtonDblClk(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        GetManager()->OnLButtonDblClk(x, y);
}

void CScreenConnection::OnLButtonDown(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        screen_common::PressAndForwardLButton(m_manager, x, y);
}

void CScreenConnection::OnLButtonUp(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        screen_common::ReleaseAndForwardLButton(m_manager, x, y);
}

void CScreenConnection::OnRButtonDown(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        screen_common::PressAndForwardRButton(m_manager, x, y);
}

void CScreenConnection::OnRButtonUp(int32_t x, int32_t y)
{
    if (m_bAcceptInput != 0)
        screen_common::ReleaseAndForwardRButton(m_manager, x, y);
}

// ---- Life cycle ----

void CScreenConnection::EngineInitialized()
{
    RegisterConnectionControlClasses();
    CResRef name;
    name = "GUICONN";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    for (uint32_t nPanel : kInactivePanels)
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
}

void CScreenConnection::OnLeaveEngine()
{
    // The cancels run without their hand-over to the start screen: the
    // screen is being left already.
    m_bLeaving = 1;
    while (!m_popups.empty()) {
        const size_t nBefore = m_popups.size();
        if (m_popups.back() == kWaitPanel)
            ClosePopup();
        else
            OnPopupCancel();
        if (m_popups.size() >= nBefore)
            ClosePopup();
    }
    m_bLeaving = 0;
}
