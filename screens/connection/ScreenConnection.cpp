// The connection screen's entry, provider choice, hosting and joining
// machines, command-line automation and message popups.

#include "screens/connection/ScreenConnection.h"

#include <cstdio>

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "app/StartUp.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/dpwrapper/DPWrapper.h"
#include "resource/ResourceSql.h"
#include "screens/connection/ConnectionAddress.h"
#include "screens/load/ScreenLoad.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"
#include "ui/MenuRows.h"
#include "ui/GameCursor.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace conn_screen {

constexpr const char* kSection = "Multiplayer";
constexpr int32_t kOptionSize = 128;
constexpr int32_t kStrrefWait = 20275, kStrrefConnecting = 20274, kStrrefCancel = 13727, kStrrefDone = 11973;
constexpr int32_t kStrrefProtocol = 13962, kStrrefProviderFailed = 18986, kStrrefNoDirect = 20276;
constexpr int32_t kStrrefBadAddress = 20681, kStrrefConfirmJoin = 20624, kStrrefJoin = 20625;
constexpr int32_t kStrrefWrongPassword = 18985, kStrrefFull = 101728, kStrrefNameUsed = 18987;
constexpr int32_t kStrrefNotCreated = 17193, kDescriptionMain = 73247, kDescriptionExpansion = 73248;
constexpr int32_t kSongMenu = 33;
// Fields of the popups.
constexpr uint32_t kSessionNameField = 0, kHostNameField = 1, kHostPasswordField = 4, kNameField = 5;

COstrelMesoth* ConnApp() { return g_pOstrelMesoth; }
CVisGame* ConnGame() { return ConnApp() != nullptr ? ConnApp()->GetObjectGame() : nullptr; }
CNetwork* ConnNetwork() { return ConnApp() != nullptr ? &ConnApp()->GetNetwork() : nullptr; }

CString ConnReadSetting(const char* pszName)
{
    char szValue[kOptionSize];
    return CString(ReadOptionString(kSection, pszName, "", szValue, kOptionSize));
}

// The password lives for this run only: it is a temporary option, kept out
// of the settings file, and never logged.
void ConnWriteSetting(const char* pszName, const CString& strValue)
{
    WriteOption(kSection, pszName, strValue, CString(pszName) == "Session Password");
}

CString ConnTrimmed(CString str)
{
    str.TrimLeft();
    str.TrimRight();
    return str;
}

CString ConnFetchText(int32_t nStrref)
{
    CString str;
    if (ConnApp() != nullptr && nStrref >= 0)
        ConnApp()->FetchString(str, uint32_t(nStrref));
    return str;
}

bool ConnCommandLinePending() { return ConnApp() != nullptr && ConnApp()->IsCommandLineRequestPending(); }

}  // namespace conn_screen

using namespace conn_screen;

bool CScreenConnection::IsValidIPAddress(const CString& strText)
{
    return IsDottedAddress(strText, size_t(strText.GetLength()));
}

// ---- Entry ----

void CScreenConnection::PrepareEntry(bool bCommandLine)
{
    (void)bCommandLine;
    m_nEntries++;
    m_bAcceptInput = 1;
    m_nProtocol = kProtocolNone;
    m_nCountdown = 2;
    m_bEntryMessageShown = 0;
    // Only a request the command line really made runs the screen by
    // itself; without one the player keeps the input.
    if (ConnCommandLinePending() && (ConnApp()->IsHost() || ConnApp()->IsJoin()))
        m_bAcceptInput = 0;
}

void CScreenConnection::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    UpdateMainPanel();
    if (ConnApp() != nullptr && ConnApp()->GetCursor() != nullptr)
        ConnApp()->GetCursor()->SetCursor(0, false, -1);
    GetManager()->InvalidateRect(nullptr);
    ResExec("DELETE FROM mp_sessions;");
    if (m_bEntryMessageShown == 0 && m_nCountdown == 2) {
        m_bEntryMessageShown = 1;
        ShowMessage(kModeWait, kStrrefWait, -1, -1, kWaitPanel);
        SetPointerShown(false);
    }
    if (CNetwork* pNetwork = ConnNetwork()) {
        pNetwork->SetLocalPlayerName(ConnReadSetting("Player Name"));
        CString strVersion;
        GetVersionString(strVersion);
        pNetwork->SetSessionPrefix(CString("VSRA2-") + strVersion);
    }
}

void CScreenConnection::SetPointerShown(bool bShown)
{
    if (g_pVidMode != nullptr)
        g_pVidMode->m_bPointerShown = bShown ? 1 : 0;
}

void CScreenConnection::Render()
{
    if (m_bConnectRequested != 0 && m_bConnectArmed == 0) {
        m_bConnectArmed = 1;
        return;
    }
    if (m_bJoinRequested != 0 && m_bJoinDone == 0)
        PollJoin();
    if (m_nCountdown >= 1) {
        if (m_nCountdown == 1 && ConnNetwork() != nullptr)
            ConnNetwork()->EnumerateServiceProviders();
        m_nCountdown--;
    }
    GetManager()->Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
}

void CScreenConnection::TimerSynchronousUpdate()
{
    if (m_nCountdown == 0)
        RunCountdownEnd();
    if (m_bJoinRequested != 0 && m_bJoinDone != 0) {
        m_bJoinRequested = 0;
        m_bJoinDone = 0;
        ContinueJoin(m_nJoinStep);
    }
    if (m_bConnectRequested != 0 && m_bConnectArmed != 0) {
        m_bConnectRequested = 0;
        RunConnectStep(m_nConnectStep, m_nConnectPhase);
    }
    ApplyCursorState(0);
    GetManager()->TimerUpdate();
    if (ConnApp() != nullptr && ConnApp()->GetCursor() != nullptr)
        ConnApp()->GetCursor()->UpdatePointer();
}

void CScreenConnection::RunCountdownEnd()
{
    ClosePopup();
    UpdateMainPanel();
    m_nCountdown = -1;
    SetPointerShown(true);
    if (ConnCommandLinePending() && (ConnApp()->IsHost() || ConnApp()->IsJoin())) {
        if (ConnApp()->IsHost())
            HostFromCommandLine();
        else
            JoinFromCommandLine();
        return;
    }
    SelectLastProtocol();
    UpdateMainPanel();
}

// ---- Providers ----

uint32_t CScreenConnection::SelectedCapability() const
{
    uint32_t nCaps = 0;
    if (ConnNetwork() != nullptr && ConnNetwork()->IsProviderSelected())
        ConnNetwork()->GetProviderCapabilities(ConnNetwork()->GetSelectedProvider(), nCaps);
    return nCaps;
}

void CScreenConnection::SelectLastProtocol()
{
    m_nProtocol = kProtocolOnline;
    if (ConnReadSetting("Last Protocol Used").Left(1) == "2")
        m_nProtocol = kProtocolDirect;
    SelectProtocolProvider(m_nProtocol);
}

void CScreenConnection::SelectProtocolProvider(int32_t nProtocol)
{
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    const uint32_t nWanted = nProtocol == kProtocolOnline ? kCapsOnline
                             : nProtocol == kProtocolThird ? kCapsThird
                                                           : kCapsDirect;
    for (uint32_t i = 0; i < pNetwork->GetProviderCount(); i++) {
        uint32_t nCaps = 0;
        if (!pNetwork->GetProviderCapabilities(int32_t(i), nCaps) || nCaps != nWanted)
            continue;
        pNetwork->SelectServiceProvider(int32_t(i));
        if (!pNetwork->WaitForConnection()) {
            pNetwork->UnselectServiceProvider();
            ShowMessage(kModeFailure, kStrrefProviderFailed, kStrrefDone, kStrrefProtocol, kTwoButtonPanel);
            continue;
        }
        char szProtocol[16];
        std::snprintf(szProtocol, sizeof(szProtocol), "%d", int(nProtocol));
        ConnWriteSetting("Last Protocol Used", szProtocol);
        if (nWanted == kCapsOnline && g_pDatabase != nullptr && MenuStartQuery(g_pDatabase, "goto('MPJoin');"))
            MenuStepToEnd(g_pDatabase);
    }
}

bool CScreenConnection::SelectDirectProvider()
{
    CNetwork* pNetwork = ConnNetwork();
    for (uint32_t i = 0; pNetwork != nullptr && i < pNetwork->GetProviderCount(); i++) {
        uint32_t nCaps = 0;
        if (pNetwork->GetProviderCapabilities(int32_t(i), nCaps) && nCaps == kCapsDirect) {
            pNetwork->SelectServiceProvider(int32_t(i));
            m_nProtocol = kProtocolDirect;
            ConnWriteSetting("Last Protocol Used", "2");
            return true;
        }
    }
    ShowMessage(kModeNoDirect, kStrrefNoDirect, kStrrefDone, -1, kOneButtonPanel);
    return false;
}

// ---- Hosting ----

void CScreenConnection::HostNewGame() { HostSession(true); }

void CScreenConnection::HostSavedGame() { HostSession(false); }

void CScreenConnection::HostSession(bool bNewGame)
{
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    const CString strSession = GetFieldText(kHostPanel, kSessionNameField);
    const CString strPassword = GetFieldText(kHostPanel, kHostPasswordField);
    const CString strPlayer = GetFieldText(kHostPanel, kHostNameField);
    if (!bNewGame)
        ConnApp()->SetPassword(strPassword);
    ConnWriteSetting("Player Name", strPlayer);
    ConnWriteSetting("Session Password", strPassword);
    ConnWriteSetting("Session Name", strSession);
    if (bNewGame || !pNetwork->IsConnectionInitialized())
        pNetwork->InitializeConnection(true);
    if (!pNetwork->IsConnectionInitialized())
        return;
    CVisGame* pGame = ConnGame();
    const bool bExpansion = pGame != nullptr && pGame->IsExpansionCampaign() != 0;
    pNetwork->SetSessionDescription(ConnFetchText(bExpansion ? kDescriptionExpansion : kDescriptionMain));
    pNetwork->SetSessionName(strSession);
    pNetwork->SetSessionPassword(strPassword);
    pNetwork->SetMaxPlayers(ConnApp()->GetMaxPlayers());
    pNetwork->SetSessionFlag(true, 0);
    pNetwork->SetLocalPlayerName(strPlayer);
    if (bNewGame)
        ConnApp()->SetPassword(strPassword);
    RequestConnectStep(bNewGame ? 1 : 0, 1);
}

void CScreenConnection::RequestConnectStep(uint8_t nStep, uint8_t nPhase)
{
    m_bConnectArmed = 0;
    m_bConnectRequested = 1;
    m_nConnectStep = nStep;
    m_nConnectPhase = nPhase;
}

void CScreenConnection::RunConnectStep(uint8_t nStep, uint8_t nPhase)
{
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    if (nStep <= 1 && nPhase == 1) {
        pNetwork->HostNewSession();
        RequestConnectStep(nStep, 2);
        return;
    }
    if (nStep <= 1) {
        if (!pNetwork->IsHost())
            return;
        uint32_t nError = 0;
        if (!pNetwork->CreatePlayer(nError)) {
            pNetwork->CloseSession(true);
            return;
        }
        ClosePopup();
        CVisGame* pGame = ConnGame();
        if (pGame == nullptr)
            return;
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        settings.Reset();
        for (int32_t nSlot = 0; nSlot < CNetwork::kMaxPlayers; nSlot++)
            settings.SetCharacterController(nSlot, 0, true, false);
        settings.SetPlayerListed(pNetwork->GetLocalPlayerID(), true, true);
        if (nStep == 0) {
            if (CScreenLoad* pLoad = ConnApp()->GetLoadScreen()) {
                pLoad->RescanSaveSlots(1);
                SelectEngine(pLoad);
            }
            pGame->ReadMultiplayerOptions();
            settings.SetOptionA(0);
            settings.SetOptionL(1);
        } else {
            pGame->LoadStartingGame(true, false);
            CResRef area;
            CPoint pt;
            if (pGame->IsTutorialGame()) {
                pGame->GetRules().GetTutorialStartArea(area, pt);
                pt = pGame->GetRules().GetTutorialStartPosition(0);
            } else {
                pGame->GetRules().GetStartArea(area, pt);
                pt = pGame->GetRules().GetStartPosition(0);
            }
            pGame->SetCampaignFlag(0);
            settings.SetStartInfo(area, pt);
            pGame->ReadMultiplayerOptions();
            if (CScreenMultiPlayer* pMulti = ConnApp()->GetMultiPlayerScreen()) {
                pMulti->SetEngineState(CScreenMultiPlayer::kStateSetup);
                SelectEngine(pMulti);
            }
            settings.SetOptionL(1);
        }
        if (g_pSoundMixer != nullptr)
            g_pSoundMixer->StartSong(kSongMenu, 2, false);
        return;
    }
    if (nStep == 2) {
        if (SelectedCapability() == kCapsDirect)
            BeginJoin();
        return;
    }
    if (nStep == 3) {
        // The network object marks a session open only once it is joined,
        // which step 2 starts: what this step waits for is the connection.
        // A direct-IP set-up with a session row chosen starts the
        // transport's link to that address at once and reports itself still
        // pending, so the link under way counts as well.
        if (pNetwork->IsSessionOpen() || pNetwork->IsConnectionInitialized() || pNetwork->GetDPWrapper().IsConnected())
            RequestConnectStep(2, 1);
        else
            m_bConnectRequested = 1;
    }
}

// ---- Joining ----

void CScreenConnection::StartJoin()
{
    m_nSelectedSession = -1;
    if (SelectedCapability() == kCapsDirect) {
        ShowPopup(kAddressPanel);
        return;
    }
    if (ConnNetwork() != nullptr)
        ConnNetwork()->InitializeConnection(false);
    RequestConnectStep(3, 1);
}

void CScreenConnection::ConfirmAddress(const CString& strAddress)
{
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    if (strAddress.IsEmpty()) {
        pNetwork->CheckSessionPassword(m_nSelectedSession);
        ClosePopup();
        BeginJoin();
        return;
    }
    if (!IsValidIPAddress(strAddress)) {
        ShowMessage(kModeBadAddress, kStrrefBadAddress, kStrrefDone, -1, kOneButtonPanel);
        return;
    }
    ClosePopup();
    ShowMessage(kModeConnecting, kStrrefConnecting, kStrrefCancel, -1, kOneButtonPanel);
    const CString strTrimmed = ConnTrimmed(strAddress);
    pNetwork->SetAddress(strTrimmed);
    pNetwork->CheckSessionPassword(0);
    if (SelectedCapability() == kCapsDirect) {
        ResExec("UPDATE mp_sessions SET name = $1, port=?2 SEARCH id 0;", static_cast<const char*>(strTrimmed),
                CNetwork::GetSessionPort());
        m_nSelectedSession = 0;
        pNetwork->CheckSessionPassword(0);
    }
    pNetwork->InitializeConnection(false);
    ConnWriteSetting("TCP/IP Address", strTrimmed);
    RequestConnectStep(3, 1);
}

void CScreenConnection::BeginJoin()
{
    m_nJoinRequests++;
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    if (ConnGame() != nullptr)
        ConnGame()->SetExpansionCampaign(0);
    pNetwork->CheckSessionPassword(m_nSelectedSession);
    SetPointerShown(true);
    if ((pNetwork->GetSessionFlags() & 2) == 0) {
        pNetwork->ClearSessionPassword();
        RequestJoin(kJoinPlain);
        return;
    }
    const CString strPassword = ConnApp()->GetPassword();
    if (strPassword.IsEmpty()) {
        ClosePopup();
        ShowPopup(kPasswordPanel);
        return;
    }
    ConnWriteSetting("Session Password", strPassword);
    pNetwork->SetSessionPassword(strPassword);
    RequestJoin(kJoinPassword);
}

void CScreenConnection::RequestJoin(uint8_t nStep)
{
    m_bJoinRequested = 1;
    m_bJoinDone = 0;
    m_nJoinStep = nStep;
    m_nJoinCode = 0;
    m_bJoinSuccess = 0;
}

void CScreenConnection::PollJoin()
{
    uint32_t nCode = 0;
    const bool bJoined = ConnNetwork() != nullptr && ConnNetwork()->JoinSelectedSession(nCode);
    if (!bJoined && nCode == CNetwork::kReasonPending)
        return;
    m_nJoinCode = nCode;
    m_bJoinSuccess = bJoined ? 1 : 0;
    m_bJoinDone = 1;
}

void CScreenConnection::ContinueJoin(uint8_t nStep)
{
    m_nSelectedSession = -1;
    if (m_bJoinSuccess == 0) {
        ClosePopup();
        if (m_nJoinCode == CNetwork::kReasonWrongPassword)
            ShowMessage(kModeRefused, kStrrefWrongPassword, kStrrefDone, -1, kOneButtonPanel);
        else if (m_nJoinCode == CNetwork::kReasonFull && nStep == kJoinPlain)
            ShowMessage(kModeFull, kStrrefFull, kStrrefDone, -1, kOneButtonPanel);
        else
            ShowMessage(kModeFailure, kStrrefProviderFailed, kStrrefDone, -1, kOneButtonPanel);
        return;
    }
    if (GetPopup() >= 0)
        ClosePopup();
    ConnNetwork()->RefreshPlayers(false);
    ShowPopup(kNamePanel);
    if (ConnCommandLinePending() && !ConnApp()->GetPlayerName().IsEmpty()) {
        SetFieldText(kNamePanel, kNameField, ConnApp()->GetPlayerName());
        ConfirmPlayerName(ConnApp()->GetPlayerName());
        ConnApp()->SetCommandLineRequestPending(false);
    }
}

void CScreenConnection::ConfirmPassword(const CString& strPassword)
{
    const CString strTrimmed = ConnTrimmed(strPassword);
    ConnWriteSetting("Session Password", strTrimmed);
    if (ConnNetwork() != nullptr)
        ConnNetwork()->SetSessionPassword(strTrimmed);
    RequestJoin(kJoinPassword);
}

void CScreenConnection::ConfirmPlayerName(const CString& strName)
{
    CNetwork* pNetwork = ConnNetwork();
    if (pNetwork == nullptr)
        return;
    const CString strTrimmed = ConnTrimmed(strName);
    ConnWriteSetting("Player Name", strTrimmed);
    pNetwork->RefreshPlayers(false);
    pNetwork->SetLocalPlayerName(strTrimmed);
    uint32_t nError = 0;
    if (!pNetwork->CreatePlayer(nError)) {
        if (nError == CNetwork::kReasonFailed)
            ShowMessage(kModeFailure, kStrrefProviderFailed, kStrrefDone, -1, kOneButtonPanel);
        else if (nError == CNetwork::kReasonNameInUse)
            ShowMessage(kModeNotCreated, kStrrefNameUsed, kStrrefDone, -1, kOneButtonPanel);
        else
            ShowMessage(kModeNotCreated, kStrrefNotCreated, kStrrefDone, -1, kOneButtonPanel);
        return;
    }
    CVisGame* pGame = ConnGame();
    if (pGame == nullptr)
        return;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    settings.Reset();
    settings.SetJoining(true);
    settings.SetPlayerListed(pNetwork->GetLocalPlayerID(), false, true);
    ClosePopup();
    pGame->LoadStartingGame(true, false);
    if (CScreenMultiPlayer* pMulti = ConnApp()->GetMultiPlayerScreen()) {
        pMulti->SetEngineState(CScreenMultiPlayer::kStateSetup);
        SelectEngine(pMulti);
    }
}

// ---- The command line ----

void CScreenConnection::HostFromCommandLine()
{
    if (ConnApp()->HasLocation())
        WriteOption("GameSpy", "Location", ConnApp()->GetLocation(), false);
    if (SelectDirectProvider())
        ShowPopup(kHostPanel);
    ConnApp()->SetCommandLineRequestPending(false);
    m_bAcceptInput = 1;
}

void CScreenConnection::JoinFromCommandLine()
{
    if (SelectDirectProvider()) {
        ConnApp()->SetCommandLineRequestPending(false);
        const CString strAddress = ConnTrimmed(ConnApp()->GetAddress());
        ShowMessage(kModeConnecting, kStrrefConnecting, -1, -1, kWaitPanel);
        SetPointerShown(false);
        ConnNetwork()->SetAddress(strAddress);
        ConnNetwork()->InitializeConnection(true);
        ConnWriteSetting("TCP/IP Address", strAddress);
        RequestConnectStep(2, 1);
    } else {
        ConnApp()->SetCommandLineRequestPending(false);
    }
    m_bAcceptInput = 1;
}

// ---- Messages ----

void CScreenConnection::ShowMessage(int32_t nMode, int32_t nText, int32_t nButton0, int32_t nButton1, uint32_t nPanel)
{
    m_nMessageMode = nMode;
    m_nMessageText = nText;
    m_nMessageButtons[0] = nButton0;
    m_nMessageButtons[1] = nButton1;
    ShowPopup(nPanel);
}

void CScreenConnection::FillMessagePopup(uint32_t nPanel)
{
    m_nMessageButtonCount = nPanel == kWaitPanel ? 0 : nPanel == kOneButtonPanel ? 1 : 2;
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0))) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(ConnFetchText(m_nMessageText)));
    }
    for (uint32_t n = 1; n <= 2; n++)
        if (pPanel->GetControl(n) != nullptr && m_nMessageButtons[n - 1] >= 0)
            SetControlTextStrref(nPanel, n, m_nMessageButtons[n - 1]);
}

void CScreenConnection::OnMessageButton(int32_t nIndex)
{
    CNetwork* pNetwork = ConnNetwork();
    switch (m_nMessageMode) {
    case kModeRefused:
    case kModeNotCreated:
    case kModeNoDirect:
    case kModeBadAddress:
    case kModeFull:
    case kModeFailure:
        ClosePopup();
        if (pNetwork != nullptr)
            pNetwork->CloseSession(true);
        if (m_nMessageMode == kModeFailure && nIndex == 1)
            ShowPopup(kProtocolPanel);
        else
            ReturnToStart();
        break;
    case kModeConnecting:
        m_bJoinRequested = 0;
        m_bJoinDone = 0;
        if (pNetwork != nullptr)
            pNetwork->CloseSession(true);
        ClosePopup();
        if (m_nProtocol == kProtocolOnline)
            ReturnToStart();
        break;
    case kModeConfirmJoin:
        ClosePopup();
        if (nIndex == 0)
            StartJoin();
        break;
    default: break;
    }
}

void CScreenConnection::ReturnToStart()
{
    if (CNetwork* pNetwork = ConnNetwork()) {
        pNetwork->ClearSelectedSession();
        pNetwork->ClearSessionPassword();
        pNetwork->UnselectServiceProvider();
    }
    CScreenStart* pStart = ConnApp() != nullptr ? ConnApp()->GetStartScreen() : nullptr;
    if (pStart != nullptr && m_bLeaving == 0) {
        pStart->SetMode(0);
        SelectEngine(pStart);
    }
}
