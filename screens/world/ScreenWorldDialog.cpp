// A conversation takes over the main game screen: the action bar gives way
// to the dialog's panels, the mode says who owns the dialog, the clock
// stops unless the dialog says otherwise, and at the end everything comes
// back as it was, the area of the start included.
#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "script/GameDialog.h"
#include "ui/GameCursor.h"
#include "ui/UIControlMessageWindow.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace world_dialog {

constexpr uint32_t kNoPauseFlags = 0x1 | 0x2 | 0x4;  // dialog flags that leave the clock running
constexpr uint8_t kHostileAllegiance = 200;           // a target of this side or above refuses
constexpr uint8_t kRefusalEntry = 33;                 // the sound-set line of a refusal
constexpr uint32_t kStateNoTurning = 0x1;             // a creature in this state does not turn
constexpr uint8_t kRoleTarget = 1, kRoleSpeaker = 2;  // dialog-state roles

bool Hosting()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen() &&
           g_pOstrelMesoth->GetNetwork().IsHost();
}

CVisGame* GameOf()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

void SetMode(int32_t nMode)
{
    if (CVisGame* pGame = GameOf())
        pGame->GetGameMode().SetMode(nMode);
}

bool IsDialogMode(int32_t nMode)
{
    return nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused;
}

void ResetPointer()
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
}

CUIControlTextDisplay* TextControl(CUIPanel* pPanel, uint32_t nId)
{
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nId)) : nullptr;
}

// Turns the object towards the other party unless it already faces it or
// its state keeps it from turning.
void FaceTowards(CGameSprite& object, const CGameSprite& other)
{
    if (object.GetFacing() == object.GetDirectionTo(other.GetPosition()) ||
        (object.GetStateFlags() & kStateNoTurning) != 0)
        return;
    const int32_t nId = object.GetId();
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageFacePoint(other.GetPosition(), nId, nId), false);
}

}  // namespace world_dialog

namespace wd = world_dialog;

void CScreenWorld::PostDialogMessage(CObjectMessage* pMessage, bool bLocalOnly)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, bLocalOnly);
    else
        delete pMessage;
}

bool CScreenWorld::IsInDialog() const
{
    CVisGame* pGame = wd::GameOf();
    if (pGame != nullptr && wd::IsDialogMode(pGame->GetGameMode().GetMode()))
        return true;
    return m_pDialog != nullptr && !m_pDialog->GetResRef().IsEmpty();
}

void CScreenWorld::OnDialogButton()
{
    if (m_bDialogButtonActive != 0 && m_bNumberedReplies == 0)
        m_pDialog->ChooseReply(m_nDialogEndChoice);
}

void CScreenWorld::SetDialogButton(bool bActive, const CString& strText)
{
    m_bDialogButtonActive = bActive ? 1 : 0;
    m_strDialogButton = strText;
    CUIPanel* pButtons = m_manager.GetPanel(kDialogButtonPanel);
    auto* pButton = pButtons != nullptr ? dynamic_cast<CUIControlButton*>(pButtons->GetControl(0)) : nullptr;
    if (pButton == nullptr)
        return;
    pButton->SetActive(bActive);
    pButton->SetEnabled(bActive);
    pButton->SetText(strText);
    pButtons->InvalidateRect(nullptr);
}

void CScreenWorld::ChooseDialogReply()
{
    m_bDialogReplyChosen = 1;
    if (m_bDialogReplyBusy != 0)
        return;
    // Without a highlighted reply the confirmation takes the panel button's
    // choice, the continue or the end of the conversation.
    if (m_nDialogReply == 65535)
        OnDialogButton();
    else
        m_pDialog->ChooseReply(int32_t(m_nDialogReply));
}

void CScreenWorld::SetDialogPortrait(const CResRef& portrait, int32_t nObjectId)
{
    auto give = [&](uint32_t nPanel, uint32_t nControl) {
        CUIPanel* pPanel = m_manager.GetPanel(nPanel);
        auto* pButton =
            pPanel != nullptr ? dynamic_cast<CUIControlButtonToggleWorldP7C4*>(pPanel->GetControl(nControl)) : nullptr;
        if (pButton != nullptr)
            pButton->SetPortrait(portrait, nObjectId);
    };
    if (IsSessionOpen()) {
        give(31, 6);
        give(30, 6);
    } else {
        give(29, 4);
    }
}

int32_t CScreenWorld::StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, uint8_t bCheckHostile,
                                  uint8_t bInteraction, const CString& strDialog, uint32_t nValueA, uint32_t nValueB)
{
    CVisGame* pGame = Game();
    if (pSpeaker == nullptr || pTarget == nullptr || pGame == nullptr)
        return 0;
    CGameMode& mode = pGame->GetGameMode();
    const bool bSession = IsSessionOpen();
    // 1-2: the previous dialog's parties that are not in this one let go.
    m_bSuppressNextTopScroll = 0;
    if (wd::IsDialogMode(mode.GetMode())) {
        const int32_t nOldTarget = int32_t(m_pDialog->GetOwnerId()), nOldSpeaker = int32_t(m_pDialog->GetReplierId());
        if (nOldTarget != pTarget->GetId())
            PostDialogMessage(new CMessageInterruptDialog(1, nOldTarget, nOldTarget), false);
        if (nOldSpeaker != pSpeaker->GetId())
            PostDialogMessage(new CMessageInterruptDialog(1, nOldSpeaker, nOldSpeaker), false);
    }
    // 3-4: what comes back if the dialog cannot start, and its name.
    const POSITION posTopLine = GetMessageTopLine();
    CResRef dialog;
    bool bOwnDialog = false, bInteractionDialog = false;
    if (!strDialog.IsEmpty()) {
        dialog = strDialog;
    } else if (bInteraction != 0) {
        dialog = pTarget->GetInteractionDialog();
        bInteractionDialog = true;
    } else {
        dialog = pTarget->GetDialog();
        bOwnDialog = true;
    }
    (void)bOwnDialog, (void)bInteractionDialog;
    if (dialog.IsEmpty())
        return 0;
    // 5-7: whether the clock keeps running, the tokens of the speaker.
    const uint32_t nFlags = CGameDialog::GetDialogFlags(dialog);
    m_bDialogNoPause = (nFlags & wd::kNoPauseFlags) != 0 && pGame->GetOptions().m_bForceDialogPause == 0 ? 1 : 0;
    const bool bLocalOnly = m_bDialogNoPause != 0;
    const int32_t nSpeaker = pSpeaker->GetId(), nTarget = pTarget->GetId();
    if (mode.GetMode() == CGameMode::kModeGameOver && m_bDialogNoPause != 0)
        PostDialogMessage(new CMessageSetCutsceneMode(0, nSpeaker, nSpeaker), bLocalOnly);
    SetTextTokens(pSpeaker);
    m_bDialogReplyChosen = 0;
    // 8: a pausing dialog is the session's one dialog, owned by the
    // speaker's controller.
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    if (m_bDialogNoPause == 0) {
        CMultiplayerMessages& exchange = g_pOstrelMesoth->GetMultiplayerMessages();
        for (uint8_t n = 0; n < 4; n++)
            exchange.SyncByte(CMultiplayerMessages::ESyncByte(n)) = 0;
        if (wd::Hosting())
            settings.SetDialogOwner(pSpeaker->GetControllingPlayer());
    }
    // 9: a hostile target refuses.
    if (bInteraction == 0 && bCheckHostile != 0 && pTarget->GetAIType().GetEnemyAlly() >= wd::kHostileAllegiance) {
        PostDialogMessage(new CMessagePlaySoundSetEntry(wd::kRefusalEntry, 1, 1, nSpeaker, nTarget), bLocalOnly);
        if (wd::Hosting())
            settings.ClearDialogOwner();
        if (m_bDialogNoPause == 0 && bSession)
            g_pOstrelMesoth->GetMultiplayerMessages().SendDialogEnded();
        return 0;
    }
    // 10-11: the dialog's message panel is the modal one; the parties take
    // their roles where they stand.
    const int32_t nDialogPanel = GetDialogMessagePanelId();
    CloseModalPanel();
    SetModalPanel(nDialogPanel);
    PostDialogMessage(new CMessageMoveToDialogPoint(pTarget->GetPosition(), nTarget, nTarget), false);
    PostDialogMessage(new CMessageSetDialogMode(1, wd::kRoleTarget, nTarget, nTarget), false);
    PostDialogMessage(new CMessageMoveToDialogPoint(pSpeaker->GetPosition(), nSpeaker, nSpeaker), false);
    PostDialogMessage(new CMessageSetDialogMode(1, wd::kRoleSpeaker, nSpeaker, nSpeaker), false);
    // 12-14: the owner and the mode.
    m_bDialogLocal = pSpeaker->IsLocallyControlled() ? 1 : 0;
    m_bDialogWatched = m_bDialogLocal == 0 ? 1 : 0;
    wd::ResetPointer();
    wd::SetMode(m_bDialogLocal != 0 ? CGameMode::kModeDialogPaused : CGameMode::kModeDialog);
    // 15: the clock.
    if (m_bDialogNoPause == 0) {
        pGame->GetWorldTimer().StopTime();
        m_bPaused = 1;
    } else if (IsInterfaceHidden()) {
        ChangeTimeStopCount(true);
        ShowInterface();
        m_bDialogShowedInterface = 1;
    } else if (m_nTimeStopCount > 0) {
        ChangeTimeStopCount(true);
    }
    // 16: the panels.
    SetPanelActive(3, false);
    if (CUIPanel* pButtons = m_manager.GetPanel(kDialogButtonPanel)) {
        pButtons->SetActive(true);
        if (CUIControlBase* pButton = pButtons->GetControl(0))
            pButton->SetActive(false);
        pButtons->InvalidateRect(nullptr);
    }
    auto isActive = [this](int32_t nId) {
        CUIPanel* pPanel = m_manager.GetPanel(uint32_t(nId));
        return pPanel != nullptr && pPanel->IsActive();
    };
    const int32_t nOldPanel = isActive(GetPanel7Id())                ? GetPanel7Id()
                              : isActive(GetLargeMessagePanelId()) ? GetLargeMessagePanelId()
                                                                   : int32_t(kMessagePanel);
    m_nRestoreMessagePanel = nOldPanel;
    for (int32_t nId : {GetPanel29Id(), GetPanel7Id(), GetPanel13Id(), GetPanel14Id(), GetLargeMessagePanelId(),
                        int32_t(kMessagePanel)})
        SetPanelActive(nId, false);
    SetPanelActive(nDialogPanel, true);
    // 17: the dialog panel's text area takes the lines and the chat box.
    CUIPanel* pDialogPanel = m_manager.GetPanel(uint32_t(nDialogPanel));
    if (!bSession && pDialogPanel != nullptr && pDialogPanel->GetControl(0) != nullptr)
        pDialogPanel->GetControl(0)->SetActive(false);
    if (CUIControlTextDisplay* pText = wd::TextControl(pDialogPanel, kMessagePanelControl)) {
        if (pText != m_pMessageText)
            pText->ShareLinesFrom(m_pMessageText);
        SetMessageText(pText);
    }
    if (bSession)
        m_pDialogChatText = wd::TextControl(pDialogPanel, 3);
    CopyChatEditBox(nOldPanel, nDialogPanel);
    // 18-19: the separator and the start on every machine.
    const POSITION posFirstSeparator = DisplayText(CString(), CString(), -1, 0);
    const POSITION posSecondSeparator = DisplayText(CString(), CString(), -1, 1);
    PostDialogMessage(new CMessageStartDialog(dialog.GetResRefStr(), nSpeaker, nValueB, nTarget, nTarget), bLocalOnly);
    // 20: the dialog object with its parties and values.
    m_pDialog = m_dialog.get();
    m_pDialog->Load(dialog, uint32_t(nSpeaker), uint32_t(nTarget), nValueB);
    m_pDialog->SetSecondFlag(int32_t(nValueA));
    // 21: the parties face each other.
    wd::FaceTowards(*pTarget, *pSpeaker);
    wd::FaceTowards(*pSpeaker, *pTarget);
    // 22: where the view was, relative to the view rectangle.
    CGameArea* pVisible = pGame->GetVisibleArea();
    m_dialogArea = pVisible != nullptr ? pVisible->GetResRef() : CResRef();
    if (pVisible != nullptr) {
        int32_t x = 0, y = 0;
        pVisible->GetAreaView().GetViewPosition(x, y);
        CRect rView;
        GetViewRect(rView);
        m_dialogViewPos = CPoint(x - rView.left, y - rView.top);
        pVisible->ResetInput();
    }
    // 23: the first state, or the full end when there is none.
    m_lastDialogStart = CDialogStart{dialog, nSpeaker, nTarget, bCheckHostile, bInteraction,
                                     int32_t(nValueA), int32_t(nValueB)};
    if (m_pDialog->GetResRef() == dialog && m_pDialog->StartDialog(pTarget)) {
        PostDialogMessage(new CMessageClearActions(nTarget, nTarget), false);
        if (g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(this))
            g_pOstrelMesoth->SelectEngine(this);
        m_nDialogsStarted++;
        return 1;
    }
    RemoveMessageEntry(posSecondSeparator);
    RemoveMessageEntry(posFirstSeparator);
    SetMessageTopLine(posTopLine);
    EndDialog(0, 0);
    return 0;
}

void CScreenWorld::EndDialog(uint8_t bForce, uint8_t bRestoreTopLine)
{
    CVisGame* pGame = Game();
    // 1-2.
    m_bSuppressNextTopScroll = 0;
    m_nArbitrationDelay = 6;
    m_nPostDialogDelay = 50;
    if (m_bDialogWatched != 0 && bForce == 0)
        return;
    // 3: the owner tells the dialog's parties.
    if (m_bDialogWatched == 0) {
        m_pDialog->NotifyEnd();
        m_pDialog->Stop();
    }
    // 4: the action bar comes back.
    if (CUIPanel* pButtons = m_manager.GetPanel(kDialogButtonPanel)) {
        pButtons->SetActive(false);
        pButtons->SetInactiveRender(false);
    }
    SetPanelActive(3, true);
    // 5-9: the message panel of before the dialog.
    SetDialogPortrait(CResRef(), -1);
    RestoreMessagePanelAfterDialog(bRestoreTopLine);
    // 7: the clock.
    if (pGame != nullptr) {
        if (m_bDialogNoPause == 0) {
            if (wd::IsDialogMode(pGame->GetGameMode().GetMode())) {
                pGame->GetWorldTimer().StartTime();
                m_bPaused = 0;
            }
        } else if (m_nTimeStopCount > 0) {
            // Only an interface the dialog showed is hidden again.
            ChangeTimeStopCount(false);
            if (m_bDialogShowedInterface != 0)
                HideInterface();
        }
        m_bDialogShowedInterface = 0;
    }
    // 10-11: no mode; the host's record of the dialog goes.
    wd::SetMode(CGameMode::kModeNone);
    wd::ResetPointer();
    m_nDialogEndTime = PauseClock();
    if (pGame != nullptr && wd::Hosting())
        pGame->GetMultiplayerSettings().ClearDialogOwner();
    // 12-13.
    RestoreDialogArea();
    m_pDialog->Stop();
    m_bDialogButtonActive = 0;
    m_bDialogLocal = 0;
    m_bDialogWatched = 0;
    m_nDialogReply = 65535;
    ClearModalPanel();
    m_nDialogsEnded++;
}

void CScreenWorld::RestoreMessagePanelAfterDialog(uint8_t bRestoreTopLine)
{
    const bool bSession = IsSessionOpen();
    int32_t nPanel = m_nRestoreMessagePanel;
    if (nPanel == int32_t(kMessagePanel) && IsChatEditBoxTyping())
        nPanel = GetLargeMessagePanelId();
    CUIControlTextDisplay* pDialogText = m_pMessageText;
    // The dialog's last entry, found before the lines move.
    POSITION posLastEntry = nullptr;
    if (pDialogText != nullptr) {
        for (int32_t n = pDialogText->GetLineCount() - 1; n >= 0 && posLastEntry == nullptr; n--) {
            CString strLine;
            if (pDialogText->GetLineText(n, strLine) && !strLine.IsEmpty())
                posLastEntry = pDialogText->GetLineEntry(n);
        }
    }
    if (bSession) {
        SetPanelActive(30, false);
        SetPanelActive(31, false);
    } else {
        SetPanelActive(29, false);
    }
    CUIPanel* pPanel = m_manager.GetPanel(uint32_t(nPanel));
    const uint32_t nTextId = nPanel == int32_t(kMessagePanel) ? kMessageControl : kMessagePanelControl;
    if (CUIControlTextDisplay* pText = world_dialog::TextControl(pPanel, nTextId)) {
        if (pText != pDialogText)
            pText->ShareLinesFrom(pDialogText);
        SetMessageText(pText);
    }
    if (pPanel != nullptr) {
        // The chosen panel's size buttons: panel 4's control 2, the large
        // panel's 3 and 0, the small panel's 0.
        const uint32_t anButtons[2] = {nPanel == int32_t(kMessagePanel) ? 2u : nPanel == GetLargeMessagePanelId() ? 3u : 0u,
                                       0u};
        const int nButtons = nPanel == GetLargeMessagePanelId() ? 2 : 1;
        for (int n = 0; n < nButtons; n++) {
            const uint32_t nButton = anButtons[n];
            auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nButton));
            if (pButton != nullptr && pButton->IsPressed()) {
                pButton->OnLoseCapture();
                pButton->InvalidateRect(nullptr);
            }
        }
    }
    CopyChatEditBox(GetDialogMessagePanelId(), nPanel);
    SetPanelActive(0, true);
    SetPanelActive(1, true);
    // 8: the chat lines said beside the dialog join the message window.
    if (m_pDialogChatText != nullptr) {
        CString strName, strText;
        for (int32_t n = 0; m_pDialogChatText->GetEntryText(n, strName, strText); n++) {
            uint32_t rgbColor = 0;
            m_pDialogChatText->GetEntryTextColor(n, rgbColor);
            if (m_pMessageText != nullptr)
                m_pMessageText->DisplayString(strName, strText, rgbColor, rgbColor, -1, false);
        }
        m_pDialogChatText->RemoveAll();
        m_pDialogChatText = nullptr;
    }
    if (bRestoreTopLine != 0 && posLastEntry != nullptr && m_pMessageText != nullptr)
        m_pMessageText->SetTopLine(posLastEntry);
    SetPanelActive(nPanel, true);
}

void CScreenWorld::RestoreDialogArea()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr && !m_dialogArea.IsEmpty() ? pGame->GetLoadedArea(m_dialogArea) : nullptr;
    if (pArea == nullptr || !pArea->IsLoaded())
        return;
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (pVisible != pArea) {
        if (pVisible != nullptr) {
            pVisible->m_bHoverPicked = 0;
            pVisible->SetCursorObject(-1);
            pVisible->OnDeactivate();
        }
        pGame->SetVisibleArea(pArea->GetAreaNumber());
        pArea->OnActivate();
    }
    CRect rView;
    GetViewRect(rView);
    m_dialogViewPos = CPoint(m_dialogViewPos.x + rView.left, m_dialogViewPos.y + rView.top);
}
