#pragma once

// The load screen: the player picks a saved game of the running campaign to
// load, or deletes saves. Its openers set the campaign filter, call
// RescanSaveSlots with a mode and select it; the mode decides where a load
// and a cancel lead:
//
//   mode  opened from                          load leads to       cancel
//     0   the start screen, no game running    main game screen    start screen, mode 1
//     1   the connection screen, a host        multiplayer screen  session closed; start, mode 0
//     2   options or main game, single player  main game screen    start screen, mode 1
//     3   the same in a session (the host)     multiplayer screen  as mode 1
//
// Panels of "GUILOAD": 0 the catalogue's four rows (previews 1-4, scroll bar
// 25, load 26-29, delete 30-33, cancel 34, portraits 40-63, labels
// 0x10000008-0x1000000B names and 0x10000010-0x10000013 chapter and time);
// 1 the delete question (text 0, answers 1 and 2).

#include <cstdint>

#include "app/Engine.h"
#include "app/ScreenBase.h"
#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "screens/load/SaveCatalogue.h"
#include "ui/UIControlButton.h"
#include "video/VidFont.h"

class CUIPanel;

class CScreenLoad : public CScreenBase, public CSaveSlotWindow {
public:
    static constexpr int32_t kModeStart = 0;
    static constexpr int32_t kModeSessionHost = 1;
    static constexpr int32_t kModeInGame = 2;
    static constexpr int32_t kModeInSession = 3;
    static constexpr uint32_t kMainPanel = 0;
    static constexpr uint32_t kDeletePanel = 1;

    CScreenLoad();
    ~CScreenLoad() override;

    // ---- Engine operations ----
    void EngineActivated() override;
    // Leaving the screen ends a capture.
    SCREEN_RELEASE_CAPTURE_SLOT()
    void EngineInitialized() override;
    int32_t GetEngineState() override { return m_nMode; }
    // Ctrl is stored, never reported.
    SCREEN_CTRL_STORED_SLOTS(uint8_t)
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    // The right button keeps the pointer's pressed flag.
    void OnRButtonDown(int32_t x, int32_t y) override { screen_common::PressAndForwardRButton(m_manager, x, y); }
    void OnRButtonUp(int32_t x, int32_t y) override { screen_common::ReleaseAndForwardRButton(m_manager, x, y); }
    // The short key set with its buffer behind it.
    SCREEN_KEY_ACCESSOR_SLOTS()
    void OnKeyDown(int32_t nKeys) override;
    // The catalogue over the area drawn dimmed.
    SCREEN_DIMMED_RENDER_SLOT()
    void TimerSynchronousUpdate() override;
    void OnLeaveEngine() override { CloseAllPopups(); }

    // ---- Opening ----
    // 1 while the screen lists only the saves of the main campaign.
    uint32_t GetMainCampaignList() const { return m_bMainSavesOnly; }
    void SetMainCampaignList(uint32_t b) { m_bMainSavesOnly = b; }
    // 1 while it lists only the saves of the expansion campaign.
    uint32_t GetExpansionCampaignList() const { return m_bExpansionSavesOnly; }
    void SetExpansionCampaignList(uint32_t b) { m_bExpansionSavesOnly = b; }
    // Stores the mode and rebuilds the catalogue, showing its last four
    // entries.
    void RescanSaveSlots(int32_t nMode);
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetRescanCount() const { return m_nRescans; }

    // ---- The catalogue ----
    void ScanSaveFolders();
    void DeleteSlotRecords() { save_catalogue::DeleteRecords(m_lSlots, m_nSlotCount); }
    void UpdateSlotRows();
    bool IsSlotRowUsed(int32_t nRow) const { return m_nFirstSlot + nRow < m_nSlotCount; }
    // The record of catalogue index nSlot; null outside the catalogue.
    const CSaveSlotRecord* GetSlot(int32_t nSlot) const;
    int32_t GetFirstSlot() const override { return m_nFirstSlot; }
    int32_t GetSlotCount() const override { return m_nSlotCount; }
    void ScrollSlotsTo(int32_t nFirst) override;
    // Row nRow's picture; false when nothing was drawn.
    bool DrawSlotPreview(int32_t nRow, const CRect& rDest, const CRect& rClip);
    bool DrawSlotPortrait(int32_t nPortrait, int32_t nRow, const CRect& rDest, const CRect& rClip);

    // ---- Actions ----
    void OnLoadButtonClick(int32_t nRow);
    void OnDeleteButtonClick(int32_t nRow);
    void OnCancelButtonClick();
    void OnPopupResult(int32_t nAnswer);
    void LoadSave(int32_t nSlot);

    // ---- The popup stack ----
    void ShowPopup(uint32_t nPanel);
    void ClosePopup();
    CUIPanel* GetTopPopup() const;
    void CloseAllPopups();
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    int32_t GetPopupStrref() const { return m_nPopupStrref; }

private:
    void ReleaseSlots();
    void DeleteSave(int32_t nSlot);
    void FillDeletePopup(CUIPanel& panel);
    void StartSessionParty();

    CShortKeyTable m_keys;                         // the short key set and the codes of one event
    int32_t m_nFirstSlot = 0;                      // entry in the first row
    int32_t m_nSlotCount = 0;                      // entries of the catalogue
    int32_t m_nMode = kModeStart;                  // see kMode*; the engine state
    CPtrArray m_lSlots;                            // CSaveSlotRecord*, owned
    int32_t m_nDeleteSlot = 0;                     // entry the delete question is about
    int32_t m_nPopupStrref = -1;                   // the popup's message
    int32_t m_nPopupButtonStrrefs[2] = {-1, -1};   // its buttons' texts
    int32_t m_nPopupButtonCount = 0;               // buttons given a text
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};   // top at the tail; the manager owns them
    CVidFont m_fontTitle;                          // "TREVAN" once active
    CVidFont m_fontText;                           // "STONESML" once active
    uint32_t m_bExpansionSavesOnly = 0;            // list the expansion's saves only
    uint32_t m_bMainSavesOnly = 0;                 // list the main campaign's saves only
    uint32_t m_nRescans = 0;                       // rescans asked for
};

// ---- The control classes of "GUILOAD" ----

// Panel 0, controls 1-4: the preview of a row; a double click loads it.
class CUIControlButtonLoadP0C1 : public CUIControlButton {
public:
    CUIControlButtonLoadP0C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonDoubleClick(const CPoint& pt) override;
    bool Render(bool bForce) override;
};

class CUIControlScrollBarLoad : public CUIControlScrollBarSlots {
public:
    CUIControlScrollBarLoad(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlScrollBarSlots(pPanel, record) {}

protected:
    CSaveSlotWindow* Window() const override;
};

// Controls 26-29.
class CUIControlButtonLoadLoad : public CUIControlButton {
public:
    CUIControlButtonLoadLoad(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Controls 30-33.
class CUIControlButtonLoadDelete : public CUIControlButton {
public:
    CUIControlButtonLoadDelete(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Control 34.
class CUIControlButtonLoadCancel : public CUIControlButton {
public:
    CUIControlButtonLoadCancel(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Controls 40-63: portrait (id - 40) mod 6 of row (id - 40) / 6.
class CUIControlButtonLoadPortrait : public CUIControlButton {
public:
    CUIControlButtonLoadPortrait(CUIPanel* pPanel, const CUIControlRecord& record);
    bool Render(bool bForce) override;
};

// Panel 1, controls 1 and 2: the delete question's answers 0 and 1.
class CUIControlButtonLoadP1 : public CUIControlButton {
public:
    CUIControlButtonLoadP1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

void RegisterLoadControlClasses();
