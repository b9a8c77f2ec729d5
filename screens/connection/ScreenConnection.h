#pragma once

// The connection screen: the player picks a transport, hosts a session (a
// new game or a saved one) or joins one, by address or from the online
// service's list, with a player name and, where needed, a password. Every
// blocking network call runs from the tick or render slot one step per
// frame, after the message that announces it has been drawn.
//
// Panels of "GUICONN": 0 main (0 host, 1 back, 2 join, 3 protocol), 1
// protocol choice, 5 address, 6 host form, 7 password, 8 player name, 19,
// 20 and 22 messages with no, one and two buttons.

#include <cstdint>
#include <vector>

#include "app/KeyTables.h"
#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidFont.h"

class CNetwork;

class CScreenConnection : public CScreenBase {
public:
    static constexpr int32_t kMessageButtons = 3;
    static constexpr int kKeyCount = kFullKeysShort;  // 95
    // Protocols: none, the online chat service, TCP/IP, the third kind.
    static constexpr int32_t kProtocolNone = 0, kProtocolOnline = 1, kProtocolDirect = 2, kProtocolThird = 3;
    // Provider capabilities of the protocols.
    static constexpr uint32_t kCapsOnline = 1, kCapsThird = 2, kCapsDirect = 8;
    static constexpr uint32_t kMainPanel = 0, kProtocolPanel = 1, kAddressPanel = 5, kHostPanel = 6,
                              kPasswordPanel = 7, kNamePanel = 8, kWaitPanel = 19, kOneButtonPanel = 20,
                              kTwoButtonPanel = 22;
    // Message modes; what their buttons do is OnMessageButton's.
    static constexpr int32_t kModeRefused = 0, kModeFailure = 1, kModeNotCreated = 2, kModeConnecting = 4,
                             kModeWait = 5, kModeNoDirect = 6, kModeConfirmJoin = 7, kModeBadAddress = 8,
                             kModeFull = 10;
    // Join steps: without and with a password.
    static constexpr uint8_t kJoinPlain = 8, kJoinPassword = 9;
    static constexpr int kMaxPopups = 8;

    CScreenConnection() = default;

    // ---- Engine operations ----
    CFullKeyTableShort m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_STORED_SLOTS(int32_t)
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()
    int32_t GetEngineState() override { return -1; }
    void EngineActivated() override;
    void EngineInitialized() override;
    void TimerSynchronousUpdate() override;
    void Render() override;
    void OnKeyDown(int32_t nKeys) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    void OnLeaveEngine() override;

    // ---- Entry ----
    // Readies the screen for a fresh visit before it is selected.
    void PrepareEntry(bool bCommandLine);
    uint32_t GetEntryCount() const { return m_nEntries; }
    int32_t GetCountdown() const { return m_nCountdown; }
    bool IsAcceptingInput() const { return m_bAcceptInput != 0; }
    int32_t GetProtocol() const { return m_nProtocol; }
    void SetProtocol(int32_t nProtocol) { m_nProtocol = nProtocol; }

    // ---- Providers ----
    // The protocol from "Last Protocol Used", then its provider.
    void SelectLastProtocol();
    // Selects and connects the first provider of the protocol's kind.
    void SelectProtocolProvider(int32_t nProtocol);
    // The first TCP/IP provider, for the command line; false when none.
    bool SelectDirectProvider();

    // ---- Hosting ----
    void HostNewGame();
    void HostSavedGame();
    // Requests a connect step: it runs on the tick after the next render.
    void RequestConnectStep(uint8_t nStep, uint8_t nPhase);
    void RunConnectStep(uint8_t nStep, uint8_t nPhase);

    // ---- Joining ----
    void StartJoin();
    // The address popup's confirm with the address text as typed.
    void ConfirmAddress(const CString& strAddress);
    static bool IsValidIPAddress(const CString& strText);
    void BeginJoin();
    uint32_t GetJoinRequests() const { return m_nJoinRequests; }
    bool IsJoinRequested() const { return m_bJoinRequested != 0; }
    uint8_t GetJoinStep() const { return m_nJoinStep; }
    void ContinueJoin(uint8_t nStep);
    void ConfirmPassword(const CString& strPassword);
    void ConfirmPlayerName(const CString& strName);
    void HostFromCommandLine();
    void JoinFromCommandLine();

    // ---- Messages and popups ----
    void SetSelectedSession(int32_t nSession) { m_nSelectedSession = nSession; }
    int32_t GetSelectedSession() const { return m_nSelectedSession; }
    void SetMessageMode(int32_t nMode) { m_nMessageMode = nMode; }
    void SetMessageText(int32_t nStrref) { m_nMessageText = nStrref; }
    void SetMessageButton(int32_t nButton, int32_t nStrref)
    {
        if (nButton >= 0 && nButton < kMessageButtons)
            m_nMessageButtons[nButton] = nStrref;
    }
    int32_t GetMessageMode() const { return m_nMessageMode; }
    int32_t GetMessageText() const { return m_nMessageText; }
    int32_t GetMessageButton(int32_t nButton) const
    {
        return nButton >= 0 && nButton < kMessageButtons ? m_nMessageButtons[nButton] : -1;
    }
    int32_t GetMessageButtonCount() const { return m_nMessageButtonCount; }
    void FillMessagePopup(uint32_t nPanel);
    void OnMessageButton(int32_t nIndex);
    void ReturnToStart();

    void ShowPopup(uint32_t nPanel);
    void ClosePopup();
    // The top popup's id, -1 with none open.
    int32_t GetPopup() const { return m_popups.empty() ? -1 : int32_t(m_popups.back()); }
    int GetPopupCount() const { return int(m_popups.size()); }
    void FillPopup(uint32_t nPanel);
    void RefreshPopup(uint32_t nPanel);
    bool CanConfirmPopup();
    void OnPopupDone();
    void OnPopupCancel();
    void UpdateMainPanel();
    // The text of a popup's edit field, trimmed at both ends.
    CString GetFieldText(uint32_t nPanel, uint32_t nControl, bool bTrim = true);
    void SetFieldText(uint32_t nPanel, uint32_t nControl, const CString& strText);

private:
    // A message set up and shown in its popup.
    void ShowMessage(int32_t nMode, int32_t nText, int32_t nButton0, int32_t nButton1, uint32_t nPanel);
    void RequestJoin(uint8_t nStep);
    void PollJoin();
    void RunCountdownEnd();
    void HostSession(bool bNewGame);
    // The capability of the selected provider, 0 with none.
    uint32_t SelectedCapability() const;
    void SetPointerShown(bool bShown);

    int32_t m_nProtocol = kProtocolDirect;
    int32_t m_nSelectedSession = -1;
    int32_t m_nCountdown = -1;                // -1 idle; 2 on entry
    int32_t m_bEntryMessageShown = 0;
    uint8_t m_bConnectArmed = 0;
    uint8_t m_bConnectRequested = 0;
    uint8_t m_nConnectStep = 0;               // 0-3
    uint8_t m_nConnectPhase = 1;              // 1 or 2
    int32_t m_nMessageMode = 0;
    int32_t m_nMessageText = -1;
    int32_t m_nMessageButtonCount = 0;
    int32_t m_nMessageButtons[kMessageButtons] = {-1, -1, -1};
    int32_t m_bAcceptInput = 1;
    uint8_t m_bJoinRequested = 0;
    uint8_t m_bJoinDone = 0;
    uint8_t m_nJoinStep = 0;
    uint32_t m_nJoinCode = 0;
    uint8_t m_bJoinSuccess = 0;
    int32_t m_bLeaving = 0;                   // OnLeaveEngine runs
    std::vector<uint32_t> m_popups;           // panel ids, top last; at most kMaxPopups
    CVidFont m_fontTitle;                     // "TREVAN"
    CVidFont m_fontText;                      // "STONESML"
    uint32_t m_nEntries = 0;                  // PrepareEntry calls
    uint32_t m_nJoinRequests = 0;             // BeginJoin calls
};
