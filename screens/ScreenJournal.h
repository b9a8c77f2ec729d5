#pragma once

// The journal: quests and notes by chapter.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenJournal : public CScreenBase {
public:
    CScreenJournal() = default;
    // Stores the chapter shown and publishes it to the menus as the SQL
    // global 'current_quest_chapter'.
    void SetCurrentChapter(int32_t nChapter);
    int32_t GetCurrentChapter() const { return m_nCurrentChapter; }

private:
    int32_t m_nCurrentChapter = 0;  // chapter whose entries show
};
