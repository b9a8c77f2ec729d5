// The multiplayer screen's life cycle, per-tick update, party rows, keys,
// frame and popup stack.

#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/multiplayer/MultiPlayerCommon.h"
#include "screens/multiplayer/MultiPlayerControls.h"

#include <SDL.h>

#include "app/ChatHistory.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"


using namespace mp_screen;
using namespace screen_keys;

CScreenMultiPlayer::CScreenMultiPlayer() { RegisterMultiPlayerControlClasses(); }

CScreenMultiPlayer::~CScreenMultiPlayer() { m_lPopupPanels.RemoveAll(); }

// ---- Life cycle ----

void CScreenMultiPlayer::EngineInitialized()
{
    RegisterMultiPlayerControlClasses();
    CResRef name;
    name = "GUIMP";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t nPanel : kHiddenPanels)
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    CUIPanel* pPermissions = Panel(kPermissionsPanel);
    if (pPermissions == nullptr)
        return;
    for (uint32_t n = 0; n < uint32_t(kPartySlots); n++)
        SetTooltip(pPermissions, n, kStrrefKickTip);
    for (const CColumnTip& tip : kColumnTips) {
        SetTooltip(pPermissions, tip.nHotspot, tip.nStrref);
        for (uint32_t n = 0; n < uint32_t(kPartySlots); n++)
            SetTooltip(pPermissions, tip.nFirstToggle + n, tip.nStrref);
    }
}

void CScreenMultiPlayer::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    UpdateMainPanel();
    ApplyCursorState(0);
    ActivatePartySlotControls();
    if (MpApp() != nullptr && MpApp()->GetCursor() != nullptr)
        MpApp()->GetCursor()->SetCursor(0, false, -1);
    GetManager()->InvalidateRect(nullptr);
    if (m_nEngineState == kStateSetup && g_pSoundMixer != nullptr) {
        const bool bExpansion = MpGame() != nullptr && MpGame()->IsExpansionCampaign() != 0;
        g_pSoundMixer->StartSong(bExpansion ? kSongExpansion : kSongMenu, 2, false);
    }
    ShowNewChatLines();
    CUIPanel* pMain = Panel(kMainPanel);
    for (uint32_t n = 0; n < uint32_t(kPartySlots); n++) {
        SetLabelText(ControlOf<CUIControlLabel>(pMain, kFirstPlayerLabel + n), CString());
        SetLabelText(ControlOf<CUIControlLabel>(pMain, kFirstCharacterLabel + n), CString());
    }
    if (CUIControlTextDisplay* pChat = ChatDisplay(kPermissionsPanel, kPermissionsChatDisplay)) {
        if (MpApp() != nullptr)
            m_nChatLinesPermissions =
                MpApp()->GetMultiplayerMessages().GetChatHistory().AppendNewLines(pChat, m_nChatLinesPermissions);
        pChat->ScrollToEnd();
    }
}

void CScreenMultiPlayer::Reset()
{
    m_nEngineState = 0;
    m_bGameChosen = 0;
    m_bLaunching = 0;
    ResetChat();
}

// ---- States ----

void CScreenMultiPlayer::SetEngineState(int32_t nState)
{
    m_nEngineState = nState;
    if (DetailsPending())
        AppendChatStrref(kStrrefDetailsPending);
    if (nState == kStateSetup) {
        m_bGameChosen = GameChosen() ? 1 : 0;
        if (m_bGameChosen == 0)
            AppendChatStrref(kStrrefNoGameChosen);
    }
    InvalidateScreen();
}

// ---- The chat ----

CUIControlTextDisplay* CScreenMultiPlayer::ChatDisplay(uint32_t nPanel, uint32_t nControl) const
{
    return ControlOf<CUIControlTextDisplay>(Panel(nPanel), nControl);
}

void CScreenMultiPlayer::AppendChatStrref(int32_t nStrref)
{
    if (CUIControlTextDisplay* pChat = ChatDisplay(kMainPanel, kChatDisplay)) {
        TextDisplayAppend(pChat, FetchText(nStrref), -1, false);
        pChat->ScrollToEnd();
    }
}

void CScreenMultiPlayer::ShowNewChatLines()
{
    CUIControlTextDisplay* pChat = ChatDisplay(kMainPanel, kChatDisplay);
    if (pChat == nullptr || MpApp() == nullptr)
        return;
    m_nChatLinesMain = MpApp()->GetMultiplayerMessages().GetChatHistory().AppendNewLines(pChat, m_nChatLinesMain);
    pChat->UpdateScrollBar();
}

void CScreenMultiPlayer::ResetChat()
{
    if (CUIControlTextDisplay* pChat = ChatDisplay(kMainPanel, kChatDisplay))
        pChat->RemoveAll();
    if (CUIControlTextDisplay* pChat = ChatDisplay(kPermissionsPanel, kPermissionsChatDisplay))
        pChat->RemoveAll();
    m_nChatLinesMain = 0;
    m_nChatLinesPermissions = 0;
}

// ---- The per-tick update ----

void CScreenMultiPlayer::TimerSynchronousUpdate()
{
    if (MpApp() == nullptr)
        return;
    COstrelMesoth& app = *MpApp();
    if (m_nEngineState == kStateInGame) {
        if (CScreenWorld* pWorld = app.GetWorldScreen())
            pWorld->TimerUpdateWorld(false);
    } else {
        const int32_t bChosen = GameChosen() ? 1 : 0;
        if (bChosen != 0 && m_bGameChosen == 0)
            AppendChatStrref(kStrrefGameChosen);
        m_bGameChosen = bChosen;
        if (app.GetNetwork().MakeAllPlayersVisible())
            app.GetMultiplayerMessages().SendSettings(CString());
        if (DetailsPending() && MpSettings()->GetOptionL() != 0 && !FetchPartyDetails())
            return;
    }
    bool bLaunch = false;
    const bool bClientSetup = SessionOpen() && !IsHost() && m_nEngineState == kStateSetup;
    if (GetTopPopup() == nullptr) {
        if (app.GetFrameCounter() % 10 != 0)
            UpdateMainPanel();
        bLaunch = bClientSetup && CanLaunch();
    } else if (bClientSetup && CanLaunch()) {
        CloseAllPopups();
        bLaunch = true;
    } else {
        UpdatePopup(GetTopPanel());
    }
    if (m_nEngineState == kStateInGame && SessionOpen() && MpSettings()->GetOptionL() != 0) {
        if (IsHost())
            MpGame()->SetMultiplayerStartPoint();
        SetEngineState(kStateSetup);
    }
    if (bLaunch)
        LaunchGame();
    ApplyCursorState(0);
    GetManager()->TimerUpdate();
    if (app.GetCursor() != nullptr)
        app.GetCursor()->UpdatePointer();
}

// The party's details from the host, slot by slot, three tries of five
// seconds each; false when the session was lost on the way (the start
// screen then has the player).
bool CScreenMultiPlayer::FetchPartyDetails()
{
    COstrelMesoth& app = *MpApp();
    CNetwork& network = app.GetNetwork();
    CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    MpSettings()->SetJoining(false);
    ShowWaitingPopup(kStrrefFetchingDetails);
    if (g_pVidMode != nullptr)
        g_pVidMode->m_bPointerShown = 0;
    app.RequestFrame();
    bool bLost = false;
    for (int32_t nSlot = 0; nSlot < kPartySlots && !bLost; nSlot++) {
        bool bAnswered = false;
        for (int nTry = 0; nTry < kDetailsTries && !bAnswered && !bLost; nTry++) {
            const int32_t nHostSlot = network.GetHostPlayerSlot();
            const int32_t nHostId = network.GetPlayerID(nHostSlot);
            messages.RequestCharacterDetails(nSlot, false, nHostSlot);
            const uint32_t nStart = CMultiplayerMessages::WaitTicks();
            for (;;) {
                CPacket answer;
                if (network.FetchMessage(nHostId, 'P', 'd', answer)) {
                    messages.OnCharacterDetails(nHostSlot, answer);
                    bAnswered = true;
                    break;
                }
                if (g_pSoundMixer != nullptr)
                    g_pSoundMixer->UpdateMusic();
                messages.PollBlockingMessages();
                app.RequestFrame();
                if (!network.IsSessionOpen()) {
                    bLost = true;
                    break;
                }
                const uint32_t nNow = CMultiplayerMessages::WaitTicks();
                // A clock that went back ends the wait as well.
                if (nNow < nStart || nNow - nStart >= kDetailsWaitMs)
                    break;
            }
        }
        if (!bAnswered && !bLost) {
            SDL_Log("Multiplayer: the host did not send the details of party slot %d; the session ends", int(nSlot));
            network.CloseSession(true);
            bLost = true;
        }
    }
    ClosePopup();
    if (g_pVidMode != nullptr)
        g_pVidMode->m_bPointerShown = 1;
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->UpdateMusic();
    if (bLost) {
        EndLostSession();
        return false;
    }
    AppendChatStrref(kStrrefDetailsFetched);
    network.RefreshPlayers(false);
    MpSettings()->SetPlayerListed(network.GetLocalPlayerID(), true, true);
    return true;
}

// A session lost: the start screen takes the player with its notice.
void CScreenMultiPlayer::EndLostSession()
{
    CScreenStart* pStart = MpApp()->GetStartScreen();
    if (pStart != nullptr) {
        pStart->SetMode(0);
        SelectEngine(pStart);
        pStart->ShowSessionEndedNotice();
    }
    if (MpGame() != nullptr && MpGame()->IsGameInProgress() != 0)
        MpGame()->DestroyGame(1, 0);
}

// ---- The party rows ----

void CScreenMultiPlayer::GetPartySlotControlStates(int32_t nSlot, bool& bToggle, bool& bPlayer, bool& bCharacter)
{
    CMultiplayerSettings* pSettings = MpSettings();
    CNetwork* pNetwork = MpNetwork();
    if (pSettings == nullptr || pNetwork == nullptr)
        return;
    const uint8_t nStatus = pSettings->GetCharacterStatus(nSlot);
    const bool bComplete = HasPartyMember(nSlot);
    const bool bHas = nStatus == kStatusHas && bComplete;
    const bool bMissing = nStatus == kStatusHas && !bComplete;
    const bool bEmpty = nStatus == kStatusEmpty;
    const bool bCreating = nStatus == kStatusCreating;
    int32_t nControllerSlot = pSettings->GetCharacterController(nSlot);
    if (nControllerSlot == -1)
        nControllerSlot = 0;
    const int32_t nControllerId = pNetwork->GetPlayerID(nControllerSlot);
    const int32_t nLocalId = pNetwork->GetLocalPlayerID();
    const int32_t nLocalSlot = pNetwork->FindPlayerSlot(nLocalId, false);
    const bool bLeader = nLocalSlot >= 0 && pSettings->GetPermission(nLocalSlot, kPermissionLeader);
    const bool bMine = nControllerId != 0 && nControllerId == nLocalId;
    CGameSprite* pSprite = PartySprite(nSlot);
    const bool bFlagged = pSprite == nullptr || (pSprite->GetBaseStats().m_flags & kFlagNotSelectable) != 0;
    const bool bChosen = GameChosen();
    const bool bHost = IsHost();
    if (m_nEngineState == kStateSetup) {
        bToggle = bMine && bHas && bChosen;
        bPlayer = (bLeader || bHost) && (bHas || bEmpty) && bChosen;
        bCharacter = bMine && pSettings->GetCharacterReady(nSlot) == 0 && !bMissing && !bCreating && bChosen &&
                     bFlagged;
    } else if (m_nEngineState == kStateInGame) {
        bToggle = false;
        bPlayer = (bLeader || bHost) && bHas;
        bCharacter = false;
    }
}

void CScreenMultiPlayer::UpdatePartySlot(uint32_t nPanel, int32_t nSlot)
{
    CUIPanel* pPanel = Panel(nPanel);
    CMultiplayerSettings* pSettings = MpSettings();
    if (pPanel == nullptr || pSettings == nullptr || MpNetwork() == nullptr)
        return;
    const bool bLive = !DetailsPending() && GameChosen();
    CPartyRow row;
    bool bToggle = false, bPlayer = false, bCharacter = false;
    if (!DetailsPending()) {
        row.nStatus = pSettings->GetCharacterStatus(nSlot);
        row.bComplete = HasPartyMember(nSlot);
        if (row.nStatus == kStatusHas && row.bComplete) {
            CGameSprite* pSprite = PartySprite(nSlot);
            if (pSprite == nullptr)
                row.strCharacter = FetchText(kStrrefMissingObject);
            else if (pSprite->GetBaseStats().m_nameStrref == 0xFFFFFFFFu)
                row.strCharacter = pSprite->GetName();
            else
                row.strCharacter = FetchText(int32_t(pSprite->GetBaseStats().m_nameStrref));
        }
        int32_t nControllerSlot = pSettings->GetCharacterController(nSlot);
        if (nControllerSlot == -1)
            nControllerSlot = 0;
        row.bController = MpNetwork()->GetPlayerID(nControllerSlot) != 0;
        if (row.bController)
            MpNetwork()->GetPlayerName(nControllerSlot, row.strController);
        row.bReady = pSettings->GetCharacterReady(nSlot);
        GetPartySlotControlStates(nSlot, bToggle, bPlayer, bCharacter);
    }
    const uint32_t n = uint32_t(nSlot);
    if (auto* pToggle = ControlOf<CUIControlButtonToggle>(pPanel, kFirstReadyToggle + n)) {
        pToggle->SetInactiveRender(true);
        pToggle->SetActive(bLive ? bToggle : true);
        const bool bSelected = bLive && row.bReady != 0;
        if (pToggle->IsSelected() != bSelected) {
            PlayGUISound("GAM_02");
            pToggle->SetSelected(bSelected);
            pToggle->InvalidateRect(nullptr);
        }
    }
    // The player's pair.
    auto* pPlayerButton = ControlOf<CUIControlButton>(pPanel, kFirstPlayerButton + n);
    auto* pPlayerLabel = ControlOf<CUIControlLabel>(pPanel, kFirstPlayerLabel + n);
    const bool bPlayerShown = bLive && bPlayer;
    const bool bPlayerWas = pPlayerButton != nullptr && pPlayerButton->IsActive();
    ShowControl(pPlayerButton, bPlayerShown);
    ShowControl(pPlayerLabel, bLive && !bPlayer);
    if (bLive) {
        SetButtonText(pPlayerButton, row.bController ? row.strController : FetchText(kStrrefNoPlayer));
        SetLabelText(pPlayerLabel, row.bController ? row.strController : CString());
    } else {
        SetButtonText(pPlayerButton, CString());
        SetLabelText(pPlayerLabel, CString());
    }
    if (bPlayerWas != bPlayerShown) {
        if (pPlayerButton != nullptr)
            pPlayerButton->InvalidateRect(nullptr);
        if (pPlayerLabel != nullptr)
            pPlayerLabel->InvalidateRect(nullptr);
    }
    // The character's pair.
    auto* pCharButton = ControlOf<CUIControlButton>(pPanel, kFirstCharacterButton + n);
    auto* pCharLabel = ControlOf<CUIControlLabel>(pPanel, kFirstCharacterLabel + n);
    const bool bCharShown = bLive && bCharacter;
    const bool bCharWas = pCharButton != nullptr && pCharButton->IsActive();
    ShowControl(pCharButton, bCharShown);
    ShowControl(pCharLabel, bLive && !bCharacter);
    if (bLive) {
        SetButtonText(pCharButton, row.nStatus == kStatusEmpty ? FetchText(kStrrefCreateCharacter) : row.strCharacter);
        CString strLabel = row.strCharacter;
        if (row.nStatus == kStatusHas && !row.bComplete)
            strLabel = FetchText(kStrrefMissingCharacter);
        else if (row.nStatus == kStatusCreating)
            strLabel = FetchText(kStrrefCreating);
        else if (row.nStatus == kStatusEmpty)
            strLabel = FetchText(kStrrefEmptySlot);
        SetLabelText(pCharLabel, strLabel);
    } else {
        SetButtonText(pCharButton, CString());
        SetLabelText(pCharLabel, CString());
    }
    if (bCharWas != bCharShown) {
        if (pCharButton != nullptr)
            pCharButton->InvalidateRect(nullptr);
        if (pCharLabel != nullptr)
            pCharLabel->InvalidateRect(nullptr);
    }
    if (auto* pPortrait = ControlOf<CUIControlButton>(pPanel, kFirstPortrait + n))
        pPortrait->SetEnabled(CanViewCharacter(nSlot));
    if (auto* pPortrait = ControlOf<CUIControlButtonToggleMultiPlayerP0C6>(pPanel, kFirstPortrait + n)) {
        CResRef portrait;
        CGameSprite* pSprite = PartySprite(nSlot);
        if (bLive && row.nStatus == kStatusHas && pSprite != nullptr)
            portrait.SetResRef(reinterpret_cast<const uint8_t*>(pSprite->GetBaseStats().m_portraitSmall));
        pPortrait->SetPortrait(portrait);
    }
}

void CScreenMultiPlayer::UpdateMainPanel()
{
    CUIPanel* pMain = Panel(kMainPanel);
    if (pMain == nullptr)
        return;
    SetWheelTarget(ControlOf<CUIControlScrollBar>(pMain, kChatScrollBar));
    pMain->InvalidateRect(nullptr);
    if (!DetailsPending()) {
        bool bMissing = false;
        for (int32_t nSlot = 0; nSlot < kPartySlots; nSlot++) {
            UpdatePartySlot(kMainPanel, nSlot);
            bMissing |= MpSettings()->GetCharacterStatus(nSlot) == kStatusHas && !HasPartyMember(nSlot);
        }
        const int32_t nLocalId = MpNetwork() != nullptr ? MpNetwork()->GetLocalPlayerID() : 0;
        if (!bMissing && SessionOpen() && !MpSettings()->IsPlayerListed(nLocalId))
            MpSettings()->SetPlayerListed(nLocalId, true, true);
    }
    if (MpApp() != nullptr && MpApp()->GetMultiplayerMessages().GetChatHistory().GetTotal() != 0)
        ShowNewChatLines();
    if (auto* pButton = ControlOf<CUIControlButton>(pMain, kPermissionsButton))
        pButton->SetEnabled(!DetailsPending() && GameChosen());
    if (auto* pButton = ControlOf<CUIControlButton>(pMain, kSetupButton))
        pButton->SetEnabled(CanReturnToSetup());
    if (auto* pButton = ControlOf<CUIControlButton>(pMain, kLaunchButton))
        pButton->SetEnabled(CanLaunch());
    // The first character slot keeps its controller.
    if (auto* pButton = ControlOf<CUIControlButton>(pMain, kFirstPlayerButton))
        pButton->SetEnabled(false);
}

void CScreenMultiPlayer::ActivatePartySlotControls()
{
    CUIPanel* pMain = Panel(kMainPanel);
    if (pMain == nullptr)
        return;
    for (int32_t nSlot = 0; nSlot < kPartySlots; nSlot++) {
        bool bToggle = false, bPlayer = false, bCharacter = false;
        GetPartySlotControlStates(nSlot, bToggle, bPlayer, bCharacter);
        const uint32_t n = uint32_t(nSlot);
        if (CUIControlBase* pToggle = pMain->GetControl(kFirstReadyToggle + n)) {
            pToggle->SetActive(bToggle);
            pToggle->SetInactiveRender(true);
        }
        ShowControl(pMain->GetControl(kFirstPlayerButton + n), bPlayer);
        ShowControl(pMain->GetControl(kFirstPlayerLabel + n), !bPlayer);
        ShowControl(pMain->GetControl(kFirstCharacterButton + n), bCharacter);
        ShowControl(pMain->GetControl(kFirstCharacterLabel + n), !bCharacter);
    }
}

bool CScreenMultiPlayer::CanViewCharacter(int32_t nSlot)
{
    CMultiplayerSettings* pSettings = MpSettings();
    CNetwork* pNetwork = MpNetwork();
    if (pSettings == nullptr || pNetwork == nullptr || DetailsPending() || !GameChosen())
        return false;
    if (pSettings->GetCharacterStatus(nSlot) != kStatusHas || PartySprite(nSlot) == nullptr)
        return false;
    const int32_t nLocalSlot = pNetwork->FindPlayerSlot(pNetwork->GetLocalPlayerID(), false);
    return IsHost() || (nLocalSlot >= 0 && pSettings->GetPermission(nLocalSlot, kPermissionLeader));
}

bool CScreenMultiPlayer::CanReturnToSetup()
{
    return !DetailsPending() && IsHost() && m_nEngineState == kStateInGame && GameChosen();
}

// ---- Input ----

void CScreenMultiPlayer::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < kKeyCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyEscape) {
            if (GetTopPopup() != nullptr)
                OnPopupCancel();
            else if (m_nEngineState == kStateInGame && MpApp() != nullptr)
                SelectEngine(MpApp()->GetWorldScreen());
        } else if (nKey == kKeyReturn) {
            if (GetTopPopup() != nullptr)
                OnPopupAccept();
            else
                LaunchGame();
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyPrintScreen) {
            if (g_pVidMode != nullptr)
                g_pVidMode->RequestScreenShot();
        } else if (CVisGame* pGame = MpGame()) {
            for (int32_t nBinding = 0; nBinding < CVisGame::kKeyBindings; nBinding++) {
                if (pGame->GetKeymapKey(nBinding) == nKey && pGame->GetKeymapCtrl(nBinding) == uint32_t(m_bCtrl)) {
                    if (nBinding == kChatBinding)
                        FocusChatEdit();
                    break;
                }
            }
        }
    }
}

// ---- The frame ----

void CScreenMultiPlayer::Render()
{
    CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr;
    if (pVidMode == nullptr)
        return;
    CVisGame* pGame = MpGame();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (m_nEngineState == kStateInGame && pArea != nullptr) {
        DrawEnableScissor();
        pArea->Render(pVidMode, pArea->GetKeyScrollDirection());
        DrawDisableScissor();
        const CRect rScreen(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
        DrawFillRect(rScreen, rScreen, screen_common::kDimColor);
    }
    GetManager()->Render();
    pVidMode->Flip(true);
}

