#pragma once

// The catalogue of saved games that the load and save screens show, four
// rows at a time: one record per save folder of the running game's root,
// read from its game file, its preview and its six portraits. Both screens
// keep a catalogue of their own and build it with the helpers here.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrArray.h"
#include "ui/UIControlScrollBar.h"
#include "video/ResMediaVideo.h"

class CScreenBase;
class CUIPanel;

// One entry of a catalogue: made with new by a rebuild, owned through the
// screen's slot array.
class CSaveSlotRecord {
public:
    static constexpr int kPortraits = 6;

    CSaveSlotRecord() = default;
    CSaveSlotRecord(const CSaveSlotRecord&) = delete;
    CSaveSlotRecord& operator=(const CSaveSlotRecord&) = delete;
    // Frees the picture data of the seven holders.
    void ReleasePictures();

    CString m_sFolderName;                 // the save folder's name
    CString m_sDisplayName;                // the name the row shows
    CResBitmap m_cPreview;                 // "/Ostrel.BMP"; no data when unreadable
    CResBitmap m_cPortraits[kPortraits];   // "/PORTRT0.BMP" .. "/PORTRT5.BMP"
    int32_t m_nPlayTime = 0;               // game ticks played
    int32_t m_nChapter = 0;                // 0 or more
    CString m_sChapterText;                // shown beside the play time
};

namespace save_catalogue {

constexpr int32_t kRows = 4;
constexpr uint32_t kScrollBar = 25;
constexpr uint32_t kFirstPreview = 1;
constexpr uint32_t kFirstLoadButton = 26;
constexpr uint32_t kFirstDeleteButton = 30;
constexpr uint32_t kFirstPortrait = 40;
constexpr uint32_t kFirstNameLabel = 0x10000008;
constexpr uint32_t kFirstTimeLabel = 0x10000010;

// How the chapter text of the third campaign is made: shown as formed (the
// load screen) or looked up as a table name (the save screen).
enum class EThirdChapter { kShown, kTable };

// Save numbers saturate one below the 32-bit top, so the number after the
// highest still fits.
constexpr int32_t kHighestNumber = INT32_MAX - 1;

// The leading run of digits of a name read as a decimal (saturated at
// kHighestNumber); -1 when the run is empty. nDigits: the run's length.
int32_t LeadingNumber(const CString& strName, int& nDigits);

// The name shown for a folder name: after a leading run of digits (possibly
// empty) and "-", else the whole name. The save number is that run read as
// a decimal (saturated at kHighestNumber), -1 when the run is empty or
// there is no "-".
CString DisplayNameOf(const CString& strFolder, int32_t& nSaveNumber);

// The text of the first strref of the chapter table that strFormed names
// (its first eight characters, upper-cased); empty when it has none.
CString ChapterTableText(const CString& strFormed);

// Fills a new record from the save folder strRoot + "/" + name. False when
// the game file was read and holds another version than "V2.0" or "V2.1":
// the folder is no entry. A game file that cannot be read or whose offsets
// point outside it leaves the record's defaults.
bool ReadSlotRecord(CSaveSlotRecord& record, const CString& strRoot, EThirdChapter eThird);

// Frees every record of the array and empties it.
void DeleteRecords(CPtrArray& slots, int32_t& nCount);

// The record of catalogue index nSlot; null outside the catalogue.
const CSaveSlotRecord* SlotAt(const CPtrArray& slots, int32_t nCount, int32_t nSlot);

// The first row clamped to count - 4 and then to 0.
int32_t ClampFirst(int32_t nFirst, int32_t nCount);

// Readies a freshly loaded panel 0: the rows' name labels lose their
// wrapping flag and the scroll bar's wheel area covers the pictures.
void PrepareMainPanel(CUIPanel& main);

// Fills the four rows of panel 0 of the screen from the catalogue.
// bSaveScreen: the last entry is the empty one of a new save, and delete
// needs a folder.
void FillRows(CScreenBase& screen, const CPtrArray& slots, int32_t nFirst, int32_t nCount, bool bSaveScreen);

// Fills a question or message panel: the message nStrref (its sound
// played) into text display 0, the texts of nButtons strrefs on buttons 1
// to nButtons.
void FillMessagePanel(CScreenBase& screen, CUIPanel& panel, int32_t nStrref, const int32_t* pButtonStrrefs,
                      int32_t nButtons);

// Draws the holder's bitmap scaled into rDest; false when it holds none.
bool DrawPicture(CResBitmap& picture, const CRect& rDest, const CRect& rClip);

}  // namespace save_catalogue

// What the catalogue's scroll bar moves: the window of four rows.
class CSaveSlotWindow {
public:
    virtual ~CSaveSlotWindow() = default;
    virtual int32_t GetFirstSlot() const = 0;
    virtual int32_t GetSlotCount() const = 0;
    // Stores the first row and refills the rows.
    virtual void ScrollSlotsTo(int32_t nFirst) = 0;
};

// The scroll bar of a catalogue: one line per entry, four visible.
class CUIControlScrollBarSlots : public CUIControlScrollBar {
public:
    CUIControlScrollBarSlots(CUIPanel* pPanel, const CUIControlRecord& record) : CUIControlScrollBar(pPanel, record) {}
    void UpdateSlotScrollBar();
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void OnArrowReleased(uint8_t nDirection) override { (void)nDirection; }
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;

protected:
    // The screen whose catalogue this bar moves; null while it has none.
    virtual CSaveSlotWindow* Window() const = 0;

private:
    void MoveTo(int32_t nFirst, bool bAlways);
};
