#pragma once

// The main game screen: the area view, the action bar, the message window
// and the chat box. Every feedback line of the game goes to its message
// window.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Engine.h"
#include "app/KeyTables.h"
#include "app/ScreenBase.h"
#include "area/AreaWeather.h"
#include "resource/ResRef.h"
#include "script/Script.h"

class CGameAIObject;
class CGameSprite;
class CItem;
class CGameObject;
struct CGameOptions;
class CVisGame;
class CGameDialog;
class CUIControlTextDisplay;
class CVistaron;

// A line of a creature's sound set waiting its turn to be spoken, with the
// action the speaker takes on it when one is named.
struct CVoiceQueueEntry {
    int32_t m_nSpeakerId = -1;     // object id of the speaker
    int32_t m_nSlot = -1;          // sound-set slot of the line
    uint32_t m_nDelay = 0;         // start delay: the line's length in milliseconds and a random wait
    bool m_bHasAction = false;     // the action below comes with the line
    CScriptAction m_action;        // the action queued for the speaker
};

class CScreenWorld : public CScreenBase {
public:
    static constexpr uint32_t kMessagePanel = 4;    // small message window
    static constexpr uint32_t kMessageControl = 3;  // its text area

    CScreenWorld();
    ~CScreenWorld() override;

    // ---- Panels, activation and the keys (screens/world/ScreenWorldPanels.cpp) ----
    // The screen's own key table: the full default set.
    static constexpr int kKeyCount = kFullKeys;
    // A game starts: the panel file "GUIW" + the application's world-panel
    // suffix is loaded, panels 0 and 1 go behind panel 31, only 0, 1, 3 and
    // 4 stay active (33 and 34 while their panel is folded), the message
    // window's text area and its scroll bar become the message target and
    // the wheel's, and the per-game members start again.
    void EngineGameInit() override;
    // The game ended: the panels go, and with them what pointed into them.
    void EngineGameUninit() override;
    // Back on screen (only with panels loaded): the banter timing, the
    // game's view of the area, the pointer, the pending light switch, a
    // mode's time stop, the music, the message lines that came meanwhile
    // and the game-over test.
    void EngineActivated() override;
    // Another screen comes up: the capture ends, Ctrl and Shift are let go;
    // in a running game the clock stops (unless paused or in a session),
    // the area lets go of the pointer and the music dims.
    void EngineDeactivated() override;
    // The panel follows the game mode: enabled when the mode has any bit of
    // the mask, disabled otherwise; a panel neither active nor enabled, or
    // missing, is left alone.
    void EnablePanelByMode(int32_t nPanelId, uint32_t nMask);
    // Every panel of the screen's table by its mode bit (the per-tick update).
    void EnablePanelsByMode();
    // The view glides to the world point; a speed above 0 is meant for 24
    // frames a second and is scaled to the frame rate.
    void ScrollViewTo(int32_t x, int32_t y, int16_t nSpeed);
    // The visible area, the panels and the flip.
    void Render() override;

    // The modifiers the event pump reports; Alt is not wanted.
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool bDown) override { m_bCtrlKey = bDown ? 1 : 0; }
    bool GetCtrl() override { return m_bCtrlKey != 0; }
    bool CheckShift() override { return true; }
    void SetShift(bool bDown) override { m_bShiftKey = bDown ? 1 : 0; }
    bool GetShift() override { return m_bShiftKey != 0; }
    bool CheckAlt() override { return false; }
    void SetAlt(bool bDown) override { (void)bDown; }
    bool CheckCapsLock() override { return true; }
    void SetCapsLock(bool bOn) override { m_bCapsLockKey = bOn ? 1 : 0; }
    bool GetCapsLock() override { return m_bCapsLockKey != 0; }
    // The key table and the codes the pump reports from it.
    int16_t GetNumVirtualKeys() override { return kKeyCount; }
    CKeyInfo* GetVirtualKeys() override { return m_keyTable; }
    uint32_t* GetVirtualKeysFlags() override { return m_pressedKeys; }
    // The repeat switches: the arrows (entries 41-44) at the application's
    // repeat while text is typed, every frame otherwise; the keypad (49-57)
    // every frame while a dialog runs.
    void SetTextEditKeyRepeat();
    void SetScrollKeyRepeat();
    void SetKeypadScrollRepeat();
    void ResetKeypadRepeat();
    void OnTextEntryStart(uint16_t nInputMode) override { (void)nInputMode, SetTextEditKeyRepeat(); }
    void OnTextEntryEnd() override { SetScrollKeyRepeat(); }
    static constexpr int kFirstArrowKey = 41;
    static constexpr int kFirstKeypadKey = 49;

    // ---- Pointer, wheel and gestures (screens/world/ScreenWorldPointer.cpp) ----
    // Every event first: with full input the pinch zooms the view, the
    // two-finger pan and a middle-button drag move it and a tap clicks it;
    // the rest goes to the screen base. True when consumed.
    bool OnEvent(SDL_Event* pEvent) override { return FilterEvent(pEvent); }
    bool FilterEvent(SDL_Event* pEvent);
    bool CheckMButton() override { return true; }
    bool CheckMouseWheel() override { return true; }
    // Over a panel the wheel scrolls the wheel target; over the view, with
    // full input, it zooms (reversed by "Reverse Mouse Wheel Zoom").
    void OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused) override;
    // The leader's party slot; without one, the first party member this
    // machine controls; else 0.
    int32_t GetPortraitSelection() override;
    bool IsMiddleButtonDragged() const { return m_bMiddleButtonDragged != 0; }
    // The application's last pointer position lies over an active panel.
    bool IsPointerOverPanel() const;

    // ---- Members other screens and the game read ----
    CUIControlTextDisplay* GetMessageText() const { return m_pMessageText; }
    // The wheel target follows: the text area's linked scroll bar in its
    // panel, none for a null text area or a missing bar.
    void SetMessageText(CUIControlTextDisplay* pText);
    CUIControlTextDisplay* GetSecondMessageText() const { return m_pSecondMessageText; }
    void SetSecondMessageText(CUIControlTextDisplay* pText) { m_pSecondMessageText = pText; }
    // The panel that replaces the action bar (6 console, 8 container, 17
    // death, 25 or 26 the popup, ...; -1 none). The setter only records it.
    int32_t GetModalPanelId() const { return m_nModalPanelId; }
    void SetModalPanelId(int32_t nId) { m_nModalPanelId = nId; }
    // Message-history entries already written into the message window.
    int32_t GetChatShown() const { return m_posChatShown; }
    void ResetChatCursor() { m_posChatShown = 0; }
    // Containers and doors draw their outlines while this is above 0.
    int32_t GetHighlightTicks() const { return m_nHighlightTicks; }
    void SetHighlightTicks(int32_t n) { m_nHighlightTicks = n; }
    // The time-stop counter: the clock's stops and the modal panels that
    // showed an interface a script had hidden; each start gives one back
    // (u8 arithmetic).
    bool IsTimeStopped() const { return m_nTimeStopCount > 0; }
    void ChangeTimeStopCount(bool bUp) { m_nTimeStopCount = uint8_t(m_nTimeStopCount + (bUp ? 1 : -1)); }
    uint8_t GetTimeStopCount() const { return m_nTimeStopCount; }
    void SetTimeStopCount(uint8_t n) { m_nTimeStopCount = n; }
    // While set, activation leaves a mode's time stop alone.
    void SetPauseHold(bool b) { m_bPauseHold = b ? 1 : 0; }
    bool IsConsoleOpen() const { return m_bConsoleOpen != 0; }
    void SetConsoleOpen(bool b) { m_bConsoleOpen = b ? 1 : 0; }
    int32_t GetDebugObject() const { return m_nDebugObject; }
    void SetDebugObject(int32_t nId) { m_nDebugObject = nId; }
    bool IsLeftPanelShown() const { return m_bLeftPanelShown != 0; }
    bool IsRightPanelShown() const { return m_bRightPanelShown != 0; }

    // ---- The per-tick world update (screens/world/ScreenWorldTick.cpp) ----
    // One tick of the running game; the world screen runs it itself (with
    // bActive) and the screens shown over the game run it without, so the
    // world goes on under them while the steps of this screen's own panels,
    // the pointer, the hover and the bored remarks wait. In order: the halt
    // and its tones, the automated options, the session's quit, the party's
    // arbitration, the clock, the panels, passed time, the dead members and
    // the script runner, the loaded areas, the bored remark, the followed
    // object, area moves, the dialog, chat, remarks, the game over, the
    // auto-pause, the host's requests, weather, movies, the countdowns, the
    // view clamp, the fade guard and the mixer.
    void TimerUpdateWorld(bool bActive);
    void TimerSynchronousUpdate() override { TimerUpdateWorld(true); }
    // The area remark: when the clock shows a multiple of 600 and the 16 in
    // 100 roll passes, a party member (the last speaker again only 1 in 10)
    // queues its line for the kind of its area (forest, dungeon, city, day
    // or night).
    void QueueAreaRemark();
    // The game options' automated flags from the measured update rate:
    // compared every 30 ticks of game time, at rest in between and while
    // "Automated Speed Adjustment" is 0.
    void AdjustAutomatedOptions();
    // The same over given figures: load = nUpdates x 100 / nMaxFrameRate
    // against each compared threshold (strictly below triggers).
    static void AdjustAutomatedOptions(CGameOptions& options, uint32_t nUpdates, uint32_t nMaxFrameRate,
                                       uint32_t nGameTime);
    static void RestAutomatedFlags(CGameOptions& options);
    // Every pause and unpause (screens/world/ScreenWorldPause.cpp). bUser:
    // a player asked (the key, the button, the auto-pause); bRequest: a
    // local call, tested and in a session sent or announced (0 only when a
    // client applies the host's announcement); nPlayerId: on whose behalf,
    // 0 the local player. A forbidding mode, or a client without the pause
    // permission, is refused with 20701 (result 0); a client otherwise only
    // asks the host. The host ignores dialogs, a held pause and a player
    // soon after a dialog, refuses a player's toggle within 1500 ms of a
    // pause or a pause within 1000 ms of a dialog's end with 100778, and
    // announces the rest. The death panel and GetPanel29Id's keep a pause.
    // 16321 or 16322 is shown with the player's name in a session; 1.
    int32_t TogglePauseGame(uint8_t bUser, uint8_t bRequest, uint32_t nPlayerId);
    // The milliseconds the pause's timing counts in (SDL's by default).
    static uint32_t PauseClock();
    static void SetPauseClock(uint32_t (*pfnTicks)());
    uint32_t GetPauseTime() const { return m_nPauseTime; }
    uint32_t GetDialogEndTime() const { return m_nDialogEndTime; }
    void SetDialogEndTime(uint32_t nTime) { m_nDialogEndTime = nTime; }
    bool IsPausedByUser() const { return m_bPausedByUser != 0; }
    int32_t GetPauseAnnounceDelay() const { return m_nPauseAnnounceDelay; }
    // Ticks a fully faded screen may last before it is faded back.
    int32_t GetFadeGuard() const { return m_nFadeGuard; }
    void SetFadeGuard(int32_t n) { m_nFadeGuard = n; }
    // Party banter waits while it is positive.
    int32_t GetMessageDelayA() const { return m_nMessageDelayA; }
    void SetMessageDelayA(int32_t n) { m_nMessageDelayA = n; }
    bool IsBanterBlocked() const { return m_bBanterBlocked != 0; }
    void SetBanterBlocked(bool b) { m_bBanterBlocked = b ? 1 : 0; }
    int32_t GetBanterSpeaker(int n) const { return m_banterSpeakers[n & 1]; }
    void SetBanterSpeaker(int n, int32_t nId) { m_banterSpeakers[n & 1] = nId; }
    int32_t GetLastRemarkSpeaker() const { return m_nLastRemarkSpeakerId; }
    int32_t GetArbitrationDelay() const { return m_nArbitrationDelay; }
    void SetArbitrationDelay(int32_t n) { m_nArbitrationDelay = n; }
    bool IsPausedBeforeArbitration() const { return m_bPausedBeforeArbitration != 0; }
    // The arbitration panel (24; 16 in a session), the death panel (17).
    static int32_t GetPartyArbitrationPanelId();
    static constexpr int32_t kDeathPanel = 17;
    // Least forms that the party's arbitration, the idle-area exchange, the
    // host's requests, banter and the death panel grow: each notes its call.
    void OpenPartyArbitration();
    void RequestPartyArbitration() { m_bArbitrationRequest = 1; }
    void StartPartyArbitration();
    // The world mode (the party panels open, the clock stopped), least
    // forms the party arbitration grows: the record screen hands over its
    // paused flag, and a host whose game cannot be interrupted notes the
    // mode as pending.
    void SetPausedBeforeArbitration(bool b) { m_bPausedBeforeArbitration = b ? 1 : 0; }
    void EnterWorldMode(bool bLocal) { (void)bLocal, OpenPartyArbitration(); }
    void StartWorldMode() { StartPartyArbitration(); }
    bool IsWorldModePending() const { return m_bWorldModePending != 0; }
    void SetWorldModePending(bool b) { m_bWorldModePending = b ? 1 : 0; }
    void UpdateAreaUnloading() { m_nAreaUnloadingSteps++; }
    void UpdatePartyBanter() { m_nBanterSteps++; }
    void UpdateSoundSetQueue() {}
    int32_t GetAreaUnloadingSteps() const { return m_nAreaUnloadingSteps; }
    int32_t GetBanterSteps() const { return m_nBanterSteps; }
    int32_t GetArbitrationOpenings() const { return m_nArbitrationOpenings; }
    bool IsArbitrationRequested() const { return m_bArbitrationRequest != 0; }
    // The party's move that the host runs at its time ('X','P').
    struct CPartyTransfer {
        uint8_t m_bPending = 0;
        uint32_t m_nTime = uint32_t(-1);
        CPoint m_pt;
        uint16_t m_nFacing = 0;
        CString m_strArea;
        CString m_strEntry;
    };
    CPartyTransfer& GetPartyTransfer() { return m_partyTransfer; }
    void TransferParty(const CPartyTransfer& transfer) { (void)transfer, m_nTransfers++; }
    int32_t GetTransferCount() const { return m_nTransfers; }

    // ---- Drawing (screens/world/ScreenWorldDraw.cpp) ----
    // The visible area's view rectangle; the whole screen without one.
    CRect& GetViewRect(CRect& rView) const;
    // Draws the area (the visible one when null) for a save's picture and
    // gives its view rectangle, the scissor and its position back.
    void DrawAreaForPreview(CGameArea* pArea);

    // ---- Fields of other Parts' panels ----
    int32_t GetContainerTopRow() const { return m_nContainerTopRow; }
    void SetContainerTopRow(int32_t n) { m_nContainerTopRow = n; }
    int32_t GetLooterTopRow() const { return m_nLooterTopRow; }
    void SetLooterTopRow(int32_t n) { m_nLooterTopRow = n; }
    int32_t GetContainerFirstIndex() const { return m_nContainerTopRow * 3; }
    int32_t GetLooterFirstIndex() const { return m_nLooterTopRow * 2; }
    int32_t GetArbitrationSelection() const { return m_nArbitrationSelection; }
    void SetArbitrationSelection(int32_t n) { m_nArbitrationSelection = n; }
    int32_t GetConfirmStrref() const { return m_nConfirmStrref; }
    void SetConfirmStrref(int32_t n) { m_nConfirmStrref = n; }
    int32_t GetConfirmButtonStrref(int n) const { return n >= 0 && n < 2 ? m_anConfirmButtonStrrefs[n] : -1; }
    void SetConfirmButtonStrref(int n, int32_t nStrref)
    {
        if (n >= 0 && n < 2)
            m_anConfirmButtonStrrefs[n] = nStrref;
    }
    std::vector<CVoiceQueueEntry>* GetSoundSetQueue() { return &m_soundSetQueue; }

    // ---- Scripted view, pointer and movies ----
    // The object whose position the view keeps; -1 none.
    void SetFollowObject(uint32_t nId) { m_nFollowObjectId = nId; }
    uint32_t GetFollowObject() const { return m_nFollowObjectId; }
    // The party's bored remark waits again: the idle count goes back to 0,
    // and with 0 the next world update starts counting afresh.
    void RestartBoredTimer(int32_t bStarted) { m_bBoredTimerStarted = bStarted, m_nBoredTimer = 0; }
    int32_t GetBoredTimer() const { return m_nBoredTimer; }
    void SetBoredTimer(int32_t n) { m_nBoredTimer = n; }
    int32_t GetBoredTimerStarted() const { return m_bBoredTimerStarted; }
    // The buttons at a window point, as the engine slots receive them: each
    // goes to the panels or to the visible area (the panel test, the game
    // mode's full-input bit, "Fake Touch UI", the area's pressed object;
    // screens/world/ScreenWorldPointer.cpp) and is kept in order until the
    // next tick. A left double click over the view reaches the area as the
    // second press.
    struct CPointerEvent {
        int nSlot;  // 27 left double click, 28 left down, 29 left up, 35 right double click, 36 down, 37 up
        CPoint pt;  // window point
    };
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonDblClk(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    const std::vector<CPointerEvent>& GetPointerEvents() const { return m_pointerEvents; }
    void ClearPointerEvents() { m_pointerEvents.clear(); }

    // ---- The message window and the chat box (screens/world/ScreenWorldMessages.cpp) ----
    // The first active panel of 29, 7, the large window, 14 and 13 (by
    // their getters); 4 when none is, active or not.
    int32_t GetActiveMessagePanel() const;
    // The panel's chat edit box: 18 control 3, 22 control 4, 30 and 31
    // control 5; -1 for any other panel.
    static int32_t GetChatEditControlId(int32_t nPanelId);
    // The chat text moves to toPanel's box (emptied when fromPanel has
    // none), and with it the keyboard when fromPanel's box held it.
    void CopyChatEditBox(int32_t nFromPanel, int32_t nToPanel);
    // In a session, while panel 4 is active: the interface shows, the
    // large window takes the lines and its chat box empties.
    void OpenChat();
    // In a session: the keyboard goes to the first chat box of the active
    // arbitration, 29, 7, large, 13 and 14 panels.
    void FocusChatEditBox();
    // The half-typed chat line of the active message panel and whether its
    // box holds the keyboard; given back on the way in (reopening the chat).
    void GetChatEditBoxStatus(CString& strText, int32_t& nState) override;
    void SetChatEditBoxStatus(const CString& strText, int32_t nState) override;
    // The chat box of the active message panel holds the keyboard.
    bool IsChatEditBoxTyping();
    // The entry operations of the receiving text area; nothing (or null)
    // while no game is in progress.
    // An entry is named by its first line; a position that no longer names
    // one (the entry limit dropped it) changes nothing.
    void RemoveMessageEntry(POSITION posEntry);
    void SetMessageEntryMarker(POSITION posEntry, int32_t nMarker);
    // The entry's text colour (a dialog's reply once it was taken).
    void SetMessageEntryColor(POSITION posEntry, uint32_t nTextColor);
    POSITION GetMessageTopLine() const;
    void SetMessageTopLine(POSITION posLine);
    static constexpr uint32_t kMessagePanelControl = 1;  // text area of the other message panels
    // Appends a line to the message window with the area's own colours; the
    // position of the entry, or null when nothing was shown (no game in
    // progress, display text turned off, no message window loaded). An
    // entry of three lines or more while panel 4 is active and the
    // interface shows switches to the large window, which takes the lines.
    POSITION DisplayText(const CString& strName, const CString& strText, int32_t nMarker, uint8_t bScrollToTop);
    // The last line given to the message window while display text was on,
    // as "name" and "text"; kept for the window to show when it loads later.
    const CString& GetLastDisplayedName() const { return m_strLastName; }
    const CString& GetLastDisplayedText() const { return m_strLastText; }
    // The panel that shows the area now.
    CUIPanel* GetViewPanel() const { return m_pViewPanel; }
    // The panel along the bottom of the view, or null: the area view may
    // scroll the area's last rows up above it. Null until the screen builds
    // its panels.
    CUIPanel* GetBottomPanel() const;
    void SetBottomPanel(CUIPanel* pPanel);
    // Back to its state before any session.
    void Reset() {}
    // Enables the debug keys.
    void SetCheatKeysEnabled(bool bEnabled) { m_bCheatKeysEnabled = bEnabled ? 1 : 0; }
    bool AreCheatKeysEnabled() const { return m_bCheatKeysEnabled != 0; }

    // The game's pause (TogglePauseGame above). Pausing also raises the
    // marker flag, which shows every creature's locator arrow and selection
    // circle at their fullest while the game stands; resuming lowers it.
    bool IsPaused() const { return m_bPaused != 0; }
    bool IsPauseMarkerOn() const { return m_bPauseMarkers != 0; }
    // The gathering in "AR4000": in a session, set while the protagonist
    // stands in that area, with the world ticks counted since it came;
    // both cleared otherwise (UpdateGathering, on every world tick).
    bool IsGathering() const { return m_bProtagonistInAR4000 != 0; }
    int32_t GetGatheringCount() const { return m_nProtagonistInAR4000Ticks; }
    void UpdateGathering();
    // A party member leaving "AR4000" for elsewhere ends the gathering flag
    // before the next tick does.
    void ClearGathering() { m_bProtagonistInAR4000 = 0; }
    // The scripts' action hold: a flag and a countdown of world ticks. The
    // hold is over once the flag is set and the countdown ran out.
    void SetActionHold(uint8_t b) { m_bActionHold = b; }
    void SetActionHoldDelay(int32_t n) { m_nActionHoldDelay = n; }
    int32_t GetActionHoldDelay() const { return m_nActionHoldDelay; }
    bool IsActionHeld() const { return m_bActionHold != 0 && m_nActionHoldDelay <= 0; }
    // The interface is hidden while the UI manager's hidden flag is set
    // (HideInterface and ShowInterface below); the counter counts the
    // modes that hid it.
    bool IsInterfaceHidden() const { return m_manager.IsHidden(); }
    uint8_t& ModeHideCounter() { return m_nModeHideCount; }
    // Game time that a jump of the clock skipped; the next timer update
    // hands it to every loaded area (CGameArea::PassTime) and clears it;
    // with bActive the visible area applies its lists at once.
    void AddPendingPassedTime(uint32_t nTicks) { m_nTimeToPass += nTicks; }
    uint32_t GetPendingPassedTime() const { return m_nTimeToPass; }
    void ApplyPendingPassedTime(bool bActive = true);
    // The layout of a running dialog.
    void EnterDialogLayout() { m_bDialogLayout = 1; }
    void LeaveDialogLayout() { m_bDialogLayout = 0; }
    bool IsInDialogLayout() const { return m_bDialogLayout != 0; }
    // Set while a control holds the pointer.
    uint8_t GetPointerCapture() const { return m_bPointerCapture; }
    // Ctrl and Shift as the world screen last saw them.
    bool IsCtrlDown() const { return m_bCtrlKey != 0; }
    bool IsShiftDown() const { return m_bShiftKey != 0; }
    void SetModifierKeys(bool bCtrl, bool bShift) { m_bCtrlKey = bCtrl ? 1 : 0, m_bShiftKey = bShift ? 1 : 0; }
    CAreaWeather& GetWeather() { return m_weather; }
    // The debug keys' forced surge number: above 0 every cast at a point
    // that may surge does.
    uint8_t GetForcedSurge() const { return m_nForcedSurge; }
    void SetForcedSurge(uint8_t n) { m_nForcedSurge = n; }
    // The debug key's step (screens/world/ScreenWorldSurge.cpp): up by 2, back to
    // 0 above 201, and the line "Surge Number" with half the byte; the line.
    CString StepForcedSurge();
    // Ticks left of the wait after a dialog (50 when one ends), in which
    // the game cannot be saved, no area is unloaded, no remark chosen and
    // the host ignores the players' pause toggles.
    int32_t GetPostDialogDelay() const { return m_nPostDialogDelay; }
    void SetPostDialogDelay(int32_t n) { m_nPostDialogDelay = n; }
    // Ticks before the next sound-set line may start (30 after a creature's
    // verbal line); the world tick counts it down.
    int32_t GetVerbalCooldown() const { return m_nVerbalCooldown; }
    void SetVerbalCooldown(int32_t n) { m_nVerbalCooldown = n; }
    // The switches of panels 0 and 1 (the panel is shown while it is 1),
    // and the view rectangle kept while the interface is hidden; both go
    // into the game file.
    uint8_t GetPanelSwitch(int n) const { return uint8_t((n & 1) != 0 ? m_bRightPanelShown : m_bLeftPanelShown); }
    void SetPanelSwitch(int n, uint8_t b) { ((n & 1) != 0 ? m_bRightPanelShown : m_bLeftPanelShown) = b; }
    void SetSavedViewRect(const CRect& rView) { m_rSavedView = rView; }
    const CRect& GetSavedViewRect() const { return m_rSavedView; }

    // The game-over part of the per-tick update: the countdown to the death
    // movie, the end of the game after it, and the test for a party that can
    // no longer act. True when the countdown ended on this tick.
    bool UpdateGameOver();
    // Whether any party member is alive, not held (state 0x2000) and active.
    bool CanPartyStillAct() const;

    // ---- The running conversation ----
    CGameDialog& GetDialog() { return *m_pDialog; }
    // How the last conversation was started: the speaker answers, the
    // target speaks the dialog's states; the flags the callers give and
    // the two values handed on.
    struct CDialogStart {
        CResRef m_dialog;
        int32_t m_nFirstId = -1;    // the speaker
        int32_t m_nSecondId = -1;   // the target
        uint8_t m_bPlayerStarted = 0;  // the hostile test was asked for
        uint8_t m_bInteraction = 0;
        int32_t m_nExtra = 0;       // value A
        int32_t m_nValue = 0;       // value B
    };
    const CDialogStart& GetLastDialogStart() const { return m_lastDialogStart; }
    int32_t GetDialogsStarted() const { return m_nDialogsStarted; }
    // Adds a line with its colours to the message window as DisplayText
    // does (after a switch to the large window the new entry is its top
    // line); the entry's position, null when nothing was shown. Only the
    // display-text option holds it back before a game is in progress: the
    // game object stands while the world screen runs. A line that asks to
    // be scrolled to while the one-shot flag is set is shown without the
    // request, and the flag is cleared.
    POSITION DisplayTextWithColors(const CString& strName, const CString& strText, uint32_t nNameColor,
                                   uint32_t nTextColor, int32_t nMarker, bool bScrollTo);
    // The dialog panel (panel 9): its button (control 0) offers the end
    // choice while the numbered-replies flag is 0.
    void SetDialogEndChoice(int16_t nReply) { m_nDialogEndChoice = nReply; }
    int16_t GetDialogEndChoice() const { return m_nDialogEndChoice; }
    void SetNumberedReplies(bool b) { m_bNumberedReplies = b ? 1 : 0; }
    bool HasNumberedReplies() const { return m_bNumberedReplies != 0; }
    // Panel 9's button shows (active, enabled, with the text) or goes.
    void SetDialogButton(bool bActive, const CString& strText);
    bool IsDialogButtonActive() const { return m_bDialogButtonActive != 0; }
    const CString& GetDialogButtonText() const { return m_strDialogButton; }
    // Offered lines in the highlight colour.
    void SetHighlightMode(bool b) { m_bHighlightMode = b ? 1 : 0; }
    bool IsHighlightMode() const { return m_bHighlightMode != 0; }
    // The dialog's one-shot flag: the next message asking to be scrolled
    // to the top is shown without it (m_bSuppressNextTopScroll).
    void SetScrollCancel(bool b) { m_bSuppressNextTopScroll = b ? 1 : 0; }
    bool IsScrollCancel() const { return m_bSuppressNextTopScroll != 0; }
    int32_t GetDialogsEnded() const { return m_nDialogsEnded; }
    // An object stopped taking part in the conversation.
    void OnDialogObjectLeft(uint32_t nId) { m_nDialogObjectLeft = nId; }
    uint32_t GetDialogObjectLeft() const { return m_nDialogObjectLeft; }
    // The player who has the world map open for the party; 0 none.
    int32_t GetWorldMapPlayer() const { return m_nWorldMapPlayer; }
    void SetWorldMapPlayer(int32_t nPlayerId) { m_nWorldMapPlayer = nPlayerId; }

    // ---- The scripts' two countdowns and two flags ----
    // Each countdown (n 0 or 1) falls by 1 on every screen tick while it is
    // above 0; what they hold back reads them.
    void SetWorldTimer(int n, uint32_t nTicks) { m_worldTimers[n & 1] = nTicks; }
    uint32_t GetWorldTimer(int n) const { return m_worldTimers[n & 1]; }
    void SetWorldFlag(int n, uint8_t b) { m_worldFlags[n & 1] = b; }
    uint8_t GetWorldFlag(int n) const { return m_worldFlags[n & 1]; }
    void CountDownWorldTimers()
    {
        for (uint32_t& nTicks : m_worldTimers)
            nTicks -= nTicks > 0 ? 1 : 0;
    }

    // ---- Scripted modes and pause requests ----
    // A wish of a creature, door, container or region to pause the game
    // with a line; the tick shows the line and pauses. Object id -1: none.
    struct CAutoPauseRequest {
        int32_t m_nObjectId = -1;  // who asks
        int32_t m_nText = -1;      // the line, -1 none
        uint32_t m_nColor = 0;     // the name's colour
        int32_t m_nName = -1;      // name strref or party name code
    };
    void SetAutoPause(int32_t nObjectId, int32_t nText, uint32_t nColor, int32_t nName)
    {
        m_autoPause = CAutoPauseRequest{nObjectId, nText, nColor, nName};
    }
    const CAutoPauseRequest& GetAutoPause() const { return m_autoPause; }

    // ---- The loaded areas' part of the tick (screens/world/ScreenWorldAreas.cpp) ----
    // Every loaded area in slot order: the hover picked from the portraits
    // (visible area, bActive), the quick-loot refresh and the hover picked
    // from the ground-items bar (panel 32), its update, the
    // middle-button cursor, the master-area rule, its keep-alive count and,
    // outside a session, the unloading of an area left empty; then its
    // view's rectangle.
    void UpdateAreas(bool bActive);
    // Frees one loaded area: its lists applied, its state written back
    // (single player or host; not for header bit 0, nor within 45 ticks of
    // its last storing), another area made visible in its place. An area
    // whose state could not be written stays loaded with its changes (the
    // failure logged once): false then, and an unload 45 ticks or more
    // later tries again.
    bool UnloadArea(CGameArea* pArea);
    // The quick-loot bar of items near the leader (panel 32) is placed over
    // the active message panel and shows the leader's page of ten
    // (screens/world/ScreenWorldModal.cpp).
    virtual void UpdateQuickLootPanel();
    // The bar opens (panel 32 active, then refilled) and shuts.
    void ShowQuickLootPanel();
    void HideQuickLootPanel();
    // A creature took an item from a container: the bar shows its items anew.
    void RefreshGroundItems() override { UpdateQuickLootPanel(); }
    // The middle button held over the game view: cursor 44 every tick.
    // The middle button held over the game view; a release without a drag
    // sets the zoom back to 1.
    void OnMButtonDown(int32_t x, int32_t y) override { (void)x, (void)y, m_bMiddleButtonDown = 1; }
    void OnMButtonUp(int32_t x, int32_t y) override;
    bool IsMiddleButtonDown() const { return m_bMiddleButtonDown != 0; }
    // Ticks of running clock in which no area is unloaded and no remark is
    // chosen: 15 when the party's death sequence ends.
    void SetUnloadBlockDelay(int32_t n) { m_nUnloadBlockDelay = n; }
    int32_t GetUnloadBlockDelay() const { return m_nUnloadBlockDelay; }

private:
    void HoverFromPortraits(CGameArea& area);
    void HoverFromGroundItems(CGameArea& area);
    // Steps 4 to 6 for one area; false once the area was unloaded.
    bool KeepOrUnloadArea(CGameArea* pArea);
    // The lists applied and the state written back where this machine
    // writes it; false (logged) when it could not be written.
    bool StoreBeforeUnload(CGameArea& area);
    // Out of its slot and deleted, another area shown in its place.
    bool FreeArea(CGameArea* pArea);
    void SetGameViewRect(CGameArea& area);
    // The members a game start sets back.
    void ResetForGameInit();
    // Moves the view's top-left against a motion scaled by the zoom; false
    // (nothing moved) for a motion that is not a number within 32 bits.
    bool MoveViewBy(CVistaron& view, double fx, double fy);
    // The message window's text area shown now ends any drag inside it.
    void ReleaseMessageTextDrag();

    uint32_t m_bShiftKey = 0;         // Shift is held
    uint32_t m_bCtrlKey = 0;          // Ctrl is held
    uint32_t m_bCapsLockKey = 0;      // Caps Lock is on
    uint8_t m_bPauseHold = 0;         // the pause keeps a mode's time stop
    int32_t m_bMiddleButtonDown = 0;  // the middle button is held over the game view
    int32_t m_bMiddleButtonDragged = 0;  // the view was dragged while it was held
    int16_t m_nDebugSequence = 0;     // 0..11 into the debug sequences
    uint8_t m_nDebugCounter = 0;      // cycled by several debug keys
    CKeyInfo m_keyTable[kKeyCount];   // the screen's key table
    uint32_t m_pressedKeys[kKeyCount] = {};  // codes the pump reports from it
    int32_t m_nModalPanelId = -1;     // panel in the action bar's place: 6 console, 8 container; -1 none
    CUIControlTextDisplay* m_pSecondMessageText = nullptr;  // the dialog windows' text area; its panel owns it
    uint8_t m_bConsoleOpen = 0;       // the script console is open
    int32_t m_nDebugObject = -1;      // object a debug key chose
    uint32_t m_bForceBanter = 0;      // banter check at the next chance
    int32_t m_posChatShown = 0;       // message-history entries written into the message window
    uint8_t m_nTimeStopCount = 0;     // time stops
    uint32_t m_bLeftPanelShown = 1;   // panel 0 shown, else its tab 33
    uint32_t m_bRightPanelShown = 1;  // panel 1 shown, else its tab 34
    int32_t m_nHighlightTicks = 0;    // containers and doors outlined while above 0
    int32_t m_nUnloadBlockDelay = 0;  // running-clock ticks in which no area is unloaded
    const CGameArea* m_pUnstoredArea = nullptr;  // the area whose store failed last; compared only
    uint32_t m_nUnstoredAt = 0;                    // game time of that failure


    CUIControlTextDisplay* m_pMessageText = nullptr;  // the text area that receives messages; its panel owns it
    CUIPanel* m_pViewPanel = nullptr;                 // the area view's panel; the manager owns it
    CString m_strLastName;                            // name of the last line displayed
    CString m_strLastText;                            // text of the last line displayed
    int32_t m_bCheatKeysEnabled = 0;                  // debug keys on
    uint8_t m_bPaused = 0;                            // the game is paused
    uint8_t m_bPauseMarkers = 0;                      // markers at their fullest while paused
    uint8_t m_bProtagonistInAR4000 = 0;                         // the protagonist stands in "AR4000" (session)
    int32_t m_nProtagonistInAR4000Ticks = 0;                    // world ticks of that gathering
    uint8_t m_bActionHold = 0;                        // the scripts' action hold is set
    int32_t m_nActionHoldDelay = 0;                   // its countdown, world ticks
    uint8_t m_nModeHideCount = 0;                     // modes that hid the interface
    uint32_t m_nTimeToPass = 0;                // jumped ticks not yet given to the areas
    uint8_t m_bDialogLayout = 0;                      // the dialog layout is on
    uint8_t m_bPointerCapture = 0;                    // a control holds the pointer
    uint8_t m_nForcedSurge = 0;                       // forced surge number of the debug keys
    CAreaWeather m_weather;                           // the weather
    int16_t m_nDialogEndChoice = -1;                  // reply the panel's button picks
    int32_t m_bNumberedReplies = 0;                   // numbered replies are offered
    int32_t m_bDialogButtonActive = 0;                // panel 9's button is active and enabled
    CString m_strDialogButton;                        // its text
    uint8_t m_bHighlightMode = 0;                     // offered lines highlighted
    int32_t m_bSuppressNextTopScroll = 0;             // the next scroll-to-top request is dropped
    int32_t m_nDialogsEnded = 0;                      // conversations ended
    uint32_t m_nDialogObjectLeft = 0;                 // the last object that left one
    int32_t m_nWorldMapPlayer = 0;                    // who has the world map open
    int32_t m_nPostDialogDelay = 0;                   // ticks left of the after-dialog wait
    CDialogStart m_lastDialogStart;                   // the conversation started last
    int32_t m_nDialogsStarted = 0;                    // conversations started
    int32_t m_nVerbalCooldown = 0;                    // ticks until the next sound-set line may start
    CRect m_rSavedView;                               // view kept while the interface is hidden
    uint32_t m_worldTimers[2] = {};                   // the scripts' countdowns A and B, ticks
    uint8_t m_worldFlags[2] = {};                     // the scripts' flags A and B
    uint32_t m_nFollowObjectId = uint32_t(-1);          // object kept in view, -1 none
    int32_t m_nBoredTimer = 0;                        // ticks since the last bored remark
    int32_t m_bBoredTimerStarted = 0;                 // 0: the next active tick restarts the count
    std::vector<CPointerEvent> m_pointerEvents;       // scripted pointer buttons, in order
    CAutoPauseRequest m_autoPause;                    // pause asked for, object id -1 none
    // Panel 4 gives way to the large window, whose text area takes the
    // receiving one's lines; false when the large window has no text area.
    bool SwitchToLargeMessageWindow();
    POSITION ShowMessage(const CString& strName, const CString& strText, uint32_t nNameColor, uint32_t nTextColor,
                         int32_t nMarker, uint8_t bScrollToTop);
    bool IsMessageGameInProgress() const;
    // The position names the first line of an entry of the receiving area.
    bool IsMessageEntry(POSITION posEntry) const;
    void EnsureMessageText();
    class CUIControlEdit* ChatEditBox(int32_t nPanelId, bool bActiveOnly) const;
    // The tick's steps (screens/world/ScreenWorldTick.cpp).
    void UpdateHalt(CVisGame& game);
    void UpdateWhileClockRuns(CVisGame& game);
    bool UpdateMultiplayerQuit(CVisGame& game);
    void UpdatePartyArbitration(CVisGame& game);
    void UpdateClock(CVisGame& game);
    void UpdateInterface();
    void UpdateOutsideAreas(CVisGame& game);
    void UpdateBoredRemark(CVisGame& game);
    void UpdateFollowObject(CVisGame& game);
    // The view's top-left moves at once so that the object (its animation's
    // height taken off) stands in the middle.
    void CenterViewOn(CGameArea& area, CGameObject& object);
    void UpdateChat();
    void UpdateRemarks(CVisGame& game);
    void UpdateAutoPause(CVisGame& game);
    void UpdateDeathPanel();
    void UpdateHostRequests(CVisGame& game);
    void UpdateMovies();
    void ClampView(CVisGame& game);
    void UpdateFadeGuard(CVisGame& game);
    // Step 20: the game-over countdown; true when it ended on this tick.
    bool CountDownGameOver();
    // Step 27: a party that can no longer act starts the game over.
    void CheckPartyLost(bool bEnded);
    void ShowPauseRefusal(int32_t nStrref, uint32_t nNameColor);
    bool IsPauseKeptByPanel() const;
    bool HostMayTogglePause(CVisGame& game, uint8_t bUser);
    CString PauseNoticeName(uint32_t nPlayerId) const;
    uint32_t m_nPauseTime = uint32_t(-1);             // ms of the last pause in a session
    uint32_t m_nDialogEndTime = uint32_t(-1);         // ms of the last dialog's end
    static constexpr int32_t kPauseForbidden = 20701;
    static constexpr int32_t kPausedText = 16321;
    static constexpr int32_t kUnpausedText = 16322;
    int32_t m_nDialogWatchdogTicks = 0;               // host: ticks a session dialog runs without its mode
    int32_t m_nPauseAnnounceDelay = 90;               // host: ticks to the next pause broadcast
    uint8_t m_bPausedByUser = 0;                      // the pause came from a player
    uint8_t m_bPausedBeforeArbitration = 0;           // m_bPaused when the arbitration panel opened
    int32_t m_nArbitrationDelay = 0;                  // ticks before the arbitration panel opens again
    int32_t m_nLastRemarkSpeakerId = -1;              // member of the last area remark
    int32_t m_nMessageDelayA = 0;                     // banter waits while positive
    uint8_t m_bBanterBlocked = 0;                     // banter blocked by a script
    int32_t m_banterSpeakers[2] = {-1, -1};           // the banter's two speakers
    int32_t m_nFadeGuard = 0;                         // ticks a faded-out screen may last
    uint8_t m_bArbitrationRequest = 0;                // the host's own arbitration request
    uint8_t m_bWorldModePending = 0;                  // the world mode waits for an interruptible game
    CPartyTransfer m_partyTransfer;                   // the party's move at its time
    int32_t m_nAreaUnloadingSteps = 0;                // idle-area exchange steps run
    int32_t m_nBanterSteps = 0;                       // banter steps run
    int32_t m_nArbitrationOpenings = 0;               // arbitration panel openings
    int32_t m_nTransfers = 0;                         // party transfers run
    int32_t m_nContainerTopRow = 0;                   // container panel's first row
    int32_t m_nLooterTopRow = 0;                      // looter's first row
    int32_t m_nArbitrationSelection = 0;              // arbitration panel's selection
    int32_t m_nConfirmStrref = -1;                    // confirm popup's question
    int32_t m_anConfirmButtonStrrefs[2] = {-1, -1};   // its buttons' texts: control i + 1

    // ==== Voiced lines ====
public:
    // Appends a line to the queue of lines spoken one after another.
    void QueueVoiceLine(const CVoiceQueueEntry& entry) { m_soundSetQueue.push_back(entry); }
    const std::vector<CVoiceQueueEntry>& GetVoiceQueue() const { return m_soundSetQueue; }
    void ClearVoiceQueue() { m_soundSetQueue.clear(); }

    // The party's reaction to the death of the member of that script name:
    // a pause first when nothing waits; then the line of event 29 of every
    // other controllable member whose "DEATH" cell (the dead one's column,
    // its own row) is "1", or when none has one, event 28 of one member
    // drawn at random (screens/world/ScreenWorldDeath.cpp).
    void QueueDeathReaction(const CString& strDeadName);
    static constexpr uint32_t kDeathReactionPause = 2400;  // 36 ticks of the pause, in milliseconds

private:
    std::vector<CVoiceQueueEntry> m_soundSetQueue;  // lines waiting, oldest first
    // ==== end of voiced lines ====

    // ==== Hand-overs to other screens and the session's holds
    //      (screens/world/ScreenWorldHandOver.cpp, ScreenWorldHolds.cpp) ====
public:
    // -- Stores --
    // The customer is served at the store by the proprietor (each named by
    // its specifier's instance). Outside a session it opens here. In a
    // session, with bRequest, a customer whose player lacks the store
    // permission (bCheckPermission) or a party that is not gathered under
    // the session's gathering rule (bGatherRule) gets the reason in the
    // message window and nothing opens; otherwise the store message goes
    // to the other machines when the rule applies or another machine
    // controls the customer, and the store opens here only under the rule
    // or for a customer of this machine. The host keeps the store-in-use
    // record meanwhile.
    void StartStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer, const CResRef& store,
                    uint8_t bRequest, uint8_t bGatherRule, uint8_t bCheckPermission);
    // The store screen was left: under the gathering rule every machine
    // hears of it, the host forgets the customer and the store closes. The
    // result: a session is open.
    bool OnStoreClosed();
    // The store screen lets its customer leave only when served here.
    bool CanLeaveStore() const { return m_bStoreCustomerLocal != 0; }
    bool IsStoreCustomerLocal() const { return m_bStoreCustomerLocal != 0; }
    void SetStoreCustomerLocal(bool b) { m_bStoreCustomerLocal = b ? 1 : 0; }
    bool IsStoreGatherRule() const { return m_bStoreGatherRule != 0; }
    static constexpr uint32_t kStoreRefused = 10847;  // no store for that customer now

    // -- Movies --
    // Plays a movie by name. With bDefer the next tick plays it (as not
    // announced; 0). A client asks the host for a movie that was not
    // announced to it, a host plays it for every player through the hold
    // (StartWorldMovie): 0 both. Otherwise it plays here: the light and
    // death movies may be skipped, and when announced the dawn and dusk
    // movies switch the light on the way back and the death movie brings
    // the death panel after it. 1 when the movie player was started; a
    // movie that does not start leaves the pointer shown.
    uint8_t PlayNamedMovie(const CResRef& movie, uint8_t bAnnounced, uint8_t bDefer);
    // The host plays a client's movie for everybody.
    void StartMovieForAll(const CResRef& movie) { StartWorldMovie(movie); }
    // The movie that ended the game is over: a client tells the host; the
    // host, after the whole party died, sends every player to the start
    // screen once all answer.
    void OnMovieEnded(uint8_t bUnused);
    const CResRef& GetPendingMovie() const { return m_pendingMovie; }
    const CResRef& GetCurrentMovie() const { return m_currentMovie; }
    // The last movie asked for, deferred or not.
    const CString& GetMovieAsked() const { return m_strMovie; }
    // The light after the dawn movie ("NITEDAY") and the dusk movie
    // ("DAYNITE"): the next activation switches the view to day or night.
    void SetDawnMoviePlaying(bool b) { m_bDayAfterMovie = b ? 1 : 0; }
    void SetDuskMoviePlaying(bool b) { m_bNightAfterMovie = b ? 1 : 0; }
    bool IsDawnMoviePlaying() const { return m_bDayAfterMovie != 0; }
    bool IsDuskMoviePlaying() const { return m_bNightAfterMovie != 0; }
    // Set while the death movie plays; the tick opens the death panel after it.
    void SetDeathMovieRunning(bool b) { m_bDeathMovieRunning = b ? 1 : 0; }
    bool IsDeathMovieRunning() const { return m_bDeathMovieRunning != 0; }

    // -- The end of the campaign and the console's commands --
    // A client tells the host it finished the final movie (the send's
    // result). Otherwise every party member with creature flag 0x800 is
    // exported as "CHAR1", "CHAR2", ... in party order (a member that
    // cannot be written is logged and the others still go); then the host
    // or the single player asks every player for sync '6' and the tick
    // returns to the start screen once all answered: 1.
    uint8_t EndCampaign(int32_t nUnused);
    bool IsQuitToStartRequested() const { return m_bQuitToStartRequested != 0; }
    // 0: the multiplayer screen in its mode 2; 1: the chapter screen with
    // "CHPTXT1". Other numbers do nothing.
    void CreateEngine(uint32_t nScreen);
    // The selection walks to the area (action 110), then waits 10 (83).
    void MoveToArea(const CString& strArea);
    // The experience of every selected member that resolves.
    void SetCurrentXP(uint32_t nValue);
    void AddGold(int32_t nAmount);
    static constexpr uint32_t kCreatureFlagExport = 0x800;

    // -- The interruption hold and the host's request records --
    // A rest, a save or a world movie holds a session: the join option is
    // put aside and closed, the game paused (with a notice when it ran).
    bool IsInterruptionHold() const { return m_bInterruptionHold != 0; }
    void SetInterruptionHold(bool b) { m_bInterruptionHold = b ? 1 : 0; }
    // The join option and the pause state a hold put aside: the chapter
    // screen keeps them while it holds the game itself.
    uint8_t GetSavedJoinAllowed() const { return m_nSavedPauseOption; }
    void SetSavedJoinAllowed(uint8_t nOption) { m_nSavedPauseOption = nOption; }
    uint8_t GetSavedPaused() const { return m_bPausedBeforeHold; }
    void SetSavedPaused(uint8_t bPaused) { m_bPausedBeforeHold = bPaused; }
    struct CChapterRequest {
        uint8_t m_bPending = 0;
        uint8_t m_nChapter = 255;  // 255 none
        CResRef m_name;
    };
    struct CNameRequest {
        uint8_t m_bPending = 0;
        CResRef m_name;
    };
    struct CTravelRequest {
        uint8_t m_bPending = 0;
        uint32_t m_nPlayerId = 0;
        uint16_t m_nDirection = 0;
    };
    // The four values go to the game's rest unchanged.
    struct CRestRequest {
        uint8_t m_bPending = 0;
        uint32_t m_nQuality = 0;
        uint8_t m_bInn = 0;
        uint8_t m_bMovie = 1;
        uint32_t m_nCost = 0;
    };
    // What clients asked the host for, run by the tick when the game
    // allows. A chapter above 11 clears the record instead.
    void QueueChapterRequest(uint8_t nChapter, const CResRef& name);
    void QueueTextScreenRequest(const CResRef& name);
    void QueueMovieRequest(const CResRef& name);
    void QueueTravelRequest(uint32_t nPlayerId, uint16_t nDirection);
    void QueueRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    const CChapterRequest& GetChapterRequest() const { return m_chapterRequest; }
    const CNameRequest& GetTextScreenRequest() const { return m_textScreenRequest; }
    const CNameRequest& GetMovieRequest() const { return m_movieRequest; }
    const CTravelRequest& GetTravelRequest() const { return m_travelRequest; }
    const CRestRequest& GetRestRequest() const { return m_restRequest; }
    // The host rests now under the hold (notice 17558 with bMovie); an inn
    // rest over at once (the game's rest gives 1 with bInn 1) gives the
    // hold back at once, any other waits for every player.
    void StartRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    // The hold before a session's save (notice 19716).
    void HoldForSave();
    // The host holds the session (notice 17557), announces the movie to
    // every player and plays it.
    void StartWorldMovie(const CResRef& movie);
    // The host's world-map journey: every player hears of it and the world
    // map opens for it (chosen by this machine when its player set out).
    void StartTravel(uint32_t nPlayerId, uint16_t nDirection);
    // The hold ends once every player reached 'S','1': the game runs again
    // unless it was paused before, and the join option comes back. True then.
    bool ReleaseInterruptionHold();
    // The script barrier's step once every player is ready ('S','5').
    void ProceedAfterSync();
    // The host's tick runs each pending record, in this order, while no
    // dialog and no hold keeps the game, and clears it: the chapter (only
    // above the "CHAPTER" variable), the text screen, the movie, the
    // travel and the rest.
    void RunHostRequests(CVisGame& game);

private:
    void BeginInterruptionHold(uint32_t nStrref, bool bNotice);
    // m_currentMovie may be skipped when it is a light or death movie; with
    // bLightAfter the dawn and dusk movies switch the light afterwards.
    void MarkSpecialMovie(bool bLightAfter);
    // Plays m_currentMovie with the pointer hidden; shown again when the
    // movie did not start, outside the scenes that hide the interface.
    void PlayCurrentMovie();
    static constexpr uint16_t kActionWaitCountdown = 83;
    uint8_t m_bStoreCustomerLocal = 0;    // the open store's customer is served on this machine
    uint8_t m_bStoreGatherRule = 0;       // the open store was opened under the gathering rule
    CResRef m_currentMovie;               // the movie being started; empty otherwise
    CResRef m_pendingMovie;               // movie the next tick starts
    CString m_strMovie;                   // last movie asked for
    int32_t m_bDeathMovieRunning = 0;     // the death movie plays
    uint8_t m_bNightAfterMovie = 0;       // night light at the next activation (dusk movie)
    uint8_t m_bDayAfterMovie = 0;         // day light at the next activation (dawn movie)
    uint8_t m_bQuitToStartRequested = 0;  // the campaign ended: back to the start screen after 'S','6'
    uint8_t m_bInterruptionHold = 0;      // a rest, save or movie holds the session
    uint8_t m_nSavedPauseOption = 1;      // the join option when the hold began
    uint8_t m_bPausedBeforeHold = 0;      // the game was paused when the hold began
    CChapterRequest m_chapterRequest;
    CNameRequest m_textScreenRequest;
    CNameRequest m_movieRequest;
    CTravelRequest m_travelRequest;
    CRestRequest m_restRequest;
    // ==== end of hand-overs and holds ====

    // ==== The keyboard (screens/world/ScreenWorldKeys.cpp) ====
public:
    // The keys the pump reports from the key table, in order. A scene that
    // hides the interface (mode 0x1016E or 0x3016E) only stops the keyboard
    // scroll; without full input (mode bit 0x1) only the restricted keys
    // act and every key is tried; with it, each key goes to the UI manager
    // (mode bit 0x2), the selection's trigger 33, the debug keys (Ctrl with
    // the debug flag: the rest of the event is dropped), the first binding
    // it matches, then the fixed keys, where an unknown key ends the walk.
    // Bindings 174 and 189 name no spell: they run the quick cast with the
    // special abilities' button (type 10) in place of the cast button and
    // an empty spell name, which readies nothing.
    void OnKeyDown(int32_t nKeys) override;
    // Releases: the scroll keys take their part out of the scroll, Tab lets
    // go of the view, and with no bottom panel (or the container's) and
    // the chat box not typing, the bindings that act on release (only in
    // mode -1 and without the console).
    void OnKeyUp(int32_t nKeys) override;
    // The party rests when it is together; otherwise the reason is shown.
    void OnRestButtonClick() override;
    // Saves into the quick-save slot (4 with the expansion's world map,
    // else 1) and shows 10237; the game's refusal is shown in red. While
    // the visible area still counts down its activation the save is
    // refused with kQuickSaveTooSoon, a line of this program's own.
    void QuickSave();
    static constexpr const char* kQuickSaveTooSoon = "The game cannot be saved while the area is still opening.";
    // Quick Load: outside a session, the quick save replaces the game and
    // the screen comes back over it; a save the game refuses to load
    // leaves the empty game, so the start screen opens in its single-player
    // mode instead.
    void QuickLoad();
    // The debug flag from the options (the session's permission 6).
    void UpdateCheatKeysEnabled();
    // The debug key of a key; the debug keys fill it.
    void OnDebugKey(uint32_t nKey) { (void)nKey; }
    // The console's toggle: bAtPointer aims the console at the object under
    // the pointer, otherwise at none (and with Shift the box empties).
    void ToggleConsole(bool bAtPointer);
    static constexpr int32_t kConsolePanel = 6;
    // The panels whose ids a session changes; in a session 18 stands for
    // both 7 and 29.
    static int32_t GetPanel7Id() { return IsSessionOpen() ? 18 : 7; }
    static int32_t GetLargeMessagePanelId() { return IsSessionOpen() ? 22 : 12; }
    static int32_t GetPanel29Id() { return IsSessionOpen() ? 18 : 29; }
    static int32_t GetPanel13Id() { return IsSessionOpen() ? 30 : 13; }
    static int32_t GetPanel14Id() { return IsSessionOpen() ? 31 : 14; }
    static int32_t GetConfirmPanelId() { return IsSessionOpen() ? 26 : 25; }
    // The first binding (0..189) of the key with the screen's Ctrl; -1 none.
    int32_t FindKeyBinding(uint32_t nKey) const;
    static bool IsSessionOpen();

private:
    void RestrictedKeyDown(uint32_t nKey);
    // False when the walk over the event's keys ends.
    bool FullKeyDown(uint32_t nKey);
    bool FixedKeyDown(uint32_t nKey);
    void BindingKeyDown(int32_t nBinding);
    void BindingKeyUp(int32_t nBinding);
    void ClickBarType(int32_t nType);
    void SlotBinding(int32_t nType);
    void QuickCast(int32_t nBinding);
    void PartyMemberKey(int32_t n);
    void GroupKey(int32_t nBinding);
    void ZoomKey(float fStep);
    void EscapeKey();
    void BottomPanelKey();
    void TabKeyDown(bool bFixed);
    void ShowLocation();
    void EquipLeader(bool bRanged);
    void ReplyDigit(uint32_t nKey);
    void SizeButtonKey(bool bDown);
    // Control n of the panel, active, or null.
    class CUIControlBase* ActiveControl(uint32_t nPanel, uint32_t nControl) const;
    void ClickControl(uint32_t nPanel, uint32_t nControl);
    bool IsPointerOverEmptyView(CGameArea& area) const;

    // ==== end of the keyboard ====

    // ==== Modal panels, the console, the container panel, the hidden
    //      interface, the death panel and the popup
    //      (screens/world/ScreenWorldModal.cpp, ScreenWorldContainer.cpp) ====
public:
    static constexpr int32_t kContainerPanelId = 8;
    static constexpr int32_t kDeathPanelId = 17;
    // Records the modal panel and clears the tooltip; with the quick-loot
    // toggle (panel 3, control 63) on, the quick-loot bar hides meanwhile.
    void SetModalPanel(int32_t nPanelId);
    // No modal panel; the quick-loot bar comes back with its toggle on.
    void ClearModalPanel();
    // Closes the console (6), the container (8), the arbitration (16, 24)
    // or the popup (25, 26); any other id, the death panel and the
    // dialog's panels among them, stays.
    void CloseModalPanel();
    // The script console takes the action bar's place and the keyboard.
    void OpenConsolePanel();
    void CloseConsolePanel();
    // The container the game notes as looted, in panel 8: nothing in this
    // machine's own dialog; the message panel to come back to is kept, the
    // rows start at 0, the type's sound plays and its picture shows, the
    // looter's encumbrance and the party's gold are filled in.
    void OpenContainerPanel();
    void CloseContainerPanel();
    // Redraws the slots that show the item (-1: all six) of the looted
    // container while panel 8 is active.
    virtual void InvalidateContainerSlot(uint32_t nContainerId, int16_t nItem);
    // (items + 2) / 3; the looter side has 8 rows.
    int32_t GetContainerRowCount(int32_t nContainerId) const;
    int32_t GetContainerSlotCount() const { return 8; }
    // Control 54 and the gold label from the looter (a looter that does not
    // resolve leaves them).
    void RefreshContainerLooter();
    // The gold label while the container panel is the modal panel.
    void UpdateContainerGold();
    // A click on container slot 0-5 or looter slot 10-13 of the panel: the
    // item moves to the other side when this machine controls the looter;
    // every failed move is undone, ending in the game's last resort.
    void OnContainerSlotClick(int32_t nSlot);
    void OnLooterSlotClick(int32_t nSlot);
    // The last top row of a side (the container's row count; 6 for the
    // looter) and the rows its scroll bar counts (two more; 8).
    int32_t GetContainerTopRowLimit(bool bContainerSide) const;
    int32_t GetContainerSideRows(bool bContainerSide) const;
    int32_t GetRestoreMessagePanel() const { return m_nRestoreMessagePanel; }
    // The sound the panels played last through the interface channel; the
    // container, item and popup sounds name it (empty: none yet).
    const CString& GetLastPanelSound() const { return m_strLastPanelSound; }
    void PlayPanelSound(const char* pszSound);

    // Sets the UI manager's hidden flag; the view moves left by panel 0's
    // width so that the world under it stays put, and snow and rain start
    // again over the new view. ShowInterface is the mirror and redraws.
    void HideInterface();
    void ShowInterface();
    // Every other screen comes up: the recorded modal panel closes (the
    // death panel too), without the quick-loot bar coming back.
    void OnLeaveEngine() override;
    // The party died: panel 17 with the load and leave buttons; the clock
    // stops and the mode is 0x1000.
    void OpenDeathPanel();
    void CloseDeathPanel();
    // The yes/no popup with n buttons over m_nConfirmStrref and the
    // buttons' strrefs; a click on control k answers k - 1.
    void OpenConfirmPanel(int32_t nButtons);
    void CloseConfirmPanel();
    // Least form that the arbitration panel grows: the panel goes and the
    // action bar comes back.
    void ClosePartyArbitration();
    virtual void OnConfirmChoice(int32_t nChoice) { m_nLastConfirmChoice = nChoice; }
    int32_t GetLastConfirmChoice() const { return m_nLastConfirmChoice; }
    // Panel 0 control 8 shows only in a session.
    void UpdateMultiplayerButton();
    // Panels 33, 34, 0 and 1 keep to their corners of the screen.
    void OnWindowChanged() override;
    // The visible area's view takes the new size.
    void OnResize(int32_t nWidth, int32_t nHeight) override;

private:
    // Steps 1 and 5 of the container panel: the hidden interface shown and
    // the time-stop counter up (when it shows, only while positive).
    void StopTimeForPanel();
    void ResumeTimeForPanel();
    // The view moves right (+1) or left (-1) by panel 0's width and the
    // weather follows.
    void ShiftViewForInterface(int nDirection);
    void SetPanelActive(int32_t nPanelId, bool bActive);
    bool IsQuickLootToggleOn() const;
    void RedrawContainerPanel();
    // The side of scroll bar nBar (52 container, 53 looter) shows nTop.
    void ScrollContainerSide(uint32_t nBar, int32_t nTop);
    void MoveIntoPack(CVisGame& game, CGameSprite& looter, int32_t nContainer, uint16_t nIndex, CItem* pHand);

    int32_t m_nRestoreMessagePanel = 4;  // message panel back when the container panel closes
    int64_t m_nShownGold = -1;           // the gold label's value; -1 none yet
    CString m_strLastPanelSound;         // what PlayPanelSound played last
    int32_t m_nLastConfirmChoice = -1;   // the popup's last answer
    // ==== end of modal panels ====

    // ==== Dialog mode, text tokens and participants
    //      (screens/world/ScreenWorldDialog.cpp, ScreenWorldTokens.cpp) ====
public:
    static constexpr int32_t kDialogButtonPanel = 9;  // the dialog's own buttons
    // The dialog's message panel: 29 alone, 31 in a session.
    static int32_t GetDialogMessagePanelId() { return IsSessionOpen() ? 31 : 29; }
    // A conversation of the speaker with the target: the name given, else
    // the target's interaction dialog (bInteraction) or its own dialog. The
    // action bar gives way to the dialog's panels, the mode becomes 0x502
    // where the speaker is controlled and 0x182 elsewhere, the clock stops
    // unless the dialog runs without pausing, and the parties face each
    // other. 0 when nothing started: no name, a hostile target refusing
    // (bCheckHostile, allegiance 200 or more), or a first state that cannot
    // be entered (then the full end runs).
    int32_t StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, uint8_t bCheckHostile, uint8_t bInteraction,
                        const CString& strDialog, uint32_t nValueA, uint32_t nValueB);
    // Takes the conversation down; a machine that only watches does so only
    // with bForce. bRestoreTopLine shows the dialog's last entry first.
    void EndDialog(uint8_t bForce, uint8_t bRestoreTopLine);
    // The speaker's portrait on the dialog panel (control 4 of 29; control 6
    // of 31 and 30 in a session); an empty name clears it.
    void SetDialogPortrait(const CResRef& portrait, int32_t nObjectId);
    // The player confirms the highlighted reply (the key and panel 9's button).
    void ChooseDialogReply();
    // The panel button's click (or its key): the end choice while no
    // numbered replies are offered.
    void OnDialogButton();
    // A dialog mode is on, or the screen's dialog has a name loaded.
    bool IsInDialog() const;
    bool IsDialogLocal() const { return m_bDialogLocal != 0; }
    bool IsDialogNoPause() const { return m_bDialogNoPause != 0; }
    bool IsDialogReplyChosen() const { return m_bDialogReplyChosen != 0; }
    uint16_t GetDialogReply() const { return m_nDialogReply; }
    void SetDialogReply(uint16_t nReply) { m_nDialogReply = nReply; }
    void SetDialogReplyBusy(bool b) { m_bDialogReplyBusy = b ? 1 : 0; }
    const CResRef& GetDialogArea() const { return m_dialogArea; }
    CPoint GetDialogViewPos() const { return m_dialogViewPos; }
    CUIControlTextDisplay* GetDialogChatText() const { return m_pDialogChatText; }
    void SetDialogChatText(CUIControlTextDisplay* pText) { m_pDialogChatText = pText; }

    // The talk-table tokens that describe the speaker, the party and the
    // time of day, and those of the rule table "TOKENTXT".
    void SetTextTokens(CGameSprite* pSpeaker);
    // The objects the running dialog holds, each once; the release tells
    // each but nSkipId that it left the dialog.
    void AddDialogParticipant(int32_t nObjectId);
    void ReleaseDialogParticipants(int32_t nSkipId);
    const std::vector<int32_t>& GetDialogParticipants() const { return m_dialogParticipants; }

private:
    // Posts an object message, kept from the other players when bLocalOnly.
    static void PostDialogMessage(class CObjectMessage* pMessage, bool bLocalOnly);
    // The dialog's message panel is left for the one to come back to.
    void RestoreMessagePanelAfterDialog(uint8_t bRestoreTopLine);
    // The area of the dialog's start comes back into view while loaded.
    void RestoreDialogArea();

    std::unique_ptr<CGameDialog> m_dialog;         // the screen's own dialog; owned
    CGameDialog* m_pDialog = nullptr;              // the dialog in use: m_dialog
    CPoint m_dialogViewPos;                        // view at the start: relative while the dialog runs
    CResRef m_dialogArea;                          // visible area at the start
    int32_t m_bDialogNoPause = 0;                  // the dialog leaves the clock running
    uint8_t m_bDialogLocal = 0;                    // this machine owns the dialog
    uint8_t m_bDialogWatched = 0;                  // the dialog started here belongs to another machine
    uint8_t m_bDialogShowedInterface = 0;          // a non-pausing dialog showed the hidden interface
    uint8_t m_bDialogReplyChosen = 0;              // the local player confirmed a choice
    uint16_t m_nDialogReply = 65535;               // the highlighted reply
    int32_t m_bDialogReplyBusy = 0;                // a confirmation does not step the dialog
    CUIControlTextDisplay* m_pDialogChatText = nullptr;  // the dialog panel's chat lines; its panel owns it
    std::vector<int32_t> m_dialogParticipants;     // ids the dialog holds, each once
    // ==== end of dialog mode ====
};
