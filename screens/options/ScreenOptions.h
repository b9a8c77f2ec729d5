#pragma once

// The options screen: graphics, sound, game play and quitting.
//
// It runs in two variants. In game it is the options tab of the side bar:
// the side bar (panel 0), the portraits (1) and the main page (2) stand
// over the area, which goes on being drawn behind a half-black veil, and
// the world stands still outside a session. From the start screen (the
// start and movies screens set the flag before they select it) panels 0, 1
// and 2 are hidden and page 13 is the main page: the settings pages, the
// movies and the way back.
//
// Everything beyond the main page is a stack of pages shown over it, only
// the top one enabled: the message pages 3, 4 and 5 (one, two and three
// buttons, text display 3) and the settings pages 6 graphics, 7 sound, 8
// gameplay, 9 feedback, 10 auto-pause and 12 character sounds. A settings
// page works on the live game options; its opener pushes a whole copy of
// them, which cancel restores and confirm drops.

#include <cstdint>
#include <initializer_list>

#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "game/GameOptions.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CUIPanel;

class CScreenOptions : public CScreenBase {
public:
    static constexpr uint32_t kMainPage = 2;
    static constexpr uint32_t kStartMainPage = 13;
    static constexpr uint32_t kOneButtonPage = 3, kTwoButtonPage = 4, kThreeButtonPage = 5;
    static constexpr uint32_t kGraphicsPage = 6, kSoundPage = 7, kGameplayPage = 8, kFeedbackPage = 9,
                              kAutoPausePage = 10, kCharacterSoundsPage = 12;
    static constexpr uint32_t kMessageText = 3;  // text display of the message pages
    // What the buttons of a message page do.
    enum EPopupType : int32_t {
        kPopupSaveRefused = 0,
        kPopupQuitUnsavable = 1,
        kPopupQuitSavable = 3,
        kPopupQuitUnchanged = 4,
        kPopupLoad = 5,
        kPopupRestRefused = 6,
        kPopupRest = 7,
    };

    CScreenOptions();
    ~CScreenOptions() override;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_LBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)

    // ---- Engine operations ----
    // Loads "GUIOPT" once: every page inactive, page 13 drawn right after
    // panel 2, the graphics buttons disabled with a faked touch interface.
    void EngineInitialized() override;
    // Pauses the world (outside a session, unless the player had), binds the
    // fonts, shows the main page or refreshes the top page, the campaign
    // pictures, the pointer and the key bindings.
    void EngineActivated() override;
    // Unpauses what activation paused and writes the options to the store.
    void EngineDeactivated() override;
    void EngineDestroyed() override { GetManager()->UnloadPanels(); }
    void OnLButtonDblClk(int32_t x, int32_t y) override { GetManager()->OnLButtonDblClk(x, y); }
    // Escape and Return work the top page; without one Escape goes back to
    // the game and the key bindings switch screens.
    void OnKeyDown(int32_t nKeys) override;
    // The world's tick under the screen; while a page is open the whole
    // interface is redrawn.
    void TimerSynchronousUpdate() override;
    // The area behind the veil (all of it while the main page is enabled,
    // else the strips around it), then the panels.
    void Render() override;
    // Every page is cancelled when another screen is selected.
    void OnLeaveEngine() override { CloseAllPages(); }
    void SelectPortrait(int32_t nSlot) override { SelectCharacter(nSlot); }
    void OnRestButtonClick() override;

    // ---- Variants ----
    // The start-screen variant: the start screen and the movies screen set
    // it before they select this screen.
    void SetFromStartScreen(bool bFromStartScreen) { m_bFromStartScreen = bFromStartScreen ? 1 : 0; }
    bool IsFromStartScreen() const { return m_bFromStartScreen != 0; }
    // The application's window carries the full-screen flag.
    static bool IsFullScreen();

    // ---- The page stack ----
    void ShowPage(uint32_t nPanelId);
    // Closes the top page; the main page comes back when none is left.
    void ClosePage();
    CUIPanel* GetTopPage() const;
    int GetPageCount() const { return m_lPopupPanels.GetCount(); }
    // Cancels the top page until none is open. A pass that closes nothing
    // after one that already only left an SQL menu ends it all the same.
    void CloseAllPages();
    void ResetPage(uint32_t nPanelId);
    void UpdatePage(uint32_t nPanelId, bool bFullRefresh);
    void EnableMainPanels(bool bEnable);
    void UpdateMainPage();
    void OnPageAccept();
    void OnPageCancel();
    // A message page's button nButton, by the popup type.
    void OnPopupResult(int32_t nButton);

    // ---- The options snapshots ----
    void PushOptionsSnapshot(const CGameOptions& options);
    // Removes the newest copy, copying it into pTarget when one is given.
    void PopOptionsSnapshot(CGameOptions* pTarget);
    int GetSnapshotCount() const { return m_lOptionsSnapshots.GetCount(); }

    // ---- The message fields ----
    void SetPopupType(int32_t nType) { m_nPopupType = nType; }
    int32_t GetPopupType() const { return m_nPopupType; }
    void SetPopupStrref(int32_t nStrref) { m_nPopupStrref = nStrref; }
    int32_t GetPopupStrref() const { return m_nPopupStrref; }
    void SetPopupButtonStrref(int n, int32_t nStrref)
    {
        if (n >= 0 && n < 3)
            m_nPopupButtonStrrefs[n] = nStrref;
    }
    int32_t GetPopupButtonCount() const { return m_nPopupButtonCount; }
    // Sets the message fields and shows the message page of that many
    // buttons (1 to 3).
    void OfferMessage(int32_t nType, int32_t nStrref, std::initializer_list<int32_t> buttons);

    // ---- Actions ----
    // The main pages' buttons (panels 2, 7, 8 and 13).
    void OnPageButtonClick(uint32_t nPanelId, uint32_t nControlId);
    void OpenSaveScreen(int32_t nMode);
    void OpenLoadScreen();
    void QuitToStartScreen();
    void SelectCharacter(int32_t nSlot);

private:
    void FillMessagePage(CUIPanel& page);
    void ApplyGraphicsPage(CUIPanel& page);
    void UpdateCampaignPictures();
    // Whether the top settings page was kept because an SQL menu was left.
    bool LeaveSqlMenu();
    void ReturnToStartScreen();
    void OnMainPageButtonClick(uint32_t nControlId);
    void ShowFullScreenToggle();
    void LayVeil();
    static bool InSession();
    // 1 the expansion, 2 the third campaign, else 0.
    static uint16_t CampaignFrame();
    void ActOnKeyBinding(uint32_t nKey);

    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};          // the pages, top at the tail; the manager owns them
    int32_t m_nPopupStrref = -1;                          // the message page's text
    int32_t m_nPopupType = 0;                             // what its buttons do
    int32_t m_nPopupButtonCount = 0;                      // labelled buttons, 1 to 3
    int32_t m_nPopupButtonStrrefs[3] = {-1, -1, -1};      // their texts
    CTypedPtrList<CGameOptions*> m_lOptionsSnapshots{10};  // owned copies, newest at the tail
    CVidFont m_fontTitle;                                 // "TREVAN" once active
    CVidFont m_fontText;                                  // "STONESML" once active
    uint8_t m_bFromStartScreen = 0;                       // runs its start-screen variant
    uint8_t m_bMusicWasDimmed = 0;                        // the music was dimmed when the sound page opened
    int32_t m_bWasPaused = 0;                             // the player had paused the world before
};

// ---- The control classes of "GUIOPT" ----

// Panels 2 and 13 (5-12), 7 (13) and 8 (5, 6): the buttons that open a page
// or act from the main page.
class CUIControlButtonOptionsP2 : public CUIControlButton {
public:
    CUIControlButtonOptionsP2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panels 3, 4 and 5, controls 0-2: the message page's buttons.
class CUIControlButtonOptionsP3 : public CUIControlButton {
public:
    CUIControlButtonOptionsP3(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The settings pages' confirm button.
class CUIControlButtonOptionsP6C21 : public CUIControlButton {
public:
    CUIControlButtonOptionsP6C21(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The settings pages' cancel button.
class CUIControlButtonOptionsCancel : public CUIControlButton {
public:
    CUIControlButtonOptionsCancel(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

void RegisterOptionsControlClasses();
