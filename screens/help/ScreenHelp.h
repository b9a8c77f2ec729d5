#pragma once

// The help screen: two pages over the dimmed game area that explain the
// action bar. Page 1 (panel 3) shows fixed pictures of its buttons, page 2
// (panel 4) the tooltip texts of the world screen's current bar. The world
// keeps running behind it.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CUIPanel;

class CScreenHelp : public CScreenBase {
public:
    static constexpr uint32_t kPortraitPanel = 1, kPagePanel = 2, kFirstPage = 3, kSecondPage = 4;
    static constexpr uint32_t kPageLabel = 4, kClockControl = 16;

    CScreenHelp() = default;

    // The shared slots of the game screens.
    CHelpKeyTable m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()

    // ---- Engine slots ----
    void EngineInitialized() override;
    void EngineActivated() override;
    void OnKeyDown(int32_t nKeys) override;

    // ---- Pages ----
    // The panel id of the page shown: 3 or 4. It survives activations.
    uint32_t GetPage() const { return m_nPage; }
    void NextPage();
    void PreviousPage();
    void ShowPage();
    void ReopenPage();
    void OpenPopup(uint32_t nPanel);
    void InitPage(uint32_t nPanel) { (void)nPanel; }
    void InitPage1();
    void InitPage2();
    void ReturnToWorld();
    CUIPanel* GetTopPopup() const;

private:
    CUIPanel* Panel(uint32_t nPanel) { return m_manager.IsLoaded() ? m_manager.GetPanel(nPanel) : nullptr; }
    void SetPageLabel(const char* pszText);
    void CloseAllPages();

    uint32_t m_nPage = kFirstPage;
    CTypedPtrList<CUIPanel*> m_lPopupPanels;  // the open pages, topmost last; not owned
    CVidFont m_fontTitle;                     // "TREVAN"
    CVidFont m_fontText;                      // "STONESML"
};

// The page buttons: 1 back, 2 forward.
class CUIControlButtonHelpPage : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonHelpPage(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the help screen's control classes with the factory.
void RegisterHelpControlClasses();
