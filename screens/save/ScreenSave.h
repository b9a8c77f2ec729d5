#pragma once

// The save screen: writes the game into a save slot. Its catalogue lists
// the saves of the running campaign and, last, an empty entry for a new
// save; new saves are numbered after the highest number of either
// campaign's saves.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "foundation/PtrArray.h"
#include "screens/load/SaveCatalogue.h"

class CScreenSave : public CScreenBase, public CSaveSlotWindow {
public:
    // The fixed saves (auto, quick and final of each campaign) use 0 to 5.
    static constexpr int32_t kLowestSaveNumber = 6;

    CScreenSave() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()

    ~CScreenSave() override { DeleteSlotRecords(); }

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
    // Catalogue index nSlot's pictures; false when nothing was drawn.
    bool DrawSlotPreview(int32_t nSlot, const CRect& rDest, const CRect& rClip);
    bool DrawSlotPortrait(int32_t nPortrait, int32_t nSlot, const CRect& rDest, const CRect& rClip);

private:
    int32_t m_nFirstSlot = 0;           // entry in the first row
    int32_t m_nSlotCount = 0;           // entries, the empty one included
    CPtrArray m_lSlots;                 // CSaveSlotRecord*, owned
    int32_t m_nHighestSaveNumber = kLowestSaveNumber;  // never below 6 after a rebuild
};

class CUIControlScrollBarSave : public CUIControlScrollBarSlots {
public:
    CUIControlScrollBarSave(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlScrollBarSlots(pPanel, record) {}

protected:
    CSaveSlotWindow* Window() const override;
};
