#pragma once

// The journal: the entries of the party's quests, notes and information,
// one list per chapter in display order. The journal owns its entries.

#include <cstdint>

#include "foundation/PtrList.h"
#include "game/ObjectList.h"

struct CGameJournalEntry {
    uint32_t m_strref = 0;        // text of the entry
    uint32_t m_time = 0;          // game time it was made
    uint16_t m_type = 0;          // 0 note, 1 open quest, 2 finished quest, 4 information
    uint8_t m_visibleTo = 255;    // bit n: party member n's player sees it
    uint8_t m_unreadBy = 255;     // bit n: unread for party member n
};

class CGameJournal : public CObjectList {
public:
    static constexpr int kChapters = 11;

    CGameJournal();
    ~CGameJournal() override;

    // Deletes every entry of every chapter.
    void Clear();
    CTypedPtrList<CGameJournalEntry*>* GetChapter(int nChapter) const
    {
        return nChapter >= 0 && nChapter < kChapters ? static_cast<CTypedPtrList<CGameJournalEntry*>*>(GetAt(nChapter))
                                                     : nullptr;
    }
};
