#pragma once

// The journal: the entries of the party's quests, notes and information,
// one list per chapter (0 to 10) in display order. The journal owns its
// entries. Every game entry of a quest is mirrored into the SQL tables
// journals_quests and quests, which the journal screen's menus read. In a
// session every change goes through the host, who applies it and sends each
// player a copy.
//
// Game-file record of an entry (12 bytes, little-endian):
//   offset size meaning
//   0      4    strref
//   4      4    game time it was made
//   8      1    chapter
//   9      1    unread mask
//   10     1    kind (low 8 bits)
//   11     1    visibility mask (0 is read as 1)

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/PtrList.h"
#include "game/ObjectList.h"

class CUIControlTextDisplay;

struct CGameJournalEntry {
    CGameJournalEntry(uint32_t nStrref, uint32_t nTime, uint16_t nKind) : m_strref(nStrref), m_time(nTime), m_type(nKind) {}

    uint32_t m_strref = 0;        // text of the entry; a note's is a user string
    uint32_t m_time = 0;          // game time it was made
    uint16_t m_type = 0;          // 0 note, 1 open quest, 2 finished quest, 4 information
    uint8_t m_visibleTo = 255;    // bit n: party member n's player sees it
    uint8_t m_unreadBy = 255;     // bit n: unread for party member n
};

class CGameJournal : public CObjectList {
public:
    static constexpr int kChapters = 11;
    static constexpr uint32_t kRecordSize = 12;
    static constexpr uint32_t kNoStrref = 0xFFFFFFFF;
    // The most entries a journal holds, and so the most a game file may
    // announce: a new entry past it is refused with a log line, a file
    // announcing more is refused whole. Far above what a game makes, and
    // its records stay a few hundred kilobytes.
    static constexpr uint32_t kMaxEntries = 65536;
    // The chapter number that FindEntryIndex reads as the shown chapter.
    static constexpr uint32_t kShownChapter = 65000;
    // Entry kinds.
    static constexpr uint16_t kNote = 0;
    static constexpr uint16_t kOpenQuest = 1;
    static constexpr uint16_t kFinishedQuest = 2;
    static constexpr uint16_t kInformation = 4;
    // Colours of the display.
    static constexpr uint32_t kEntryTextColor = 0x21212C;
    static constexpr uint32_t kQuestTitleColor = 0x212180;
    static constexpr uint32_t kDateColor = 0x004000;

    CGameJournal();
    ~CGameJournal() override;

    // Deletes every entry of every chapter; the SQL tables stay.
    void Clear();
    CTypedPtrList<CGameJournalEntry*>* GetChapter(int nChapter) const
    {
        return nChapter >= 0 && nChapter < kChapters ? static_cast<CTypedPtrList<CGameJournalEntry*>*>(GetAt(nChapter))
                                                     : nullptr;
    }
    uint32_t CountAll() const;
    // Whether an entry of some chapter has that strref.
    bool HasEntry(uint32_t nStrref) const;
    // False, with a log line naming the refused strref, when the journal is full.
    bool HasRoomFor(uint32_t nStrref) const;

    // ---- Changes ----
    // A game entry in the game's current chapter at the clock's time.
    bool AddEntry(uint32_t nStrref, uint16_t nKind);
    bool AddEntryAt(uint32_t nStrref, uint32_t nChapter, uint32_t nTime, uint16_t nKind);
    // A player's note at a position among the entries visible to nMask, or
    // (nStrref not kNoStrref) a text of the player's own for that entry.
    void AddUserEntry(const CString& strText, uint32_t nPosition, uint32_t nChapter, uint32_t nTime, uint8_t nMask,
                      uint16_t nKind, uint32_t nStrref);
    // Changes the nIndex-th entry visible to nMask; an empty text removes it.
    void ChangeUserEntry(uint32_t nIndex, const CString& strText, uint32_t nChapter, uint8_t nMask);
    // An open quest entry of the shown chapter becomes a finished one.
    void SetEntryState(uint32_t nStrref);
    // Removes the first entry with that strref.
    void RemoveEntry(uint32_t nStrref);
    // Puts a chapter in display order by the journal screen's sort mode.
    void SortChapter(uint32_t nChapter);

    // ---- Game file ----
    // Every entry as a 12-byte record, chapters 0 to 10 in list order; the
    // buffer holds CountAll() records.
    void ExportEntries(uint8_t* pRecords) const;
    // Rebuilds the lists from records (after Clear) and their SQL mirror;
    // records past kMaxEntries are left out with a log line.
    void ImportEntries(const uint8_t* pRecords, uint32_t nCount);

    // ---- The journal screen ----
    void AddUserEntryNow(const CString& strText, uint32_t nPosition, uint16_t nKind);
    void ChangeShownUserEntry(uint32_t nIndex, const CString& strText);
    void RevertEntryText(uint32_t nIndex);
    void ShowChapter(uint32_t nChapter, CUIControlTextDisplay* pText, uint8_t nFilter);
    POSITION DisplayEntry(const CGameJournalEntry* pEntry, CUIControlTextDisplay* pText, uint8_t nMask);
    // The list index of the n-th entry passing the filter; the last entry's
    // when fewer pass, -1 for an empty chapter.
    int32_t FindEntryIndex(uint32_t n, uint8_t nFilter, uint32_t nChapter) const;
    // Index-based reads of the shown chapter; an index past the end reads
    // the last entry, an empty chapter gives an empty text, kind 0 or false.
    void GetShownEntryText(CString& strText, uint32_t nIndex);
    uint16_t GetEntryType(uint32_t nIndex) const;
    void GetEntryDate(CString& strDate, uint32_t nIndex) const;
    bool HasUserText(uint32_t nIndex) const;

private:
    // The first entry with that strref in chapters 0 to 10; its chapter.
    CGameJournalEntry* FindEntry(uint32_t nStrref, int& nChapter, POSITION& pos) const;
    // The index-th entry of the shown chapter (the last one past the end).
    CGameJournalEntry* GetShownEntry(uint32_t nIndex) const;
    void MirrorEntry(uint32_t nStrref, uint32_t nChapter, uint32_t nTime, uint16_t nKind);
    void RefreshScreen(uint32_t nChapter);
};
