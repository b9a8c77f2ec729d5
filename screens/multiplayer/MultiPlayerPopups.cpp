// The multiplayer screen's popups: the stack over the main panel, the
// message popups, the permissions and import panels, the character-slot
// and player-choice panels, the main panel's return and leave actions, and
// the chat edit field that follows the focus from panel to panel.

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "app/ChatHistory.h"
#include "game/GameOptions.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/multiplayer/MultiPlayerCommon.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/start/ScreenStart.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"

namespace mp_popups {

using namespace mp_screen;

constexpr uint32_t kImportPanel = 2, kSlotPanel = 3, kChoicePanel = 4, kOneButtonPanel = 5, kTwoButtonPanel = 7;
constexpr int32_t kStrrefImportTitle = 11323;
constexpr int32_t kStrrefCannotSave = 10133, kStrrefOk = 11973;
constexpr int32_t kStrrefSetupQuestion = 10317, kStrrefSetupYes = 10316;
constexpr int32_t kStrrefKickQuestion = 10916, kStrrefKickYes = 10918;
constexpr int32_t kStrrefLeaveQuestion = 11329, kStrrefLeaveYes = 13906;
constexpr int32_t kTypeRefused = 0, kTypeWaiting = 1, kTypeSetup = 2, kTypeKick = 3, kTypeLeave = 4;
constexpr int32_t kKindCreate = 7, kActionMaking = 8, kActionEmpty = 12;

// The permission columns of panel 1: kind and first toggle.
struct CPermissionColumn {
    int32_t nKind;
    uint32_t nFirstToggle;
};
constexpr CPermissionColumn kColumns[] = {{7, 13}, {0, 19}, {1, 25}, {2, 31}, {3, 37}, {4, 49}, {6, 55}};
constexpr uint32_t kFirstPlayerName = 0x10000005, kJoinToggle = 61;

// The import panel's toggles, their option values and descriptions.
struct CImportChoice {
    uint32_t nToggle;
    uint8_t nValue;
    int32_t nStrref;
};
constexpr CImportChoice kImportChoices[] = {{2, 7, 11324}, {3, 3, 11325}, {4, 1, 11326}};
constexpr uint32_t kImportText = 14, kImportHidden[] = {0x1000000F, 0x10000013};

bool OverConfirm() { return MpGame() != nullptr && MpGame()->GetOptions().m_bOverConfirmEverything != 0; }

int32_t LocalSlot()
{
    CNetwork* pNetwork = MpNetwork();
    return pNetwork != nullptr ? pNetwork->FindPlayerSlot(pNetwork->GetLocalPlayerID(), false) : -1;
}

CUIControlEdit* ChatEdit(CUIPanel* pPanel)
{
    const int32_t nId = pPanel != nullptr ? CScreenMultiPlayer::GetChatEditId(pPanel->GetId()) : -1;
    return nId >= 0 ? ControlOf<CUIControlEdit>(pPanel, uint32_t(nId)) : nullptr;
}

}  // namespace mp_popups

using namespace mp_popups;

// ---- The stack ----

CUIPanel* CScreenMultiPlayer::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

uint32_t CScreenMultiPlayer::GetTopPanel() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop->GetId() : kMainPanel;
}

void CScreenMultiPlayer::ShowPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Multiplayer screen: GUIMP has no panel %u", nPanel);
        return;
    }
    const uint32_t nTop = GetTopPanel();
    MoveChatText(nTop, nPanel);
    CUIControlBase* pCapture = GetManager()->GetCapture();
    if (pCapture != nullptr && pCapture->GetPanel() == Panel(nTop))
        ReleaseCapture();
    if (GetTopPopup() == nullptr)
        EnableMainPanel(false);
    else
        EnablePanel(nTop, false);
    m_lPopupPanels.AddTail(pPanel);
    OnPopupShown(nPanel);
    ShowPopupPanelOverMain(nPanel, true);
    EnablePanel(nPanel, true);
    UpdatePopup(nPanel);
}

void CScreenMultiPlayer::ClosePopup()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return;
    POSITION pos = m_lPopupPanels.GetTailPosition();
    m_lPopupPanels.GetPrev(pos);
    const uint32_t nUnder = pos != nullptr ? m_lPopupPanels.GetAt(pos)->GetId() : kMainPanel;
    MoveChatText(pTop->GetId(), nUnder);
    CUIControlBase* pCapture = GetManager()->GetCapture();
    if (pCapture != nullptr && pCapture->GetPanel() == pTop)
        ReleaseCapture();
    m_lPopupPanels.RemoveTail();
    ShowPopupPanelOverMain(pTop->GetId(), false);
    if (CUIPanel* pNext = GetTopPopup()) {
        ShowPopupPanelOverMain(pNext->GetId(), true);
        EnablePanel(pNext->GetId(), true);
        UpdatePopup(pNext->GetId());
        return;
    }
    EnableMainPanel(true);
    UpdateMainPanel();
}

void CScreenMultiPlayer::CloseAllPopups()
{
    while (GetTopPopup() != nullptr)
        ClosePopup();
}

void CScreenMultiPlayer::EnableMainPanel(bool bEnabled)
{
    EnablePanel(kMainPanel, bEnabled);
    if (!bEnabled)
        return;
    PlayGUISound("GAM_04");
    ShowNewChatLines();
    if (CUIControlTextDisplay* pChat = ChatDisplay(kMainPanel, kChatDisplay))
        pChat->ScrollToEnd();
}

void CScreenMultiPlayer::OnPopupShown(uint32_t nPanel)
{
    ActivatePartySlotControls();
    switch (nPanel) {
    case kPermissionsPanel:
        if (CUIControlTextDisplay* pChat = ChatDisplay(kPermissionsPanel, kPermissionsChatDisplay)) {
            if (MpApp() != nullptr)
                m_nChatLinesPermissions = MpApp()->GetMultiplayerMessages().GetChatHistory().AppendNewLines(
                    pChat, m_nChatLinesPermissions);
            pChat->ScrollToEnd();
        }
        break;
    case kImportPanel:
        SetControlTextStrref(kImportPanel, kImportText, kStrrefImportTitle);
        break;
    case kOneButtonPanel:
    case kWaitingPanel:
    case kTwoButtonPanel:
        FillMessagePopup(nPanel);
        break;
    case kDetailsPanel:
        ShowCharacterDetails(nPanel);
        break;
    default:
        break;
    }
}

void CScreenMultiPlayer::UpdatePopup(uint32_t nPanel)
{
    switch (nPanel) {
    case kPermissionsPanel:
        UpdatePermissionsPanel();
        break;
    case kImportPanel:
        UpdateImportPanel();
        break;
    case kSlotPanel:
        UpdateCharacterSlotPanel();
        break;
    case kChoicePanel:
        UpdatePlayerChoicePanel();
        break;
    default:
        break;
    }
    if (CUIPanel* pPanel = Panel(nPanel))
        SetPopupWheelTarget(*pPanel);
}

// The scroll bar the wheel moves while a popup has the focus; none on
// popups without one.
void CScreenMultiPlayer::SetPopupWheelTarget(CUIPanel& panel)
{
    struct CWheelBar {
        uint32_t nPanel, nControl;
    };
    static constexpr CWheelBar kBars[] = {
        {kPermissionsPanel, kPermissionsChatScrollBar}, {kImportPanel, 15}, {kDetailsPanel, 4}};
    CUIControlScrollBar* pBar = nullptr;
    for (const CWheelBar& bar : kBars)
        if (bar.nPanel == panel.GetId())
            pBar = ControlOf<CUIControlScrollBar>(&panel, bar.nControl);
    SetWheelTarget(pBar);
}

void CScreenMultiPlayer::OnPopupAccept()
{
    switch (GetTopPanel()) {
    case kOneButtonPanel:
    case kTwoButtonPanel:
        OnPopupButton(0);
        break;
    case kPermissionsPanel:
    case kImportPanel:
        if (MpGame() != nullptr)
            MpGame()->WriteMultiplayerOptions();
        ClosePopup();
        break;
    case kSlotPanel:
    case kChoicePanel:
    case kDetailsPanel:
        ClosePopup();
        break;
    default:
        break;
    }
}

// The waiting message cannot be cancelled.
void CScreenMultiPlayer::OnPopupCancel()
{
    switch (GetTopPanel()) {
    case kPermissionsPanel:
    case kImportPanel:
        if (MpGame() != nullptr)
            MpGame()->WriteMultiplayerOptions();
        ClosePopup();
        break;
    case kSlotPanel:
    case kChoicePanel:
    case kOneButtonPanel:
    case kTwoButtonPanel:
    case kDetailsPanel:
        ClosePopup();
        break;
    default:
        break;
    }
}

void CScreenMultiPlayer::OnPopupButton(int32_t nButton)
{
    switch (m_nPopupType) {
    case kTypeRefused:
        if (nButton == 0)
            ClosePopup();
        break;
    case kTypeSetup:
        if (nButton == 0)
            ReturnToSetup();
        ClosePopup();
        break;
    case kTypeKick:
        if (nButton == 0)
            KickPlayerOfSlot(m_nKickSlot);
        ClosePopup();
        break;
    case kTypeLeave:
        ClosePopup();
        if (nButton == 0)
            LeaveSession();
        break;
    default:
        break;
    }
}

// ---- Message popups ----

void CScreenMultiPlayer::ShowMessagePopup(uint32_t nPanel, int32_t nType, int32_t nStrref, int32_t nFirst,
                                          int32_t nSecond)
{
    m_nPopupType = nType;
    m_nPopupStrref = nStrref;
    SetPopupButtonStrref(0, nFirst);
    SetPopupButtonStrref(1, nSecond);
    ShowPopup(nPanel);
}

void CScreenMultiPlayer::ShowWaitingPopup(int32_t nStrref)
{
    ShowMessagePopup(kWaitingPanel, kTypeWaiting, nStrref, -1, -1);
}

void CScreenMultiPlayer::SetPopupButtonStrref(int32_t n, int32_t nStrref)
{
    if (n >= 0 && n < 2)
        m_nPopupButtonStrrefs[n] = nStrref;
}

int32_t CScreenMultiPlayer::GetPopupButtonStrref(int32_t n) const { return n >= 0 && n < 2 ? m_nPopupButtonStrrefs[n] : -1; }

void CScreenMultiPlayer::FillMessagePopup(uint32_t nPanel)
{
    m_nPopupButtonCount = nPanel == kOneButtonPanel ? 1 : nPanel == kTwoButtonPanel ? 2 : 0;
    CTlkString text;
    if (MpApp() != nullptr && m_nPopupStrref >= 0)
        MpApp()->GetTlkTable().Fetch(uint32_t(m_nPopupStrref), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetLooping(1);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (CUIControlTextDisplay* pText = ChatDisplay(nPanel, 0)) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    CUIPanel* pPanel = Panel(nPanel);
    for (int32_t n = 0; n < m_nPopupButtonCount; n++)
        SetButtonText(ControlOf<CUIControlButton>(pPanel, uint32_t(n + 1)), FetchText(m_nPopupButtonStrrefs[n]));
}

// ---- Return to set-up and leave ----

void CScreenMultiPlayer::OnReturnToSetupClick()
{
    if (!CanReturnToSetup() || MpGame() == nullptr)
        return;
    uint32_t nReason = 0;
    if (!MpGame()->CanSaveGame(nReason, false, false))
        ShowMessagePopup(kOneButtonPanel, kTypeRefused, kStrrefCannotSave, kStrrefOk, -1);
    else if (OverConfirm())
        ShowMessagePopup(kTwoButtonPanel, kTypeSetup, kStrrefSetupQuestion, kStrrefSetupYes, kStrrefCancel);
    else
        ReturnToSetup();
}

void CScreenMultiPlayer::ReturnToSetup()
{
    if (!SessionOpen())
        return;
    if (IsHost()) {
        MpGame()->SetMultiplayerStartPoint();
        MpSettings()->SetOptionL(1);
    } else {
        MpApp()->GetMultiplayerMessages().SendSetOptionLRequest(1);
    }
}

void CScreenMultiPlayer::OnLeaveClick()
{
    if (OverConfirm())
        ShowMessagePopup(kTwoButtonPanel, kTypeLeave, kStrrefLeaveQuestion, kStrrefLeaveYes, kStrrefCancel);
    else
        LeaveSession();
}

void CScreenMultiPlayer::LeaveSession()
{
    if (MpApp() == nullptr)
        return;
    if (CScreenStart* pStart = MpApp()->GetStartScreen()) {
        pStart->SetMode(0);
        SelectEngine(pStart);
    }
    MpApp()->GetNetwork().CloseSession(true);
}

// ---- Permissions ----

bool CScreenMultiPlayer::IsLocalLeader() const
{
    const int32_t nLocal = LocalSlot();
    return nLocal >= 0 && MpSettings() != nullptr && MpSettings()->GetPermission(nLocal, kPermissionLeader);
}

void CScreenMultiPlayer::UpdatePermissionsPanel()
{
    CUIPanel* pPanel = Panel(kPermissionsPanel);
    if (pPanel == nullptr || MpSettings() == nullptr)
        return;
    SetWheelTarget(ControlOf<CUIControlScrollBar>(pPanel, kPermissionsChatScrollBar));
    for (int32_t p = 0; p < kPartySlots; p++)
        UpdatePermissionRow(kPermissionsPanel, p);
    if (CUIControlTextDisplay* pChat = ChatDisplay(kPermissionsPanel, kPermissionsChatDisplay))
        if (MpApp() != nullptr)
            m_nChatLinesPermissions =
                MpApp()->GetMultiplayerMessages().GetChatHistory().AppendNewLines(pChat, m_nChatLinesPermissions);
    if (auto* pJoin = ControlOf<CUIControlButtonToggle>(pPanel, kJoinToggle)) {
        pJoin->SetEnabled(IsHost() || IsLocalLeader());
        pJoin->SetSelected(MpSettings()->GetOptionJ() != 0);
    }
}

void CScreenMultiPlayer::UpdatePermissionRow(uint32_t nPanel, int32_t nPlayerSlot)
{
    CUIPanel* pPanel = Panel(nPanel);
    CNetwork* pNetwork = MpNetwork();
    if (pPanel == nullptr || pNetwork == nullptr || MpSettings() == nullptr)
        return;
    bool bEditable = IsHost() || IsLocalLeader();
    const int32_t nId = pNetwork->GetPlayerID(nPlayerSlot);
    CString strName;
    if (nId != 0)
        pNetwork->GetPlayerName(nPlayerSlot, strName);
    SetLabelText(ControlOf<CUIControlLabel>(pPanel, kFirstPlayerName + uint32_t(nPlayerSlot)), strName);
    if (auto* pKick = ControlOf<CUIControlButton>(pPanel, uint32_t(nPlayerSlot)))
        pKick->SetEnabled(bEditable && nId != 0 && nPlayerSlot != LocalSlot() &&
                          nId != pNetwork->GetPlayerID(pNetwork->GetHostPlayerSlot()));
    if (MpGame() != nullptr && MpGame()->GetGameMode().m_nMultiplayerView != 0)
        bEditable = false;
    for (const CPermissionColumn& column : kColumns)
        SetPermissionToggle(nPanel, column.nFirstToggle + uint32_t(nPlayerSlot), bEditable,
                            MpSettings()->GetPermission(nPlayerSlot, column.nKind));
}

void CScreenMultiPlayer::SetPermissionToggle(uint32_t nPanel, uint32_t nControl, bool bEnabled, bool bSelected)
{
    auto* pToggle = ControlOf<CUIControlButtonToggle>(Panel(nPanel), nControl);
    if (pToggle == nullptr)
        return;
    const bool bWas = pToggle->IsEnabled();
    pToggle->SetEnabled(bEnabled);
    pToggle->SetSelected(bSelected);
    if (bWas != bEnabled)
        pToggle->InvalidateRect(nullptr);
}

void CScreenMultiPlayer::OnKickClick(int32_t nPlayerSlot)
{
    m_nKickSlot = nPlayerSlot;
    if (OverConfirm())
        ShowMessagePopup(kTwoButtonPanel, kTypeKick, kStrrefKickQuestion, kStrrefKickYes, kStrrefCancel);
    else
        KickPlayerOfSlot(nPlayerSlot);
}

void CScreenMultiPlayer::KickPlayerOfSlot(int32_t nPlayerSlot)
{
    if (MpApp() == nullptr)
        return;
    CString strName;
    MpApp()->GetNetwork().GetPlayerName(nPlayerSlot, strName);
    MpApp()->GetMultiplayerMessages().KickPlayer(strName);
}

// ---- Import option ----

void CScreenMultiPlayer::UpdateImportPanel()
{
    CUIPanel* pPanel = Panel(kImportPanel);
    if (pPanel == nullptr || MpSettings() == nullptr)
        return;
    SetWheelTarget(ControlOf<CUIControlScrollBar>(pPanel, 15));
    const bool bEnabled = IsHost() || IsLocalLeader();
    for (const CImportChoice& choice : kImportChoices)
        SetPermissionToggle(kImportPanel, choice.nToggle, bEnabled, MpSettings()->GetOptionI() == choice.nValue);
    for (uint32_t nLabel : kImportHidden)
        ShowControl(pPanel->GetControl(nLabel), false);
}

void CScreenMultiPlayer::OnImportToggle(uint32_t nPanel, uint32_t nControl)
{
    uint8_t nValue = 0;
    int32_t nStrref = -1;
    for (const CImportChoice& choice : kImportChoices)
        if (choice.nToggle == nControl)
            nValue = choice.nValue, nStrref = choice.nStrref;
    if (MpSettings() != nullptr)
        MpSettings()->SetOptionI(nValue);
    if (nStrref >= 0)
        SetControlTextStrref(nPanel, kImportText, nStrref);
}

void CScreenMultiPlayer::ShowImportDescription(uint32_t nPanel, uint32_t nHotspot)
{
    if (nHotspot >= 11 && nHotspot <= 13)
        SetControlTextStrref(nPanel, kImportText, kImportChoices[nHotspot - 11].nStrref);
}

// ---- Character slots ----

void CScreenMultiPlayer::UpdateCharacterSlotPanel()
{
    CUIPanel* pPanel = Panel(kSlotPanel);
    CMultiplayerSettings* pSettings = MpSettings();
    if (pPanel == nullptr || pSettings == nullptr || MpNetwork() == nullptr)
        return;
    const int32_t nSlot = m_nCharacterSlot;
    const bool bAllowed = m_nEngineState == kStateSetup && LocalSlot() >= 0 &&
                          pSettings->GetCharacterController(nSlot) == LocalSlot() &&
                          CMultiplayerSettings::GetRowPermission(MpGame()->GetLocalPermissions(), kKindCreate);
    const uint8_t nStatus = pSettings->GetCharacterStatus(nSlot);
    if (auto* pCreate = ControlOf<CUIControlButton>(pPanel, 0))
        pCreate->SetEnabled(bAllowed && nStatus == kStatusEmpty);
    if (auto* pDelete = ControlOf<CUIControlButton>(pPanel, 3))
        pDelete->SetEnabled(bAllowed && nStatus == kStatusHas && HasPartyMember(nSlot));
}

bool CScreenMultiPlayer::WaitForSlotStatus(int32_t nSlot, uint8_t nWhile)
{
    COstrelMesoth& app = *MpApp();
    CNetwork& network = app.GetNetwork();
    CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    CMultiplayerSettings& settings = *MpSettings();
    const int32_t nLocalId = network.GetLocalPlayerID();
    // A host that never answers would hold the game thread for good: the
    // wait also ends after the client time-out.
    const uint32_t nLimitMs = uint32_t(messages.GetClientTimeout()) * 1000u;
    const CPacketCode* pSettingsCode = CMultiplayerMessages::FindPacketCode('M', 'S');
    const uint32_t nStart = CMultiplayerMessages::WaitTicks();
    while (settings.GetCharacterControllerId(nSlot) == nLocalId && settings.GetCharacterStatus(nSlot) == nWhile) {
        network.Update();
        const int32_t nHostSlot = network.GetHostPlayerSlot();
        CPacket packet;
        while (network.FetchMessage(network.GetPlayerID(nHostSlot), 'M', 'S', packet)) {
            messages.PollBlockingMessages();
            if (pSettingsCode != nullptr && pSettingsCode->m_pfnHandler != nullptr)
                pSettingsCode->m_pfnHandler(messages, nHostSlot, packet);
        }
        if (!network.IsSessionOpen())
            return false;
        app.RequestFrame();
        if (settings.GetCharacterStatus(nSlot) != nWhile)
            break;
        const uint32_t nNow = CMultiplayerMessages::WaitTicks();
        if (nNow < nStart || nNow - nStart >= nLimitMs) {
            SDL_Log("Multiplayer screen: the host did not answer for character slot %d", int(nSlot));
            return false;
        }
    }
    return true;
}

void CScreenMultiPlayer::CreateCharacter()
{
    CMultiplayerSettings* pSettings = MpSettings();
    const int32_t nSlot = m_nCharacterSlot;
    if (pSettings == nullptr || !SessionOpen() || pSettings->GetCharacterStatus(nSlot) != kStatusEmpty)
        return;
    pSettings->SetCharacterStatus(nSlot, kActionMaking, true, true);
    if (!WaitForSlotStatus(nSlot, kStatusEmpty) || pSettings->GetCharacterStatus(nSlot) != kStatusCreating)
        return;
    OnPopupAccept();
    if (CScreenCharGen* pCharGen = MpApp()->GetCharGenScreen()) {
        pCharGen->StartCharGen(nSlot, 3);
        SelectEngine(pCharGen);
    }
}

void CScreenMultiPlayer::DeleteCharacter()
{
    CMultiplayerSettings* pSettings = MpSettings();
    const int32_t nSlot = m_nCharacterSlot;
    if (pSettings == nullptr || !SessionOpen() || pSettings->GetCharacterStatus(nSlot) != kStatusHas ||
        !HasPartyMember(nSlot))
        return;
    pSettings->SetCharacterStatus(nSlot, kActionEmpty, true, true);
    if (!WaitForSlotStatus(nSlot, kStatusHas) || pSettings->GetCharacterStatus(nSlot) != kStatusEmpty)
        return;
    ClosePopup();
    CVisGame* pGame = MpGame();
    if (nSlot == 0)
        pGame->SetReputation(-1, 0);
    const int32_t nId = pGame->GetCharacterId(nSlot);
    CGameSprite* pSprite = PartySprite(nSlot);
    if (pSprite != nullptr) {
        // A stored gold beyond the signed range would overflow its negation.
        const int32_t nGold = int32_t(std::min<uint32_t>(pSprite->GetBaseStats().m_gold, INT32_MAX));
        auto* pMessage = new CMessageChangePartyGold(1, 1, -nGold, nId, nId);
        MpApp()->GetObjectMessageHandler().AddMessage(pMessage, false);
    }
    pGame->RemovePartyMemberAt(nSlot);
    if (pSprite != nullptr && CObjectTable::Delete(nId) == 0)
        delete pSprite;
}

// ---- Player choice ----

void CScreenMultiPlayer::UpdatePlayerChoicePanel()
{
    CUIPanel* pPanel = Panel(kChoicePanel);
    CNetwork* pNetwork = MpNetwork();
    if (pPanel == nullptr || pNetwork == nullptr || MpSettings() == nullptr)
        return;
    const bool bMayChoose = IsHost() || IsLocalLeader();
    for (int32_t p = 0; p < kPartySlots; p++) {
        auto* pButton = ControlOf<CUIControlButton>(pPanel, uint32_t(p));
        if (pButton == nullptr)
            continue;
        const int32_t nId = pNetwork->GetPlayerID(p);
        CString strName;
        if (nId != 0)
            pNetwork->GetPlayerName(p, strName);
        SetButtonText(pButton, strName);
        const bool bWas = pButton->IsActive();
        ShowControl(pButton, nId != 0);
        if (nId != 0)
            pButton->SetEnabled(MpSettings()->IsPlayerListed(nId) && bMayChoose);
        if (bWas != (nId != 0))
            pButton->InvalidateRect(nullptr);
    }
}

void CScreenMultiPlayer::AssignCharacterController(int32_t nPlayerSlot)
{
    if (MpSettings() != nullptr)
        MpSettings()->SetCharacterController(m_nCharacterSlot, nPlayerSlot, true, m_nEngineState != kStateSetup);
    OnPopupAccept();
}

// ---- Chat ----

int32_t CScreenMultiPlayer::GetChatEditId(uint32_t nPanel)
{
    return nPanel == kMainPanel ? int32_t(kChatEdit) : nPanel == kPermissionsPanel ? int32_t(kPermissionsChatEdit) : -1;
}

void CScreenMultiPlayer::MoveChatText(uint32_t nFrom, uint32_t nTo)
{
    CUIControlEdit* pFrom = ChatEdit(Panel(nFrom));
    CUIControlEdit* pTo = ChatEdit(Panel(nTo));
    if (pFrom == nullptr || pTo == nullptr)
        return;
    pTo->SetText(pFrom->GetText());
    if (GetManager()->GetCapture() == pFrom)
        GetManager()->SetCapture(pTo, CUIManager::kCaptureKeyboard);
}

void CScreenMultiPlayer::GetChatEditBoxStatus(CString& strText, int32_t& nState)
{
    CUIControlEdit* pEdit = ChatEdit(Panel(GetTopPanel()));
    strText = pEdit != nullptr ? pEdit->GetText() : CString();
    nState = pEdit != nullptr && GetManager()->GetCapture() == pEdit ? 1 : 0;
}

void CScreenMultiPlayer::SetChatEditBoxStatus(const CString& strText, int32_t nState)
{
    CUIControlEdit* pEdit = ChatEdit(Panel(GetTopPanel()));
    if (pEdit == nullptr)
        return;
    pEdit->SetText(strText);
    if (nState != 0)
        GetManager()->SetCapture(pEdit, CUIManager::kCaptureKeyboard);
}

void CScreenMultiPlayer::FocusChatEdit()
{
    const uint32_t nTop = GetTopPanel();
    if (nTop != kMainPanel && nTop != kPermissionsPanel)
        return;
    if (CUIControlEdit* pEdit = ChatEdit(Panel(nTop)))
        GetManager()->SetCapture(pEdit, CUIManager::kCaptureKeyboard);
}
