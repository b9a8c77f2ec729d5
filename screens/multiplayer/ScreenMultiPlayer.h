#pragma once

// The multiplayer screen: the session's six party rows (controller,
// character, portrait and ready flag), its chat, and the launch of the
// session's game. Whoever opens it sets its engine state: 1 the party
// set-up, 2 the party view of a running game, whose world keeps running
// dimmed under the panels.
//
// Panels of "GUIMP": 0 the main panel, 1 permissions, 2 import option,
// 3 character slot, 4 player choice, 5-7 messages (one, no, two buttons),
// 8 character details. Main panel controls for party slot s: ready toggle
// s, portrait 6 + s, player button 12 + s over label 0x1000001E + s,
// character button 18 + s over label 0x10000024 + s; 25 the chat display,
// 26 its scroll bar, 27 the chat edit field, 28 launch, 29 permissions,
// 30 leave, 43 return to set-up.

#include <cstdint>

#include "app/KeyTables.h"
#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CGameSprite;

class CUIControlTextDisplay;
class CUIPanel;

class CScreenMultiPlayer : public CScreenBase {
public:
    static constexpr int kKeyCount = kFullKeysShort;  // 95
    static constexpr int kPartySlots = 6;
    static constexpr int32_t kStateSetup = 1;
    static constexpr int32_t kStateInGame = 2;
    static constexpr uint32_t kMainPanel = 0;
    static constexpr uint32_t kPermissionsPanel = 1;
    static constexpr uint32_t kWaitingPanel = 6;
    static constexpr uint32_t kChatDisplay = 25;
    static constexpr uint32_t kChatScrollBar = 26;
    static constexpr uint32_t kChatEdit = 27;
    static constexpr uint32_t kLaunchButton = 28;
    static constexpr uint32_t kPermissionsButton = 29;
    static constexpr uint32_t kSetupButton = 43;
    static constexpr uint32_t kPermissionsChatDisplay = 72;
    static constexpr uint32_t kPermissionsChatScrollBar = 73;
    static constexpr uint32_t kPermissionsChatEdit = 74;
    static constexpr uint32_t kFirstReadyToggle = 0;
    static constexpr uint32_t kFirstPortrait = 6;
    static constexpr uint32_t kFirstPlayerButton = 12;
    static constexpr uint32_t kFirstCharacterButton = 18;
    static constexpr uint32_t kFirstPlayerLabel = 0x1000001E;
    static constexpr uint32_t kFirstCharacterLabel = 0x10000024;
    // The details fetch: tries per slot, and how long each waits.
    static constexpr int kDetailsTries = 3;
    static constexpr uint32_t kDetailsWaitMs = 5000;
    // The launch's progress: every machine, and what the host adds.
    static constexpr int32_t kLaunchTotal = 3000000 + 5000000 + 5000000;
    static constexpr int32_t kHostLaunchTotal = 5000000 + 3000000;
    // Key binding that gives the keyboard to the chat.
    static constexpr int32_t kChatBinding = 26;

    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    // ---- Engine operations ----
    void EngineActivated() override;
    void EngineDeactivated() override { ReleaseCapture(); }
    void EngineDestroyed() override { GetManager()->UnloadPanels(); }
    void EngineInitialized() override;
    int32_t GetEngineState() override { return m_nEngineState; }
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool bDown) override { m_bCtrl = bDown ? 1 : 0; }
    bool CheckShift() override { return true; }
    void SetShift(bool bDown) override { m_bShift = bDown ? 1 : 0; }
    bool GetShift() override { return m_bShift != 0; }
    bool CheckCapsLock() override { return true; }
    void SetCapsLock(bool bOn) override { m_bCapsLock = bOn ? 1 : 0; }
    bool GetCapsLock() override { return m_bCapsLock != 0; }
    void OnMouseMove(int32_t x, int32_t y) override { GetManager()->OnMouseMove(x, y); }
    void OnLButtonDblClk(int32_t x, int32_t y) override { GetManager()->OnLButtonDblClk(x, y); }
    SCREEN_LBUTTON_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_KEY_ACCESSOR_SLOTS()
    void OnKeyDown(int32_t nKeys) override;
    void OnWindowChanged() override { GetManager()->ResetPanelPositions(); }
    void TimerSynchronousUpdate() override;
    void Render() override;
    void OnLeaveEngine() override { CloseAllPopups(); }

    // ---- States ----
    // Stores the state; the chat hears of a pending details fetch and, in
    // the set-up, of a game not chosen yet.
    void SetEngineState(int32_t nState);
    int32_t GetMode() const { return m_nEngineState; }
    // Back to its state before any session.
    void Reset();
    // Set while the screen launches the session's game.
    bool IsLaunching() const { return m_bLaunching != 0; }
    void SetLaunching(bool b) { m_bLaunching = b ? 1 : 0; }

    // ---- The party rows ----
    void UpdateMainPanel();
    void UpdatePartySlot(uint32_t nPanel, int32_t nSlot);
    void GetPartySlotControlStates(int32_t nSlot, bool& bToggle, bool& bPlayer, bool& bCharacter);
    void ActivatePartySlotControls();
    // Whether the slot's details may be looked at: a complete character.
    bool CanViewCharacter(int32_t nSlot);
    // The host or a leader in a running game may take everyone back.
    bool CanReturnToSetup();
    // Empties both chat displays; the history's counts start again.
    void ResetChat();

    // ---- The launch ----
    bool CanLaunch();
    void LaunchGame();

    // ---- The popup stack ----
    void ShowPopup(uint32_t nPanel);
    void ClosePopup();
    void CloseAllPopups();
    CUIPanel* GetTopPopup() const;
    // The top popup's id, 0 (the main panel) without one.
    uint32_t GetTopPanel() const;
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    void EnableMainPanel(bool bEnabled);
    void OnPopupShown(uint32_t nPanel);
    void UpdatePopup(uint32_t nPanel);
    void OnPopupAccept();
    void OnPopupCancel();
    void OnPopupButton(int32_t nButton);
    // The waiting message (type 1, panel 6) with its text.
    void ShowWaitingPopup(int32_t nStrref);
    void FillMessagePopup(uint32_t nPanel);
    void SetPopupButtonStrref(int32_t n, int32_t nStrref);
    int32_t GetPopupButtonStrref(int32_t n) const;

    // ---- Permissions and import option ----
    void UpdatePermissionsPanel();
    void UpdatePermissionRow(uint32_t nPanel, int32_t nPlayerSlot);
    void SetPermissionToggle(uint32_t nPanel, uint32_t nControl, bool bEnabled, bool bSelected);
    void UpdateImportPanel();
    // A toggle of the import panel: the option and its description.
    void OnImportToggle(uint32_t nPanel, uint32_t nControl);
    void ShowImportDescription(uint32_t nPanel, uint32_t nHotspot);

    // ---- Main panel actions ----
    void OnReturnToSetupClick();
    void ReturnToSetup();
    void OnKickClick(int32_t nPlayerSlot);
    void KickPlayerOfSlot(int32_t nPlayerSlot);
    void OnLeaveClick();
    void LeaveSession();

    // ---- Character slots and their controllers ----
    void UpdateCharacterSlotPanel();
    void UpdatePlayerChoicePanel();
    void CreateCharacter();
    void DeleteCharacter();
    void AssignCharacterController(int32_t nPlayerSlot);
    void SetCharacterSlot(int32_t nSlot) { m_nCharacterSlot = nSlot; }
    int32_t GetCharacterSlot() const { return m_nCharacterSlot; }

    // ---- Chat ----
    void MoveChatText(uint32_t nFrom, uint32_t nTo);
    void FocusChatEdit();
    void GetChatEditBoxStatus(CString& strText, int32_t& nState) override;
    void SetChatEditBoxStatus(const CString& strText, int32_t nState) override;
    // 27 for panel 0, 74 for panel 1, -1 for the others.
    static int32_t GetChatEditId(uint32_t nPanel);

    // ---- Character details ----
    void ViewCharacter(int32_t nSlot);
    void ShowCharacterDetails(uint32_t nPanel);
    void AppendClassLines(CUIControlTextDisplay* pDisplay, CGameSprite& sprite);
    void AppendClassLine(CUIControlTextDisplay* pDisplay, CGameSprite& sprite, uint8_t nSingleClass);
    int32_t GetDetailsSlot() const { return m_nDetailsSlot; }

    int32_t GetChatLinesMain() const { return m_nChatLinesMain; }
    int32_t GetPopupStrref() const { return m_nPopupStrref; }
    int32_t GetPopupType() const { return m_nPopupType; }

private:
    void AppendChatStrref(int32_t nStrref);
    void SetPopupWheelTarget(CUIPanel& panel);
    CUIControlTextDisplay* ChatDisplay(uint32_t nPanel, uint32_t nControl) const;
    void ShowNewChatLines();
    bool FetchPartyDetails();
    void EndLostSession();
    void ShowMessagePopup(uint32_t nPanel, int32_t nType, int32_t nStrref, int32_t nFirst, int32_t nSecond);
    // Waits for the host's settings while the slot stays this machine's
    // with the status given; false when the session closed or the host
    // did not answer within the client time-out.
    bool WaitForSlotStatus(int32_t nSlot, uint8_t nWhile);
    bool IsLocalLeader() const;
    // The launch's two roads; false when the session ended on the way.
    void LaunchAsHost(int32_t nTotal);
    void LaunchAsClient(int32_t nTotal);
    void ServeQueuedRequests();
    void FinishLaunch();

    CFullKeyTableShort m_keys;                     // the game screens' 95 keys and one frame's codes
    int32_t m_bCtrl = 0;                           // stored; GetCtrl stays the base one
    int32_t m_bShift = 0;
    int32_t m_bCapsLock = 0;
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};   // top at the tail; the manager owns them
    int32_t m_nCharacterSlot = -1;                 // slot of the character-slot popups
    int32_t m_nEngineState = 0;                    // 1 set-up, 2 in game
    int32_t m_nChatLinesMain = 0;                  // chat history count shown in panel 0
    int32_t m_nChatLinesPermissions = 0;           // the same for panel 1
    int32_t m_nPopupType = 0;
    int32_t m_nPopupStrref = -1;
    int32_t m_nPopupButtonCount = 0;
    int32_t m_nPopupButtonStrrefs[2] = {-1, -1};
    int32_t m_nKickSlot = -1;                      // player slot of the kick question
    int32_t m_nDetailsSlot = -1;                   // character slot of the details panel
    uint8_t m_bLaunching = 0;                      // LaunchGame runs
    int32_t m_bGameChosen = 0;                     // the game-chosen flag as last seen
    CVidFont m_fontTitle;                          // "TREVAN" once active
    CVidFont m_fontText;                           // "STONESML"
    CVidFont m_fontTool;                           // "TOOLFONT"
};

void RegisterMultiPlayerControlClasses();
