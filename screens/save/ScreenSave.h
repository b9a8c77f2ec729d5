#pragma once

// The save screen: writes the running game into a save slot. Its catalogue
// lists the saves of the running campaign and, last, an empty entry for a
// new save; new saves are numbered after the highest number of either
// campaign's saves. The options screen opens it: RescanSaveSlots with a
// mode, then the screen is selected.
//
//   mode  opened from                          after a save            cancel
//     0   the options screen's save            main game screen, 1682  options screen
//     1   the question before quitting         the game ends (start)   options screen
//
// Panels of "GUISAVE": 0 the catalogue's four rows (previews 1-4, scroll
// bar 25, save 26-29, delete 30-33, cancel 34, portraits 40-63, labels
// 0x10000008-0x1000000B and 0x10000010-0x10000013); 1 the name panel
// (preview 0, name field 3, confirm 7, close 8, portraits 40-45, label
// 0x10000004); 2 the delete question and 3 a message (text 0, buttons 1
// and 2). Outside a session the world stands while the screen is open.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "screens/load/SaveCatalogue.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "video/VidFont.h"

class CScreenSave : public CScreenBase, public CSaveSlotWindow {
public:
    // The fixed saves (auto, quick and final of each campaign) use 0 to 5.
    static constexpr int32_t kLowestSaveNumber = 6;
    static constexpr int32_t kModeSave = 0;
    static constexpr int32_t kModeSaveAndQuit = 1;
    static constexpr uint32_t kMainPanel = 0;
    static constexpr uint32_t kNamePanel = 1;
    static constexpr uint32_t kQuestionPanel = 2;
    static constexpr uint32_t kMessagePanel = 3;
    static constexpr uint32_t kNameField = 3;
    static constexpr uint32_t kConfirmButton = 7;
    static constexpr uint32_t kNamePanelLabel = 0x10000004;
    // The messages: the delete question and the two refusals of a name.
    static constexpr int32_t kDeleteQuestionStrref = 15305;
    static constexpr int32_t kReservedNameStrref = 17132;
    static constexpr int32_t kForbiddenNameStrref = 17133;
    static constexpr int32_t kSavedStrref = 1682;
    static constexpr uint32_t kSavedColor = 0xCFF3F;

    CScreenSave();
    ~CScreenSave() override;

    // ---- Engine operations ----
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineInitialized() override;
    int32_t GetEngineState() override { return m_nMode; }
    void OnLButtonUp(int32_t x, int32_t y) override { screen_common::ReleaseAndForwardLButton(m_manager, x, y); }
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.kCount); }
    CKeyInfo* GetVirtualKeys() override { return m_keys.m_keys; }
    uint32_t* GetVirtualKeysFlags() override { return m_keys.m_buffer; }
    void OnKeyDown(int32_t nKeys) override;
    void OnLeaveEngine() override { CloseAllPopups(); }
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()

    // ---- Opening ----
    // Stores the mode and rebuilds the catalogue, showing its last four
    // entries (the empty one last of all).
    void RescanSaveSlots(int32_t nMode);
    int32_t GetMode() const { return m_nMode; }
    // Set by a save made in mode 1; the game's save-preview step ends the
    // game then and clears it.
    bool IsQuitAfterSave() const { return m_bQuitAfterSave != 0; }
    void ClearQuitAfterSave() { m_bQuitAfterSave = 0; }

    // ---- The catalogue ----
    void ScanSaveFolders();
    void DeleteSlotRecords() { save_catalogue::DeleteRecords(m_lSlots, m_nSlotCount); }
    void UpdateSlotRows();
    bool IsSlotRowUsed(int32_t nRow) const { return m_nFirstSlot + nRow < m_nSlotCount; }
    bool IsSlotRowOccupied(int32_t nRow) const;
    // The record of catalogue index nSlot; null outside the catalogue.
    const CSaveSlotRecord* GetSlot(int32_t nSlot) const;
    int32_t GetFirstSlot() const override { return m_nFirstSlot; }
    int32_t GetSlotCount() const override { return m_nSlotCount; }
    void ScrollSlotsTo(int32_t nFirst) override;
    int32_t GetHighestSaveNumber() const { return m_nHighestSaveNumber; }
    // The folder name a new save typed as strName gets.
    CString GetNewSaveFolderName(const CString& strName) const;
    // The folder a save of catalogue index nSlot under strName goes into:
    // an overwritten numbered save keeps its number.
    CString GetSaveFolderName(int32_t nSlot, const CString& strName) const;
    // Catalogue index nSlot's pictures; false when nothing was drawn.
    bool DrawSlotPreview(int32_t nSlot, const CRect& rDest, const CRect& rClip);
    bool DrawSlotPortrait(int32_t nPortrait, int32_t nSlot, const CRect& rDest, const CRect& rClip);
    int32_t GetChosenSlot() const { return m_nChosenSlot; }

    // ---- Actions ----
    void OnSaveButtonClick(int32_t nRow);
    void OnDeleteButtonClick(int32_t nRow);
    void OnCancelButtonClick();
    void OnPopupResult(int32_t nAnswer);
    // The name panel's close button, and Escape with a popup open.
    void OnClosePopupButton();
    // The confirm button, and Return with a popup open.
    void CheckSaveName();
    // True when the top popup may be confirmed: a name panel whose field
    // holds more than blanks, or a question or message.
    bool CanConfirm();
    void UpdateConfirmButton();
    // Writes the game under strName into the folder of catalogue index
    // nSlot (a new folder for the empty entry); returns whether it saved.
    bool SaveToSlot(int32_t nSlot, const CString& strName);
    // The message a typed name is refused with, -1 when it may be used.
    int32_t GetNameRefusal(const CString& strName) const;

    // ---- The popup stack ----
    void ShowPopup(uint32_t nPanel);
    void ClosePopup();
    CUIPanel* GetTopPopup() const;
    void CloseAllPopups();
    int GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    int32_t GetPopupStrref() const { return m_nPopupStrref; }

private:
    CSaveSlotRecord* ChosenRecord() { return const_cast<CSaveSlotRecord*>(GetSlot(m_nChosenSlot)); }
    CUIControlEdit* NameField() const;
    void OnPopupShown(CUIPanel& panel);
    void FillNamePanel(CUIPanel& panel);
    void FillMessagePopup(CUIPanel& panel);
    void DeleteSave(int32_t nSlot);
    void ReleaseSlots();

    int32_t m_bQuitAfterSave = 0;        // a mode 1 save succeeded
    CFullKeyTableShort m_keys;           // 95 records, the reported codes behind them

public:
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()

private:
    int32_t m_nFirstSlot = 0;                          // entry in the first row
    int32_t m_nSlotCount = 0;                          // entries, the empty one included
    int32_t m_nMode = -1;                              // kMode*; the engine state
    CPtrArray m_lSlots;                                // CSaveSlotRecord*, owned
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};       // top at the tail; the manager owns them
    int32_t m_nPopupStrref = -1;                       // the message popup's text
    int32_t m_nPopupButtonStrrefs[3] = {-1, -1, -1};   // its buttons' texts
    int32_t m_nPopupButtonCount = 0;                   // buttons given a text
    int32_t m_nChosenSlot = -1;                        // entry chosen to save into or delete
    int32_t m_nHighestSaveNumber = kLowestSaveNumber;  // never below 6 after a rebuild

public:
    SCREEN_CTRL_SLOTS(uint8_t)

private:
    CVidFont m_fontTitle;      // "TREVAN" once active
    CVidFont m_fontText;       // "STONESML" once active
    uint32_t m_bWasPaused = 0; // the world stood already when the screen opened
};

// ---- The control classes of "GUISAVE" ----

// Panel 0, controls 1-4: the preview of a row, a double click chooses it;
// panel 1, control 0: the chosen entry's preview.
class CUIControlButtonSaveP0C1 : public CUIControlButton {
public:
    CUIControlButtonSaveP0C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonDoubleClick(const CPoint& pt) override;
    bool Render(bool bForce) override;
};

class CUIControlScrollBarSave : public CUIControlScrollBarSlots {
public:
    CUIControlScrollBarSave(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlScrollBarSlots(pPanel, record) {}

protected:
    CSaveSlotWindow* Window() const override;
};

// Controls 26-29.
class CUIControlButtonSaveSave : public CUIControlButton {
public:
    CUIControlButtonSaveSave(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Controls 30-33.
class CUIControlButtonSaveDelete : public CUIControlButton {
public:
    CUIControlButtonSaveDelete(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Control 34.
class CUIControlButtonSaveCancel : public CUIControlButton {
public:
    CUIControlButtonSaveCancel(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 0, controls 40-63: portrait (id - 40) mod 6 of row (id - 40) / 6;
// panel 1, controls 40-45: the chosen entry's portraits.
class CUIControlButtonSavePortrait : public CUIControlButton {
public:
    CUIControlButtonSavePortrait(CUIPanel* pPanel, const CUIControlRecord& record);
    bool Render(bool bForce) override;
};

// Panel 1, control 7.
class CUIControlButtonSaveConfirm : public CUIControlButton {
public:
    CUIControlButtonSaveConfirm(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 1, control 8.
class CUIControlButtonSaveP1C8 : public CUIControlButton {
public:
    CUIControlButtonSaveP1C8(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panels 2 and 3, controls 1 and 2: answers 0 and 1.
class CUIControlButtonSaveP2 : public CUIControlButton {
public:
    CUIControlButtonSaveP2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 1, control 3: the name field; every change updates the confirm
// button.
class CUIControlEditSave : public CUIControlEdit {
public:
    CUIControlEditSave(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlEdit(pPanel, record, false) {}
    void OnKeyDown(int32_t nKeyCode) override;
    void OnTextInput(const char* pszText) override;
};

void RegisterSaveControlClasses();
