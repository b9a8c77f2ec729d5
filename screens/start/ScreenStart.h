#pragma once

// The start screen: the title screen and the hub of the front end. The boot
// screen hands over to it in mode 3; it plays the logo once, shows the main
// menu, lets the player choose a campaign and, from the campaign's menu,
// start a new game, load one, open the multiplayer connection or the
// options, or quit. Every screen that ends a game or a session comes back
// here after setting its mode.
//
// Panels of "START": 0 the main panel (buttons 0-5 follow the mode, 6 and 7
// the campaign picture), under a stack of popups: 2 a message with one
// button, 4 the version mismatch, 7 the campaign choice, 8 the one-time
// notice (drawn just above 11), 11 the main menu.

#include <cstdint>

#include "app/Engine.h"
#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CUIPanel;

class CScreenStart : public CScreenBase {
public:
    // Modes, also the engine state.
    static constexpr int32_t kModeCampaign = 0;
    static constexpr int32_t kModeSinglePlayer = 1;
    static constexpr int32_t kModeMultiplayerChar = 2;
    static constexpr int32_t kModeMainMenu = 3;
    // Panels.
    static constexpr uint32_t kMainPanel = 0;
    static constexpr uint32_t kMessagePanel = 2;
    static constexpr uint32_t kVersionPanel = 4;
    static constexpr uint32_t kCampaignPanel = 7;
    static constexpr uint32_t kNoticePanel = 8;
    static constexpr uint32_t kMainMenuPanel = 11;
    // Message popup types.
    static constexpr int32_t kPopupSessionEnded = 0;
    static constexpr int32_t kPopupNotice = 5;
    static constexpr int kKeyCount = 5;
    static constexpr int kPopupButtons = 4;

    CScreenStart();
    ~CScreenStart() override;

    // ---- Engine operations ----
    void EngineActivated() override;
    // Leaving the screen ends a capture.
    SCREEN_RELEASE_CAPTURE_SLOT()
    void EngineInitialized() override;
    int32_t GetEngineState() override { return m_nMode; }
    // Ctrl is stored by the event pump, never reported.
    SCREEN_CTRL_STORED_SLOTS(int32_t)
    // The left button keeps the pointer's pressed flag.
    SCREEN_LBUTTON_SLOTS()
    int16_t GetNumVirtualKeys() override { return kKeyCount; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    uint32_t* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    void OnKeyDown(int32_t nKeys) override;
    void OnWindowChanged() override { GetManager()->ResetPanelPositions(); }
    void TimerSynchronousUpdate() override;
    void Render() override;

    // ---- Mode and requests from other screens ----
    void SetMode(int32_t nMode) { m_nMode = nMode; }
    int32_t GetMode() const { return m_nMode; }
    void SetPlayCredits() { m_bPlayCredits = 1; }
    // The next update goes on to the splash screen.
    void SetSplashPending() { m_bShowSplash = 1; }
    bool IsSplashPending() const { return m_bShowSplash != 0; }
    // A fresh start was asked for when the game ended; kept, nothing here
    // reads it.
    void SetReturnFlag(bool bFresh) { m_bReturnFlag = bFresh ? 1 : 0; }
    bool GetReturnFlag() const { return m_bReturnFlag != 0; }
    void RequestExit() { m_bExitRequested = 1; }
    bool IsExitRequested() const { return m_bExitRequested != 0; }
    // Called right after selecting this screen when a session was lost.
    void ShowSessionEndedNotice();
    // Panel 0's background mosaic; kept when the panel is not loaded.
    void SetBackground(const CResRef& mosaic);
    CResRef GetBackground();

    // ---- The popup stack ----
    void ShowPopup(uint32_t nPanel);
    void DismissPopup();
    CUIPanel* GetTopPopup() const;
    // The id of the top popup; -1 when none is open.
    int32_t GetPopup() const;
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    void OnPopupResult(int32_t nButton);
    void OnPopupConfirm();
    void SetPopupType(int32_t nType) { m_nPopupType = nType; }
    int32_t GetPopupType() const { return m_nPopupType; }
    void SetPopupStrref(int32_t nStrref) { m_nPopupStrref = nStrref; }
    void SetPopupButtonCount(int32_t nCount) { m_nPopupButtonCount = nCount; }
    void SetPopupButtonStrref(int32_t n, int32_t nStrref);
    int32_t GetPopupButtonStrref(int32_t n) const;

    // ---- Main panel and button actions ----
    void UpdateMainPanel();
    // What a click on main-panel button nControl does in the current mode.
    void OnMainButtonClick(uint32_t nControl);
    void ReturnToMainMode();
    void EnterSinglePlayerMode();
    void StartNewGame();
    void OpenLoadScreen();
    void OpenConnectionScreen();
    void OpenOptionsScreen();
    void StartMultiplayerCharGen();
    void QuitGame();
    void StartMainCampaign();
    void StartSecondCampaign();
    void StartThirdCampaign();
    void StartTutorial();

private:
    void ResetPopupPanel(uint32_t nPanel);
    void UpdatePopupPanel(uint32_t nPanel);
    void FillMessagePopup(CUIPanel& panel);
    void FillOneTimePopup(CUIPanel& panel);
    void FillCampaignPanel(CUIPanel& panel);
    void FillMainMenuPanel(CUIPanel& panel);
    void FillVersionPopup(CUIPanel& panel);
    void RaisePopup(CUIPanel& panel);
    void LogoStep();
    // The campaign starts share these steps; the movie is skipped when
    // pszMovie is null, as for the tutorial.
    void StartCampaign(const char* pszMovie, int32_t bExpansion, int32_t bThird, const char* pszTable);
    void ShowButton(CUIPanel& panel, uint32_t nControl, int32_t nStrref);
    void HideButton(CUIPanel& panel, uint32_t nControl, bool bRedraw);
    void SetControlText(CUIPanel& panel, uint32_t nControl, int32_t nStrref);

    int32_t m_bExitRequested = 0;                  // the next Render ends the program
    CKeyInfo m_pVirtualKeys[kKeyCount];            // the short key set
    uint32_t m_pVirtualKeysFlags[kKeyCount] = {};  // key codes of one event
    uint8_t m_bRestoreCursor = 0;                  // the next update shows the pointer
    int32_t m_nMode = kModeMainMenu;               // see kMode*
    int32_t m_bPlayLogo = 1;                       // the logo step is still due
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};   // top at the tail; the manager owns them
    int32_t m_nPopupType = 0;                      // what the message popup's buttons do
    int32_t m_nPopupStrref = -1;                   // the message popup's text
    int32_t m_nPopupButtonCount = 0;               // buttons the message popup labels
    int32_t m_nPopupButtonStrrefs[kPopupButtons] = {-1, -1, -1, -1};
    int32_t m_bPlayCredits = 0;                    // the next update plays the end credits
    int32_t m_bShowSplash = 0;                     // the next update selects the splash screen
    CVidFont m_fontText;                           // "STONESML"
    uint8_t m_bReturnFlag = 0;                     // see SetReturnFlag
    uint8_t m_bMenuLogged = 0;                     // the first drawn main menu was logged
    CResRef m_background;                          // panel 0's mosaic before the panel loads
};

// ---- The control classes of "START" ----

// Panel 0, controls 0-5: their meaning follows the mode.
class CUIControlButtonStartP0C0 : public CUIControlButton {
public:
    CUIControlButtonStartP0C0(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The campaign picture; also on the options screen. Takes no press.
class CUIControlButtonStartP0C6 : public CUIControlButton {
public:
    CUIControlButtonStartP0C6(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override { (void)pt; return false; }
    void SetFrameIfChanged(uint16_t nFrame);
};

// The button of the message popup and of the one-time notice.
class CUIControlButtonStartP1 : public CUIControlButton {
public:
    CUIControlButtonStartP1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The version popup's button.
class CUIControlButtonStartP4C2 : public CUIControlButton {
public:
    CUIControlButtonStartP4C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonStartMainCampaign : public CUIControlButton {
public:
    CUIControlButtonStartMainCampaign(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonStartSecondCampaign : public CUIControlButton {
public:
    CUIControlButtonStartSecondCampaign(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonStartThirdCampaign : public CUIControlButton {
public:
    CUIControlButtonStartThirdCampaign(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonStartP7C7 : public CUIControlButton {
public:
    CUIControlButtonStartP7C7(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Quit, on the campaign choice and the main menu.
class CUIControlButtonStartP7C4 : public CUIControlButton {
public:
    CUIControlButtonStartP7C4(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The main menu's campaign buttons (1-3) and its options button (4); the
// campaign buttons light up while the pointer rests on them.
class CUIControlButtonStartCampaign : public CUIControlButton {
public:
    CUIControlButtonStartCampaign(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
    void ActivateToolTip(bool bOver) override;
};

// Registers the start screen's control classes with the factory.
void RegisterStartControlClasses();
