#pragma once

// The journal: quests and notes by chapter.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CUIControlTextDisplay;

class CScreenJournal : public CScreenBase {
public:
    CScreenJournal() = default;

    // The shared slots of the game screens.
    CFullKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // Stores the chapter shown and publishes it to the menus as the SQL
    // global 'current_quest_chapter'.
    void SetCurrentChapter(int32_t nChapter);
    int32_t GetCurrentChapter() const { return m_nCurrentChapter; }
    // 1 open quests, 2 finished quests, 3 information, 4 notes.
    uint8_t GetCurrentFilter() const { return m_nCurrentFilter; }
    void SetCurrentFilter(uint8_t nFilter) { m_nCurrentFilter = nFilter; }
    // 0 sorts the entries by time, anything else by text.
    uint32_t GetSortMode() const { return m_nSortMode; }
    void SetSortMode(uint32_t nMode) { m_nSortMode = nMode; }
    uint32_t GetSelectedEntry() const { return m_nSelectedEntry; }
    void SetSelectedEntry(uint32_t n) { m_nSelectedEntry = n; }
    // The journal's text area: control 1 of panel 2; null before the
    // screen's layout is loaded.
    CUIControlTextDisplay* GetTextArea();

private:
    int32_t m_nCurrentChapter = 0;  // chapter whose entries show
    uint8_t m_nCurrentFilter = 3;   // entries the text area shows
    uint32_t m_nSortMode = 0;       // order of the entries
    uint32_t m_nSelectedEntry = 0;  // the entry picked in the list
};
